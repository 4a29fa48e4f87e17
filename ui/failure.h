#pragma once

#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>

namespace ui {

// A failure raised by a handler; the event boundary reports its text.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Shows the error box; tests replace it to observe reports instead of blocking on a dialog.
using FailureReporter = std::function<void(const QString& handler, const QString& message)>;
FailureReporter setFailureReporter(FailureReporter reporter);
void reportFailure(const QString& handler, const QString& message);

// The event boundary: runs one handler, and a failure ends that handler only. Nothing may
// escape into Qt, which aborts on exceptions thrown through its event loop.
template <class F> void guard(const QString& handler, F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        reportFailure(handler, QString::fromStdString(e.what()));
    } catch (...) {
        reportFailure(handler, QStringLiteral("unknown failure"));
    }
}

} // namespace ui
