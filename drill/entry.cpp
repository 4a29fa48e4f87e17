/*
 * Turns keypad clicks and typed characters into an answer and hands it to the judge. Each digit
 * joins Drill.EnteredAnswer and wakes Timer3, whose ticks move the pencil along its path. The last
 * step calls the judge, so entry and judgement are linked by the timer and not by a direct call.
 */
#include "drill/entry.h"

#include "drill/drillstate.h"
#include "drill/drimola.h"

#include <QPoint>

#include <iterator>
#include <limits>

namespace {

// Where the pencil in hand stands at each step of writing the answer.
constexpr QPoint pencilPath[] = {{193, 30}, {209, 33}, {198, 40}, {206, 46}, {200, 48}};

} // namespace

// Expects entered to be zero or more and digit to be 0 to 9. 214748364 with 7 just fits as
// 2147483647; with 8 it is first cut to 14748364 and gives 147483648.
std::int32_t appendDigit(std::int32_t entered, std::int32_t digit) {
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    if (entered > (max - digit) / 10)
        entered %= 100'000'000;
    return entered * 10 + digit;
}

// PencilStep is left alone, so a digit typed while the pencil moves joins the same run: 4 then 2
// makes 42, judged as 2.
void TDRIMOLA::digit(std::int32_t d) {
    Drill.EnteredAnswer = appendDigit(Drill.EnteredAnswer, d);
    Drill.PencilPending = 2;
    Timer3->wake();
}

void TDRIMOLA::Button1Click(QObject*) { digit(1); }
void TDRIMOLA::Button2Click(QObject*) { digit(2); }
void TDRIMOLA::Button3Click(QObject*) { digit(3); }
void TDRIMOLA::Button4Click(QObject*) { digit(4); }
void TDRIMOLA::Button5Click(QObject*) { digit(5); }
void TDRIMOLA::Button6Click(QObject*) { digit(6); }
void TDRIMOLA::Button7Click(QObject*) { digit(7); }
void TDRIMOLA::Button8Click(QObject*) { digit(8); }
void TDRIMOLA::Button9Click(QObject*) { digit(9); }
void TDRIMOLA::Button10Click(QObject*) { digit(0); }

void TDRIMOLA::Button19Click(QObject*) {
    Drill.EnteredAnswer = 0;
    Label5->setCaption(QString());
}

void drillKeyPress(QObject* Sender, QChar Key) {
    using Action = void (TDRIMOLA::*)(QObject*);
    // Indexed by the digit's value, so Button10, the 0 key, comes first.
    static constexpr Action digits[10] = {
        &TDRIMOLA::Button10Click, &TDRIMOLA::Button1Click, &TDRIMOLA::Button2Click,
        &TDRIMOLA::Button3Click,  &TDRIMOLA::Button4Click, &TDRIMOLA::Button5Click,
        &TDRIMOLA::Button6Click,  &TDRIMOLA::Button7Click, &TDRIMOLA::Button8Click,
        &TDRIMOLA::Button9Click,
    };
    // Plain ASCII only: full-width digits from an input method match nothing.
    const char16_t c = Key.unicode();
    if (c >= u'0' && c <= u'9')
        (DRIMOLA->*digits[c - u'0'])(Sender);
    else if (c == u'.')
        DRIMOLA->Button19Click(Sender);
}

void TDRIMOLA::FormKeyPress(QObject* Sender, QChar Key) { drillKeyPress(Sender, Key); }

void TDRIMOLA::Timer3Timer(QObject*) {
    if (Drill.PencilPending != 2) {
        Timer3->sleep(); // until the next digit
        return;
    }
    Drill.PencilStep += 1;
    const std::int32_t step = Drill.PencilStep;
    // Keeps the index into pencilPath within its five points.
    if (step < 1 || step > std::ssize(pencilPath))
        return;
    if (step == 1) {
        Label5->setCaption(QString());
        Image40->hide();
        Image2->show();
    }
    Image2->move(pencilPath[step - 1]);
    // The last step hands the answer to the judge and puts the pencil down.
    if (step == std::ssize(pencilPath)) {
        // Reset so that the next digit starts again from the first point.
        Drill.PencilStep = 0;
        Drill.PencilPending = 0;
        // The entry is not cleared afterwards: a wrong 3 followed by 8 becomes 38, and its last
        // digit is judged.
        Button12Click(Button12);
        Image2->hide();
    }
}
