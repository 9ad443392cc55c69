/*
 * Builds the body of a log form piece by piece, and checks the values that go into it and the page
 * that comes back. The append functions add to the caller's string in call order, each starting
 * with "&" to follow earlier fields. A comment has to pass through encode_log_comment first,
 * because append_log_comment inserts it as it is.
 */
#include "site/log_form.hpp"

#include "gps/calendar.hpp"
#include "platform/text.hpp"

namespace tovik {

bool is_valid_log_date(int year, int month, int day) {
  // days_in_month counts months from 0 and is reached only after the month test, so it gets 0 to
  // 11.
  return month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month - 1);
}

std::u16string crlf_line_breaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r') {
      // Skipping the LF of a pair keeps it from being written as a second line break.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u"\r\n";
    } else if (c == u'\n') {
      out += u"\r\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool encode_log_comment(std::u16string_view comment, UrlEncoding mode, std::string& out) {
  std::u16string encoded;
  // On failure the caller's out keeps its old content.
  if (!url_encode(crlf_line_breaks(comment), encoded, mode, kLogCommentEncodedCapacity)) return false;
  // url_encode writes ASCII only.
  out.assign(encoded.begin(), encoded.end());
  return true;
}

std::string form_escape(std::u16string_view value) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps c >> 4 within the table for bytes from 0x80 up: "é" becomes %C3%A9.
  for (unsigned char c : u16_to_utf8(value)) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
        c == '.') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

void append_log_type_and_date(std::string& body, int type, int year, int month, int day) {
  std::string p(kLogFieldPrefix);
  body += "&" + p + "ddLogType=" + format_int(type);
  body += "&" + p + "DateTimeLogged=";
  body += "&" + p + "DateTimeLogged%24Month=" + format_int(month);
  body += "&" + p + "DateTimeLogged%24Day=" + format_int(day);
  body += "&" + p + "DateTimeLogged%24Year=" + format_int(year);
}

void append_log_comment(std::string& body, std::string_view encoded_comment) {
  body += "&";
  body += kLogFieldPrefix;
  body += "uxLogInfo=";
  body += encoded_comment;
}

void append_log_button(std::string& body) {
  body += "&";
  body += kLogFieldPrefix;
  body += "LogButton=Submit+Log+Entry";
}

bool log_post_accepted(std::u16string_view page) { return page.find(kLogEditLinkMarker) != std::u16string_view::npos; }

bool is_numeric_id(std::u16string_view id) {
  // The id stays text and is not converted, so 32 digits cannot overflow.
  if (id.empty() || id.size() > 32) return false;
  for (char16_t c : id)
    if (c < u'0' || c > u'9') return false;
  return true;
}

bool is_guid_text(std::u16string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char16_t c : id)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u'-')) return false;
  return true;
}

}  // namespace tovik
