#include "desktop/frame.h"

#include "desktop/backdrop.h"
#include "desktop/screen.h"
#include "desktop/window.h"
#include "ui/accessible.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace desktop {
namespace {

// The classic raised border and caption bar of a desktop of the drill's age.
const QColor face(212, 208, 200);
const QColor light(255, 255, 255);
const QColor shadow(128, 128, 128);
const QColor dark(64, 64, 64);
const QColor activeFrom(10, 36, 106);
const QColor activeTo(166, 202, 240);
const QColor inactiveFrom(128, 128, 128);
const QColor inactiveTo(192, 192, 192);

constexpr int captionTextPixels = 12;
constexpr int captionPadding = 3;

bool hasBorder(const Window* w) { return w->border() != Border::None; }

} // namespace

Frame::Frame(QWidget* screen, Window* window) : QWidget(screen), window_(window) {
    setObjectName(window->objectName() + QStringLiteral(".frame"));
    // Opaque: what lies under it is not painted for it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A screen reader meets the window, not the drawing round it.
    ui::leaveOut(this);
    hide();
}

QMargins Frame::margins() const {
    if (!hasBorder(window_))
        return {};
    return {borderWidth, borderWidth + captionHeight, borderWidth, borderWidth};
}

std::vector<QWidget*> Frame::stack(const QWidget* screen) {
    std::vector<QWidget*> widgets;
    for (QObject* child : screen->children())
        if (child->isWidgetType())
            widgets.push_back(static_cast<QWidget*>(child));
    return widgets;
}

bool Frame::stackedUnderWindow() const {
    const std::vector<QWidget*> widgets = stack(parentWidget());
    const auto at = std::find(widgets.begin(), widgets.end(), window_);
    return at != widgets.begin() && at != widgets.end() && at[-1] == this;
}

QRect Frame::captionRect() const {
    if (!hasBorder(window_))
        return {};
    return {borderWidth, borderWidth, width() - 2 * borderWidth, captionHeight};
}

void Frame::follow() {
    const bool wasShown = !isHidden();
    const QRect before = geometry();
    setGeometry(window_->geometry() + margins());
    setVisible(!window_->isHidden());
    // Qt repaints what lies at a widget's place as it changes place in the stack, shown or
    // not: only a frame out of place is put back under its window.
    if (!isHidden() && !stackedUnderWindow())
        stackUnder(window_);
    // What the window covered shows the backdrop's picture again, as the program's own
    // drawing: no repaint of the backdrop, no new problem.
    if (wasShown && (isHidden() || before != geometry()) &&
        qobject_cast<Backdrop*>(window_) == nullptr)
        Screen::instance().uncovered(before);
}

void Frame::moveWithinScreen(QPoint p) {
    // The caption bar is the frame's but its border: it stays wholly on the screen.
    const QRect caption = captionRect();
    const QWidget* screen = parentWidget();
    const int left = -caption.left();
    const int top = -caption.top();
    p.setX(std::clamp(p.x(), left, std::max(left, screen->width() - caption.right() - 1)));
    p.setY(std::clamp(p.y(), top, std::max(top, screen->height() - caption.bottom() - 1)));
    const QMargins m = margins();
    window_->move(p + QPoint(m.left(), m.top()));
}

QFont Frame::captionFont() const {
    QFont font = window_->font();
    font.setPixelSize(captionTextPixels);
    font.setBold(true);
    return font;
}

QString Frame::shownCaption() const {
    // Cut short with an ellipsis where it is too long, never in the middle of a character.
    const int room = captionRect().width() - 2 * captionPadding;
    return QFontMetrics(captionFont()).elidedText(window_->windowTitle(), Qt::ElideRight, room);
}

void Frame::paintEvent(QPaintEvent*) {
    if (!hasBorder(window_))
        return;
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, face);
    painter.setPen(face);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(light);
    painter.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    painter.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    painter.setPen(dark);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.setPen(shadow);
    painter.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    painter.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);

    const bool active = window_->isActive();
    const QRect caption = captionRect();
    QLinearGradient bar(caption.topLeft(), caption.topRight());
    bar.setColorAt(0, active ? activeFrom : inactiveFrom);
    bar.setColorAt(1, active ? activeTo : inactiveTo);
    painter.fillRect(caption, bar);

    painter.setFont(captionFont());
    painter.setPen(active ? light : face);
    const QRect text = caption.adjusted(captionPadding, 0, -captionPadding, 0);
    const QString shown = shownCaption();
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void Frame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && captionRect().contains(event->position().toPoint())) {
        dragging_ = true;
        grab_ = event->position().toPoint();
    }
    event->accept();
}

void Frame::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_)
        moveWithinScreen(mapToParent(event->position().toPoint()) - grab_);
    event->accept();
}

void Frame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    event->accept();
}

} // namespace desktop
