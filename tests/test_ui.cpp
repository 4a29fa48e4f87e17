// The window-system layer: number reading, the event boundary, controls.
#include "tests/support/fixture.h"

#include "ui/failure.h"
#include "ui/number.h"
#include "ui/random.h"
#include "ui/window.h"

using namespace testing;

class UiTest : public QObject {
    Q_OBJECT

private slots:
    void wholeNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << "0" << true << 0;
        QTest::newRow("99") << "99" << true << 99;
        QTest::newRow("+7") << "+7" << true << 7;
        QTest::newRow("-1") << "-1" << true << -1;
        QTest::newRow("leading zeros") << "007" << true << 7;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("one past largest") << "2147483648" << false << 0;
        QTest::newRow("one past smallest") << "-2147483649" << false << 0;
        QTest::newRow("huge") << "123456789012345678901234567890" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("dot") << "." << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("space") << "1 " << false << 0;
        QTest::newRow("full-width") << "９９" << false << 0;
        QTest::newRow("decimal") << "9.0" << false << 0;
    }

    void wholeNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        try {
            const int read = ui::parseWholeNumber(text);
            QVERIFY(valid);
            QCOMPARE(read, value);
        } catch (const ui::Failure& failure) {
            QVERIFY(!valid);
            QVERIFY(QString::fromStdString(failure.what()).contains("「" + text + "」"));
        }
    }

    void guardReportsAndEndsOnlyTheHandler() {
        FailureLog failures;
        bool after = false;
        ui::guard("Test.Handler", [&] {
            ui::parseWholeNumber("x");
            after = true;
        });
        QVERIFY(!after);
        QCOMPARE(failures.messages, QStringList{"「x」は整数ではありません。"});
        ui::guard("Test.Other", [] { throw 42; });
        QCOMPARE(failures.messages.size(), 2);
    }

    void timerTickRunsBehindTheBoundary() {
        FailureLog failures;
        QObject owner;
        int runs = 0;
        ui::Timer timer(&owner, "T", 10, "Owner.TTimer", [&](QObject* sender) {
            ++runs;
            QCOMPARE(sender, static_cast<QObject*>(&timer));
            throw ui::Failure("boom");
        });
        QVERIFY(!timer.running()); // tests hold every timer
        timer.tick();
        timer.tick();
        QCOMPARE(runs, 2);
        QCOMPARE(failures.messages, (QStringList{"boom", "boom"}));
    }

    void labelSizing_data() {
        QTest::addColumn<int>("sizing");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("keepsStoredWidth");
        QTest::newRow("grow, short text") << int(ui::LabelSizing::GrowToText) << "1" << true;
        QTest::newRow("grow, long text")
            << int(ui::LabelSizing::GrowToText) << "ながいながいながいことば" << false;
        QTest::newRow("size to text") << int(ui::LabelSizing::SizeToText) << "1" << false;
    }

    void labelSizing() {
        QFETCH(int, sizing);
        QFETCH(QString, caption);
        QFETCH(bool, keepsStoredWidth);
        QWidget parent;
        ui::Label label(&parent, {"L",
                                  {5, 6, 60, 20},
                                  "",
                                  {ui::msGothic, 19, ui::clWhite},
                                  true,
                                  true,
                                  {},
                                  ui::LabelSizing(sizing)});
        label.setCaption(caption);
        QCOMPARE(label.pos(), QPoint(5, 6));
        const int textWidth = QFontMetrics(label.font()).horizontalAdvance(caption);
        QCOMPARE(label.width(), keepsStoredWidth ? 60 : textWidth);
    }

    void imageClickNeedsPressAndReleaseInside() {
        QWidget parent;
        ui::Image image(&parent, {"I", {0, 0, 20, 20}});
        int clicks = 0;
        image.onClick("P.IClick", [&](QObject*) { ++clicks; });
        QTest::mouseClick(&image, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QTest::mouseClick(&image, Qt::RightButton);
        QCOMPARE(clicks, 1);
        QTest::mousePress(&image, Qt::LeftButton);
        QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(clicks, 1);
    }

    void imageDrawsNaturalSizeOrStretched() {
        QPixmap picture(4, 4);
        picture.fill(Qt::red);
        for (bool stretch : {false, true}) {
            ui::Image image(nullptr, {"I", {0, 0, 8, 8}, true, stretch});
            image.setAutoFillBackground(true);
            QPalette pal = image.palette();
            pal.setColor(QPalette::Window, Qt::blue);
            image.setPalette(pal);
            image.setPicture(picture);
            const QImage shot = image.grab().toImage();
            QCOMPARE(shot.pixelColor(1, 1), QColor(Qt::red));
            QCOMPARE(shot.pixelColor(6, 6), stretch ? QColor(Qt::red) : QColor(Qt::blue));
        }
    }

    void realsStayBelowOne() {
        ui::Random random;
        random.seed(3);
        for (int i = 0; i < 100000; ++i) {
            const double r = random.real01();
            QVERIFY(r >= 0.0 && r < 1.0);
        }
    }

    void borderChangeKeepsAShownWindowShown() {
        ui::Window window({.name = "W", .caption = "W", .clientWidth = 50, .clientHeight = 40});
        window.show();
        window.setBorder(ui::Border::None);
        QVERIFY(window.isVisible());
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        window.hide();
        window.setBorder(ui::Border::Single);
        QVERIFY(window.isHidden());
    }
};

POMURIKA_TEST_MAIN(UiTest)
#include "test_ui.moc"
