#pragma once

#include "ui/controls.h"
#include "ui/window.h"

// The reward for each hundredth problem solved at the first try.
class TForm5 : public ui::Window {
    Q_OBJECT

public:
    TForm5();

    ui::Label* Label1{};
    ui::Label* Label2{};    // the number of problems, written by the judge
    QPushButton* Button1{}; // "もっとやりたい"
    QPushButton* Button2{}; // "もうおしまい"

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
};

extern TForm5* Form5;
