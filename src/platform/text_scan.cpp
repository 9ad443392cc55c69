#include "platform/text_scan.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TOVIK_SCAN_AVX2 1
#endif

namespace tovik {

namespace {

bool replace(std::u16string_view source, std::u16string_view pattern, std::u16string_view replacement,
             std::u16string& destination, std::size_t capacity, bool only_first) {
  std::u16string out;
  std::size_t hit = pattern.empty() ? std::u16string_view::npos : find_text(source, pattern);
  if (hit == std::u16string_view::npos) {
    out.assign(source);
    return store_bounded(out, destination, capacity);
  }
  out.reserve(source.size());
  std::size_t pos = 0;
  while (pos < source.size()) {
    if (hit == std::u16string_view::npos) hit = find_text(source, pattern, pos);
    if (hit == std::u16string_view::npos) break;
    out.append(source.substr(pos, hit - pos));
    out.append(replacement);
    pos = hit + pattern.size();
    hit = std::u16string_view::npos;
    if (only_first) break;
  }
  if (pos < source.size()) out.append(source.substr(pos));
  return store_bounded(out, destination, capacity);
}

}  // namespace

// Stores `result` in the destination when it fits, else its first capacity-1
// characters; tells which.
bool store_bounded(std::u16string& result, std::u16string& destination, std::size_t capacity) {
  bool fits = result.size() + 1 <= capacity || (capacity == 0 && result.empty());
  if (!fits) result.resize(capacity > 0 ? capacity - 1 : 0);
  destination = std::move(result);
  return fits;
}

// The first occurrence of a pattern at or after `from`, as
// std::u16string_view::find gives it, but scanning eight units at a time for
// the pattern's first unit: a details page is read by some forty searches over
// a few hundred kilobytes of markup.
#if defined(TOVIK_SCAN_AVX2)
namespace {
// The starts among the sixteen at `at` that have the pattern's first and last
// unit in place.
__attribute__((target("avx2"))) inline __m256i avx2_candidates(const char16_t* at, std::size_t back, __m256i first,
                                                               __m256i last) {
  __m256i starts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  __m256i ends = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + back));
  return _mm256_and_si256(_mm256_cmpeq_epi16(starts, first), _mm256_cmpeq_epi16(ends, last));
}

// Sixteen starts at a time where the processor has AVX2 (nearly every x86-64
// of the last decade), sixty-four passed over with one test where none of
// them is a candidate, which is most of a page; `i` is left where the scan
// stopped.
__attribute__((target("avx2"))) std::size_t find_text_avx2(const char16_t* data, std::size_t last,
                                                           std::u16string_view pattern, std::size_t& i) {
  const std::size_t back = pattern.size() - 1;
  const std::size_t rest = back * sizeof(char16_t);
  const __m256i needle_first = _mm256_set1_epi16(static_cast<short>(pattern[0]));
  const __m256i needle_last = _mm256_set1_epi16(static_cast<short>(pattern[back]));
  while (i + 16 <= last + 1) {
    if (i + 64 <= last + 1) {
      const char16_t* at = data + i;
      __m256i any = _mm256_or_si256(_mm256_or_si256(avx2_candidates(at, back, needle_first, needle_last),
                                                    avx2_candidates(at + 16, back, needle_first, needle_last)),
                                    _mm256_or_si256(avx2_candidates(at + 32, back, needle_first, needle_last),
                                                    avx2_candidates(at + 48, back, needle_first, needle_last)));
      if (_mm256_testz_si256(any, any)) {
        i += 64;
        continue;
      }
    }
    __m256i both = avx2_candidates(data + i, back, needle_first, needle_last);
    unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(both));
    while (mask) {
      std::size_t k = i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
      if (std::memcmp(data + k + 1, pattern.data() + 1, rest) == 0) return k;
      mask &= mask - 1;  // the low byte of this unit
      mask &= mask - 1;  // and its high byte
    }
    i += 16;
  }
  return std::u16string_view::npos;
}

bool have_avx2() {
  static const bool yes = [] {
    __builtin_cpu_init();  // may run before the run-time's own start-up has
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
}
}  // namespace
#endif

std::size_t find_text(std::u16string_view text, std::u16string_view pattern, std::size_t from) {
  constexpr std::size_t npos = std::u16string_view::npos;
  if (pattern.empty()) return from <= text.size() ? from : npos;
  if (pattern.size() > text.size() || from > text.size() - pattern.size()) return npos;
  const char16_t* data = text.data();
  const char16_t first = pattern[0];
  const std::size_t last = text.size() - pattern.size();  // the last start that fits
  const std::size_t rest = (pattern.size() - 1) * sizeof(char16_t);
  std::size_t i = from;
#if defined(TOVIK_SCAN_AVX2)
  if (have_avx2()) {
    std::size_t found = find_text_avx2(data, last, pattern, i);
    if (found != npos) return found;
  }
#endif
#if defined(__SSE2__)
  // Eight starts at a time, each taken only when both the pattern's first and
  // its last unit are in place: markup is full of "<", few of those starts
  // also end right, so the whole comparison is seldom made.
  const std::size_t back = pattern.size() - 1;
  const __m128i needle_first = _mm_set1_epi16(static_cast<short>(first));
  const __m128i needle_last = _mm_set1_epi16(static_cast<short>(pattern[back]));
  while (i + 8 <= last + 1) {
    __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + back));
    __m128i both = _mm_and_si128(_mm_cmpeq_epi16(starts, needle_first), _mm_cmpeq_epi16(ends, needle_last));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(both));
    while (mask) {
      std::size_t k = i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
      if (std::memcmp(data + k + 1, pattern.data() + 1, rest) == 0) return k;
      mask &= mask - 1;  // the low byte of this unit
      mask &= mask - 1;  // and its high byte
    }
    i += 8;
  }
#endif
  for (; i <= last; ++i)
    if (data[i] == first && std::memcmp(data + i + 1, pattern.data() + 1, rest) == 0) return i;
  return npos;
}

std::optional<TextSpan> find_between(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                                     std::size_t from) {
  if (from > text.size()) return std::nullopt;
  std::size_t s = find_text(text, start, from);
  if (s == std::u16string_view::npos) return std::nullopt;
  std::size_t begin = s + start.size();
  std::size_t e = find_text(text, end, begin);
  if (e == std::u16string_view::npos) return std::nullopt;
  return TextSpan{begin, e, e + end.size()};
}

bool extract_between(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                     std::u16string& destination, std::size_t capacity) {
  auto span = find_between(text, start, end);
  if (!span) return false;
  std::size_t n = span->end - span->begin;
  if (capacity == 0)
    n = 0;
  else
    n = std::min(n, capacity - 1);
  destination.assign(text.substr(span->begin, n));
  return true;
}

bool replace_all(std::u16string_view source, std::u16string_view pattern, std::u16string_view replacement,
                 std::u16string& destination, std::size_t capacity) {
  return replace(source, pattern, replacement, destination, capacity, false);
}

bool replace_first(std::u16string_view source, std::u16string_view pattern, std::u16string_view replacement,
                   std::u16string& destination, std::size_t capacity) {
  return replace(source, pattern, replacement, destination, capacity, true);
}

}  // namespace tovik
