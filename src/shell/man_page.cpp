/*
 * Turns a page description into roff source by appending the headings in a fixed order. The body
 * texts go through roff_escape, while the macros around them are written raw so that roff acts on
 * them.
 */
#include "shell/man_page.hpp"

#include <algorithm>
#include <cctype>

namespace tovik {

std::string roff_escape(std::string_view text) {
  std::string out;
  bool line_start = true;
  for (char c : text) {
    // A dot or quote that opens a line would be read as a request, so ".TP" becomes "\&.TP"; the
    // same dot further along the line stays as it is.
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    line_start = c == '\n';
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out.push_back(c);
  }
  return out;
}

std::string render_man_page(const ManPage& page, std::string_view version) {
  std::string upper = page.name;
  // The unsigned char parameter matters: toupper is undefined for negative values.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  std::string out = ".TH " + upper + " 1 \"\" \"Tovik " + std::string(version) + "\" \"User Commands\"\n";
  out += ".SH NAME\n" + roff_escape(page.name) + " \\- " + roff_escape(page.summary) + "\n";
  out += ".SH SYNOPSIS\n.nf\n" + roff_escape(page.synopsis) + "\n.fi\n";
  out += ".SH DESCRIPTION\n" + roff_escape(page.description) + "\n";
  for (const ManSection& s : page.sections) {
    out += ".SH " + roff_escape(s.title) + "\n";
    if (!s.text.empty()) out += roff_escape(s.text) + "\n";
    for (const ManEntry& e : s.entries) out += ".TP\n.B " + roff_escape(e.term) + "\n" + roff_escape(e.text) + "\n";
  }
  if (!page.see_also.empty()) out += ".SH SEE ALSO\n" + roff_escape(page.see_also) + "\n";
  return out;
}

}  // namespace tovik
