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

std::atomic<double> downloaded_bytes{0.0};

bool SiteSession::ask(const Message& question) { return questions && questions->confirm(question); }

Outcome SiteSession::failed(Counts counts) const {
  // Every failing path records its message; "Cache not found." stands in
  // should one ever not.
  Outcome o = Outcome::failed(failure ? failure : Message{1130, u"[Cache]"}, counts);
  o.problems = warnings;
  return o;
}

Outcome SiteSession::done(Counts counts) const {
  Outcome o = Outcome::done(counts);
  o.problems = warnings;
  return o;
}

std::u16string decode_body(std::string_view bytes) {
  std::size_t units = decode_page_text(nullptr, 0, bytes, true, true);
  std::u16string text(std::min(units, kPageTextCapacity - 1) + 1, u'\0');
  text.resize(decode_page_text(text.data(), text.size(), bytes, false, true));
  return text;
}

namespace {

// Messages of a request that could not be sent or answered.
enum class Verb { Get, Post };

// "[name: cause]", or "[name]" when curl gave no cause.
std::u16string with_cause(std::u16string_view name, const std::string& cause) {
  if (cause.empty()) return std::u16string(name);
  return std::u16string(name) + u": " + utf8_to_u16(cause);
}

bool report_failure(SiteSession& site, Verb verb, const HttpRequest& request, std::u16string_view file_name) {
  HttpFailure failure = request.failure();
  const std::string& cause = request.failure_cause();
  if (failure == HttpFailure::Read) return site.fail(1085, with_cause(u"InternetReadFile", cause));
  if (verb == Verb::Get) return site.fail(1081, with_cause(file_name, cause));
  switch (failure) {
    case HttpFailure::Connect: return site.fail(1085, with_cause(u"InternetConnect", cause));
    case HttpFailure::Send: return site.fail(1086, with_cause(u"HttpSendRequest", cause));
    default: return site.fail(1081, with_cause(u"HttpOpenRequest", cause));
  }
}

void note_reply(SiteSession& site, const HttpRequest& request) {
  site.status = request.status();
  site.retry_after_s = request.retry_after_s();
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
bool create_response_folder(SiteSession& site, std::u16string_view folder) {
  std::u16string full = data_path(folder);
  if (path_is_folder(full)) return true;
  if (make_folders(data_root(), 0700) && make_folder(full, 0700)) return true;
  return site.fail(1016, full);
}

// Whether a request failed before any answer came back for it: the form may
// then have reached the site or not.
bool answer_lost(const HttpRequest& request) {
  HttpFailure failure = request.failure();
  return failure == HttpFailure::Send || failure == HttpFailure::Read;
}

}  // namespace

bool establish_connection(SiteSession& site) {
  ProxyValues& p = site.proxy;
  p = {};
  const std::string& configured = install_setting("network.proxy");
  if (!configured.empty()) {
    copy_wide_bounded(p.server, utf8_to_u16(configured), kProxyServerCapacity);
    copy_wide_bounded(p.user, utf8_to_u16(install_setting("network.proxy_user")), kProxyCredentialCapacity);
    copy_wide_bounded(p.password, utf8_to_u16(install_setting("network.proxy_password")), kProxyCredentialCapacity);
    p.from_settings = true;
  } else {
    copy_wide_bounded(p.server, utf8_to_u16(environment_proxy()), kProxyServerCapacity);
  }
  return true;
}

InternetHandle open_internet(SiteSession& site) {
  HttpSessionOptions options;
  options.user_agent = kUserAgent;
  if (site.proxy.from_settings) options.proxy = u16_to_utf8(site.proxy.server);
  options.ca_file = install_setting("site.ca_file");
  options.connect_timeout_s = static_cast<long>(install_setting_int("network.connect_timeout", 20));
  options.low_speed_time_s = static_cast<long>(install_setting_int("network.low_speed_time", 30));
  InternetHandle handle = HttpSession::open(options);
  if (!handle) site.fail_plain(1080);
  return handle;
}

bool fetch_url(SiteSession& site, HttpSession* internet, std::u16string_view url, std::u16string_view folder,
               std::u16string_view file_name, bool count) {
  site.status = 0;
  site.retry_after_s = -1;
  std::unique_ptr<HttpRequest> request = internet ? internet->get(u16_to_utf8(url)) : nullptr;
  if (!request) return site.fail(1081, file_name);
  if (!request->send()) return report_failure(site, Verb::Get, *request, file_name);
  // A proxy that asks for credentials gets them once, when we have them.
  const ProxyValues& p = site.proxy;
  if (request->status() == 407 && !p.server.empty() && !p.user.empty() && !p.password.empty()) {
    request->set_proxy_credentials(u16_to_utf8(p.user), u16_to_utf8(p.password));
    if (!request->send()) return report_failure(site, Verb::Get, *request, file_name);
  }
  note_reply(site, *request);
  return read_response(site, request.get(), folder, file_name, count);
}

bool fetch_page(SiteSession& site, HttpSession* internet, std::u16string_view url, std::u16string_view folder,
                std::u16string_view file_name, bool count) {
  return fetch_url(site, internet, url, folder, file_name, count) && reply_was_success(site, file_name);
}

bool post_form(SiteSession& site, HttpSession* internet, std::u16string_view path, std::string_view body,
               std::u16string_view file_name, bool* lost) {
  if (lost) *lost = false;
  // The form carries the password and the session cookie: it only ever goes to
  // the secure address.
  std::string base = install_setting("site.secure_url");
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.size() < 9 || base.compare(0, 8, "https://") != 0) return site.fail(1085, u"InternetConnect");
  std::string url = base;
  std::string p = u16_to_utf8(path);
  if (p.empty() || p.front() != '/') url.push_back('/');
  url += p;
  body = body.substr(0, std::min(body.size(), body.find('\0')));
  site.status = 0;
  site.retry_after_s = -1;
  std::unique_ptr<HttpRequest> request = internet ? internet->post(url, body) : nullptr;
  if (!request) return site.fail(1081, u"HttpOpenRequest");
  if (!request->send()) {
    if (lost) *lost = answer_lost(*request);
    return report_failure(site, Verb::Post, *request, file_name);
  }
  note_reply(site, *request);
  // The site answered: whatever came with a refusal, the form was not taken.
  if (!site.reply_ok()) {
    // The error page goes to the log as any reply does; the status is the message.
    SiteSession quiet;
    read_response(quiet, request.get(), kHttpLogFolder, file_name, false);
    site.page_bytes = std::move(quiet.page_bytes);
    site.page_text = std::move(quiet.page_text);
    return reply_was_success(site, file_name);
  }
  if (!read_response(site, request.get(), kHttpLogFolder, file_name, false)) {
    // The status came, the page that says whether the form was taken did not.
    if (lost) *lost = true;
    return false;
  }
  return true;
}

