// NMEA log files and replay files in GPS_Log.
//
// A log is named from the local time it starts, "YYYYMMDD_hhmmss.txt" for a
// serial receiver and "YYYYMMDD_hhmmss_API.txt" for the driver, and is created
// exclusively: a second log in the same second gets "_2", "_3", ... before the
// extension instead of overwriting the first. Each sentence is one line ending
// in LF.
//
// A replay file ("NMEA.txt" for the serial source, "NMEA_API.txt" for the
// driver) is played line by line in place of the live source and in a loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovik {

struct NmeaLog {
  int fd = -1;
  std::u16string path;
  bool is_open() const { return fd >= 0; }
};

// The log's file name (without a clash suffix) for a local time.
std::u16string nmea_log_name(std::int64_t utc_seconds, bool driver);
// Creates the folder when needed and a new log in it. False with the path that
// failed in log.path.
bool open_nmea_log(NmeaLog& log, std::u16string_view folder, std::int64_t utc_seconds, bool driver);
// Writes the sentence and LF. False when the write failed.
bool write_nmea_log(NmeaLog& log, std::string_view sentence);
// Closes the log; false when the close failed (path stays for the message).
bool close_nmea_log(NmeaLog& log);

// Line lengths of the replay: the serial source plays at most 255 bytes per
// line, the driver at most 2047.
inline constexpr std::size_t kSerialReplayLine = 255;
inline constexpr std::size_t kDriverReplayLine = 2047;

struct ReplayBuffer {
  std::string bytes;
  std::size_t offset = 0;
  std::size_t max_line = kSerialReplayLine;
};

// The next line: CR dropped, LF ends it, at most max_line bytes (the rest of a
// longer line is the next line). A last line without LF is not played. At the
// end of the buffer `wrapped` is set and play starts again from the top.
// False when the buffer holds no line at all.
bool next_replay_line(ReplayBuffer& replay, std::string& line, bool& wrapped);

}  // namespace tovik
