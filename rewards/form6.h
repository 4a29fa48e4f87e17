#pragma once

#include "ui/controls.h"
#include "ui/window.h"

// The cheering companion.
class TForm6 : public ui::Window {
    Q_OBJECT

public:
    TForm6();

    ui::Image* Image1{}; // the kitten photograph
    ui::Label* Label1{}; // the message

    void FormKeyPress(QObject* Sender, QChar Key);
};

extern TForm6* Form6;
