#include "app/form10.h"
#include "art/form1.h"
#include "art/form9.h"
#include "desktop/surface.h"
#include "drill/drimola.h"
#include "ui/random.h"

namespace {

struct PatternRow {
    int slice; // the slice tiled; 0: the chooser's own picture of that number
    int stepX;
    int stepY;
    int lastColumn;
    int lastRow;
};

// Pattern n is row n - 1. The star's picture is 33 wide on a step of 30: the next tile
// covers its white band, except along the last column and row.
constexpr PatternRow patterns[10] = {
    {12, 90, 159, 14, 10},  // orange slices
    {13, 70, 70, 20, 10},   // apples
    {14, 64, 64, 20, 14},   // bear faces
    {15, 150, 107, 10, 10}, // fish
    {16, 60, 60, 18, 14},   // cats
    {17, 60, 60, 18, 14},   // bears
    {18, 40, 40, 30, 25},   // plain green
    {21, 30, 30, 40, 30},   // stars
    {0, 40, 40, 30, 20},    // navy
    {0, 40, 40, 30, 20},    // maroon
};

// The automatic cycle: at these counts of the chooser's timer, these patterns.
struct CycleRow {
    std::int32_t tick;
    std::int32_t pattern;
};
constexpr CycleRow cycle[] = {{180, 10}, {360, 9},  {540, 8},  {720, 6}, {900, 5},
                              {1080, 4}, {1260, 3}, {1440, 2}, {1620, 1}};
constexpr std::int32_t cycleLength = 1620;

// The count as ticking on would leave it: up to the cycle's length, then from 0 again.
std::int32_t addModuloCycle(std::int32_t ticks, std::int64_t more) {
    return static_cast<std::int32_t>((ticks + more) % (cycleLength + 1));
}

// Ticks that only count, before the next one that reaches a row of the cycle.
std::int64_t ticksBeforeNextRow(std::int32_t ticks) {
    const std::int32_t next = addModuloCycle(ticks, 1);
    std::int32_t idle = cycleLength;
    for (const CycleRow& row : cycle)
        idle = std::min(idle, addModuloCycle(row.tick, cycleLength + 1 - next));
    return idle;
}

const QPixmap& pictureOf(std::int32_t n, const PatternRow& row) {
    return row.slice != 0 ? Form1->Image[row.slice]->picture() : Form9->Image[n]->picture();
}

} // namespace

void TForm9::applyPattern(std::int32_t n) {
    ChosenPattern = n;
    CurrentPattern = n;
    const PatternRow& row = patterns[n - 1];
    const QPixmap& picture = pictureOf(n, row);
    desktop::Surface& backdrop = Form10->surface();
    // Drawing the same tiles again over themselves changes nothing: a repeat draws only
    // where the window system has repainted the backdrop since.
    QRegion where;
    if (n == drawnPattern_) {
        where = backdrop.takeForgotten();
        if (where.isEmpty())
            return;
    } else {
        backdrop.takeForgotten();
    }
    drawnPattern_ = n;
    const QRect bounds = where.boundingRect();
    desktop::Surface::Painter painter(backdrop, where);
    for (int i = 0; i <= row.lastColumn; ++i)
        for (int j = 0; j <= row.lastRow; ++j) {
            const QRect tile(i * row.stepX, j * row.stepY, picture.width(), picture.height());
            if (where.isEmpty() || tile.intersects(bounds))
                painter.drawPicture(tile.x(), tile.y(), picture);
        }
}

void TForm9::Image1Click(QObject*) { applyPattern(1); }
void TForm9::Image2Click(QObject*) { applyPattern(2); }
void TForm9::Image3Click(QObject*) { applyPattern(3); }
void TForm9::Image4Click(QObject*) { applyPattern(4); }
void TForm9::Image5Click(QObject*) { applyPattern(5); }
void TForm9::Image6Click(QObject*) { applyPattern(6); }
void TForm9::Image7Click(QObject*) { applyPattern(7); }
void TForm9::Image8Click(QObject*) { applyPattern(8); }
void TForm9::Image9Click(QObject*) { applyPattern(9); }
void TForm9::Image10Click(QObject*) { applyPattern(10); }

void TForm9::Timer1Timer(QObject*) {
    PatternTicks = addModuloCycle(PatternTicks, 1);
    for (const CycleRow& row : cycle)
        if (row.tick == PatternTicks && ChosenPattern == 0) {
            applyPattern(row.pattern);
            ChosenPattern = 0;
        }
    // A chosen pattern ends the cycle for good; until then only its rows do something.
    if (ChosenPattern != 0) {
        Timer1->sleep();
        return;
    }
    Timer1->idleFor(ticksBeforeNextRow(PatternTicks));
}

void TForm9::makeUpTicks(std::int64_t idle) { PatternTicks = addModuloCycle(PatternTicks, idle); }

// Every paint of the main window: now and then another face for the praise picture, then
// the current pattern again.
void TDRIMOLA::FormPaint(QObject*) {
    ui::Image* const store[] = {Image3, Image4, Image5, Image6, Image7, Image8};
    for (ui::Image* face : store)
        if (ui::random().real01() < 0.005)
            Image1->setPicture(face->picture());
    if (Form9->CurrentPattern >= 1 && Form9->CurrentPattern <= 10)
        Form9->applyPattern(Form9->CurrentPattern);
}
