#pragma once

#include <QString>

namespace app {

// The application id, as CMake names the packaged files after it (POMURIKA_ID): desktops
// match the windows to the menu entry by it, and the running drill answers under it on the
// session bus.
inline const QString applicationId = QStringLiteral(POMURIKA_ID);

} // namespace app
