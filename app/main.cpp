#include "app/fonts.h"
#include "app/windowset.h"
#include "ui/failure.h"

#include <QApplication>

#ifdef POMURIKA_TEST_HOOKS
#include "rewards/form6.h"
#endif

int main(int argc, char* argv[]) {
    // Fixed window positions need X11: under Wayland ask for XWayland where it is there.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    ui::Application application(argc, argv, QStringLiteral("ぽむりか"));
    QCoreApplication::setApplicationName(QStringLiteral("pomurika"));
    // The main window ends the program, although the backdrop is still showing.
    QApplication::setQuitOnLastWindowClosed(false);
    app::installFontSubstitutions();
    app::createWindowSet();
#ifdef POMURIKA_TEST_HOOKS
    // Only in the end-to-end tests' build: the companion's count starts where they need it.
    if (const int start = qEnvironmentVariableIntValue("POMURIKA_CHEER_TICKS"); start > 0)
        Form6->CheerTicks = start;
#endif
    app::showMainWindow();
    const int result = QApplication::exec();
    app::destroyWindowSet();
    return result;
}
