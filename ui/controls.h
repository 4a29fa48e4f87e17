#pragma once

#include "ui/fonts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace ui {

struct Geometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

using ClickHandler = std::function<void(QObject* sender)>;

enum class LabelSizing {
    Fixed,      // keeps its stored box
    GrowToText, // keeps its stored box, widening where the text needs more
    SizeToText, // keeps left and top, takes the size of its text
};

struct LabelDef {
    QString name{};
    Geometry at{};
    QString caption{};
    FontSpec font{};
    bool visible = true;
    bool transparent = true;
    QColor background{};
    LabelSizing sizing = LabelSizing::GrowToText;
};

class Label : public QLabel {
    Q_OBJECT

public:
    Label(QWidget* parent, const LabelDef& def);
    void setCaption(const QString& caption);
    QString caption() const { return text(); }
    // A size in points, as the window system turns it into pixels on a 96-dpi screen.
    void setPointSize(int points);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fit();
    Geometry stored_;
    LabelSizing sizing_;
    bool fitPending_ = false;
};

struct ImageDef {
    QString name{};
    Geometry at{};
    bool visible = true;
    bool stretch = false;
    QString resource{};       // picture stored with the window, if any
    QString accessibleName{}; // what a screen reader says of a picture that carries meaning
};

// Shows a picture unscaled from its top-left corner, or stretched over the whole image. A
// picture stored as a vector drawing (".svg") is always drawn over the whole image.
class Image : public QWidget {
    Q_OBJECT

public:
    Image(QWidget* parent, const ImageDef& def);

    // The image takes its own copy: a later change on either side does not reach the other.
    // Until then the two share their pixels, as Qt's pictures do.
    void setPicture(const QPixmap& picture);
    // A picture stored with the window is read when first needed.
    const QPixmap& picture() const;
    // Lets go of a picture read from the window's store; it is read again if needed again.
    void forgetStoredPicture();
    // The surface to draw on; an image without a picture first gets a white one of its size.
    QPixmap& canvas();
    // The handler's name is composed from the window's and the image's ("DRIMOLA.Image10Click").
    void onClick(ClickHandler fn);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString resource_;
    mutable QPixmap picture_;
    QSvgRenderer* vector_{}; // parsed at the first paint
    bool stretch_;
    bool pressed_ = false;
    QString clickName_;
    ClickHandler click_;
};

struct ButtonDef {
    QString name{};
    Geometry at{};
    QString caption{};
    FontSpec font{}; // an empty face keeps the window's font
    QString tooltip{};
    bool visible = true;
};

QPushButton* makeButton(QWidget* parent, const ButtonDef& def);
// Wires a click through the event boundary; the handler receives the button as sender and
// is named after the window and the button ("Form5.Button2Click").
void onClick(QAbstractButton* button, ClickHandler fn);

struct EditDef {
    QString name{};
    Geometry at{};
    QString text{};
    bool inputMethodOff = false;
    QString accessibleName{}; // the text of the label that names the box
};

QLineEdit* makeEdit(QWidget* parent, const EditDef& def);

struct RadioGroupDef {
    QString name{};
    Geometry at{};
    QString caption{};
    QStringList items{};
    int itemIndex = 0;
    FontSpec font{};
};

// A titled box of radio items in two columns.
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(QWidget* parent, const RadioGroupDef& def);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    int count() const { return static_cast<int>(items_.size()); }

private:
    std::vector<QRadioButton*> items_;
};

// A repeating timer, ticking every interval from its creation on. Its handler is named after
// the owner and the timer ("Form4.Timer1Timer").
//
// A tick that would change nothing costs a wake-up all the same, so the owner may tell the
// timer which ticks are idle: the timer then sleeps through them and makes up any count they
// would have kept when it wakes. Waking keeps the ticks in step with the creation, so every
// tick that does something comes when it would have come anyway.
class Timer : public QObject {
    Q_OBJECT

public:
    using MakeUp = std::function<void(std::int64_t idleTicks)>;

    static constexpr std::int64_t untilWoken = std::numeric_limits<std::int64_t>::max();

    Timer(QObject* owner, const QString& name, int intervalMs, ClickHandler fn);
    int interval() const { return interval_; }
    const QString& handlerName() const { return handler_; }
    // One tick now, run behind the event boundary exactly as the running timer runs it.
    void tick();

    // The next `ticks` ticks would change nothing but what `onMakeUp` makes up for them.
    void idleFor(std::int64_t ticks);
    void sleep() { idleFor(untilWoken); }
    bool asleep() const { return idleUntil_ > slot_; }
    // An event makes the ticks matter again from the next one on.
    void wake();
    // Makes up the idle ticks that have passed, so that the owner's count is as if ticked.
    void catchUp();
    void onMakeUp(MakeUp fn) { makeUp_ = std::move(fn); }

    // When the next tick that runs the handler is due on ui::clock(); -1 when asleep
    // until woken.
    std::int64_t nextDue() const;
    // Ticks are due at origin + n × interval, n = 1, 2, …
    std::int64_t origin() const { return origin_; }
    // What the running timer does when it goes off: make up the idle ticks, then tick.
    void fire();
    // The delay the running timer was last set to, in milliseconds; -1 when it is stopped.
    int delayMs() const { return timer_.isActive() ? timer_.interval() : -1; }

    // Tests drive the ticks themselves: timers made while this is on never start.
    static void setManualTicks(bool manual);

private:
    std::int64_t slotAt(std::int64_t now) const;
    void schedule();

    QTimer timer_;
    QString handler_;
    ClickHandler fn_;
    MakeUp makeUp_;
    int interval_;
    std::int64_t origin_;
    std::int64_t slot_ = 0; // the last tick slot that has passed (ticks are due at slots 1, 2, …)
    std::int64_t idleUntil_ = 0; // slots up to this one are idle
};

} // namespace ui
