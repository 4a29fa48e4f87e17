// The dango board: layout for the minuend, the take-away and how the judge drives them.
#include "tests/support/fixture.h"

#include "hints/form2.h"

using namespace testing;

namespace {

// Steps the take-away by hand, so that a test need not wait for the timer.
void shrinkTick(int times = 1) {
    for (int i = 0; i < times; ++i)
        DRIMOLA->Timer1->tick();
}

// Numbers of the images showing, for a compact comparison.
QList<int> showing(std::span<ui::Image* const> images) {
    // Asks each image for its own hidden flag, not whether it is visible, so the answer holds
    // while the board itself is closed. The number comes from the name: "Image17" gives 17.
    QList<int> numbers;
    for (ui::Image* image : images)
        if (!image->isHidden())
            numbers << image->objectName().mid(5).toInt();
    return numbers;
}

// Both ends are included; a start above the end gives an empty list, as range(21, 20) does for a
// minuend of 10.
QList<int> range(int from, int to) {
    QList<int> numbers;
    for (int k = from; k <= to; ++k)
        numbers << k;
    return numbers;
}

} // namespace

// In the numbers compared here, images 1 to 10 are the minuend's ten, the ones fill up from 20
// downwards, and overlay k + 20 belongs to dango k. A tick of the take-away hides the next dango
// of the ten and shows its overlay.
class BoardTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        startProgram();
        runStartSequence();
    }
    void cleanup() { stopProgram(); }

    void windowProperties() {
        QCOMPARE(Form2->framePosition(), QPoint(63, 29));
        QCOMPARE(Form2->size(), QSize(109, 412));
        QCOMPARE(Form2->windowTitle(), QString("　　　　"));
        QCOMPARE(Form2->border(), desktop::Border::SingleNoButtons);
        QVERIFY(Form2->keyPreview());
        QCOMPARE(Form2->Image[1]->geometry(), QRect(16, 24, 33, 33));
        QCOMPARE(Form2->Image[6]->geometry(), QRect(16, 200, 33, 33));
        QCOMPARE(Form2->Image[20]->geometry(), QRect(64, 328, 33, 33));
        QCOMPARE(Form2->Image[30]->geometry(), QRect(16, 328, 33, 33));
        QCOMPARE(Form2->Button1->geometry(), QRect(0, 399, 113, 17));
        for (int k = 1; k <= 30; ++k)
            QCOMPARE(Form2->Image[k]->picture().size(), QSize(32, 32));
        // Each overlay lies under its dango.
        const QObjectList& stack = Form2->children();
        for (int k = 1; k <= 10; ++k)
            QVERIFY(stack.indexOf(Form2->Image[k + 20]) < stack.indexOf(Form2->Image[k]));
    }

    void layoutForEveryMinuend_data() {
        QTest::addColumn<int>("minuend");
        QTest::addColumn<QList<int>>("yellow");
        // One yellow dango for each unit above ten: 13 gives 18 to 20, and 18 gives 13 to 20.
        for (int m = 10; m <= 18; ++m)
            QTest::addRow("%d", m) << m << range(21 - (m - 10), 20);
    }

    void layoutForEveryMinuend() {
        QFETCH(int, minuend);
        QFETCH(QList<int>, yellow);
        // Taking away 9 suits every minuend here, leaving 1 to 9.
        poseProblem(minuend, 9);
        DRIMOLA->Button15Click(DRIMOLA->Button15);
        QVERIFY(Form2->isVisible());
        QCOMPARE(showing(Form2->ones()), yellow);
        QCOMPARE(showing(Form2->tens()), range(1, 10));
        QCOMPARE(showing(Form2->overlays()), QList<int>{});
    }

    void takeAway_data() {
        QTest::addColumn<int>("subtrahend");
        QTest::newRow("1") << 1;
        QTest::newRow("5") << 5;
        QTest::newRow("9") << 9;
    }

    void takeAway() {
        QFETCH(int, subtrahend);
        poseProblem(10, subtrahend);
        DRIMOLA->Button17Click(DRIMOLA->Button17);
        QVERIFY(Form2->isVisible());
        // The flag is looked at before each tick, so it has to stay on up to the last dango. With
        // 5 to take away, the third tick leaves 4 to 10 and shows overlays 21 to 23.
        for (int k = 1; k <= subtrahend; ++k) {
            QCOMPARE(Drill.ShrinkActive, 1);
            shrinkTick();
            QCOMPARE(showing(Form2->tens()), range(k + 1, 10));
            QCOMPARE(showing(Form2->overlays()), range(21, 20 + k));
        }
        QCOMPARE(Drill.ShrinkActive, 0);
        QCOMPARE(Drill.ShrinkStep, subtrahend);
        // Ticks that come after the end must change nothing.
        shrinkTick(20);
        QCOMPARE(showing(Form2->tens()), range(subtrahend + 1, 10));
        QVERIFY(Form2->Image[10]->isVisible());
    }

    void twoIdleTicksAfterTwoWrongTries() {
        poseProblem(13, 8);
        Drill.WrongTries = 2;
        DRIMOLA->Button17Click(DRIMOLA->Button17);
        QCOMPARE(Drill.ShrinkStep, -2);
        // The step goes from -2 to 0 without touching a dango; the third tick makes it 1 and takes
        // the first.
        shrinkTick(2);
        QCOMPARE(showing(Form2->tens()), range(1, 10));
        shrinkTick();
        QCOMPARE(showing(Form2->tens()), range(2, 10));
    }

    void madaWakannaiOnAnOpenBoardRestartsWithoutLayingOut() {
        poseProblem(13, 3);
        DRIMOLA->Button17Click(DRIMOLA->Button17);
        shrinkTick(2);
        DRIMOLA->Button17Click(DRIMOLA->Button17);
        QCOMPARE(Drill.ShrinkStep, 0);
        QCOMPARE(showing(Form2->tens()), range(3, 10)); // still green
        // The count starts over but the dangoes do not come back: the first two ticks meet dangoes
        // 1 and 2, already gone, and only the third takes another.
        shrinkTick(3);
        QCOMPARE(showing(Form2->tens()), range(4, 10));
        QCOMPARE(Drill.ShrinkActive, 0);
        shrinkTick(5);
        QCOMPARE(showing(Form2->tens()), range(4, 10));
    }

    void wakannaiAfterATakeAwayBringsAllBack() {
        poseProblem(12, 4);
        DRIMOLA->Button17Click(DRIMOLA->Button17);
        shrinkTick(4);
        DRIMOLA->Button15Click(DRIMOLA->Button15);
        QCOMPARE(showing(Form2->tens()), range(1, 10));
        QCOMPARE(showing(Form2->overlays()), QList<int>{});
        QCOMPARE(showing(Form2->ones()), (QList<int>{19, 20}));
        QCOMPARE(Drill.ShrinkActive, 0);
    }

    void newProblemDuringATakeAwayLeavesTheNewBoardWhole() {
        poseProblem(17, 9);
        DRIMOLA->Button17Click(DRIMOLA->Button17);
        shrinkTick(3);
        poseProblem(11, 2);
        QVERIFY(Form2->isHidden());
        // Were the old take-away still armed, these ticks would eat into the new board, and the
        // ten would not be whole when it opens below.
        shrinkTick(10);
        DRIMOLA->Button17Click(DRIMOLA->Button17); // arming afresh still runs
        QCOMPARE(showing(Form2->tens()), range(1, 10));
        shrinkTick(2);
        QCOMPARE(showing(Form2->tens()), range(3, 10));
    }

    void wakannaiDuringATakeAwayEndsIt() {
        poseProblem(14, 9);
        DRIMOLA->Button17Click(DRIMOLA->Button17);
        shrinkTick(2);
        DRIMOLA->Button15Click(DRIMOLA->Button15);
        // A take-away left running would take dangoes from the fresh layout here.
        shrinkTick(5);
        QCOMPARE(showing(Form2->tens()), range(1, 10));
    }

    void judgeDrivesTheBoard() {
        poseProblem(13, 8);
        answer(4); // first wrong try: the board opens, laid out
        QVERIFY(Form2->isVisible());
        QCOMPARE(Drill.ShrinkActive, 0);
        QCOMPARE(showing(Form2->ones()), (QList<int>{18, 19, 20}));
        answer(4); // second: the take-away, no idle ticks
        QCOMPARE(Drill.ShrinkActive, 1);
        QCOMPARE(Drill.ShrinkStep, 0);
        shrinkTick(3);
        QCOMPARE(showing(Form2->tens()), range(4, 10));
        answer(4); // third: laid out afresh, then two idle ticks
        QCOMPARE(showing(Form2->tens()), range(1, 10));
        QCOMPARE(Drill.ShrinkStep, -2);
        // Two idle ticks and eight that take make ten, which leaves dangoes 9 and 10.
        shrinkTick(10);
        QCOMPARE(showing(Form2->tens()), range(9, 10));
        QCOMPARE(Drill.ShrinkActive, 0);
    }

    void newProblemHidesTheBoard() {
        poseProblem(15, 7);
        DRIMOLA->Button15Click(DRIMOLA->Button15);
        // The test does not choose the problem this button poses, so the ones, which depend on its
        // minuend, are not compared.
        DRIMOLA->Button13Click(DRIMOLA->Button13);
        QVERIFY(Form2->isHidden());
        QCOMPARE(showing(Form2->tens()), range(1, 10));
        QCOMPARE(showing(Form2->overlays()), QList<int>{});
    }
};

POMURIKA_TEST_MAIN(BoardTest)
#include "test_board.moc"
