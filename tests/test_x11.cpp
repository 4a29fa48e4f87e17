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

    // A launch that hands over to a running drill ends its launcher's startup notification:
    // "remove" with its id, in 20-byte client messages to the root from a window of its own.
    void aHandedOverLaunchEndsItsStartupNotification_data() {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("a launcher's id")
            << QByteArray("xfce4-panel-1234-host-pomurika-0_TIME42")
            << QByteArray("remove: ID=\"xfce4-panel-1234-host-pomurika-"
                          "0_TIME42\"");
        QTest::newRow("quotes and backslashes")
            << QByteArray("a\"b\\c") << QByteArray("remove: ID=\"a\\\"b\\\\c\"");
    }
    void aHandedOverLaunchEndsItsStartupNotification() {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, message);
        RecordingXServer server;
        desktop::x11::endStartupNotification(server.connection(), id);
        const std::vector<RecordingXServer::ClientMessage> sent = server.clientMessages();
        QByteArray said;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const RecordingXServer::ClientMessage& m = sent[i];
            QCOMPARE(m.destination, RecordingXServer::root);
            QCOMPARE(m.eventMask, std::uint32_t{XCB_EVENT_MASK_PROPERTY_CHANGE});
            QCOMPARE(m.format, std::uint8_t{8});
            QCOMPARE(m.type, server.atom(i == 0 ? "_NET_STARTUP_INFO_BEGIN" : "_NET_STARTUP_INFO"));
            QVERIFY(m.window != RecordingXServer::root && m.window == sent.front().window);
            said += QByteArray(reinterpret_cast<const char*>(m.data.data()), 20);
        }
        // Ended by a NUL, the last message filled with them.
        QCOMPARE(said.size(), (message.size() + 1 + 19) / 20 * 20);
        QCOMPARE(said.left(message.size() + 1), message + '\0');
        QCOMPARE(said.mid(message.size()), QByteArray(said.size() - message.size(), '\0'));
        // No id, nothing sent.
        RecordingXServer quiet;
        desktop::x11::endStartupNotification(quiet.connection(), {});
        QVERIFY(quiet.requests().empty());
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
