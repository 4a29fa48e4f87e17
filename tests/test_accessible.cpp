// What a screen reader meets and hears: a name for every control that shows, nothing of what
// never shows, the problem and the judgement said as they come, no news without a change.
#include "tests/support/fixture.h"

#include "art/form9.h"
#include "hints/form2.h"
#include "rewards/form3.h"
#include "rewards/form4.h"
#include "rewards/form5.h"
#include "rewards/form6.h"
#include "ui/accessible.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>

using namespace testing;

namespace {

// Every event the program sends to a screen reader, as the platform would pass it on.
struct Heard {
    QAccessible::Event type;
    QObject* object;
    QAccessible::Role role;
    QString name;
    // What an announcement says, where Qt has them, and whether it waits for the screen
    // reader to finish what it is saying.
    QString message;
    bool polite = false;
};
QList<Heard> heard;

void listen(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    Heard h{event->type(), event->object(), iface ? iface->role() : QAccessible::NoRole,
            iface ? iface->text(QAccessible::Name) : QString(), QString()};
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        const auto* announcement = static_cast<QAccessibleAnnouncementEvent*>(event);
        h.message = announcement->message();
        h.polite = announcement->politeness() == QAccessible::AnnouncementPoliteness::Polite;
    }
#endif
    heard.append(h);
}

bool shownNotification(const Heard& h) {
    return h.type == QAccessible::ObjectShow && h.role == QAccessible::Notification;
}

bool announcement(const Heard& h) { return !h.message.isNull(); }

// What a screen reader says of its own accord, each text as it reads it when it comes to
// the event: an announcement's message, or a notification's name as it shows then.
QStringList said() {
    QStringList texts;
    for (const Heard& h : heard)
        if (announcement(h))
            texts << h.message;
        else if (shownNotification(h))
            texts << QAccessible::queryAccessibleInterface(h.object)->text(QAccessible::Name);
    return texts;
}

// A sentence said both ways would be heard twice.
bool saidOneWay() {
    return std::none_of(heard.cbegin(), heard.cend(), announcement) ||
           std::none_of(heard.cbegin(), heard.cend(), shownNotification);
}

int eventsFor(const QObject* object) {
    return static_cast<int>(std::count_if(heard.cbegin(), heard.cend(),
                                          [&](const Heard& h) { return h.object == object; }));
}

// The window's tree as a screen reader walks it: every interface below the window.
void walk(QAccessibleInterface* iface, QList<QAccessibleInterface*>& found) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        QVERIFY(child != nullptr);
        QCOMPARE(iface->indexOfChild(child), i);
        found << child;
        walk(child, found);
    }
}

QList<QAccessibleInterface*> tree(QWidget* window) {
    QList<QAccessibleInterface*> found;
    walk(QAccessible::queryAccessibleInterface(window), found);
    return found;
}

} // namespace

class AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QAccessible::installUpdateHandler(listen);
        // As when a screen reader is running: the platform passes events on.
        QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform != nullptr);
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
    }

    void init() {
        startProgram();
        heard.clear();
    }
    void cleanup() { stopProgram(); }

    // Each window that shows, with everything in it that shows: a name, and the names a
    // child understands where the caption is blank or internal.
    void everyShowingControlHasAName_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::newRow("main") << "DRIMOLA"
                              << "ぽむりか";
        QTest::newRow("board") << "Form2"
                               << "だんご";
        QTest::newRow("fifty") << "Form3"
                               << "５０だい れんぞく せいかい おめでとう";
        QTest::newRow("rosette") << "Form4"
                                 << "よかったね 10だいつづけて あっていたよ";
        QTest::newRow("hundredth") << "Form5"
                                   << "よくがんばったね 100だいもできてりっぱだよ";
        QTest::newRow("companion") << "Form6"
                                   << "やあ！";
        QTest::newRow("chooser") << "Form9"
                                 << "すきなもようでどうぞ";
        QTest::newRow("backdrop") << "Form10"
                                  << "かべがみ";
    }
    void everyShowingControlHasAName() {
        QFETCH(QString, window);
        QFETCH(QString, name);
        runStartSequence();
        desktop::Window* w = windowNamed(window);
        w->show();
        QCoreApplication::processEvents();
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(w);
        QCOMPARE(top->text(QAccessible::Name), name);
        for (QAccessibleInterface* iface : tree(w)) {
            if (iface->state().invisible)
                continue;
            // A label says its caption: the empty answer place says nothing, as it shows.
            if (iface->role() == QAccessible::StaticText)
                continue;
            const QString spoken = iface->text(QAccessible::Name).trimmed();
            QVERIFY2(!spoken.isEmpty(), qPrintable(iface->object()->objectName()));
        }
    }

    void theStripsAreNamed() {
        QCOMPARE(QAccessible::queryAccessibleInterface(DRIMOLA->Button20)->text(QAccessible::Name),
                 QString("えんぴつおき"));
        QCOMPARE(QAccessible::queryAccessibleInterface(Form2->Button1)->text(QAccessible::Name),
                 QString("だんごおき"));
    }

    // Neither the buttons that carry code nor the pictures that only decorate are met.
    void hiddenButtonsAndDecorationAreLeftOut() {
        runStartSequence();
        for (desktop::Window* w : allWindows())
            for (QAccessibleInterface* iface : tree(w)) {
                // Buttons show with their window: one that never shows is not met.
                const auto* control = qobject_cast<QWidget*>(iface->object());
                if (iface->role() == QAccessible::Button)
                    QVERIFY2(control->isVisibleTo(w), qPrintable(control->objectName()));
            }
        QStringList met;
        for (QAccessibleInterface* iface : tree(DRIMOLA))
            met << iface->object()->objectName();
        for (const char* name : {"Button12", "Button14", "Button16", "Button21", "Image3", "Image4",
                                 "Image5", "Image6", "Image7", "Image8", "Image20", "Image30"})
            QVERIFY2(!met.contains(name), name);
        // The controls of the main window that show are all there.
        for (const char* name : {"Button13", "Button11", "Button20", "Edit1", "Edit2", "Image10",
                                 "Image40", "RadioGroup1"})
            QVERIFY2(met.contains(name), name);
    }

    // Said as it is posed: by the start sequence, by "もんだい", by itself after a right answer.
    void theProblemIsSaidWhenPosed() {
        runStartSequence();
        const auto sentence = [] {
            return QStringLiteral("%1 ひく %2 は")
                .arg(DRIMOLA->Label1->caption(), DRIMOLA->Label3->caption());
        };
        QCOMPARE(said(), QStringList{sentence()});
        heard.clear();
        DRIMOLA->Button13->click();
        QCOMPARE(said(), QStringList{sentence()});
        heard.clear();
        answer(Drill.CorrectAnswer);
        for (int i = 0; i < 12; ++i)
            DRIMOLA->Timer2->tick();
        QCOMPARE(said(), (QStringList{"あってるよ", sentence()}));
    }

    // The praise, and each reproach as it shows, the third again as often as it comes.
    void theJudgementIsSaid() {
        runStartSequence();
        poseProblem(13, 8);
        heard.clear();
        for (int i = 0; i < 4; ++i)
            answer(0);
        answer(5);
        QCOMPARE(said(), (QStringList{"ちがうなあ", "まだちがうなあ", "それもちがうなあ",
                                      "それもちがうなあ", "あってるよ"}));
    }

    // A reward window is named after the run it celebrates before it comes to the front.
    void aRewardWindowSaysItsRun() {
        runStartSequence();
        Drill.Streak = 19;
        poseProblem(12, 3);
        answer(9);
        QVERIFY(Form4->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(Form4)->text(QAccessible::Name),
                 QString("よかったね 20だいつづけて あっていたよ"));
    }

    // A counter written again with the text it holds is no news; a new count is.
    void aCounterRewrittenAloneIsSilent() {
        runStartSequence();
        poseProblem(12, 3);
        answer(9);
        const QString done = DRIMOLA->Edit1->text();
        QVERIFY(eventsFor(DRIMOLA->Edit1) > 0);
        QVERIFY(eventsFor(DRIMOLA->Edit2) > 0);
        heard.clear();
        DRIMOLA->Button13->click(); // writes the same count again into "やったかず"
        answer(0);                  // wrong: neither count changes
        QCOMPARE(DRIMOLA->Edit1->text(), done);
        QCOMPARE(eventsFor(DRIMOLA->Edit1), 0);
        QCOMPARE(eventsFor(DRIMOLA->Edit2), 0);
        DRIMOLA->Image10Click(DRIMOLA->Image10);
        QCOMPARE(DRIMOLA->Edit2->text(), QString("0"));
        QVERIFY(eventsFor(DRIMOLA->Edit2) > 0);
    }

    // Rewritten as it stands, the box the child is typing in keeps its caret where a rewrite
    // puts it: at the end, nothing selected.
    void aRewriteLeavesTheCaretAtTheEnd() {
        QLineEdit* box = DRIMOLA->Edit1;
        box->setText("12");
        box->setSelection(0, 1);
        ui::rewrite(box, "12");
        QCOMPARE(box->text(), QString("12"));
        QVERIFY(!box->hasSelectedText());
        QCOMPARE(box->cursorPosition(), 2);
    }

    // A screen reader reads a sentence when it comes to it, a second later on a busy
    // machine: by then the seven sentences after it have not taken its place, and each
    // sentence is said, however many came before.
    void aSentenceKeepsItsTextWhileTheNextOnesCome_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("8") << 8;
        QTest::newRow("9") << 9;
        QTest::newRow("17") << 17;
    }

    void aSentenceKeepsItsTextWhileTheNextOnesCome() {
        QFETCH(int, count);
        QStringList sentences;
        QStringList read;
        for (int i = 0; i < count; ++i) {
            sentences << QStringLiteral("%1 ひく %2 は").arg(10 + i).arg(i % 10);
            ui::announce(DRIMOLA, sentences.last());
            // The screen reader comes to the last eight together.
            if (sentences.size() % 8 == 0 || i == count - 1) {
                QVERIFY(saidOneWay());
                // None cuts off the sentence before it.
                QVERIFY(std::all_of(heard.cbegin(), heard.cend(),
                                    [](const Heard& h) { return !announcement(h) || h.polite; }));
                read << said();
                heard.clear();
            }
        }
        QCOMPARE(read, sentences);
    }

    // Saying something shows nothing: the window is not painted again, so its paint handler
    // does not run.
    void announcingPaintsNothing() {
        runStartSequence();
        QVERIFY(QTest::qWaitForWindowExposed(DRIMOLA));
        QCoreApplication::processEvents();
        PaintCounter paints(DRIMOLA);
        heard.clear();
        for (int i = 0; i < 3; ++i) {
            ui::announce(DRIMOLA, "12 ひく 3 は");
            QCoreApplication::processEvents();
        }
        QCOMPARE(paints.count, 0);
        QCOMPARE(said().size(), 3);
    }
};

POMURIKA_TEST_MAIN(AccessibleTest)
#include "test_accessible.moc"
