// The libgps functions the gpsd client calls, passed on to libgps once it has
// been opened on the first call (platform/shared_library.hpp), so that only a
// GPS that talks to gpsd loads it. Without libgps, opening fails as it does
// when gpsd cannot be reached.
#ifdef TOVIK_HAVE_LIBGPS
#include <gps.h>

#include "platform/shared_library.hpp"

namespace {

template <class F>
F gps_function(const char* name) {
  return reinterpret_cast<F>(tovik::shared_library_function(TOVIK_LIBGPS_SONAME, name));
}

}  // namespace

// Each function looks its libgps counterpart up once.
#define TOVIK_GPS_FUNCTION(name) static const auto real = gps_function<decltype(&::name)>(#name)

extern "C" {

int gps_open(const char* host, const char* port, struct gps_data_t* data) {
  TOVIK_GPS_FUNCTION(gps_open);
  return real ? real(host, port, data) : -1;
}

int gps_close(struct gps_data_t* data) {
  TOVIK_GPS_FUNCTION(gps_close);
  return real ? real(data) : -1;
}

int gps_read(struct gps_data_t* data, char* message, int message_len) {
  TOVIK_GPS_FUNCTION(gps_read);
  return real ? real(data, message, message_len) : -1;
}

bool gps_waiting(const struct gps_data_t* data, int timeout) {
  TOVIK_GPS_FUNCTION(gps_waiting);
  return real ? real(data, timeout) : false;
}

int gps_stream(struct gps_data_t* data, unsigned int flags, void* d) {
  TOVIK_GPS_FUNCTION(gps_stream);
  return real ? real(data, flags, d) : -1;
}

}  // extern "C"
#endif
