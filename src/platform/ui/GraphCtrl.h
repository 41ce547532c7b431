// The graph controls: child windows that show a graph model (GraphModel.h). Two ways lead to them:
//
// - The graph library's entry points (Pe*, each named with the ordinal the program's code calls it
//   by): a graph made with PeCreate is driven by numbered properties. The properties with a known
//   role change the model (below); every property set is kept and can be read back (PeGetInt ...),
//   so callers that set appearance numbers find them again. A click in such a graph stores the hot
//   spot (property 2610) and sends the parent WM_COMMAND with notification code 3954.
// - The wrapper classes CPego (two-dimensional graph) and CPesgo (scientific graph), as on a dialog
//   template (window classes "PegoWndClass" and "PesgoWndClass"), with named members, and the
//   dispatch-id members of the wrapper (SetProperty). A click on a data point fires event 4
//   (short& subset, long& point) and event 7 (VARIANT& subset, VARIANT& point), and the mouse
//   events, to the parent's event sink map. A zoom the user makes or undoes fires event 8
//   (DISPID_PEGRAPH_ZOOM, no arguments).
//
// Numbered properties with a role: 2105 main title, 2110 subtitle, 3000 / 3005 x / y axis label,
// 2115 / 2120 subsets / points, 2125 subset labels, 2130 point labels, 2135 / 2140 x / y data
// (float, [subset][point]), 2190 subset colours, 3271 subset line types, 3272 subset point types,
// 3610 / 3045 x / y scale (1 linear, 2 logarithmic), 3615 / 3050 x / y manual range (0 automatic,
// 1 minimum, 2 maximum, 3 both), 3620 / 3625 x minimum / maximum and 3055 / 3060 y minimum /
// maximum (double), 3090 plotting method, 2624 legend subsets (-1 first: no legend), 2610 the last
// hot spot (read: rectangle, kind, two values).
#pragma once

#include "platform/ui/DC.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/GraphModel.h"
#include "platform/ui/Wnd.h"

#define WC_PEGO "PegoWndClass"
#define WC_PESGO "PesgoWndClass"

// Object types of PeCreate.
#define PECONTROL_GRAPH 300
#define PECONTROL_SGRAPH 304

// Zooming of a graph made with PeCreate (property PEP_nALLOWZOOMING): a drag across the plot, the
// wheel and a right click (the whole range again) act on the axes the value names.
#define PEP_nALLOWZOOMING 2435
#define PEAZ_NONE 0
#define PEAZ_HORIZONTAL 1
#define PEAZ_VERTICAL 2
#define PEAZ_HORZANDVERT 3

// The notification code of a click in a graph made with PeCreate.
#define PEWN_CLICKED 3954

// Events of the wrapper classes.
#define DISPID_PEGRAPH_POINTCLICK 4
#define DISPID_PEGRAPH_SUBSETPOINTCLICK 7
#define DISPID_PEGRAPH_ZOOM 8

