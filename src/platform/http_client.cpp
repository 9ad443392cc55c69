/*
 * Runs HTTP requests over libcurl in two ways: a page request that the caller pulls piece by
 * piece, and a batch of downloads written straight to file descriptors. A session lends its one
 * easy and one multi handle to a page request, so it allows one such request at a time. That
 * transfer moves forward while send() or read() runs and is paused once enough bytes wait. A batch
 * has handles of its own and is driven in a loop until its jobs are finished. Both ways describe a
 * curl error through the same helpers.
 */
#include "platform/http_client.hpp"

#include "platform/text.hpp"

#include <curl/curl.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <system_error>

namespace tovik {

namespace {

std::once_flag global_once;
// Stays null until curl and the share are both set up, so non-null doubles as the sign of success.
CURLSH* cookie_share = nullptr;
std::mutex share_mutexes[CURL_LOCK_DATA_LAST];

// The access mode is ignored: readers lock as exclusively as writers. Each kind of shared data has
// its own mutex.
void lock_share(CURL*, curl_lock_data data, curl_lock_access, void*) { share_mutexes[data].lock(); }
void unlock_share(CURL*, curl_lock_data data, void*) { share_mutexes[data].unlock(); }

// Sets up curl and the process-wide share once: the cookie store, and the
// connections, name lookups and TLS sessions, so that every handle of the
// process reuses the connections that earlier ones left open. It lives until
// the process ends: the site's login cookie must outlast every handle.
bool global_setup() {
  // A failed attempt uses up the one run as well: the pointer stays null and later calls return
  // false without trying again.
  std::call_once(global_once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return;
    CURLSH* share = curl_share_init();
    if (!share) return;
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock_share);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock_share);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    cookie_share = share;
  });
  return cookie_share != nullptr;
}

// Sorts a curl code into the stage that failed. Codes not settled by the table depend on how far
// the transfer got, so the handle must still hold that transfer's details.
HttpFailure classify(CURL* easy, CURLcode code) {
  switch (code) {
    case CURLE_OK: return HttpFailure::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_NOT_BUILT_IN:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT: return HttpFailure::Open;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return HttpFailure::Connect;
    default: break;
  }
  if (code == CURLE_OPERATION_TIMEDOUT) {
    // Nothing of the request went out: the connection never came. (The
    // connect time says nothing here: it is 0 on a connection kept from an
    // earlier request as well.)
    long request_size = 0;
    curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &request_size);
    if (request_size == 0) return HttpFailure::Connect;
  }
  // A reply that has begun has a status: a receive error with status 0 gives Send, the same error
  // after a 200 gives Read.
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  return status == 0 ? HttpFailure::Send : HttpFailure::Read;
}

// The host (and port, when one is given) of an address, for messages.
std::string host_of(const std::string& url) {
  std::string host;
  if (CURLU* u = curl_url()) {
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
      char* h = nullptr;
      if (curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h) host = h;
      curl_free(h);
    }
    curl_url_cleanup(u);
  }
  return host.empty() ? url : host;
}

// The effective address comes first because after a redirect the host that failed may not be the
// one first asked for.
std::string cause_of(CURL* easy, CURLcode code, const std::string& url) {
  char* effective = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
  std::string host = host_of(effective && *effective ? std::string(effective) : url);
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return "certificate not trusted " + host;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER: return "TLS handshake failed " + host;
    case CURLE_COULDNT_RESOLVE_HOST: return "name not resolved " + host;
    case CURLE_COULDNT_RESOLVE_PROXY: return "proxy name not resolved";
    case CURLE_COULDNT_CONNECT: return "connection refused " + host;
    case CURLE_OPERATION_TIMEDOUT: return "timed out " + host;
    case CURLE_TOO_MANY_REDIRECTS: return "too many redirects " + host;
    case CURLE_UNSUPPORTED_PROTOCOL: return "address refused " + host;
    case CURLE_URL_MALFORMAT: return "bad address";
    case CURLE_GOT_NOTHING: return "no reply " + host;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR: return "reply broke off " + host;
    default: return curl_easy_strerror(code) + std::string(" ") + host;
  }
}

// Caps the wait at one day: 120 stays 120 and 100000 becomes 86400. curl reports 0 when the header
// is absent, so 0 becomes -1.
long retry_after_of(CURL* easy) {
  curl_off_t seconds = -1;
  if (curl_easy_getinfo(easy, CURLINFO_RETRY_AFTER, &seconds) != CURLE_OK) return -1;
  return seconds > 0 ? static_cast<long>(std::min<curl_off_t>(seconds, 86400)) : -1;
}

}  // namespace

