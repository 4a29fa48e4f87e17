#pragma once

#include "desktop/closepolicy.h"
#include "desktop/settling.h"
#include "ui/fonts.h"

#include <QChar>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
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
    // Keeps the program's own drawing on a surface of its own (see Surface).
    bool keepsDrawing = false;
    // The paint and activation handlers do not hear the window system settling the window:
    // paints of its showing and of reaching the size and state it asked for (see Settling), and an
    // activation that a window manager gives before any key or button was pressed (the
    // program's last request wins; a first click is heard with its press).
    bool ignoresSettling = false;
};

class Surface;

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

    // Shows the window full screen over panels and top bars, whether or not there is a
    // window manager, and keeps it covering its screen when the screen changes size. The
    // program's other windows stay above it.
    void showCoveringScreen();
    bool covering() const { return covering_; }
    // Gives up the full-screen state for the screen's size, kept below the program's other
    // windows: for a window manager that keeps a full-screen window over them however asked.
    void coverScreenFromBelow();
    // Restores the window if minimized, raises it and asks for it to become active. The last
    // request wins, whatever order the window system maps and exposes windows in. A hidden
    // window stays as it is.
    void bringToFront();
    // Shows a hidden window in front and active; a window already showing stays as it is.
    void showInFront();
    // Raises a showing window without asking for it to become active.
    void keepInFront();
    // Grows with every bringToFront or keepInFront of any window, and with a click on it: the
    // later, the further in front.
    std::uint64_t frontSerial() const { return frontSerial_; }
    // The window has come to the front, at the program's request or not.
    void cameToFront();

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

    // The surface of a window that keeps drawing, else none.
    Surface* surface() const { return surface_.get(); }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void coverScreen(const QRect& screenGeometry);
    void followScreens();
    void showFirstFullScreenFrame();

    QString name_;
    Border border_;
    bool keyPreview_;
    CloseRequest onClose_;
    QPoint home_; // the layout's frame position
    bool covering_ = false;
    bool followingScreens_ = false;
    bool fullScreenFrameShown_ = false;
    bool ignoresSettling_;
    Settling settling_;
    bool exposed_ = false;
    bool activationUnheard_ = false;
    std::uint64_t frontSerial_ = 0;
    std::uint64_t creationSerial_;
    Handler create_, activate_, paint_;
    KeyHandler key_;
    std::unique_ptr<Surface> surface_;
};

// The program's windows, in the order they were created.
std::vector<Window*> windows();

// As at start: no request, no key or button pressed, nothing checked or mended yet. The
// window set goes with it.
void reset();

} // namespace desktop
