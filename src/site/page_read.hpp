// What a page reader gives back when a page is not what it reads: the number
// of the message the caller shows and its argument. The readers themselves
// show nothing.
#pragma once

#include <optional>
#include <string>

#include "shell/outcome.hpp"

namespace tovik {

struct PageError {
  int number = 0;           // 0: no error
  std::u16string argument;  // shown as "[%s]"; empty: the message alone
  explicit operator bool() const { return number != 0; }
};

inline PageError page_error(int number, std::u16string_view argument = {}) {
  return PageError{number, std::u16string(argument)};
}

// The error as a numbered message.
inline Message page_message(const PageError& error) {
  return error.argument.empty() ? Message{error.number, {}} : Message::of(error.number, error.argument);
}

}  // namespace tovik
