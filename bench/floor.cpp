// The floor the program's start-up is measured against: an empty Qt Widgets program with the
// same skeleton (a 309 × 412 window with Japanese labels and buttons, a frameless green window
// over the whole screen, timers at the program's intervals) and nothing else.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QWidget main;
    main.setWindowTitle(QStringLiteral("ぽむりか"));
    main.setFixedSize(309, 412);
    main.move(180, 29);
    const char* const captions[] = {"もんだい", "おしまい", "わかんない", "まだわかんない"};
    int top = 8;
    for (const char* caption : captions) {
        auto* button = new QPushButton(QString::fromUtf8(caption), &main);
        button->setGeometry(16, top, 121, 33);
        top += 40;
    }
    for (const char* caption : {"やったかず", "すぐできたかず", "あってるよ"}) {
        auto* label = new QLabel(QString::fromUtf8(caption), &main);
        label->move(16, top);
        top += 24;
    }

    QWidget backdrop(nullptr, Qt::Window | Qt::FramelessWindowHint);
    backdrop.setWindowTitle(QStringLiteral("Form10"));
    QPalette pal = backdrop.palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    backdrop.setPalette(pal);
    backdrop.setAutoFillBackground(true);
    backdrop.setGeometry(backdrop.screen()->geometry());
    backdrop.show();

    QTimer timers[5];
    const int intervals[] = {10, 40, 100, 750, 1000};
    int ticks = 0;
    for (int i = 0; i < 5; ++i) {
        QObject::connect(&timers[i], &QTimer::timeout, [&ticks] { ++ticks; });
        timers[i].start(intervals[i]);
    }
    main.show();
    return QApplication::exec();
}
