#pragma once

#include "ui/fonts.h"

namespace app {

// The faces the windows are designed in; installFontSubstitutions() maps them onto fonts
// that Debian ships.
inline const QString msGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString msPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString digitFace = QStringLiteral("FC数字書体05");

// A window's font where its layout names no other.
inline const ui::FontSpec windowFont{msPGothic, 12, ui::clWindowText};

// Call once the application exists.
void installFontSubstitutions();

} // namespace app
