#pragma once

#include "desktop/window.h"
#include "ui/controls.h"

#include <cstdint>

// The reward for ten correct answers in a row; it closes itself after eight ticks.
class TForm4 : public desktop::Window {
    Q_OBJECT

public:
    TForm4();

    std::int32_t Form4Ticks = 0; // ticks seen while the window shows

    ui::Image* Image1{}; // the rosette
    ui::Label* Label1{};
    ui::Label* Label2{}; // the run length, written by the judge
    ui::Label* Label3{};
    ui::Timer* Timer1{};

    void Timer1Timer(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar Key);

protected:
    void showEvent(QShowEvent* event) override;
};

extern TForm4* Form4;
