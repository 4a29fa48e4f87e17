// The judge: verdicts, counters, milestones, the automatic next problem and a bad Edit2.
#include "tests/support/fixture.h"

#include "hints/form2.h"
#include "rewards/form3.h"
#include "rewards/form4.h"
#include "rewards/form5.h"

using namespace testing;

namespace {

// The problem on the board is 13 − 8: 5 is right, 4 is wrong.
constexpr int right = 5;
constexpr int wrong = 4;

// Calls the timer's handler directly, so the tests count ticks exactly and never wait for real
// time.
void autoTick(int times = 1) {
    for (int i = 0; i < times; ++i)
        DRIMOLA->Timer2->tick();
}

// Looks at all four labels in a fixed order, so comparing the result with a one-element list also
// proves that the other three are hidden.
QStringList shownFeedback() {
    QStringList shown;
    for (ui::Label* l : {DRIMOLA->Label6, DRIMOLA->Label7, DRIMOLA->Label8, DRIMOLA->Label9})
        if (l->isVisible())
            shown << l->caption();
    return shown;
}

} // namespace

// Each test starts from a fresh program with one known problem posed, sets the Drill counters
// directly where it needs a long streak, and then answers through the fixture.
class JudgeTest : public QObject {
    Q_OBJECT

    BeepCounter* beeps = nullptr;

private slots:
    void init() {
        startProgram();
        runStartSequence();
        // The tests below rely on ProblemsDone being 2 while this problem is on the board; one
        // more pose makes it 3.
        poseProblem(13, 8);
        // Made after the start sequence and the pose, so that only beeps from the test's own
        // answers are counted.
        beeps = new BeepCounter;
    }
    void cleanup() {
        delete beeps;
        stopProgram();
    }

    // A row name gives the streak after the answer and the number in Edit2, so streakBefore is one
    // less than the name says. An empty caption means that the window must stay hidden.
    void milestones_data() {
        QTest::addColumn<int>("streakBefore");
        QTest::addColumn<QString>("edit2");
        QTest::addColumn<int>("wrongTries");
        QTest::addColumn<QString>("form3");
        QTest::addColumn<QString>("form5");
        QTest::addColumn<QString>("form4");
        QTest::newRow("9, 8") << 8 << "8" << 0 << ""
                              << ""
                              << "";
        QTest::newRow("10, 5") << 9 << "5" << 0 << ""
                               << ""
                               << "10だいつづけて";
        QTest::newRow("20, 12") << 19 << "12" << 0 << ""
                                << ""
                                << "20だいつづけて";
        // 50 is a multiple of ten too, but only Form3 may open here, not Form4.
        QTest::newRow("50, 30") << 49 << "30" << 0 << "50だい れんぞく"
                                << ""
                                << "";
        QTest::newRow("60, 41") << 59 << "41" << 0 << ""
                                << ""
                                << "60だいつづけて";
        QTest::newRow("100, 80") << 99 << "80" << 0 << "100だい れんぞく"
                                 << ""
                                 << "";
        // 99 + 1 = 100 opens Form5, and the streak of 50 then goes without its Form3.
        QTest::newRow("50, 99") << 49 << "99" << 0 << ""
                                << "100だいもできてりっぱだよ"
                                << "";
        // Unlike Form3 in the row above, Form4 opens together with Form5.
        QTest::newRow("10, 99") << 9 << "99" << 0 << ""
                                << "100だいもできてりっぱだよ"
                                << "10だいつづけて";
        QTest::newRow("3, 199") << 2 << "199" << 0 << ""
                                << "200だいもできてりっぱだよ"
                                << "";
        // The count itself stays at 99 after a wrong try, yet the praise for 100 appears: it
        // follows from the number in the box plus one, not from the updated count.
        QTest::newRow("1, 99 after a wrong try") << 0 << "99" << 1 << ""
                                                 << "100だいもできてりっぱだよ"
                                                 << "";
        // A streak of 50 alone is not enough for Form3: with -1 in the box nothing opens, while
        // the next row shows that 1 does not prevent it.
        QTest::newRow("50, -1") << 49 << "-1" << 0 << ""
                                << ""
                                << "";
        QTest::newRow("50, 1: n > 1 fails") << 49 << "1" << 0 << "50だい れんぞく"
                                            << ""
                                            << "";
        // -101 + 1 = -100 is a multiple of 100 as well, but a negative one brings no praise.
        QTest::newRow("3, -101") << 2 << "-101" << 0 << ""
                                 << ""
                                 << "";
        // The largest int is still readable, so no failure is expected, although one more than it
        // does not fit in an int.
        QTest::newRow("3, largest number") << 2 << "2147483647" << 0 << ""
                                           << ""
                                           << "";
    }

