// One drill per session: the unique name on the session bus, on a private bus of the test's own.
#include "tests/support/headless.h"
#include "tests/support/privatebus.h"

#include "app/appid.h"
#include "app/oneinstance.h"

#include <QDBusConnectionInterface>
#include <QMutex>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <memory>

using app::OneInstance;

namespace {

// A first drill that answers from an event loop of its own, as a running drill does while a
// later launch waits for it; it ends with this object.
struct RunningDrill {
    RunningDrill(QDBusConnection bus, OneInstance::ComeToFront comeToFront)
        : drill(std::make_unique<OneInstance>(std::move(bus), std::move(comeToFront))) {
        claimed = drill->claim();
        drill->moveToThread(&loop);
        loop.start();
    }
    ~RunningDrill() {
        QThread* home = QThread::currentThread();
        QMetaObject::invokeMethod(
            drill.get(), [&] { drill->moveToThread(home); }, Qt::BlockingQueuedConnection);
        loop.quit();
        loop.wait();
    }
    std::unique_ptr<OneInstance> drill;
    OneInstance::Outcome claimed;
    QThread loop;
};

// A drill of the earlier version: Activate() on the interface named by the application id.
class EarlierDrill : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.pomurika.pomurika")

public:
    std::atomic<int> activated = 0;

public slots:
    Q_SCRIPTABLE void Activate() { ++activated; }
};

} // namespace

class OneInstanceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::PrivateBus> bus_;

    QDBusConnection connect() { return bus_->connect(); }

