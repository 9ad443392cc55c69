// One Tovik a user: the first start listens on a local socket named after the
// registry file; a second start tells it to come to the front and ends.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace tovik {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const QString& key, QObject* parent = nullptr);
  // True when another instance answered (and was asked to come forward).
  bool another_is_running();
  // Starts listening; false when the socket cannot be made, or when another
  // instance turned out to hold it after all (then found_another() is true).
  bool listen();
  bool found_another() const { return another_; }
  QString server_name() const { return name_; }

 signals:
  void raise_requested();

 private:
  QString name_;
  QLocalServer* server_ = nullptr;
  bool another_ = false;
};

}  // namespace tovik
