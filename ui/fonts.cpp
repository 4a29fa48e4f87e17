/*
 * Builds a QFont from a FontSpec, without the colour, which QFont cannot hold.
 */
#include "ui/fonts.h"

namespace ui {

QFont makeFont(const FontSpec& def) {
    QFont font(def.face);
    font.setPixelSize(def.pixels);
    font.setBold(def.bold);
    font.setUnderline(def.underline);
    return font;
}

} // namespace ui
