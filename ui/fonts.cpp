#include "ui/fonts.h"

namespace ui {

QFont makeFont(const FontSpec& def) {
    QFont font(def.face);
    font.setPixelSize(def.pixels);
    font.setBold(def.bold);
    font.setUnderline(def.underline);
    return font;
}

void installFontSubstitutions() {
    QFont::insertSubstitution(msGothic, QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(msPGothic, QStringLiteral("IPAPGothic"));
    // Wide, open digits that a young child reads easily.
    QFont::insertSubstitution(digitFace, QStringLiteral("DejaVu Sans"));
}

} // namespace ui
