#pragma once

#include "desktop/window.h"
#include "ui/controls.h"

#include <array>
#include <span>

// The dango board beside the main window: ten blue dango for the ten, yellow ones for the
// units above it, and green empty places where dango were taken away.
class TForm2 : public desktop::Window {
    Q_OBJECT

public:
    TForm2();

    // Image[k] is the control named "Image<k>"; element 0 is never used.
    // 1 … 10: the ten column, top to bottom; 11 … 20: the ones column; 21 … 30: the overlay
    // lying under dango k is Image[k + 20].
    std::array<ui::Image*, 31> Image{};
    QPushButton* Button1{}; // blank strip along the bottom edge

    std::span<ui::Image* const> tens() const { return {Image.data() + 1, 10}; }
    std::span<ui::Image* const> ones() const { return {Image.data() + 11, 10}; }
    std::span<ui::Image* const> overlays() const { return {Image.data() + 21, 10}; }

    void FormCreate(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar Key);
};

extern TForm2* Form2;
