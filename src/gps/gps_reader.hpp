// The GPS reader: the one thread that reads a source (a serial receiver, or
// gpsd as the platform GPS driver, or a replay file in place of either), puts
// its bytes through the sentence assembler, logs each sentence when NMEA
// logging is on and applies it to the process-wide fix.
//
// Threads. start_reader and stop_reader run on the user-interface thread. The
// stop request of a reader exists before its thread starts, so stopping right
// after starting (while a slow port is still opening) always stops it; a new
// reader starts only after the previous one was joined. The reader never
// waits for the user interface: every message it raises and the failure of
// its source are posted (set_gps_post) and shown on the user-interface thread,
// where the failure handler turns the GPS off.
#pragma once

#include <functional>
#include <string>

#include "shell/messages.hpp"

namespace tovik {

enum class GpsSource { Serial, Driver };

struct GpsReaderConfig {
  GpsSource source = GpsSource::Serial;
  std::string device;  // serial device path
  int baud = 4800;
  std::string gpsd_host = "localhost";
  int gpsd_port = 2947;
  std::u16string log_folder;   // where NMEA logs are created (GPS_Log)
  std::u16string replay_file;  // played in place of the source; empty = the live source
  int replay_step_ms = 100;    // pause after each replayed line
  bool replay_once = false;    // end at the end of the file instead of playing it again
};

// Runs `task` on the user-interface thread. Without one installed, tasks wait
// in a queue for drain_gps_posts() (tovik-cli, tests).
using GpsPost = std::function<void(std::function<void()>)>;
void set_gps_post(GpsPost post);
// Runs the queued tasks on the calling thread; the number run.
int drain_gps_posts();

// Runs on the user-interface thread when the running reader's source failed
// (after its message). A failure of a reader that was already replaced is
// dropped.
void set_gps_failure_handler(std::function<void()> handler);

// Resets the fix (partial) and the average trace and starts a reader; the
// previous one is stopped and joined first. False after 1030.
bool start_reader(Owner owner, const GpsReaderConfig& config);
// Asks the reader to stop and waits up to 10 s for it (1032 when it does not
// end; it is then joined before the next start). False after a message.
bool stop_reader(Owner owner);
// Stops the reader and waits for it however long it takes (shutdown): no
// thread outlives the program's state.
void finish_reader();
// True while a reader thread is running.
bool gps_reader_running();
// Reader threads alive right now (0 or 1).
int gps_reader_threads();

// NMEA logging on or off (the reader opens and closes the log as sentences come).
void set_nmea_logging(bool on);
bool nmea_logging();
// The path of the last log the reader created (empty when none).
std::u16string last_nmea_log_path();

// Sentences applied by the running or last reader (for tovik-cli and tests).
long long gps_sentences_applied();

}  // namespace tovik
