// The main window: its stored layout, the state at start, clearing the counters.
#include "tests/support/fixture.h"

#include "hints/form2.h"

#include <QFontInfo>

using namespace testing;

// Checks the stored layout and start state of the window by looking controls up by object name,
// then drives its handlers. Each test and each data row gets its own startProgram and stopProgram.
// The layout tests look at the window before the start sequence has run; tests that need a running
// drill call runStartSequence themselves.
class DrillWindowTest : public QObject {
    Q_OBJECT

    QWidget* control(const QString& name) {
        auto* w = DRIMOLA->findChild<QWidget*>(name);
        // findChild searches nested children too and gives null for an unknown name. Callers
        // dereference the result at once, so a misspelt name ends the run here with that name in
        // the message.
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }

private slots:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void windowProperties() {
        QCOMPARE(DRIMOLA->windowTitle(), QString("ぽむりか"));
        QCOMPARE(DRIMOLA->framePosition(), QPoint(180, 29));
        QCOMPARE(DRIMOLA->size(), QSize(309, 412));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(DRIMOLA->minimumSize(), DRIMOLA->maximumSize());
        QCOMPARE(DRIMOLA->palette().color(QPalette::Window), QColor(0, 128, 0));
        QCOMPARE(DRIMOLA->border(), desktop::Border::SingleNoButtons);
        QVERIFY(DRIMOLA->keyPreview());
        const QIcon icon = DRIMOLA->windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    }

