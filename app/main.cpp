#include "app/windowset.h"
#include "ui/failure.h"
#include "ui/fonts.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Fixed window positions need X11: under Wayland ask for XWayland where it is there.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    ui::Application application(argc, argv);
    // The main window ends the program, although the backdrop is still showing.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::installFontSubstitutions();
    app::createWindowSet();
    app::showMainWindow();
    const int result = QApplication::exec();
    app::destroyWindowSet();
    return result;
}