    void milestones() {
        QFETCH(int, streakBefore);
        QFETCH(QString, edit2);
        QFETCH(int, wrongTries);
        QFETCH(QString, form3);
        QFETCH(QString, form5);
        QFETCH(QString, form4);
        FailureLog failures;
        Drill.Streak = streakBefore;
        Drill.WrongTries = wrongTries;
        // The box normally shows the count; a huge number can only have been typed in.
        const int countBefore = edit2.size() < 6 ? edit2.toInt() : 12;
        // "-101" has four characters, so the count starts at -101 and the box must end as -100.
        // "2147483647" has ten, so the count is 12 and the box must end as 13.
        Drill.FirstTryCount = countBefore;
        DRIMOLA->Edit2->setText(edit2);
        answer(right);
        QVERIFY(failures.messages.isEmpty());
        QCOMPARE(Form3->isVisible(), !form3.isEmpty());
        QCOMPARE(Form5->isVisible(), !form5.isEmpty());
        QCOMPARE(Form4->isVisible(), !form4.isEmpty());
        if (!form3.isEmpty())
            QCOMPARE(Form3->Label1->caption(), form3);
        if (!form5.isEmpty())
            QCOMPARE(Form5->Label2->caption(), form5);
        if (!form4.isEmpty())
            QCOMPARE(Form4->Label2->caption(), form4);
        // Activation may arrive only with later events, hence the polling. Form4 must end up
        // active even when Form5 opens for the same answer.
        if (!form4.isEmpty())
            QTRY_COMPARE(desktop::activeWindow(), static_cast<desktop::Window*>(Form4));
        QCOMPARE(Drill.Streak, streakBefore + 1);
        // The box is rewritten from the count: a first-try success adds one.
        QCOMPARE(DRIMOLA->Edit2->text(), QString::number(countBefore + (wrongTries == 0 ? 1 : 0)));
    }

    void rightAnswer() {
        answer(right);
        QCOMPARE(shownFeedback(), QStringList{"あってるよ"});
        QVERIFY(DRIMOLA->Image1->isVisible());
        QVERIFY(DRIMOLA->Image40->isVisible());
        QCOMPARE(Drill.Streak, 1);
        QCOMPARE(Drill.FirstTryCount, 1);
        QCOMPARE(DRIMOLA->Edit1->text(), QString::number(Drill.ProblemsDone));
        QCOMPARE(DRIMOLA->Edit2->text(), QString("1"));
        // In the mode the program starts in, a right answer arms the wait that autoTick() counts
        // down.
        QCOMPARE(Drill.AutoNextPending, 1);
        QCOMPARE(beeps->count, 0);
        QVERIFY(Form2->isHidden());
    }

    void wrongAnswersGrowSharper() {
        Drill.Streak = 5;
        // The third reproach repeats from then on, so the fourth entry equals the third.
        const QString reproaches[] = {"ちがうなあ", "まだちがうなあ", "それもちがうなあ",
                                      "それもちがうなあ"};
        for (int i = 0; i < 4; ++i) {
            answer(wrong);
            QCOMPARE(shownFeedback(), QStringList{reproaches[i]});
            QCOMPARE(beeps->count, i + 1);
            QCOMPARE(Drill.Streak, 0);
            QCOMPARE(Drill.WrongTries, i + 1);
            QVERIFY(!DRIMOLA->Image1->isVisible());
            QVERIFY(DRIMOLA->Image40->isVisible());
            QVERIFY(Form2->isVisible());
        }
        QCOMPARE(Drill.FirstTryCount, 0);
        QCOMPARE(DRIMOLA->Edit2->text(), QString("0"));
    }

