// A serial device that streams NMEA text: opened raw, 8N1, no flow control, at
// any of the receiver baud rates (those without a Bnnn constant through
// termios2 and BOTHER). Reads wait for data or a stop request, never longer
// than the time-out the caller gives.
#pragma once

#include <cstddef>
#include <string>

#include "platform/stop_signal.hpp"

namespace tovik {

// Which step of opening failed.
enum class SerialOpenResult { Ok, OpenFailed, GetStatusFailed, SetStatusFailed, SetTimeoutFailed };

struct SerialPort {
  int fd = -1;
  bool is_open() const { return fd >= 0; }
};

// Opens `device` for reading and sets `baud`, 8 data bits, no parity, one stop
// bit, raw input, no flow control. On failure the port is closed again.
SerialOpenResult open_serial_port(const std::string& device, int baud, SerialPort& port);
// Reads up to `size` bytes: waits up to timeout_ms for data. The number of
// bytes read; 0 on a time-out or a stop request; -1 when the device failed.
long read_serial_port(SerialPort& port, char* buffer, std::size_t size, int timeout_ms, const StopSignal& stop);
void close_serial_port(SerialPort& port);

}  // namespace tovik