// ---- the graph library's entry points (ordinals in the comments) ---------------------------------
HWND PeCreate(UINT nObjectType, DWORD dwStyle, const RECT* pRect, HWND hParent, UINT nID);  // 19
BOOL PeDestroy(HWND hObject);                                                              // 20
BOOL PeSetInt(HWND hObject, UINT nProperty, INT nValue);                                   // 7
BOOL PeSetText(HWND hObject, UINT nProperty, LPCTSTR lpszText);                            // 9
// The element type follows the property (float data, double limits, COLORREF colours, int
// otherwise).
BOOL PeSetArray(HWND hObject, UINT nProperty, const void* pData, INT nCount);              // 3
BOOL PeSetArrayText(HWND hObject, UINT nProperty, INT nIndex, LPCTSTR lpszText);           // 5
BOOL PeSetCell(HWND hObject, UINT nProperty, INT nSubset, INT nPoint, const void* pData);   // 50
BOOL PeSetArrayRange(HWND hObject, UINT nProperty, INT nFirst, INT nCount, const void* pData, INT nReserved);  // 59
// Reads a property into a buffer of its type (2610: seven ints); FALSE when it was never set.
BOOL PeGet(HWND hObject, UINT nProperty, void* pBuffer);                                   // 4
// Non-zero: the graph may be refilled.
INT PePrepareRefill(HWND hObject);                                                         // 54
BOOL PeReinitialize(HWND hObject);                                                         // 33
BOOL PeReinitializeStyles(HWND hObject);                                                   // 34
// The size of the image drawn for printing; 0, 0: the window's size.
BOOL PeResetImage(HWND hObject, INT cx, INT cy);                                           // 24
// The graph at the image size as a metafile (owned by the graph, valid until the next call).
HENHMETAFILE PeGetMetaFile(HWND hObject);                                                  // 23
// What was set, for checks: an int property (and element nIndex of an int or colour array).
BOOL PeGetInt(HWND hObject, UINT nProperty, INT& nValue, INT nIndex = -1);
BOOL PeGetDouble(HWND hObject, UINT nProperty, double& fValue, INT nIndex = 0);
BOOL PeGetText(HWND hObject, UINT nProperty, CString& strValue, INT nIndex = -1);

class CGraphCtrl : public CWnd {
    DECLARE_DYNAMIC(CGraphCtrl)
public:
    // Makes the control as a child window (lpszClassName is ignored).
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

    // ---- data ----------------------------------------------------------------------------------
    void SetSubsets(long n);
    long GetSubsets();
    void SetPoints(long n);
    long GetPoints();
    void SetYData(long nSubset, long nPoint, float value);
    float GetYData(long nSubset, long nPoint);
    void SetXData(long nSubset, long nPoint, float value);
    float GetXData(long nSubset, long nPoint);
    // A point added at the end of every subset (values one per subset); beyond nMaxPoints the
    // oldest goes.
    void AppendPoint(const float* pYValues, const float* pXValues = nullptr, long nMaxPoints = 0);
    void SetPointLabels(long nIndex, LPCTSTR lpszLabel);
    CString GetPointLabels(long nIndex);
    void SetSubsetLabels(long nIndex, LPCTSTR lpszLabel);
    CString GetSubsetLabels(long nIndex);
    void SetSubsetColors(long nIndex, unsigned long color);
    unsigned long GetSubsetColors(long nIndex);
    void SetSubsetLineTypes(long nIndex, long type);
    long GetSubsetLineTypes(long nIndex);
    void SetSubsetPointTypes(long nIndex, long type);
    long GetSubsetPointTypes(long nIndex);

    // ---- texts and fonts -----------------------------------------------------------------------
    void SetMainTitle(LPCTSTR lpsz);
    CString GetMainTitle();
    void SetSubTitle(LPCTSTR lpsz);
    CString GetSubTitle();
    void SetXAxisLabel(LPCTSTR lpsz);
    CString GetXAxisLabel();
    void SetYAxisLabel(LPCTSTR lpsz);
    CString GetYAxisLabel();
    void SetMainTitleFont(LPCTSTR lpszFace);
    void SetMainTitleBold(BOOL b);
    void SetLabelFont(LPCTSTR lpszFace);

    // ---- axes ----------------------------------------------------------------------------------
    // Scale: 0 linear, 1 logarithmic. Manual control: 0 automatic, 1 minimum, 2 maximum, 3 both.
    void SetYAxisScaleControl(long n);
    long GetYAxisScaleControl();
    void SetManualScaleControlY(long n);
    long GetManualScaleControlY();
    void SetManualMinY(double v);
    double GetManualMinY();
    void SetManualMaxY(double v);
    double GetManualMaxY();
    void SetXAxisScaleControl(long n);
    long GetXAxisScaleControl();
    // The last n subsets (of the count set before) drawn against a second Y axis at the right,
    // labelled by the right-axis label; 0: one Y axis for all.
    void SetRYAxisComparisonSubsets(long n);
    void SetRYAxisLabel(LPCTSTR lpsz);
    CString GetRYAxisLabel();
    void SetManualScaleControlX(long n);
    long GetManualScaleControlX();
    void SetManualMinX(double v);
    double GetManualMinX();
    void SetManualMaxX(double v);
    double GetManualMaxX();

