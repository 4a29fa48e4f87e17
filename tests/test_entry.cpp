// Answer entry: digits, the clear action, typed characters and the pencil animation.
#include "tests/support/fixture.h"

#include "desktop/screen.h"

#include "hints/form2.h"
#include "rewards/form3.h"
#include "rewards/form4.h"
#include "rewards/form5.h"
#include "rewards/form6.h"

#include "drill/entry.h"

#include <QInputMethodQueryEvent>

using namespace testing;

namespace {

// Calls the timer's handler directly, so an animation advances by exact steps and no test waits
// for real time. Five ticks after a digit complete one animation.
void pencilTick() { DRIMOLA->Timer3Timer(DRIMOLA->Timer3); }

// One action of an entry script: a digit button, "c" for けす, "p" for a new problem,
// "t" for one pencil tick.
void play(const QString& script) {
    // Characters are played in order, and one with no meaning here is skipped silently. Digits and
    // けす only change the entry; judging needs the ticks, so a script decides by the place of its
    // t's what falls inside one animation.
    for (QChar c : script) {
        if (c.isDigit())
            drillKeyPress(DRIMOLA, c);
        else if (c == u'c')
            DRIMOLA->Button19->click();
        else if (c == u'p')
            DRIMOLA->Button13Click(DRIMOLA->Button13);
        else if (c == u't')
            pencilTick();
    }
}

} // namespace

