// The wrong answer's sound: what a beep asks of the sound player, under the desktop's
// settings, and the bell where no sound can be played.
#include "tests/support/fixture.h"

#include "hints/form2.h"
#include "ui/beep.h"
#include "ui/canberra.h"
#include "ui/eventsound.h"

#include <QtEndian>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace testing;

namespace {

// A sound server that plays what it is asked to, or refuses everything.
class FakePlayer : public ui::SoundPlayer {
public:
    void play(const char* eventId, const QByteArray& theme,
              std::function<void()> otherwise) override {
        asked << QByteArray(eventId) + " " + (theme.isEmpty() ? QByteArray("(default)") : theme);
        if (!works)
            otherwise();
    }
    bool works = true;
    QByteArrayList asked;
};

// A sound server that the real player reaches through connections of its own: up or down
// as the test says, and what it was told. The player's thread touches it only while the
// test waits for the player.
class FakeServer {
public:
    using Properties = ui::SoundConnection::Properties;
    bool up = false;
    int tries = 0; // connections tried
    QList<Properties> opened;
    QList<Properties> played;

    // A server slow to answer: a try to connect waits until the test lets it go on.
    void hold() {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void letGo() {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }
    bool waiting() {
        const std::lock_guard lock(mutex_);
        return waiting_;
    }

    ui::CanberraPlayer::Connect connect() {
        return [this] { return std::make_unique<Connection>(*this); };
    }

private:
    class Connection : public ui::SoundConnection {
    public:
        explicit Connection(FakeServer& server) : server_(server) {}
        bool open(const Properties& application) override {
            {
                std::unique_lock lock(server_.mutex_);
                server_.waiting_ = server_.held_;
                server_.released_.wait(lock, [this] { return !server_.held_; });
                server_.waiting_ = false;
            }
            ++server_.tries;
            if (server_.up)
                server_.opened << application;
            return server_.up;
        }
        bool play(const Properties& sound) override {
            if (server_.up)
                server_.played << sound;
            return server_.up;
        }

    private:
        FakeServer& server_;
    };

    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    bool waiting_ = false;
};

// An _XSETTINGS_SETTINGS property as a settings manager writes it.
class XSettings {
public:
    explicit XSettings(bool bigEndian = false) : big_(bigEndian) {
        data_ += char(bigEndian ? 1 : 0);
        data_ += QByteArray(3, '\0');
        card32(7); // serial
        card32(0); // count, set as settings come
    }
    XSettings& integer(const QByteArray& name, std::uint32_t value) {
        header(0, name);
        card32(value);
        return count();
    }
    XSettings& string(const QByteArray& name, const QByteArray& value) {
        header(1, name);
        card32(value.size());
        padded(value);
        return count();
    }
    XSettings& colour(const QByteArray& name) {
        header(2, name);
        data_ += QByteArray(8, '\x7f');
        return count();
    }
    QByteArray bytes() const { return data_; }

private:
    void card32(std::uint32_t v) {
        uchar b[4];
        big_ ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        data_.append(reinterpret_cast<const char*>(b), 4);
    }
    void header(char type, const QByteArray& name) {
        data_ += type;
        data_ += '\0';
        uchar b[2];
        big_ ? qToBigEndian(quint16(name.size()), b) : qToLittleEndian(quint16(name.size()), b);
        data_.append(reinterpret_cast<const char*>(b), 2);
        padded(name);
        card32(3); // last change
    }
    void padded(const QByteArray& s) {
        data_ += s;
        data_ += QByteArray((4 - s.size() % 4) % 4, '\0');
    }
    XSettings& count() {
        ++n_;
        uchar b[4];
        big_ ? qToBigEndian(n_, b) : qToLittleEndian(n_, b);
        data_.replace(8, 4, reinterpret_cast<const char*>(b), 4);
        return *this;
    }
    bool big_;
    std::uint32_t n_ = 0;
    QByteArray data_;
};

} // namespace

class SoundTest : public QObject {
    Q_OBJECT

    std::shared_ptr<FakePlayer> player;
    ui::SoundSettings desktop;
    int bells = 0;

private slots:
    void init() {
        startProgram();
        runStartSequence();
        poseProblem(13, 8);
        player = std::make_shared<FakePlayer>();
        desktop = {};
        bells = 0;
        ui::setBeeper(ui::eventSoundBeeper(
            player, [this] { return desktop; }, [this] { ++bells; }));
    }
    void cleanup() {
        ui::setBeeper({});
        stopProgram();
    }

