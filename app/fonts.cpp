#include "app/fonts.h"

namespace app {

void installFontSubstitutions() {
    QFont::insertSubstitution(msGothic, QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(msPGothic, QStringLiteral("IPAPGothic"));
    // Wide, open digits that a young child reads easily.
    QFont::insertSubstitution(digitFace, QStringLiteral("DejaVu Sans"));
}

} // namespace app
