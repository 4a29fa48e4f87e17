#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// Which of Qt's window-system platforms the program starts on.
namespace desktop {

// Where a Wayland compositor tells its clients where it is, or the session is Wayland: Qt's
// Wayland platform, with X11 (XWayland) should it not start. Qt's own choice depends on how it
// was built (Debian's takes Wayland first, Qt's default build X11). A choice of the user's
// (QT_QPA_PLATFORM) stands. Empty: Qt's own choice.
QByteArray platformFor(const QProcessEnvironment& environment);

// Puts platformFor's choice in place; called before the application is made.
void choosePlatform();

} // namespace desktop
