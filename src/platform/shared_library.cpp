/*
 * Resolves library functions by name at run time, going through a mutex-guarded cache of opened
 * handles.
 */
#include "platform/shared_library.hpp"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace tovik {

namespace {

std::mutex libraries_mutex;

void* library(const char* soname) {
  static std::map<std::string, void*> opened;  // never closed: functions stay in use until exit
  std::lock_guard lock(libraries_mutex);
  auto it = opened.find(soname);
  // A failed open is stored as null too, so a missing library is tried only once.
  if (it == opened.end()) it = opened.emplace(soname, dlopen(soname, RTLD_NOW | RTLD_LOCAL)).first;
  return it->second;
}

}  // namespace

void* shared_library_function(const char* soname, const char* name) {
  void* handle = library(soname);
  return handle ? dlsym(handle, name) : nullptr;
}

}  // namespace tovik
