// The pieces every log form of the listing site shares (the cache log form
// and the trackable log form): the date fields and their check, the comment
// as a form value, the fields of the body, the success test, and the checks
// on ids read from pages before they go into an address.
#pragma once

#include <string>
#include <string_view>

#include "site/page_text.hpp"

namespace tovik {

// The longest comment a log dialog takes (characters).
inline constexpr std::size_t kLogCommentMax = 2999;
// Room of an encoded comment: the form body's.
inline constexpr std::size_t kLogCommentEncodedCapacity = 50000;

// A day that the month (1..12) of that Gregorian year has.
bool is_valid_log_date(int year, int month, int day);

// Every line break of a text (CR LF, a lone CR, a lone LF) as CR LF.
std::u16string crlf_line_breaks(std::u16string_view text);

// The comment as a form value: line breaks as CR LF, then url_encode in the
// mode (the cache log takes ncr, the trackable log utf8). False when it does
// not fit a form body.
bool encode_log_comment(std::u16string_view comment, UrlEncoding mode, std::string& out);

// A value read from a page as a form value: letters, digits, "-", "_" and
// "." as they are, every other byte of its UTF-8 as %XX.
std::string form_escape(std::u16string_view value);

// Field names of the log forms' bodies, already form-encoded.
inline constexpr std::string_view kLogFieldPrefix = "ctl00%24ContentBody%24LogBookPanel1%24";

// "&ctl00%24ContentBody%24LogBookPanel1%24ddLogType=N", then the empty
// DateTimeLogged and its Month, Day and Year (decimal, no leading zeros).
void append_log_type_and_date(std::string& body, int type, int year, int month, int day);
// "&…uxLogInfo=" and the encoded comment.
void append_log_comment(std::string& body, std::string_view encoded_comment);
// "&…LogButton=Submit+Log+Entry".
void append_log_button(std::string& body);

// The edit link of the new log: the site took the log.
inline constexpr std::u16string_view kLogEditLinkMarker =
    u"<a id=\"ctl00_ContentBody_LogBookPanel1_lnkBtnEdit\" class=\"first\" href=\"";
bool log_post_accepted(std::u16string_view page);

// Ids read from pages go into addresses only when they are what the site
// writes: a numeric id (digits), a guid (hexadecimal digits and "-").
bool is_numeric_id(std::u16string_view id);
bool is_guid_text(std::u16string_view id);

}  // namespace tovik
