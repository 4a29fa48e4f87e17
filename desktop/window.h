#pragma once

#include "ui/fonts.h"

#include <QChar>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace desktop {

class Frame;

enum class Border {
    SingleNoButtons, // a caption bar without any buttons: the child cannot close the window
    None,
};

struct WindowLayout {
    QString name;
    QString caption;
    int left = 0; // the outer frame's position on the screen
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    Border border = Border::SingleNoButtons;
    QColor colour = ui::clGreen;
    ui::FontSpec font{};
    bool keyPreview = false;
};

// One of the program's windows: the client area of a frame that the program draws inside the
// screen window (see Screen). Show, hide, raise and activate are the program's own, the same
// under every window manager. Its handlers run behind the event boundary of ui::guard(), under
// names composed from the window's name and the event ("Form10.FormPaint").
class Window : public QWidget {
    Q_OBJECT

public:
    using Handler = std::function<void()>;
    using KeyHandler = std::function<void(QChar)>;

    explicit Window(const WindowLayout& layout);
    ~Window() override;

    const QString& name() const { return name_; }

    void setBorder(Border border);
    Border border() const { return border_; }
    // The frame around the client area, with its caption bar.
    Frame& frame() const;
    // The outer frame's top-left corner on the screen.
    QPoint framePosition() const;

    // Raises a showing window to the top of the frames and makes it the active one: its
    // caption drawn active, the keyboard in it. A hidden window stays as it is.
    void raiseAndActivate();
    // Shows a hidden window raised and active; a window already showing stays as it is.
    void showAndActivate();
    // Whether the window is the active one, with the keyboard.
    bool isActive() const;

    // The creation handler runs once, after the window's layout exists and its program-wide
    // reference is set.
    void onCreate(Handler fn);
    void runCreate();

    void onActivate(Handler fn);
    void onPaint(Handler fn);
    void onKeyPress(KeyHandler fn);

    bool keyPreview() const { return keyPreview_; }
    // Runs the key handler for each typed character; the event boundary guards each run.
    void deliverKeyText(const QString& text);

    // A window shown comes over the others without taking the keyboard; a window hidden
    // gives the keyboard back to the one that had it before.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // The hooks of a window with rules of its own (see Backdrop).
    // The window's border has changed while it shows.
    virtual void borderChanged() {}
    // A paint comes: whether the paint handler hears it.
    virtual bool hearsPaint(QPaintEvent*) { return true; }

private:
    friend class Screen;
    // The keyboard goes to the control that had it last, or to the first in the tab order.
    void takeKeyboard();
    // The window has become the active one.
    void runActivate();

    QString name_;
    Border border_;
    bool keyPreview_;
    // The screen may delete the frame first, as it goes with everything in it.
    QPointer<Frame> frame_;
    Handler create_, activate_, paint_;
    KeyHandler key_;
};

// The program's windows, in the order they were created; the first is the main window.
std::vector<Window*> windows();
// The showing windows, from the bottom of the frames to the top.
std::vector<Window*> stackingOrder();
// The active window, if any shows.
Window* activeWindow();
// Raises the showing windows but w and those that stay at the bottom over w, in the order they
// stand: they stay in front of it.
void raiseOthersOver(const Window* w);
// Ends the event loop and with it the program.
void endProgram();

} // namespace desktop
