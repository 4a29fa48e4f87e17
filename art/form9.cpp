/*
 * Sets up the pattern chooser: each thumbnail is tied to the handler that tiles the backdrop with
 * its pattern, and a one-second timer counts towards the next automatic change. Both ways end in
 * applyPattern, which also draws on the pictures held here and in Form1.
 */
#include "art/form9.h"

#include "app/fonts.h"

#include "drill/drimola.h"

TForm9* Form9 = nullptr;

namespace {

// Desktops here have no system desktop colour; this is the classic desktop blue.
const QColor desktopColour{58, 110, 165};

const desktop::WindowLayout windowLayout{
    .name = QStringLiteral("Form9"),
    .caption = QStringLiteral("すきなもようでどうぞ"),
    .left = 497,
    .top = 260,
    .clientWidth = 104,
    .clientHeight = 180,
    .colour = desktopColour,
    .font = app::windowFont,
};

// Thumbnails 1 to 8 get their pictures from the sheet; 9 and 10 keep their own.
const ui::ImageDef thumbnails[] = {
    {.name = "Image1", .at = {8, 8, 25, 25}, .accessibleName = "オレンジのもよう"},
    {.name = "Image2", .at = {8, 40, 25, 25}, .accessibleName = "りんごのもよう"},
    {.name = "Image3", .at = {8, 72, 25, 25}, .accessibleName = "しろくまのもよう"},
    {.name = "Image4", .at = {64, 8, 25, 25}, .accessibleName = "さかなのもよう"},
    {.name = "Image5", .at = {64, 40, 25, 25}, .accessibleName = "ねこのもよう"},
    {.name = "Image6", .at = {64, 72, 25, 25}, .accessibleName = "くまのもよう"},
    {.name = "Image7", .at = {8, 104, 25, 25}, .accessibleName = "みどり"},
    {.name = "Image8", .at = {64, 104, 25, 25}, .accessibleName = "ほしのもよう"},
    {.name = "Image9",
     .at = {8, 136, 25, 25},
     .resource = ":/assets/navy.bmp",
     .accessibleName = "こんいろ"},
    {.name = "Image10",
     .at = {64, 136, 25, 25},
     .resource = ":/assets/maroon.bmp",
     .accessibleName = "えんじいろ"},
};

} // namespace

TForm9::TForm9() : desktop::Window(windowLayout) {
    using Click = void (TForm9::*)(QObject*);
    constexpr Click clicks[] = {&TForm9::Image1Click, &TForm9::Image2Click, &TForm9::Image3Click,
                                &TForm9::Image4Click, &TForm9::Image5Click, &TForm9::Image6Click,
                                &TForm9::Image7Click, &TForm9::Image8Click, &TForm9::Image9Click,
                                &TForm9::Image10Click};
    // Image counts from 1 but both tables from 0, so Image[10] takes the last row of each; the
    // tables must keep the same order and length.
    for (std::size_t n = 1; n < Image.size(); ++n) {
        Image[n] = new ui::Image(this, thumbnails[n - 1]);
        Image[n]->onClick([this, click = clicks[n - 1]](QObject* s) { (this->*click)(s); });
    }
    Timer1 = new ui::Timer(this, "Timer1", 1000, [this](QObject* s) { Timer1Timer(s); });
    // Slept ticks are added in one go: after the row at 180 the timer idles for 179, which makes
    // 359, and the next real tick reaches the row at 360.
    Timer1->onMakeUp([this](std::int64_t idle) { makeUpTicks(idle); });
    onCreate([this] { FormCreate(this); });
}

// Runs from runCreate, not from the constructor, and needs the main window to exist already.
void TForm9::FormCreate(QObject* Sender) { DRIMOLA->Button21Click(Sender); }
