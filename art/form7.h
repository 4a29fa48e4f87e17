#pragma once

#include "ui/window.h"

// Holds the sprite sheet; never shown.
class TForm7 : public ui::Window {
    Q_OBJECT

public:
    TForm7();
};

extern TForm7* Form7;
