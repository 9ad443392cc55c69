// The libcurl functions the HTTP client calls, each passed on to libcurl once
// it has been opened on the first call (platform/shared_library.hpp). The
// client is written against curl.h as usual; the program itself is not linked
// with libcurl, so a command that never reaches the network never loads it.
// Without libcurl every call fails as libcurl itself fails when it cannot
// start (no handle, CURLE_FAILED_INIT).
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "platform/shared_library.hpp"

namespace {

template <class F>
F curl_function(const char* name) {
  return reinterpret_cast<F>(tovik::shared_library_function(TOVIK_CURL_SONAME, name));
}

}  // namespace

// Each function looks its libcurl counterpart up once.
#define TOVIK_CURL_FUNCTION(name) static const auto real = curl_function<decltype(&::name)>(#name)

extern "C" {

CURLcode curl_global_init(long flags) {
  TOVIK_CURL_FUNCTION(curl_global_init);
  return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
  TOVIK_CURL_FUNCTION(curl_easy_init);
  return real ? real() : nullptr;
}

CURL* curl_easy_duphandle(CURL* curl) {
  TOVIK_CURL_FUNCTION(curl_easy_duphandle);
  return real ? real(curl) : nullptr;
}

void curl_easy_cleanup(CURL* curl) {
  TOVIK_CURL_FUNCTION(curl_easy_cleanup);
  if (real) real(curl);
}

// The option's number says the type of its value (curl.h's CURLOPTTYPE_*
// ranges); the value is read and passed on with that type.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  TOVIK_CURL_FUNCTION(curl_easy_setopt);
  if (!real) return CURLE_FAILED_INIT;
  va_list values;
  va_start(values, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT)
    result = real(curl, option, va_arg(values, long));
  else if (option < CURLOPTTYPE_FUNCTIONPOINT)
    result = real(curl, option, va_arg(values, void*));
  else if (option < CURLOPTTYPE_OFF_T)
    result = real(curl, option, va_arg(values, void (*)()));
  else if (option < CURLOPTTYPE_BLOB)
    result = real(curl, option, va_arg(values, curl_off_t));
  else
    result = real(curl, option, va_arg(values, void*));
  va_end(values);
  return result;
}

// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  TOVIK_CURL_FUNCTION(curl_easy_getinfo);
  if (!real) return CURLE_FAILED_INIT;
  va_list values;
  va_start(values, info);
  CURLcode result = real(curl, info, va_arg(values, void*));
  va_end(values);
  return result;
}

CURLcode curl_easy_pause(CURL* handle, int bitmask) {
  TOVIK_CURL_FUNCTION(curl_easy_pause);
  return real ? real(handle, bitmask) : CURLE_FAILED_INIT;
}

const char* curl_easy_strerror(CURLcode code) {
  TOVIK_CURL_FUNCTION(curl_easy_strerror);
  return real ? real(code) : "libcurl (" TOVIK_CURL_SONAME ") is not installed";
}

void curl_free(void* p) {
  TOVIK_CURL_FUNCTION(curl_free);
  if (real) real(p);
}

CURLSH* curl_share_init(void) {
  TOVIK_CURL_FUNCTION(curl_share_init);
  return real ? real() : nullptr;
}

CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
  TOVIK_CURL_FUNCTION(curl_share_setopt);
  if (!real) return CURLSHE_NOT_BUILT_IN;
  va_list values;
  va_start(values, option);
  CURLSHcode result;
  switch (option) {
    case CURLSHOPT_SHARE:
    case CURLSHOPT_UNSHARE: result = real(share, option, va_arg(values, int)); break;
    case CURLSHOPT_LOCKFUNC:
    case CURLSHOPT_UNLOCKFUNC: result = real(share, option, va_arg(values, void (*)())); break;
    default: result = real(share, option, va_arg(values, void*)); break;
  }
  va_end(values);
  return result;
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  TOVIK_CURL_FUNCTION(curl_slist_append);
  return real ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  TOVIK_CURL_FUNCTION(curl_slist_free_all);
  if (real) real(list);
}

CURLM* curl_multi_init(void) {
  TOVIK_CURL_FUNCTION(curl_multi_init);
  return real ? real() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
  TOVIK_CURL_FUNCTION(curl_multi_add_handle);
  return real ? real(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  TOVIK_CURL_FUNCTION(curl_multi_remove_handle);
  return real ? real(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  TOVIK_CURL_FUNCTION(curl_multi_perform);
  return real ? real(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeout_ms, int* ready) {
  TOVIK_CURL_FUNCTION(curl_multi_poll);
  return real ? real(multi, extra, count, timeout_ms, ready) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
  TOVIK_CURL_FUNCTION(curl_multi_info_read);
  return real ? real(multi, left) : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  TOVIK_CURL_FUNCTION(curl_multi_cleanup);
  return real ? real(multi) : CURLM_INTERNAL_ERROR;
}

CURLU* curl_url(void) {
  TOVIK_CURL_FUNCTION(curl_url);
  return real ? real() : nullptr;
}

void curl_url_cleanup(CURLU* url) {
  TOVIK_CURL_FUNCTION(curl_url_cleanup);
  if (real) real(url);
}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* content, unsigned int flags) {
  TOVIK_CURL_FUNCTION(curl_url_set);
  return real ? real(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** content, unsigned int flags) {
  TOVIK_CURL_FUNCTION(curl_url_get);
  return real ? real(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

}  // extern "C"