// State of one request on handles borrowed from the session. curl keeps raw pointers to this
// object, its body, headers and error buffer, so it must not move during a transfer.
struct HttpRequest::Impl {
  HttpSession& session;
  CURL* easy;
  CURLM* multi;
  std::string url;
  bool post;
  std::string body;
  curl_slist* headers = nullptr;
  char error[CURL_ERROR_SIZE] = {};

  // Received bytes not yet read: pending[pos, size). The write callback takes
  // no more once `want` bytes wait, so at most one more curl write piece is
  // ever held beyond what the reader asked for.
  std::string pending;
  std::size_t pos = 0;
  std::size_t want = 4096;
  bool paused = false;
  bool active = false;
  bool done = false;
  CURLcode result = CURLE_OK;

  Impl(HttpSession& s, CURL* e, CURLM* m, std::string u, bool p, std::string b)
      : session(s), easy(e), multi(m), url(std::move(u)), post(p), body(std::move(b)) {
    pending.reserve(want + CURL_MAX_WRITE_SIZE);
  }

  std::size_t available() const { return pending.size() - pos; }

  // Runs inside step() or resume(). On a pause curl keeps the refused piece and delivers it again
  // later, so no byte is lost.
  static std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    std::size_t n = size * count;
    if (self->available() >= self->want) {
      self->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    // Drops what was read before appending: with 5000 bytes held and pos at 4096, the 904 unread
    // ones move to the front.
    if (self->pos > 0) {
      self->pending.erase(0, self->pos);
      self->pos = 0;
    }
    self->pending.append(data, n);
    return n;
  }

  void detach() {
    if (active) curl_multi_remove_handle(multi, easy);
    active = false;
  }

  // One round of the transfer: lets curl work, then waits for the socket.
  void step() {
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    // The result is copied here because detaching the handle, done after the loop, invalidates the
    // message.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
        done = true;
        result = msg->data.result;
      }
    }
    if (done) {
      detach();
      return;
    }
    if (available() >= want) return;
    curl_multi_poll(multi, nullptr, 0, 200, nullptr);
  }

  void resume() {
    if (!paused || done) return;
    // Cleared before the call because curl may run on_write() inside it. If that pauses again, its
    // true must survive, or the transfer would never be resumed.
    paused = false;
    curl_easy_pause(easy, CURLPAUSE_CONT);
  }

  bool start() {
    detach();
    pending.clear();
    pos = 0;
    paused = false;
    done = false;
    result = CURLE_OK;
    error[0] = 0;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::on_write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // A secure request never follows a redirect down to plain HTTP.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                     starts_with_ascii_nocase(url, "https:") ? "https" : "http,https");
    if (post) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // curl does not copy the body, so it has to stay unchanged in this object until the transfer
      // ends.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      // Built once and used again by a repeated send(). "Expect:" without a value removes that
      // header, so curl does not wait for a go-ahead.
      if (!headers) {
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        headers = curl_slist_append(headers, "Accept: */*");
        headers = curl_slist_append(headers, "Connection: Keep-Alive");
        headers = curl_slist_append(headers, "Expect:");
      }
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    } else {
      // The session's handle may still be set up for an earlier POST, so method and headers are
      // both put back.
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    }
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
      done = true;
      result = CURLE_FAILED_INIT;
      return false;
    }
    active = true;
    return true;
  }
};

HttpRequest::HttpRequest(HttpSession& session, std::string url, bool post, std::string body)
    : impl_(std::make_unique<Impl>(session, static_cast<CURL*>(session.easy_), static_cast<CURLM*>(session.multi_),
                                   std::move(url), post, std::move(body))) {
  CURL* easy = impl_->easy;
  curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, static_cast<char*>(nullptr));
  curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, static_cast<char*>(nullptr));
  session.busy_ = true;
}

