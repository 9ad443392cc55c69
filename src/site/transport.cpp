#include "site/transport.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "site/encoding.hpp"

namespace tovik {

char page_bytes[kPageBytesCapacity];
char16_t page_text[kPageTextCapacity];
char form_body[kFormBodyCapacity];
std::atomic<double> downloaded_bytes{0.0};

std::atomic<long> last_http_status{0};
std::atomic<long> last_retry_after_s{-1};

std::u16string proxy_server;
std::u16string proxy_user;
std::u16string proxy_password;

namespace {

// Whether proxy_server came from the installation settings. A proxy of the
// environment is left to the HTTP stack, which also honours no_proxy there.
bool proxy_from_settings = false;

// Messages of a request that could not be sent or answered.
enum class Verb { Get, Post };

// "[name: cause]", or "[name]" when curl gave no cause.
std::u16string with_cause(std::u16string_view name, const std::string& cause) {
  if (cause.empty()) return std::u16string(name);
  return std::u16string(name) + u": " + utf8_to_u16(cause);
}

bool report_failure(Owner owner, Verb verb, const HttpRequest& request, std::u16string_view file_name) {
  HttpFailure failure = request.failure();
  const std::string& cause = request.failure_cause();
  if (failure == HttpFailure::Read) return fail(owner, 1085, with_cause(u"InternetReadFile", cause));
  if (verb == Verb::Get) return fail(owner, 1081, with_cause(file_name, cause));
  switch (failure) {
    case HttpFailure::Connect: return fail(owner, 1085, with_cause(u"InternetConnect", cause));
    case HttpFailure::Send: return fail(owner, 1086, with_cause(u"HttpSendRequest", cause));
    default: return fail(owner, 1081, with_cause(u"HttpOpenRequest", cause));
  }
}

void note_reply(const HttpRequest& request) {
  last_http_status = request.status();
  last_retry_after_s = request.retry_after_s();
}

std::string environment_proxy() {
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

bool folder_writable(std::u16string_view folder) { return ::access(native_path(folder).c_str(), W_OK | X_OK) == 0; }

// Creates the response folder, readable by the user alone.
bool create_response_folder(Owner owner, std::u16string_view folder) {
  std::u16string full = data_path(folder);
  if (path_is_folder(full)) return true;
  if (make_folders(data_root(), 0700) && make_folder(full, 0700)) return true;
  return fail(owner, 1016, full);
}

}  // namespace

std::string_view page_bytes_view() {
  return std::string_view(page_bytes, std::find(page_bytes, page_bytes + kPageBytesCapacity, '\0') - page_bytes);
}

std::u16string_view page_text_view() {
  return std::u16string_view(page_text, std::find(page_text, page_text + kPageTextCapacity, u'\0') - page_text);
}

std::string_view form_body_view() {
  return std::string_view(form_body, std::find(form_body, form_body + kFormBodyCapacity, '\0') - form_body);
}

bool establish_connection(Owner owner) {
  proxy_server.clear();
  proxy_user.clear();
  proxy_password.clear();
  proxy_from_settings = false;
  const std::string& configured = install_setting("network.proxy");
  if (!configured.empty()) {
    copy_wide_bounded(proxy_server, utf8_to_u16(configured), kProxyServerCapacity);
    copy_wide_bounded(proxy_user, utf8_to_u16(install_setting("network.proxy_user")), kProxyCredentialCapacity);
    copy_wide_bounded(proxy_password, utf8_to_u16(install_setting("network.proxy_password")), kProxyCredentialCapacity);
    proxy_from_settings = true;
  } else {
    copy_wide_bounded(proxy_server, utf8_to_u16(environment_proxy()), kProxyServerCapacity);
  }
  return true;
}

InternetHandle open_internet(Owner owner) {
  HttpSessionOptions options;
  options.user_agent = kUserAgent;
  if (proxy_from_settings) options.proxy = u16_to_utf8(proxy_server);
  options.ca_file = install_setting("site.ca_file");
  options.connect_timeout_s = static_cast<long>(install_setting_int("network.connect_timeout", 20));
  options.low_speed_time_s = static_cast<long>(install_setting_int("network.low_speed_time", 30));
  InternetHandle handle = HttpSession::open(options);
  if (!handle) show_message(owner, 1080, BoxStyle::Warning, u"", {});
  return handle;
}

bool fetch_url(Owner owner, HttpSession* internet, std::u16string_view url, std::u16string_view folder,
               std::u16string_view file_name, bool count) {
  last_http_status = 0;
  last_retry_after_s = -1;
  std::unique_ptr<HttpRequest> request = internet ? internet->get(u16_to_utf8(url)) : nullptr;
  if (!request) return fail(owner, 1081, file_name);
  if (!request->send()) return report_failure(owner, Verb::Get, *request, file_name);
  // A proxy that asks for credentials gets them once, when we have them.
  if (request->status() == 407 && !proxy_server.empty() && !proxy_user.empty() && !proxy_password.empty()) {
    request->set_proxy_credentials(u16_to_utf8(proxy_user), u16_to_utf8(proxy_password));
    if (!request->send()) return report_failure(owner, Verb::Get, *request, file_name);
  }
  note_reply(*request);
  return read_response(owner, request.get(), folder, file_name, count);
}

bool post_form(Owner owner, HttpSession* internet, std::u16string_view path, std::string_view body,
               std::u16string_view file_name) {
  // The form carries the password and the session cookie: it only ever goes to
  // the secure address.
  std::string base = install_setting("site.secure_url");
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.size() < 9 || base.compare(0, 8, "https://") != 0) return fail(owner, 1085, u"InternetConnect");
  std::string url = base;
  std::string p = u16_to_utf8(path);
  if (p.empty() || p.front() != '/') url.push_back('/');
  url += p;
  body = body.substr(0, std::min(body.size(), body.find('\0')));
  last_http_status = 0;
  last_retry_after_s = -1;
  std::unique_ptr<HttpRequest> request = internet ? internet->post(url, body) : nullptr;
  if (!request) return fail(owner, 1081, u"HttpOpenRequest");
  if (!request->send()) return report_failure(owner, Verb::Post, *request, file_name);
  note_reply(*request);
  return read_response(owner, request.get(), kHttpLogFolder, file_name, false);
}

bool read_response(Owner owner, HttpRequest* request, std::u16string_view folder, std::u16string_view file_name,
                   bool count) {
  if (!create_response_folder(owner, folder)) return false;
  std::u16string path = data_file_path(folder, file_name);
  if (path_is_folder(path) || !folder_writable(data_path(folder))) return fail(owner, 1010, path);

  page_bytes[0] = 0;
  page_text[0] = 0;
  std::size_t length = 0;  // bytes kept in page_bytes (and bound for the file)
  std::size_t received = 0;
  for (;;) {
    char chunk[kReadChunk + 1] = {};
    std::size_t n = request ? request->read(chunk, kReadChunk) : 0;
    if (n == 0) {
      if (request && request->read_failed()) return report_failure(owner, Verb::Get, *request, file_name);
      break;
    }
    chunk[n] = 0;
    if (count) downloaded_bytes.store(downloaded_bytes.load() + static_cast<double>(n));
    received += n;
    if (received >= kPageBytesCapacity) return fail(owner, 1083, path);
    // Only what comes before a NUL byte of the chunk is kept.
    std::size_t keep = std::strlen(chunk);
    std::memcpy(page_bytes + length, chunk, keep);
    length += keep;
    page_bytes[length] = 0;
  }
  if (received == 0) return fail(owner, 1082, path);
  // Response files are a log that the next request of that name replaces:
  // renamed whole into place, not flushed to disk one by one.
  if (!write_file_atomic(path, std::string_view(page_bytes, length), 0600, Durability::None))
    return fail(owner, 1084, path);
  decode_page_text(page_text, kPageTextCapacity, std::string_view(page_bytes, length), false, true);
  return true;
}

bool reply_was_success(Owner owner, std::u16string_view file_name) {
  long status = last_http_status.load();
  if (status >= 200 && status <= 299) return true;
  return fail(owner, 1081, u"HTTP " + format_int16(status) + u" " + std::u16string(file_name));
}

bool read_stored_response(Owner owner, std::u16string_view path) {
  std::string bytes;
  if (read_file(path, bytes, kPageBytesCapacity - 1) != ReadResult::Ok) return fail(owner, 1010, path);
  // The transport keeps no NUL byte of a body; neither does this.
  std::size_t length = 0;
  for (char c : bytes)
    if (c != '\0') page_bytes[length++] = c;
  page_bytes[length] = 0;
  decode_page_text(page_text, kPageTextCapacity, std::string_view(page_bytes, length), false, true);
  return true;
}

}  // namespace tovik
