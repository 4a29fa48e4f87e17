/*
 * Keeps the sheet from the program's resources in one image control, from which Form1 copies its
 * slices before telling it to forget the stored picture.
 */
#include "art/form7.h"

#include "app/fonts.h"

TForm7* Form7 = nullptr;

namespace {

const desktop::WindowLayout windowLayout{
    .name = QStringLiteral("Form7"),
    .caption = QStringLiteral("Form7"),
    .left = 33,
    .top = 13,
    .clientWidth = 635,
    .clientHeight = 392,
    .colour = QColor(240, 240, 240),
    .font = app::windowFont,
};

} // namespace

TForm7::TForm7() : desktop::Window(windowLayout) {
    Image1 = new ui::Image(
        this, {.name = "Image1", .at = {8, 8, 641, 401}, .resource = ":/assets/sheet.bmp"});
}
