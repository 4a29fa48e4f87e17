#include "tests/support/privatebus.h"

#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testing {
namespace {

// A bus of its own and nothing more: no service folders, so no call starts a service of the
// machine's (a desktop portal, say) on it.
constexpr char config[] = R"(<!DOCTYPE busconfig PUBLIC
  "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
  "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateBus::PrivateBus() {
    const QByteArray program =
        QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).toLocal8Bit();
    if (program.isEmpty() || !folder_.isValid())
        return;
    QFile file(folder_.filePath(QStringLiteral("bus.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(config) < 0)
        return;
    file.close();
    const QByteArray configArgument = "--config-file=" + file.fileName().toLocal8Bit();
    // All the child needs, made before the fork: after it only exec and its kin are safe.
    char* const argv[] = {
        const_cast<char*>(program.constData()), const_cast<char*>(configArgument.constData()),
        const_cast<char*>("--nofork"), const_cast<char*>("--print-address=1"), nullptr};
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return;
    daemon_ = ::fork();
    if (daemon_ == 0) {
        ::dup2(out[1], STDOUT_FILENO); // dup2 leaves close-on-exec off for the copy
        ::execv(argv[0], argv);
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