HttpRequest::~HttpRequest() {
  impl_->detach();
  // The handle outlives this request: its pointers to the headers and error buffer are cleared
  // before that memory goes, and the credentials so that the next request does not send them.
  curl_easy_setopt(impl_->easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
  curl_easy_setopt(impl_->easy, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
  curl_easy_setopt(impl_->easy, CURLOPT_PROXYUSERNAME, static_cast<char*>(nullptr));
  curl_easy_setopt(impl_->easy, CURLOPT_PROXYPASSWORD, static_cast<char*>(nullptr));
  curl_slist_free_all(impl_->headers);
  impl_->session.busy_ = false;
}

bool HttpRequest::send() {
  failure_ = HttpFailure::None;
  failure_text_.clear();
  Impl& r = *impl_;
  // One waiting byte ends the loop, and that first piece stays in pending for read(). An empty
  // body ends it through done instead.
  r.want = 1;
  if (r.start()) {
    while (!r.done && r.available() == 0) {
      r.resume();
      r.step();
    }
  }
  if (r.done && r.result != CURLE_OK) {
    failure_ = classify(r.easy, r.result);
    failure_text_ = r.error[0] ? r.error : curl_easy_strerror(r.result);
    failure_cause_ = cause_of(r.easy, r.result, r.url);
    return false;
  }
  return true;
}

long HttpRequest::retry_after_s() const { return retry_after_of(impl_->easy); }

long HttpRequest::status() const {
  long status = 0;
  curl_easy_getinfo(impl_->easy, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

void HttpRequest::set_proxy_credentials(std::string_view user, std::string_view password) {
  // The copies add the terminating zero a string_view may lack. They can be local because curl
  // keeps its own copy of these strings.
  std::string u(user), p(password);
  curl_easy_setopt(impl_->easy, CURLOPT_PROXYUSERNAME, u.c_str());
  curl_easy_setopt(impl_->easy, CURLOPT_PROXYPASSWORD, p.c_str());
}

std::size_t HttpRequest::read(char* buf, std::size_t capacity) {
  Impl& r = *impl_;
  if (capacity == 0 || failure_ != HttpFailure::None) return 0;
  r.want = capacity;
  while (!r.done && r.available() < capacity) {
    r.resume();
    if (r.available() >= capacity) break;
    r.step();
  }
  std::size_t n = std::min(capacity, r.available());
  std::copy(r.pending.data() + r.pos, r.pending.data() + r.pos + n, buf);
  r.pos += n;
  // Bytes that came before a failure are handed out first. If 1000 bytes wait when the connection
  // breaks, a read of 4096 returns 1000, and the next returns 0 and records the failure.
  if (n == 0 && r.done && r.result != CURLE_OK) {
    failure_ = classify(r.easy, r.result);
    failure_text_ = r.error[0] ? r.error : curl_easy_strerror(r.result);
    failure_cause_ = cause_of(r.easy, r.result, r.url);
  }
  return n;
}

// Both handles are stored in the session before they are checked, so on an early return its
// destructor frees whichever one was made.
std::unique_ptr<HttpSession> HttpSession::open(const HttpSessionOptions& options) {
  if (!global_setup()) return nullptr;
  std::unique_ptr<HttpSession> s(new HttpSession());
  s->options_ = options;
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  s->easy_ = easy;
  s->multi_ = multi;
  if (!easy || !multi) return nullptr;
  bool ok = true;
  // After the first refused option the rest are skipped. The time limits below are at least 1
  // because 0 means something else to curl: its default connect time-out, and no low-speed check.
  auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK; };
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_SHARE, cookie_share);
  set(CURLOPT_COOKIEFILE, "");  // the cookie engine, in memory only
  set(CURLOPT_USERAGENT, s->options_.user_agent.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 20L);
  set(CURLOPT_AUTOREFERER, 1L);
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!s->options_.ca_file.empty()) set(CURLOPT_CAINFO, s->options_.ca_file.c_str());
  if (!s->options_.proxy.empty()) {
    // The configured proxy takes every request, whatever no_proxy says.
    set(CURLOPT_PROXY, s->options_.proxy.c_str());
    set(CURLOPT_NOPROXY, "");
  }
  set(CURLOPT_CONNECTTIMEOUT, std::max(1L, s->options_.connect_timeout_s));
  set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  set(CURLOPT_LOW_SPEED_TIME, std::max(1L, s->options_.low_speed_time_s));
  if (!ok) return nullptr;
  return s;
}

// Requests must be destroyed before their session, since their destructors still use easy_ and
// busy_. A file handle is null if duplicating failed.
HttpSession::~HttpSession() {
  for (void* easy : file_easies_)
    if (easy) curl_easy_cleanup(static_cast<CURL*>(easy));
  if (file_multi_) curl_multi_cleanup(static_cast<CURLM*>(file_multi_));
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

// Null while another request of this session exists, even one read to its end. Nothing goes out
// until send() is called.
std::unique_ptr<HttpRequest> HttpSession::get(std::string_view url) {
  if (busy_) return nullptr;
  return std::unique_ptr<HttpRequest>(new HttpRequest(*this, std::string(url), false, {}));
}

std::unique_ptr<HttpRequest> HttpSession::post(std::string_view url, std::string_view body) {
  if (busy_) return nullptr;
  return std::unique_ptr<HttpRequest>(new HttpRequest(*this, std::string(url), true, std::string(body)));
}

namespace {

// One transfer of a batch on its own easy handle.
struct FileTransfer {
  // Null marks the slot as free.
  HttpFileJob* job = nullptr;
  CURL* easy = nullptr;
  const HttpProgress* progress = nullptr;
  bool retried_with_credentials = false;
  std::string user, password;

  bool body_wanted() const {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return status >= 200 && status <= 299;
  }

  // Returning less than n makes curl end the transfer with a write error. The flag set before each
  // return of 0 tells fetch_files() the real cause.
  static std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<FileTransfer*>(user);
    std::size_t n = size * count;
    HttpFileJob& job = *self->job;
    if (!self->body_wanted()) return n;  // an error page is read and dropped
    // With a limit of 100 and 90 bytes written, a piece of 20 is refused whole and bytes stays 90;
    // a piece of 10 still fits.
    if (job.bytes + n > job.max_bytes) {
      job.too_large = true;
      return 0;  // ends the transfer
    }
    // The first 16 bytes may come in several pieces: after one of 10, the next adds at most 6.
    if (job.head.size() < 16) job.head.append(data, std::min<std::size_t>(n, 16 - job.head.size()));
    const char* p = data;
    std::size_t left = n;
    while (left > 0) {
      ssize_t w = ::write(job.fd, p, left);
      if (w < 0) {
        if (errno == EINTR) continue;
        job.write_failed = true;
        return 0;
      }
      p += w;
      left -= static_cast<std::size_t>(w);
    }
    job.bytes += n;
    if (self->progress && *self->progress) (*self->progress)(n);
    return n;
  }

  // Empties the job's file for another request of its body. False when the
  // file cannot be emptied: the job has failed then, for what a retry wrote
  // would follow what is there.
  bool reset_output() {
    HttpFileJob& j = *job;
    j.bytes = 0;
    j.head.clear();
    j.too_large = j.write_failed = false;
    // Truncating does not move the file offset. Without the seek, a retry would write at the old
    // place and leave zeros before it.
    if (j.fd >= 0 && (::ftruncate(j.fd, 0) != 0 || ::lseek(j.fd, 0, SEEK_SET) != 0)) {
      j.write_failed = true;
      j.failure_cause = "file not emptied for the retry: " + std::error_code(errno, std::generic_category()).message();
      return false;
    }
    return true;
  }

  // Sets each job's options anew, since a handle serves several jobs. Null credentials wipe those
  // of the previous one.
  void configure() {
    HttpFileJob& j = *job;
    curl_easy_setopt(easy, CURLOPT_URL, j.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FileTransfer::on_write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // Lets curl refuse a body whose declared length is over the limit before receiving it;
    // on_write() catches one that declares no length.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(j.max_bytes));
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                     starts_with_ascii_nocase(j.url, "https:") ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, retried_with_credentials ? user.c_str() : nullptr);
    curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, retried_with_credentials ? password.c_str() : nullptr);
  }
};

}  // namespace

