#include "ui/controls.h"

#include "ui/clock.h"
#include "ui/failure.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace ui {
namespace {

void place(QWidget* w, const Geometry& at) { w->setGeometry(at.left, at.top, at.width, at.height); }

void applyFont(QWidget* w, const FontSpec& font) {
    if (font.face.isEmpty())
        return;
    w->setFont(makeFont(font));
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, font.colour);
    pal.setColor(QPalette::ButtonText, font.colour);
    pal.setColor(QPalette::Text, font.colour);
    w->setPalette(pal);
}

bool manualTicks = false;

// A control that fills its box with the window's colour is opaque to Qt, so its hover, focus
// and caret repaints stay its own: the window under it is not painted again, nor does the
// window's paint handler run for them.
void paintOwnBackground(QWidget* w) {
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
}

// Qt's line edit tells an input method that it takes text whatever its WA_InputMethodEnabled
// says, and a method switched on (Mozc in hiragana) would then hold typed digits in its
// pre-edit as full-width ones. A box that must keep plain digits refuses it itself.
class PlainEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled)
            return false;
        return QLineEdit::inputMethodQuery(query);
    }
};

// A screen reader announces pictures as pictures.
QAccessibleInterface* pictureAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("ui::Image") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

Label::Label(QWidget* parent, const LabelDef& def)
    : QLabel(parent), stored_(def.at), sizing_(def.sizing) {
    setObjectName(def.name);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    applyFont(this, def.font);
    if (!def.transparent) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, def.background);
        setPalette(pal);
    }
    place(this, def.at);
    setCaption(def.caption);
    setVisible(def.visible);
}

void Label::setCaption(const QString& caption) {
    setText(caption);
    fit();
}

void Label::setPointSize(int points) {
    QFont f = font();
    f.setPixelSize(pointsToPixels(points));
    setFont(f);
    fit();
}

void Label::fit() {
    // Measuring loads the font, which is most of what starting takes: a label that does not
    // show yet is measured when it shows.
    if (!isVisible()) {
        fitPending_ = true;
        return;
    }
    fitPending_ = false;
    const QFontMetrics metrics(font());
    const QSize need(metrics.horizontalAdvance(text()), metrics.height());
    switch (sizing_) {
    case LabelSizing::Fixed:
        break;
    case LabelSizing::GrowToText:
        resize(std::max(stored_.width, need.width()), stored_.height);
        break;
    case LabelSizing::SizeToText:
        resize(need);
        break;
    }
}

void Label::showEvent(QShowEvent* event) {
    if (fitPending_)
        fit();
    QLabel::showEvent(event);
}

Image::Image(QWidget* parent, const ImageDef& def)
    : QWidget(parent), resource_(def.resource), stretch_(def.stretch) {
    setObjectName(def.name);
    setAccessibleName(def.accessibleName);
    static const bool accessible = (QAccessible::installFactory(pictureAccessible), true);
    Q_UNUSED(accessible);
    place(this, def.at);
    setVisible(def.visible);
}

namespace {

bool isVector(const QString& resource) { return resource.endsWith(QLatin1String(".svg")); }

} // namespace

const QPixmap& Image::picture() const {
    // Read past Qt's pixmap cache, which would keep a picture that the image lets go of.
    if (picture_.isNull() && !resource_.isEmpty() && !isVector(resource_))
        picture_ = QPixmap::fromImage(QImage(resource_));
    return picture_;
}

void Image::forgetStoredPicture() {
    if (!resource_.isEmpty())
        picture_ = QPixmap();
}

void Image::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

QPixmap& Image::canvas() {
    if (picture().isNull()) {
        picture_ = QPixmap(size());
        picture_.fill(Qt::white);
    }
    update();
    return picture_;
}

void Image::onClick(ClickHandler fn) {
    clickName_ = handlerName(this, "Click");
    click_ = std::move(fn);
}

void Image::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (isVector(resource_)) {
        if (vector_ == nullptr)
            vector_ = new QSvgRenderer(resource_, this);
        vector_->render(&painter, rect());
    }
    if (picture().isNull())
        return;
    if (stretch_)
        painter.drawPixmap(rect(), picture_);
    else
        painter.drawPixmap(0, 0, picture_);
}

void Image::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void Image::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release of the left button over the image.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && click_)
        guard(clickName_, [this] { click_(this); });
}

QPushButton* makeButton(QWidget* parent, const ButtonDef& def) {
    auto* button = new QPushButton(def.caption, parent);
    button->setObjectName(def.name);
    applyFont(button, def.font);
    button->setToolTip(def.tooltip);
    button->setAutoDefault(false);
    paintOwnBackground(button);
    place(button, def.at);
    button->setVisible(def.visible);
    return button;
}