// Plays entry scripts against a known problem, then reads the label, the entered number and the
// count of wrong tries. A digit extends the number and starts the pencil, and the fifth tick
// judges the last digit.
class EntryTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        startProgram();
        runStartSequence();
        // 13 and 8 make 5 the right answer, which the expected counts of wrong tries rest on.
        poseProblem(13, 8);
    }
    void cleanup() { stopProgram(); }

    void entryCases_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("entered");
        QTest::addColumn<int>("wrongTries");
        // The 3 arrives after two ticks and does not restart the pencil: two ticks and three more
        // make the five of one animation. The number is then 73, judged by its last digit and left
        // as 3.
        QTest::newRow("7 then 3 in one animation: one judgement, of 3") << "7tt3ttt"
                                                                        << "3" << 3 << 1;
        // A judged digit stays as the start of the next number: 4 is wrong, 2 makes it 42, and the
        // second judgement takes 2, also wrong.
        QTest::newRow("judged 4, then 2: 42, judged 2") << "4ttttt2ttttt"
                                                        << "2" << 2 << 2;
        QTest::newRow("judged 1, then 0: 10, judged 0") << "1ttttt0ttttt"
                                                        << "0" << 0 << 2;
        // Clearing empties the number but does not stop the pencil, so the remaining three ticks
        // judge 0 as a wrong try.
        QTest::newRow("けす during the animation judges 0") << "5ttcttt"
                                                            << "0" << 0 << 1;
        // The animation outlives the old problem in the same way, and its judgement counts against
        // the new one.
        QTest::newRow("new problem during the animation judges 0") << "5ttpttt"
                                                                   << "0" << 0 << 1;
        QTest::newRow("the right answer") << "5ttttt"
                                          << "5" << 5 << 0;
    }

    void entryCases() {
        QFETCH(QString, script);
        QFETCH(QString, shown);
        QFETCH(int, entered);
        QFETCH(int, wrongTries);
        play(script);
        QCOMPARE(DRIMOLA->Label5->caption(), shown);
        QCOMPARE(Drill.EnteredAnswer, entered);
        QCOMPARE(Drill.WrongTries, wrongTries);
        QCOMPARE(Drill.PencilPending, 0);
        QCOMPARE(Drill.PencilStep, 0);
    }

    void digitBuildsTheNumberWithoutJudging() {
        play("42");
        QCOMPARE(Drill.EnteredAnswer, 42);
        // Still 2 after two digits, as after a single one in typedCharacters, so this is not a
        // count of digits.
        QCOMPARE(Drill.PencilPending, 2);
        QCOMPARE(DRIMOLA->Label5->caption(), QString());
        QCOMPARE(Drill.WrongTries, 0);
    }

    void clearWhileIdle() {
        play("4ttttt");
        QCOMPARE(DRIMOLA->Label5->caption(), QString("4"));
        play("c");
        QCOMPARE(DRIMOLA->Label5->caption(), QString());
        QCOMPARE(Drill.EnteredAnswer, 0);
        // Ten ticks would complete two animations. The count stays at the 1 earned by the 4, so
        // clearing while idle starts none.
        play("tttttttttt");
        QCOMPARE(Drill.WrongTries, 1); // no judgement followed
    }

    void pencilAnimationSteps() {
        QCOMPARE(DRIMOLA->Image2->pos(), QPoint(208, 48));
        play("4ttttt");
        play("c");
        // The clear has already emptied the label. Putting text back gives the new animation
        // something to remove, so the empty caption checked in the loop is its doing.
        DRIMOLA->Label5->setCaption("9");
        play("5");
        // Position after each of the first four ticks: step n is path[n - 1].
        const QPoint path[] = {{193, 30}, {209, 33}, {198, 40}, {206, 46}};
        for (int step = 1; step <= 4; ++step) {
            pencilTick();
            QCOMPARE(Drill.PencilStep, step);
            QCOMPARE(DRIMOLA->Image2->pos(), path[step - 1]);
            QVERIFY(DRIMOLA->Image2->isVisible());
            QVERIFY(!DRIMOLA->Image40->isVisible());
            QCOMPARE(DRIMOLA->Label5->caption(), QString());
        }
        pencilTick();
        // The pencil comes to rest 8 pixels left of its stored place at 208, and the hidden
        // Image40 returns as Image2 goes.
        QCOMPARE(DRIMOLA->Image2->pos(), QPoint(200, 48));
        QVERIFY(!DRIMOLA->Image2->isVisible());
        QVERIFY(DRIMOLA->Image40->isVisible());
        QCOMPARE(DRIMOLA->Label5->caption(), QString("5"));
    }

    void longBurstNeverOverflowsAndJudgesTheLastDigit() {
        // Twelve digits inside one animation: far past 32 bits.
        play("987654321987");
        QVERIFY(Drill.EnteredAnswer >= 0);
        // The higher digits may be dropped once the number no longer fits, so only the sign and
        // the last digit are fixed.
        QCOMPARE(Drill.EnteredAnswer % 10, 7);
        // No tick has run, so these fifteen digits go on from the twelve before them, still in one
        // animation. The last is 5, the right answer, hence no wrong try.
        play("123456789012345");
        QCOMPARE(Drill.EnteredAnswer % 10, 5);
        play("ttttt");
        QCOMPARE(DRIMOLA->Label5->caption(), QString("5"));
        QCOMPARE(Drill.WrongTries, 0);
    }

    void appendDigitKeepsTheLastDigits() {
        QCOMPARE(appendDigit(0, 7), 7);
        // 214748364 * 10 + 7 is exactly the largest 32-bit value and must be kept whole. With 8 it
        // would be one too large, so the next line asks for the last digit only.
        QCOMPARE(appendDigit(214748364, 7), 2147483647);
        QCOMPARE(appendDigit(214748364, 8) % 10, 8);
        QCOMPARE(appendDigit(2147483647, 9) % 10, 9);
        QVERIFY(appendDigit(2147483647, 9) > 0);
    }

    void typedCharacters_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("entered");
        QTest::newRow("main window") << "DRIMOLA" << true;
        QTest::newRow("dango board") << "Form2" << true;
        QTest::newRow("ten in a row") << "Form4" << true;
        QTest::newRow("companion") << "Form6" << true;
        QTest::newRow("fifty in a row") << "Form3" << false;
        QTest::newRow("hundredth success") << "Form5" << false;
    }

    void typedCharacters() {
        QFETCH(QString, window);
        QFETCH(bool, entered);
        desktop::Window* target = nullptr;
        for (desktop::Window* w :
             QList<desktop::Window*>{DRIMOLA, Form2, Form3, Form4, Form5, Form6})
            if (w->name() == window)
                target = w;
        target->show();
        target->raiseAndActivate();
        // Keys are sent to the screen's native window, as the window system would send them, so
        // the way to the active window is tested too.
        QWindow* screen = desktop::Screen::instance().windowHandle();
        QTest::keyClick(screen, Qt::Key_3, Qt::NoModifier);
        QCOMPARE(Drill.EnteredAnswer, entered ? 3 : 0);
        QCOMPARE(Drill.PencilPending, entered ? 2 : 0);
        // A period clears the entry as けす does. The letter after it must leave the 0 alone.
        QTest::keyClick(screen, Qt::Key_Period, Qt::NoModifier);
        QCOMPARE(Drill.EnteredAnswer, 0);
        QTest::keyClick(screen, Qt::Key_A, Qt::NoModifier);
        QCOMPARE(Drill.EnteredAnswer, 0);
    }

    void digitTypedIntoEdit2IsAlsoAnAnswerDigit() {
        DRIMOLA->raiseAndActivate();
        DRIMOLA->Edit2->setFocus();
        // Puts the caret after the stored 0, so the typed 9 makes 09 and not 90.
        DRIMOLA->Edit2->setCursorPosition(1);
        QWindow* screen = desktop::Screen::instance().windowHandle();
        QTest::keyClick(screen, Qt::Key_9, Qt::NoModifier);
        QCOMPARE(Drill.EnteredAnswer, 9);
        QCOMPARE(DRIMOLA->Edit2->text(), QString("09"));
        QTest::keyClick(screen, Qt::Key_Period, Qt::NoModifier);
        // The same key acts twice: it clears the answer and is still typed into the box.
        QCOMPARE(Drill.EnteredAnswer, 0);
        QCOMPARE(DRIMOLA->Edit2->text(), QString("09."));
    }

    // An input method that is switched on (Mozc in hiragana input) takes the keys of a control
    // that accepts one and holds them in its pre-edit. No control of the windows that take
    // typed answers accepts one, so every typed digit stays a plain key: it reaches the drill,
    // and goes into a counter box as the plain digit.
    void noControlTakesAnInputMethod_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << "DRIMOLA";
        QTest::newRow("dango board") << "Form2";
        QTest::newRow("ten in a row") << "Form4";
        QTest::newRow("companion") << "Form6";
    }

    void noControlTakesAnInputMethod() {
        QFETCH(QString, window);
        desktop::Window* target = windowNamed(window);
        target->show();
        QVERIFY(QTest::qWaitForWindowExposed(target));
        target->raiseAndActivate();
        QVERIFY(QTest::qWaitForWindowActive(target));
        // The window itself is included, since it takes the keyboard where no control does.
        QList<QWidget*> focusable{target};
        for (QWidget* w : target->findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(target))
                focusable << w;
        for (QWidget* w : focusable) {
            w->setFocus();
            // setFocus takes effect at once only in an active window, hence the waits above.
            // Without this check the query could go to another widget.
            QCOMPARE(QApplication::focusObject(), w);
            // What Qt's input contexts ask the focus object before they hand it a key.
            QInputMethodQueryEvent query(Qt::ImEnabled);
            QCoreApplication::sendEvent(QApplication::focusObject(), &query);
            QVERIFY2(!query.value(Qt::ImEnabled).toBool(),
                     qPrintable(w->objectName() + " accepts an input method"));
        }
        if (target == DRIMOLA) {
            // Guards the loop above: if the counter boxes were filtered out, it would pass without
            // having asked them.
            QVERIFY(focusable.contains(DRIMOLA->Edit1));
            QVERIFY(focusable.contains(DRIMOLA->Edit2));
        }
    }

    void fullWidthDigitsMatchNothing() {
        // QChar::isDigit is true for this character as well, so a handler that relied on it would
        // take the key as a 3 and fail here.
        drillKeyPress(DRIMOLA, QChar(u'３'));
        QCOMPARE(Drill.EnteredAnswer, 0);
        QCOMPARE(Drill.PencilPending, 0);
    }
};

POMURIKA_TEST_MAIN(EntryTest)
#include "test_entry.moc"
