#pragma once

#include "desktop/window.h"
#include "ui/controls.h"

// The reward for fifty correct answers in a row; it stays until "もっとやる".
class TForm3 : public desktop::Window {
    Q_OBJECT

public:
    TForm3();

    ui::Image* Image1{}; // the kitten photograph
    ui::Label* Label1{}; // the run length, written by the judge
    ui::Label* Label2{};
    QPushButton* BitBtn1{}; // "もっとやる"

    void BitBtn1Click(QObject* Sender);
};

extern TForm3* Form3;
