#pragma once

// The window-system events that the fake window manager takes and gives, by the names of the
// Qt it is built with: what differs between Qt versions is here and nowhere else.
#include <QtGlobal>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

class QWindow;

namespace testing::platform {

using Event = QWindowSystemInterfacePrivate::WindowSystemEvent;

// The platform telling Qt that a window is now the active one (the keyboard is in it).
inline bool isActivation(const Event* event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    return event->type == QWindowSystemInterfacePrivate::FocusWindow;
#else
    return event->type == QWindowSystemInterfacePrivate::ActivatedWindow;
#endif
}

// Tells Qt, at once, that the window is now the active one.
inline void activated(QWindow* window) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QWindowSystemInterface::handleFocusWindowChanged<QWindowSystemInterface::SynchronousDelivery>(
        window, Qt::ActiveWindowFocusReason);
#else
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        window, Qt::ActiveWindowFocusReason);
#endif
}

} // namespace testing::platform
