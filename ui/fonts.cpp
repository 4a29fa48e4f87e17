#include "ui/fonts.h"

namespace ui {

QFont makeFont(const FontSpec& spec) {
    QFont font(spec.face);
    font.setPixelSize(spec.pixels);
    font.setBold(spec.bold);
    font.setUnderline(spec.underline);
    return font;
}

void installFontSubstitutions() {
    QFont::insertSubstitution(msGothic, QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(msPGothic, QStringLiteral("IPAPGothic"));
    // Wide, open digits that a young child reads easily.
    QFont::insertSubstitution(digitFace, QStringLiteral("DejaVu Sans"));
}

} // namespace ui
