// A serial byte stream and a replay file: the bytes go through the sentence
// assembler as they would arrive from a receiver, and through the replay line
// cutter as a replay file would be played, each sentence applied to a fix.
// Sentences stay within the assembler's buffer and the lines within their
// limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gps/gps_fix.hpp"
#include "gps/nmea_log.hpp"
#include "gps/sentence_assembler.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tovik::GpsState state;
  tovik::reset_fix(state, true);
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tovik::SentenceAssembler a;
  auto apply = [&](std::string_view s) {
    if (s.empty() || s.size() > 255 || s[0] != '$') std::abort();
    tovik::apply_nmea_sentence(state, s);
  };
  // Fed in uneven pieces, as reads of a port would cut it.
  for (std::size_t i = 0; i < bytes.size(); i += 1 + i % 37)
    tovik::feed_assembler(a, bytes.substr(i, 1 + i % 37), apply);

  tovik::ReplayBuffer replay;
  replay.bytes.assign(bytes);
  std::string line;
  bool wrapped = false;
  for (int step = 0; step < 64 && tovik::next_replay_line(replay, line, wrapped); ++step) {
    if (line.size() > replay.max_line || replay.offset > replay.bytes.size()) std::abort();
    tovik::SentenceAssembler b;
    tovik::feed_assembler(b, line, apply);
  }
  return 0;
}
