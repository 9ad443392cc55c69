/*
 * Runs one background thread that turns serial bytes, gpsd reports or replay lines into sentences
 * and applies them to the shared fix. Every source goes through Worker::feed, the assembler and
 * on_sentence, which also does the logging. The thread never touches the reader slot or the
 * failure handler directly; it posts tasks for the user-interface thread instead. A generation
 * number, raised at each start and stop, lets a late failure be recognised and dropped. A new
 * thread starts only after the old one is joined.
 */
#include "gps/gps_reader.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "gps/calendar.hpp"
#include "gps/gps_fix.hpp"
#include "gps/nmea_log.hpp"
#include "gps/nmea_synthesis.hpp"
#include "gps/sentence_assembler.hpp"
#include "platform/fs.hpp"
#include "platform/gpsd_client.hpp"
#include "platform/serial_port.hpp"
#include "platform/stop_signal.hpp"
#include "platform/text.hpp"

namespace tovik {

namespace {

// What the user-interface thread and one reader thread share.
struct ReaderRun {
  // Shared by pointer between the slot and the thread, so it stays valid for as long as either
  // needs it. The mutex guards done, and ended is notified once done is set.
  StopSignal stop;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

// User-interface thread only.
struct ReaderSlot {
  std::thread thread;
  std::shared_ptr<ReaderRun> run;
  GpsSource source = GpsSource::Serial;
};
ReaderSlot reader;
std::function<void()> failure_handler;

// Raised on the user-interface thread; a posted failure counts only while its own number is still
// the current one.
std::atomic<unsigned> current_generation{0};
std::atomic<int> threads_alive{0};
std::atomic<bool> logging_on{false};
std::atomic<long long> sentences_applied{0};

std::mutex post_mutex;
GpsPost post_function;
std::deque<std::function<void()>> post_queue;

std::mutex log_path_mutex;
std::u16string log_path;

// The function is copied under the lock and called outside it, so a post function that itself
// posts or installs another one does not deadlock. Without a function the task waits for
// drain_gps_posts.
void post(std::function<void()> task) {
  GpsPost p;
  {
    std::lock_guard<std::mutex> lock(post_mutex);
    if (!post_function) {
      post_queue.push_back(std::move(task));
      return;
    }
    p = post_function;
  }
  p(std::move(task));
}

std::int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class Worker {
 public:
  Worker(const GpsReaderConfig& config, Owner owner, unsigned generation, std::shared_ptr<ReaderRun> run)
      : config_(config), owner_(owner), generation_(generation), run_(std::move(run)) {}

  void run() {
    replaying_ = !config_.replay_file.empty();
    if (replaying_)
      play_replay();
    else if (config_.source == GpsSource::Serial)
      read_serial();
    else
      read_driver();
    // Closes a log still open when the source loop ended, for example after a stop with logging
    // on.
    if (log_.is_open() && !close_nmea_log(log_)) raise(1014, log_.path);
  }

 private:
  // The task owns copies of the owner and texts, because this Worker may be gone when it runs.
  // Unlike source_failed it carries no generation, so the message is shown even if the reader was
  // stopped meanwhile.
  void raise(int number, std::u16string arg, std::u16string_view format = u"[%s]") {
    Owner owner = owner_;
    std::u16string f(format);
    post([owner, number, arg = std::move(arg), f] { show_message(owner, number, BoxStyle::Warning, f, {arg}); });
  }

  // The source failed: the user-interface thread turns the GPS off, unless
  // this reader was replaced meanwhile.
  void source_failed() {
    // If reader 3 fails just as stop_reader raises the generation to 4, the task finds 3 != 4 and
    // leaves the GPS setting alone.
    unsigned g = generation_;
    post([g] {
      if (g == current_generation.load() && failure_handler) failure_handler();
    });
  }

  // One completed sentence: logged (live sources only) and applied. False
  // when the log failed, which ends the reader.
  bool on_sentence(std::string_view s) {
    if (!replaying_) {
      // The switch is looked at once per sentence, so the log opens or closes with the first
      // sentence after a change, not at the moment of the change.
      if (logging_on.load(std::memory_order_relaxed)) {
        if (!log_.is_open()) {
          if (!open_nmea_log(log_, config_.log_folder, current_utc_seconds(), config_.source == GpsSource::Driver)) {
            raise(1010, log_.path);
            return false;
          }
          // last_nmea_log_path reads this string from another thread.
          std::lock_guard<std::mutex> lock(log_path_mutex);
          log_path = log_.path;
        }
        if (!write_nmea_log(log_, s)) {
          raise(1013, log_.path);
          return false;
        }
      } else if (log_.is_open() && !close_nmea_log(log_)) {
        raise(1014, log_.path);
        return false;
      }
    }
    // A rejected sentence is not counted, yet it does not end the reader.
    if (parse_nmea_sentence(s)) sentences_applied.fetch_add(1, std::memory_order_relaxed);
    return true;
  }

  // One block of bytes can complete several sentences. After the first failure the callback skips
  // the rest of the block, so a log error is raised once and not for each sentence.
  bool feed(std::string_view bytes) {
    bool ok = true;
    feed_assembler(assembler_, bytes, [&](std::string_view s) {
      if (ok) ok = on_sentence(s);
    });
    return ok;
  }

  void play_replay() {
    ReplayBuffer replay;
    replay.max_line = config_.source == GpsSource::Driver ? kDriverReplayLine : kSerialReplayLine;
    if (read_file(config_.replay_file, replay.bytes) != ReadResult::Ok) {
      raise(1010, config_.replay_file);
      source_failed();
      return;
    }
    std::string line;
    while (!run_->stop.requested()) {
      bool wrapped = false;
      bool have = next_replay_line(replay, line, wrapped);
      // Tested before the line is fed, so with replay_once the first line is not applied a second
      // time. The thread then ends without source_failed, which leaves the failure handler
      // uncalled.
      if (config_.replay_once && (!have || wrapped)) break;
      if (!have) {
        // Nothing to play: wait for the stop.
        run_->stop.wait(-1);
        break;
      }
      // The file starts over, and without this the trail would join its last position to its
      // first.
      if (wrapped) clear_trail();
      // The result can be ignored: on_sentence fails only on log errors, and a replay is not
      // logged.
      feed(line);
      if (config_.replay_step_ms > 0 && run_->stop.wait(config_.replay_step_ms)) break;
    }
  }

  void read_serial() {
    SerialPort port;
    SerialOpenResult r = open_serial_port(config_.device, config_.baud, port);
    if (r != SerialOpenResult::Ok) {
      int number = r == SerialOpenResult::OpenFailed        ? 1020
                   : r == SerialOpenResult::GetStatusFailed ? 1021
                   : r == SerialOpenResult::SetStatusFailed ? 1022
                                                            : 1023;
      raise(number, utf8_to_u16(config_.device + " " + std::to_string(config_.baud)));
      source_failed();
      return;
    }
    char buffer[255];
    while (!run_->stop.requested()) {
      // The 500 ms limit brings the loop back to its stop test even when the receiver is silent.
      long n = read_serial_port(port, buffer, sizeof buffer, 500, run_->stop);
      if (n > 0 && !feed(std::string_view(buffer, static_cast<std::size_t>(n)))) {
        source_failed();
        break;
      }
      // A device that reports an error (unplugged, hung up) is tried again
      // after a pause rather than spun on.
      if (n < 0 && run_->stop.wait(100)) break;
    }
    close_serial_port(port);
  }

  void read_driver() {
    GpsdClient gpsd;
    std::u16string where = utf8_to_u16(config_.gpsd_host + ":" + std::to_string(config_.gpsd_port));
    if (!gpsd.open(config_.gpsd_host, config_.gpsd_port)) {
      raise(1034, where);
      source_failed();
      return;
    }
    DriverPosition record;
    std::string text;
    while (!run_->stop.requested()) {
      if (!gpsd.wait(500, run_->stop)) continue;
      DriverReport report = gpsd.read(record);
      if (report == DriverReport::Failed) {
        raise(1034, where);
        source_failed();
        break;
      }
      if (report != DriverReport::Position) continue;
      // gpsd hands each fix on as it comes, so a fix is as old as the moment
      // its report arrived: it is current now. The receiver's own time (a
      // replayed log, a receiver or system without a time service) says
      // nothing about that age, so it is not compared with the local clock.
      std::int64_t now = now_ms();
      text.clear();
      // The position is turned into NMEA text so that it takes the same path as serial data,
      // logging included. The time is passed in whole seconds.
      synthesize_nmea(record, now / 1000, text);
      if (!feed(text)) {
        source_failed();
        break;
      }
    }
    gpsd.close();
  }

  GpsReaderConfig config_;
  Owner owner_;
  unsigned generation_;
  std::shared_ptr<ReaderRun> run_;
  SentenceAssembler assembler_;
  NmeaLog log_;
  bool replaying_ = false;
};

void reader_main(GpsReaderConfig config, Owner owner, unsigned generation, std::shared_ptr<ReaderRun> run) {
  // The Worker is a temporary, destroyed at the end of this statement, so its work is over before
  // done becomes true.
  Worker(config, owner, generation, run).run();
  {
    std::lock_guard<std::mutex> lock(run->mutex);
    run->done = true;
  }
  threads_alive.fetch_sub(1);
  run->ended.notify_all();
}

// Joins the previous reader (stopped already, or stopping now).
void join_previous() {
  if (!reader.thread.joinable()) return;
  reader.run->stop.request();
  reader.thread.join();
  reader.run.reset();
}

}  // namespace

void set_gps_post(GpsPost p) {
  std::lock_guard<std::mutex> lock(post_mutex);
  post_function = std::move(p);
}

int drain_gps_posts() {
  int n = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(post_mutex);
      if (post_queue.empty()) return n;
      task = std::move(post_queue.front());
      post_queue.pop_front();
    }
    // Run outside the lock, so a task may post another; if that one is queued, this same call runs
    // it too.
    task();
    ++n;
  }
}

