/*
 * Connects to gpsd through libgps and turns its reports into fields of a record that the caller
 * keeps. After a successful open, the caller alternates wait and read. A sky report rewrites only
 * the satellite and dilution fields and a fix only the position ones, so one record reused across
 * reads gathers both. Built without TOVIK_HAVE_LIBGPS, the methods report failure or do nothing.
 */
#include "platform/gpsd_client.hpp"

#include <cmath>
#include <cstring>

#ifdef TOVIK_HAVE_LIBGPS
#include <gps.h>
#endif

namespace tovik {

#ifdef TOVIK_HAVE_LIBGPS

struct GpsdClient::Impl {
  gps_data_t data;
  bool open = false;
};

GpsdClient::GpsdClient() : impl_(std::make_unique<Impl>()) { std::memset(&impl_->data, 0, sizeof impl_->data); }
GpsdClient::~GpsdClient() { close(); }

bool GpsdClient::open(const std::string& host, int port) {
  close();
  std::string service = std::to_string(port);
  if (gps_open(host.c_str(), service.c_str(), &impl_->data) != 0) return false;
  // Set before the watch request: close() returns early while this is false, so a failed
  // gps_stream would otherwise leave the connection open.
  impl_->open = true;
  if (gps_stream(&impl_->data, WATCH_ENABLE | WATCH_JSON, nullptr) < 0) {
    close();
    return false;
  }
  return true;
}

bool GpsdClient::is_open() const { return impl_->open; }

bool GpsdClient::wait(int timeout_ms, const StopSignal& stop) {
  if (!impl_->open || stop.requested()) return false;
  // What libgps has buffered already is not seen by poll().
  if (gps_waiting(&impl_->data, 0)) return true;
  return wait_readable(static_cast<int>(impl_->data.gps_fd), stop, timeout_ms) == 1;
}

namespace {
// libgps marks unknown values with NaN, for which lround has no specified result, so they become
// 0.
int whole(double v) { return std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0; }
double finite(double v) { return std::isfinite(v) ? v : 0.0; }
}  // namespace

DriverReport GpsdClient::read(DriverPosition& r) {
  if (!impl_->open) return DriverReport::Failed;
  gps_data_t& d = impl_->data;
  // Cleared so that no flag of an earlier report passes the tests below.
  d.set = 0;
  if (gps_read(&d, nullptr, 0) < 0) return DriverReport::Failed;
  if (d.set & SATELLITE_SET) {
    r.satellites_in_view = d.satellites_visible > 0 ? d.satellites_visible : 0;
    r.satellites_used = 0;
    std::memset(r.used_prn, 0, sizeof r.used_prn);
    int slot = 0;
    for (int i = 0; i < d.satellites_visible && i < MAXCHANNELS; ++i) {
      const satellite_t& s = d.skyview[i];
      // The count stops with the array: 15 used satellites give satellites_used 12, while
      // satellites_in_view keeps the full number.
      if (s.used && r.satellites_used < kDriverUsedCapacity) r.used_prn[r.satellites_used++] = s.PRN;
      if (slot < kDriverViewCapacity)
        r.in_view[slot++] = {s.PRN, whole(s.elevation), whole(s.azimuth), s.ss > 0 ? whole(s.ss) : 0};
    }
    // Empties slots left from a longer earlier list: with 5 visible, slots 5 to 11.
    for (; slot < kDriverViewCapacity; ++slot) r.in_view[slot] = {};
    r.hdop = finite(d.dop.hdop);
    r.pdop = finite(d.dop.pdop);
    r.vdop = finite(d.dop.vdop);
    return DriverReport::Satellites;
  }
  if ((d.set & MODE_SET) && (d.set & (LATLON_SET | TIME_SET))) {
    const gps_fix_t& f = d.fix;
    // Without a 2D fix both coordinates become 0, the record's mark for no valid position, yet the
    // report is still Position.
    bool have = f.mode >= MODE_2D && std::isfinite(f.latitude) && std::isfinite(f.longitude);
    r.latitude = have ? f.latitude : 0.0;
    r.longitude = have ? f.longitude : 0.0;
    // Metres per second to knots: 10 becomes 36000 / 1852, about 19.4.
    r.speed_knots = finite(f.speed) * 3600.0 / 1852.0;
    r.heading = finite(f.track);
    r.magnetic_variation = finite(f.magnetic_var);
    r.altitude_sea_level = finite(f.altMSL);
    r.altitude_ellipsoid = finite(f.altHAE);
    r.geoid_separation = finite(f.geoid_sep);
    return DriverReport::Position;
  }
  return DriverReport::None;
}

void GpsdClient::close() {
  if (!impl_->open) return;
  gps_stream(&impl_->data, WATCH_DISABLE, nullptr);
  gps_close(&impl_->data);
  impl_->open = false;
}

bool gpsd_supported() { return true; }

#else

struct GpsdClient::Impl {};
GpsdClient::GpsdClient() : impl_(std::make_unique<Impl>()) {}
GpsdClient::~GpsdClient() = default;
bool GpsdClient::open(const std::string&, int) { return false; }
bool GpsdClient::is_open() const { return false; }
bool GpsdClient::wait(int, const StopSignal&) { return false; }
DriverReport GpsdClient::read(DriverPosition&) { return DriverReport::Failed; }
void GpsdClient::close() {}
bool gpsd_supported() { return false; }

#endif

}  // namespace tovik
