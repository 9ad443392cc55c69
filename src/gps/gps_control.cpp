/*
 * Joins the stored GPS settings to the reader: it builds the reader's configuration and starts or
 * stops it. REG_GPS_ACTIVATE records whether GPS is switched on, and is changed and saved together
 * with the reader's start or stop. Setting indexes are range-checked before they are used to look
 * anything up.
 */
#include "gps/gps_control.hpp"

#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"

namespace tovik {

namespace {

std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!word.empty()) out.push_back(word), word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

int index_or_default(uint32_t value, int count, int fallback) {
  // The value is unsigned, so one comparison catches every index outside the table.
  return value < static_cast<uint32_t>(count) ? static_cast<int>(value) : fallback;
}

}  // namespace

std::vector<std::string> gps_port_table() {
  std::vector<std::string> ports = split_words(install_setting("gps.ports"));
  std::vector<std::string> fallback;
  for (const InstallSettingInfo& info : install_setting_table())
    if (std::string_view(info.key) == "gps.ports") fallback = split_words(info.default_value);
  // Cuts surplus names and pads missing ones with empty texts, which the loop below fills from the
  // default at the same place.
  ports.resize(kGpsPortCount);
  for (int i = 0; i < kGpsPortCount; ++i)
    if (ports[static_cast<std::size_t>(i)].empty() && static_cast<std::size_t>(i) < fallback.size())
      ports[static_cast<std::size_t>(i)] = fallback[static_cast<std::size_t>(i)];
  return ports;
}

int gps_port_index() { return index_or_default(settings.REG_GPS_COM_PORT, kGpsPortCount, 0); }
int gps_baud_index() { return index_or_default(settings.REG_GPS_BAUD_RATE, kGpsBaudCount, 0); }
int gps_accuracy_index() { return index_or_default(settings.REG_GPS_ACCURACY, kGpsAccuracyCount, 5); }

std::u16string gps_replay_path(GpsSource source) {
  return data_path(kGpsLogFolder) + (source == GpsSource::Driver ? u"/NMEA_API.txt" : u"/NMEA.txt");
}

GpsReaderConfig gps_config_from_settings() {
  GpsReaderConfig c;
  c.source = settings.REG_GPS_AUTO_MANAGE == 1 ? GpsSource::Driver : GpsSource::Serial;
  c.device = gps_port_table()[static_cast<std::size_t>(gps_port_index())];
  c.baud = kGpsBaudRates[gps_baud_index()];
  c.gpsd_host = install_setting("gps.gpsd_host");
  if (c.gpsd_host.empty()) c.gpsd_host = "localhost";
  c.gpsd_port = static_cast<int>(install_setting_int("gps.gpsd_port", 2947));
  c.log_folder = data_path(kGpsLogFolder);
  std::u16string replay = gps_replay_path(c.source);
  // The replay file is used merely because it exists; the name looked for depends on the source
  // chosen above.
  if (path_is_file(replay)) c.replay_file = replay;
  return c;
}

bool start_gps(Owner owner) {
  // False means it was already on and nothing was done.
  if (settings.REG_GPS_ACTIVATE == 1) return false;
  settings.REG_GPS_ACTIVATE = 1;
  start_reader(owner, gps_config_from_settings());
  save_settings(false);
  return true;
}

bool stop_gps(Owner owner) {
  if (settings.REG_GPS_ACTIVATE != 1) return false;
  settings.REG_GPS_ACTIVATE = 0;
  stop_reader(owner);
  save_settings(false);
  return true;
}

void gps_source_failed() {
  settings.REG_GPS_ACTIVATE = 0;
  save_settings(false);
}

void start_gps_at_start_up(Owner owner) {
  // Set before the reader starts, so the logging choice is in place from its beginning.
  set_nmea_logging(settings.nmea_logging);
  // Starts the reader directly, since start_gps would refuse while the saved flag is already 1.
  if (settings.REG_GPS_ACTIVATE == 1) start_reader(owner, gps_config_from_settings());
}

// Leaves REG_GPS_ACTIVATE alone, unlike stop_gps, so a GPS that was on starts again at the next
// start-up.
void stop_gps_at_shutdown() { finish_reader(); }

bool set_logging(bool on) {
  if (settings.nmea_logging == on) return false;
  settings.nmea_logging = on;
  set_nmea_logging(on);
  save_settings(false);
  return true;
}

}  // namespace tovik