    // What the child hears for what it does, under what the desktop says.
    void heard_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("eventSounds");
        QTest::addColumn<QByteArray>("theme");
        QTest::addColumn<bool>("playerWorks");
        QTest::addColumn<QByteArrayList>("played");
        QTest::addColumn<int>("bells");
        const QByteArray bell = ui::bellEvent;
        const QStringList wrongTwiceThenRight{"wrong", "wrong", "right"};
        QTest::newRow("wrong, wrong, right")
            << wrongTwiceThenRight << true << QByteArray() << true
            << QByteArrayList{bell + " (default)", bell + " (default)"} << 0;
        QTest::newRow("in the desktop's theme")
            << QStringList{"wrong"} << true << QByteArray("oxygen") << true
            << QByteArrayList{bell + " oxygen"} << 0;
        QTest::newRow("right, hints, new problem: silent")
            << QStringList{"right", "hint", "more hint", "problem", "hint"} << true << QByteArray()
            << true << QByteArrayList{} << 0;
        QTest::newRow("event sounds off: silent")
            << wrongTwiceThenRight << false << QByteArray("freedesktop") << true << QByteArrayList{}
            << 0;
        QTest::newRow("player fails: the bell")
            << wrongTwiceThenRight << true << QByteArray() << false
            << QByteArrayList{bell + " (default)", bell + " (default)"} << 2;
        QTest::newRow("player fails, event sounds off: silent")
            << wrongTwiceThenRight << false << QByteArray() << false << QByteArrayList{} << 0;
    }
    void heard() {
        QFETCH(QStringList, actions);
        QFETCH(bool, eventSounds);
        QFETCH(QByteArray, theme);
        QFETCH(bool, playerWorks);
        desktop = {.enabled = eventSounds, .theme = theme};
        player->works = playerWorks;
        for (const QString& action : actions) {
            if (action == "wrong")
                answer(4);
            else if (action == "right")
                answer(5);
            else if (action == "hint")
                DRIMOLA->Button15->click();
            else if (action == "more hint")
                DRIMOLA->Button17->click();
            else
                poseProblem(13, 8);
        }
        QTEST(player->asked, "played");
        QTEST(bells, "bells");
    }

    // The reproach and the board come as they did with the plain bell, whatever the sound.
    void soundChangesNothingShown_data() {
        QTest::addColumn<bool>("eventSounds");
        QTest::addColumn<bool>("playerWorks");
        QTest::newRow("played") << true << true;
        QTest::newRow("bell") << true << false;
        QTest::newRow("silent") << false << true;
    }
    void soundChangesNothingShown() {
        QFETCH(bool, eventSounds);
        QFETCH(bool, playerWorks);
        desktop.enabled = eventSounds;
        player->works = playerWorks;
        answer(4);
        QVERIFY(DRIMOLA->Label7->isVisible());
        QVERIFY(Form2->isVisible());
        QCOMPARE(Drill.WrongTries, 1);
        QCOMPARE(Drill.Streak, 0);
    }

