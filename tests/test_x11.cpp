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
        const std::unique_ptr<desktop::WindowSystem> x =
            desktop::x11::makeWindowSystem(server.connection());
        QVERIFY(x != nullptr);
        desktop::Window main(
            {.name = "Main", .caption = "Main", .clientWidth = 60, .clientHeight = 40});
        main.show();
        x->activateAsPager(&main);
        const std::vector<RecordingXServer::ClientMessage> sent = server.clientMessages();
        QCOMPARE(sent.size(), std::size_t{1});
        const RecordingXServer::ClientMessage& m = sent.front();
        QCOMPARE(m.destination, RecordingXServer::root);
        QCOMPARE(m.eventMask, std::uint32_t{XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY});
        QCOMPARE(m.type, server.atom("_NET_ACTIVE_WINDOW"));
        QVERIFY(m.type != XCB_ATOM_NONE);
        QCOMPARE(m.window, static_cast<xcb_window_t>(main.winId()));
        QCOMPARE(m.format, std::uint8_t{32});
        QCOMPARE(m.data[0], std::uint32_t{2}); // source: a pager
        QCOMPARE(m.data[1], std::uint32_t{XCB_CURRENT_TIME});
    }

    // The cover of the bars: the window is withdrawn, and only once the window manager has let
    // it go is it made a dock of its screen's size with no full-screen state left and mapped
    // again, for a window manager that reads a window's type at mapping only. What the
    // program asks of the others is asked after that mapping, and again once the window shows.
    void theBarCoverIsMappedAnewAsADockOnceTheWindowManagerLetsTheWindowGo() {
        Cover cover;
        RecordingXServer& server = cover.server;
        const xcb_window_t id = cover.id;
        const int& asked = cover.asked;
        runTimersFor(200);
        std::vector<RecordingXServer::Request> sent = server.requests();
        QCOMPARE(opcodes(sent, id), (std::vector<std::uint8_t>{XCB_UNMAP_WINDOW}));
        QCOMPARE(asked, 0);

        server.setMapState(id, XCB_MAP_STATE_UNMAPPED);
        runTimersFor(20);
        sent = server.requests();
        const std::vector<std::uint8_t> steps = opcodes(sent, id);
        const auto at = [&steps](std::uint8_t opcode) {
            return std::find(steps.begin(), steps.end(), opcode) - steps.begin();
        };
        QCOMPARE(std::count(steps.begin(), steps.end(), std::uint8_t{XCB_MAP_WINDOW}), 1);
        // The first change of a property is the type's.
        QVERIFY(at(XCB_CHANGE_PROPERTY) < at(XCB_MAP_WINDOW));
        QVERIFY(at(XCB_DELETE_PROPERTY) < at(XCB_MAP_WINDOW));
        QVERIFY(at(XCB_CONFIGURE_WINDOW) < at(XCB_MAP_WINDOW));
        const auto type = std::find_if(sent.begin(), sent.end(), [id](const auto& r) {
            return r.opcode == XCB_CHANGE_PROPERTY && word(r, 4) == id;
        });
        QCOMPARE(word(*type, 8), server.atom("_NET_WM_WINDOW_TYPE"));
        QCOMPARE(word(*type, 24), server.atom("_NET_WM_WINDOW_TYPE_DOCK"));
        for (const RecordingXServer::Request& r : sent) {
            if (r.opcode == XCB_DELETE_PROPERTY && word(r, 4) == id)
                QCOMPARE(word(r, 8), server.atom("_NET_WM_STATE"));
            if (r.opcode == XCB_CONFIGURE_WINDOW && word(r, 4) == id) {
                // Where the window's place is not to be had, its screen's.
                const QSize screen = cover.backdrop.screen()->size();
                QCOMPARE(word(r, 12), 0u);
                QCOMPARE(word(r, 16), 0u);
                QCOMPARE(word(r, 20), std::uint32_t(screen.width()));
                QCOMPARE(word(r, 24), std::uint32_t(screen.height()));
            }
        }
        QCOMPARE(asked, 1);

        server.setMapState(id, XCB_MAP_STATE_VIEWABLE);
        runTimersFor(20);
        QCOMPARE(asked, 2);
        runTimersFor(5000);
        QCOMPARE(asked, 2);
    }

    // A window manager that never lets the window go is not waited for past a few seconds.
    void theBarCoverIsMappedAnywayWhereTheWindowManagerNeverAnswers() {
        Cover cover;
        RecordingXServer& server = cover.server;
        const xcb_window_t id = cover.id;
        const int& asked = cover.asked;
        runTimersFor(2500);
        QCOMPARE(asked, 0);
        runTimersFor(1000);
        const std::vector<std::uint8_t> steps = opcodes(server.requests(), id);
        QCOMPARE(std::count(steps.begin(), steps.end(), std::uint8_t{XCB_MAP_WINDOW}), 1);
        // Viewable already: asked again at once.
        QCOMPARE(asked, 2);
    }

private:
    // A backdrop the window manager shows, asked to become the cover of the bars; `asked`
    // counts the calls of what the program asks of its other windows.
    struct Cover {
        Cover() {
            backdrop.show();
            server.setMapState(id, XCB_MAP_STATE_VIEWABLE);
            x->coverOverBars(&backdrop, [this] { ++asked; });
        }
        RecordingXServer server;
        const std::unique_ptr<desktop::WindowSystem> x =
            desktop::x11::makeWindowSystem(server.connection());
        desktop::Window backdrop{
            {.name = "Backdrop", .caption = "Backdrop", .clientWidth = 60, .clientHeight = 40}};
        const xcb_window_t id = static_cast<xcb_window_t>(backdrop.winId());
        int asked = 0;
    };

    static std::uint32_t word(const RecordingXServer::Request& r, int at) {
        std::uint32_t value = 0;
        std::memcpy(&value, r.bytes.constData() + at, sizeof value);
        return value;
    }
    // The requests about one window, as their opcodes: those whose first field is it.
    static std::vector<std::uint8_t> opcodes(const std::vector<RecordingXServer::Request>& sent,
                                             xcb_window_t window) {
        std::vector<std::uint8_t> result;
        for (const RecordingXServer::Request& r : sent)
            if (r.bytes.size() >= 8 &&
                (r.opcode == XCB_UNMAP_WINDOW || r.opcode == XCB_MAP_WINDOW ||
                 r.opcode == XCB_CHANGE_PROPERTY || r.opcode == XCB_DELETE_PROPERTY ||
                 r.opcode == XCB_CONFIGURE_WINDOW) &&
                word(r, 4) == window)
                result.push_back(r.opcode);
        return result;
    }
};

POMURIKA_TEST_MAIN(X11Test)
#include "test_x11.moc"
