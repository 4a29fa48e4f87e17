#include "app/appid.h"
#include "app/fonts.h"
#include "app/oneinstance.h"
#include "app/windowset.h"
#include "desktop/platform.h"
#include "desktop/portal.h"
#include "desktop/x11.h"
#include "ui/beep.h"
#include "ui/canberra.h"
#include "ui/eventsound.h"
#include "ui/failure.h"

#include <QApplication>
#include <QFileInfo>
#include <QPixmapCache>

#include <memory>

#ifdef POMURIKA_TEST_HOOKS
#include "rewards/form6.h"
#endif

namespace {

// Without a bus address libdbus would launch a bus of its own, which writes a file.
bool sessionBusThere() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

} // namespace

int main(int argc, char* argv[]) {
    // Native where the session is Wayland: one full-screen window needs no X.
    desktop::choosePlatform();
    // For the running drill, should this launch hand over to it; on X11, the launcher's
    // startup notification, which Qt takes out of the environment.
    const QString launchToken = app::OneInstance::launchToken();
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    ui::Application application(argc, argv, QStringLiteral("ぽむりか"));
    QCoreApplication::setApplicationName(QStringLiteral("pomurika"));
    // Fusion keeps a picture of each button's bevel at each state: 0.2 MiB at scale 1, 0.7 at
    // scale 2, where drawing them again costs 0.4 to 0.6 ms on a whole repaint of the window.
    QPixmapCache::setCacheLimit(0);
    // Desktops match the windows to the menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(app::applicationId);
    // The main window ends the program, although the screen window is still showing.
    QApplication::setQuitOnLastWindowClosed(false);
    // One drill per session: a second launch brings the running one to the front.
    app::OneInstance oneInstance(sessionBusThere() ? QDBusConnection::sessionBus()
                                                   : QDBusConnection(QString()),
                                 [](const QString& token) { app::bringMainWindowBack(token); });
    if (!app::OneInstance::startsDrill(oneInstance.claim(launchToken))) {
        desktop::x11::endStartupNotification(startupId);
        return 0;
    }
    // A wrong answer sounds through the desktop's sound server, in its theme and under its
    // event-sound switch; the server is reached on a thread of its own at the first wrong
    // answer, and where there is none the X bell rings.
    auto player = std::make_shared<ui::CanberraPlayer>(QByteArrayLiteral("ぽむりか"),
                                                       app::applicationId.toUtf8());
    // The desktop's switch and theme: XSETTINGS on X11; the settings portal on Wayland, which
    // has none.
    std::function<ui::SoundSettings()> soundSettings = [] {
        return ui::parseSoundSettings(desktop::x11::desktopSettings());
    };
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && sessionBusThere()) {
        auto portal = std::make_shared<desktop::PortalSoundSettings>(QDBusConnection::sessionBus());
        soundSettings = [portal] { return portal->current(); };
    }
    ui::setBeeper(ui::eventSoundBeeper(player, std::move(soundSettings), ui::bell));
    app::installFontSubstitutions();
    app::createWindowSet();
#ifdef POMURIKA_TEST_HOOKS
    // Only in the end-to-end tests' build: the companion's count starts where they need it.
    if (const int start = qEnvironmentVariableIntValue("POMURIKA_CHEER_TICKS"); start > 0)
        Form6->CheerTicks = start;
#endif
    app::showMainWindow();
    const int result = QApplication::exec();
    app::destroyWindowSet();
    ui::setBeeper({});
    return result;
}
