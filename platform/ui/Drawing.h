#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

namespace orvo::ui {

// The forms keep their measures in twips, 15 to the pixel on the classic screen.
constexpr int TwipsPerPixel = 15;
constexpr int px(int twips) {
    return twips / TwipsPerPixel;
}
// The classic forms' heights count their caption bar, which the window system draws outside.
constexpr int CaptionTwips = 375;

// A picture of the given size filled top to bottom with a gradient from top to bottom colour,
// the window backgrounds of the client and the server.
QPixmap verticalGradient(const QSize& size, const QColor& top, const QColor& bottom);

}  // namespace orvo::ui
