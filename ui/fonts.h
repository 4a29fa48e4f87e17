#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace ui {

// The program's colour names.
inline const QColor clGreen{0, 128, 0};
inline const QColor clWhite{255, 255, 255};
inline const QColor clYellow{255, 255, 0};
inline const QColor clBlack{0, 0, 0};
inline const QColor clWindowText{0, 0, 0};
inline const QColor clNavy{0, 0, 128};
inline const QColor clSilver{192, 192, 192};
inline const QColor clMaroon{128, 0, 0};

struct FontSpec {
    QString face; // empty: the font that the widget has anyway
    int pixels = 12;
    QColor colour = clWindowText;
    bool bold = false;
    bool underline = false;
};

QFont makeFont(const FontSpec& def);

// Points × 96 ÷ 72, to the nearest pixel: 18 points are 24 px, 12 are 16, 10 are 13.
constexpr int pointsToPixels(int points) { return (points * 96 + 36) / 72; }

} // namespace ui
