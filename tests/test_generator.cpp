// The problem generator: the draw, the history and posing a problem on the main window.
#include "tests/support/fixture.h"

#include "drill/generator.h"
#include "hints/form2.h"

#include <map>
#include <set>

using namespace testing;

namespace {

// Poses problems through Button13's handler, reads them back from the captions of Label1 and
// Label3, and checks the rules of the draw over many rounds. A problem is remembered in
// Drill.History by its key, minuend * 10 + subtrahend, so 13 - 8 is 138. Tests of the odds call
// drawProblem directly with a state and a seeded random source of their own, while those on cycles
// and resets go through the window. They rely on init having started the program afresh.
Problem current() {
    const int m = DRIMOLA->Label1->caption().toInt();
    const int s = DRIMOLA->Label3->caption().toInt();
    return {m, s, m - s};
}

// Calls the handler directly, so it also works in tests that have not run the start sequence.
void pose() { DRIMOLA->Button13Click(DRIMOLA->Button13); }

} // namespace

class GeneratorTest : public QObject {
    Q_OBJECT

private slots:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void everyProblemNeedsABorrow() {
        for (int i = 0; i < 2000; ++i) {
            pose();
            const Problem p = current();
            QVERIFY(p.minuend >= 10 && p.minuend <= 18);
            QVERIFY(p.subtrahend >= 1 && p.subtrahend <= 9);
            // The difference is worked out from the two captions, so this also ties what is shown
            // to the answer that is judged.
            QCOMPARE(p.difference, Drill.CorrectAnswer);
            QVERIFY(p.difference >= 1 && p.difference <= 9);
            QVERIFY(p.minuend - 10 < p.subtrahend); // the ones digit is smaller: a borrow
        }
    }

    void noRepeatWithinACycle() {
        // 44 different, then runs of 43 from the 45th on.
        std::vector<int> keys;
        // 44 + 43 * 20 = 904 problems: the first cycle and twenty later ones.
        for (int i = 0; i < 44 + 43 * 20; ++i) {
            pose();
            keys.push_back(current().key());
        }
        // A set drops duplicates, so its size equals n just when the n keys differ.
        const auto distinct = [&](std::size_t from, std::size_t n) {
            return std::set<int>(keys.begin() + from, keys.begin() + from + n).size() == n;
        };
        QVERIFY(distinct(0, 44));
        // The runs start at 44, 87 and so on up to 861, whose 43 keys end exactly at 904. Repeats
        // across a boundary are allowed, since the history has been wiped there.
        for (std::size_t start = 44; start + 43 <= keys.size(); start += 43)
            QVERIFY2(distinct(start, 43), qPrintable(QString::number(start)));
    }

    void historyWrapLeavesSlotOneEmpty() {
        for (int i = 0; i < 44; ++i)
            pose();
        // The 44th problem fills the last slot and wipes the history. The count goes back to 1 and
        // not to 0, so the next problem lands in slot 2 and later cycles hold 43 problems instead
        // of 44.
        QCOMPARE(Drill.HistoryCount, 1);
        for (int slot = 1; slot <= HistorySlots; ++slot)
            QCOMPARE(Drill.History[slot], 0);
        pose();
        QCOMPARE(Drill.HistoryCount, 2);
        QCOMPARE(Drill.History[1], 0);
        QCOMPARE(Drill.History[2], current().key());
        // With the one posed above this makes 43, which fills slots 2 to 44.
        for (int i = 0; i < 42; ++i)
            pose();
        // The 43rd problem of the cycle filled slot 44 and wiped the history again.
        QCOMPARE(Drill.HistoryCount, 1);
    }

    void drawAvoidsEveryRememberedKey() {
        // With 43 problems remembered only the two free ones can come.
        DrillState state;
        std::vector<int> all;
        // Lists the problems with a borrow: difference d needs a subtrahend from 10 - d to 9,
        // which is d choices, and 1 + 2 + ... + 9 = 45.
        for (int d = 1; d <= 9; ++d)
            for (int s = 10 - d; s <= 9; ++s)
                all.push_back((d + s) * 10 + s);
        QCOMPARE(all.size(), std::size_t{45});
        // The first key is 109 for 10 - 9 and the last is 189 for 18 - 9; the other 43 go into the
        // history from slot 1 on.
        const std::set<int> free{all.front(), all.back()};
        int slot = 1;
        for (int key : all)
            if (!free.count(key))
                state.History[slot++] = key;
        ui::Random random;
        // A fixed seed makes a failure repeatable.
        random.seed(5);
        for (int i = 0; i < 200; ++i)
            QVERIFY(free.count(drawProblem(state, random).key()));
    }

