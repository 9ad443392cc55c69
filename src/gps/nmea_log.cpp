/*
 * Writes sentences to a log file and plays a stored buffer back line by line in a loop.
 * open_nmea_log closes the log it is given before it starts a new one, and writing needs an open
 * log; the descriptor in NmeaLog, -1 when closed, carries that state between calls. Replay keeps
 * its place in the buffer's offset.
 */
#include "gps/nmea_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "gps/calendar.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"

namespace tovik {

std::u16string nmea_log_name(std::int64_t utc_seconds, bool driver) {
  CalendarTime t = local_calendar(utc_seconds);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d_%02d%02d%02d%s", t.year + 1900, t.month + 1, t.day, t.hour, t.minute,
                t.second, driver ? "_API" : "");
  return utf8_to_u16(buf);
}

bool open_nmea_log(NmeaLog& log, std::u16string_view folder, std::int64_t utc_seconds, bool driver) {
  close_nmea_log(log);
  std::u16string base = std::u16string(folder) + u"/" + nmea_log_name(utc_seconds, driver);
  log.path = base + u".txt";
  if (!path_is_folder(folder) && !make_folders(folder)) return false;
  for (int n = 1; n < 1000; ++n) {
    log.path = n == 1 ? base + u".txt" : base + u"_" + format_int16(n) + u".txt";
    // O_EXCL makes the call fail when the name exists, and only that error moves on to the next
    // suffix; another error ends the search with the failing path in log.path.
    int fd = ::open(native_path(log.path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      log.fd = fd;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool write_nmea_log(NmeaLog& log, std::string_view sentence) {
  if (log.fd < 0) return false;
  std::string line(sentence);
  line += '\n';
  std::size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(log.fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool close_nmea_log(NmeaLog& log) {
  if (log.fd < 0) return true;
  int r = ::close(log.fd);
  // Cleared even when close fails, so that the same descriptor is not closed twice.
  log.fd = -1;
  return r == 0;
}

bool next_replay_line(ReplayBuffer& r, std::string& line, bool& wrapped) {
  wrapped = false;
  // A buffer without any LF has nothing to play.
  if (r.bytes.find('\n') == std::string::npos) return false;
  for (int pass = 0; pass < 2; ++pass) {
    if (r.offset < r.bytes.size()) {
      std::size_t lf = r.bytes.find('\n', r.offset);
      if (lf != std::string::npos) {
        line.clear();
        std::size_t i = r.offset;
        for (; i < lf && line.size() < r.max_line; ++i)
          if (r.bytes[i] != '\r') line += r.bytes[i];
        // A line of 300 bytes with max_line 255 stops at its byte 255, and the next call returns
        // the other 45; otherwise the offset moves past the LF.
        r.offset = i < lf ? i : lf + 1;
        return true;
      }
    }
    // The end (or a last line without LF): start again from the top.
    r.offset = 0;
    wrapped = true;
  }
  return false;
}

}  // namespace tovik
