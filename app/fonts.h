#pragma once

#include "ui/fonts.h"

#include <QStringList>

namespace app {

// The faces the windows are designed in; installFontSubstitutions() maps them onto fonts
// that Debian ships.
inline const QString msGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString msPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString digitFace = QStringLiteral("FC数字書体05");

// A window's font where its layout names no other.
inline const ui::FontSpec windowFont{msPGothic, 12, ui::clWindowText};

// One face as the program draws it: a trimmed copy of a Debian font, made at build time by
// tools/make_fonts.py with only the characters the program shows, and the Debian font it
// was made from, which draws anything else.
struct Face {
    QString designed;
    QStringList files; // in the folder of trimmed fonts
    QString trimmed;   // their family
    QString system;
};
const QList<Face>& faces();

// Where the trimmed fonts are: the program's build folder, or share/pomurika/fonts beside
// the bin folder it is installed in.
QStringList fontFolders();

// Call once the application exists. Without the trimmed fonts (a folder that lacks them)
// the windows are drawn in the Debian fonts themselves, the same to the pixel but with
// some 2 MiB more memory.
void installFontSubstitutions(const QStringList& folders = fontFolders());

} // namespace app
