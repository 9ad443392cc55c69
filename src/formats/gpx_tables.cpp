/*
 * Fixed tables pair numeric codes with the names used in GPX files, and one small pair of
 * templates searches them in either direction. name_of() turns a code into a name with a
 * caller-chosen fallback, and code_of() turns a name into a code with 0 as the answer for no
 * match. Ratings need no row structure, since their position in the array is their code.
 */
#include "formats/gpx_tables.hpp"

namespace tovik {

namespace {

struct Row {
  int code;
  std::u16string_view name;
};

constexpr Row kTypes[] = {
    {1, u"Traditional Cache"},
    {2, u"Multi-cache"},
    {3, u"Project APE Cache"},
    {4, u"Unknown Cache"},
    {5, u"Letterbox Hybrid"},
    {6, u"Wherigo Cache"},
    {7, u"Event Cache"},
    {8, u"Mega-Event Cache"},
    {9, u"Cache In Trash Out Event"},
    {10, u"Earthcache"},
    {11, u"GPS Adventures Exhibit"},
    {12, u"Virtual Cache"},
    {13, u"Webcam Cache"},
};

constexpr Row kContainers[] = {
    {1, u"Micro"}, {2, u"Small"}, {3, u"Regular"}, {4, u"Large"}, {5, u"Not chosen"}, {6, u"Other"}, {7, u"Virtual"},
};

// The codes jump from 14 to 19, so a row's position says nothing about its code and rows are found
// by search.
constexpr Row kLogTypes[] = {
    {1, u"Found it"},
    {2, u"Didn't find it"},
    {3, u"Write note"},
    {4, u"Needs Archived"},
    {5, u"Temporarily Disable Listing"},
    {6, u"Enable Listing"},
    {7, u"Publish Listing"},
    {8, u"Needs Maintenance"},
    {9, u"Owner Maintenance"},
    {10, u"Update Coordinates"},
    {11, u"Post Reviewer Note"},
    {12, u"Will Attend"},
    {13, u"Attended"},
    {14, u"Archive"},
    {19, u"Webcam Photo Taken"},
};

constexpr std::u16string_view kRatings[] = {u"0.5", u"1", u"1.5", u"2", u"2.5", u"3", u"3.5", u"4", u"4.5", u"5"};

template <std::size_t N>
std::u16string_view name_of(const Row (&rows)[N], int code, std::u16string_view other) {
  for (const Row& r : rows)
    if (r.code == code) return r.name;
  return other;
}

// Since 0 means no match, no row may use it as its code. The comparison is exact: "Micro" gives 1,
// "micro" gives 0.
template <std::size_t N>
int code_of(const Row (&rows)[N], std::u16string_view name) {
  for (const Row& r : rows)
    if (r.name == name) return r.code;
  return 0;
}

}  // namespace

std::u16string_view gpx_cache_type_name(int code) { return name_of(kTypes, code, u"Undefind"); }
std::u16string_view gpx_container_name(int code) { return name_of(kContainers, code, u"Undefined"); }
std::u16string_view gpx_log_type_name(int code) { return name_of(kLogTypes, code, u""); }

int gpx_cache_type_code(std::u16string_view name) { return code_of(kTypes, name); }
int gpx_container_code(std::u16string_view name) { return code_of(kContainers, name); }
// Two names share code 14, and the table can hold one of them. A log read as "Unarchive" is
// therefore written back as "Archive".
int gpx_log_type_code(std::u16string_view name) { return name == u"Unarchive" ? 14 : code_of(kLogTypes, name); }

// The code is the position plus one: "1.5" stands at index 2 and gives 3. "1.0" matches nothing
// and gives 0.
int gpx_rating_code(std::u16string_view text) {
  for (int i = 0; i < 10; ++i)
    if (text == kRatings[i]) return i + 1;
  return 0;
}

}  // namespace tovik
