/*
 * Paints a linear gradient along a vertical line from zero to the picture's height, so a pixel's
 * colour depends on its row alone.
 */
#include "platform/ui/Drawing.h"

#include <QLinearGradient>
#include <QPainter>

namespace orvo::ui {

QPixmap verticalGradient(const QSize& size, const QColor& top, const QColor& bottom) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    p.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

}  // namespace orvo::ui
