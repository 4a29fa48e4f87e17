// The reward windows: how each closes, and what they show.
#include "tests/support/fixture.h"

#include "art/form9.h"
#include "hints/form2.h"
#include "rewards/form3.h"
#include "rewards/form4.h"
#include "rewards/form5.h"
#include "rewards/form6.h"

#include <QTimer>

using namespace testing;

namespace {

QList<desktop::Window*> visibleWindows() {
    QList<desktop::Window*> shown;
    for (desktop::Window* w : allWindows())
        if (w->isVisible())
            shown << w;
    return shown;
}

void form4Tick(int times = 1) {
    for (int i = 0; i < times; ++i)
        Form4->Timer1->tick();
}

int count(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

QImage shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

} // namespace

class RewardsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        startProgram();
        runStartSequence();
    }
    void cleanup() { stopProgram(); }

    // Up for eight ticks of its timer: gone on the eighth, not the seventh.
    void rosetteClosesOnTheEighthTick() {
        form4Tick(3); // while hidden its timer changes nothing
        QCOMPARE(Form4->Form4Ticks, 0);
        for (int opening = 0; opening < 2; ++opening) {
            Form4->showAndActivate();
            form4Tick(7);
            QVERIFY(Form4->isVisible());
            form4Tick();
            QVERIFY(Form4->isHidden());
            QCOMPARE(Form4->Form4Ticks, 0);
        }
    }

    // A second opening while it is up only writes the caption: it still closes eight ticks
    // after it first appeared.
    void reopeningKeepsTheFirstCount() {
        Drill.Streak = 9;
        const int right = Drill.CorrectAnswer;
        answer(right);
        QVERIFY(Form4->isVisible());
        form4Tick(5);
        Drill.Streak = 19;
        answer(right);
        QCOMPARE(Form4->Label2->caption(), QString("20だいつづけて"));
        QCOMPARE(Form4->Form4Ticks, 5);
        form4Tick(2);
        QVERIFY(Form4->isVisible());
        form4Tick();
        QVERIFY(Form4->isHidden());
    }

    // Each button hides its own window and nothing else.
    void buttonsHideTheirWindowOnly_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("もっとやる") << "Form3";
        QTest::newRow("もっとやりたい") << "Form5";
    }

    void buttonsHideTheirWindowOnly() {
        QFETCH(QString, window);
        Drill.Streak = 50;
        DRIMOLA->Button15Click(DRIMOLA->Button15); // the board is up too
        Form4->show();
        desktop::Window* reward = window == "Form3" ? static_cast<desktop::Window*>(Form3) : Form5;
        reward->show();
        QList<desktop::Window*> expected = visibleWindows();
        expected.removeOne(reward);
        const DrillState before = Drill;
        if (window == "Form3")
            Form3->BitBtn1->click();
        else
            Form5->Button1->click();
        QCOMPARE(visibleWindows(), expected);
        QCOMPARE(Drill.Streak, before.Streak);
        QCOMPARE(Drill.ProblemsDone, before.ProblemsDone);
        QCOMPARE(Drill.FirstTryCount, before.FirstTryCount);
    }

    void lastButtonEndsTheProgramWithWindowsOpen() {
        for (desktop::Window* w : QList<desktop::Window*>{Form2, Form3, Form4, Form5})
            w->show();
        QTimer::singleShot(0, [] { Form5->Button2->click(); });
        QCOMPARE(runLoopUntilEnd(), 0);
    }

    // The rosette: pink and blue pleats, light blue tails, the labels on its white centre.
    void rosetteLooksTheWayItShould() {
        Form4->show();
        const QImage window = shot(Form4);
        const QImage rosette = window.copy(8, 8, 161, 169);
        QVERIFY(count(rosette, QColor(255, 0, 102)) > 200);
        QVERIFY(count(rosette, QColor(0, 76, 178)) > 200);
        QVERIFY(count(rosette, QColor(0, 127, 229)) > 100);
        QVERIFY(count(rosette, Qt::black) > 100);
        // White around the labels: they stand on the centre, not on the pleats.
        for (ui::Label* label : {Form4->Label1, Form4->Label2, Form4->Label3}) {
            const QRect around = label->geometry().adjusted(-2, -2, 2, 2);
            for (const QPoint p :
                 {around.topLeft(), around.topRight(), around.bottomLeft(), around.bottomRight()})
                QCOMPARE(window.pixelColor(p), QColor(Qt::white));
        }
        // The centre is white; the window's own colour shows around the rosette.
        QCOMPARE(window.pixelColor(88, 80), QColor(Qt::white));
        QCOMPARE(window.pixelColor(2, 2), QColor(255, 128, 255));
        QCOMPARE(window.pixelColor(175, 183), QColor(255, 128, 255));
    }

    // The rice balls: white rice, a black band, the window's green around them.
    void riceBallsStandOnTheGreen() {
        Form5->show();
        const QImage window = shot(Form5);
        for (ui::Image* ball : {Form5->Image3, Form5->Image4}) {
            const QImage picture = window.copy(ball->geometry());
            QCOMPARE(picture.pixelColor(0, 0), QColor(0, 128, 0));
            QVERIFY(count(picture, Qt::white) > 150);
            QVERIFY(count(picture, Qt::black) > 60);
        }
    }

    // Form5's pictures overlap a little; the later ones lie over the earlier.
    void form5StacksItsPicturesInOrder() {
        QStringList order;
        for (QObject* child : Form5->children())
            if (qobject_cast<ui::Image*>(child) || qobject_cast<ui::Label*>(child))
                order << child->objectName();
        QCOMPARE(order, (QStringList{"Image1", "Label1", "Label2", "Image2", "Image3", "Image5",
                                     "Image6", "Image8", "Image4", "Image7"}));
    }
};

POMURIKA_TEST_MAIN(RewardsTest)
#include "test_rewards.moc"
