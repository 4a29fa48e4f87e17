#include "ui/failure.h"

#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace ui {
namespace {

// A window of the program: a top-level one, or one drawn inside the screen window.
bool isWindow(const QObject* object) {
    if (!object->isWidgetType())
        return false;
    const auto* w = static_cast<const QWidget*>(object);
    return w->isWindow() || w->windowType() == Qt::SubWindow;
}

// A message on one line of at most `width` pixels: a text it quotes in 「」 elided in its
// middle, the words around it whole.
QString oneLine(const QString& message, const QFontMetrics& metrics, int width) {
    const QString line = message.simplified();
    const qsizetype open = line.indexOf(u'「');
    const qsizetype close = line.lastIndexOf(u'」');
    if (open < 0 || close < open)
        return metrics.elidedText(line, Qt::ElideMiddle, width);
    const QString before = line.first(open + 1);
    const QString after = line.sliced(close);
    const int room = width - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after);
    const QString quoted = line.sliced(open + 1, close - open - 1);
    return before + metrics.elidedText(quoted, Qt::ElideMiddle, std::max(room, 0)) + after;
}

void showErrorBox(const QString& handler, const QString& message) {
    const auto* app = dynamic_cast<const Application*>(QCoreApplication::instance());
    QWidget* parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, app ? app->title() : QString(), QString(),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QStringLiteral("(%1)").arg(handler));
    // A message may quote what a child pasted: any length, with line breaks or what looks
    // like markup. It shows as plain text on one line, short enough that the box does not
    // wrap it (Qt's box wraps past half the screen, at most 500 px, icon and margins
    // included), so the box stays inside the screen.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const int limit =
        screen != nullptr ? std::min(screen->availableGeometry().width() / 2, 500) : 400;
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    int width = limit;
    for (int tries = 0; tries < 4; ++tries) {
        box.setText(oneLine(message, box.fontMetrics(), width));
        if (label == nullptr || box.layout() == nullptr)
            break;
        label->setWordWrap(false);
        // The box is not shown yet: its layout learns of the new text only when told.
        box.layout()->invalidate();
        const int over = box.layout()->totalMinimumSize().width() - limit;
        if (over <= 0)
            break;
        // Eliding drops whole characters: at least one more of the widest.
        width -= std::max(over, box.fontMetrics().maxWidth());
    }
    box.exec();
}

FailureReporter& reporter() {
    static FailureReporter current = showErrorBox;
    return current;
}

// A count rather than a flag, so paints can nest: when the inner of two ends, 1 remains and
// reports still wait.
int paintDepth = 0;

void reportNow(const QString& handler, const QString& message) {
    // A reporter that fails itself must not take the program down.
    try {
        reporter()(handler, message);
    } catch (...) {
    }
}

} // namespace

QString handlerName(const QObject* object, const char* event) {
    if (isWindow(object))
        return object->objectName() + QLatin1Char('.') + QLatin1String(event);
    // Climbs to the nearest window, so a button in a panel is named after the window and the panel
    // is left out.
    const QObject* owner = object->parent();
    while (owner != nullptr && !isWindow(owner))
        owner = owner->parent();
    const QString prefix = owner != nullptr ? owner->objectName() + QLatin1Char('.') : QString();
    return prefix + object->objectName() + QLatin1String(event);
}

FailureReporter setFailureReporter(FailureReporter next) {
    // An empty function brings the error box back; the previous reporter is returned so that a
    // caller can restore it.
    return std::exchange(reporter(), next ? std::move(next) : FailureReporter(showErrorBox));
}

void reportFailure(const QString& handler, const QString& message) {
    // The queued lambda copies both strings, as the caller's may be gone when it runs. Without an
    // application object there is no queue to wait in.
    if (paintDepth > 0 && QCoreApplication::instance() != nullptr)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handler, message] { reportNow(handler, message); },
            Qt::QueuedConnection);
    else
        reportNow(handler, message);
}

ReportsAfterPaint::ReportsAfterPaint() { ++paintDepth; }
ReportsAfterPaint::~ReportsAfterPaint() { --paintDepth; }

Application::Application(int& argc, char** argv, QString title)
    : QApplication(argc, argv), title_(std::move(title)) {}

} // namespace ui
