// The desktop's sound settings as a settings portal publishes them, from a fake portal on a
// private bus.
#include "tests/support/headless.h"
#include "tests/support/privatebus.h"

#include "desktop/portal.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QSignalSpy>

#include <memory>

using Groups = QMap<QString, QVariantMap>;

namespace {

const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The Settings interface of a desktop portal: what it publishes, and its change signal.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    FakePortal(QDBusConnection bus, Groups published)
        : bus_(bus), published_(std::move(published)) {
        bus_.registerObject(portalPath, this, QDBusConnection::ExportAllSlots);
        bus_.registerService(portalName);
    }
    ~FakePortal() override {
        bus_.unregisterService(portalName);
        bus_.unregisterObject(portalPath);
    }
    void change(const QString& group, const QString& key, const QVariant& value) {
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, settingsInterface,
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        bus_.send(signal);
    }

public slots:
    Groups ReadAll(const QStringList& groups) {
        Groups asked;
        for (const QString& group : groups)
            if (published_.contains(group))
                asked.insert(group, published_.value(group));
        return asked;
    }

private:
    QDBusConnection bus_;
    Groups published_;
};

} // namespace

Q_DECLARE_METATYPE(Groups)

class PortalTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::PrivateBus> bus_;

    // Whether the portal's first answer has been taken.
    static bool answered(desktop::PortalSoundSettings& settings) {
        QSignalSpy answered(&settings, &desktop::PortalSoundSettings::answered);
        return answered.wait(5000);
    }

private slots:
    void initTestCase() {
        qDBusRegisterMetaType<Groups>();
        bus_ = std::make_unique<testing::PrivateBus>();
        if (bus_->address().isEmpty())
            QSKIP("no dbus-daemon");
    }

    void cleanupTestCase() { bus_.reset(); }

    // First, as the program's start is: before anything on the bus has carried a variant,
    // whose type Qt's D-Bus then knows by name no more than the program's own code has.
    // A parent's switch counts from the next wrong answer: changes are followed as they come.
    void changesAreFollowed() {
        FakePortal fake(bus_->connect(), {{"org.gnome.desktop.sound", {{"event-sounds", true}}}});
        desktop::PortalSoundSettings settings(bus_->connect());
        QVERIFY(answered(settings));
        QVERIFY(settings.current().enabled);
        fake.change("org.gnome.desktop.sound", "event-sounds", false);
        QTRY_VERIFY(!settings.current().enabled);
        fake.change("org.gnome.desktop.sound", "theme-name", "ocean");
        QTRY_COMPARE(settings.current().theme, QByteArray("ocean"));
        fake.change("org.gnome.desktop.sound", "event-sounds", true);
        QTRY_VERIFY(settings.current().enabled);
        // Another group's key of the same name changes nothing (the signals come in order).
        fake.change("org.gnome.desktop.wm.preferences", "event-sounds", false);
        fake.change("org.gnome.desktop.sound", "theme-name", "freedesktop");
        QTRY_COMPARE(settings.current().theme, QByteArray("freedesktop"));
        QVERIFY(settings.current().enabled);
    }

    // The portal is started by the bus at the first call, after the drill listens for its
    // changes: they are followed all the same.
    void aPortalStartedLaterIsFollowed() {
        desktop::PortalSoundSettings settings(bus_->connect());
        QVERIFY(answered(settings));
        FakePortal fake(bus_->connect(), {});
        fake.change("org.gnome.desktop.sound", "event-sounds", false);
        QTRY_VERIFY(!settings.current().enabled);
    }

    void whatThePortalPublishes_data() {
        QTest::addColumn<bool>("portal");
        QTest::addColumn<Groups>("published");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("theme");
        const QString gnome = "org.gnome.desktop.sound";
        const QString kde = "org.kde.kdeglobals.Sounds";
        QTest::newRow("no portal") << false << Groups{} << true << QByteArray();
        QTest::newRow("nothing of sounds")
            << true << Groups{{"org.gnome.desktop.interface", {{"gtk-theme", "Adwaita"}}}} << true
            << QByteArray();
        QTest::newRow("GNOME, sounds off")
            << true << Groups{{gnome, {{"event-sounds", false}, {"theme-name", "freedesktop"}}}}
            << false << QByteArray("freedesktop");
        QTest::newRow("GNOME, on in a theme")
            << true << Groups{{gnome, {{"event-sounds", true}, {"theme-name", "ocean"}}}} << true
            << QByteArray("ocean");
        QTest::newRow("KDE's theme")
            << true << Groups{{kde, {{"Theme", "ocean"}}}} << true << QByteArray("ocean");
        QTest::newRow("both: GNOME's theme")
            << true << Groups{{gnome, {{"theme-name", "freedesktop"}}}, {kde, {{"Theme", "ocean"}}}}
            << true << QByteArray("freedesktop");
        QTest::newRow("values of other types")
            << true << Groups{{gnome, {{"event-sounds", "false"}, {"theme-name", 7}}}} << true
            << QByteArray();
    }
    void whatThePortalPublishes() {
        QFETCH(bool, portal);
        QFETCH(Groups, published);
        std::unique_ptr<FakePortal> fake;
        if (portal)
            fake = std::make_unique<FakePortal>(bus_->connect(), published);
        desktop::PortalSoundSettings settings(bus_->connect());
        QVERIFY(answered(settings));
        QTEST(settings.current().enabled, "enabled");
        QTEST(settings.current().theme, "theme");
    }

    void withoutABusTheSoundsPlay() {
        desktop::PortalSoundSettings settings{QDBusConnection(QString())};
        QVERIFY(answered(settings));
        QVERIFY(settings.current().enabled);
        QCOMPARE(settings.current().theme, QByteArray());
    }
};

POMURIKA_TEST_MAIN(PortalTest)
#include "test_portal.moc"
