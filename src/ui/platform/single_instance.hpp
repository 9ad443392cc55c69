// One Tovik a user: the first start listens on a local socket named after the
// registry file; a second start tells it to come to the front and ends.
//
// The socket lies in the user's runtime folder ($XDG_RUNTIME_DIR), else in a
// folder of the temporary folder that belongs to the user alone, so that no
// other user can take the name first and keep Tovik from starting.
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace tovik {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const QString& key, QObject* parent = nullptr);
  ~SingleInstance() override;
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
  void accept_connections();

  QString name_;  // the socket's path
  int listener_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  bool another_ = false;
};

}  // namespace tovik