bool read_response(SiteSession& site, HttpRequest* request, std::u16string_view folder, std::u16string_view file_name,
                   bool count) {
  site.page_bytes.clear();
  site.page_text.clear();
  if (!create_response_folder(site, folder)) return false;
  std::u16string path = data_file_path(folder, file_name);
  if (path_is_folder(path) || !folder_writable(data_path(folder))) return site.fail(1010, path);

  std::string& bytes = site.page_bytes;
  std::size_t received = 0;
  for (;;) {
    char chunk[kReadChunk + 1] = {};
    std::size_t n = request ? request->read(chunk, kReadChunk) : 0;
    if (n == 0) {
      if (request && request->read_failed()) {
        bytes.clear();
        return report_failure(site, Verb::Get, *request, file_name);
      }
      break;
    }
    chunk[n] = 0;
    if (count) downloaded_bytes.store(downloaded_bytes.load() + static_cast<double>(n));
    received += n;
    if (received >= kPageBytesCapacity) {
      bytes.clear();
      return site.fail(1083, path);
    }
    // Only what comes before a NUL byte of the chunk is kept.
    bytes.append(chunk, std::strlen(chunk));
  }
  if (received == 0) return site.fail(1082, path);
  // Response files are a log that the next request of that name replaces:
  // renamed whole into place, not flushed to disk one by one.
  if (!write_file_atomic(path, bytes, 0600, Durability::None)) {
    bytes.clear();
    return site.fail(1084, path);
  }
  site.page_text = decode_body(bytes);
  return true;
}

bool reply_was_success(SiteSession& site, std::u16string_view file_name) {
  if (site.reply_ok()) return true;
  return site.fail(1081, u"HTTP " + format_int16(site.status) + u" " + std::u16string(file_name));
}

bool read_stored_response(SiteSession& site, std::u16string_view path) {
  std::string bytes;
  if (read_file(path, bytes, kPageBytesCapacity) != ReadResult::Ok) return site.fail(1010, path);
  // A page the transport would have refused is refused here too.
  if (bytes.size() >= kPageBytesCapacity) return site.fail(1083, path);
  // The transport keeps no NUL byte of a body; neither does this.
  site.page_bytes.clear();
  for (char c : bytes)
    if (c != '\0') site.page_bytes.push_back(c);
  site.page_text = decode_body(site.page_bytes);
  return true;
}

}  // namespace tovik
