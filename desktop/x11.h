#pragma once

#include <QByteArray>

#include <cstdint>

class QWidget;
struct xcb_connection_t;

// What the program asks of an X server beyond Qt's own calls.
namespace desktop::x11 {

// Asks the window manager to activate a shown window as a pager or task bar does: granted even
// to a program that holds no recent input (a second launch hands its activation to the first).
// Nothing where there is no X server.
void activateAsPager(QWidget* window);
// The same over a connection of the caller's, who keeps it: tests read what it sends.
void activateAsPager(xcb_connection_t* c, std::uint32_t window);

// Ends the startup notification that a launcher began for this launch (its
// DESKTOP_STARTUP_ID, read before the application took it): a launch that hands over to a
// running drill shows no window that would end it, and the launcher's busy cursor would
// spin until its timeout. Nothing where there is no X server or no id.
void endStartupNotification(const QByteArray& id);
// The same over a connection of the caller's.
void endStartupNotification(xcb_connection_t* c, const QByteArray& id);

// The desktop's settings as its settings manager publishes them (_XSETTINGS_SETTINGS on the
// owner of _XSETTINGS_S0); empty where none runs or there is no X server.
QByteArray desktopSettings();
// The same over a connection of the caller's.
QByteArray desktopSettings(xcb_connection_t* c);

} // namespace desktop::x11
