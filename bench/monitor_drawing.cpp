// One frame of the GPS monitor at 480 x 640 (VGA portrait), drawn into its
// off-screen buffer from a full scene: nine satellites, a 500-point trail, a
// target, the sun and the info panel.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "gps/geodesy.hpp"
#include "gps/monitor_state.hpp"
#include "ui/gps/monitor_drawing.hpp"
#include "ui/platform/skin.hpp"
#include "shell/messages.hpp"

namespace {

// Fills one picture with fixed values and hands it to the drawing code over and over, so only the
// drawing is timed. The application object and the skin are set up first, and the skin is released
// after the loop.
tovik::MonitorPicture scene() {
  using namespace tovik;
  MonitorPicture pic;
  reset_fix(pic.gps, true);
  GpsFix& f = pic.gps.fix;
  f.latitude = 35.693967, f.longitude = 139.828383, f.course = 60, f.speed_kmh = 4.3, f.pdop = 1.8;
  f.satellites_used = 6;
  f.satellites_in_view = 9;
  // Satellite i = 0 has number 2, elevation 10 and azimuth 0; i = 8 has 26, 82 and 320. The first
  // six are marked as used, which agrees with satellites_used above.
  for (int i = 0; i < 9; ++i) {
    f.sat_prn[i] = 2 + 3 * i, f.sat_elevation[i] = 10 + 9 * i, f.sat_azimuth[i] = 40 * i, f.sat_snr[i] = 15 + 3 * i;
    if (i < 6) f.used_prn[i] = f.sat_prn[i];
  }
  // Spreads the trail in a curve: each point lies 2 further out and 0.3 degrees further round,
  // from distance 2 at bearing 200.
  for (int k = 0; k < kTrailCapacity; ++k) {
    LatLon p = vincenty_destination(35.693967, 139.828383, 200.0 + k * 0.3, 2.0 * (k + 1));
    f.trail[k] = TrailPoint{p.latitude, 1, p.longitude, 1};
  }
  LatLon t = vincenty_destination(35.693967, 139.828383, 75.0, 180.0);
  f.target_latitude = t.latitude, f.target_longitude = t.longitude;
  pic.gps_on = true;
  pic.trail_points = 500;
  // A constant instead of the clock keeps the picture the same from run to run.
  pic.utc_seconds = 1766559600;
  return pic;
}

void BM_MonitorFrame480x640(benchmark::State& state) {
  // Has to precede the QApplication, whose constructor picks the platform plugin. argc and argv
  // are static because Qt keeps referring to them.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  if (!tovik::load_skin(tovik::console_owner(), 480, 640)) {
    state.SkipWithError("no skin");
    return;
  }
  tovik::MonitorPicture pic = scene();
  tovik::MonitorState monitor;
  monitor.info_panel_shown = 1;
  QImage buffer(640, 640, QImage::Format_RGB32);
  for (auto _ : state) {
    tovik::draw_monitor_frame(buffer, QSize(480, 588), QSize(480, 640), pic, monitor);
    benchmark::DoNotOptimize(buffer.constBits());
  }
  tovik::release_skin();
}
BENCHMARK(BM_MonitorFrame480x640)->Unit(benchmark::kMillisecond);

}  // namespace
