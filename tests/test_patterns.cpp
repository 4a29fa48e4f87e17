// The backdrop patterns, the automatic cycle and the face swap.
#include "tests/support/fixture.h"

#include "art/form1.h"
#include "art/form9.h"
#include "desktop/screen.h"
#include "desktop/surface.h"
#include "ui/random.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <optional>
#include <vector>

using namespace testing;

namespace {

const QColor green{0, 128, 0};

struct Pattern {
    int slice; // 0: the chooser's own picture
    QSize step;
    int lastColumn;
    int lastRow;
    QSize covered;
};

// The pattern table: what each pattern tiles, and how far the tiles reach.
const Pattern table[11] = {
    {},
    {12, {90, 159}, 14, 10, {1350, 1749}},
    {13, {70, 70}, 20, 10, {1470, 770}},
    {14, {64, 64}, 20, 14, {1344, 960}},
    {15, {150, 107}, 10, 10, {1650, 1177}},
    {16, {60, 60}, 18, 14, {1140, 900}},
    {17, {60, 60}, 18, 14, {1140, 900}},
    {18, {40, 40}, 30, 25, {1240, 1040}},
    {21, {30, 30}, 40, 30, {1233, 933}},
    {0, {40, 40}, 30, 20, {1240, 840}},
    {0, {40, 40}, 30, 20, {1240, 840}},
};

QImage picture(int n) {
    const QPixmap& p =
        table[n].slice ? Form1->Image[table[n].slice]->picture() : Form9->Image[n]->picture();
    return p.toImage().convertToFormat(QImage::Format_RGB32);
}

// What the backdrop shows: its kept drawing over its green.
QImage backdrop() { return Form10->surface().image(); }

// What pattern n leaves at (x, y): the tile drawn last there, which is the one of the
// highest column and then the highest row that reaches the point; or nothing.
std::optional<QColor> expected(int n, const QImage& tile, int x, int y) {
    const Pattern& p = table[n];
    const int i = std::min(x / p.step.width(), p.lastColumn);
    const int j = std::min(y / p.step.height(), p.lastRow);
    const int u = x - i * p.step.width();
    const int v = y - j * p.step.height();
    if (u >= tile.width() || v >= tile.height())
        return std::nullopt;
    return tile.pixelColor(u, v);
}

// Compares the backdrop with pattern n drawn over `before`, on a grid of points and along
// the edges of the covered area.
void checkPattern(int n, const QImage& before) {
    const QImage tile = picture(n);
    const QImage now = backdrop();
    const QSize covered = table[n].covered;
    std::vector<int> xs, ys;
    for (int x = 0; x < now.width(); x += 7)
        xs.push_back(x);
    for (int y = 0; y < now.height(); y += 7)
        ys.push_back(y);
    for (int d = -2; d <= 1; ++d) {
        xs.push_back(covered.width() + d);
        ys.push_back(covered.height() + d);
    }
    for (int y : ys)
        for (int x : xs) {
            if (x < 0 || y < 0 || x >= now.width() || y >= now.height())
                continue;
            const QColor want = expected(n, tile, x, y).value_or(before.pixelColor(x, y));
            if (now.pixelColor(x, y) != want)
                QFAIL(qPrintable(QString("pattern %1 at %2,%3: %4, not %5")
                                     .arg(n)
                                     .arg(x)
                                     .arg(y)
                                     .arg(now.pixelColor(x, y).name(), want.name())));
        }
}

// A backdrop larger than every pattern reaches.
void bigBackdrop() {
    desktop::Screen::instance().setGeometry(0, 0, 1700, 1800);
    QCoreApplication::processEvents();
}

QImage shown(ui::Image* image) {
    return image->picture().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class PatternsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        startProgram();
        runStartSequence();
        bigBackdrop();
    }
    void cleanup() { stopProgram(); }

    void chooser() {
        QCOMPARE(Form9->Timer1->interval(), 1000);
        QCOMPARE(Form9->ChosenPattern, 0);
        QCOMPARE(Form9->CurrentPattern, 0);
        QCOMPARE(Form9->PatternTicks, 0);
    }

    // Each thumbnail shows the top-left 25 × 25 pixels of its pattern's picture.
    void thumbnails_data() {
        QTest::addColumn<int>("n");
        for (int n = 1; n <= 10; ++n)
            QTest::addRow("%d", n) << n;
    }

    void thumbnails() {
        QFETCH(int, n);
        Form9->show();
        const QImage window = Form9->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(window.copy(Form9->Image[n]->geometry()), picture(n).copy(0, 0, 25, 25));
    }

