/*
 * Keeps a window's drawing in an image and tells its own updates from the window system's paints.
 * A Painter draws into the image, adds its clip to own_ and schedules an update; at the paint,
 * takeRequested() must run before show(), so that the parts it resets appear in the window's
 * colour.
 */
#include "ui/surface.h"

namespace ui {

Surface::Surface(QWidget* window, const QColor& colour) : window_(window), colour_(colour) {}

void Surface::resize(const QSize& size) {
    // Nothing drawn yet: the image comes with the first drawing.
    if (image_.isNull() || image_.size() == size)
        return;
    // The old image stays at the top left: from 100 to 120 pixels wide, 20 columns get the colour,
    // while shrinking cuts pixels off for good.
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(colour_);
    QPainter(&grown).drawImage(0, 0, image_);
    image_ = std::move(grown);
}

QRegion Surface::takeRequested(const QRegion& painted) {
    // Must come before own_ shrinks: if columns 0 to 99 are painted and own_ holds 0 to 39, 40 to
    // 99 are requested.
    const QRegion requested = painted - own_;
    own_ -= painted;
    if (!requested.isEmpty() && !image_.isNull()) {
        QPainter painter(&image_);
        for (const QRect& r : requested)
            painter.fillRect(r, colour_);
    }
    forgotten_ += requested;
    return requested;
}

void Surface::show(QPainter& painter, const QRegion& painted) const {
    for (const QRect& r : painted)
        if (image_.isNull())
            painter.fillRect(r, colour_);
        else
            painter.drawImage(r, image_, r);
}

QImage& Surface::canvas() {
    if (image_.isNull()) {
        image_ = QImage(window_->size(), QImage::Format_RGB32);
        image_.fill(colour_);
    }
    return image_;
}

QRegion Surface::takeForgotten() { return std::exchange(forgotten_, QRegion()); }

// Initialising painter_ calls canvas(), which creates the image if needed, before clip_ reads its
// rectangle; the member order matters.
Surface::Painter::Painter(Surface& surface, const QRegion& clip)
    : surface_(surface), painter_(&surface.canvas()),
      clip_(clip.isEmpty() ? QRegion(surface.image_.rect()) : clip) {
    painter_.setClipRegion(clip_);
}

Surface::Painter::~Painter() {
    painter_.end();
    // A hidden window gets no paint for it: its next paint is the window system's.
    if (!surface_.window_->isVisible())
        return;
    surface_.own_ += clip_;
    surface_.window_->update(clip_);
}

void Surface::Painter::drawPicture(int x, int y, const QPixmap& picture) {
    painter_.drawPixmap(x, y, picture);
}

} // namespace ui