private slots:
    void initTestCase() {
        bus_ = std::make_unique<testing::PrivateBus>();
        if (bus_->address().isEmpty())
            QSKIP("no dbus-daemon");
    }

    void cleanupTestCase() { bus_.reset(); }

    // The id that the desktop file and the AppStream entry carry.
    void theNameOnTheBusIsTheApplicationId() {
        QCOMPARE(app::applicationId, QStringLiteral("org.pomurika.pomurika"));
        QDBusConnection bus = connect();
        auto first = std::make_unique<OneInstance>(bus, [](const QString&) {});
        QCOMPARE(first->claim(), OneInstance::Outcome::First);
        QVERIFY(bus.interface()->isServiceRegistered(app::applicationId));
        QVERIFY(bus.objectRegisteredAt("/org/pomurika/pomurika") == first.get());
        // The name goes when the first drill ends, though its connection stays.
        first.reset();
        QVERIFY(!bus.interface()->isServiceRegistered(app::applicationId));
        QVERIFY(bus.objectRegisteredAt("/org/pomurika/pomurika") == nullptr);
    }

    // Something holds the name but does not come to the front: this launch is the drill.
    void aNameOwnerThatDoesNotAnswerIsNoDrill_data() {
        QTest::addColumn<bool>("exportsObject");
        QTest::newRow("exports no object") << false;
        QTest::newRow("never answers") << true;
    }

    void aNameOwnerThatDoesNotAnswerIsNoDrill() {
        QFETCH(bool, exportsObject);
        QDBusConnection owner = connect();
        int broughtBack = 0;
        std::unique_ptr<OneInstance> hung;
        // The name is free again for the next test, however this one ends.
        const auto release = qScopeGuard([&] {
            hung.reset();
            owner.interface()->unregisterService(app::applicationId);
        });
        if (exportsObject) {
            // A drill whose event loop does not run while this one waits for its answer.
            hung = std::make_unique<OneInstance>(owner, [&](const QString&) { ++broughtBack; });
            QCOMPARE(hung->claim(), OneInstance::Outcome::First);
        } else {
            QVERIFY(owner.interface()->registerService(app::applicationId).value() ==
                    QDBusConnectionInterface::ServiceRegistered);
        }
        OneInstance later(
            connect(), [](const QString&) {}, 300);
        QCOMPARE(later.claim(), OneInstance::Outcome::First);
        QCOMPARE(broughtBack, 0);
    }

    void withoutABusTheDrillStartsAsAlone() {
        OneInstance alone(QDBusConnection(QString()), [](const QString&) {});
        QCOMPARE(alone.claim(), OneInstance::Outcome::NoBus);
    }

    // Only a launch that handed over to a running drill ends; without a bus, or with the name
    // ours, the drill starts.
    void whichLaunchesStartADrill_data() {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("starts");
        QTest::newRow("first") << int(OneInstance::Outcome::First) << true;
        QTest::newRow("no bus") << int(OneInstance::Outcome::NoBus) << true;
        QTest::newRow("handed over") << int(OneInstance::Outcome::HandedOver) << false;
    }

    void whichLaunchesStartADrill() {
        QFETCH(int, outcome);
        QFETCH(bool, starts);
        QCOMPARE(OneInstance::startsDrill(OneInstance::Outcome(outcome)), starts);
    }

    // The first launch takes the name; a second one has the first come to the front and ends,
    // though the first is busy for a while before it answers; once the first has ended, a
    // new launch is the first again.
    void aSecondLaunchHandsOverToTheFirst_data() {
        QTest::addColumn<int>("busyMs");
        QTest::newRow("answers at once") << 0;
        QTest::newRow("busy for half a second") << 500;
        QTest::newRow("busy for a second and a half") << 1500;
    }

    void aSecondLaunchHandsOverToTheFirst() {
        QFETCH(int, busyMs);
        std::atomic<int> broughtBack = 0;
        auto first =
            std::make_unique<RunningDrill>(connect(), [&](const QString&) { ++broughtBack; });
        QCOMPARE(first->claimed, OneInstance::Outcome::First);
        // Its loop is busy (a drill starting on a loaded machine) when the second asks.
        QMetaObject::invokeMethod(first->drill.get(), [busyMs] { QThread::msleep(busyMs); });

        OneInstance second(
            connect(), [](const QString&) { QFAIL("the second was asked to come to the front"); });
        QCOMPARE(second.claim(), OneInstance::Outcome::HandedOver);
        QCOMPARE(broughtBack.load(), 1);
        OneInstance third(connect(), [](const QString&) {});
        QCOMPARE(third.claim(), OneInstance::Outcome::HandedOver);
        QCOMPARE(broughtBack.load(), 2);

        first.reset();
        OneInstance later(connect(), [](const QString&) {});
        QCOMPARE(later.claim(), OneInstance::Outcome::First);
    }

    // The token a launcher gave the later launch goes to the first drill, whose window is
    // the one to come forward; it is read from the environment before the application
    // exists (a platform plugin may take it out).
    void theLaterLaunchsTokenGoesToTheFirst_data() {
        QTest::addColumn<QByteArray>("environment");
        QTest::newRow("a launcher's token") << QByteArray("wl-1");
        QTest::newRow("none: started from a terminal") << QByteArray();
    }
    void theLaterLaunchsTokenGoesToTheFirst() {
        QFETCH(QByteArray, environment);
        QMutex lock;
        QStringList handed;
        RunningDrill first(connect(), [&](const QString& token) {
            const QMutexLocker locked(&lock);
            handed << token;
        });
        QCOMPARE(first.claimed, OneInstance::Outcome::First);
        const auto restore = qScopeGuard([] { qunsetenv("XDG_ACTIVATION_TOKEN"); });
        environment.isEmpty() ? qunsetenv("XDG_ACTIVATION_TOKEN")
                              : qputenv("XDG_ACTIVATION_TOKEN", environment);
        const QString token = OneInstance::launchToken();
        qunsetenv("XDG_ACTIVATION_TOKEN");
        OneInstance later(connect(), [](const QString&) {});
        QCOMPARE(later.claim(token), OneInstance::Outcome::HandedOver);
        const QMutexLocker locked(&lock);
        QCOMPARE(handed, QStringList{QString::fromUtf8(environment)});
    }

    // After an upgrade the running drill is of the earlier version, which answers only its
    // own interface: a later launch still hands over to it rather than start a second.
    void aLaterLaunchHandsOverToADrillOfAnEarlierVersion() {
        QDBusConnection bus = connect();
        EarlierDrill earlier;
        QThread loop;
        earlier.moveToThread(&loop);
        loop.start();
        const auto end = qScopeGuard([&] {
            bus.unregisterService(app::applicationId);
            bus.unregisterObject("/org/pomurika/pomurika");
            loop.quit();
            loop.wait();
        });
        QVERIFY(bus.registerObject("/org/pomurika/pomurika", &earlier,
                                   QDBusConnection::ExportScriptableSlots));
        QVERIFY(bus.registerService(app::applicationId));
        OneInstance later(connect(), [](const QString&) {});
        QCOMPARE(later.claim("wl-1"), OneInstance::Outcome::HandedOver);
        QCOMPARE(earlier.activated.load(), 1);
    }
};

POMURIKA_TEST_MAIN(OneInstanceTest)
#include "test_oneinstance.moc"
