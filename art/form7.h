#pragma once

#include "desktop/window.h"
#include "ui/controls.h"

// Holds the sprite sheet; never shown.
class TForm7 : public desktop::Window {
    Q_OBJECT

public:
    TForm7();

    ui::Image* Image1{}; // the sprite sheet, 640 × 400
};

extern TForm7* Form7;
