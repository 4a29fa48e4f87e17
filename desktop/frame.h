#pragma once

#include <QMargins>
#include <QPoint>
#include <QWidget>

#include <vector>

namespace desktop {

class Window;

// What the program draws around a window: a border and a caption bar with the window's caption
// in the window's own face, active or not. It stands right under its window among the screen's
// children, covering the window's outer rectangle; a window without a border has a frame of
// its own size that shows nothing. Dragging the caption moves the window, never so far that
// the caption leaves the screen.
class Frame : public QWidget {
    Q_OBJECT

public:
    // Border width: the board's frame at 63, its client 109 wide, meets the main window's frame
    // at 180 (63 + 4 + 109 + 4).
    static constexpr int borderWidth = 4;
    static constexpr int captionHeight = 18;

    Frame(QWidget* screen, Window* window);

    Window* client() const { return window_; }
    // Where the client area lies inside the frame.
    QMargins margins() const;
    // Follows the window's place, size and visibility.
    void follow();
    // The caption bar, in the frame's own coordinates.
    QRect captionRect() const;
    // The caption as the bar shows it, and the face it shows it in.
    QString shownCaption() const;
    QFont captionFont() const;
    // The screen's widgets from the bottom to the top.
    static std::vector<QWidget*> stack(const QWidget* screen);
    // Whether the frame stands right under its window.
    bool stackedUnderWindow() const;
    // Moves the frame's top-left corner to p, or as near as keeps the caption on the screen.
    void moveWithinScreen(QPoint p);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Window* window_;
    bool dragging_ = false;
    QPoint grab_; // where in the frame the caption was grabbed
};

} // namespace desktop
