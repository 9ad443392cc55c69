// Starting other programs: always with an argument list, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace tovik {

// Starts the program detached from Tovik (it outlives us and leaves no zombie).
// The program is looked up on PATH when it has no "/". False when it could not
// be started.
bool start_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace tovik
