#include "platform/serial_port.hpp"

// termios2 comes from the kernel's own header, which cannot be mixed with
// <termios.h>; everything here is done with it.
#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace tovik {

SerialOpenResult open_serial_port(const std::string& device, int baud, SerialPort& port) {
  close_serial_port(port);
  // Non-blocking, so a device without carrier (a Bluetooth port still
  // connecting) never holds the reader in open().
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return SerialOpenResult::OpenFailed;
  struct termios2 tio {};
  if (::ioctl(fd, TCGETS2, &tio) != 0) {
    ::close(fd);
    return SerialOpenResult::GetStatusFailed;
  }
  tio.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
  tio.c_cflag |= CS8 | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
  tio.c_ispeed = static_cast<speed_t>(baud);
  tio.c_ospeed = static_cast<speed_t>(baud);
  if (::ioctl(fd, TCSETS2, &tio) != 0) {
    ::close(fd);
    return SerialOpenResult::SetStatusFailed;
  }
  // A read returns what has arrived; the waiting is done by poll() with the
  // caller's time-out.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::ioctl(fd, TCSETS2, &tio) != 0) {
    ::close(fd);
    return SerialOpenResult::SetTimeoutFailed;
  }
  port.fd = fd;
  return SerialOpenResult::Ok;
}

long read_serial_port(SerialPort& port, char* buffer, std::size_t size, int timeout_ms, const StopSignal& stop) {
  if (port.fd < 0) return -1;
  int w = wait_readable(port.fd, stop, timeout_ms);
  if (w <= 0) return w;
  for (;;) {
    ssize_t n = ::read(port.fd, buffer, size);
    // poll() said readable: nothing to read is an end of file (hang-up).
    if (n > 0) return static_cast<long>(n);
    if (n == 0) return -1;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

void close_serial_port(SerialPort& port) {
  if (port.fd >= 0) ::close(port.fd);
  port.fd = -1;
}

}  // namespace tovik
