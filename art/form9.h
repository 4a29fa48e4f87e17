#pragma once

#include "ui/controls.h"
#include "ui/window.h"

#include <array>

// The pattern chooser "すきなもようでどうぞ": ten thumbnails beside the drill.
class TForm9 : public ui::Window {
    Q_OBJECT

public:
    TForm9();

    // Image[n] is the thumbnail of pattern n, the control named "Image<n>"; element 0 is
    // never used.
    std::array<ui::Image*, 11> Image{};

    void FormCreate(QObject* Sender);
};

extern TForm9* Form9;
