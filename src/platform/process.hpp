// Starting other programs: always with an argument list, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace tovik {

// Starts the program detached from Tovik (it outlives us and leaves no zombie).
// The program is looked up on PATH when it has no "/". False when it could not
// be started, and, with settle_ms, when it ended with a failure within that
// time (an opener that finds nothing to open with ends at once).
bool start_detached(const std::string& program, const std::vector<std::string>& args, int settle_ms = 0);

// Runs the program and waits for it to end, at most timeout_ms (then it is
// killed). The exit status, or -1 when it could not be started, was killed or
// did not end in time.
int run_and_wait(const std::string& program, const std::vector<std::string>& args, int timeout_ms);

}  // namespace tovik
