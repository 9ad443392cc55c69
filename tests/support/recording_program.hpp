// A stand-in for a program Tovik starts (the map program, a browser): a shell
// script that writes the arguments it was given, one a line, into a file. The
// file appears whole (written aside, then renamed), so a test can wait for it.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "support/test_support.hpp"

namespace tovik::test {

class RecordingProgram {
 public:
  RecordingProgram() {
    write_text_file(path(), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out() + ".part\"\nmv \"" + out() + ".part\" \"" +
                                out() + "\"\n");
    ::chmod(path().c_str(), 0755);
  }
  std::string path() const { return dir_.file("program"); }
  // The arguments of the next start, waiting for it up to 20 s ("" when it
  // never came); the record is removed, ready for the next start.
  std::string arguments(std::chrono::milliseconds wait = std::chrono::seconds(20)) const {
    auto until = std::chrono::steady_clock::now() + wait;
    while (!path_is_file(utf8_to_u16(out())) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text = read_text_file(out());
    remove_file(utf8_to_u16(out()));
    return text;
  }

 private:
  std::string out() const { return dir_.file("arguments"); }
  TempDir dir_;
};

}  // namespace tovik::test
