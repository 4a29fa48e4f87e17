#pragma once

#include "desktop/window.h"
#include "ui/controls.h"

// The main window, where the drill happens. Its handlers are defined by the subsystem that
// owns them: drill/ (layout, problems, entry, judge), hints/ (the dango board), art/.
class TDRIMOLA : public desktop::Window {
    Q_OBJECT

public:
    TDRIMOLA();

    // The problem line and the feedback line.
    ui::Label* Label1{}; // minuend
    ui::Label* Label2{}; // "－"
    ui::Label* Label3{}; // subtrahend
    ui::Label* Label4{}; // "＝"
    ui::Label* Label5{}; // the answer place
    ui::Label* Label6{}; // praise
    ui::Label* Label7{}; // first reproach
    ui::Label* Label8{}; // second reproach
    ui::Label* Label9{}; // third and later reproach
    ui::Label* Label10{};
    ui::Label* Label11{};

    ui::Image* Image1{}; // the praise picture
    ui::Image* Image2{}; // the pencil in hand
    ui::Image* Image3{}; // Image3 … Image8: the praise picture's store
    ui::Image* Image4{};
    ui::Image* Image5{};
    ui::Image* Image6{};
    ui::Image* Image7{};
    ui::Image* Image8{};
    ui::Image* Image20{}; // sticks on the ledge
    ui::Image* Image30{};
    ui::Image* Image40{}; // the pencil at rest
    ui::Image* Image10{}; // the orange bar: clears the counters

    QPushButton* Button1{};
    QPushButton* Button2{};
    QPushButton* Button3{};
    QPushButton* Button4{};
    QPushButton* Button5{};
    QPushButton* Button6{};
    QPushButton* Button7{};
    QPushButton* Button8{};
    QPushButton* Button9{};
    QPushButton* Button10{};
    QPushButton* Button11{}; // "おしまい"
    QPushButton* Button12{}; // hidden: the judge
    QPushButton* Button13{}; // "もんだい"
    QPushButton* Button14{}; // hidden: lay the board out
    QPushButton* Button15{}; // "わかんない"
    QPushButton* Button16{}; // hidden: arm the take-away
    QPushButton* Button17{}; // "まだわかんない"
    QPushButton* Button19{}; // "けす"
    QPushButton* Button20{}; // the ledge
    QPushButton* Button21{}; // hidden: the picture distribution
    ui::RadioGroup* RadioGroup1{};
    QLineEdit* Edit1{}; // problems done
    QLineEdit* Edit2{}; // first-try successes

    ui::Timer* Timer1{}; // dango take-away
    ui::Timer* Timer2{}; // automatic next problem
    ui::Timer* Timer3{}; // pencil animation

    // drill/drimola.cpp
    void Image10Click(QObject* Sender);
    void Button11Click(QObject* Sender);

    // drill/generator.cpp
    void Button13Click(QObject* Sender);

    // drill/entry.cpp
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void Button5Click(QObject* Sender);
    void Button6Click(QObject* Sender);
    void Button7Click(QObject* Sender);
    void Button8Click(QObject* Sender);
    void Button9Click(QObject* Sender);
    void Button10Click(QObject* Sender);
    void Button19Click(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar Key);
    void Timer3Timer(QObject* Sender);

    // drill/judge.cpp
    void Button12Click(QObject* Sender);
    void Timer2Timer(QObject* Sender);

    // hints/board.cpp
    void Button14Click(QObject* Sender);
    void Button15Click(QObject* Sender);
    void Button16Click(QObject* Sender);
    void Button17Click(QObject* Sender);
    void Timer1Timer(QObject* Sender);

    // art/distribution.cpp
    void Button21Click(QObject* Sender);

    // art/patterns.cpp
    void FormPaint(QObject* Sender);

private:
    // The judge's two branches (drill/judge.cpp).
    void judgeCorrect();
    void judgeWrong();

    void buildLayout();
    void wireHandlers();
    void digit(std::int32_t d);
};

extern TDRIMOLA* DRIMOLA;
