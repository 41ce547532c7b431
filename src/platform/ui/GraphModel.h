// The model behind the graph controls: subsets (curves) of points with y values (and x values for
// the scientific graph), point and subset labels, subset colours, line and point types, titles,
// axes (linear or logarithmic, automatic or manual ranges), the legend, annotations and the
// plotting method. It lays itself out in a rectangle, draws into a device context, converts
// between pixels and graph coordinates, and finds what lies under a point (hot spots).
//
// Kinds: the two-dimensional graph shows its points evenly spaced over their labels (lines or
// bars); the scientific graph plots y over x. Values at or below kMissing (or not finite) are
// left out, as are values that are not positive on a logarithmic axis.
#pragma once

#include <vector>

#include "platform/base/String.h"
#include "platform/ui/UiTypes.h"

class CDC;

// Hot-spot kinds reported for a click.
#define PEHS_NONE 0
#define PEHS_SUBSET 1     // a legend entry: value 1 is the subset
#define PEHS_POINT 2      // a point label: value 1 is the point
#define PEHS_GRAPH 3      // elsewhere in the plot area
#define PEHS_TABLE 4
#define PEHS_DATAPOINT 5  // a data point or bar: subset, point

// Plotting methods.
#define PEGPM_LINE 0
#define PEGPM_BAR 1
#define PEGPM_POINT 2
#define PEGPM_POINTSPLUSLINE 3
#define PEGPM_AREA 4

// Line types (of a subset's curve).
#define PELT_THINSOLID 0
#define PELT_DASH 1
#define PELT_DOT 2
#define PELT_DASHDOT 3
#define PELT_DASHDOTDOT 4
#define PELT_MEDIUMSOLID 10
#define PELT_THICKSOLID 11

// Point types (markers; 0 none).
#define PEPT_NONE 0
#define PEPT_PLUS 1
#define PEPT_CROSS 2
#define PEPT_DOT 3
#define PEPT_SQUARE 4
#define PEPT_TRIANGLE 5
#define PEPT_DIAMOND 6

// Annotation types beyond the markers: a line from a start to the next end.
#define PEGAT_LINESTART 43
#define PEGAT_LINEEND 45

struct CGraphHotSpot {
    CRect rect;     // the hot spot's area
    int nType = PEHS_NONE;
    int w1 = 0;
    int w2 = 0;
};

struct CGraphAnnotation {
    double x = 0;
    double y = 0;
    int nType = 0;       // 0 text only; 1..6 a marker as the point types; 43/45 start/end of a line
    COLORREF color = RGB(0, 0, 0);
    CString text;
};

class CGraphModel {
public:
    enum Kind { Graph2D, Scientific };
    static constexpr double kMissing = -1e38;

    struct Axis {
        bool bLog = false;
        int nManual = 0;      // 0 automatic, 1 manual minimum, 2 manual maximum, 3 both
        double fMin = 0;
        double fMax = 0;
        // The user's zoom over the range above: 0 none, 1 minimum, 2 maximum, 3 both.
        int nZoom = 0;
        double fZoomMin = 0;
        double fZoomMax = 0;
        CString label;
    };

    explicit CGraphModel(Kind kind = Graph2D);

    Kind GetKind() const { return m_kind; }

    // ---- data ----------------------------------------------------------------------------------
    // The values of cells beyond a new count are dropped; new cells are missing values.
    void SetSubsets(int n);
    void SetPoints(int n);
    int GetSubsets() const { return m_nSubsets; }
    int GetPoints() const { return m_nPoints; }
    void SetY(int subset, int point, double v);
    double GetY(int subset, int point) const;
    void SetX(int subset, int point, double v);
    // The 2D graph's x is the point's position (point + 1).
    double GetX(int subset, int point) const;
    // Appends a point to every subset; beyond nMax points the oldest goes.
    void AppendPoint(const double* pY, const double* pX, int nMax);
    void SetPointLabel(int point, const CString& s);
    CString GetPointLabel(int point) const;
    void SetSubsetLabel(int subset, const CString& s);
    CString GetSubsetLabel(int subset) const;
    void SetSubsetColor(int subset, COLORREF c);
    COLORREF GetSubsetColor(int subset) const;
    void SetSubsetLineType(int subset, int type);
    int GetSubsetLineType(int subset) const;
    void SetSubsetPointType(int subset, int type);
    int GetSubsetPointType(int subset) const;
    // The Y axis of a subset: 0 the left one, 1 the right one (used while m_bRightAxis is set).
    void SetSubsetAxis(int subset, int axis);
    int GetSubsetAxis(int subset) const;

    // ---- texts, axes and look ------------------------------------------------------------------
    CString m_strMainTitle;
    CString m_strSubTitle;
    CString m_strTitleFont = "Arial";
    CString m_strLabelFont = "Arial";
    bool m_bTitleBold = true;
    Axis m_x;
    Axis m_y;
    // A second Y axis at the right for the subsets given axis 1; off by default.
    Axis m_y2;
    bool m_bRightAxis = false;
    int m_nPlottingMethod = PEGPM_LINE;
    // The first n subsets are drawn as areas stacked from the value axis's lower end, each above
    // the ones before it and filled with its colour; the other subsets as the plotting method says.
    int m_nStackedSubsets = 0;
    bool m_bLegend = true;
    bool m_bGridLines = true;
    COLORREF m_clrBack;
    COLORREF m_clrGraphBack;
    COLORREF m_clrText;
    std::vector<CGraphAnnotation> m_annotations;
    bool m_bShowAnnotations = true;
    // The rubber band of a zoom being dragged (client pixels); empty when none.
    CRect m_rcBand;

    // ---- layout, drawing, hit testing ----------------------------------------------------------
    // The plot area for a client rectangle.
    CRect GetPlotRect(const CRect& rcClient) const;
    // The axis ranges actually used (the zoom, else the manual limits, else the data's, rounded
    // out).
    void GetRange(double& xMin, double& xMax, double& yMin, double& yMax) const;
    // The range of the right Y axis, found as GetRange finds the left one's.
    void GetRightRange(double& yMin, double& yMax) const;
    bool PixelToGraph(const CRect& rcClient, CPoint pt, double& x, double& y) const;
    CPoint GraphToPixel(const CRect& rcClient, double x, double y) const;
    void Draw(CDC* pDC, const CRect& rcClient) const;
    CGraphHotSpot HitTest(const CRect& rcClient, CPoint pt) const;

private:
    std::size_t Cell(int subset, int point) const {
        return static_cast<std::size_t>(subset) * static_cast<std::size_t>(m_nPoints) + static_cast<std::size_t>(point);
    }
    bool Valid(int subset, int point) const { return subset >= 0 && subset < m_nSubsets && point >= 0 && point < m_nPoints; }
    void Reshape(int nSubsets, int nPoints);
    bool Shown(double v, bool bLog) const;
    // The range of axis a over the subsets of Y axis nAxis (-1: every subset).
    void Fit(const Axis& a, bool isX, int nAxis, double& lo, double& hi) const;
    // Whether the subset is drawn against the right Y axis.
    bool OnRight(int subset) const { return m_bRightAxis && GetSubsetAxis(subset) == 1; }

    Kind m_kind;
    int m_nSubsets = 1;
    int m_nPoints = 0;
    std::vector<double> m_yData;
    std::vector<double> m_xData;
    std::vector<CString> m_pointLabels;
    std::vector<CString> m_subsetLabels;
    std::vector<COLORREF> m_subsetColors;
    std::vector<int> m_lineTypes;
    std::vector<int> m_pointTypes;
    std::vector<int> m_subsetAxes;
};
