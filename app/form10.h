#pragma once

#include "desktop/backdrop.h"
#include "ui/controls.h"

#include <cstdint>

// The green backdrop over the whole screen. Its start sequence strips its border, shows the
// pattern chooser, raises the main window and poses a problem; every repaint starts it again.
class TForm10 : public desktop::Backdrop {
    Q_OBJECT

public:
    TForm10();

    // Ticks since the backdrop last repainted: 1 to 6 run the start sequence, then the timer
    // sleeps until the next repaint.
    std::int32_t BackdropTicks = 0;

    ui::Timer* Timer1{};

    void Timer1Timer(QObject* Sender);
    void FormPaint(QObject* Sender);
    void FormActivate(QObject* Sender);
};

extern TForm10* Form10;
