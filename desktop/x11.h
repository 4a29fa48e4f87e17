#pragma once

#include "desktop/windowsystem.h"

#include <QByteArray>

#include <memory>

struct xcb_connection_t;

namespace desktop::x11 {

// The window system of an X server, where the program speaks to one; else none.
std::unique_ptr<WindowSystem> makeWindowSystem();
// The same over a connection of the caller's, who keeps it: tests read what it sends.
std::unique_ptr<WindowSystem> makeWindowSystem(xcb_connection_t* c);

// The desktop's settings as its settings manager publishes them (_XSETTINGS_SETTINGS on the
// owner of _XSETTINGS_S0); empty where none runs or there is no X server.
QByteArray desktopSettings();

} // namespace desktop::x11
