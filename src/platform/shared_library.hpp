// Libraries that only some commands need (libcurl with the thirty libraries
// it pulls in, libgps) are opened when first used instead of at start-up, so
// that `tovik-cli paths` or a reparse of a saved page does not wait for the
// dynamic loader to bind them.
#pragma once

namespace tovik {

// Opens the library once (dlopen of its soname) and returns the address of one
// of its functions, or nullptr when the library or the function is missing.
// Safe to call from any thread.
void* shared_library_function(const char* soname, const char* name);

}  // namespace tovik