    // The streak counts any right answer, but FirstTryCount only one without a wrong try before
    // it, so it stays at 6.
    void rightAfterTwoWrongTries() {
        Drill.FirstTryCount = 6;
        DRIMOLA->Edit2->setText("6");
        answer(wrong);
        answer(wrong);
        answer(right);
        QCOMPARE(shownFeedback(), QStringList{"あってるよ"});
        QCOMPARE(Drill.Streak, 1);
        QCOMPARE(Drill.FirstTryCount, 6);
        QCOMPARE(DRIMOLA->Edit2->text(), QString("6"));
        QCOMPARE(DRIMOLA->Edit1->text(), QString::number(Drill.ProblemsDone));
    }

    // Edit1 stays at 0 after the answer because judging does not count the problem again; only
    // Edit2 moves.
    void clearedCountersStillJudgeTheCurrentProblem() {
        DRIMOLA->Image10Click(DRIMOLA->Image10);
        answer(right);
        QCOMPARE(shownFeedback(), QStringList{"あってるよ"});
        QCOMPARE(DRIMOLA->Edit1->text(), QString("0"));
        QCOMPARE(DRIMOLA->Edit2->text(), QString("1"));
    }

    // The streak goes 48, 49, then 0 at the wrong answer, then up to 10. Had it been kept, the
    // next right answer would have made 50 and opened Form3.
    void streakSurvivesAWrongRunOf49() {
        Drill.Streak = 48;
        answer(right);
        answer(wrong);
        for (int i = 0; i < 10; ++i)
            answer(right);
        QVERIFY(Form4->isVisible());
        QCOMPARE(Form4->Label2->caption(), QString("10だいつづけて"));
        QVERIFY(Form3->isHidden());
    }

    void automaticNextProblemOnTheTwelfthTick() {
        answer(right);
        autoTick(11);
        QCOMPARE(Drill.ProblemsDone, 2);
        autoTick();
        QCOMPARE(Drill.ProblemsDone, 3);
        QCOMPARE(Drill.AutoNextPending, 0);
        // The wait fires once: without a new judgement, further ticks pose nothing.
        autoTick(30);
        QCOMPARE(Drill.ProblemsDone, 3);
    }

    void everyJudgementRestartsTheWait_data() {
        QTest::addColumn<int>("second");
        QTest::newRow("right again") << right;
        QTest::newRow("wrong") << wrong;
    }

    // Without a restart the next problem would come at the fourth of the eleven ticks, since 8 + 4
    // = 12. The wrong answer must restart the wait but not cancel it.
    void everyJudgementRestartsTheWait() {
        QFETCH(int, second);
        answer(right);
        autoTick(8);
        answer(second);
        autoTick(11);
        QCOMPARE(Drill.ProblemsDone, 2);
        autoTick();
        QCOMPARE(Drill.ProblemsDone, 3);
    }

    void buttonModePosesNothingByItself() {
        DRIMOLA->RadioGroup1->setItemIndex(1);
        answer(right);
        autoTick(50);
        QCOMPARE(Drill.ProblemsDone, 2);
        QCOMPARE(Drill.AutoNextPending, 0);
    }

    // The mode counts at the moment of judging; a wait already armed runs to its end.
    void switchingModeDuringTheWaitChangesNothing() {
        answer(right);
        DRIMOLA->RadioGroup1->setItemIndex(1);
        autoTick(12);
        QCOMPARE(Drill.ProblemsDone, 3);
    }

