#pragma once

#include "ui/window.h"

// The pattern chooser "すきなもようでどうぞ".
class TForm9 : public ui::Window {
    Q_OBJECT

public:
    TForm9();

    void FormCreate(QObject* Sender);
};

extern TForm9* Form9;
