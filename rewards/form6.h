#pragma once

#include "desktop/window.h"
#include "ui/controls.h"

#include <cstdint>

// The cheering companion: every five minutes the kitten pops up for three seconds with a
// message that changes as the time spent grows.
class TForm6 : public desktop::Window {
    Q_OBJECT

public:
    TForm6();

    // Ticks of Timer2 since the start; never reset.
    std::int32_t CheerTicks = 0;

    ui::Image* Image1{}; // the kitten photograph
    ui::Label* Label1{}; // the message
    ui::Timer* Timer2{};

    void Timer2Timer(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar Key);
};

extern TForm6* Form6;
