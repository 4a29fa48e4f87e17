#pragma once

#include "ui/window.h"

// Holds the pictures cut from the sprite sheet; never shown.
class TForm1 : public ui::Window {
    Q_OBJECT

public:
    TForm1();
};

extern TForm1* Form1;
