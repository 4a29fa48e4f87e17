#pragma once

#include "desktop/window.h"
#include "ui/controls.h"

#include <array>
#include <cstdint>

// The pattern chooser "すきなもようでどうぞ": ten thumbnails beside the drill. A click tiles
// the backdrop with a pattern; until one is fixed, its timer brings one every three minutes.
class TForm9 : public desktop::Window {
    Q_OBJECT

public:
    TForm9();

    // Image[n] is the thumbnail of pattern n, the control named "Image<n>"; element 0 is
    // never used.
    std::array<ui::Image*, 11> Image{};
    ui::Timer* Timer1{};

    std::int32_t ChosenPattern = 0;  // 0 while no pattern counts as chosen
    std::int32_t CurrentPattern = 0; // the pattern applied last, 0 before the first
    std::int32_t PatternTicks = 0;   // 0 to 1620

    void FormCreate(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    // Image<n>Click applies pattern n.
    void Image1Click(QObject* Sender);
    void Image2Click(QObject* Sender);
    void Image3Click(QObject* Sender);
    void Image4Click(QObject* Sender);
    void Image5Click(QObject* Sender);
    void Image6Click(QObject* Sender);
    void Image7Click(QObject* Sender);
    void Image8Click(QObject* Sender);
    void Image9Click(QObject* Sender);
    void Image10Click(QObject* Sender);

    // Applies pattern n (1 to 10); the work of its thumbnail's click.
    void applyPattern(std::int32_t n);

private:
    void makeUpTicks(std::int64_t idle);

    // The pattern whose tiles were drawn last, all of them still on the backdrop except where
    // the window system repainted it since.
    std::int32_t drawnPattern_ = 0;
};

extern TForm9* Form9;
