// The HTTP transport of the website client: every exchange with the listing
// site and with the map and geocoding services goes through here. A response
// body is kept twice: in a numbered response file under HTTP_Log and in the
// page buffers of the site session that made the request, which the page
// parsers read right after the call.
//
// A site session belongs to one operation (a search, a download, a log post)
// and is passed down to everything the operation does on line. A thread that
// fetches pages has a session of its own, so no page buffer is ever shared.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.hpp"
#include "shell/outcome.hpp"
#include "site/page_text.hpp"  // kPageTextCapacity: UTF-16 units, terminator included

namespace tovik {

inline constexpr std::size_t kPageBytesCapacity = 500000;  // terminator included
inline constexpr std::size_t kFormBodyCapacity = 50000;    // terminator included
inline constexpr std::size_t kReadChunk = 4096;
inline constexpr std::size_t kProxyServerCapacity = 256;
inline constexpr std::size_t kProxyCredentialCapacity = 32;

// Body bytes received by counted fetches; the download progress reads and
// resets it.
extern std::atomic<double> downloaded_bytes;

// The proxy learned by establish_connection; an empty server = none.
struct ProxyValues {
  std::u16string server;    // at most 255 units
  std::u16string user;      // at most 31
  std::u16string password;  // at most 31
  // Whether the server came from the installation settings. A proxy of the
  // environment is left to the HTTP stack, which also honours no_proxy there.
  bool from_settings = false;
};

// The state of one on-line operation: the proxy, the last reply (its body as
// bytes and as text, its status) and the first failure met. The session shows
// nothing: the operation hands back what it recorded, and the window or
// tovik-cli that started it reports that.
struct SiteSession {
  // Where the questions in the middle of the operation go; without it the
  // answer is no.
  Questions* questions = nullptr;
  ProxyValues proxy;
  // The body of the last response without its NUL bytes (below 500,000
  // bytes), and decoded from UTF-8.
  std::string page_bytes;
  std::u16string page_text;
  // The status and Retry-After (seconds, -1 none) of the last reply that
  // fetch_url or post_form read; 0 before one came.
  long status = 0;
  long retry_after_s = -1;
  // The first failure of the operation, and what it met and went on after.
  Message failure;
  std::vector<Message> warnings;

  // Records the message (the first one stays); false.
  bool fail(const Message& message) {
    if (!failure) failure = message;
    return false;
  }
  bool fail(int number, std::u16string_view object) { return fail(Message::of(number, object)); }
  // The same with a message that has no "[%s]" argument.
  bool fail_plain(int number) { return fail(Message{number, {}}); }
  // The failure of a step, when it failed; says whether it went well.
  bool check(const Step& step) { return step ? true : fail(step.why()); }
  // Keeps a message the operation goes on after.
  void warn(const Message& message) { warnings.push_back(message); }
  // Asks a question of the operation.
  bool ask(const Message& question);
  bool reply_ok() const { return status >= 200 && status <= 299; }
  // The outcome of an operation that ended with a failure: the recorded
  // message, with the warnings met before it.
  Outcome failed(Counts counts = {}) const;
  // The outcome of one that did its work, with the warnings it met.
  Outcome done(Counts counts = {}) const;
};

// The fixed user agent of every request.
inline constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)";

// The root handle of the HTTP stack; closing it (reset) ends the operation.
using InternetHandle = std::unique_ptr<HttpSession>;

// Makes sure the network can be used and learns the session's proxy: its
// values are emptied, then taken from the installation settings
// (network.proxy, network.proxy_user, network.proxy_password), else the
// server from the environment. Always true here: the network is up whenever
// the machine is.
bool establish_connection(SiteSession& site);

// Opens the HTTP stack with the fixed user agent, through the session's proxy
// when it came from the settings, with the connect and low-speed time-outs of
// the installation settings. Failure: message 1080 and a null handle.
InternetHandle open_internet(SiteSession& site);

// GET of a full address (http or https only) into folder/file_name and the page
// buffers; count adds the body size to downloaded_bytes. A 407 reply is
// answered once with the proxy credentials when a proxy is set and both are
// given. The body of any reply, an error page included, is stored; the
// status tells the caller what it was.
bool fetch_url(SiteSession& site, HttpSession* internet, std::u16string_view url, std::u16string_view folder,
               std::u16string_view file_name, bool count);

// As fetch_url, for callers that need the page itself, not any reply: a
// reply other than 2xx is a failure (1081 "[HTTP 500 01_LoginAuth.html]").
bool fetch_page(SiteSession& site, HttpSession* internet, std::u16string_view url, std::u16string_view folder,
                std::u16string_view file_name, bool count);

// POST of an 8-bit form body to a path (with its query) of the listing site,
// always at its secure base address (site.secure_url: scheme, host and port),
// into HTTP_Log/file_name and the page buffers; never counted. A reply that
// came but refused the form (any status but 2xx) is a failure with its
// status (1081 "[HTTP 500 file]"), and so is one that never came; the two are
// told apart by `lost`: true when the form may have reached the site without
// its answer coming back.
bool post_form(SiteSession& site, HttpSession* internet, std::u16string_view path, std::string_view body,
               std::u16string_view file_name, bool* lost = nullptr);

// True when the last reply was a 2xx, else message 1081 "[HTTP 500
// 01_LoginAuth.html]" and false.
bool reply_was_success(SiteSession& site, std::u16string_view file_name);

// The common tail of both: reads the body in 4,096-byte chunks. Of each chunk
// only the bytes before its first NUL byte are kept, though all of them count
// toward the limit; a body that reaches 500,000 bytes is refused (1083), an
// empty one too (1082), and one that breaks off ends as a failure. On success
// the file is replaced whole and page_text holds the decoded body; on any
// failure an older file of that name is left as it was.
bool read_response(SiteSession& site, HttpRequest* request, std::u16string_view folder, std::u16string_view file_name,
                   bool count);

// A response file stored earlier read back into the page buffers as the
// transport had kept it (NUL bytes dropped, decoded from UTF-8). 1010 when it
// cannot be read, 1083 when it is as large as the transport refuses.
bool read_stored_response(SiteSession& site, std::u16string_view path);

// The page text of a body as the transport decodes it.
std::u16string decode_body(std::string_view bytes);

}  // namespace tovik
