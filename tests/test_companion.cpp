// The cheering companion: its schedule and its pop-up.
#include "tests/support/fixture.h"

#include "rewards/form6.h"

#include <limits>

using namespace testing;

namespace {

// Runs the companion's timer until the tick that begins with the count at t has run.
void tickThrough(std::int32_t t) {
    while (Form6->CheerTicks <= t)
        Form6->Timer2->tick();
}

QSize textSize(const ui::Label* label) {
    const QFontMetrics metrics(label->font());
    return {metrics.horizontalAdvance(label->caption()), metrics.height()};
}

} // namespace

class CompanionTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        startProgram();
        runStartSequence();
    }
    void cleanup() { stopProgram(); }

    void windowAndControls() {
        Form6->show();
        QCOMPARE(Form6->Timer2->interval(), 1000);
        QCOMPARE(Form6->framePosition(), QPoint(481, -2));
        QCOMPARE(Form6->size(), QSize(134, 198));
        QCOMPARE(Form6->Image1->geometry(), QRect(-8, 0, 145, 201));
        QCOMPARE(Form6->Label1->caption(), QString(" やあ！ "));
        QCOMPARE(Form6->Label1->font().pixelSize(), 24);
        QCOMPARE(Form6->Label1->pos(), QPoint(16, 144));
        QCOMPARE(Form6->Label1->size(), textSize(Form6->Label1));
    }

    // The message after the tick that begins with the count at t.
    void schedule_data() {
        QTest::addColumn<int>("t");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QString>("caption");
        QTest::newRow("start") << 0 << 18 << 24 << " やあ！ ";
        QTest::newRow("5 min: size only") << 300 << 18 << 24 << " やあ！ ";
        QTest::newRow("10 min: caption only") << 600 << 18 << 24 << "それいけ";
        QTest::newRow("15 min") << 900 << 18 << 24 << "しっかり";
        QTest::newRow("20 min") << 1200 << 18 << 24 << "がんばれ";
        QTest::newRow("25 min") << 1500 << 12 << 16 << "がんばってね";
        QTest::newRow("30 min") << 1800 << 12 << 16 << "つかれたかな";
        QTest::newRow("35 min") << 2100 << 12 << 16 << "むりしないで";
        QTest::newRow("40 min") << 2400 << 12 << 16 << "すきなんだね";
        QTest::newRow("45 min") << 2700 << 10 << 13 << "まだやってるの";
        QTest::newRow("50 min") << 3000 << 12 << 16 << "きみはすごい";
        QTest::newRow("55 min") << 3300 << 10 << 13 << "ねばりづよいね";
        QTest::newRow("60 min") << 3600 << 10 << 13 << "こんきがいいね";
        QTest::newRow("65 min") << 3900 << 12 << 16 << "もうやめたら";
        QTest::newRow("70 min") << 4200 << 10 << 13 << "おわりにしよう";
        QTest::newRow("75 min") << 4500 << 12 << 16 << "もうしらない";
        QTest::newRow("80 min: stays") << 4800 << 12 << 16 << "もうしらない";
        QTest::newRow("two hours") << 7200 << 12 << 16 << "もうしらない";
    }

    void schedule() {
        QFETCH(int, t);
        QFETCH(int, points);
        QFETCH(int, pixels);
        QFETCH(QString, caption);
        QCOMPARE(ui::pointsToPixels(points), pixels);
        Form6->show(); // as its pop-up does: the label is measured when it shows
        tickThrough(t);
        ui::Label* label = Form6->Label1;
        QCOMPARE(label->caption(), caption);
        QCOMPARE(label->font().pixelSize(), pixels);
        // Sized to its text in its new font, keeping its left and top.
        QCOMPARE(label->pos(), QPoint(16, 144));
        QCOMPARE(label->size(), textSize(label));
        if (t > 0) // every row falls on a pop-up
            QVERIFY(Form6->isVisible());
    }

    // A change of the font alone refits the label to its text.
    void fontChangeAloneRefitsTheLabel() {
        Form6->show();
        ui::Label* label = Form6->Label1;
        label->setPointSize(10);
        QCOMPARE(label->caption(), QString(" やあ！ "));
        QCOMPARE(label->size(), textSize(label));
        QVERIFY(label->width() < 105);
    }

    void popsUpEveryFiveMinutesForThreeSeconds() {
        for (std::int32_t t = 0; t < 300; ++t) {
            Form6->Timer2->tick();
            QVERIFY2(Form6->isHidden(), qPrintable(QString("up at tick %1").arg(t)));
        }
        DRIMOLA->Image1->show(); // the praise picture of a right answer
        Form6->Timer2->tick();   // t = 300
        QVERIFY(Form6->isVisible());
        QVERIFY(DRIMOLA->Image1->isHidden());
        tickThrough(302);
        QVERIFY(Form6->isVisible());
        Form6->Timer2->tick(); // t = 303
        QVERIFY(Form6->isHidden());
        tickThrough(599);
        QVERIFY(Form6->isHidden());
        Form6->Timer2->tick();
        QVERIFY(Form6->isVisible());
    }

    // The keyboard goes to the companion while it is up and back to the drill afterwards.
    void keyboardComesBack() {
        DRIMOLA->raiseAndActivate();
        QTRY_COMPARE(desktop::activeWindow(), static_cast<desktop::Window*>(DRIMOLA));
        Form6->CheerTicks = 300;
        Form6->Timer2->tick();
        QTRY_COMPARE(desktop::activeWindow(), static_cast<desktop::Window*>(Form6));
        tickThrough(303);
        QTRY_COMPARE(desktop::activeWindow(), static_cast<desktop::Window*>(DRIMOLA));
    }

    void nothingResetsTheCount() {
        tickThrough(10);
        DRIMOLA->Image10Click(DRIMOLA->Image10);
        DRIMOLA->Button13Click(DRIMOLA->Button13);
        QCOMPARE(Form6->CheerTicks, 11);
    }

    void theCountStopsRatherThanOverflow() {
        Form6->CheerTicks = std::numeric_limits<std::int32_t>::max();
        Form6->Timer2->tick();
        QCOMPARE(Form6->CheerTicks, std::numeric_limits<std::int32_t>::max());
    }
};

POMURIKA_TEST_MAIN(CompanionTest)
#include "test_companion.moc"
