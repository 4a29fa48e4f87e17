#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace ui {

// What a window keeps of the program's own drawing on it. The drawing shows at once without
// being a paint request of the window, so it never runs the window's paint handler; where the
// window system asks the window to repaint, the window forgets the drawing there and shows
// its own colour until it is drawn again.
class Surface {
public:
    Surface(QWidget* window, const QColor& colour);

    // What is drawn; a null image until the first drawing, the window's colour all over.
    const QImage& image() const { return image_; }
    void resize(const QSize& size);

    // The part of a paint of the window that the window system asked for, as opposed to the
    // program's own drawing waiting to show. The drawing there is forgotten.
    QRegion takeRequested(const QRegion& painted);
    // Shows the kept drawing on the window.
    void show(QPainter& painter, const QRegion& painted) const;

    // The regions forgotten since the last call: the drawing there needs doing again.
    QRegion takeForgotten();

    // Draws pictures at points, at their own size, replacing the pixels beneath; what was
    // drawn shows when the painter ends.
    class Painter {
    public:
        explicit Painter(Surface& surface, const QRegion& clip = {});
        ~Painter();
        Painter(const Painter&) = delete;
        Painter& operator=(const Painter&) = delete;
        void drawPicture(int x, int y, const QPixmap& picture);

    private:
        Surface& surface_;
        QPainter painter_;
        QRegion clip_;
    };

private:
    QImage& canvas();

    QWidget* window_;
    QImage image_;
    QColor colour_;
    QRegion own_;       // drawn by the program, not yet shown
    QRegion forgotten_; // repainted by the window system since the last drawing
};

} // namespace ui
