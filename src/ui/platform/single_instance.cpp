#include "ui/platform/single_instance.hpp"

#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace tovik {

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent) {
  QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  name_ = QStringLiteral("tovik-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool SingleInstance::another_is_running() {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(2000)) return false;
  socket.write("raise\n");
  socket.waitForBytesWritten(500);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // The name is taken: by a running instance that was slow to answer, or by
    // a socket a crashed one left behind. Only the second is taken over.
    if (another_is_running()) {
      another_ = true;
      return false;
    }
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      connect(s, &QLocalSocket::readyRead, this, [this, s] {
        if (s->readAll().startsWith("raise")) emit raise_requested();
      });
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    }
  });
  return true;
}

}  // namespace tovik
