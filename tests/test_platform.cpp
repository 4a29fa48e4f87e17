// Which window-system platform the program starts on, from the environment it is given.
#include "desktop/platform.h"

#include <QTest>

// Feeds made-up environments to desktop::platformFor and compares the platform list it returns.
// Each data row holds NAME=value strings, which the test turns into a QProcessEnvironment, so no
// row depends on the session the tests run in.
class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void theSessionChoosesThePlatform_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QByteArray>("platform");
        // Qt tries a semicolon-separated list in order: Wayland first, xcb if that fails to load.
        const QByteArray wayland("wayland;xcb");
        QTest::newRow("X11") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << QByteArray();
        QTest::newRow("nothing said") << QStringList{} << QByteArray();
        QTest::newRow("a compositor's clients")
            << QStringList{"WAYLAND_DISPLAY=wayland-1", "DISPLAY=:1"} << wayland;
        QTest::newRow("a socket handed over") << QStringList{"WAYLAND_SOCKET=3"} << wayland;
        QTest::newRow("GNOME on Wayland")
            << QStringList{"XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=GNOME",
                           "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
            << wayland;
        QTest::newRow("a Wayland session, its display unnamed")
            << QStringList{"XDG_SESSION_TYPE=wayland"} << wayland;
        QTest::newRow("a kiosk compositor started from a console")
            << QStringList{"XDG_SESSION_TYPE=tty", "WAYLAND_DISPLAY=wayland-0"} << wayland;
        // The variable is present but empty, so a check for its presence alone would fail this
        // row.
        QTest::newRow("an empty display name is none")
            << QStringList{"WAYLAND_DISPLAY=", "DISPLAY=:0"} << QByteArray();
        // An empty result here means no override: QT_QPA_PLATFORM already names a platform, even
        // against the session's own hints.
        QTest::newRow("the user's X11 on Wayland stands")
            << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << QByteArray();
        QTest::newRow("the user's Wayland stands")
            << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"} << QByteArray();
    }

    void theSessionChoosesThePlatform() {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, platform);
        QProcessEnvironment given;
        // Splits at the first "=" and keeps any later ones in the value; "WAYLAND_DISPLAY=" is
        // inserted with an empty value, not dropped.
        for (const QString& pair : environment)
            given.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        QCOMPARE(desktop::platformFor(given), platform);
    }
};

QTEST_APPLESS_MAIN(PlatformTest)
#include "test_platform.moc"
