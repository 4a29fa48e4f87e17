#pragma once

#include "desktop/closepolicy.h"
#include "ui/fonts.h"

#include <QChar>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace desktop {

enum class Border {
    SingleNoButtons, // a title bar without any buttons: the child cannot close the window
    Single,          // a title bar with the usual buttons
    None,
};

struct WindowLayout {
    QString name;
    QString caption;
    int left = 0; // outer frame position on the screen
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    Border border = Border::SingleNoButtons;
    QColor colour = ui::clGreen;
    ui::FontSpec font{};
    bool keyPreview = false;
    bool fixedSize = true;
    CloseRequest onClose = CloseRequest::Hide;
};

// A top-level window of the program. Its handlers run behind the event boundary of ui::guard(),
// under names composed from the window's name and the event ("Form10.FormPaint").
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

    // Restores the window if minimized, raises it and asks for it to become active. The last
    // request wins, whatever order the window system maps and exposes windows in. A hidden
    // window stays as it is.
    void raiseAndActivate();
    // Shows a hidden window raised and active; a window already showing stays as it is.
    void showAndActivate();
    // Raises a showing window without asking for it to become active.
    void raiseWithoutActivating();
    // Grows with every raise of any window, and with a click on it: the later, the further in
    // front.
    std::uint64_t frontSerial() const { return frontSerial_; }
    // Counts the window as the frontmost: it has come to the front, at the program's request
    // or not.
    void markFrontmost();

    // Grows with every window made: the order of creation.
    std::uint64_t creationSerial() const { return creationSerial_; }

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

    void setVisible(bool visible) override;

    // A button was pressed in the window, on a control of it or not.
    void pressed();

    // The window system's exposure of the window has been handled.
    void exposureHandled();
    // Shows and is exposed: on screen.
    bool onScreen() const;

    // A showing window goes back to the layout's frame position.
    void goHome();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The hooks of a window with rules of its own (see Backdrop).
    // The window's frame has changed its border, while it shows.
    virtual void borderChanged() {}
    // A paint comes: whether the paint handler hears it.
    virtual bool hearsPaint(QPaintEvent*) { return true; }
    // The window has just become active; asked tells whether the front policy asked for that.
    // Whether the activation is the window manager's own, answered with the program's last
    // request: the activation handler does not hear it.
    virtual bool answersWindowManagersActivation(bool asked);
    // The window system's exposure of the window has been handled, as it came or went.
    virtual void exposureChanged() {}

private:
    // window.cpp
    QString name_;
    Border border_;
    bool keyPreview_;
    CloseRequest onClose_;
    QPoint home_; // the layout's frame position
    std::uint64_t creationSerial_;
    Handler create_, activate_, paint_;
    KeyHandler key_;
    // front.cpp
    bool exposed_ = false;
    std::uint64_t frontSerial_ = 0;
    // systemevents.cpp
    bool activationUnheard_ = false;
};

// The program's windows, in the order they were created.
std::vector<Window*> windows();

// As at start: no request, no key or button pressed, nothing checked or mended yet, no window
// on its way to the front. The window set goes with it.
void reset();

} // namespace desktop
