// Long use: 100,000 problems of random clicks, keys and ticks, with the drill's invariants
// checked after every step; and an hour of every timer without memory piling up.
#include "tests/support/fixture.h"

#include "art/form9.h"
#include "drill/generator.h"
#include "hints/form2.h"
#include "rewards/form3.h"
#include "rewards/form4.h"
#include "rewards/form5.h"
#include "rewards/form6.h"
#include "ui/number.h"

#include <QFile>

#include <random>
#include <set>

using namespace testing;

namespace {

long residentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

bool wholeNumber(const QString& text) {
    try {
        ui::parseWholeNumber(text);
        return true;
    } catch (const ui::Failure&) {
        return false;
    }
}

// What the drill should hold, kept from what the soak did.
struct Model {
    std::int64_t posed = 0;
    std::int32_t problemsDone = 0;
    std::int32_t firstTries = 0;
    std::int32_t streak = 0;
    std::int32_t historyCount = 0;
    std::int32_t cheerTicks = 0;
    std::int32_t lastDigit = 0; // the last digit given; 0 after a clear or a new problem
};

class Soak {
public:
    // Starts from the drill as it stands, its first problem posed.
    explicit Soak(std::uint32_t seed) : rng_(seed) {
        model_.posed = Drill.ProblemsDone;
        model_.problemsDone = Drill.ProblemsDone;
        model_.historyCount = Drill.HistoryCount;
        model_.cheerTicks = Form6->CheerTicks;
    }

    std::int64_t posed() const { return model_.posed; }

    void step() {
        const int pick = below(100);
        if (pick < 20)
            digit(below(4) == 0 ? below(10) : Drill.CorrectAnswer);
        else if (pick < 30)
            typed();
        else if (pick < 58)
            pencilTick();
        else if (pick < 66)
            DRIMOLA->Timer2->tick();
        else if (pick < 70)
            DRIMOLA->Timer1->tick();
        else if (pick < 80)
            click(DRIMOLA->Button13);
        else if (pick < 82)
            click(below(2) ? DRIMOLA->Button15 : DRIMOLA->Button17);
        else if (pick < 83)
            clearEntry();
        else if (pick < 84)
            DRIMOLA->RadioGroup1->setItemIndex(below(2));
        else if (pick < 85)
            clearCounters();
        else if (pick < 86)
            click(below(2) ? Form3->BitBtn1 : Form5->Button1);
        else if (pick < 87)
            Form9->applyPattern(1 + below(10));
        else if (pick < 89)
            Form4->Timer1->tick();
        else if (pick < 91)
            cheerTick();
        else if (pick < 93)
            Form9->Timer1->tick();
        else if (pick < 96)
            Form10->Timer1->tick();
        else if (pick < 99)
            DRIMOLA->FormPaint(DRIMOLA);
        else
            editFirstTries();
        notePose();
        check();
    }

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    void click(QAbstractButton* button) { button->click(); }

    void digit(int d) {
        click(keypad(d));
        model_.lastDigit = d;
    }

    void clearEntry() {
        click(DRIMOLA->Button19);
        model_.lastDigit = 0;
    }

    // A key typed into one of the windows that pass digits and "." on to the drill.
    void typed() {
        desktop::Window* const windows[] = {DRIMOLA, Form2, Form4, Form6};
        const QString keys = QStringLiteral("0123456789.a");
        const QChar key = keys[below(int(keys.size()))];
        windows[below(4)]->deliverKeyText(key);
        if (key.isDigit())
            model_.lastDigit = key.digitValue();
        else if (key == u'.')
            model_.lastDigit = 0;
    }

    // The pencil's tick; on its last step the judge runs, whose outcome the model predicts.
    void pencilTick() {
        const bool judging = Drill.PencilPending == 2 && Drill.PencilStep == 4;
        if (!judging) {
            DRIMOLA->Timer3->tick();
            return;
        }
        const std::int32_t judged =
            Drill.EnteredAnswer > 9 ? Drill.EnteredAnswer % 10 : Drill.EnteredAnswer;
        const bool right = judged == Drill.CorrectAnswer;
        const bool firstTry = Drill.WrongTries == 0;
        const bool readable = wholeNumber(DRIMOLA->Edit2->text());
        DRIMOLA->Timer3->tick();
        QCOMPARE(DRIMOLA->Label5->caption(), QString::number(judged));
        if (right) {
            model_.streak += 1;
            if (firstTry && readable)
                model_.firstTries += 1;
        } else {
            model_.streak = 0;
        }
    }

    void cheerTick() {
        Form6->Timer2->tick();
        model_.cheerTicks += 1;
    }

    void clearCounters() {
        DRIMOLA->Image10Click(DRIMOLA->Image10);
        model_.problemsDone = 0;
        model_.firstTries = 0;
    }

    // Now and then the child types into "すぐできたかず": a number, or something that is not.
    void editFirstTries() {
        const QString texts[] = {"",
                                 ".",
                                 "x",
                                 "-",
                                 "99",
                                 "199",
                                 "12345678901",
                                 "2147483647",
                                 "９９",
                                 "-1",
                                 QString::number(Drill.FirstTryCount)};
        DRIMOLA->Edit2->setText(texts[below(int(std::size(texts)))]);
    }

    // A new problem moves the history on by one slot (from 44 back to 1).
    void notePose() {
        if (Drill.HistoryCount == model_.historyCount)
            return;
        const std::int32_t next = model_.historyCount + 1;
        QCOMPARE(Drill.HistoryCount, next == HistorySlots ? 1 : next);
        model_.historyCount = Drill.HistoryCount;
        model_.lastDigit = 0;
        model_.posed += 1;
        model_.problemsDone += 1;
    }