    void controlLayout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("caption");
        // The row's tag doubles as the object name to look up. Image rows leave the caption out,
        // because controlLayout compares captions for buttons, edits and group boxes only.
        const auto row = [](const char* name, QRect box, bool visible, QString caption = {}) {
            QTest::newRow(name) << QString(name) << box << visible << caption;
        };
        row("Button13", {16, 224, 121, 49}, true, "もんだい");
        row("Button11", {16, 272, 121, 25}, true, "おしまい");
        // Neighbouring keys share one pixel column or row: a key at 176 that is 41 wide ends at
        // 216, where the next begins. The wide 0 key is therefore 81, not 82.
        row("Button7", {176, 88, 41, 41}, true, "7");
        row("Button9", {256, 88, 41, 41}, true, "9");
        row("Button5", {216, 128, 41, 41}, true, "5");
        row("Button1", {176, 168, 41, 41}, true, "1");
        row("Button3", {256, 168, 41, 41}, true, "3");
        row("Button10", {176, 208, 81, 41}, true, "0");
        row("Button19", {256, 208, 41, 41}, true, "けす");
        row("Button15", {176, 250, 121, 39}, true, "わかんない");
        row("Button17", {176, 288, 121, 41}, true, "まだわかんない");
        // Reaches past the client area on three sides: from -8 to 321 across a width of 309, and
        // down to 417 where the height is 412.
        row("Button20", {-8, 400, 329, 17}, true, "");
        // These four start hidden, yet their boxes and captions are still compared.
        row("Button12", {112, 96, 41, 32}, false, "判定");
        row("Button14", {110, 136, 43, 33}, false, "だんご配列");
        row("Button16", {112, 176, 41, 33}, false, "だんご減");
        row("Button21", {176, 336, 49, 17}, false, "Button21");
        row("Edit1", {96, 344, 25, 20}, true, "0");
        row("Edit2", {96, 368, 25, 20}, true, "0");
        row("RadioGroup1", {16, 304, 121, 33}, true, "もんだいの出しかた");
        row("Image1", {16, 104, 121, 113}, false);
        row("Image2", {208, 48, 25, 33}, false);
        row("Image6", {176, 96, 121, 113}, true);
        row("Image8", {176, 96, 121, 105}, true);
        row("Image20", {176, 376, 6, 33}, true);
        row("Image40", {200, 376, 6, 33}, true);
        row("Image10", {218, 376, 57, 25}, true);
    }

    void controlLayout() {
        QFETCH(QString, name);
        QFETCH(QRect, box);
        QFETCH(bool, visible);
        QFETCH(QString, caption);
        QWidget* w = control(name);
        QCOMPARE(w->geometry(), box);
        // isVisibleTo asks whether the control would show if the window did, so the answer does
        // not depend on the window being on the screen.
        QCOMPARE(w->isVisibleTo(DRIMOLA), visible);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            QCOMPARE(b->text(), caption);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            QCOMPARE(e->text(), caption);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            QCOMPARE(g->title(), caption);
    }

    void labelsAtStart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("Label1") << "Label1" << QPoint(14, 27) << false << "0" << ui::clWhite;
        // The one label in this table that is visible but empty; the hidden ones already hold
        // text.
        QTest::newRow("Label2") << "Label2" << QPoint(80, 27) << true << "" << ui::clWhite;
        QTest::newRow("Label5") << "Label5" << QPoint(198, 27) << false << "0" << ui::clYellow;
        QTest::newRow("Label6") << "Label6" << QPoint(26, 72) << false << "あってるよ"
                                << ui::clWhite;
        QTest::newRow("Label9") << "Label9" << QPoint(8, 72) << false << "それもちがうなあ"
                                << ui::clWhite;
        QTest::newRow("Label10") << "Label10" << QPoint(16, 344) << true << "やったかず"
                                 << ui::clWhite;
        QTest::newRow("Label11") << "Label11" << QPoint(16, 368) << true << "すぐできたかず"
                                 << ui::clWhite;
    }

    void labelsAtStart() {
        QFETCH(QString, name);
        QFETCH(QPoint, at);
        QFETCH(bool, visible);
        QFETCH(QString, caption);
        QFETCH(QColor, colour);
        auto* label = qobject_cast<ui::Label*>(control(name));
        // The cast gives null if the named control is not a ui::Label; stopping here keeps the
        // lines below from dereferencing it.
        QVERIFY(label);
        QCOMPARE(label->pos(), at);
        QCOMPARE(label->isVisibleTo(DRIMOLA), visible);
        QCOMPARE(label->caption(), caption);
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        // The text is never cut off, whatever the substitute font's widths.
        QVERIFY(label->width() >= QFontMetrics(label->font()).horizontalAdvance(caption));
    }

    // The trimmed copies of IPAGothic, IPAPGothic and DejaVu Sans that the build makes.
    void japaneseFacesResolveToTrimmedFonts() {
        // QFontInfo reports the font actually found, while the label's own font() would only
        // repeat the family asked for. A missing font would pass unnoticed without it.
        QCOMPARE(QFontInfo(DRIMOLA->Label6->font()).family(), QString("Pomurika Gothic"));
        QCOMPARE(QFontInfo(DRIMOLA->Label10->font()).family(), QString("Pomurika PGothic"));
        QCOMPARE(QFontInfo(DRIMOLA->Label1->font()).family(), QString("Pomurika Sans"));
        QCOMPARE(DRIMOLA->Label1->font().pixelSize(), 37);
        QVERIFY(DRIMOLA->Label1->font().bold());
        QVERIFY(DRIMOLA->Button13->font().underline());
    }

    void stateAtStart() {
        QCOMPARE(Drill.ProblemsDone, 0);
        QCOMPARE(Drill.HistoryCount, 0);
        QCOMPARE(DRIMOLA->RadioGroup1->itemIndex(), 0);
        QCOMPARE(DRIMOLA->RadioGroup1->item(0)->text(), QString("じどう"));
        QCOMPARE(DRIMOLA->RadioGroup1->item(1)->text(), QString("ボタン"));
        QCOMPARE(DRIMOLA->Button13->toolTip(), QString("おすと、もんだいがはじまるよ"));
        QCOMPARE(DRIMOLA->Timer1->interval(), 750);
        QCOMPARE(DRIMOLA->Timer2->interval(), 100);
        QCOMPARE(DRIMOLA->Timer3->interval(), 40);
    }

    // The paint handler may change the praise picture and fixes the pattern: it runs when
    // the window changes, not when the pointer crosses a button or the caret blinks.
    void paintHandlerRunsOnlyWhenTheWindowChanges() {
        runStartSequence();
        // The first paints of a newly shown window must be over before the counter starts, or they
        // would be counted as caused by the pointer.
        QVERIFY(QTest::qWaitForWindowExposed(DRIMOLA));
        QCoreApplication::processEvents();
        PaintCounter paints(DRIMOLA);
        QList<QWidget*> crossed;
        for (int d = 0; d <= 9; ++d)
            crossed << keypad(d);
        crossed << DRIMOLA->Button13 << DRIMOLA->Button15 << DRIMOLA->Button17 << DRIMOLA->Button19
                << DRIMOLA->Button11 << DRIMOLA->RadioGroup1->item(0)
                << DRIMOLA->RadioGroup1->item(1);
        for (QWidget* w : crossed) {
            QTest::mouseMove(w, w->rect().center());
            // no
            QCoreApplication::processEvents();
        }
        // Takes the pointer off the last control, so that its leaving is covered too; the events
        // are processed in the loop below.
        QTest::mouseMove(DRIMOLA, {2, 2});
        // The caret in "すぐできたかず", and its blink: a repaint of the box alone.
        DRIMOLA->Edit2->setFocus();
        // update() only schedules a paint, and several before the next event pass merge into one.
        // Processing events in each pass makes three separate repaints.
        for (int blink = 0; blink < 3; ++blink) {
            DRIMOLA->Edit2->update();
            QCoreApplication::processEvents();
        }
        QCOMPARE(paints.count, 0);
        // What the window shows changes: the handler runs.
        DRIMOLA->Label5->setCaption("7");
        DRIMOLA->Label5->show();
        QCoreApplication::processEvents();
        // Also shows that the counter does hear the handler, so the zero above means something.
        QVERIFY(paints.count > 0);
    }

    void tabOrderStartsAtMondai() {
        const QStringList expected{
            "Button13", "Button7",  "Button8",  "Button9",           "Button4",
            "Button1",  "Button10", "Button5",  "Button6",           "Button2",
            "Button3",  "Button15", "Button17", "RadioGroup1.item0", "RadioGroup1.item1",
            "Edit1",    "Edit2",    "Button11", "Button19",          "Button20"};
        QStringList order;
        QWidget* w = DRIMOLA->Button13;
        // The focus chain is a ring, so the walk ends when it is back at Button13. The limit of 40
        // names, twice the 20 expected, ends a walk that keeps collecting names without getting
        // there.
        do {
            // The chain also holds widgets that Tab skips, such as labels and the hidden buttons;
            // both conditions are needed to leave just the stops a user meets.
            if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(DRIMOLA))
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != DRIMOLA->Button13 && order.size() < 40);
        QCOMPARE(order, expected);
        QCOMPARE(DRIMOLA->focusWidget(), static_cast<QWidget*>(DRIMOLA->Button13));
    }

    void clearingCountersMidProblemKeepsTheProblem() {
        runStartSequence();
        DRIMOLA->Button13Click(DRIMOLA->Button13);
        // Values that differ from zero and from each other, so that a reset or a mix-up of
        // counters shows in the checks below.
        Drill.Streak = 7;
        Drill.FirstTryCount = 4;
        Drill.WrongTries = 1;
        const auto history = Drill.History;
        const int count = Drill.HistoryCount;
        const QString minuend = DRIMOLA->Label1->caption();
        const int answer = Drill.CorrectAnswer;
        DRIMOLA->Button15Click(DRIMOLA->Button15);
        // Shown by hand so that the click has this label to hide; a label that was hidden anyway
        // would prove nothing.
        DRIMOLA->Label8->show();

        DRIMOLA->Image10Click(DRIMOLA->Image10);

        QCOMPARE(Drill.ProblemsDone, 0);
        QCOMPARE(Drill.FirstTryCount, 0);
        QCOMPARE(DRIMOLA->Edit1->text(), QString("0"));
        QCOMPARE(DRIMOLA->Edit2->text(), QString("0"));
        // isVisible is also false for children of a hidden window. The check that Image40 is
        // visible, after the loop, rules that out.
        for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6",
                                 "Label7", "Label8", "Label9", "Image2"})
            QVERIFY2(!control(name)->isVisible(), name);
        QVERIFY(DRIMOLA->Image40->isVisible());
        QVERIFY(Form2->isHidden());
        // From here on come the values that must survive: the streak, the history and the problem
        // itself. Label1 is hidden by now but must still hold its number.
        QCOMPARE(Drill.Streak, 7);
        QCOMPARE(Drill.History, history);
        QCOMPARE(Drill.HistoryCount, count);
        QCOMPARE(Drill.WrongTries, 1);
        QCOMPARE(DRIMOLA->Label1->caption(), minuend);
        QCOMPARE(Drill.CorrectAnswer, answer);
    }

    void clickOnTheOrangeBarClearsTheCounters() {
        runStartSequence();
        DRIMOLA->Button13Click(DRIMOLA->Button13);
        // ProblemsDone runs one ahead of the box here: it is 0 after startProgram and 2 after the
        // start sequence and one problem, when Edit1 reads 1.
        QCOMPARE(Drill.ProblemsDone, 2);
        // A real mouse click, unlike the direct handler call in the test above, so the connection
        // from the picture to its handler is covered as well.
        QTest::mouseClick(DRIMOLA->Image10, Qt::LeftButton);
        QCOMPARE(Drill.ProblemsDone, 0);
        QVERIFY(!DRIMOLA->Label1->isVisible());
    }

    void mondaiButtonPosesAProblem() {
        runStartSequence();
        QTest::mouseClick(DRIMOLA->Button13, Qt::LeftButton);
        QCOMPARE(Drill.ProblemsDone, 2);
        QCOMPARE(DRIMOLA->Edit1->text(), QString("1"));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it for the
// Q_OBJECT code to be built.
POMURIKA_TEST_MAIN(DrillWindowTest)
#include "test_drillwindow.moc"
