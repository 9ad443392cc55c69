// The numbered texts of the program (messages, captions, labels), read from
// the catalogue that lies beside the program.
#pragma once

#include <cstddef>
#include <string>

namespace tovik {

// Texts of the catalogue with their capacities.
inline constexpr std::size_t kMessageCapacity = 256;

// The loading rule: the text when it is shorter than the capacity,
// "##########" when it is as long or longer, "**********" when there is none.
std::u16string load_catalogue_text(int number, std::size_t capacity = kMessageCapacity);
bool catalogue_has(int number);

}  // namespace tovik