// Takes no lock, so it must be called on the user-interface thread, where the posted failure reads
// the handler.
void set_gps_failure_handler(std::function<void()> handler) { failure_handler = std::move(handler); }

bool start_reader(Owner owner, const GpsReaderConfig& config) {
  // Comes before the resets, or the old thread could still write its last sentences into the
  // cleared fix. Assigning to a std::thread that is still joinable would also terminate the
  // program.
  join_previous();
  reset_fix(false);
  reset_average_trace();
  sentences_applied.store(0);
  auto run = std::make_shared<ReaderRun>();
  unsigned generation = current_generation.fetch_add(1) + 1;
  // Counted before the thread exists, since a short-lived reader may subtract itself before this
  // function goes on. The catch block takes the count back.
  threads_alive.fetch_add(1);
  try {
    reader.thread = std::thread(reader_main, config, owner, generation, run);
  } catch (const std::system_error&) {
    threads_alive.fetch_sub(1);
    return fail(owner, 1030, config.source == GpsSource::Driver ? u"m_hThread_API" : u"m_hThread");
  }
  reader.run = std::move(run);
  reader.source = config.source;
  return true;
}

bool stop_reader(Owner owner) {
  if (!reader.thread.joinable()) return true;
  // A failure the stopped reader still posts is no longer its to report.
  current_generation.fetch_add(1);
  ReaderRun& run = *reader.run;
  run.stop.request();
  {
    std::unique_lock<std::mutex> lock(run.mutex);
    // The predicate makes this return at once when the reader had already ended. On a timeout the
    // thread and its run stay in the slot for join_previous to finish.
    if (!run.ended.wait_for(lock, std::chrono::seconds(10), [&] { return run.done; }))
      return fail(owner, 1032, reader.source == GpsSource::Driver ? u"m_hThread_API" : u"m_hThread");
  }
  reader.thread.join();
  reader.run.reset();
  return true;
}

void finish_reader() {
  current_generation.fetch_add(1);
  join_previous();
}

bool gps_reader_running() {
  // A reader that ended by itself stays joinable until it is stopped or replaced, so done must be
  // asked as well.
  if (!reader.thread.joinable()) return false;
  std::lock_guard<std::mutex> lock(reader.run->mutex);
  return !reader.run->done;
}

int gps_reader_threads() { return threads_alive.load(); }

void set_nmea_logging(bool on) { logging_on.store(on); }
bool nmea_logging() { return logging_on.load(); }

std::u16string last_nmea_log_path() {
  std::lock_guard<std::mutex> lock(log_path_mutex);
  return log_path;
}

long long gps_sentences_applied() { return sentences_applied.load(); }

}  // namespace tovik
