// Asleep when idle: timers sleep through the ticks that change nothing, and a child sees the
// same drill at every moment as with every timer ticking all the way.
#include "tests/support/fixture.h"

#include "art/form9.h"
#include "hints/form2.h"
#include "rewards/form3.h"
#include "rewards/form4.h"
#include "rewards/form5.h"
#include "rewards/form6.h"

#include <functional>
#include <vector>

using namespace testing;

namespace {

// Everything of the drill that a child sees or a handler reads later.
QString snapshot() {
    // A count is read as the handlers read it: with the idle ticks that have passed.
    for (desktop::Window* w : allWindows())
        for (ui::Timer* t : w->findChildren<ui::Timer*>())
            t->catchUp();
    QStringList s;
    const DrillState& d = Drill;
    for (std::int32_t v :
         {d.EnteredAnswer, d.CorrectAnswer, d.WrongTries, d.ShrinkActive, d.ShrinkStep,
          d.AutoNextTicks, d.PencilStep, d.HistoryCount, d.AutoNextPending, d.PencilPending,
          d.ProblemsDone, d.FirstTryCount, d.Streak, Form10->BackdropTicks, Form4->Form4Ticks,
          Form6->CheerTicks, Form9->PatternTicks, Form9->ChosenPattern, Form9->CurrentPattern})
        s << QString::number(v);
    for (const ui::Label* l :
         {DRIMOLA->Label1, DRIMOLA->Label3, DRIMOLA->Label5, Form4->Label2, Form6->Label1})
        s << l->caption() + "/" + QString::number(l->font().pixelSize());
    QString shown;
    const QWidget* const watched[] = {DRIMOLA->Label5,
                                      DRIMOLA->Label6,
                                      DRIMOLA->Label7,
                                      DRIMOLA->Label8,
                                      DRIMOLA->Label9,
                                      DRIMOLA->Image1,
                                      DRIMOLA->Image2,
                                      DRIMOLA->Image40,
                                      Form2,
                                      Form3,
                                      Form4,
                                      Form5,
                                      Form6};
    for (const QWidget* w : watched)
        shown += w->isVisible() ? '1' : '0';
    for (std::size_t k = 1; k < Form2->Image.size(); ++k)
        if (Form2->Image[k] != nullptr)
            shown += Form2->Image[k]->isVisible() ? '1' : '0';
    s << shown;
    s << QString("%1,%2").arg(DRIMOLA->Image2->x()).arg(DRIMOLA->Image2->y());
    return s.join(' ');
}

using Run = std::function<int(std::int64_t)>;

struct Trace {
    // The moments at which what shows changed, and what it became.
    std::vector<std::pair<std::int64_t, QString>> changes;
    int wakeUps = 0;
    int idleWakeUps = 0; // over the last, idle minute

    void advance(const Run& run, std::int64_t ms, std::int64_t step) {
        for (std::int64_t done = 0; done < ms; done += step) {
            wakeUps += run(step);
            const QString now = snapshot();
            if (changes.empty() || changes.back().second != now)
                changes.emplace_back(timerClock(), now);
        }
    }
};

void answerOnly(int digit) { keypad(digit)->click(); }

// An hour of the drill in a little over half an hour: answers right and wrong, the board and
// its take-away, a repaint of the backdrop, ten in a row, the companion, the pattern cycle
// and its wrap, a chosen pattern.
Trace drill(const Run& run) {
    setTimerClock(0);
    startProgram(7);
    Trace trace;
    trace.advance(run, 200, 10); // the start sequence and the first problem
    answerOnly(Drill.CorrectAnswer);
    trace.advance(run, 2000, 10); // pencil, praise, the next problem by itself
    answerOnly((Drill.CorrectAnswer + 1) % 10);
    trace.advance(run, 1000, 10); // the board
    DRIMOLA->Button17Click(DRIMOLA->Button17);
    trace.advance(run, 9000, 10); // the take-away
    Form10->FormPaint(Form10);
    trace.advance(run, 500, 10); // the sequence again: another problem
    for (int i = 0; i < 10; ++i) {
        answerOnly(Drill.CorrectAnswer);
        trace.advance(run, 1700, 10);
    }
    trace.advance(run, 5000, 10);        // the rosette goes by itself
    trace.advance(run, 1'900'000, 1000); // the companion and the pattern cycle, wrapped
    Form9->Image3Click(Form9->Image[3]);
    trace.advance(run, 400'000, 1000);
    trace.idleWakeUps = trace.wakeUps;
    trace.advance(run, 60'000, 1000);
    trace.idleWakeUps = trace.wakeUps - trace.idleWakeUps;
    stopProgram();
    return trace;
}

} // namespace

class IdleTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setTimerClock(0); }

