#pragma once

#include "desktop/window.h"
#include "ui/controls.h"

// The reward for each hundredth problem solved at the first try.
class TForm5 : public desktop::Window {
    Q_OBJECT

public:
    TForm5();

    // Pictures in stacking order from the bottom, the labels among them.
    ui::Image* Image1{}; // lion
    ui::Label* Label1{};
    ui::Label* Label2{};    // the number of problems, written by the judge
    ui::Image* Image2{};    // bear
    ui::Image* Image3{};    // rice ball
    ui::Image* Image5{};    // koala
    ui::Image* Image6{};    // monkey
    ui::Image* Image8{};    // giraffe
    ui::Image* Image4{};    // rice ball
    ui::Image* Image7{};    // cow
    QPushButton* Button1{}; // "もっとやりたい"
    QPushButton* Button2{}; // "もうおしまい"

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
};

extern TForm5* Form5;
