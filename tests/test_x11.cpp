// What the window layer sends an X server, read from the bytes of its requests.
#include "tests/support/headless.h"
#include "tests/support/recordingx.h"

#include "desktop/window.h"
#include "desktop/x11.h"

#include <QScreen>

#include <algorithm>
#include <cstring>

using namespace testing;

class X11Test : public QObject {
    Q_OBJECT

private slots:
    // A second launch brings the first drill forward as a pager would: window managers that
    // refuse an application's activation without recent input grant a pager's (source 2).
    void activationAsAPagerIsAPagersRequest() {
        RecordingXServer server;
        constexpr xcb_window_t screen = 0x4200007;
        desktop::x11::activateAsPager(server.connection(), screen);
        const std::vector<RecordingXServer::ClientMessage> sent = server.clientMessages();
        QCOMPARE(sent.size(), std::size_t{1});
        const RecordingXServer::ClientMessage& m = sent.front();
        QCOMPARE(m.destination, RecordingXServer::root);
        QCOMPARE(m.eventMask, std::uint32_t{XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY});
        QCOMPARE(m.type, server.atom("_NET_ACTIVE_WINDOW"));
        QVERIFY(m.type != XCB_ATOM_NONE);
        QCOMPARE(m.window, screen);
        QCOMPARE(m.format, std::uint8_t{32});
        QCOMPARE(m.data[0], std::uint32_t{2}); // source: a pager
        QCOMPARE(m.data[1], std::uint32_t{XCB_CURRENT_TIME});
    }

    // The desktop's settings are the bytes of the settings manager's property, and only of a
    // property of its kind: 8-bit, of its own type.
    void desktopSettingsAreTheManagersProperty_data() {
        QTest::addColumn<bool>("owned");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("read");
        const QByteArray own = "_XSETTINGS_SETTINGS";
        QTest::newRow("a settings manager's") << true << own << 8 << true;
        QTest::newRow("no settings manager") << false << own << 8 << false;
        QTest::newRow("32-bit") << true << own << 32 << false;
        QTest::newRow("16-bit") << true << own << 16 << false;
        QTest::newRow("of another type") << true << QByteArray("STRING") << 8 << false;
    }
    void desktopSettingsAreTheManagersProperty() {
        QFETCH(bool, owned);
        QFETCH(QByteArray, type);
        QFETCH(int, format);
        QFETCH(bool, read);
        RecordingXServer server;
        constexpr xcb_window_t manager = 0x3e00001;
        // A whole settings property: its header and one integer setting.
        const QByteArray property = QByteArray::fromHex(
            "000000000700000001000000000015004e65742f456e61626c654576656e74536f756e6473000000"
            "0300000000000000");
        if (owned)
            server.ownSelection("_XSETTINGS_S0", manager);
        server.setProperty(manager, "_XSETTINGS_SETTINGS", type, std::uint8_t(format), property);
        QCOMPARE(desktop::x11::desktopSettings(server.connection()),
                 read ? property : QByteArray());
    }
};

POMURIKA_TEST_MAIN(X11Test)
#include "test_x11.moc"