    void firstDrawsFollowOneOverNineD() {
        // Each difference is equally likely; within it the problems share its chance.
        DrillState empty;
        ui::Random random;
        random.seed(42);
        // Divisible by 9 * d for each end of the scale: 18000 draws are expected for the one
        // problem with difference 1, and 2000 for each of the nine with difference 9.
        const int draws = 162000;
        std::map<int, int> byKey;
        for (int i = 0; i < draws; ++i)
            ++byKey[drawProblem(empty, random).key()];
        QCOMPARE(byKey.size(), std::size_t{45});
        for (const auto& [key, n] : byKey) {
            // Gets the difference back from the key: 109 gives 10 - 9 = 1.
            const int d = key / 10 - key % 10;
            const double expected = draws / (9.0 * d);
            // Five standard deviations of a binomial count.
            const double p = 1.0 / (9.0 * d);
            // For difference 9, p is 1/81 and the deviation about 44, so a count may stray about
            // 222 from 2000.
            const double sd = std::sqrt(draws * p * (1 - p));
            QVERIFY2(std::abs(n - expected) < 5 * sd,
                     qPrintable(QStringLiteral("%1: %2 vs %3").arg(key).arg(n).arg(expected)));
        }
        // The expected ratio is 9, from 18000 to 2000. An even draw over all 45 problems would
        // give about 1 and fail.
        const double ratio = double(byKey[109]) / byKey[189];
        QVERIFY2(ratio > 7.5 && ratio < 10.5, qPrintable(QString::number(ratio)));
    }

    void firstProblemOfEachCycleThroughTheWindow() {
        // The same chances hold for the draw made right after the history is wiped.
        std::map<int, int> firsts;
        // Uses up the longer first cycle, so that each round below starts on a freshly wiped
        // history.
        for (int i = 0; i < 44; ++i)
            pose();
        for (int cycle = 0; cycle < 600; ++cycle) {
            pose();
            ++firsts[current().key()];
            // Completes the cycle of 43, so the next pose is again the first after a wipe.
            for (int i = 0; i < 42; ++i)
                pose();
        }
        // Out of 600, about 67 firsts are expected for 109 and about 7 for 189, so a factor of 3
        // leaves room for chance. max() keeps the bound at 3 or more even if 189 never came first.
        QVERIFY(firsts[109] > 3 * std::max(firsts[189], 1));
    }

    void posingWritesTheBoardAndResetsTheProblemState() {
        runStartSequence();
        // Leaves traces of an earlier problem, so that the checks below can tell what posing
        // resets. The streak is the exception and must stay at 4.
        Drill.WrongTries = 3;
        Drill.EnteredAnswer = 7;
        Drill.Streak = 4;
        DRIMOLA->Label7->show();
        DRIMOLA->Image1->show();
        DRIMOLA->Button15Click(DRIMOLA->Button15); // board open
        pose();
        QCOMPARE(DRIMOLA->Edit1->text(), QString("1"));
        QCOMPARE(Drill.ProblemsDone, 2);
        QCOMPARE(Drill.WrongTries, 0);
        QCOMPARE(Drill.EnteredAnswer, 0);
        QCOMPARE(Drill.Streak, 4);
        QCOMPARE(DRIMOLA->Label2->caption(), QString("－"));
        QCOMPARE(DRIMOLA->Label4->caption(), QString("＝"));
        QCOMPARE(DRIMOLA->Label5->caption(), QString());
        for (ui::Label* l :
             {DRIMOLA->Label1, DRIMOLA->Label2, DRIMOLA->Label3, DRIMOLA->Label4, DRIMOLA->Label5})
            QVERIFY(l->isVisible());
        for (ui::Label* l : {DRIMOLA->Label6, DRIMOLA->Label7, DRIMOLA->Label8, DRIMOLA->Label9})
            QVERIFY(!l->isVisible());
        QVERIFY(!DRIMOLA->Image1->isVisible());
        QVERIFY(DRIMOLA->Image2->isVisible());
        QVERIFY(!DRIMOLA->Image40->isVisible());
        QVERIFY(Form2->isHidden());
        // current() would turn an unreadable caption into 0, so the raw captions are checked to be
        // plain digits with no sign or space.
        const QRegularExpression decimal("^[0-9]+$");
        QVERIFY(decimal.match(DRIMOLA->Label1->caption()).hasMatch());
        QVERIFY(decimal.match(DRIMOLA->Label3->caption()).hasMatch());
    }

    void reseedsFromTheClockAtEveryProblem() {
        // Two runs whose clocks agree pose the same problems; a different clock, others.
        std::vector<int> first, second, other;
        for (int i = 0; i < 30; ++i) {
            pose();
            first.push_back(current().key());
        }
        // Starts the program again with the same default clock, so both runs see the same times.
        // Each stop is matched by a start, which leaves the last run for cleanup to stop.
        stopProgram();
        startProgram();
        for (int i = 0; i < 30; ++i) {
            pose();
            second.push_back(current().key());
        }
        stopProgram();
        startProgram(1000);
        for (int i = 0; i < 30; ++i) {
            pose();
            other.push_back(current().key());
        }
        QCOMPARE(first, second);
        QVERIFY(first != other);
    }
};

POMURIKA_TEST_MAIN(GeneratorTest)
#include "test_generator.moc"
