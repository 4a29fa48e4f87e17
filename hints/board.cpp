#include "drill/drillstate.h"
#include "drill/drimola.h"
#include "hints/form2.h"
#include "ui/number.h"

void TDRIMOLA::Button14Click(QObject*) {
    // A take-away under way ends here, so an old count never turns dango green on a board
    // laid out afresh; arming after the layout still runs.
    Drill.ShrinkActive = 0;
    for (int k = 20; k >= 11; --k)
        Form2->Image[k]->hide();
    for (int k = 30; k >= 21; --k)
        Form2->Image[k]->hide();
    for (int k = 1; k <= 10; ++k)
        Form2->Image[k]->show();
    // The units above ten stand at the foot of the ones column.
    const std::int32_t n = ui::parseWholeNumber(Label1->caption());
    for (int k = 20; k >= 13; --k)
        if (n > 10 + (20 - k))
            Form2->Image[k]->show();
}

void TDRIMOLA::Button15Click(QObject* Sender) {
    Form2->showAndActivate();
    Button14Click(Sender);
}

void TDRIMOLA::Button16Click(QObject*) {
    Drill.ShrinkActive = 1;
    Drill.ShrinkStep = 0;
    // Two idle ticks first, so that a board just laid out is seen whole.
    if (Drill.WrongTries > 1)
        Drill.ShrinkStep = -2;
    Timer1->wake();
}

void TDRIMOLA::Button17Click(QObject* Sender) {
    Button16Click(Sender);
    if (Form2->isHidden())
        Form2->showAndActivate();
}

void TDRIMOLA::Timer1Timer(QObject*) {
    if (Drill.ShrinkActive == 1) {
        Drill.ShrinkStep += 1;
        // Dango 10 never goes: the lowest blue dango always stays.
        if (const std::int32_t k = Drill.ShrinkStep; k >= 1 && k <= 9) {
            Form2->Image[k]->hide();
            Form2->Image[k + 20]->show();
        }
    }
    if (ui::parseWholeNumber(Label3->caption()) == Drill.ShrinkStep)
        Drill.ShrinkActive = 0;
    if (Drill.ShrinkActive != 1)
        Timer1->sleep(); // until the next take-away is armed
}
