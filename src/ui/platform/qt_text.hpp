// The program's UTF-16 text as Qt's, without a copy through std::u16string.
#pragma once

#include <QString>
#include <string_view>

namespace tovik {

inline QString to_qstring(std::u16string_view s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace tovik
