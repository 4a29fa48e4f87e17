// One drill per session: the unique name on the session bus, on a private bus of the test's own.
#include "tests/support/headless.h"
#include "tests/support/privatebus.h"

#include "app/appid.h"
#include "app/oneinstance.h"

#include <QDBusConnectionInterface>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <memory>

using app::OneInstance;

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
        auto first = std::make_unique<OneInstance>(bus, [] {});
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
            hung = std::make_unique<OneInstance>(owner, [&] { ++broughtBack; });
            QCOMPARE(hung->claim(), OneInstance::Outcome::First);
        } else {
            QVERIFY(owner.interface()->registerService(app::applicationId).value() ==
                    QDBusConnectionInterface::ServiceRegistered);
        }
        OneInstance later(
            connect(), [] {}, 300);
        QCOMPARE(later.claim(), OneInstance::Outcome::First);
        QCOMPARE(broughtBack, 0);
    }

    void withoutABusTheDrillStartsAsAlone() {
        OneInstance alone(QDBusConnection(QString()), [] {});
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
        auto first = std::make_unique<OneInstance>(connect(), [&] { ++broughtBack; });
        QCOMPARE(first->claim(), OneInstance::Outcome::First);
        // The first answers from its own event loop while the second waits for the answer.
        QThread loop;
        first->moveToThread(&loop);
        loop.start();
        QThread* home = thread();
        const auto endFirst = [&] {
            QMetaObject::invokeMethod(
                first.get(), [&] { first->moveToThread(home); }, Qt::BlockingQueuedConnection);
            loop.quit();
            loop.wait();
            first.reset();
        };
        // Its thread ends however the test does.
        auto ending = qScopeGuard(endFirst);
        // Its loop is busy (a drill starting on a loaded machine) when the second asks.
        QMetaObject::invokeMethod(first.get(), [busyMs] { QThread::msleep(busyMs); });

        OneInstance second(connect(), [] { QFAIL("the second was asked to come to the front"); });
        QCOMPARE(second.claim(), OneInstance::Outcome::HandedOver);
        QCOMPARE(broughtBack.load(), 1);
        OneInstance third(connect(), [] {});
        QCOMPARE(third.claim(), OneInstance::Outcome::HandedOver);
        QCOMPARE(broughtBack.load(), 2);

        ending.dismiss();
        endFirst();
        OneInstance later(connect(), [] {});
        QCOMPARE(later.claim(), OneInstance::Outcome::First);
    }
};

POMURIKA_TEST_MAIN(OneInstanceTest)
#include "test_oneinstance.moc"
