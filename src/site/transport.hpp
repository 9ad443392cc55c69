// The HTTP transport of the website client: every exchange with the listing
// site and with the map and geocoding services goes through here. A response
// body is kept twice: in a numbered response file under HTTP_Log and in the
// process-wide page buffers, which the page parsers read right after the call.
//
// Only one on-line operation runs at a time (the UI thread, or the download
// worker while a modal window blocks the UI), so the buffers have no lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http_client.hpp"
#include "shell/messages.hpp"
#include "site/page_text.hpp"  // kPageTextCapacity: UTF-16 units, terminator included

namespace tovik {

inline constexpr std::size_t kPageBytesCapacity = 500000;  // terminator included
inline constexpr std::size_t kFormBodyCapacity = 50000;    // terminator included
inline constexpr std::size_t kReadChunk = 4096;
inline constexpr std::size_t kProxyServerCapacity = 256;
inline constexpr std::size_t kProxyCredentialCapacity = 32;

// The raw body of the last response, NUL-terminated. Also scratch space for the
// exporters and the importer while no request runs.
extern char page_bytes[kPageBytesCapacity];
// The body of the last response decoded from UTF-8, NUL-terminated. Also
// scratch space.
extern char16_t page_text[kPageTextCapacity];
// Where callers build the 8-bit body of a POST.
extern char form_body[kFormBodyCapacity];
// Body bytes received by counted fetches; the download progress reads and
// resets it.
extern std::atomic<double> downloaded_bytes;

// The status and Retry-After (seconds, -1 none) of the last reply that
// fetch_url or post_form read; 0 before one came.
extern std::atomic<long> last_http_status;
extern std::atomic<long> last_retry_after_s;

// The proxy learned by establish_connection; empty = none.
extern std::u16string proxy_server;    // at most 255 units
extern std::u16string proxy_user;      // at most 31
extern std::u16string proxy_password;  // at most 31

// The buffers as views, up to their terminators (never past their capacity).
std::string_view page_bytes_view();
std::u16string_view page_text_view();
std::string_view form_body_view();

// The fixed user agent of every request.
inline constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)";

// The root handle of the HTTP stack; closing it (reset) ends the operation.
using InternetHandle = std::unique_ptr<HttpSession>;

// Makes sure the network can be used and learns the proxy: the three proxy
// values are emptied, then taken from the installation settings
// (network.proxy, network.proxy_user, network.proxy_password), else the
// server from the environment. Always true here: the network is up whenever
// the machine is.
bool establish_connection(Owner owner);

// Opens the HTTP stack with the fixed user agent, through proxy_server when it
// is set. Failure: message 1080 and a null handle.
InternetHandle open_internet(Owner owner);

// GET of a full address (http or https only) into folder/file_name and the page
// buffers; count adds the body size to downloaded_bytes. A 407 reply is
// answered once with the proxy credentials when a proxy is set and both are
// given. The body of any reply, an error page included, is stored.
bool fetch_url(Owner owner, HttpSession* internet, std::u16string_view url, std::u16string_view folder,
               std::u16string_view file_name, bool count);

// POST of an 8-bit form body to a path (with its query) of the listing site,
// always at its secure base address (site.secure_url: scheme, host and port),
// into HTTP_Log/file_name and the page buffers; never counted.
bool post_form(Owner owner, HttpSession* internet, std::u16string_view path, std::string_view body,
               std::u16string_view file_name);

// For callers that need the page itself, not any reply: true when the last
// reply was a 2xx, else message 1081 "[HTTP 500 01_LoginAuth.html]" and false.
bool reply_was_success(Owner owner, std::u16string_view file_name);

// The common tail of both: reads the body in 4,096-byte chunks. Of each chunk
// only the bytes before its first NUL byte are kept, though all of them count
// toward the limit; a body that reaches 500,000 bytes is refused (1083), an
// empty one too (1082), and one that breaks off ends as a failure. On success
// the file is replaced whole and page_text holds the decoded body; on any
// failure an older file of that name is left as it was.
bool read_response(Owner owner, HttpRequest* request, std::u16string_view folder, std::u16string_view file_name,
                   bool count);

// A response file stored earlier read back into the page buffers as the
// transport had kept it (NUL bytes dropped, decoded from UTF-8). 1010 when it
// cannot be read.
bool read_stored_response(Owner owner, std::u16string_view path);

}  // namespace tovik
