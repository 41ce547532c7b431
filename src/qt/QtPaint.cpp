// Recordings of device contexts (CDrawing) painted with QPainter: the painting of plain windows
// and views, memory bitmaps and metafiles drawn into them, and printed pages.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

#include "platform/ui/DC.h"
#include "qt/QtMirror.h"
#include "qt/QtPaint.h"

namespace kvqt {
namespace {

// A null pen style gives a pen that draws nothing, and a style outside the dash and dot cases,
// such as PS_INSIDEFRAME, draws solid.
QPen PenOf(const LOGPEN& lp) {
    UINT style = lp.lopnStyle & PS_STYLE_MASK;
    if (style == PS_NULL) return QPen(Qt::NoPen);
    QPen pen(ToQColor(lp.lopnColor));
    // A width of 0 stands for one pixel, as in GDI. Pens of width 0 or 1 are also made cosmetic,
    // so they stay one pixel wide when a nested drawing is scaled up, while a pen of width 3 grows
    // with the scale.
    pen.setWidth(std::max<LONG>(1, lp.lopnWidth.x));
    if (lp.lopnWidth.x <= 1) pen.setCosmetic(true);
    switch (style) {
    case PS_DASH: pen.setStyle(Qt::DashLine); break;
    case PS_DOT: pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    // Geometric pens have the end caps and joins asked for; cosmetic ones are round.
    if (lp.lopnStyle & PS_GEOMETRIC) {
        // The end cap and the join are separate bit fields of the style. PS_ENDCAP_ROUND and
        // PS_JOIN_ROUND are zero, so round is what is left when no other value matches.
        UINT cap = lp.lopnStyle & 0x00000F00, join = lp.lopnStyle & 0x0000F000;
        pen.setCapStyle(cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : cap == PS_ENDCAP_FLAT ? Qt::FlatCap : Qt::RoundCap);
        pen.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin : join == PS_JOIN_MITER ? Qt::MiterJoin : Qt::RoundJoin);
    } else {
        // Pens without PS_GEOMETRIC get flat caps, so a line does not run past its end points by
        // half the pen's width.
        pen.setCapStyle(Qt::FlatCap);
    }
    return pen;
}

// Hatched brushes carry only the colour of their lines; the gaps are filled with the painter's
// background colour in opaque mode and left alone in transparent mode. Any style other than null
// and hatched becomes a solid fill of lbColor.
QBrush BrushOf(const LOGBRUSH& lb) {
    switch (lb.lbStyle) {
    case BS_NULL: return QBrush(Qt::NoBrush);
    case BS_HATCHED: {
        Qt::BrushStyle s = Qt::CrossPattern;
        switch (lb.lbHatch) {
        case HS_HORIZONTAL: s = Qt::HorPattern; break;
        case HS_VERTICAL: s = Qt::VerPattern; break;
        case HS_FDIAGONAL: s = Qt::FDiagPattern; break;
        case HS_BDIAGONAL: s = Qt::BDiagPattern; break;
        case HS_DIAGCROSS: s = Qt::DiagCrossPattern; break;
        default: s = Qt::CrossPattern; break;
        }
        return QBrush(ToQColor(lb.lbColor), s);
    }
    default: return QBrush(ToQColor(lb.lbColor));
    }
}

// Pen mixing modes become Qt raster operations, which combine colour bits instead of blending.
// With R2_XORPEN, drawing the same shape twice brings back what was there, which rubber-band lines
// rely on. R2_COPYPEN and the modes not listed paint normally.
QPainter::CompositionMode ModeOfRop2(int rop2) {
    switch (rop2) {
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// The counterpart of ModeOfRop2 for blits, where the source is a picture instead of a pen. SRCCOPY
// and codes not listed end in plain painting; the codes that need no source picture are handled in
// DrawImage before this is asked.
QPainter::CompositionMode ModeOfRop(DWORD rop) {
    switch (rop) {
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// CRect's right and bottom lie just outside the area, while QRect::right() is the last column
// inside. Going through width and height keeps the size: left 10, right 30 gives a width of 20 and
// a QRect::right() of 29.
QRect RectOf(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Windows outlines shapes inside right-1, bottom-1.
QRect ShapeRect(const CRect& r) { return QRect(r.left, r.top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1)); }

QPolygon PolygonOf(const std::vector<POINT>& pts) {
    QPolygon poly(static_cast<int>(pts.size()));
    for (std::size_t i = 0; i < pts.size(); ++i) poly.setPoint(static_cast<int>(i), pts[i].x, pts[i].y);
    return poly;
}

// Angle (1/16 degree, counter-clockwise from three o'clock) of p seen from the centre of r.
int AngleOf(const CRect& r, POINT p) {
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    // Screen y grows downwards, so it is negated to make angles run counter-clockwise. In a
    // rectangle from 0,0 to 100,100, the point 50,0 gives 90 degrees (1440), and 50,100 gives -90,
    // which becomes 270 (4320).
    double a = std::atan2(-(p.y - cy), p.x - cx) * 180.0 / M_PI;
    if (a < 0) a += 360.0;
    return static_cast<int>(std::lround(a * 16));
}

QImage ImageOfPixels(const CDrawOp& op) {
    // A missing or empty pixel block, or one shorter than width times height, gives a null image,
    // so the row copy below cannot read past the end. The factors are widened before multiplying
    // so that the product does not overflow an int.
    if (!op.pixels || op.cxPixels <= 0 || op.cyPixels <= 0 ||
        op.pixels->size() < static_cast<std::size_t>(op.cxPixels) * static_cast<std::size_t>(op.cyPixels))
        return {};
    QImage img(op.cxPixels, op.cyPixels, QImage::Format_RGB32);
    for (int y = 0; y < op.cyPixels; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const DWORD* src = op.pixels->data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(op.cxPixels);
        // The top byte of a DWORD pixel is not used as transparency: it is replaced by 0xFF, as
        // Format_RGB32 expects.
        for (int x = 0; x < op.cxPixels; ++x) line[x] = 0xFF000000u | (src[x] & 0xFFFFFF);
    }
    return img;
}

// Vertical centring and bottom alignment count only together with DT_SINGLELINE, as on Windows;
// text of several lines starts at the top. DT_CENTER wins when DT_RIGHT is set too.
Qt::Alignment TextBoxAlignment(UINT f) {
    Qt::Alignment a = (f & DT_CENTER) ? Qt::AlignHCenter : (f & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (f & DT_SINGLELINE)
        a |= (f & DT_VCENTER) ? Qt::AlignVCenter : (f & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    else
        a |= Qt::AlignTop;
    return a;
}

// Draws both kinds of text: a TextBox is laid out inside op.rect by its DT_* flags, and other text
// is placed at a point by TA_* flags. The font, pen and background mode set here are undone by the
// restore in PaintDrawing.
void DrawText(QPainter& p, const CDrawOp& op) {
    QFont font = ToQFont(op.font);
    p.setFont(font);
    p.setBackgroundMode(Qt::TransparentMode);  // the text's background is filled below
    QFontMetrics fm(font);
    QString text = ToQ(op.text);
    p.setPen(ToQColor(op.textColor));
    if (op.kind == CDrawOp::TextBox) {
        UINT f = op.nFormat;
        QRect box = RectOf(op.rect);
        // Mnemonic marks go before the text is measured, or an ampersand that is not drawn would
        // count towards the width and shorten the text too early.
        if (!(f & DT_NOPREFIX)) text = StripMnemonic(text);
        if (f & DT_EXPANDTABS) text.replace('\t', "        ");
        int flags = static_cast<int>(TextBoxAlignment(f));
        if (f & DT_SINGLELINE) flags |= Qt::TextSingleLine;
        if (f & DT_WORDBREAK) flags |= Qt::TextWordWrap;
        if (f & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
            text = fm.elidedText(text, (f & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight, box.width());
        p.save();
        if (!(f & DT_NOCLIP)) p.setClipRect(box, Qt::IntersectClip);
        // Opaque mode colours only the area the laid-out text covers, not the whole box, and must
        // come before the text is drawn.
        if (op.nBkMode == OPAQUE) p.fillRect(p.boundingRect(box, flags, text), ToQColor(op.bkColor));
        p.drawText(box, flags, text);
        p.restore();
        return;
    }
    // Text at a point, aligned by TA_*; escapement turns it about that point.
    QPoint at(op.points.empty() ? 0 : op.points[0].x, op.points.empty() ? 0 : op.points[0].y);
    int w = fm.horizontalAdvance(text);
    int x = 0;
    // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask of the horizontal field and
    // the result is compared as a whole; a plain bit test would take centred text for
    // right-aligned. TA_BASELINE plays the same part for the vertical field.
    UINT h = op.nFormat & TA_CENTER;
    if (h == TA_CENTER) x = -w / 2;
    else if (h == TA_RIGHT) x = -w;
    UINT v = op.nFormat & TA_BASELINE;
    // drawText wants the baseline, so the offset depends on which edge sits at the point. With an
    // ascent of 12 and a descent of 3, top alignment gives 12, bottom gives -3 and baseline 0.
    int y = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -fm.descent() : fm.ascent();
    p.save();
    // The opaque and clip rectangles are in the drawing's coordinates, so both are applied before
    // the painter is moved to the text's point and turned.
    if (op.nOptions & ETO_OPAQUE) p.fillRect(RectOf(op.rect), ToQColor(op.bkColor));
    if (op.nOptions & ETO_CLIPPED) p.setClipRect(RectOf(op.rect), Qt::IntersectClip);
    p.translate(at);
    // Escapement is in tenths of a degree counter-clockwise, while QPainter turns clockwise for
    // positive angles: 900 becomes rotate(-90), text that reads upwards.
    if (op.font.lfEscapement) p.rotate(-op.font.lfEscapement / 10.0);
    if (op.nBkMode == OPAQUE && !(op.nOptions & ETO_OPAQUE))
        p.fillRect(QRect(x, y - fm.ascent(), w, fm.height()), ToQColor(op.bkColor));
    p.drawText(QPoint(x, y), text);
    p.restore();
}

void DrawImage(QPainter& p, const CDrawOp& op) {
    QRect dst = RectOf(op.rect);
    // These operations use no source picture, so they are done before one is looked for and work
    // on an op without pixels or a path.
    switch (op.nRop) {
    case BLACKNESS: p.fillRect(dst, Qt::black); return;
    case WHITENESS: p.fillRect(dst, Qt::white); return;
    case PATCOPY: p.fillRect(dst, BrushOf(op.brush)); return;
    case DSTINVERT:
    case PATINVERT:
        p.save();
        p.setCompositionMode(op.nRop == DSTINVERT ? QPainter::RasterOp_NotDestination : QPainter::RasterOp_SourceXorDestination);
        // Inverting the destination ignores the source colour, so white is only a filler there;
        // PATINVERT combines the op's own brush.
        p.fillRect(dst, op.nRop == DSTINVERT ? QBrush(Qt::white) : BrushOf(op.brush));
        p.restore();
        return;
    default: break;
    }
    QImage img = ImageOfPixels(op);
    // Pixels in the op come first, and the file is read only without them. The cache key has the
    // same form as LoadPicture's in QtWindows.cpp, so both share one copy of a picture. A failed
    // load is not cached and is tried again at the next paint.
    if (img.isNull() && !op.image.path.IsEmpty()) {
        QPixmap pm;
        QString key = "kv:" + ToQ(op.image.path);
        if (!QPixmapCache::find(key, &pm) && pm.load(ToQ(op.image.path))) QPixmapCache::insert(key, pm);
        img = pm.toImage();
    }
    if (img.isNull()) return;
    // An empty source rectangle means the whole picture; drawImage stretches the source to the
    // target when their sizes differ.
    QRect src = op.src.IsRectEmpty() ? img.rect() : RectOf(op.src);
    p.save();
    p.setCompositionMode(ModeOfRop(op.nRop));
    p.drawImage(dst, img, src);
    p.restore();
}

} // namespace

// Fills the background unless it is CLR_NONE, then replays the ops in recorded order, later ones
// over earlier ones. Each op runs between its own save and restore, so its clip, pen and
// transformation do not reach the next.
void PaintDrawing(QPainter& p, const CDrawing& d, const QRect& bounds) {
    if (d.background != CLR_NONE) p.fillRect(bounds.isNull() ? QRect(0, 0, d.size.cx, d.size.cy) : bounds, ToQColor(d.background));
    for (const CDrawOp& op : d.ops) {
        p.save();
        // The clip is intersected, not replaced, so a nested drawing cannot paint outside the area
        // its outer drawing allows.
        if (op.bClip) p.setClipRect(RectOf(op.clip), Qt::IntersectClip);
        p.setCompositionMode(ModeOfRop2(op.nROP2));
        p.setPen(PenOf(op.pen));
        p.setBrush(BrushOf(op.brush));
        // The background colour shows between hatch lines and dashes in opaque mode.
        p.setBackground(ToQColor(op.bkColor));
        p.setBackgroundMode(op.nBkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
        // The cases leave with break, never with return or continue, because the restore after the
        // switch must match the save above.
        switch (op.kind) {
        case CDrawOp::Polyline:
            p.setBrush(Qt::NoBrush);
            // GDI draws nothing for a line that ends where it starts, while Qt could set a dot
            // there.
            if (op.points.size() == 2 && op.points[0].x == op.points[1].x && op.points[0].y == op.points[1].y) break;
            p.drawPolyline(PolygonOf(op.points));
            break;
        case CDrawOp::Polygon:
            p.drawPolygon(PolygonOf(op.points), op.nPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
            break;
        case CDrawOp::Rectangle:
            // Without an outline the fill stops one pixel short of the right and bottom edges, as
            // GDI does with a null pen: a rectangle from 0 to 10 fills pixels 0 to 8.
            if (p.pen().style() == Qt::NoPen)
                p.fillRect(QRect(op.rect.left, op.rect.top, op.rect.Width() - 1, op.rect.Height() - 1), p.brush());
            else
                p.drawRect(ShapeRect(op.rect));
            break;
        case CDrawOp::RoundRect:
            p.setRenderHint(QPainter::Antialiasing);
            // The corner holds the full width and height of the rounding ellipse, while Qt takes
            // radii, hence the halves.
            p.drawRoundedRect(ShapeRect(op.rect), op.corner.cx / 2.0, op.corner.cy / 2.0);
            break;
        case CDrawOp::Ellipse:
            p.setRenderHint(QPainter::Antialiasing);
            p.drawEllipse(ShapeRect(op.rect));
            break;
        case CDrawOp::Arc:
        case CDrawOp::Chord:
        case CDrawOp::Pie: {
            if (op.points.size() < 2) break;
            p.setRenderHint(QPainter::Antialiasing);
            int a0 = AngleOf(op.rect, op.points[0]), a1 = AngleOf(op.rect, op.points[1]);
            int span = a1 - a0;
            // Arcs run counter-clockwise from the first point to the second. From the top (1440)
            // to three o'clock (0) the difference is -1440, which becomes 4320, or 270 degrees.
            // Equal angles give the full ellipse.
            if (span <= 0) span += 360 * 16;
            QRect r = ShapeRect(op.rect);
            if (op.kind == CDrawOp::Arc) p.drawArc(r, a0, span);
            else if (op.kind == CDrawOp::Chord) p.drawChord(r, a0, span);
            else p.drawPie(r, a0, span);
            break;
        }
        case CDrawOp::FillRect: p.fillRect(RectOf(op.rect), BrushOf(op.brush)); break;
        case CDrawOp::InvertRect:
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.fillRect(RectOf(op.rect), Qt::white);
            break;
        case CDrawOp::FocusRect: {
            QPen dots(Qt::black);
            dots.setStyle(Qt::DotLine);
            dots.setCosmetic(true);
            p.setPen(dots);
            p.setBrush(Qt::NoBrush);
            p.drawRect(ShapeRect(op.rect));
            break;
        }
        case CDrawOp::Pixel:
            if (!op.points.empty()) {
                // A pixel's colour is recorded in textColor; the op's pen is not used.
                p.setPen(ToQColor(op.textColor));
                p.drawPoint(op.points[0].x, op.points[0].y);
            }
            break;
        case CDrawOp::Text:
        case CDrawOp::TextBox: DrawText(p, op); break;
        case CDrawOp::Image: DrawImage(p, op); break;
        case CDrawOp::Drawing: {
            if (!op.drawing) break;
            const CDrawing& inner = *op.drawing;
            QRect src = op.src.IsRectEmpty() ? QRect(0, 0, inner.size.cx, inner.size.cy) : RectOf(op.src);
            QRect dst = RectOf(op.rect);
            // An empty source has nothing to show and would make the scale below divide by zero.
            if (src.width() <= 0 || src.height() <= 0) break;
            p.setClipRect(dst, Qt::IntersectClip);
            // Maps the source area onto the target, the last call acting first on a point. With a
            // source of 100 by 50 at 0,0 and a target of 200 by 100 at 10,20, the point 5,5 is
            // doubled to 10,10 and lands at 20,30. The clip is set before this, while the painter
            // still uses the outer coordinates.
            p.translate(dst.topLeft());
            p.scale(static_cast<double>(dst.width()) / src.width(), static_cast<double>(dst.height()) / src.height());
            p.translate(-src.topLeft());
            p.setCompositionMode(ModeOfRop(op.nRop));
            // The source area is passed as the bounds, so the inner background fills just the part
            // that is shown, in the inner drawing's own coordinates.
            PaintDrawing(p, inner, src);
            break;
        }
        }
        p.restore();
    }
}

} // namespace kvqt
