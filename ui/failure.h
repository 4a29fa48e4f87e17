#pragma once

#include <QApplication>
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

// The name under which a handler reports a failure: "<window>.<control><event>" for a
// control's ("Form5.Button2Click"), "<window>.<event>" for the window's own ("Form10.FormPaint").
QString handlerName(const QObject* object, const char* event);

// Shows the error box; tests replace it to observe reports instead of blocking on a dialog.
using FailureReporter = std::function<void(const QString& handler, const QString& message)>;
FailureReporter setFailureReporter(FailureReporter reporter);
void reportFailure(const QString& handler, const QString& message);

// While one lives, reports wait until the event loop is back: an error box runs a modal loop
// of its own, which must not nest inside a paint.
class ReportsAfterPaint {
public:
    ReportsAfterPaint();
    ~ReportsAfterPaint();
    ReportsAfterPaint(const ReportsAfterPaint&) = delete;
    ReportsAfterPaint& operator=(const ReportsAfterPaint&) = delete;
};

// The event boundary: runs one handler, and a failure ends that handler only. Every way Qt
// reaches a handler goes through one: an exception thrown through Qt's frames is undefined,
// and aborts where Qt's libraries have no unwind tables (Debian's armhf).
template <class F> void guard(const QString& handler, F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        reportFailure(handler, QString::fromStdString(e.what()));
    } catch (...) {
        reportFailure(handler, QStringLiteral("unknown failure"));
    }
}

// The application object, with the program's title, which the error box shows.
class Application : public QApplication {
public:
    Application(int& argc, char** argv, QString title = {});
    const QString& title() const { return title_; }

private:
    QString title_;
};

} // namespace ui
