// The sentence assembler: bytes of a serial stream (or of synthesized or
// replayed text) in, whole NMEA sentences ("$...*hh") out. A '$' always
// restarts the sentence; a sentence longer than 255 bytes is dropped; CR, LF
// and anything between sentences are ignored.
#pragma once

#include <string_view>

namespace tovik {

inline constexpr int kAssemblerCapacity = 256;

struct SentenceAssembler {
  char buffer[kAssemblerCapacity] = {};
  int index = 0;
  int state = 0;  // 0 waiting for '$', 1 inside, 2 first checksum digit, 3 second
};

// Feeds bytes; calls on_sentence(text) for each sentence completed.
template <class F>
void feed_assembler(SentenceAssembler& a, std::string_view bytes, F&& on_sentence) {
  for (char b : bytes) {
    if (b == '$') {
      a.buffer[0] = b;
      a.index = 1;
      a.state = 1;
    } else if (a.index >= kAssemblerCapacity - 1) {
      a.state = 0;
      a.index = 0;
    } else if (a.state == 1) {
      a.buffer[a.index++] = b;
      if (b == '*') a.state = 2;
    } else if (a.state == 2) {
      a.buffer[a.index++] = b;
      a.state = 3;
    } else if (a.state == 3) {
      a.buffer[a.index++] = b;
      on_sentence(std::string_view(a.buffer, static_cast<std::size_t>(a.index)));
      a.state = 0;
      a.index = 0;
    }
  }
}

}  // namespace tovik
