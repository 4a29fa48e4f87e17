// The sprite sheet, the slice cut and the picture handout at start-up.
#include "tests/support/fixture.h"

#include "art/form1.h"
#include "art/form7.h"
#include "art/form9.h"
#include "hints/form2.h"
#include "rewards/form3.h"
#include "rewards/form5.h"
#include "rewards/form6.h"

#include <QFile>
#include <QtEndian>

using namespace testing;

namespace {

// A colour that `sheetAsStored` looks for in the bitmap's table and the two green tests look for
// in its pixels, so all three must mean exactly the same value.
const QColor boardGreen{0, 128, 0};

// Decodes the resource again on each call, so what one test does to a picture cannot reach the
// expected pixels. The conversion from indexed colours matters: QImage takes two images of
// different formats as unequal, and `pixels` brings the other side to the same RGB32.
QImage sheet() { return QImage(":/assets/sheet.bmp").convertToFormat(QImage::Format_RGB32); }

QImage pixels(const QPixmap& picture) {
    return picture.toImage().convertToFormat(QImage::Format_RGB32);
}

// Null when the window has no `ui::Image` of that object name; `handout` checks for this before it
// uses the result.
ui::Image* imageOf(const QString& window, const QString& image) {
    return windowNamed(window)->findChild<ui::Image*>(image);
}

} // namespace

