#pragma once

class QCloseEvent;

namespace desktop {

// What a close request of the window manager does. Many window managers draw a close button
// whatever hints a window gives, so a window that must stay refuses the request.
enum class CloseRequest {
    Hide,
    Refuse,
    EndProgram,
};

void answerCloseRequest(CloseRequest policy, QCloseEvent* event);

// Ends the event loop and with it the program.
void endProgram();

} // namespace desktop