    // The button makes ProblemsDone 3, and the wait still ends at tick 5 + 7 = 12, which makes it
    // 4.
    void mondaiDuringTheWaitNeitherDisarmsNorRestarts() {
        answer(right);
        autoTick(5);
        DRIMOLA->Button13Click(DRIMOLA->Button13);
        autoTick(7);
        QCOMPARE(Drill.ProblemsDone, 4);
    }

    void badEdit2_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("streakBefore");
        // The two ten-digit numbers lie just outside the range of int. Streak 49 is there because
        // the answer makes it 50, where a judge that went on could open a reward.
        for (const char* bad : {"", ".", "abc", "1.5", "12a", "+", "-", " 5", "2147483648",
                                "-2147483649", "99999999999999999999"}) {
            QTest::addRow("'%s' at streak 1", bad) << QString(bad) << 0;
            QTest::addRow("'%s' at streak 50", bad) << QString(bad) << 49;
        }
    }

    void badEdit2() {
        QFETCH(QString, text);
        QFETCH(int, streakBefore);
        FailureLog failures;
        Drill.Streak = streakBefore;
        Drill.FirstTryCount = 3;
        DRIMOLA->Edit2->setText(text);
        // Shown beforehand as a marker: if it is still the only visible label afterwards, the
        // judge stopped before changing the feedback.
        DRIMOLA->Label7->show();
        answer(right);

        QCOMPARE(failures.messages.size(), 1);
        QVERIFY(failures.messages.first().contains("「" + text + "」"));
        // The judge runs inside the pencil's tick: that handler is the one that failed.
        QCOMPARE(failures.handlers.first(), QString("DRIMOLA.Timer3Timer"));
        // Done before the failing read stays done.
        QCOMPARE(DRIMOLA->Label5->caption(), QString::number(right));
        QVERIFY(DRIMOLA->Image1->isVisible());
        QCOMPARE(Drill.Streak, streakBefore + 1);
        QCOMPARE(Drill.AutoNextPending, 0);
        // Nothing after it happens.
        QVERIFY(Form3->isHidden() && Form4->isHidden() && Form5->isHidden());
        QCOMPARE(shownFeedback(), QStringList{"ちがうなあ"});
        QCOMPARE(Drill.FirstTryCount, 3);
        QCOMPARE(DRIMOLA->Edit2->text(), text);
        QVERIFY(!DRIMOLA->Image40->isVisible());
        QVERIFY(DRIMOLA->Image2->isVisible()); // the pencil stays shown
        QCOMPARE(Drill.PencilPending, 0);

        // Later right answers fail the same way; wrong ones are unaffected.
        answer(wrong);
        QCOMPARE(failures.messages.size(), 1);
        QCOMPARE(shownFeedback(), QStringList{"ちがうなあ"});
        answer(right);
        QCOMPARE(failures.messages.size(), 2);
        // A whole number back in the box ends the failures.
        DRIMOLA->Edit2->setText("3");
        answer(right);
        QCOMPARE(failures.messages.size(), 2);
        QCOMPARE(shownFeedback(), QStringList{"あってるよ"});
    }

    void reopeningAShownRewardOnlyChangesItsCaption() {
        Drill.Streak = 9;
        answer(right);
        QVERIFY(Form4->isVisible());
        DRIMOLA->raiseAndActivate();
        QTRY_COMPARE(desktop::activeWindow(), static_cast<desktop::Window*>(DRIMOLA));
        // The streak goes from 10 to 20, the next milestone for Form4, while that window is still
        // open behind the main one.
        for (int i = 0; i < 10; ++i)
            answer(right);
        QCOMPARE(Form4->Label2->caption(), QString("20だいつづけて"));
        QCoreApplication::processEvents();
        QCOMPARE(desktop::activeWindow(), static_cast<desktop::Window*>(DRIMOLA));
    }
};

// The class has Q_OBJECT in a .cpp file, so its moc output must be included after the definition.
POMURIKA_TEST_MAIN(JudgeTest)
#include "test_judge.moc"