    // ---- look and drawing ----------------------------------------------------------------------
    void SetPlottingMethod(long n);
    long GetPlottingMethod();
    // The first n subsets as stacked filled areas (the graph's model says how).
    void SetStackedSubsets(long n);
    void SetShowLegend(BOOL b);
    void SetGridLines(BOOL b);
    // 0 rebuilds and shows the graph; 20 holds drawing back while the graph is filled.
    void SetPEactions(long n);

    // ---- annotations ---------------------------------------------------------------------------
    void SetGraphAnnotationX(long nIndex, double v);
    void SetGraphAnnotationY(long nIndex, double v);
    void SetGraphAnnotationType(long nIndex, long type);
    void SetGraphAnnotationColor(long nIndex, unsigned long color);
    void SetGraphAnnotationText(long nIndex, LPCTSTR lpsz);
    long GetGraphAnnotationCount();
    void SetShowAnnotations(BOOL b);

    // ---- zoom ----------------------------------------------------------------------------------
    // The user's zoom of the y axis, over the range it has otherwise. Mode: 0 not zoomed, 1 the
    // zoomed minimum, 2 the zoomed maximum, 3 both (as the manual range control). With zooming
    // allowed (off at first), a rubber band dragged with the left button in the plot area zooms
    // to the band's height and a double click undoes the zoom; each fires DISPID_PEGRAPH_ZOOM to
    // the parent. Setting the zoom fires nothing.
    void SetAllowZooming(BOOL b);
    BOOL GetAllowZooming();
    void SetZoomMode(long n);
    long GetZoomMode();
    void SetZoomMinY(double v);
    double GetZoomMinY();
    void SetZoomMaxY(double v);
    double GetZoomMaxY();
    void UndoZoom();

    // ---- pixels and graph coordinates ----------------------------------------------------------
    // Client pixel (x, y) to graph coordinates; FALSE outside the plot area.
    BOOL ConvPixelToGraph(long x, long y, double* pfX, double* pfY);
    BOOL ConvGraphToPixel(double fX, double fY, long* px, long* py);

    // ---- the wrapper's members by dispatch id --------------------------------------------------
    // 11 main title, 13 subsets, 14 points, 22 title font, 23 title bold, 30 label font,
    // 61 / 62 / 63 y manual control / minimum / maximum, 115 PEactions (indexed: 134 subset line
    // types, 135 y data (subset, point), 139 subset labels, 140 point labels, 141 subset colours,
    // 470 subset point types). Others are kept as given.
    void SetProperty(DISPID dispid, const VARIANT& value);
    void SetPropertyIndexed(DISPID dispid, long i, const VARIANT& value);
    void SetPropertyIndexed(DISPID dispid, long i, long j, const VARIANT& value);
    BOOL GetProperty(DISPID dispid, VARIANT* pValue);

    // ---- printing ------------------------------------------------------------------------------
    // The graph drawn at a size (0, 0: the window's) as a metafile (owned by the control).
    HENHMETAFILE GetMetaFile(CSize size = CSize(0, 0));

    // For hosts and tests.
    CGraphModel* GetModel() const;

protected:
    virtual LPCTSTR ClassName() const = 0;
};

class CPego : public CGraphCtrl {
    DECLARE_DYNCREATE(CPego)
protected:
    LPCTSTR ClassName() const override { return WC_PEGO; }
};

class CPesgo : public CGraphCtrl {
    DECLARE_DYNCREATE(CPesgo)
protected:
    LPCTSTR ClassName() const override { return WC_PESGO; }
};

namespace kv_ui {
// The model of a graph window (any of the graph controls); null for other windows.
CGraphModel* GraphModelOf(const CWnd* pWnd);
} // namespace kv_ui