void onClick(QAbstractButton* button, ClickHandler fn) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, handler = handlerName(button, "Click"), fn = std::move(fn)] {
                         guard(handler, [&] { fn(button); });
                     });
}

QLineEdit* makeEdit(QWidget* parent, const EditDef& def) {
    QLineEdit* edit =
        def.inputMethodOff ? new PlainEdit(def.text, parent) : new QLineEdit(def.text, parent);
    edit->setObjectName(def.name);
    edit->setTextMargins(0, 0, 0, 0);
    edit->setAccessibleName(def.accessibleName);
    paintOwnBackground(edit);
    place(edit, def.at);
    return edit;
}

RadioGroup::RadioGroup(QWidget* parent, const RadioGroupDef& def) : QGroupBox(def.caption, parent) {
    setObjectName(def.name);
    applyFont(this, def.font);
    place(this, def.at);
    paintOwnBackground(this);
    // Two columns under the title, laid by hand: the box is too small for a layout's margins.
    const int columns = 2;
    const int columnWidth = (def.at.width - 8) / columns;
    const int rowHeight = def.font.pixels + 6;
    const int top = def.font.pixels + 3;
    for (int i = 0; i < def.items.size(); ++i) {
        auto* item = new QRadioButton(def.items.at(i), this);
        item->setObjectName(QStringLiteral("%1.item%2").arg(def.name).arg(i));
        // The style paints the chosen item's dot in the text colour: keep it dark on the
        // white circle while the caption stays in the group's colour.
        QPalette pal = item->palette();
        pal.setColor(QPalette::Text, clBlack);
        pal.setColor(QPalette::Base, clWhite);
        item->setPalette(pal);
        item->setGeometry(4 + (i % columns) * columnWidth, top + (i / columns) * rowHeight,
                          columnWidth, rowHeight);
        items_.push_back(item);
    }
    setItemIndex(def.itemIndex);
}

int RadioGroup::itemIndex() const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

void RadioGroup::setItemIndex(int index) {
    if (index >= 0 && index < count())
        item(index)->setChecked(true);
}

Timer::Timer(QObject* owner, const QString& name, int intervalMs, ClickHandler fn)
    : QObject(owner), fn_(std::move(fn)), interval_(std::max(intervalMs, 1)),
      origin_(clock().now()) {
    setObjectName(name);
    handler_ = ui::handlerName(this, "Timer");
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::fire);
    schedule();
}

std::int64_t Timer::slotAt(std::int64_t now) const {
    return now > origin_ ? (now - origin_) / interval_ : 0;
}

void Timer::tick() {
    slot_ = std::max(slot_, slotAt(clock().now()));
    guard(handler_, [this] { fn_(this); });
    schedule();
}

void Timer::idleFor(std::int64_t ticks) {
    idleUntil_ =
        ticks >= untilWoken - slot_ ? untilWoken : slot_ + std::max<std::int64_t>(ticks, 0);
    schedule();
}

void Timer::catchUp() {
    // Slots past the idle ones are not made up: their ticks are still to come.
    const std::int64_t passed = std::min(slotAt(clock().now()), idleUntil_);
    if (passed <= slot_)
        return;
    const std::int64_t idle = passed - slot_;
    slot_ = passed;
    if (makeUp_)
        guard(handler_, [&] { makeUp_(idle); });
}

void Timer::wake() {
    if (!asleep())
        return;
    catchUp();
    idleUntil_ = slot_;
    schedule();
}

std::int64_t Timer::nextDue() const {
    const std::int64_t last = std::max(slot_, idleUntil_);
    if (last >= (std::numeric_limits<std::int64_t>::max() - origin_) / interval_ - 1)
        return -1;
    return origin_ + (last + 1) * interval_;
}

void Timer::fire() {
    catchUp();
    // Going off a little early, or during idle ticks, only sets the timer again.
    if (asleep() || slotAt(clock().now()) <= slot_) {
        schedule();
        return;
    }
    tick();
}

void Timer::schedule() {
    if (manualTicks)
        return;
    const std::int64_t due = nextDue();
    if (due < 0) {
        timer_.stop();
        return;
    }
    timer_.start(static_cast<int>(std::clamp<std::int64_t>(due - clock().now(), 0, INT_MAX)));
}

void Timer::setManualTicks(bool manual) { manualTicks = manual; }

} // namespace ui
