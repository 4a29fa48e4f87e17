// Start-up: the window set, the backdrop's start sequence and ending the program.
#include "tests/support/fixture.h"

#include "desktop/screen.h"
#include "art/form1.h"
#include "art/form7.h"
#include "art/form9.h"
#include "hints/form2.h"
#include "rewards/form3.h"
#include "rewards/form4.h"
#include "rewards/form5.h"
#include "rewards/form6.h"

#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>

using namespace testing;

namespace {

QStringList showingWindows() {
    QStringList names;
    for (desktop::Window* w : allWindows())
        if (w->isVisible())
            names << w->name();
    return names;
}

// Lets the platform expose and paint the screen window, as the running loop does.
void settle() {
    QVERIFY(QTest::qWaitForWindowExposed(&desktop::Screen::instance()));
    QCoreApplication::processEvents();
}

// Where each window stands among the showing ones, from the bottom.
qsizetype standing(const desktop::Window* w) {
    const std::vector<desktop::Window*> order = desktop::stackingOrder();
    return std::find(order.begin(), order.end(), w) - order.begin();
}

// A monitor the test plugs in, one of a desktop of several.
class PluggedScreen : public QPlatformScreen {
public:
    PluggedScreen(const QRect& geometry, const std::vector<QPlatformScreen*>& desktop)
        : geometry_(geometry), desktop_(desktop) {}
    QRect geometry() const override { return geometry_; }
    int depth() const override { return 32; }
    QImage::Format format() const override { return QImage::Format_ARGB32_Premultiplied; }
    QList<QPlatformScreen*> virtualSiblings() const override {
        return QList<QPlatformScreen*>(desktop_.begin(), desktop_.end());
    }

private:
    QRect geometry_;
    const std::vector<QPlatformScreen*>& desktop_;
};

void tick(int times = 1) {
    for (int i = 0; i < times; ++i)
        Form10->Timer1Timer(Form10->Timer1);
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void creationOrderGivesEachHandlerWhatItNeeds() {
        stopProgram();
        // Form9's creation handler runs the picture distribution: it needs every window made
        // before it and must run before the backdrop exists.
        {
            FailureLog failures;
            startProgram();
            QVERIFY2(failures.messages.isEmpty(), qPrintable(failures.messages.join('\n')));
        }
        for (desktop::Window* w : allWindows())
            QVERIFY(w != nullptr);
        const QStringList expected{"DRIMOLA", "Form2", "Form3", "Form4", "Form5",
                                   "Form6",   "Form1", "Form7", "Form9", "Form10"};
        QStringList created;
        for (desktop::Window* w : desktop::windows())
            created << w->name();
        QCOMPARE(created, expected);
        // Form2's creation handler hid the empty places.
        for (ui::Image* overlay : Form2->overlays())
            QVERIFY(overlay->isHidden());
    }

    void onlyBackdropAndMainWindowShowWhenTheLoopStarts() {
        QCOMPARE(showingWindows(), (QStringList{"DRIMOLA", "Form10"}));
        QCOMPARE(Drill.ProblemsDone, 0);
        QCOMPARE(Form10->windowTitle(), QString("Form10"));
        QCOMPARE(Form10->border(), desktop::Border::SingleNoButtons);
    }

    void startSequenceStepByStep() {
        tick();
        QCOMPARE(Form10->border(), desktop::Border::None);
        QVERIFY(Form10->isVisible());
        tick(2);
        QVERIFY(!Form9->isVisible());
        tick();
        QCOMPARE(Form10->BackdropTicks, 4);
        QVERIFY(Form9->isVisible());
        QCOMPARE(Drill.ProblemsDone, 0);
        tick();
        QTRY_COMPARE(desktop::activeWindow(), static_cast<desktop::Window*>(DRIMOLA));
        QCOMPARE(Drill.ProblemsDone, 0);
        tick();
        QCOMPARE(Drill.ProblemsDone, 1);
        QCOMPARE(DRIMOLA->Edit1->text(), QString("0"));
        QVERIFY(DRIMOLA->Label1->isVisible());
        QVERIFY(Drill.CorrectAnswer >= 1 && Drill.CorrectAnswer <= 9);
        tick(100);
        QCOMPARE(Drill.ProblemsDone, 1);
    }

    void backdropCoversTheScreen() {
        tick();
        QCOMPARE(Form10->geometry(), Form10->screen()->geometry());
    }

    void borderChangeRepaintsAndTheSequenceRunsAgain() {
        settle();
        tick();
        QCoreApplication::processEvents();
        QCOMPARE(Form10->BackdropTicks, 0);
        tick();
        QCOMPARE(Form10->border(), desktop::Border::None);
        tick(5);
        QCOMPARE(Drill.ProblemsDone, 1);
    }

    // However late the window manager sizes the backdrop (after its border has gone, after the
    // first problem), its settling poses no second problem: "やったかず" stays 0 at start.
    void settlingOfTheBackdropPosesNoSecondProblem_data() {
        QTest::addColumn<int>("ticksBeforeSettling");
        QTest::newRow("at once") << 0;
        QTest::newRow("after the border change") << 2;
        QTest::newRow("after the first problem") << 6;
        QTest::newRow("well after the first problem") << 9;
    }
    void settlingOfTheBackdropPosesNoSecondProblem() {
        QFETCH(int, ticksBeforeSettling);
        // Ticks as the loop delivers them, with the paints they ask for in between.
        const auto ticks = [](int times) {
            for (int i = 0; i < times; ++i) {
                tick();
                QCoreApplication::processEvents();
            }
        };
        ticks(ticksBeforeSettling);
        // The window manager sizes the screen window in steps of its own.
        desktop::Screen& screen = desktop::Screen::instance();
        const QSize full = screen.screen()->geometry().size();
        screen.resize(full - QSize(0, 32));
        QCoreApplication::processEvents();
        screen.resize(full);
        QCoreApplication::processEvents();
        ticks(100);
        QCOMPARE(Drill.ProblemsDone, 1);
        QCOMPARE(DRIMOLA->Edit1->text(), QString("0"));
        QCOMPARE(DRIMOLA->Edit2->text(), QString("0"));
    }

    // A screen that changes size is no settling, nor is a new primary screen: the backdrop
    // covers the new size and the sequence runs again, posing the next problem.
    void aScreenThatChangesSizeRunsTheSequenceAgain_data() {
        QTest::addColumn<bool>("newPrimary");
        QTest::newRow("the screen grows") << false;
        QTest::newRow("a larger screen becomes the primary while settling") << true;
    }

    void aScreenThatChangesSizeRunsTheSequenceAgain() {
        QFETCH(bool, newPrimary);
        // Two monitors of one desktop: the program starts on the first.
        const QRect first = Form10->screen()->geometry();
        const QRect second(first.topRight() + QPoint(1, 0), first.size() + QSize(320, 176));
        std::vector<QPlatformScreen*> desktop;
        if (newPrimary) {
            stopProgram();
            desktop = {new PluggedScreen(first, desktop), new PluggedScreen(second, desktop)};
            QWindowSystemInterface::handleScreenAdded(desktop[0], true);
            startProgram();
        }
        // The program ends on the monitors it started on, and starts again without them.
        const auto unplug = qScopeGuard([&] {
            if (desktop.empty())
                return;
            stopProgram();
            for (; !desktop.empty(); desktop.pop_back())
                QWindowSystemInterface::handleScreenRemoved(desktop.back());
            startProgram();
        });
        const auto ticks = [](int times) {
            for (int i = 0; i < times; ++i) {
                tick();
                QCoreApplication::processEvents();
            }
        };
        ticks(20);
        QCOMPARE(Drill.ProblemsDone, 1);
        QRect grown(QPoint(), first.size() + QSize(320, 176));
        if (newPrimary) {
            // The window manager is still settling the backdrop (its state taken and given
            // back, the paint not come yet) when the new monitor becomes the primary: Qt's own
            // paint on the move of screens is settling, and the new size's is not.
            for (const Qt::WindowState state : {Qt::WindowNoState, Qt::WindowFullScreen})
                QWindowSystemInterface::handleWindowStateChanged<
                    QWindowSystemInterface::SynchronousDelivery>(
                    desktop::Screen::instance().windowHandle(), state);
            QWindowSystemInterface::handleScreenAdded(desktop[1], true);
            grown = second;
        } else {
            emit Form10->screen()->geometryChanged(grown);
        }
        QCoreApplication::processEvents();
        QCOMPARE(desktop::Screen::instance().geometry(), grown);
        QCOMPARE(Form10->geometry(), QRect(QPoint(), grown.size()));
        QCOMPARE(Form10->BackdropTicks, 0);
        ticks(20);
        QCOMPARE(Drill.ProblemsDone, 2);
    }

    void repaintRestartsTheSequence() {
        tick();
        settle();
        tick(4);
        Form10->repaint();
        QCOMPARE(Form10->BackdropTicks, 0);
        tick(5);
        QCOMPARE(Drill.ProblemsDone, 0);
        Form10->repaint();
        tick(5);
        QCOMPARE(Drill.ProblemsDone, 0);
        tick();
        QCOMPARE(Drill.ProblemsDone, 1);
    }

    void repaintMidProblemPosesANewOneSixTicksLater() {
        tick();
        settle();
        tick(6);
        Drill.WrongTries = 2;
        Form10->repaint();
        tick(6);
        QCOMPARE(Drill.ProblemsDone, 2);
        QCOMPARE(Drill.WrongTries, 0);
    }

    void wrapGoesOnFromTenWithoutRepeatingAStep() {
        tick(6);
        Form9->hide();
        Form10->BackdropTicks = 9999;
        tick();
        QCOMPARE(Form10->BackdropTicks, 10000);
        tick();
        QCOMPARE(Form10->BackdropTicks, 10);
        tick(20);
        QCOMPARE(Drill.ProblemsDone, 1);
        QVERIFY(!Form9->isVisible());
    }

    void activationLeavesForm9InFrontOfTheMainWindow() {
        tick(6);
        Form10->FormActivate(Form10);
        QTRY_COMPARE(desktop::activeWindow(), static_cast<desktop::Window*>(Form9));
    }

    // A click on the backdrop hides none of the program's windows: a reward window that waits
    // for its own buttons stays in sight over the main window, or the reward would be lost.
    void activationKeepsTheShowingWindowsInSight_data() {
        QTest::addColumn<QString>("shown");
        QTest::newRow("fifty in a row") << "Form3";
        QTest::newRow("hundredth") << "Form5";
        QTest::newRow("rosette") << "Form4";
        QTest::newRow("companion") << "Form6";
        QTest::newRow("board") << "Form2";
    }
    void activationKeepsTheShowingWindowsInSight() {
        QFETCH(QString, shown);
        tick(6);
        desktop::Window* window = windowNamed(shown);
        window->showAndActivate();
        QTRY_COMPARE(desktop::activeWindow(), static_cast<desktop::Window*>(window));
        Form10->FormActivate(Form10);
        QVERIFY(window->isVisible());
        QVERIFY(standing(window) > standing(DRIMOLA));
        QVERIFY(standing(Form9) > standing(window));
        QTRY_COMPARE(desktop::activeWindow(), static_cast<desktop::Window*>(Form9));
        QVERIFY(window->isVisible());
    }

    // A click on the backdrop: the main window, then the chooser, come to the front, the
    // chooser with the keyboard; the reward window is still over the main window.
    void aBackdropClickKeepsARewardWindowOverTheMainWindow() {
        tick(6);
        Form5->showAndActivate();
        QCOMPARE(desktop::activeWindow(), static_cast<desktop::Window*>(Form5));
        const QPoint away(Form10->width() - 20, Form10->height() - 20);
        QCOMPARE(desktop::Screen::instance().childAt(away), static_cast<QWidget*>(Form10));
        QTest::mouseClick(Form10, Qt::LeftButton, {}, away);
        QCOMPARE(desktop::activeWindow(), static_cast<desktop::Window*>(Form9));
        QCOMPARE(standing(Form10), 0);
        QVERIFY(standing(Form5) > standing(DRIMOLA));
        QCOMPARE(desktop::stackingOrder().back(), static_cast<desktop::Window*>(Form9));
        QCOMPARE(Drill.ProblemsDone, 1);
    }

    // A report names the handler that failed: each timer under its window's and its own name.
    void timersReportUnderTheirOwnNames_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("timer");
        QTest::addColumn<int>("interval");
        QTest::newRow("take-away") << "DRIMOLA"
                                   << "Timer1" << 750;
        QTest::newRow("next problem") << "DRIMOLA"
                                      << "Timer2" << 100;
        QTest::newRow("pencil") << "DRIMOLA"
                                << "Timer3" << 40;
        QTest::newRow("rosette") << "Form4"
                                 << "Timer1" << 500;
        QTest::newRow("start sequence") << "Form10"
                                        << "Timer1" << 10;
    }

