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
};

POMURIKA_TEST_MAIN(X11Test)
#include "test_x11.moc"
