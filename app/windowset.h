#pragma once

#include <QString>

namespace app {

// Creates the ten windows in their fixed order, each window's creation handler running once
// its program-wide reference is set; the backdrop shows as soon as it exists.
void createWindowSet();
// What entering the event loop does first: show the main window in front and active.
void showMainWindow();
// A later launch of the program asks for the drill: the main window comes to the front,
// restored and active.
void bringMainWindowBack(const QString& activationToken = {});
// Destroys the windows and zeroes every counter, as at a fresh start.
void destroyWindowSet();

} // namespace app