    void timersReportUnderTheirOwnNames() {
        QFETCH(QString, window);
        QFETCH(QString, timer);
        QFETCH(int, interval);
        desktop::Window* owner = windowNamed(window);
        QVERIFY(owner != nullptr);
        auto* t = owner->findChild<ui::Timer*>(timer, Qt::FindDirectChildrenOnly);
        QVERIFY(t != nullptr);
        QCOMPARE(t->interval(), interval);
        QCOMPARE(t->handlerName(), window + "." + timer + "Timer");
    }

    // Each window owns its counters: a new window set starts from zero.
    void aNewWindowSetStartsItsCountersAtZero() {
        tick(4);
        Form4->show();
        Form4->Timer1Timer(Form4->Timer1);
        stopProgram();
        startProgram();
        QCOMPARE(Form10->BackdropTicks, 0);
        QCOMPARE(Form4->Form4Ticks, 0);
    }

    // Closing any window but the main one only hides it.
    void closingAnotherWindowOnlyHidesIt_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("board") << "Form2";
        QTest::newRow("fifty in a row") << "Form3";
        QTest::newRow("ten in a row") << "Form4";
        QTest::newRow("hundredth") << "Form5";
        QTest::newRow("companion") << "Form6";
        QTest::newRow("chooser") << "Form9";
    }

    void closingAnotherWindowOnlyHidesIt() {
        QFETCH(QString, window);
        tick(6);
        desktop::Window* target = windowNamed(window);
        QVERIFY(target != nullptr);
        target->show();
        QTimer::singleShot(0, [target] {
            target->close();
            QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
        });
        QCOMPARE(runLoopUntilEnd(), 7);
        QVERIFY(target->isHidden());
        QVERIFY(DRIMOLA->isVisible());
    }

    void endButtonsEndTheLoop_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("おしまい") << "main";
        QTest::newRow("もうおしまい") << "reward";
    }

    void endButtonsEndTheLoop() {
        QFETCH(QString, button);
        tick(6);
        Drill.PencilPending = 2; // in the middle of an animation
        QTimer::singleShot(0, [&] {
            if (button == "main")
                DRIMOLA->Button11->click();
            else {
                Form5->show();
                Form5->Button2->click();
            }
        });
        QCOMPARE(runLoopUntilEnd(), 0);
        QVERIFY(Form10->isVisible()); // the backdrop did not hold the program open
    }
};

POMURIKA_TEST_MAIN(StartupTest)
#include "test_startup.moc"
