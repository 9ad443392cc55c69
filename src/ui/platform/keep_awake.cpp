/*
 * Sends one D-Bus call on the session bus and drops the pending reply, so the caller never waits;
 * without a connected bus it does nothing.
 */
#include "ui/platform/keep_awake.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

namespace tovik {

void simulate_desktop_activity() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/ScreenSaver",
                                                  "org.freedesktop.ScreenSaver", "SimulateUserActivity");
  bus.asyncCall(m);
}

}  // namespace tovik
