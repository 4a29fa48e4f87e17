// The trimmed fonts (tools/make_fonts.py): every character a window shows is drawn from the
// trimmed copy of its face, and drawn as the Debian font it was made from draws it.
#include "app/fonts.h"
#include "tests/support/fixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include <functional>

using namespace testing;

namespace {

// Gathers the texts of all windows together with their fonts and checks how Qt would draw them.
// faceOf maps the family a font asks for to an app::Face, which names both the trimmed and the
// system family. One test looks at the glyph runs to see which font supplies each character,
// another compares the pixels drawn with the two families, and the last covers a character missing
// from the trimmed font. The program must be started before texts are gathered, and each test does
// that itself.
struct Shown {
    QString where;
    QString text;
    QFont font;
};

// Every text on every window, as the widget shows it, in the widget's font.
QList<Shown> shownTexts() {
    // Hidden windows and controls are included, since findChildren pays no heed to visibility. A
    // text that appears later in the program is thus checked as soon as its caption is set.
    QList<Shown> shown;
    for (desktop::Window* window : allWindows()) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            QStringList texts;
            if (auto* label = qobject_cast<QLabel*>(w))
                texts << label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                texts << button->text();
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                texts << group->title();
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                texts << edit->text();
            for (const QString& text : std::as_const(texts))
                if (!text.isEmpty())
                    shown.append(
                        {window->name() + QLatin1Char('.') + w->objectName(), text, w->font()});
        }
    }
    return shown;
}

// Compares with the designed name, the one a control's font asks for. The pointer leads into the
// list that app::faces() gives and is null for a family not in it, so callers check it first.
const app::Face* faceOf(const QFont& font) {
    for (const app::Face& face : app::faces())
        if (face.designed == font.family())
            return &face;
    return nullptr;
}

// The runs of glyphs that one line of `text` is drawn in.
QList<QGlyphRun> glyphRuns(const QString& text, const QFont& font, int from = -1, int length = -1) {
    // Lays the text out as a widget would, including the choice of a substitute font for a missing
    // character. Such a character gets a run of its own. The defaults of -1 ask for the runs of
    // the whole text.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns(from, length);
}

QImage drawn(const QString& text, QFont font, const QString& family) {
    // The font is a copy, so replacing its family leaves the caller's size and weight in force and
    // its own font untouched.
    font.setFamilies({family});
    const QFontMetrics metrics(font);
    // Leaves one line height free on the left and right. With a height of 20 and an advance of 60
    // the image is 100 by 40 and the text starts at (20, 30). The size comes from the metrics, so
    // fonts that differ in width or height give unequal images even before the pixels are
    // compared.
    QImage image(metrics.horizontalAdvance(text) + 2 * metrics.height(), 2 * metrics.height(),
                 QImage::Format_ARGB32);
    // A new QImage has undefined contents, which would make the comparison random.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(metrics.height(), metrics.height() * 3 / 2, text);
    return image;
}

} // namespace

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    // There is no init here: each test starts the program itself, because the first one must do so
    // before it runs its row's steps.
    void cleanup() { stopProgram(); }

    void everyShownCharacterIsInItsTrimmedFont_data();
    void everyShownCharacterIsInItsTrimmedFont();
    void trimmedFontsDrawAsTheirOriginals();
    void charactersOutsideTheTrimmedFontsComeFromTheOriginals();
};

using Steps = std::function<void()>;
// Lets the table below carry functions in a column and QFETCH read them back.
Q_DECLARE_METATYPE(Steps)

