#pragma once

class QWidget;

// What Qt offers no call for on an X server. Elsewhere each of these does nothing.
namespace ui::x11 {

// Marks a shown window as a transient of its whole window group (WM_TRANSIENT_FOR of the
// root window). Window managers keep such a window above the group's other windows, and a
// full-screen window of the group stays in its full-screen layer, over panels, while one
// of them is active.
void keepAboveGroup(QWidget* window);

// Asks the window manager to make a window active as a pager or task bar does, which it
// grants although the request comes from a program that holds no recent user input (a
// second launch hands its activation to the first).
void activateAsPager(QWidget* window);

// Whether the window manager is Weston's. It takes no raise or activation request from a
// program and gives the keyboard back to its own choice when a program takes it.
bool westonWindowManager();

// Maps a shown window again: Weston puts a window it maps in front, above a full-screen
// window, and makes it active; it grants no raise or activation request.
void mapAgain(QWidget* window);

} // namespace ui::x11
