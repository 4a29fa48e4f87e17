/*
 * Picks a new subtraction problem and puts it on the window. The draw skips problems in the
 * history, and the chosen key is then stored there. The handler serves both the button and the
 * automatic timer.
 */
#include "drill/generator.h"

#include "drill/drimola.h"
#include "hints/form2.h"
#include "ui/accessible.h"

#include <algorithm>

Problem drawProblem(const DrillState& state, ui::Random& random) {
    // The loop can end because there are 45 problems and at most 43 are remembered between draws.
    for (;;) {
        const std::int32_t d = random.intBelow(9) + 1;
        // Keeps s between 10 - d and 9, so the minuend is at least 10: d = 3 allows 7 to 9, giving
        // 10 to 12.
        const std::int32_t s = random.intBelow(d) + 10 - d;
        const Problem problem{d + s, s, d};
        const auto& history = state.History;
        if (std::find(history.begin() + 1, history.end(), problem.key()) == history.end())
            return problem;
    }
}

void rememberProblem(DrillState& state, std::int32_t key) {
    state.HistoryCount += 1;
    state.History[static_cast<std::size_t>(state.HistoryCount)] = key;
    // The key just stored is wiped too, and the next goes to slot 2.
    if (state.HistoryCount == HistorySlots) {
        state.History.fill(0);
        state.HistoryCount = 1;
    }
}

void TDRIMOLA::Button13Click(QObject* Sender) {
    Image2->show();
    Image40->hide();
    // Written before the increment, so the new problem is not counted in the box until it is
    // solved.
    ui::rewrite(Edit1, QString::number(Drill.ProblemsDone));
    Drill.ProblemsDone += 1;
    for (ui::Label* label : {Label6, Label7, Label8, Label9})
        label->hide();
    for (ui::Label* label : {Label1, Label3, Label5, Label2, Label4})
        label->show();
    Drill.WrongTries = 0;

    ui::random().reseedFromClock();
    const Problem problem = drawProblem(Drill, ui::random());
    rememberProblem(Drill, problem.key());
    Drill.CorrectAnswer = problem.difference;

    Label1->setCaption(QString::number(problem.minuend));
    Label2->setCaption(QStringLiteral("－"));
    Label3->setCaption(QString::number(problem.subtrahend));
    Label4->setCaption(QStringLiteral("＝"));
    Label5->setCaption(QString());
    // The problem line is five labels; a screen reader hears it as one sentence.
    ui::announce(this,
                 QStringLiteral("%1 ひく %2 は").arg(problem.minuend).arg(problem.subtrahend));
    Drill.EnteredAnswer = 0;
    Image1->hide();

    // Must follow the captions, since the board takes its units from Label1.
    Button14Click(Sender);
    for (ui::Image* overlay : Form2->overlays())
        overlay->hide();
    for (ui::Image* dango : Form2->tens())
        dango->show();
    Form2->hide();
}
