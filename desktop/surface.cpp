/*
 * Keeps a window's drawing as layers of pictures, each with the region where it still shows, and
 * replays them at paint time. A Painter gathers pictures and, as it ends, turns them into one
 * layer and schedules an update. own_ marks the area of such updates, so that takeRequested() can
 * tell them from paints the window system wants; it must run before show(), or drawing due to be
 * forgotten appears again.
 */
#include "desktop/surface.h"

#include <algorithm>

namespace desktop {

Surface::Surface(QWidget* window, const QColor& colour) : window_(window), colour_(colour) {}

QImage Surface::image() const {
    QImage image(window_->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    show(painter, QRegion(image.rect()));
    return image;
}

void Surface::forget(const QRegion& region) {
    for (Layer& layer : layers_)
        layer.shown -= region;
    std::erase_if(layers_, [](const Layer& layer) { return layer.shown.isEmpty(); });
}

void Surface::add(Layer layer) {
    // Must come before the push: afterwards it would empty the new layer too.
    forget(layer.shown);
    if (!layer.shown.isEmpty())
        layers_.push_back(std::move(layer));
}

QRegion Surface::takeRequested(const QRegion& painted) {
    // With own_ over columns 0 to 59 and a paint of 0 to 99, columns 60 to 99 count as requested
    // and lose their drawing.
    const QRegion requested = painted - own_;
    own_ -= painted;
    forget(requested);
    forgotten_ += requested;
    return requested;
}

void Surface::show(QPainter& painter, const QRegion& painted) const {
    for (const QRect& r : painted)
        painter.fillRect(r, colour_);
    for (const Layer& layer : layers_) {
        const QRegion clip = layer.shown & painted;
        if (clip.isEmpty())
            continue;
        const QRect bounds = clip.boundingRect();
        painter.save();
        painter.setClipRegion(clip);
        for (const auto& [at, picture] : layer.pictures)
            if (bounds.intersects(QRect(at, picture.size())))
                painter.drawPixmap(at, picture);
        painter.restore();
    }
}

void Surface::showAgain() {
    own_ = QRegion(window_->rect());
    window_->update();
}

void Surface::showAgain(const QRegion& region) {
    const QRegion within = region & window_->rect();
    own_ += within;
    window_->update(within);
}

QRegion Surface::takeForgotten() { return std::exchange(forgotten_, QRegion()); }

// An empty clip means the whole window, so a caller's region that comes out empty does not
// suppress drawing.
Surface::Painter::Painter(Surface& surface, const QRegion& clip)
    : surface_(surface),
      clip_(clip.isEmpty() ? QRegion(QRect(QPoint(0, 0), surface.window_->size())) : clip) {}

Surface::Painter::~Painter() {
    surface_.add({covered_ & clip_, std::move(pictures_)});
    // A hidden window gets no paint for it: its next paint is the window system's.
    if (!surface_.window_->isVisible())
        return;
    surface_.own_ += clip_;
    surface_.window_->update(clip_);
}

void Surface::Painter::drawPicture(int x, int y, const QPixmap& picture) {
    const QRect where(QPoint(x, y), picture.size());
    if (!clip_.intersects(where))
        return;
    pictures_.emplace_back(where.topLeft(), picture);
    covered_ += where;
}

} // namespace desktop