    void check() {
        const DrillState& d = Drill;
        QCOMPARE(d.ProblemsDone, model_.problemsDone);
        QCOMPARE(d.FirstTryCount, model_.firstTries);
        QCOMPARE(d.Streak, model_.streak);
        QCOMPARE(Form6->CheerTicks, model_.cheerTicks);
        // The history: problems with a borrow, none twice in a cycle.
        std::set<std::int32_t> seen;
        for (int slot = 1; slot <= HistorySlots; ++slot) {
            const std::int32_t key = d.History[std::size_t(slot)];
            if (key == 0)
                continue;
            const int m = key / 10, s = key % 10;
            QVERIFY(m >= 10 && m <= 18 && s >= 1 && m - s >= 1 && m - s <= 9);
            QVERIFY2(seen.insert(key).second, "a problem twice in one cycle");
        }
        QVERIFY(d.HistoryCount >= 0 && d.HistoryCount < HistorySlots);
        // The problem on show is the one being judged.
        const int m = DRIMOLA->Label1->caption().toInt();
        const int s = DRIMOLA->Label3->caption().toInt();
        if (model_.posed > 0)
            QCOMPARE(m - s, d.CorrectAnswer);
        // However many digits came, the entry ends in the last one given and never overflows.
        QVERIFY(d.EnteredAnswer >= 0);
        QCOMPARE(d.EnteredAnswer % 10, model_.lastDigit);
        QVERIFY(d.PencilPending == 0 || d.PencilPending == 2);
        QVERIFY(d.PencilStep >= 0 && d.PencilStep <= 4);
        QVERIFY(d.AutoNextPending == 0 || d.AutoNextPending == 1);
        QVERIFY(d.AutoNextTicks >= 0);
        QVERIFY(d.ShrinkActive == 0 || d.ShrinkActive == 1);
        QVERIFY(d.Streak >= 0 && d.WrongTries >= 0);
        // What shows agrees with the state.
        const QString answer = DRIMOLA->Label5->caption();
        QVERIFY(answer.isEmpty() || (answer.size() == 1 && answer[0].isDigit()));
        // The pencil is either in hand or at rest.
        QVERIFY(DRIMOLA->Image2->isVisibleTo(DRIMOLA) != DRIMOLA->Image40->isVisibleTo(DRIMOLA));
        int feedback = 0;
        for (ui::Label* l : {DRIMOLA->Label6, DRIMOLA->Label7, DRIMOLA->Label8, DRIMOLA->Label9})
            feedback += l->isVisible();
        QVERIFY(feedback <= 1);
        for (int k = 1; k <= 10; ++k)
            QVERIFY(!(Form2->Image[std::size_t(k)]->isVisible() &&
                      Form2->Image[std::size_t(k + 20)]->isVisible()));
        QVERIFY(Form4->Form4Ticks >= 0 && Form4->Form4Ticks < 8);
        if (Form4->isHidden())
            QCOMPARE(Form4->Form4Ticks, 0);
        QVERIFY(Form9->PatternTicks >= 0 && Form9->PatternTicks <= 1620);
        QVERIFY(Form9->CurrentPattern >= 0 && Form9->CurrentPattern <= 10);
        QVERIFY(Form10->BackdropTicks >= 0 && Form10->BackdropTicks <= 10000);
    }

    std::mt19937 rng_;
    Model model_;
};

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        startProgram();
        runStartSequence();
    }
    void cleanup() { stopProgram(); }

    void hundredThousandProblems() {
        FailureLog failures; // the error box for the texts that are not numbers
        Soak soak(20261215);
        std::int64_t steps = 0;
        while (soak.posed() < 100'000) {
            soak.step();
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QString("after %1 steps").arg(steps)));
            // The loop runs between events: deferred work and paints happen there.
            if (++steps % 64 == 0)
                QCoreApplication::processEvents();
        }
        qInfo("%lld steps, %lld problems, %lld error boxes", static_cast<long long>(steps),
              static_cast<long long>(soak.posed()),
              static_cast<long long>(failures.messages.size()));
        for (const QString& message : failures.messages)
            QVERIFY2(message.endsWith("」は整数ではありません。"), qPrintable(message));
    }

    // An hour of every timer, with the face swaps and patterns that come with it: resident
    // memory stays flat.
    void anHourOfTicks() {
        Form9->applyPattern(8);
        QCoreApplication::processEvents();
        const long before = residentKiB();
        for (int second = 0; second < 3600; ++second) {
            for (int i = 0; i < 100; ++i)
                Form10->Timer1->tick();
            for (int i = 0; i < 25; ++i) {
                DRIMOLA->Timer3->tick();
                if (i % 5 == 0)
                    DRIMOLA->Button8Click(DRIMOLA->Button8);
            }
            for (int i = 0; i < 10; ++i)
                DRIMOLA->Timer2->tick();
            if (second % 3 == 0)
                DRIMOLA->Timer1->tick();
            Form4->Timer1->tick();
            Form4->Timer1->tick();
            Form6->Timer2->tick();
            Form9->Timer1->tick();
            for (int i = 0; i < 5; ++i)
                DRIMOLA->FormPaint(DRIMOLA);
            if (second % 60 == 0)
                Form9->applyPattern(1 + second / 60 % 10);
            QCoreApplication::processEvents();
        }
        const long after = residentKiB();
        qInfo("resident memory: %ld KiB at the start, %ld KiB after an hour of ticks", before,
              after);
#ifndef POMURIKA_SANITIZE
        // The sanitizers hold freed memory back on purpose; elsewhere nothing may pile up.
        QVERIFY2(after - before < 16 * 1024, "memory grew by more than 16 MiB");
#endif
    }
};

POMURIKA_TEST_MAIN(SoakTest)
#include "test_soak.moc"
