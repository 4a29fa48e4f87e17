/*
 * Plays the user and the event loop for the tests. startProgram comes first, as the other helpers
 * reach into the windows it creates, and stopProgram takes them down. In between, poseProblem sets
 * a known subtraction, and answer clicks a digit and ticks the timer by hand.
 */
#include "tests/support/fixture.h"

#include "app/fonts.h"
#include "art/form1.h"
#include "art/form7.h"
#include "art/form9.h"
#include "hints/form2.h"
#include "rewards/form3.h"
#include "rewards/form4.h"
#include "rewards/form5.h"
#include "rewards/form6.h"
#include "ui/random.h"

namespace testing {

void startProgram(std::uint64_t clockStart) {
    app::installFontSubstitutions({QStringLiteral(POMURIKA_TRIMMED_FONTS)});
    // Each reading is one higher than the last (1, 2, 3 from the default start), so the readings
    // repeat from run to run.
    ui::random().setClock([next = clockStart]() mutable { return next++; });
    app::createWindowSet();
    app::showMainWindow();
    // What the loop does first: the platform's show and activation events.
    QCoreApplication::processEvents();
}

void stopProgram() {
    app::destroyWindowSet();
    ui::random().setClock({});
}

QList<desktop::Window*> allWindows() {
    return {DRIMOLA, Form2, Form3, Form4, Form5, Form6, Form1, Form7, Form9, Form10};
}

desktop::Window* windowNamed(const QString& name) {
    for (desktop::Window* w : allWindows())
        if (w->name() == name)
            return w;
    return nullptr;
}

void runStartSequence() {
    for (int i = 0; i < 6; ++i)
        Form10->Timer1->tick();
}

void poseProblem(int minuend, int subtrahend) {
    DRIMOLA->Button13Click(DRIMOLA->Button13);
    // The captions replace the problem just posed, so CorrectAnswer has to change with them: 12
    // and 5 give 7.
    DRIMOLA->Label1->setCaption(QString::number(minuend));
    DRIMOLA->Label3->setCaption(QString::number(subtrahend));
    Drill.CorrectAnswer = minuend - subtrahend;
    DRIMOLA->Button14Click(DRIMOLA->Button14);
}

QPushButton* keypad(int digit) {
    // digit must be 0 to 9; Button10 comes first as the key for 0.
    QPushButton* const keys[] = {
        DRIMOLA->Button10, DRIMOLA->Button1, DRIMOLA->Button2, DRIMOLA->Button3, DRIMOLA->Button4,
        DRIMOLA->Button5,  DRIMOLA->Button6, DRIMOLA->Button7, DRIMOLA->Button8, DRIMOLA->Button9};
    return keys[digit];
}

void answer(int digit) {
    keypad(digit)->click();
    for (int i = 0; i < 5; ++i)
        DRIMOLA->Timer3->tick();
}

} // namespace testing
