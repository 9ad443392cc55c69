// Finding text between markers and replacing a marker: the exact,
// case-sensitive scans that every reader of pages, records and files cuts its
// input with. A character is one UTF-16 unit; capacities count units and a
// capacity of N keeps at most N-1 of them. Results are built in storage of
// their own, so a destination may be the same string as the source.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tovik {

// Room of the page text buffer: the largest text the unbounded operations
// below produce unless the caller gives a smaller capacity.
inline constexpr std::size_t kPageTextCapacity = 500000;

// Where a marker pair was found: the content lies in [begin, end), the end
// marker starts at `end` and the text after it at `next`.
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

// The first occurrence of `pattern` at or after `from` (npos when none), the
// same answer as std::u16string_view::find, faster on long pages.
std::size_t find_text(std::u16string_view text, std::u16string_view pattern, std::size_t from = 0);

// Finds the first `start` at or after `from`, then the first `end` after it.
std::optional<TextSpan> find_between(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                                     std::size_t from = 0);

// The text between the first `start` and the first `end` after it, cut to
// capacity-1 characters (silently: still true). False when either marker is
// missing; the destination is then left as it was, so a default stays.
bool extract_between(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                     std::u16string& destination, std::size_t capacity);

// Every (or the first) occurrence of a non-empty pattern replaced; matches do
// not overlap and a replacement is never searched again. False when the result
// would not fit the capacity: the destination then holds its first
// capacity-1 characters.
bool replace_all(std::u16string_view source, std::u16string_view pattern, std::u16string_view replacement,
                 std::u16string& destination, std::size_t capacity = kPageTextCapacity);
bool replace_first(std::u16string_view source, std::u16string_view pattern, std::u16string_view replacement,
                   std::u16string& destination, std::size_t capacity = kPageTextCapacity);

// Stores `result` in the destination when it fits the capacity, else its
// first capacity-1 characters; tells which.
bool store_bounded(std::u16string& result, std::u16string& destination, std::size_t capacity);

}  // namespace tovik
