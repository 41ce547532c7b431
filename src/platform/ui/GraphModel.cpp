/*
 * Holds the data of a chart as one Y and one X value per subset and point, computes axis ranges,
 * draws the chart into a device context and tells what lies under a pixel. Storage is sized in one
 * place, Reshape, which the count setters and AppendPoint go through. Drawing, hit testing and the
 * pixel conversions share the same chain: Legend gives the column's width, GetPlotRect the plot
 * area, Fit the value range, and Scale places a value in it. Nothing of that layout is stored, so
 * it is worked out afresh from the current members on every call. Draw and HitTest repeat some
 * pixel arithmetic, such as the bar positions, so a change in one needs the same change in the
 * other.
 */
#include "platform/ui/GraphModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/CrtFormat.h"
#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"

namespace {

// Reshape picks from this table by subset index modulo its length, so the thirteenth subset gets
// the first colour again.
const COLORREF kDefaultColors[] = {RGB(0, 0, 198),   RGB(198, 0, 0),   RGB(0, 128, 0),    RGB(198, 0, 198),
                                   RGB(0, 128, 128), RGB(128, 128, 0), RGB(255, 128, 0),  RGB(64, 64, 64),
                                   RGB(0, 198, 255), RGB(128, 0, 255), RGB(128, 64, 0),   RGB(255, 0, 128)};

constexpr int kCharWidth = 6;     // layout estimate of a label character (the 8-point font)
constexpr int kTextHeight = 14;

double NiceStep(double span) {
    if (!(span > 0)) return 1;
    double raw = span / 5;
    double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double f = raw / mag;
    double nice = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
    return nice * mag;
}

CString Number(double v) {
    // Ticks are reached by repeated adding, so the one at zero can come out as a tiny remainder;
    // without this it would be printed in exponent form.
    if (std::fabs(v) < 1e-12) v = 0;
    return CString(CrtFormat("%g", v).c_str());
}

// One row of the legend. Draw paints it and HitTest tests it by the same rect, so what is seen and
// what can be clicked agree.
struct LegendEntry {
    int subset;
    CRect rect;
    std::vector<CString> lines;  // the label, cut to the legend's width
};

// A label cut into lines that fit the width at the layout estimate: at spaces, or inside a word
// longer than a line (never inside a character of several bytes).
std::vector<CString> WrapLabel(const CString& label, int width) {
    // At least one character per line, so that a very narrow column still leaves the loop
    // something to take off.
    const std::size_t perLine = static_cast<std::size_t>(std::max(1, width / (kCharWidth + 1)));
    std::vector<CString> lines;
    std::string rest = label.GetString();
    while (rest.size() > perLine) {
        // The search starts at index perLine, one past the last character that fits, so a line may
        // fill the width exactly. With perLine 10, "FLOOR LP#1 A" is cut at the space at index 10
        // into "FLOOR LP#1" and "A".
        std::size_t cut = rest.rfind(' ', perLine);
        std::size_t next = cut + 1;
        // No space in reach, or just a leading one, which would give an empty line: the word
        // itself is cut. When nothing is found, cut + 1 wraps round to 0, so next must be set
        // again here. The cut stays at 1 or more, so each pass shortens the rest and the loop
        // ends.
        if (cut == std::string::npos || cut == 0) {
            cut = perLine;
            while (cut > 1 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
            next = cut;
        }
        lines.emplace_back(rest.substr(0, cut).c_str());
        rest.erase(0, next);
        while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
    lines.emplace_back(rest.c_str());
    return lines;
}

} // namespace

CGraphModel::CGraphModel(Kind kind) : m_kind(kind) {
    m_clrBack = GetSysColor(COLOR_BTNFACE);
    m_clrGraphBack = RGB(255, 255, 255);
    m_clrText = RGB(0, 0, 0);
    // One subset without points, so that the colour, label and line type of subset 0 can be set
    // before any data arrives.
    Reshape(1, 0);
}

// ---- data ---------------------------------------------------------------------------------------

void CGraphModel::Reshape(int nSubsets, int nPoints) {
    nSubsets = std::max(0, nSubsets);
    nPoints = std::max(0, nPoints);
    // Copies the cells that exist in both the old and the new size into a fresh array laid out
    // subset by subset, and fills the others with the missing mark. The old array is read through
    // Cell, so m_nSubsets and m_nPoints must still hold the old counts while this runs; they are
    // changed after both arrays are done.
    auto remap = [&](std::vector<double>& v) {
        std::vector<double> n(static_cast<std::size_t>(nSubsets) * static_cast<std::size_t>(nPoints), kMissing * 2);
        for (int s = 0; s < std::min(nSubsets, m_nSubsets); ++s)
            for (int p = 0; p < std::min(nPoints, m_nPoints); ++p)
                n[static_cast<std::size_t>(s) * nPoints + p] = v[Cell(s, p)];
        v.swap(n);
    };
    remap(m_yData);
    remap(m_xData);
    m_nSubsets = nSubsets;
    m_nPoints = nPoints;
    m_pointLabels.resize(static_cast<std::size_t>(nPoints));
    m_subsetLabels.resize(static_cast<std::size_t>(nSubsets));
    // Subsets that were there keep their colours and new ones get the default of their index.
    // Shrinking discards the settings of the subsets cut off, so growing again brings back
    // defaults, not the earlier values.
    std::size_t old = m_subsetColors.size();
    m_subsetColors.resize(static_cast<std::size_t>(nSubsets));
    for (std::size_t i = old; i < m_subsetColors.size(); ++i) m_subsetColors[i] = kDefaultColors[i % std::size(kDefaultColors)];
    m_lineTypes.resize(static_cast<std::size_t>(nSubsets), PELT_THINSOLID);
    m_pointTypes.resize(static_cast<std::size_t>(nSubsets), PEPT_NONE);
    m_subsetAxes.resize(static_cast<std::size_t>(nSubsets), 0);
}

void CGraphModel::SetSubsetAxis(int subset, int axis) {
    // Any axis number other than 1 is stored as 0, the left axis.
    if (subset >= 0 && subset < m_nSubsets) m_subsetAxes[static_cast<std::size_t>(subset)] = axis == 1 ? 1 : 0;
}

int CGraphModel::GetSubsetAxis(int subset) const {
    return subset >= 0 && subset < m_nSubsets ? m_subsetAxes[static_cast<std::size_t>(subset)] : 0;
}

void CGraphModel::SetSubsets(int n) { Reshape(n, m_nPoints); }
void CGraphModel::SetPoints(int n) { Reshape(m_nSubsets, n); }

void CGraphModel::SetY(int subset, int point, double v) {
    if (Valid(subset, point)) m_yData[Cell(subset, point)] = v;
}

double CGraphModel::GetY(int subset, int point) const { return Valid(subset, point) ? m_yData[Cell(subset, point)] : kMissing * 2; }

void CGraphModel::SetX(int subset, int point, double v) {
    if (Valid(subset, point)) m_xData[Cell(subset, point)] = v;
}

double CGraphModel::GetX(int subset, int point) const {
    // Points of this kind have no X of their own: point p sits at p + 1, the middle of its slot,
    // which runs from p + 0.5 to p + 1.5. Fit and the label code count on this numbering.
    if (m_kind == Graph2D) return point + 1;
    return Valid(subset, point) ? m_xData[Cell(subset, point)] : kMissing * 2;
}

// Adds one point at the end of every subset. pY and pX, where given, must hold one value per
// subset; a null pY leaves the new point missing and a null pX gives it the new point count as X.
// Once nMax points are there (nMax above 0), the oldest one goes out: with nMax 3, points a b c
// and a new d become b c d.
void CGraphModel::AppendPoint(const double* pY, const double* pX, int nMax) {
    bool drop = nMax > 0 && m_nPoints >= nMax;
    // Copies taken before Reshape changes the layout. They are indexed with oldPoints below,
    // because Cell goes by the new point count.
    std::vector<double> ys(m_yData), xs(m_xData);
    int oldPoints = m_nPoints;
    // There is at least one point after this: dropping needs a count of nMax or more, with nMax
    // above 0, and otherwise the count grows by one. That makes the index m_nPoints - 1 valid
    // below.
    Reshape(m_nSubsets, drop ? m_nPoints : m_nPoints + 1);
    for (int s = 0; s < m_nSubsets; ++s) {
        for (int p = 0; p < m_nPoints - 1; ++p) {
            int from = drop ? p + 1 : p;
            m_yData[Cell(s, p)] = ys[static_cast<std::size_t>(s) * oldPoints + from];
            m_xData[Cell(s, p)] = xs[static_cast<std::size_t>(s) * oldPoints + from];
        }
        m_yData[Cell(s, m_nPoints - 1)] = pY ? pY[s] : kMissing * 2;
        m_xData[Cell(s, m_nPoints - 1)] = pX ? pX[s] : m_nPoints;
    }
    // The labels move along with their points: the oldest one goes round to the end, where it is
    // cleared for the new point.
    if (drop) std::rotate(m_pointLabels.begin(), m_pointLabels.begin() + 1, m_pointLabels.end());
    if (!m_pointLabels.empty()) m_pointLabels.back().Empty();
}

// Makes a setter and getter pair for a per-subset setting. A setter ignores an index out of range
// and a getter answers it with def, so callers need not check the index first.
#define KV_GRAPH_ACCESS(Name, Type, vec, count, def)                                                    \
    void CGraphModel::Set##Name(int i, Type v) {                                                        \
        if (i >= 0 && i < count) vec[static_cast<std::size_t>(i)] = v;                                 \
    }                                                                                                   \
    Type CGraphModel::Get##Name(int i) const { return i >= 0 && i < count ? vec[static_cast<std::size_t>(i)] : def; }
KV_GRAPH_ACCESS(SubsetColor, COLORREF, m_subsetColors, m_nSubsets, RGB(0, 0, 0))
KV_GRAPH_ACCESS(SubsetLineType, int, m_lineTypes, m_nSubsets, PELT_THINSOLID)
KV_GRAPH_ACCESS(SubsetPointType, int, m_pointTypes, m_nSubsets, PEPT_NONE)
#undef KV_GRAPH_ACCESS

void CGraphModel::SetPointLabel(int point, const CString& s) {
    if (point >= 0 && point < m_nPoints) m_pointLabels[static_cast<std::size_t>(point)] = s;
}

CString CGraphModel::GetPointLabel(int point) const {
    return point >= 0 && point < m_nPoints ? m_pointLabels[static_cast<std::size_t>(point)] : CString();
}

void CGraphModel::SetSubsetLabel(int subset, const CString& s) {
    if (subset >= 0 && subset < m_nSubsets) m_subsetLabels[static_cast<std::size_t>(subset)] = s;
}

CString CGraphModel::GetSubsetLabel(int subset) const {
    return subset >= 0 && subset < m_nSubsets ? m_subsetLabels[static_cast<std::size_t>(subset)] : CString();
}

// ---- ranges and layout --------------------------------------------------------------------------

bool CGraphModel::Shown(double v, bool bLog) const { return std::isfinite(v) && v > kMissing && (!bLog || v > 0); }

// Finds the range an axis shows, in this order: the extent of the shown values, rounding outwards,
// manual limits, zoom limits, and a last repair of an empty range. nAxis picks the subsets that
// count for a value axis: 0 those on the left, 1 those on the right, -1 all of them. lo and hi are
// set on every path.
void CGraphModel::Fit(const Axis& a, bool isX, int nAxis, double& lo, double& hi) const {
    bool any = false;
    if (isX && m_kind == Graph2D) {
        // Half a slot on either side of the first and last point: 4 points give 0.5 to 4.5. This
        // range is not rounded, or the slots would no longer fill the plot's width.
        lo = 0.5;
        hi = m_nPoints + 0.5;
        any = true;
    } else {
        for (int s = 0; s < m_nSubsets; ++s)
            for (int p = 0; p < m_nPoints; ++p) {
                if (nAxis >= 0 && (OnRight(s) ? 1 : 0) != nAxis) continue;
                double v = isX ? GetX(s, p) : GetY(s, p);
                if (!Shown(v, a.bLog)) continue;
                if (!any) {
                    lo = hi = v;
                    any = true;
                }
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        // Nothing to show still needs a range, so that an empty chart gets axes and ticks: 0 to 1,
        // or one decade from 1 to 10.
        if (!any) {
            lo = a.bLog ? 1 : 0;
            hi = a.bLog ? 10 : 1;
        }
        // Stacked areas start at 0: a linear value axis shows it.
        if (!isX && !a.bLog && m_nStackedSubsets > 0) lo = std::min(lo, 0.0);
        // Rounded out to decades or to whole steps.
        if (a.bLog) {
            // Values from 3 to 450 give 1 to 1000. The logarithm is defined here because Shown
            // lets through just positive values on a log axis.
            lo = std::pow(10.0, std::floor(std::log10(lo)));
            hi = std::pow(10.0, std::ceil(std::log10(hi)));
            // Values all on one power of ten: a decade on either side, so that the curve lies
            // inside the plot rather than on its frame.
            if (hi <= lo) {
                // With all values at 100, lo becomes 10 and hi, computed from the new lo, 1000.
                lo /= 10;
                hi = lo * 100;
            }
        } else {
            if (hi <= lo) {
                // Equal values are spread by a tenth of their size, or by 1 around zero. A single
                // value of 50 gives 45 to 55, which the rounding below turns into 44 to 56 with a
                // step of 2.
                double d = lo == 0 ? 1 : std::fabs(lo) * 0.1;
                lo -= d;
                hi += d;
            }
            // Values from 3 to 97 have a step of 20 and give 0 to 100. Draw takes its ticks from
            // NiceStep too, now over the rounded range.
            double step = NiceStep(hi - lo);
            lo = std::floor(lo / step) * step;
            hi = std::ceil(hi / step) * step;
        }
    }
    // Bit 1 fixes the lower end and bit 2 the upper one, each on its own. These come after the
    // rounding, so the limits are kept exactly as set, and a zoom wins over a manual limit.
    if (a.nManual & 1) lo = a.fMin;
    if (a.nManual & 2) hi = a.fMax;
    if (a.nZoom & 1) lo = a.fZoomMin;
    if (a.nZoom & 2) hi = a.fZoomMax;
    // Manual and zoom limits can leave a range that is empty or reversed, or not positive on a log
    // axis, and Scale divides by its length. A log range of 0 to 1000 becomes 100 to 1000; a
    // linear one of 20 to 10 becomes 20 to 21. The negated comparisons also catch limits that are
    // not numbers.
    if (a.bLog) {
        if (!(lo > 0)) lo = hi > 0 ? hi / 10 : 1;
        if (!(hi > lo)) hi = lo * 10;
    } else if (!(hi > lo)) {
        hi = lo + 1;
    }
}

void CGraphModel::GetRange(double& xMin, double& xMax, double& yMin, double& yMax) const {
    Fit(m_x, true, -1, xMin, xMax);
    // Without a right axis the left range covers all subsets, whatever axis they were assigned to.
    Fit(m_y, false, m_bRightAxis ? 0 : -1, yMin, yMax);
}

void CGraphModel::GetRightRange(double& yMin, double& yMax) const { Fit(m_y2, false, 1, yMin, yMax); }

namespace {
// The legend's entries for the subsets with labels, in a column at the right.
std::vector<LegendEntry> Legend(const CGraphModel& m, const CRect& rc, int& width) {
    std::vector<LegendEntry> out;
    // Stays 0 when there is no legend to show, and GetPlotRect then leaves the plot the full
    // width.
    width = 0;
    if (!m.m_bLegend) return out;
    int maxChars = 0;
    for (int s = 0; s < m.GetSubsets(); ++s) maxChars = std::max(maxChars, m.GetSubsetLabel(s).GetLength());
    if (maxChars == 0) return out;
    // Labels are often capitals and digits ("FLOOR LP#1"), wider than the average character.
    width = std::min(maxChars * (kCharWidth + 1) + 34, static_cast<int>(rc.Width()) / 3);
    // A label longer than the column takes as many lines as it needs, below its line sample.
    int y = rc.top + 30;
    for (int s = 0; s < m.GetSubsets(); ++s) {
        if (m.GetSubsetLabel(s).IsEmpty()) continue;
        // The text starts 24 pixels into the entry, and the entry ends 4 before the window's edge,
        // which leaves width - 28 for it. A column of 100 has 72 pixels of text, or 10 characters
        // per line.
        std::vector<CString> lines = WrapLabel(m.GetSubsetLabel(s), width - 28);
        const int cy = static_cast<int>(lines.size()) * kTextHeight + 2;
        out.push_back({s, CRect(rc.right - width, y, rc.right - 4, y + cy), std::move(lines)});
        y += cy;
    }
    return out;
}

// These heights match the steps by which Draw moves down past each title; if they differ, the
// titles run into the plot or leave a gap.
int TitleHeight(const CGraphModel& m) { return (m.m_strMainTitle.IsEmpty() ? 0 : 22) + (m.m_strSubTitle.IsEmpty() ? 0 : 16); }
} // namespace

// The area left for the data once titles, tick labels, axis labels and legend have their room. A
// window of 400 by 300 with none of the optional parts gives left 64, top 8, right 388 and bottom
// 274. The nine character widths at a side are the room for the tick numbers.
CRect CGraphModel::GetPlotRect(const CRect& rc) const {
    int legendWidth = 0;
    Legend(*this, rc, legendWidth);
    CRect r = rc;
    r.top += 8 + TitleHeight(*this);
    r.bottom -= 8 + kTextHeight + 4 + (m_x.label.IsEmpty() ? 0 : kTextHeight + 2);
    r.left += 10 + 9 * kCharWidth + (m_y.label.IsEmpty() ? 0 : kTextHeight + 2);
    r.right -= 12 + legendWidth;
    if (m_bRightAxis) r.right -= 9 * kCharWidth + (m_y2.label.IsEmpty() ? 0 : kTextHeight + 2);
    // A window too small for its margins still gets a plot of one pixel each way, because
    // PixelToGraph divides by the width and height, and the clamping in Draw needs top to be above
    // bottom.
    if (r.right <= r.left) r.right = r.left + 1;
    if (r.bottom <= r.top) r.bottom = r.top + 1;
    return r;
}

namespace {
// Maps lo to 0 and hi to 1, and values outside the range beyond these. On a log axis 10 lies a
// third of the way from 1 to 1000. There v, lo and hi must be positive: Fit sees to the limits,
// while the value is up to the caller.
double Scale(double v, double lo, double hi, bool log) {
    if (log) return (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
    return (v - lo) / (hi - lo);
}
// The inverse of Scale: halfway along a log axis from 1 to 100 is 10.
double Unscale(double f, double lo, double hi, bool log) {
    if (log) return std::pow(10.0, std::log10(lo) + f * (std::log10(hi) - std::log10(lo)));
    return lo + f * (hi - lo);
}
} // namespace

CPoint CGraphModel::GraphToPixel(const CRect& rcClient, double x, double y) const {
    CRect p = GetPlotRect(rcClient);
    double x0, x1, y0, y1;
    GetRange(x0, x1, y0, y1);
    // A log setting of the X axis counts just for the scientific kind; the slots of the other kind
    // are evenly spaced.
    bool xLog = m_x.bLog && m_kind == Scientific;
    double fx = Scale(x, x0, x1, xLog), fy = Scale(y, y0, y1, m_y.bLog);
    // Pixels count downwards and values upwards, hence the subtraction from the bottom edge. Y is
    // placed by the left axis, and a point outside the range gives a pixel outside the plot.
    return CPoint(static_cast<int>(std::lround(p.left + fx * p.Width())), static_cast<int>(std::lround(p.bottom - fy * p.Height())));
}

bool CGraphModel::PixelToGraph(const CRect& rcClient, CPoint pt, double& x, double& y) const {
    CRect p = GetPlotRect(rcClient);
    // PtInRect leaves out the right and bottom edges, but those are where the largest X and the
    // smallest Y lie, so they are let in separately. When the answer is false, x and y are not
    // touched.
    if (!p.PtInRect(pt) && !(pt.x == p.right || pt.y == p.bottom)) return false;
    double x0, x1, y0, y1;
    GetRange(x0, x1, y0, y1);
    bool xLog = m_x.bLog && m_kind == Scientific;
    x = Unscale(static_cast<double>(pt.x - p.left) / p.Width(), x0, x1, xLog);
    y = Unscale(static_cast<double>(p.bottom - pt.y) / p.Height(), y0, y1, m_y.bLog);
    return true;
}

// ---- drawing ------------------------------------------------------------------------------------

namespace {

// The dash style is in the last decimal digit of a line type, while PenWidthOf judges the whole
// number, so one style can come in several widths.
int PenStyleOf(int lineType) {
    switch (lineType % 10) {
    case PELT_DASH: return PS_DASH;
    case PELT_DOT: return PS_DOT;
    case PELT_DASHDOT: return PS_DASHDOT;
    case PELT_DASHDOTDOT: return PS_DASHDOTDOT;
    default: return PS_SOLID;
    }
}

int PenWidthOf(int lineType) { return lineType >= PELT_THICKSOLID ? 3 : lineType >= PELT_MEDIUMSOLID ? 2 : 1; }

// Draws with the pen and brush the caller has selected. LineTo stops one pixel short of its end,
// and Rectangle and Ellipse leave out their right and bottom edges, so the extra 1 makes these
// shapes reach 3 pixels to either side of the point.
void Marker(CDC* pDC, CPoint p, int type) {
    const int r = 3;
    switch (type) {
    case PEPT_PLUS:
        pDC->MoveTo(p.x - r, p.y);
        pDC->LineTo(p.x + r + 1, p.y);
        pDC->MoveTo(p.x, p.y - r);
        pDC->LineTo(p.x, p.y + r + 1);
        break;
    case PEPT_CROSS:
        pDC->MoveTo(p.x - r, p.y - r);
        pDC->LineTo(p.x + r + 1, p.y + r + 1);
        pDC->MoveTo(p.x + r, p.y - r);
        pDC->LineTo(p.x - r - 1, p.y + r + 1);
        break;
    case PEPT_SQUARE: pDC->Rectangle(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1); break;
    case PEPT_TRIANGLE: {
        POINT t[3] = {{p.x, p.y - r}, {p.x + r, p.y + r}, {p.x - r, p.y + r}};
        pDC->Polygon(t, 3);
        break;
    }
    case PEPT_DIAMOND: {
        POINT t[4] = {{p.x, p.y - r}, {p.x + r, p.y}, {p.x, p.y + r}, {p.x - r, p.y}};
        pDC->Polygon(t, 4);
        break;
    }
    default: pDC->Ellipse(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1); break;
    }
}

} // namespace

// Paints from back to front: background, titles, plot with grid and tick labels, frame, then the
// data clipped to the plot, and last the legend. The device context gets its font, pen, text
// colour and background mode back at the end.
void CGraphModel::Draw(CDC* pDC, const CRect& rc) const {
    pDC->FillSolidRect(&rc, m_clrBack);
    CRect plot = GetPlotRect(rc);
    double x0, x1, y0, y1;
    GetRange(x0, x1, y0, y1);
    bool xLog = m_x.bLog && m_kind == Scientific;
    int oldBk = pDC->SetBkMode(TRANSPARENT);
    COLORREF oldText = pDC->SetTextColor(m_clrText);

    auto makeFont = [](CFont& f, const CString& face, int height, bool bold, int escapement = 0) {
        LOGFONT lf{};
        // A negative height asks for the size of the characters themselves, without the internal
        // leading that a positive one includes.
        lf.lfHeight = -height;
        lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        lf.lfEscapement = escapement;
        lf.lfOrientation = escapement;
        lf.lfCharSet = DEFAULT_CHARSET;
        // The structure was zeroed and the last byte is left alone, so a face name that is too
        // long is cut but still terminated.
        std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
        f.CreateFontIndirect(&lf);
    };
    CFont titleFont, subFont, labelFont, yLabelFont;
    makeFont(titleFont, m_strTitleFont, 15, m_bTitleBold);
    makeFont(subFont, m_strTitleFont, 12, false);
    makeFont(labelFont, m_strLabelFont, 11, false);
    // Escapement is in tenths of a degree: 900 turns the text to read from bottom to top.
    makeFont(yLabelFont, m_strLabelFont, 11, false, 900);
    CFont* pOldFont = pDC->SelectObject(&labelFont);

    // Titles.
    int y = rc.top + 6;
    if (!m_strMainTitle.IsEmpty()) {
        pDC->SelectObject(&titleFont);
        CRect r(rc.left, y, rc.right, y + 20);
        pDC->DrawText(m_strMainTitle, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        y += 22;
    }
    if (!m_strSubTitle.IsEmpty()) {
        pDC->SelectObject(&subFont);
        CRect r(rc.left, y, rc.right, y + 14);
        pDC->DrawText(m_strSubTitle, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    pDC->SelectObject(&labelFont);

    // The plot area, grid lines and ticks.
    pDC->FillSolidRect(&plot, m_clrGraphBack);
    CPen gridPen(PS_DOT, 1, RGB(192, 192, 192));
    CPen axisPen(PS_SOLID, 1, m_clrText);
    CPen* pOldPen = pDC->SelectObject(&axisPen);
    auto yPix = [&](double v) { return static_cast<int>(std::lround(plot.bottom - Scale(v, y0, y1, m_y.bLog) * plot.Height())); };
    auto xPix = [&](double v) { return static_cast<int>(std::lround(plot.left + Scale(v, x0, x1, xLog) * plot.Width())); };
    // The subsets of the right axis are scaled by its range.
    double r0 = y0, r1 = y1;
    if (m_bRightAxis) GetRightRange(r0, r1);
    auto yLogOf = [&](int s) { return OnRight(s) ? m_y2.bLog : m_y.bLog; };
    auto yPixOf = [&](int s, double v) {
        if (!OnRight(s)) return yPix(v);
        return static_cast<int>(std::lround(plot.bottom - Scale(v, r0, r1, m_y2.bLog) * plot.Height()));
    };
    // Tick values inside the range: powers of ten on a log axis, multiples of the step on a linear
    // one. From 44 to 56 the step is 2 and there are 7 ticks. The small tolerances keep a tick at
    // either end that rounding has pushed just outside, and the limit of 60 bounds the loops. A
    // log range zoomed to 20 to 80 holds no power of ten and gets no ticks.
    auto ticks = [](double lo, double hi, bool log) {
        std::vector<double> t;
        if (log) {
            for (double d = std::floor(std::log10(lo)); d <= std::ceil(std::log10(hi)) + 1e-9 && t.size() < 60; d += 1) {
                double v = std::pow(10.0, d);
                if (v >= lo * (1 - 1e-9) && v <= hi * (1 + 1e-9)) t.push_back(v);
            }
        } else {
            double step = NiceStep(hi - lo);
            for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-9 && t.size() < 60; v += step) t.push_back(v);
        }
        return t;
    };
    for (double v : ticks(y0, y1, m_y.bLog)) {
        int py = yPix(v);
        if (m_bGridLines) {
            pDC->SelectObject(&gridPen);
            pDC->MoveTo(plot.left, py);
            pDC->LineTo(plot.right, py);
            pDC->SelectObject(&axisPen);
        }
        CRect r(rc.left, py - 7, plot.left - 4, py + 7);
        pDC->DrawText(Number(v), &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    }
    if (m_bRightAxis) {
        // The right axis has short marks outside the frame instead of grid lines, which belong to
        // the left axis and would seldom meet its values.
        for (double v : ticks(r0, r1, m_y2.bLog)) {
            const int py = static_cast<int>(std::lround(plot.bottom - Scale(v, r0, r1, m_y2.bLog) * plot.Height()));
            pDC->MoveTo(plot.right, py);
            pDC->LineTo(plot.right + 4, py);
            CRect r(plot.right + 6, py - 7, plot.right + 6 + 9 * kCharWidth, py + 7);
            pDC->DrawText(Number(v), &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        }
    }
    if (m_kind == Scientific) {
        for (double v : ticks(x0, x1, xLog)) {
            int px = xPix(v);
            if (m_bGridLines) {
                pDC->SelectObject(&gridPen);
                pDC->MoveTo(px, plot.top);
                pDC->LineTo(px, plot.bottom);
                pDC->SelectObject(&axisPen);
            }
            CRect r(px - 40, plot.bottom + 3, px + 40, plot.bottom + 3 + kTextHeight);
            pDC->DrawText(Number(v), &r, DT_CENTER | DT_SINGLELINE | DT_TOP);
        }
    } else {
        // Point labels under their slots; crowded labels are thinned out so that the widest one
        // keeps a gap to its neighbours (every slot stays clickable). Labels that fit their
        // slots are all shown.
        auto labelOf = [&](int p) {
            CString label = GetPointLabel(p);
            return label.IsEmpty() ? Number(p + 1) : label;
        };
        int slot = m_nPoints > 0 ? std::max(1, plot.Width() / m_nPoints) : 1;
        int widest = 0;
        for (int p = 0; p < m_nPoints; ++p) widest = std::max(widest, static_cast<int>(pDC->GetTextExtent(labelOf(p)).cx));
        constexpr int kLabelGap = 8;
        // Rounded up to whole slots: with the widest label at 50 pixels and slots of 20, every
        // third label is drawn, which gives each one 60 pixels for the 58 it needs.
        int every = std::max(1, (widest + kLabelGap + slot - 1) / slot);
        for (int p = 0; p < m_nPoints; p += every) {
            int px = xPix(p + 1);
            CString label = labelOf(p);
            CRect r(px - slot * every / 2, plot.bottom + 3, px + slot * every / 2, plot.bottom + 3 + kTextHeight);
            pDC->DrawText(label, &r, DT_CENTER | DT_SINGLELINE | DT_TOP | DT_NOPREFIX);
        }
    }
    // Without a brush, Rectangle draws just the frame; a filled one would paint over the grid.
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&plot);
    // Axis labels.
    if (!m_x.label.IsEmpty()) {
        CRect r(plot.left, plot.bottom + 4 + kTextHeight, plot.right, plot.bottom + 6 + 2 * kTextHeight);
        pDC->DrawText(m_x.label, &r, DT_CENTER | DT_SINGLELINE | DT_TOP | DT_NOPREFIX);
    }
    if (!m_y.label.IsEmpty()) {
        pDC->SelectObject(&yLabelFont);
        pDC->SetTextAlign(TA_CENTER | TA_TOP);
        pDC->TextOut(rc.left + 4, (plot.top + plot.bottom) / 2, m_y.label);
        // DrawText expects the default alignment, so it has to be put back before the next text
        // drawn that way.
        pDC->SetTextAlign(TA_LEFT | TA_TOP);
        pDC->SelectObject(&labelFont);
    }
    if (m_bRightAxis && !m_y2.label.IsEmpty()) {
        pDC->SelectObject(&yLabelFont);
        pDC->SetTextAlign(TA_CENTER | TA_TOP);
        pDC->TextOut(plot.right + 8 + 9 * kCharWidth, (plot.top + plot.bottom) / 2, m_y2.label);
        pDC->SetTextAlign(TA_LEFT | TA_TOP);
        pDC->SelectObject(&labelFont);
    }

    // The curves (or bars), inside the plot area.
    pDC->SaveDC();
    pDC->IntersectClipRect(&plot);
    // Stacked areas: each between the running sum before it and the one with it, over the
    // points where every value is shown.
    const int nStacked = std::min(m_nStackedSubsets, m_nSubsets);
    if (nStacked > 0) {
        // The sum so far at each point. With values 2 and 3 at a point, the first area ends at 2
        // and the second reaches from 2 to 5.
        std::vector<double> below(static_cast<std::size_t>(std::max(0, m_nPoints)), 0.0);
        // Sums below the range are raised to its lower end before scaling, because a log axis has
        // no position for zero or less; the pixel is then kept within the plot.
        auto clampY = [&](double v) { return static_cast<int>(std::clamp<long>(yPix(std::max(v, y0)), plot.top, plot.bottom)); };
        pDC->SelectStockObject(NULL_PEN);
        for (int s = 0; s < nStacked; ++s) {
            CBrush brush(GetSubsetColor(s));
            pDC->SelectObject(&brush);
            std::vector<POINT> top, bottom;
            // Closes one area: the upper edge from left to right, then the lower edge backwards,
            // so that the outline does not cross itself. A single point encloses nothing and is
            // dropped.
            auto fill = [&] {
                if (top.size() >= 2) {
                    top.insert(top.end(), bottom.rbegin(), bottom.rend());
                    pDC->Polygon(top.data(), static_cast<int>(top.size()));
                }
                top.clear();
                bottom.clear();
            };
            for (int p = 0; p < m_nPoints; ++p) {
                const double vx = GetX(s, p), vy = GetY(s, p);
                double& base = below[static_cast<std::size_t>(p)];
                if (!Shown(vx, xLog) || !std::isfinite(vy)) {
                    fill();
                    continue;
                }
                const int px = xPix(vx);
                // The lower edge has to be taken before base grows by this subset's value and the
                // upper edge after it, since base refers to the running sum itself. The first area
                // goes down to the plot's edge.
                bottom.push_back(CPoint(px, s == 0 ? plot.bottom : clampY(base)));
                base += vy;
                top.push_back(CPoint(px, clampY(base)));
            }
            fill();
            // Takes the brush out of the device context before it is destroyed at the end of the
            // pass; GDI does not delete an object that is still selected.
            pDC->SelectStockObject(NULL_BRUSH);
        }
    }
    for (int s = nStacked; s < m_nSubsets; ++s) {
        COLORREF color = GetSubsetColor(s);
        CPen pen(PenStyleOf(GetSubsetLineType(s)), PenWidthOf(GetSubsetLineType(s)), color);
        CBrush brush(color);
        pDC->SelectObject(&pen);
        pDC->SelectObject(&brush);
        if (m_kind == Graph2D && m_nPlottingMethod == PEGPM_BAR) {
            // Bars of one point share 80 percent of its slot, with a tenth left free on each side.
            // A plot of 600 pixels with 10 points and 3 subsets has slots of 60 and bars of 16, so
            // point 2 of subset 1 starts 120 + 6 + 16 = 142 pixels in.
            double slot = static_cast<double>(plot.Width()) / std::max(1, m_nPoints);
            double barW = slot * 0.8 / std::max(1, m_nSubsets);
            const bool bLog = yLogOf(s);
            // Bars stand on zero, or on the end of the range nearest to it when zero is not shown:
            // on 20 for a range of 20 to 100. A log axis has no zero, so there they stand on the
            // plot's lower edge.
            int base = bLog ? plot.bottom : yPixOf(s, std::clamp(0.0, OnRight(s) ? r0 : y0, OnRight(s) ? r1 : y1));
            for (int p = 0; p < m_nPoints; ++p) {
                double v = GetY(s, p);
                if (!Shown(v, bLog)) continue;
                int left = static_cast<int>(plot.left + slot * p + slot * 0.1 + barW * s);
                // The smaller pixel goes on top, whichever it is, so a negative value gives a bar
                // hanging down from the base.
                CRect bar(left, std::min(base, yPixOf(s, v)), static_cast<int>(left + barW), std::max(base, yPixOf(s, v)));
                pDC->FillRect(&bar, &brush);
            }
            continue;
        }
        // The points collected since the last gap. A value that is not shown ends the run, so the
        // curve breaks there instead of bridging it. A run of one point gets no line and is
        // visible just by its marker, if it has one.
        std::vector<POINT> run;
        auto flush = [&] {
            if (run.size() >= 2 && m_nPlottingMethod != PEGPM_POINT) pDC->Polyline(run.data(), static_cast<int>(run.size()));
            run.clear();
        };
        int markers = GetSubsetPointType(s);
        // These plotting methods promise points, so a subset without a marker type gets dots; in
        // the point method it would otherwise not be seen at all.
        if (markers == PEPT_NONE && (m_nPlottingMethod == PEGPM_POINT || m_nPlottingMethod == PEGPM_POINTSPLUSLINE)) markers = PEPT_DOT;
        for (int p = 0; p < m_nPoints; ++p) {
            double vx = GetX(s, p), vy = GetY(s, p);
            if (!Shown(vx, xLog) || !Shown(vy, yLogOf(s))) {
                flush();
                continue;
            }
            CPoint pt(xPix(vx), yPixOf(s, vy));
            run.push_back(pt);
            if (markers != PEPT_NONE) Marker(pDC, pt, markers);
        }
        flush();
    }
    // Annotations: markers and texts; a line from each start (43) to the next end (45).
    if (m_bShowAnnotations) {
        const CGraphAnnotation* start = nullptr;
        for (const CGraphAnnotation& a : m_annotations) {
            // Annotations are placed by the left axis. One that cannot be shown is skipped whole,
            // and a line start that is waiting stays waiting.
            if (!Shown(a.x, xLog) || !Shown(a.y, m_y.bLog)) continue;
            CPoint pt(xPix(a.x), yPix(a.y));
            CPen pen(PS_SOLID, 1, a.color);
            CBrush brush(a.color);
            pDC->SelectObject(&pen);
            pDC->SelectObject(&brush);
            // A second start before an end replaces the first. The line takes the colour of its
            // end, whose pen is the one selected by then, and an end without a start draws
            // nothing.
            if (a.nType == PEGAT_LINESTART) {
                start = &a;
            } else if (a.nType == PEGAT_LINEEND && start) {
                pDC->MoveTo(xPix(start->x), yPix(start->y));
                pDC->LineTo(pt);
                start = nullptr;
            } else if (a.nType > 0 && a.nType < PEGAT_LINESTART) {
                Marker(pDC, pt, a.nType > PEPT_DIAMOND ? PEPT_DOT : a.nType);
            }
            if (!a.text.IsEmpty()) {
                // A leading "|L", "|C" or "|R" places the text left of, centred on or right of
                // its point (the last is the default); the code is not shown.
                CString strText = a.text;
                char cPlace = 'R';
                // The length test must come first: strchr would also find the terminating zero of
                // its list, so a text of just "|" could pass as having a code.
                if (strText.GetLength() >= 2 && strText[0] == '|' && std::strchr("LCRlcr", strText[1])) {
                    cPlace = static_cast<char>(std::toupper(static_cast<unsigned char>(strText[1])));
                    strText = strText.Mid(2);
                }
                const CSize ext = pDC->GetTextExtent(strText);
                const int cx = ext.cx;
                int x = cPlace == 'L' ? pt.x - 5 - cx : cPlace == 'C' ? pt.x - cx / 2 : pt.x + 5;
                // A text that would cross an edge of the plot stands on its point's other side
                // (or as far in as it fits), so that it shows whole beside the axes' labels.
                if (x + cx > plot.right) x = cPlace == 'R' && pt.x - 5 - cx >= plot.left ? pt.x - 5 - cx : plot.right - cx;
                if (x < plot.left) x = cPlace == 'L' && pt.x + 5 + cx <= plot.right ? pt.x + 5 : plot.left;
                // The upper edge wins over the lower one: a text taller than the plot starts at
                // its top.
                const int y = std::max<int>(plot.top, std::min<int>(pt.y - 12, plot.bottom - ext.cy));
                pDC->SetTextColor(a.color);
                pDC->TextOut(x, y, strText);
                pDC->SetTextColor(m_clrText);
            }
        }
    }
    // The rubber band of a zoom being dragged.
    if (!m_rcBand.IsRectEmpty()) {
        CPen pen(PS_DOT, 1, m_clrText);
        pDC->SelectObject(&pen);
        pDC->SelectStockObject(NULL_BRUSH);
        // The band is in pixels of the window and is drawn while the clipping still holds, so
        // whatever part of it lies outside the plot does not appear.
        pDC->Rectangle(&m_rcBand);
    }
    pDC->RestoreDC(-1);

    // The legend.
    int legendWidth = 0;
    for (const LegendEntry& e : Legend(*this, rc, legendWidth)) {
        COLORREF color = GetSubsetColor(e.subset);
        CPen pen(PenStyleOf(GetSubsetLineType(e.subset)), std::max(2, PenWidthOf(GetSubsetLineType(e.subset))), color);
        pDC->SelectObject(&pen);
        // Half the height of one text line's rectangle, so the sample is level with the first line
        // of the label however many follow.
        int my = e.rect.top + (kTextHeight + 2) / 2;
        pDC->MoveTo(e.rect.left, my);
        pDC->LineTo(e.rect.left + 20, my);
        for (std::size_t i = 0; i < e.lines.size(); ++i) {
            const int top = e.rect.top + static_cast<int>(i) * kTextHeight;
            CRect r(e.rect.left + 24, top, e.rect.right, top + kTextHeight + 2);
            pDC->DrawText(e.lines[i], &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
    }
    // The old pen and font go back in before the local ones are destroyed on return.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldFont);
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldBk);
}

// ---- hit testing --------------------------------------------------------------------------------

CGraphHotSpot CGraphModel::HitTest(const CRect& rc, CPoint pt) const {
    // The tests go from the most specific to the least: legend entries, the strip of point labels,
    // data, and then the plot as a whole. A pixel that meets none of them returns this object as
    // it was constructed.
    CGraphHotSpot hs;
    int legendWidth = 0;
    for (const LegendEntry& e : Legend(*this, rc, legendWidth))
        if (e.rect.PtInRect(pt)) {
            hs.rect = e.rect;
            hs.nType = PEHS_SUBSET;
            hs.w1 = e.subset;
            return hs;
        }
    CRect plot = GetPlotRect(rc);
    double x0, x1, y0, y1;
    GetRange(x0, x1, y0, y1);
    bool xLog = m_x.bLog && m_kind == Scientific;
    // Not rounded, unlike in Draw, so that distances to the data points are compared exactly.
    auto xPix = [&](double v) { return plot.left + Scale(v, x0, x1, xLog) * plot.Width(); };
    double r0 = y0, r1 = y1;
    if (m_bRightAxis) GetRightRange(r0, r1);
    auto yLogOf = [&](int s) { return OnRight(s) ? m_y2.bLog : m_y.bLog; };
    auto yPixOf = [&](int s, double v) {
        return OnRight(s) ? plot.bottom - Scale(v, r0, r1, m_y2.bLog) * plot.Height() : plot.bottom - Scale(v, y0, y1, m_y.bLog) * plot.Height();
    };
    // The strip tested is the one under the plot where Draw puts the point labels. It goes by
    // slots and not by drawn labels, so a point whose label was thinned out can still be clicked.
    if (m_kind == Graph2D && pt.y > plot.bottom && pt.y <= plot.bottom + 3 + kTextHeight && pt.x >= plot.left && pt.x < plot.right &&
        m_nPoints > 0) {
        // The slot under the pixel: 125 pixels into a plot of 600 with 10 points is 1250 / 600,
        // point 2.
        int p = static_cast<int>((pt.x - plot.left) * m_nPoints / std::max(1, plot.Width()));
        p = std::clamp(p, 0, m_nPoints - 1);
        hs.nType = PEHS_POINT;
        hs.w1 = p;
        hs.rect = CRect(static_cast<int>(xPix(p + 0.5)), plot.bottom, static_cast<int>(xPix(p + 1.5)), plot.bottom + 3 + kTextHeight);
        return hs;
    }
    if (!plot.PtInRect(pt)) return hs;
    if (m_kind == Graph2D && m_nPlottingMethod == PEGPM_BAR) {
        double slot = static_cast<double>(plot.Width()) / std::max(1, m_nPoints);
        double barW = slot * 0.8 / std::max(1, m_nSubsets);
        for (int s = 0; s < m_nSubsets; ++s)
            for (int p = 0; p < m_nPoints; ++p) {
                double v = GetY(s, p);
                if (!Shown(v, yLogOf(s))) continue;
                const double base =
                    yLogOf(s) ? plot.bottom : yPixOf(s, std::clamp(0.0, OnRight(s) ? r0 : y0, OnRight(s) ? r1 : y1));
                double left = plot.left + slot * p + slot * 0.1 + barW * s;
                // Placed as in Draw but one pixel taller, so that a bar whose value lies right on
                // the base, and has no height, can still be hit.
                CRect bar(static_cast<int>(left), static_cast<int>(std::min(base, yPixOf(s, v))), static_cast<int>(left + barW),
                          static_cast<int>(std::max(base, yPixOf(s, v))) + 1);
                if (bar.PtInRect(pt)) {
                    hs.nType = PEHS_DATAPOINT;
                    hs.w1 = s;
                    hs.w2 = p;
                    hs.rect = bar;
                    return hs;
                }
            }
    } else {
        // The nearest data point within 5 pixels.
        double best = 25.0;
        for (int s = 0; s < m_nSubsets; ++s)
            for (int p = 0; p < m_nPoints; ++p) {
                double vx = GetX(s, p), vy = GetY(s, p);
                if (!Shown(vx, xLog) || !Shown(vy, yLogOf(s))) continue;
                double dx = xPix(vx) - pt.x, dy = yPixOf(s, vy) - pt.y;
                double d = dx * dx + dy * dy;
                // Being closer replaces the earlier find, and so does being equally close, so of
                // two points on the same pixel the later subset is reported.
                if (d <= best) {
                    best = d;
                    hs.nType = PEHS_DATAPOINT;
                    hs.w1 = s;
                    hs.w2 = p;
                    // A square of 7 pixels around the point, the size that Marker draws.
                    hs.rect = CRect(static_cast<int>(xPix(vx)) - 3, static_cast<int>(yPixOf(s, vy)) - 3, static_cast<int>(xPix(vx)) + 4,
                                    static_cast<int>(yPixOf(s, vy)) + 4);
                }
            }
        if (hs.nType == PEHS_DATAPOINT) return hs;
    }
    // Reached by a pixel inside the plot that met no bar and no data point near enough.
    hs.nType = PEHS_GRAPH;
    hs.rect = plot;
    return hs;
}
