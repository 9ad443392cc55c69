// Turning the GPS on and off from the settings: which source, port and rate,
// the replay file, and the GPS_ACTIVATE state with its save. The windows call
// these and then refresh their menus and repaint.
#pragma once

#include <string>
#include <vector>

#include "gps/gps_reader.hpp"
#include "shell/messages.hpp"

namespace tovik {

inline constexpr int kGpsPortCount = 19;
inline constexpr int kGpsBaudCount = 10;
inline constexpr int kGpsAccuracyCount = 10;
inline constexpr int kGpsBaudRates[kGpsBaudCount] = {4800,  9600,  14400,  19200,  38400,
                                                     56000, 57600, 115200, 128000, 256000};

// The 19 serial devices of "[gps] ports" (missing entries from the default list).
std::vector<std::string> gps_port_table();
// The table indices of the settings; a stored value out of range reads as the
// default.
int gps_port_index();
int gps_baud_index();
int gps_accuracy_index();

// The replay file of a source in GPS_Log: "NMEA.txt" or "NMEA_API.txt".
std::u16string gps_replay_path(GpsSource source);

// The reader configuration the settings give: the source of
// REG_GPS_AUTO_MANAGE, its port, rate or gpsd address, the maximum age, the log
// folder, and the replay file when it exists.
GpsReaderConfig gps_config_from_settings();

// "Turn On": when the GPS is off, GPS_ACTIVATE 1, the reader started, the
// settings saved. False when nothing changed.
bool start_gps(Owner owner);
// "Turn Off": when the GPS is on, GPS_ACTIVATE 0, the reader stopped, the
// settings saved.
bool stop_gps(Owner owner);
// The reader's source failed (command 32779): GPS_ACTIVATE 0 and saved; the
// reader has ended by itself.
void gps_source_failed();
// Program start: the reader when GPS_ACTIVATE is 1; shutdown: stop it.
void start_gps_at_start_up(Owner owner);
void stop_gps_at_shutdown();

// "Logging Start" / "Logging Stop": false when nothing changed.
bool set_logging(bool on);

}  // namespace tovik
