#include "art/form1.h"

#include "app/fonts.h"

#include "art/form7.h"

#include <QPainter>

TForm1* Form1 = nullptr;

namespace {

// Its stored size is an outer one of 591 × 436; the client area is that less a plain frame.
const desktop::WindowLayout windowLayout{
    .name = QStringLiteral("Form1"),
    .caption = QStringLiteral("Form1"),
    .left = 35,
    .top = 20,
    .clientWidth = 583,
    .clientHeight = 409,
    .colour = QColor(240, 240, 240),
    .font = app::windowFont,
};

struct SliceRow {
    ui::Geometry image; // where the slice's image stands, and the picture's size
    SliceRect dest;
    SliceRect source;
};

// Slices 4, 5, 6 and 10 copy more than their picture holds and keep its top-left part;
// slice 21 copies less and keeps a white band at its right and bottom.
constexpr SliceRow sliceRows[TForm1::Slices] = {
    {{8, 8, 32, 32}, {0, 0, 32, 32}, {0, 0, 32, 32}},               // blue dango
    {{8, 48, 32, 32}, {0, 0, 32, 32}, {0, 35, 32, 67}},             // yellow dango
    {{8, 88, 32, 32}, {0, 0, 32, 32}, {0, 70, 32, 102}},            // empty place
    {{8, 136, 89, 81}, {0, 0, 90, 83}, {40, 4, 130, 87}},           // cow
    {{8, 224, 97, 65}, {0, 0, 98, 65}, {108, 92, 206, 157}},        // monkey
    {{8, 296, 102, 105}, {0, 0, 102, 108}, {0, 106, 102, 214}},     // lion
    {{136, 120, 100, 62}, {0, 0, 100, 62}, {107, 157, 207, 219}},   // koala
    {{136, 304, 85, 94}, {0, 0, 85, 94}, {134, 0, 219, 94}},        // giraffe
    {{152, 40, 82, 72}, {0, 0, 82, 72}, {221, 0, 303, 72}},         // bear
    {{136, 192, 85, 98}, {0, 0, 86, 98}, {8, 231, 94, 329}},        // a photograph, never shown
    {{264, 8, 209, 209}, {0, 0, 209, 209}, {424, 4, 633, 213}},     // kitten
    {{248, 224, 90, 159}, {0, 0, 90, 159}, {307, 0, 397, 159}},     // orange slices
    {{72, 8, 70, 70}, {0, 0, 70, 70}, {214, 206, 284, 276}},        // apple
    {{344, 336, 64, 64}, {0, 0, 64, 64}, {143, 225, 207, 289}},     // bear faces
    {{392, 224, 150, 107}, {0, 0, 150, 107}, {288, 270, 438, 377}}, // fish
    {{512, 8, 60, 60}, {0, 0, 60, 60}, {223, 76, 283, 136}},        // cat tile
    {{512, 120, 60, 60}, {0, 0, 60, 60}, {222, 140, 282, 200}},     // bear tile
    {{344, 224, 40, 40}, {0, 0, 40, 40}, {213, 284, 253, 324}},     // plain green
    {{72, 88, 32, 32}, {0, 0, 32, 32}, {107, 299, 139, 331}},       // red dango, never shown
    {{416, 336, 89, 25}, {0, 0, 89, 25}, {447, 218, 536, 243}},     // orange bar
    {{344, 280, 33, 33}, {0, 0, 30, 30}, {252, 170, 282, 200}},     // star
};

QRect toQRect(const SliceRect& r) {
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

} // namespace

TForm1::TForm1() : desktop::Window(windowLayout) {
    for (int n = 1; n <= Slices; ++n)
        Image[n] = new ui::Image(
            this, {.name = QStringLiteral("Image%1").arg(n), .at = sliceRows[n - 1].image});
}

void TForm1::cutSlice(int n) {
    const SliceRow& row = sliceRows[n - 1];
    DestRect = row.dest;
    SourceRect = row.source;
    // Equal sizes: the copy is pixel for pixel, and clipped to the picture.
    QPainter painter(&Image[n]->canvas());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(toQRect(DestRect), Form7->Image1->picture(), toQRect(SourceRect));
}

void TForm1::Button1Click(QObject*) {
    for (int n = 1; n <= Slices; ++n)
        cutSlice(n);
    // The sheet is needed for nothing else: a child's hour does not keep it.
    Form7->Image1->forgetStoredPicture();
}
