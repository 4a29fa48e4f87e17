#include "drill/drillstate.h"
#include "drill/drimola.h"
#include "rewards/form3.h"
#include "rewards/form4.h"
#include "rewards/form5.h"
#include "ui/accessible.h"
#include "ui/beep.h"
#include "ui/number.h"

namespace {

// Runs of right answers that a reward window celebrates: every tenth with the rosette, every
// fiftieth with its own window instead; and every hundredth first-try success.
constexpr std::int32_t rosetteRun = 10;
constexpr std::int32_t longRun = 50;
constexpr std::int64_t firstTryMilestone = 100;
// Ticks of the 100 ms timer from a right answer to the next problem.
constexpr std::int32_t ticksToNextProblem = 12;

// n + 1 in 64 bits: the box may hold the largest 32-bit number.
std::int64_t nextCount(const QLineEdit* box) {
    return std::int64_t{ui::parseWholeNumber(box->text())} + 1;
}

QString numbered(std::int64_t n, const char* suffix) {
    return QString::number(n) + QString::fromUtf8(suffix);
}

} // namespace

void TDRIMOLA::Button12Click(QObject*) {
    Drill.AutoNextTicks = 0;
    if (Drill.EnteredAnswer > 9)
        Drill.EnteredAnswer %= 10;
    Label5->setCaption(QString::number(Drill.EnteredAnswer));
    if (Drill.EnteredAnswer == Drill.CorrectAnswer)
        judgeCorrect();
    else
        judgeWrong();
    Image40->show();
}

void TDRIMOLA::judgeCorrect() {
    Image1->show();
    Drill.Streak += 1;
    Drill.AutoNextPending = 0;
    const std::int32_t streak = Drill.Streak;
    // A box that does not hold a whole number ends the judgement at its first read.
    if (streak % longRun == 0 && nextCount(Edit2) % firstTryMilestone != 0) {
        Form3->Label1->setCaption(numbered(streak, "だい れんぞく"));
        Form3->showAndActivate();
    }
    if (const std::int64_t next = nextCount(Edit2); next % firstTryMilestone == 0 && next - 1 > 1) {
        Form5->Label2->setCaption(numbered(next, "だいもできてりっぱだよ"));
        Form5->showAndActivate();
    }
    if (streak % rosetteRun == 0 && streak % longRun != 0) {
        Form4->Label2->setCaption(numbered(streak, "だいつづけて"));
        Form4->showAndActivate();
    }
    Label6->show();
    ui::announce(this, Label6->caption());
    for (ui::Label* label : {Label7, Label8, Label9})
        label->hide();
    if (RadioGroup1->itemIndex() == 0) {
        Drill.AutoNextPending = 1;
        Timer2->wake();
    }
    if (Drill.WrongTries == 0)
        Drill.FirstTryCount += 1;
    ui::rewrite(Edit1, QString::number(Drill.ProblemsDone));
    ui::rewrite(Edit2, QString::number(Drill.FirstTryCount));
}

void TDRIMOLA::judgeWrong() {
    ui::beep();
    Drill.Streak = 0;
    Image1->hide();
    // The reproach and the hints go by the wrong tries before this one.
    ui::Label* const reproaches[] = {Label7, Label8, Label9};
    const std::int32_t tries = Drill.WrongTries;
    ui::Label* const shown = reproaches[tries >= 2 ? 2 : tries];
    for (ui::Label* label : reproaches)
        label->setVisible(label == shown);
    ui::announce(this, shown->caption());
    Label6->hide();
    if (tries == 0) {
        Button15Click(Button15);
    } else if (tries == 1) {
        Button17Click(Button17);
    } else {
        Button15Click(Button15);
        Button17Click(Button17);
    }
    Drill.WrongTries += 1;
}

void TDRIMOLA::Timer2Timer(QObject* Sender) {
    if (Drill.AutoNextPending != 1) {
        Timer2->sleep(); // until a right answer arms it
        return;
    }
    Drill.AutoNextTicks += 1;
    if (Drill.AutoNextTicks == ticksToNextProblem) {
        Button13Click(Sender);
        Drill.AutoNextPending = 0;
    }
}
