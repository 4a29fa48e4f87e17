/*
 * Answers a window's close event by its policy: accepting lets Qt hide the window, ignoring keeps
 * it open.
 */
#include "desktop/closepolicy.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace desktop {

void answerCloseRequest(CloseRequest policy, QCloseEvent* event) {
    switch (policy) {
    case CloseRequest::Hide:
        event->accept();
        break;
    case CloseRequest::Refuse:
        event->ignore();
        break;
    case CloseRequest::EndProgram:
        event->accept();
        // exit only tells the event loop to stop, so this call returns and the accepted event
        // finishes first.
        endProgram();
        break;
    }
}

void endProgram() { QCoreApplication::exit(0); }

} // namespace desktop
