#pragma once

#include "desktop/window.h"
#include "ui/controls.h"

#include <array>
#include <cstdint>

// A rectangle as the slice cut keeps it: Right and Bottom are exclusive.
struct SliceRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const SliceRect&, const SliceRect&) = default;
};

// Holds the 21 pictures cut from the sprite sheet; never shown. Slice n is the picture of
// Image[n].
class TForm1 : public desktop::Window {
    Q_OBJECT

public:
    TForm1();

    static constexpr int Slices = 21;
    // Image[n] is the control named "Image<n>"; element 0 is never used.
    std::array<ui::Image*, Slices + 1> Image{};

    // The rectangles of the slice cut last.
    SliceRect DestRect;
    SliceRect SourceRect;

    // Cuts slice n from the sheet (the work of the button captioned n).
    void cutSlice(int n);
    // "ALL": cuts slices 1 to 21 in order.
    void Button1Click(QObject* Sender);
};

extern TForm1* Form1;
