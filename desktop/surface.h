#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <vector>

namespace desktop {

// What a window keeps of the program's own drawing on it. The drawing shows at once without
// being a paint request of the window, so it never runs the window's paint handler; where the
// window system asks the window to repaint, the window forgets the drawing there and shows
// its own colour until it is drawn again.
//
// Only the pictures and where they stand are kept, not their pixels: a paint draws them
// again into the window's own backing store, so a full-screen window holds no second copy
// of the screen.
class Surface {
public:
    Surface(QWidget* window, const QColor& colour);

    // What the window shows: its colour, and the drawing not yet forgotten over it.
    QImage image() const;

    // The part of a paint of the window that the window system asked for, as opposed to the
    // program's own drawing waiting to show. The drawing there is forgotten.
    QRegion takeRequested(const QRegion& painted);
    // Shows the kept drawing on the window.
    void show(QPainter& painter, const QRegion& painted) const;

    // Paints the whole window again with the drawing kept: a paint of the program's own, not
    // a request of the window system.
    void showAgain();
    // Shows the kept drawing again over a region, as the program's own drawing: a window that
    // covered it has gone or moved.
    void showAgain(const QRegion& region);

    // The regions forgotten since the last call: the drawing there needs doing again.
    QRegion takeForgotten();

    // Draws opaque pictures at points, at their own size, replacing the pixels beneath;
    // what was drawn shows when the painter ends. Later pictures cover earlier ones.
    class Painter {
    public:
        explicit Painter(Surface& surface, const QRegion& clip = {});
        ~Painter();
        Painter(const Painter&) = delete;
        Painter& operator=(const Painter&) = delete;
        void drawPicture(int x, int y, const QPixmap& picture);

    private:
        Surface& surface_;
        QRegion clip_;
        std::vector<std::pair<QPoint, QPixmap>> pictures_;
        QRegion covered_;
    };

private:
    // One painter's pictures, shown where no later drawing covers them and the window
    // system has not repainted since.
    struct Layer {
        QRegion shown;
        std::vector<std::pair<QPoint, QPixmap>> pictures;
    };
    void add(Layer layer);
    void forget(const QRegion& region);

    QWidget* window_;
    QColor colour_;
    std::vector<Layer> layers_; // oldest first; their regions never overlap
    QRegion own_;               // drawn by the program, not yet shown
    QRegion forgotten_;         // repainted by the window system since the last drawing
};

} // namespace desktop
