/*
 * Works out a Qt platform from environment variables alone, then exports a non-empty result as
 * QT_QPA_PLATFORM, which Qt reads when the application is made.
 */
#include "desktop/platform.h"

namespace desktop {

QByteArray platformFor(const QProcessEnvironment& environment) {
    // A variable set to an empty string counts as not set.
    const auto set = [&environment](const char* name) {
        return !environment.value(QLatin1String(name)).isEmpty();
    };
    // Tested first, so a user's xcb holds even in a Wayland session.
    if (set("QT_QPA_PLATFORM"))
        return {};
    if (set("WAYLAND_DISPLAY") || set("WAYLAND_SOCKET") ||
        environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland"))
        return QByteArrayLiteral("wayland;xcb");
    return {};
}

void choosePlatform() {
    // No thread runs yet: the environment may change.
    if (const QByteArray chosen = platformFor(QProcessEnvironment::systemEnvironment());
        !chosen.isEmpty())
        qputenv("QT_QPA_PLATFORM", chosen);
}

} // namespace desktop