    void ownPicturesOfTheChooser() {
        for (int n : {9, 10}) {
            QFile file(n == 9 ? ":/assets/navy.bmp" : ":/assets/maroon.bmp");
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bmp = file.readAll();
            QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(4)); // 4 bpp
            QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 30), 0u);         // plain
            const QImage p = picture(n);
            QCOMPARE(p.size(), QSize(40, 40));
            const QColor want = n == 9 ? QColor(0, 0, 128) : QColor(128, 0, 0);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    QCOMPARE(p.pixelColor(x, y), want);
        }
    }

    // Every pattern over the plain green: the tiles where the table says, and nothing else.
    void patternsOverGreen_data() { thumbnails_data(); }

    void patternsOverGreen() {
        QFETCH(int, n);
        const QImage before = backdrop();
        Form9->applyPattern(n);
        checkPattern(n, before);
        QCOMPARE(Form9->ChosenPattern, n);
        QCOMPARE(Form9->CurrentPattern, n);
    }

    // Nothing is cleared first: apples over orange slices leave the slices from row 770 down.
    void aLaterPatternOverAnEarlier() {
        Form9->applyPattern(1);
        const QImage slices = backdrop();
        Form9->applyPattern(2);
        checkPattern(2, slices);
        QCOMPARE(backdrop().pixelColor(10, 770), slices.pixelColor(10, 770));
        QVERIFY(backdrop().pixelColor(10, 769) != slices.pixelColor(10, 769) ||
                picture(2).pixelColor(10, 69) == slices.pixelColor(10, 769));
    }

    // The stars' white band shows only along the last column and row.
    void starsShowTheirBandAtTheEdgesOnly() {
        Form9->applyPattern(8);
        const QImage b = backdrop();
        for (int y = 0; y < 933; ++y)
            for (int x = 1230; x <= 1232; ++x)
                QCOMPARE(b.pixelColor(x, y), QColor(Qt::white));
        for (int x = 0; x < 1233; ++x)
            for (int y = 930; y <= 932; ++y)
                QCOMPARE(b.pixelColor(x, y), QColor(Qt::white));
        const QImage star = picture(8).copy(0, 0, 30, 30);
        for (int y = 0; y < 930; ++y)
            for (int x = 0; x < 1230; ++x)
                if (b.pixelColor(x, y) != star.pixelColor(x % 30, y % 30))
                    QFAIL(qPrintable(QString("star tile wrong at %1,%2").arg(x).arg(y)));
    }

    void plainGreenLooksPlain() {
        Form9->applyPattern(7);
        const QImage b = backdrop();
        for (int y = 0; y < b.height(); y += 3)
            for (int x = 0; x < b.width(); x += 3)
                QCOMPARE(b.pixelColor(x, y), green);
    }

    // With no click and no paint of the main window: the cycle's patterns at its tick values,
    // never pattern 7, and again from the start after the wrap.
    void automaticCycle() {
        QList<QPair<int, int>> applied;
        for (int tick = 1; tick <= 1801; ++tick) {
            const int before = Form9->CurrentPattern;
            Form9->Timer1->tick();
            if (Form9->CurrentPattern != before)
                applied.append({tick, Form9->CurrentPattern});
            QCOMPARE(Form9->ChosenPattern, 0);
            if (tick == 1621)
                QCOMPARE(Form9->PatternTicks, 0);
        }
        const QList<QPair<int, int>> want{{180, 10}, {360, 9},  {540, 8},  {720, 6},  {900, 5},
                                          {1080, 4}, {1260, 3}, {1440, 2}, {1620, 1}, {1801, 10}};
        QCOMPARE(applied, want);
    }

    // A paint of the main window after an automatic pattern fixes it.
    void mainWindowPaintFixesThePattern() {
        DRIMOLA->FormPaint(DRIMOLA); // before any pattern: draws nothing, fixes nothing
        QCOMPARE(Form9->ChosenPattern, 0);
        const QImage plain = backdrop();
        for (int y = 0; y < plain.height(); y += 11)
            QCOMPARE(plain.pixelColor(y % plain.width(), y), green);
        for (int tick = 1; tick <= 180; ++tick)
            Form9->Timer1->tick();
        QCOMPARE(Form9->CurrentPattern, 10);
        DRIMOLA->FormPaint(DRIMOLA);
        QCOMPARE(Form9->ChosenPattern, 10);
        for (int tick = 181; tick <= 2000; ++tick)
            Form9->Timer1->tick();
        QCOMPARE(Form9->CurrentPattern, 10);
    }

    void clicksAlwaysApply() {
        QTest::mouseClick(Form9->Image[3], Qt::LeftButton);
        QCOMPARE(Form9->CurrentPattern, 3);
        QCOMPARE(Form9->ChosenPattern, 3);
        for (int tick = 1; tick <= 400; ++tick)
            Form9->Timer1->tick();
        QCOMPARE(Form9->CurrentPattern, 3);
        QTest::mouseClick(Form9->Image[5], Qt::LeftButton);
        QCOMPARE(Form9->CurrentPattern, 5);
        QCOMPARE(Form9->ChosenPattern, 5);
        checkPattern(5, backdrop());
    }

    // A paint request of the window system resets the start sequence and shows green there;
    // the tiles come back at the next paint of the main window.
    void windowSystemPaintForgetsTheTiles() {
        Form9->applyPattern(2);
        QCoreApplication::processEvents();
        const QImage tiled = backdrop();
        for (int i = 0; i < 10; ++i)
            Form10->Timer1->tick();
        // The main window's own paints first: one window, one flush of everything pending.
        QCoreApplication::processEvents();
        const QRect area(100, 100, 50, 40);
        Form10->repaint(area);
        QCOMPARE(Form10->BackdropTicks, 0);
        QCOMPARE(backdrop().pixelColor(area.center()), green);
        QCOMPARE(backdrop().pixelColor(area.topLeft() - QPoint(1, 1)),
                 tiled.pixelColor(area.topLeft() - QPoint(1, 1)));
        QCOMPARE(Form10->grab(area).toImage().pixelColor(10, 10), green);
        DRIMOLA->FormPaint(DRIMOLA);
        QCOMPARE(backdrop(), tiled);
    }

    // The program's own drawing is no paint request: the start sequence goes on counting.
    void applyingAPatternIsNoPaintRequest() {
        for (int i = 0; i < 8; ++i)
            Form10->Timer1->tick();
        QCOMPARE(Form10->BackdropTicks, 8);
        Form9->applyPattern(4);
        QCoreApplication::processEvents();
        QCOMPARE(Form10->BackdropTicks, 8);
        // And it shows on the window.
        const QImage onScreen = Form10->grab(QRect(0, 0, 300, 214)).toImage();
        QCOMPARE(onScreen.convertToFormat(QImage::Format_RGB32), backdrop().copy(0, 0, 300, 214));
    }

    // A repeat of the same pattern draws only where the backdrop was repainted, and looks
    // exactly as a full redraw over it would.
    void repeatLooksTheSameAsAFullDraw() {
        Form9->applyPattern(1);
        Form9->applyPattern(8);
        QCoreApplication::processEvents();
        Form10->repaint(QRect(200, 300, 500, 100));
        Form10->repaint(QRect(1200, 900, 100, 100)); // partly beyond the stars' reach
        const QImage repainted = backdrop();
        QCOMPARE(repainted.pixelColor(1290, 990), green);
        Form9->applyPattern(8);
        checkPattern(8, repainted);
        QCOMPARE(backdrop().pixelColor(1290, 990), green);
    }

    // About 1 − 0.995⁶ ≈ 2.96 % of paints give the praise picture another face.
    void faceSwapRate() {
        ui::random().seed(2024);
        constexpr int paints = 40000;
        int swaps = 0;
        // A picture no face shares: a swap to the face already shown still shows.
        QPixmap none(1, 1);
        none.fill(Qt::magenta);
        for (int i = 0; i < paints; ++i) {
            DRIMOLA->Image1->setPicture(none);
            DRIMOLA->FormPaint(DRIMOLA);
            swaps += DRIMOLA->Image1->picture().cacheKey() != none.cacheKey();
        }
        const double p = 1 - std::pow(0.995, 6);
        const double sigma = std::sqrt(p * (1 - p) / paints);
        const double rate = double(swaps) / paints;
        QVERIFY2(std::abs(rate - p) < 5 * sigma, qPrintable(QString::number(rate)));
    }

    // When several draws of one paint succeed, the face of the highest-numbered image wins;
    // the store itself never changes.
    void lastSuccessWins() {
        ui::Image* const store[] = {DRIMOLA->Image3, DRIMOLA->Image4, DRIMOLA->Image5,
                                    DRIMOLA->Image6, DRIMOLA->Image7, DRIMOLA->Image8};
        std::vector<QImage> faces;
        for (ui::Image* face : store)
            faces.push_back(shown(face));
        ui::random().seed(7);
        int doubles = 0;
        for (int i = 0; i < 200000 && doubles < 3; ++i) {
            ui::Random ahead = ui::random();
            int last = -1, successes = 0;
            for (int k = 0; k < 6; ++k)
                if (ahead.real01() < 0.005) {
                    last = k;
                    ++successes;
                }
            const QImage before = shown(DRIMOLA->Image1);
            DRIMOLA->FormPaint(DRIMOLA);
            // Count only where the winner differs from the face shown before.
            if (successes >= 2 && faces[std::size_t(last)] != before) {
                ++doubles;
                QCOMPARE(shown(DRIMOLA->Image1), faces[std::size_t(last)]);
            }
        }
        QCOMPARE(doubles, 3);
        for (std::size_t k = 0; k < 6; ++k)
            QCOMPARE(shown(store[k]), faces[k]);
    }
};

POMURIKA_TEST_MAIN(PatternsTest)
#include "test_patterns.moc"
