// Painting recordings of device contexts with QPainter.
#pragma once

#include <QRect>

class QPainter;
struct CDrawing;

namespace kvqt {
// Paints d (device pixels) with p; bounds is the area the drawing's background fills (empty:
// the drawing's size).
void PaintDrawing(QPainter& p, const CDrawing& d, const QRect& bounds = QRect());
} // namespace kvqt
