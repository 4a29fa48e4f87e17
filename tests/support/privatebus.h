#pragma once

#include <QDBusConnection>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

namespace testing {

// A session bus of the test's own: a dbus-daemon of a configuration of its own, started by
// fork and exec (QProcess's clone flags fail under qemu-user, where the package is built for
// other architectures), ended with this object. No address where no dbus-daemon is installed
// or it does not start.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& address() const { return address_; }
    // A new connection of its own to the bus, as another program's would be.
    QDBusConnection connect();

private:
    QTemporaryDir folder_;
    pid_t daemon_ = -1;
    QString address_;
    int connections_ = 0;
};

} // namespace testing
