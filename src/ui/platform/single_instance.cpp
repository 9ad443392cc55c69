#include "ui/platform/single_instance.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QCryptographicHash>
#include <QDir>
#include <QSocketNotifier>

namespace tovik {

namespace {

// The folder for the socket: the runtime folder, else <tmp>/tovik-<uid>, made
// with mode 0700 and used only when it is a real folder of this user.
QString socket_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return QString::fromLocal8Bit(runtime);
  QByteArray folder = QDir::tempPath().toLocal8Bit() + "/tovik-" + QByteArray::number(::getuid());
  ::mkdir(folder.constData(), 0700);
  struct stat st;
  if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return QString::fromLocal8Bit(folder);
}

bool socket_address(const QString& path, sockaddr_un& address) {
  QByteArray bytes = path.toLocal8Bit();
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

}  // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent) {
  QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  QString folder = socket_folder();
  if (!folder.isEmpty()) name_ = QStringLiteral("%1/tovik-%2.socket").arg(folder, QString::fromLatin1(hash));
}

SingleInstance::~SingleInstance() {
  if (listener_ < 0) return;
  delete notifier_;
  ::close(listener_);
  ::unlink(name_.toLocal8Bit().constData());
}

bool SingleInstance::another_is_running() {
  sockaddr_un address;
  if (!socket_address(name_, address)) return false;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (answered) (void)!::write(fd, "raise\n", 6);
  ::close(fd);
  return answered;
}

bool SingleInstance::listen() {
  sockaddr_un address;
  if (!socket_address(name_, address)) return false;
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener_ < 0) return false;
  auto bind_socket = [&] { return ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0; };
  bool bound = bind_socket();
  if (!bound && errno == EADDRINUSE) {
    // The name is taken: by a running instance that was slow to answer, or by
    // a socket a crashed one left behind. Only the second is taken over.
    if (another_is_running()) {
      another_ = true;
    } else {
      ::unlink(address.sun_path);
      bound = bind_socket();
    }
  }
  if (!bound || ::listen(listener_, 8) != 0) {
    ::close(listener_);
    listener_ = -1;
    return false;
  }
  notifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::accept_connections);
  return true;
}

void SingleInstance::accept_connections() {
  for (;;) {
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) return;
    // Each caller writes one short line and closes: read it once it is there.
    auto* reader = new QSocketNotifier(client, QSocketNotifier::Read, this);
    connect(reader, &QSocketNotifier::activated, this, [this, reader, client] {
      char line[16];
      ssize_t n = ::read(client, line, sizeof line);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
      if (n >= 5 && std::memcmp(line, "raise", 5) == 0) emit raise_requested();
      reader->setEnabled(false);
      reader->deleteLater();
      ::close(client);
    });
  }
}

}  // namespace tovik
