#include "tests/support/privatebus.h"

#include <QStandardPaths>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testing {

PrivateBus::PrivateBus() {
    const QByteArray path =
        QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).toLocal8Bit();
    int out[2];
    if (path.isEmpty() || ::pipe(out) != 0)
        return;
    daemon_ = ::fork();
    if (daemon_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(path.constData(), path.constData(), "--session", "--nofork", "--print-address=1",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* said = ::fdopen(out[0], "r");
    if (said == nullptr) {
        ::close(out[0]);
        return;
    }
    char line[1024] = {};
    if (daemon_ > 0 && std::fgets(line, sizeof line, said) != nullptr)
        address_ = QString::fromLocal8Bit(line).trimmed();
    std::fclose(said);
}

PrivateBus::~PrivateBus() {
    if (daemon_ > 0) {
        ::kill(daemon_, SIGKILL);
        ::waitpid(daemon_, nullptr, 0);
    }
}

QDBusConnection PrivateBus::connect() {
    return QDBusConnection::connectToBus(address_, QStringLiteral("private%1").arg(++connections_));
}

} // namespace testing
