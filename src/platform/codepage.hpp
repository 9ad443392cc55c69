// The device's ANSI code page (an installation setting, windows-1252 by
// default), converted with iconv.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovik {

// Sets the code page by its iconv name. False (and the old one kept) when iconv
// does not know it.
bool set_code_page(std::string_view name);
const std::string& code_page();

// UTF-16 to the code page. Characters the code page lacks become '?'.
// nullopt only when the conversion itself cannot run.
std::optional<std::string> wide_to_ansi(std::u16string_view text);
// The code page to UTF-16; bytes the code page does not define become U+FFFD.
std::optional<std::u16string> ansi_to_wide(std::string_view bytes);

}  // namespace tovik