    // The desktop's settings as a settings manager publishes them.
    void desktopSettings_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("theme");
        QTest::newRow("no settings manager") << QByteArray() << true << QByteArray();
        QTest::newRow("nothing said of sounds") << XSettings()
                                                       .string("Net/ThemeName", "Adwaita")
                                                       .integer("Net/DoubleClickTime", 400)
                                                       .bytes()
                                                << true << QByteArray();
        QTest::newRow("sounds off")
            << XSettings().integer("Net/EnableEventSounds", 0).bytes() << false << QByteArray();
        QTest::newRow("sounds on, a theme among other settings")
            << XSettings()
                   .colour("Gtk/Color")
                   .string("Net/SoundThemeName", "ocean")
                   .integer("Net/EnableEventSounds", 1)
                   .bytes()
            << true << QByteArray("ocean");
        QTest::newRow("big-endian") << XSettings(true)
                                           .string("Net/SoundThemeName", "freedesktop")
                                           .integer("Net/EnableEventSounds", 0)
                                           .bytes()
                                    << false << QByteArray("freedesktop");
        const QByteArray whole = XSettings()
                                     .integer("Net/EnableEventSounds", 0)
                                     .string("Net/SoundThemeName", "ocean")
                                     .bytes();
        QTest::newRow("cut short: what was whole counts")
            << whole.left(whole.size() - 2) << false << QByteArray();
        QByteArray counting = XSettings().integer("Net/EnableEventSounds", 0).bytes();
        counting[8] = '\xff'; // more settings than there are
        QTest::newRow("a count past the end") << counting << false << QByteArray();
        QByteArray longName = XSettings().string("Net/SoundThemeName", "ocean").bytes();
        longName[14] = '\xff'; // a name longer than the property
        QTest::newRow("a name past the end") << longName << true << QByteArray();
        // Only 0 and 1 are byte orders (LSBFirst, MSBFirst): with any other first byte, a
        // big-endian property that would turn the sounds off says nothing.
        for (const char order : {'\x02', '\x7f', 'B', 'l'}) {
            QByteArray property = XSettings(true).integer("Net/EnableEventSounds", 0).bytes();
            property[0] = order;
            QTest::addRow("byte order %d", int(order)) << property << true << QByteArray();
        }
        QTest::newRow("unknown type")
            << XSettings().integer("Net/EnableEventSounds", 0).bytes().replace(12, 1, "\x09")
            << true << QByteArray();
    }
    void desktopSettings() {
        QFETCH(QByteArray, property);
        const ui::SoundSettings read = ui::parseSoundSettings(property);
        QTEST(read.enabled, "enabled");
        QTEST(read.theme, "theme");
    }

    // No sound server: the real player gives up, and every wrong answer rings the bell.
    void withoutServerTheBell() {
        qputenv("PULSE_SERVER", "unix:/nonexistent/pomurika-test");
        auto canberra = std::make_shared<ui::CanberraPlayer>("pomurika-test", "org.example.test");
        ui::setBeeper(ui::eventSoundBeeper(
            canberra, [] { return ui::SoundSettings{}; }, [this] { ++bells; }));
        answer(4);
        QVERIFY(DRIMOLA->Label7->isVisible());
        answer(4);
        QVERIFY(DRIMOLA->Label8->isVisible());
        canberra->waitIdle();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(bells, 2);
        ui::setBeeper({});
        qunsetenv("PULSE_SERVER");
    }

    // A server that is not there at one wrong answer is tried again at the next, once: one
    // that starts late, or comes back, is heard; meanwhile the bell rings.
    void aLateServerIsHeard_data() {
        QTest::addColumn<QString>("server"); // at each wrong answer
        QTest::addColumn<int>("tries");
        QTest::addColumn<int>("played");
        QTest::addColumn<int>("bells");
        QTest::newRow("there from the start") << "up up up" << 1 << 3 << 0;
        QTest::newRow("starts late") << "down down up up" << 3 << 2 << 2;
        QTest::newRow("never there") << "down down down" << 3 << 0 << 3;
    }
    void aLateServerIsHeard() {
        QFETCH(QString, server);
        FakeServer sounds;
        auto player = std::make_shared<ui::CanberraPlayer>("pomurika-test", "org.example.test",
                                                           sounds.connect());
        ui::setBeeper(ui::eventSoundBeeper(
            player, [] { return ui::SoundSettings{}; }, [this] { ++bells; }));
        for (const QString& state : server.split(' ')) {
            sounds.up = state == "up";
            answer(4);
            player->waitIdle();
            QCoreApplication::sendPostedEvents();
        }
        QTEST(sounds.tries, "tries");
        QTEST(int(sounds.played.size()), "played");
        QTEST(bells, "bells");
        ui::setBeeper({});
    }

    // A try to connect that takes long (a server address that answers late or never) holds
    // neither the judgement nor the bell: the wrong answers asked meanwhile ring it as soon
    // as the try fails, with no try of their own; the next one tries again.
    void aSlowTryHoldsNothingUp() {
        FakeServer sounds;
        auto player = std::make_shared<ui::CanberraPlayer>("pomurika-test", "org.example.test",
                                                           sounds.connect());
        ui::setBeeper(ui::eventSoundBeeper(
            player, [] { return ui::SoundSettings{}; }, [this] { ++bells; }));
        sounds.hold();
        answer(4);
        QTRY_VERIFY(sounds.waiting());
        QVERIFY(DRIMOLA->Label7->isVisible());
        answer(4);
        answer(4);
        QVERIFY(DRIMOLA->Label9->isVisible());
        QCOMPARE(bells, 0);
        sounds.letGo();
        player->waitIdle();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(bells, 3);
        QCOMPARE(sounds.tries, 1);
        sounds.up = true;
        poseProblem(13, 8);
        answer(4);
        player->waitIdle();
        QCOMPARE(sounds.tries, 2);
        QCOMPARE(sounds.played.size(), 1);
        ui::setBeeper({});
    }

    // What the server is told: whose sound it is, and that it is an event of the desktop's
    // theme, under the desktop's event-sound volume and mute, kept in its cache.
    void whatTheServerIsTold() {
        FakeServer sounds;
        sounds.up = true;
        ui::CanberraPlayer player("ぽむりか", "org.example.test", sounds.connect());
        player.play(ui::bellEvent, "ocean", [] {});
        player.play(ui::bellEvent, {}, [] {});
        player.waitIdle();
        using Properties = FakeServer::Properties;
        QCOMPARE(sounds.opened,
                 QList<Properties>({{{"application.name", "ぽむりか"},
                                     {"application.id", "org.example.test"},
                                     {"application.icon_name", "org.example.test"}}}));
        const Properties bell{{"event.id", "bell-window-system"},
                              {"media.role", "event"},
                              {"canberra.cache-control", "permanent"}};
        QCOMPARE(
            sounds.played,
            QList<Properties>({bell + Properties{{"canberra.xdg-theme.name", "ocean"}}, bell}));
    }
};

POMURIKA_TEST_MAIN(SoundTest)
#include "test_sound.moc"