// The tests build on one another: first the bitmap's header and known green points, then the
// slices against the sheet, then the windows' pictures against the slices. A wrong sheet can
// therefore fail many tests below it, and the topmost failure is the one to look at first.
class ArtTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and again for every data row, with `cleanup`
    // after each. Tests here may therefore fill pictures with red and leave them so.
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    // The sheet as stored: an 8-bit bitmap with its own 256 colours, bottom-up.
    void sheetAsStored() {
        QFile file(":/assets/sheet.bmp");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // 14 bytes of file header, 40 of information header and 256 colours of 4 bytes make 1078;
        // 640 times 400 pixels of one byte add 256000. A width divisible by four needs no padding
        // at the row ends. A failed comparison leaves the function, so the reads at fixed offsets
        // below stay within the bytes.
        QCOMPARE(bytes.size(), 257078);
        const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
        const auto i32 = [&](int at) { return qFromLittleEndian<qint32>(bytes.constData() + at); };
        const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QCOMPARE(u32(2), 257078u); // file size
        QCOMPARE(u32(10), 1078u);  // pixel data
        QCOMPARE(u32(14), 40u);    // information header
        QCOMPARE(i32(18), 640);
        QCOMPARE(i32(22), 400); // positive: rows bottom-up
        QCOMPARE(u16(28), quint16(8));
        QCOMPARE(u32(30), 0u); // uncompressed
        // For 8 bits a pixel, a count of 0 stands for the full 256 colours, so both values
        // describe the same table.
        const quint32 used = u32(46);
        QVERIFY(used == 0 || used == 256);
        bool tableHasGreen = false;
        for (int i = 0; i < 256; ++i) {
            // The table starts after both headers, at 14 + 40 = 54. Each entry is blue, green, red
            // and a spare byte; the last starts at 54 + 4 * 255 = 1074 and ends right before the
            // pixel data at 1078.
            const auto* entry = reinterpret_cast<const uchar*>(bytes.constData() + 54 + 4 * i);
            tableHasGreen |= entry[0] == 0 && entry[1] == 128 && entry[2] == 0;
        }
        // A pixel can have no colour outside the table, so without this entry the exact
        // comparisons with `boardGreen` could not hold.
        QVERIFY(tableHasGreen);
    }

    // The faces stand on the board's green, and slice 18 is that green alone.
    void sheetGreenWhereTheBoardShows_data() {
        // Points on the edge of what a slice shows. The lion's is the last row that survives its
        // cut: top 106 plus height 105 ends at row 210. The koala's and the bear's are the bottom
        // right pixels of their rectangles, and the empty place is probed at its centre.
        QTest::addColumn<QPoint>("at");
        QTest::newRow("cow corner") << QPoint(40, 4);
        QTest::newRow("monkey corner") << QPoint(108, 92);
        QTest::newRow("lion corner") << QPoint(0, 210);
        QTest::newRow("koala corner") << QPoint(206, 218);
        QTest::newRow("giraffe corner") << QPoint(134, 0);
        QTest::newRow("bear corner") << QPoint(302, 71);
        QTest::newRow("empty place face") << QPoint(16, 86);
    }

    void sheetGreenWhereTheBoardShows() {
        QFETCH(QPoint, at);
        QCOMPARE(sheet().pixelColor(at), boardGreen);
    }

    void plainGreenSlice() {
        // The same rectangle as slice 18 in `sliceCut_data`, taken straight from the sheet, so
        // this holds or fails regardless of the cutting code.
        const QImage slice = sheet().copy(213, 284, 40, 40);
        for (int y = 0; y < slice.height(); ++y)
            for (int x = 0; x < slice.width(); ++x)
                QCOMPARE(slice.pixelColor(x, y), boardGreen);
    }

    // Each slice holds its rectangle of the sheet, cut to the picture's size; what the copy
    // does not reach stays white.
    void sliceCut_data() {
        QTest::addColumn<int>("slice");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("source"); // left, top, right, bottom on the sheet
        const auto row = [](const char* name, int slice, QSize size, int l, int t, int r, int b) {
            // Right and bottom are given as the first column and row outside, while a QRect made
            // of two points includes both. Hence the minus one: 0, 0, 32, 32 becomes 32 by 32
            // pixels, not 33 by 33.
            QTest::newRow(name) << slice << size << QRect(QPoint(l, t), QPoint(r - 1, b - 1));
        };
        row("blue dango", 1, {32, 32}, 0, 0, 32, 32);
        row("yellow dango", 2, {32, 32}, 0, 35, 32, 67);
        row("empty place", 3, {32, 32}, 0, 70, 32, 102);
        row("cow, cut", 4, {89, 81}, 40, 4, 130, 87);
        row("monkey, cut", 5, {97, 65}, 108, 92, 206, 157);
        row("lion, cut", 6, {102, 105}, 0, 106, 102, 214);
        row("koala", 7, {100, 62}, 107, 157, 207, 219);
        row("giraffe", 8, {85, 94}, 134, 0, 219, 94);
        row("bear", 9, {82, 72}, 221, 0, 303, 72);
        row("photograph, cut", 10, {85, 98}, 8, 231, 94, 329);
        row("kitten", 11, {209, 209}, 424, 4, 633, 213);
        row("orange slices", 12, {90, 159}, 307, 0, 397, 159);
        row("apple", 13, {70, 70}, 214, 206, 284, 276);
        row("bear faces", 14, {64, 64}, 143, 225, 207, 289);
        row("fish", 15, {150, 107}, 288, 270, 438, 377);
        row("cat tile", 16, {60, 60}, 223, 76, 283, 136);
        row("bear tile", 17, {60, 60}, 222, 140, 282, 200);
        row("plain green", 18, {40, 40}, 213, 284, 253, 324);
        row("red dango", 19, {32, 32}, 107, 299, 139, 331);
        row("orange bar", 20, {89, 25}, 447, 218, 536, 243);
        // The one row whose picture is larger than its source: 30 by 30 pixels go into 33 by 33,
        // which leaves three columns at the right and three rows at the bottom. Its source is the
        // lower right quarter of the bear tile.
        row("star", 21, {33, 33}, 252, 170, 282, 200);
    }

    void sliceCut() {
        QFETCH(int, slice);
        QFETCH(QSize, size);
        QFETCH(QRect, source);
        const QImage picture = pixels(Form1->Image[slice]->picture());
        QCOMPARE(picture.size(), size);
        // The smaller of source and picture in each direction. The cow's source is 90 by 83 and
        // its picture 89 by 81, so the last column and the last two rows of the source are not
        // compared.
        const QRect shown(source.topLeft(), source.size().boundedTo(size));
        QCOMPARE(picture.copy(QRect(QPoint(0, 0), shown.size())), sheet().copy(shown));
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (x >= shown.width() || y >= shown.height())
                    QCOMPARE(picture.pixelColor(x, y), QColor(Qt::white));
    }

    // The sheet is let go of after the cut at start; a later cut reads it again.
    void aLaterCutReadsTheSheetAgain() {
        for (int n = 1; n <= TForm1::Slices; ++n) {
            const QImage before = pixels(Form1->Image[n]->picture());
            // Red wipes out the result of the first cut, so the comparison below can pass only if
            // `cutSlice` draws the pixels again.
            Form1->Image[n]->canvas().fill(Qt::red);
            Form1->cutSlice(n);
            const SliceRect& d = Form1->DestRect;
            // Taken after the cut, from the rectangle `Form1` holds then. Clipping to the picture
            // keeps `copy` from padding beyond its edge, and the margin outside the rectangle, as
            // around the star, is left out of the comparison.
            const QRect copied = QRect(d.Left, d.Top, d.Right - d.Left, d.Bottom - d.Top) &
                                 before.rect();
            QCOMPARE(pixels(Form1->Image[n]->picture()).copy(copied), before.copy(copied));
        }
    }

    void lastCutRectanglesStay() {
        // These are the star's rectangles, slice 21. The target is 30 by 30, the size of the
        // source, although the picture itself is 33 by 33.
        QCOMPARE(Form1->DestRect, (SliceRect{0, 0, 30, 30}));
        QCOMPARE(Form1->SourceRect, (SliceRect{252, 170, 282, 200}));
    }

    // The handout, row by row: every target shows its slice pixel for pixel.
    void handout_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("slice");
        const struct {
            const char* window;
            const char* image;
            int slice;
        } rows[] = {
            {"DRIMOLA", "Image1", 4}, {"DRIMOLA", "Image3", 5},   {"DRIMOLA", "Image4", 4},
            {"DRIMOLA", "Image5", 7}, {"DRIMOLA", "Image6", 8},   {"DRIMOLA", "Image7", 6},
            {"DRIMOLA", "Image8", 9}, {"DRIMOLA", "Image10", 20}, {"Form3", "Image1", 11},
            {"Form5", "Image1", 6},   {"Form5", "Image2", 9},     {"Form5", "Image5", 7},
            {"Form5", "Image6", 5},   {"Form5", "Image7", 4},     {"Form5", "Image8", 8},
            {"Form6", "Image1", 11},  {"Form9", "Image1", 12},    {"Form9", "Image2", 13},
            {"Form9", "Image3", 14},  {"Form9", "Image4", 15},    {"Form9", "Image5", 16},
            {"Form9", "Image6", 17},  {"Form9", "Image7", 18},    {"Form9", "Image8", 21},
        };
        for (const auto& row : rows)
            QTest::addRow("%s.%s", row.window, row.image) << row.window << row.image << row.slice;
        // Images 1 to 10 take the blue dango, 11 to 20 the yellow one and 21 to 30 the empty
        // place: k = 10 gives slice 1, k = 11 slice 2, k = 21 slice 3. `BoardTest` counts on the
        // same numbering.
        for (int k = 1; k <= 30; ++k)
            QTest::addRow("Form2.Image%d", k) << "Form2" << QStringLiteral("Image%1").arg(k)
                                              << (k <= 10   ? 1
                                                  : k <= 20 ? 2
                                                            : 3);
    }

    void handout() {
        QFETCH(QString, window);
        QFETCH(QString, image);
        QFETCH(int, slice);
        ui::Image* target = imageOf(window, image);
        QVERIFY(target != nullptr);
        QCOMPARE(pixels(target->picture()), pixels(Form1->Image[slice]->picture()));
        // A copy of its own: drawing on it leaves the slice as it was.
        const QImage cut = pixels(Form1->Image[slice]->picture());
        // The slice's pixels are saved first. Some slices go to several targets, slice 4 to three
        // of them, so pixels shared with the slice would spread a drawing from one window to
        // others.
        target->canvas().fill(Qt::red);
        QCOMPARE(pixels(Form1->Image[slice]->picture()), cut);
    }

    void picturesKeptByTheirWindows() {
        QVERIFY(!Form9->Image[9]->picture().isNull());
        QCOMPARE(Form9->Image[9]->picture().toImage().pixelColor(0, 0), QColor(0, 0, 128));
        // The far corner also proves a size of at least 40 by 40, since a point outside the image
        // gives an invalid colour, which equals no real one.
        QCOMPARE(Form9->Image[10]->picture().toImage().pixelColor(39, 39), QColor(128, 0, 0));
        QVERIFY(!Form5->Image3->picture().isNull());
        QVERIFY(!Form5->Image4->picture().isNull());
    }

    // Giving the praise picture another picture later changes no other image.
    void praisePictureChangesAlone() {
        const QImage cow = pixels(Form1->Image[4]->picture());
        // Slice 6 takes the place of slice 4, which `Image4` and `Form5`'s `Image7` also show;
        // those two and the slice itself must stay as they were.
        DRIMOLA->Image1->setPicture(DRIMOLA->Image7->picture());
        QCOMPARE(pixels(DRIMOLA->Image1->picture()), pixels(Form1->Image[6]->picture()));
        QCOMPARE(pixels(DRIMOLA->Image4->picture()), cow);
        QCOMPARE(pixels(Form5->Image7->picture()), cow);
        QCOMPARE(pixels(Form1->Image[4]->picture()), cow);
        // Drawing on the praise picture reaches nothing else either.
        DRIMOLA->Image1->canvas().fill(Qt::red);
        QCOMPARE(pixels(DRIMOLA->Image7->picture()), pixels(Form1->Image[6]->picture()));
    }

    // The board shows the sheet's tiles, not pictures of its own.
    void boardShowsTheSheetsTiles() {
        DRIMOLA->show();
        runStartSequence();
        DRIMOLA->Button15Click(DRIMOLA->Button15);
        // `grab` renders the window with its children, so this checks what is painted and not just
        // what the images hold. The two places are those of the first and the tenth blue dango; 32
        // pixels are compared because the tile is one less than the 33 pixel widget.
        const QImage board = Form2->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(board.copy(16, 24, 32, 32), sheet().copy(0, 0, 32, 32));
        QCOMPARE(board.copy(16, 328, 32, 32), sheet().copy(0, 0, 32, 32));
    }
};

POMURIKA_TEST_MAIN(ArtTest)
#include "test_art.moc"