// Clamps the count, so 0 becomes 1 and 40 becomes 16. Handles are copied from the configured
// session handle and kept, so later batches can reuse connections held by the multi handle.
void HttpSession::prepare_file_handles(int parallel) {
  parallel = std::clamp(parallel, 1, 16);
  if (!file_multi_) file_multi_ = curl_multi_init();
  while (file_easies_.size() < static_cast<std::size_t>(parallel))
    file_easies_.push_back(curl_easy_duphandle(static_cast<CURL*>(easy_)));
}

void HttpSession::fetch_files(std::vector<HttpFileJob>& jobs, int parallel, const HttpPace& pace,
                              const HttpProgress& progress) {
  parallel = std::clamp(parallel, 1, 16);
  prepare_file_handles(parallel);
  CURLM* multi = static_cast<CURLM*>(file_multi_);
  if (!multi) return;
  // Sized once and not resized afterwards: curl gets the address of a slot as callback data, and
  // moving the slots would leave it dangling.
  std::vector<FileTransfer> slots(static_cast<std::size_t>(parallel));
  for (std::size_t k = 0; k < slots.size(); ++k) {
    slots[k].easy = static_cast<CURL*>(file_easies_[k]);
    slots[k].progress = &progress;
  }
  std::size_t next = 0;
  int running = 0;
  auto start = [&](FileTransfer& slot, HttpFileJob& job) {
    slot.job = &job;
    slot.retried_with_credentials = false;
    slot.user = job.proxy_user;
    slot.password = job.proxy_password;
    job.started = true;
    slot.configure();
    // A job that cannot start ends at once as Open and leaves its slot free for the next.
    if (!slot.easy || curl_multi_add_handle(multi, slot.easy) != CURLM_OK) {
      job.failure = HttpFailure::Open;
      job.failure_cause = "no transfer handle";
      slot.job = nullptr;
      return;
    }
    ++running;
  };
  for (;;) {
    long wait_ms = 0;
    // Fill free slots in order, as the pace allows.
    for (auto& slot : slots) {
      // A positive answer from pace stops the filling of all slots and leaves next unchanged, so
      // the same job is asked about again and none overtakes it.
      while (!slot.job && next < jobs.size() && wait_ms == 0) {
        long answer = pace ? pace(jobs[next]) : 0;
        if (answer < 0)
          ++next;  // skipped: not started
        else if (answer > 0)
          wait_ms = answer;
        else
          start(slot, jobs[next++]);
      }
    }
    if (running == 0 && next >= jobs.size()) break;
    int still = 0;
    curl_multi_perform(multi, &still);
    bool freed = false;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      FileTransfer* slot = nullptr;
      for (auto& s : slots)
        if (s.easy == msg->easy_handle) slot = &s;
      if (!slot || !slot->job) continue;
      // Copied before the handle is removed, which invalidates the message.
      CURLcode code = msg->data.result;
      HttpFileJob& job = *slot->job;
      curl_multi_remove_handle(multi, slot->easy);
      --running;
      curl_easy_getinfo(slot->easy, CURLINFO_RESPONSE_CODE, &job.status);
      job.retry_after_s = retry_after_of(slot->easy);
      if (code == CURLE_FILESIZE_EXCEEDED) job.too_large = true;
      // The flag allows one retry, so a second 407 ends the job with that status. After a
      // successful restart, continue leaves the slot occupied.
      if (code == CURLE_OK && job.status == 407 && !slot->retried_with_credentials && !slot->user.empty() &&
          !slot->password.empty()) {
        // A proxy that asks for credentials gets them once, as a page request does.
        slot->retried_with_credentials = true;
        if (slot->reset_output()) {
          slot->configure();
          if (curl_multi_add_handle(multi, slot->easy) == CURLM_OK) {
            ++running;
            continue;
          }
        }
      }
      // Stopping a transfer in on_write() also yields a curl error, but the flags already explain
      // it. A 404 comes with CURLE_OK and leaves failure at None, so callers must check status
      // too.
      if (code != CURLE_OK && !job.too_large && !job.write_failed) {
        job.failure = classify(slot->easy, code);
        job.failure_cause = cause_of(slot->easy, code, job.url);
      }
      slot->job = nullptr;
      freed = true;
    }
    // A slot that came free takes the next job at once; only a full house
    // (or the pace) waits for the sockets.
    if (freed && next < jobs.size() && wait_ms == 0) continue;
    if (running == 0 && wait_ms == 0) continue;  // a start failed: fill the slot again
    // A pace answer of 50 waits at most 50 ms, one of 1500 at most 200 before pace is asked again.
    // Socket activity ends the wait sooner.
    curl_multi_poll(multi, nullptr, 0, wait_ms > 0 ? static_cast<int>(std::min<long>(wait_ms, 200)) : 200, nullptr);
  }
  // The handles stay with the session while the slots end with this call, so pointers to them are
  // cleared, and the credentials too.
  for (auto& slot : slots) {
    if (!slot.easy) continue;
    if (slot.job) curl_multi_remove_handle(multi, slot.easy);
    curl_easy_setopt(slot.easy, CURLOPT_PROXYUSERNAME, static_cast<char*>(nullptr));
    curl_easy_setopt(slot.easy, CURLOPT_PROXYPASSWORD, static_cast<char*>(nullptr));
    curl_easy_setopt(slot.easy, CURLOPT_WRITEDATA, static_cast<void*>(nullptr));
  }
}

void clear_http_cookies() {
  if (!global_setup()) return;
  // The cookies belong to the share, so a short-lived handle attached to it can erase them for the
  // sessions that use it.
  CURL* easy = curl_easy_init();
  if (!easy) return;
  curl_easy_setopt(easy, CURLOPT_SHARE, cookie_share);
  curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
  curl_easy_cleanup(easy);
}

}  // namespace tovik