    void sleepingShowsWhatTickingShows() {
        const Trace ticking = drill(tickTimersFor);
        const Trace sleeping = drill(runTimersFor);
        QVERIFY(ticking.changes.size() > 100); // the run did things
        for (std::size_t i = 0; i < std::min(ticking.changes.size(), sleeping.changes.size()); ++i)
            if (ticking.changes[i] != sleeping.changes[i])
                QFAIL(qPrintable(QString("at %1 ms ticking shows\n  %2\nbut at %3 ms sleeping "
                                         "shows\n  %4")
                                     .arg(ticking.changes[i].first)
                                     .arg(ticking.changes[i].second)
                                     .arg(sleeping.changes[i].first)
                                     .arg(sleeping.changes[i].second)));
        QCOMPARE(sleeping.changes.size(), ticking.changes.size());
        qInfo("timer wake-ups: %d ticking all the way, %d sleeping", ticking.wakeUps,
              sleeping.wakeUps);
        // A minute with nothing to do: no wake-up at all.
        QCOMPARE(sleeping.idleWakeUps, 0);
        QVERIFY(ticking.idleWakeUps > 6000);
    }

    // Each timer asleep once what it waits for is done, awake again on the event that makes
    // it matter.
    void eachTimerSleepsAndWakes() {
        setTimerClock(0);
        startProgram();
        runTimersFor(1000); // every timer has ticked once
        for (const ui::Timer* t : {Form10->Timer1, DRIMOLA->Timer1, DRIMOLA->Timer2,
                                   DRIMOLA->Timer3, Form4->Timer1, Form9->Timer1})
            QVERIFY2(t->asleep(), qPrintable(t->handlerName()));
        QCOMPARE(Form6->Timer2->nextDue(), 4000); // the tick at count 3 may hide the companion

        answerOnly(Drill.CorrectAnswer);
        QVERIFY(!DRIMOLA->Timer3->asleep());
        runTimersFor(240); // five pencil steps, the judge arms the next problem, one idle tick
        QVERIFY(DRIMOLA->Timer3->asleep());
        QVERIFY(!DRIMOLA->Timer2->asleep());
        runTimersFor(1300); // twelve ticks to the next problem, one idle tick
        QVERIFY(DRIMOLA->Timer2->asleep());

        DRIMOLA->Button17Click(DRIMOLA->Button17);
        QVERIFY(!DRIMOLA->Timer1->asleep());

        Form4->showAndActivate();
        QVERIFY(!Form4->Timer1->asleep());
        runTimersFor(4000);
        QVERIFY(Form4->isHidden());
        QVERIFY(Form4->Timer1->asleep());

        Form10->FormPaint(Form10);
        QVERIFY(!Form10->Timer1->asleep());
        QCOMPARE(Form10->BackdropTicks, 0);
        stopProgram();
    }

    // The 1-second counts sleep until their next row, and make up the ticks they slept.
    void countsMadeUpWhenRead_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("cheer");
        QTest::addColumn<int>("pattern");
        QTest::newRow("1 s") << 1 << 1 << 1;
        QTest::newRow("2 min") << 120 << 120 << 120;
        QTest::newRow("one past the cycle") << 1621 << 1621 << 0;
        QTest::newRow("an hour") << 3600 << 3600 << 3600 % 1621;
    }

    void countsMadeUpWhenRead() {
        QFETCH(int, seconds);
        QFETCH(int, cheer);
        QFETCH(int, pattern);
        setTimerClock(0);
        startProgram();
        runTimersFor(std::int64_t{seconds} * 1000);
        Form6->Timer2->catchUp();
        Form9->Timer1->catchUp();
        QCOMPARE(Form6->CheerTicks, cheer);
        QCOMPARE(Form9->PatternTicks, pattern);
        stopProgram();
    }
};

POMURIKA_TEST_MAIN(IdleTest)
#include "test_idle.moc"