void FontsTest::everyShownCharacterIsInItsTrimmedFont_data() {
    // The table is built before the program is started. The steps are therefore stored as
    // functions, to be called by the test once the windows exist.
    QTest::addColumn<Steps>("steps");
    QTest::newRow("start") << Steps([] {});
    QTest::newRow("first problem") << Steps([] { runStartSequence(); });
    QTest::newRow("right answer") << Steps([] {
        runStartSequence();
        poseProblem(13, 8);
        answer(5);
    });
    // None of 1, 2 and 3 is the answer to 13 - 8, so the wrong-answer messages get their captions
    // before both hint buttons are pressed.
    QTest::newRow("three wrong answers and the hints") << Steps([] {
        runStartSequence();
        poseProblem(13, 8);
        answer(1);
        answer(2);
        answer(3);
        DRIMOLA->Button15->click();
        DRIMOLA->Button17->click();
    });
    // 11 - 2 = 9 is answered correctly ten times, which brings the texts for a streak of ten into
    // the check.
    QTest::newRow("ten right in a row") << Steps([] {
        runStartSequence();
        for (int i = 0; i < 10; ++i) {
            poseProblem(11, 2);
            answer(9);
        }
    });
}

void FontsTest::everyShownCharacterIsInItsTrimmedFont() {
    QFETCH(Steps, steps);
    startProgram();
    steps();
    int texts = 0;
    for (const Shown& s : shownTexts()) {
        const app::Face* face = faceOf(s.font);
        QVERIFY2(face,
                 qPrintable(QStringLiteral("%1 is drawn in %2, which the program does not map")
                                .arg(s.where, s.font.family())));
        // Character by character: a run names its font, not the characters it draws.
        for (int i = 0; i < s.text.size(); ++i) {
            // The whole text is laid out and only the runs for position i are asked for, so the
            // character is seen in its context.
            for (const QGlyphRun& run : glyphRuns(s.text, s.font, i, 1)) {
                // compare() returns 0 for equal names, hence the negation.
                QVERIFY2(!run.rawFont().familyName().compare(face->trimmed, Qt::CaseInsensitive),
                         qPrintable(QStringLiteral("%1: %2 in \"%3\" is drawn in %4, not %5")
                                        .arg(s.where, s.text.at(i), s.text,
                                             run.rawFont().familyName(), face->trimmed)));
                // Glyph 0 is the one a font draws for a character it lacks.
                QVERIFY2(!run.glyphIndexes().contains(0),
                         qPrintable(QStringLiteral("%1: a box in \"%2\"").arg(s.where, s.text)));
            }
        }
        ++texts;
    }
    // Guards against an empty pass: if shownTexts found few texts or none, the loop would have
    // little to fail on.
    QVERIFY(texts > 30);
}

// On each face, at every size and weight a window uses: pixel for pixel the same.
void FontsTest::trimmedFontsDrawAsTheirOriginals() {
    startProgram();
    runStartSequence();
    int compared = 0;
    for (const Shown& s : shownTexts()) {
        const app::Face* face = faceOf(s.font);
        QVERIFY(face);
        // Every digit too: the problem's numbers change.
        for (const QString& text : {s.text, QStringLiteral("0123456789")}) {
            // Equal images need the same size as well as the same pixels, so a differing advance
            // or height shows up here too.
            QVERIFY2(drawn(text, s.font, face->trimmed) == drawn(text, s.font, face->system),
                     qPrintable(QStringLiteral("%1: \"%2\" is drawn otherwise in %3")
                                    .arg(s.where, text, face->trimmed)));
        }
        ++compared;
    }
    QVERIFY(compared > 30);
}

// Something the program never wrote, typed through an input method say.
void FontsTest::charactersOutsideTheTrimmedFontsComeFromTheOriginals() {
    startProgram();
    const QString text = QStringLiteral("漢");
    // Asks for the designed family, as the program's controls do, and leaves Qt to find the font
    // that has the character.
    QFont font(app::msGothic);
    font.setPixelSize(19);
    const QList<QGlyphRun> runs = glyphRuns(text, font);
    // One character must give one run, drawn by the system font with a real glyph and not the box
    // for a missing one.
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().rawFont().familyName(), QStringLiteral("IPAGothic"));
    QVERIFY(!runs.first().glyphIndexes().contains(0));
}

POMURIKA_TEST_MAIN(FontsTest)
#include "test_fonts.moc"
