/*
 * Draws a document's data table as curves in a charting control that is a child window of the
 * view. Table, options and page are read afresh in Refill, which rebuilds data, texts, scales and
 * styles; HighlightCurve restyles the curves already there. The grid view and the graph talk
 * through UpdateAllViews, with a zero-based curve number as the hint. The control's handle
 * m_hGraph exists from OnInitialUpdate to OnDestroy, and the methods that use it test it first.
 * Both drawing methods also ask m_pRunGate before they read the table.
 */
#include "views/HSEADataGraphView.h"
#include "platform/ui/Gdi.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ahp/AHPProcessState.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/HSEATableData.h"
#include "platform/ui/DC.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/Print.h"
#include "views/DataTableCommands.h"
#include "views/HSEADataTableDoc.h"
#include "views/HSEADataTableView.h"

IMPLEMENT_DYNCREATE(CHSEADataGraphView, CView)

BEGIN_MESSAGE_MAP(CHSEADataGraphView, CView)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// Colours and line types of a highlighted curve and of the others.
constexpr COLORREF kHighlightColor = 255;      // red
// A COLORREF keeps red in its low byte, so 255 is full red; 8421504 is 0x808080, the same 128 in
// all three channels.
constexpr COLORREF kOtherColor = 8421504;      // mid grey
constexpr int kHighlightLine = 11;
constexpr int kNormalLine = 0;

// Tested against GetTableDataType, a different number from the GetID value that ValueUnit and the
// scales in Refill go by.
bool IsGraphKind(int nKind) { return nKind >= 3 && nKind <= 5; }

// Rounds to a power of ten: 30 gives 10 downwards and 100 upwards, while 100 stays 100 both ways.
// The value must be positive, as the logarithm of zero or less is no finite number.
double Decade(double v, bool bUp) { return std::pow(10.0, bUp ? std::ceil(std::log10(v)) : std::floor(std::log10(v))); }
}  // namespace

// The gate gets a plain function and this view as its context, so its callback ends in Refill.
CHSEADataGraphView::CHSEADataGraphView()
    : m_pRunGate(std::make_unique<CAHPRunViewGate>([](void* p) { static_cast<CHSEADataGraphView*>(p)->Refill(); }, this)) {}
CHSEADataGraphView::~CHSEADataGraphView() = default;

CHSEADataTableDoc* CHSEADataGraphView::GetDocument() const { return dynamic_cast<CHSEADataTableDoc*>(m_pDocument); }

void CHSEADataGraphView::OnInitialUpdate() {
    CRect rc;
    GetClientRect(&rc);
    // Created before the base call, because CView::OnInitialUpdate leads to OnUpdate, which does
    // nothing without a graph.
    m_hGraph = PeCreate(PECONTROL_SGRAPH, 0, &rc, GetSafeHwnd(), datatable::kIdcGraph);
    if (m_hGraph) CWnd::FromHandle(m_hGraph)->ShowWindow(SW_SHOW);
    CView::OnInitialUpdate();
}

void CHSEADataGraphView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // Size messages also arrive while the window is being created, before there is a graph.
    if (m_hGraph) CWnd::FromHandle(m_hGraph)->MoveWindow(0, 0, cx, cy, FALSE);
}

void CHSEADataGraphView::OnDestroy() {
    if (m_hGraph) PeDestroy(m_hGraph);
    // Cleared so that a later update, size or print call finds no graph and returns.
    m_hGraph = nullptr;
    CView::OnDestroy();
}


void CHSEADataGraphView::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    if (!m_hGraph) return;
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    if (!pTable) return;
    // Read on each update, since the option decides the scale and the unit of kind 64 in Refill.
    // Without a project or options the last value stays.
    if (CHSEAProject* pProject = GetCurrentProject())
        if (CHSEAOptions* pOptions = pProject->GetOptions()) m_bShowDB = pOptions->m_nShowDB != 0;
    if (!IsGraphKind(pTable->GetTableDataType())) return;
    // A hint from the grid is a curve number, and 0 is the first curve. A negative hint, or
    // another sender, causes a full refill.
    if (dynamic_cast<CHSEADataTableView*>(pSender) && lHint >= 0)
        HighlightCurve(static_cast<int>(lHint));
    else
        Refill();
}

// Only kind 64 depends on bShowDB. A kind not listed, such as 85, gives an empty text and so an
// axis without a unit.
CString CHSEADataGraphView::ValueUnit(int nKind, BOOL bShowDB) {
    switch (nKind) {
    case 3: return "W";
    case 4: return "Modes/(rad/s)";
    case 5: return "J";
    case 52: return "Energy/(Modal Density)";
    case 53: return "dB (ref=1m/s)";
    case 54: return "dB (ref=2E-5Pa)";
    case 64: return bShowDB ? "dB (ref=2E-5Pa)" : "Pa";
    case 65: return "N";
    case 66: return "m/s";
    case 87: return "dB";
    case 98: return "m3/s2";
    default: return CString();
    }
}

void CHSEADataGraphView::Refill() {
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    // When the gate refuses, the graph keeps its present picture.
    if (!m_hGraph || !pTable || !m_pRunGate->MayRead(pTable)) return;
    HWND h = m_hGraph;
    if (PePrepareRefill(h) == 0) return;
    PeSetInt(h, 2155, 1);

    // ---- data: one curve per data column, one point per data row ----
    const int nPage = pDoc->GetPage();
    const int nRows = pTable->GetTableRowCount(nPage), nCols = pTable->GetTableColCount(nPage);
    // Row 0 holds the curve names and column 0 the frequencies, so neither counts: 4 rows and 3
    // columns make 2 curves of 3 points. An empty table gives 0 instead of -1.
    const int nCurves = std::max(nCols - 1, 0), nPoints = std::max(nRows - 1, 0);
    // The limits start reversed, so the first number read replaces both. If none is found, the
    // minimum stays above the maximum and the scale steps below are skipped.
    m_fMaxValue = m_fMaxFreq = -FLT_MAX;
    m_fMinValue = m_fMinFreq = FLT_MAX;
    PeSetInt(h, 2115, nCurves);
    PeSetInt(h, 2120, nPoints);
    for (int i = 1; i < nRows; i++) {
        // Text that is not a number reads as 0, which as a frequency keeps the decade range from
        // being set.
        const float x = static_cast<float>(std::atof(pTable->GetCellText(i, 0, nPage, 0).GetString()));
        m_fMaxFreq = std::max(m_fMaxFreq, x);
        m_fMinFreq = std::min(m_fMinFreq, x);
        for (int j = 1; j < nCols; j++) {
            const float y = static_cast<float>(std::atof(pTable->GetCellText(i, j, nPage, 0).GetString()));
            // Zero and negative values are still stored as points, but are kept out of the limits,
            // because Decade can't take their logarithm.
            if (y > 0) {
                m_fMaxValue = std::max(m_fMaxValue, y);
                m_fMinValue = std::min(m_fMinValue, y);
            }
            // The frequency is stored again for each curve. Indexes drop the header row and
            // column: cell (2, 1) becomes point 1 of curve 0.
            PeSetCell(h, 2135, j - 1, i - 1, &x);
            PeSetCell(h, 2140, j - 1, i - 1, &y);
        }
    }

    // ---- texts ----
    PeSetText(h, 2105, pTable->GetCellText(0, 0, nPage, 0));
    PeSetText(h, 2110, "");
    PeSetText(h, 3000, "Frequency, Hz");
    PeSetText(h, 3005, "");
    for (int j = 1; j < nCols; j++) PeSetArrayText(h, 2125, j - 1, pTable->GetCellText(0, j, nPage, 0));
    // The frequency column is counted in nCols, so this starts at five curves; four still take the
    // other path.
    if (nCols > 5) {
        const int nNoLegend = -1;
        PeSetArray(h, 2624, &nNoLegend, 1);
    }
    PeSetInt(h, 2975, 1);

    // ---- scales ----
    PeSetInt(h, 3610, 2);
    // Decades exist only for positive frequencies; others leave the library's own range.
    if (m_fMinFreq < m_fMaxFreq && m_fMinFreq > 0) {
        PeSetInt(h, 3615, 3);
        // Frequencies from 31.5 to 8000 give a range of 10 to 10000.
        const double dMin = Decade(m_fMinFreq, false), dMax = Decade(m_fMaxFreq, true);
        PeSetArray(h, 3620, &dMin, 1);
        PeSetArray(h, 3625, &dMax, 1);
    }
    const int nKind = pTable->GetID();
    // These are the kinds ValueUnit labels in dB. Such values may be negative, so no decade range
    // is set for them.
    if (nKind == 53 || nKind == 54 || nKind == 87 || (nKind == 64 && m_bShowDB)) {
        PeSetInt(h, 3045, 1);
    } else if (nKind == 85) {
        PeSetInt(h, 3045, 1);
        PeSetInt(h, 3050, 3);
        // Kind 85 has a fixed range of 0 to 1, whatever values the table holds.
        const double dMin = 0.0, dMax = 1.0;
        PeSetArray(h, 3055, &dMin, 1);
        PeSetArray(h, 3060, &dMax, 1);
    } else {
        PeSetInt(h, 3045, 2);
        // False when no positive value was found or all of them are equal. Otherwise values from
        // 0.02 to 3 give a range of 0.01 to 10.
        if (m_fMinValue < m_fMaxValue) {
            PeSetInt(h, 3050, 3);
            const double dMin = Decade(m_fMinValue, false), dMax = Decade(m_fMaxValue, true);
            PeSetArray(h, 3055, &dMin, 1);
            PeSetArray(h, 3060, &dMax, 1);
        }
    }
    // Replaces the empty text given to the same property further up.
    PeSetText(h, 3005, ValueUnit(nKind, m_bShowDB));

    // ---- styles ----
    const std::vector<int> lineTypes(static_cast<std::size_t>(nCurves), kNormalLine);
    PeSetArray(h, 3271, lineTypes.data(), nCurves);
    const int styles[][2] = {{3090, 17}, {3066, 1}, {3282, 3}, {3652, 1}, {3069, 1}, {3210, 1}, {3205, 1},
                             {3215, 1},  {2632, 0}, {2240, 1}, {2974, 1}, {2973, 1}, {2703, 0}, {2672, 1}};
    for (const auto& s : styles) PeSetInt(h, static_cast<UINT>(s[0]), s[1]);

    // ---- switches ----
    const int on[] = {2656, 3170, 2655, 2657};
    for (int p : on) PeSetInt(h, static_cast<UINT>(p), 1);
    const int off[] = {2702, 2674, 2673, 2671, 2640, 2641, 2642, 2643, 2658, 2659, 2660, 2661, 2662, 2663, 2664,
                       3164, 3165, 3166, 3167, 3168, 3169, 3430, 3431, 3432, 3696, 3925, 3926, 4058, 4059, 4060};
    for (int p : off) PeSetInt(h, static_cast<UINT>(p), 0);
    PeSetInt(h, 2937, 1);
    PeSetInt(h, 2932, 1);
    for (int p : {2930, 2931, 2933, 2934, 2935, 2936}) PeSetInt(h, static_cast<UINT>(p), 0);

    PeReinitialize(h);
    PeResetImage(h, 0, 0);
    CWnd* pGraph = CWnd::FromHandle(h);
    pGraph->InvalidateRect(nullptr, FALSE);
    // Paints at once instead of waiting for the next paint message.
    pGraph->UpdateWindow();
}

// With 3 curves and n = 1 the colours are grey, red, grey and the line types 0, 11, 0. A number
// outside the curves, such as a column of a wider table, leaves them all grey and normal.
void CHSEADataGraphView::HighlightCurve(int n) {
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    if (!m_hGraph || !pTable || !m_pRunGate->MayRead(pTable)) return;
    const int nCurves = std::max(pTable->GetTableColCount(pDoc->GetPage()) - 1, 0);
    // Without curves there would be no elements to pass to the control.
    if (nCurves == 0) return;
    std::vector<COLORREF> colors(static_cast<std::size_t>(nCurves), kOtherColor);
    std::vector<int> lineTypes(static_cast<std::size_t>(nCurves), kNormalLine);
    if (n >= 0 && n < nCurves) {
        colors[static_cast<std::size_t>(n)] = kHighlightColor;
        lineTypes[static_cast<std::size_t>(n)] = kHighlightLine;
    }
    PeSetArrayRange(m_hGraph, 2190, 0, nCurves, colors.data(), 0);
    PeSetArray(m_hGraph, 3271, lineTypes.data(), nCurves);
    // Only styles have changed, so the data and scales set by Refill stay in place.
    PeReinitializeStyles(m_hGraph);
    PeResetImage(m_hGraph, 0, 0);
    CWnd* pGraph = CWnd::FromHandle(m_hGraph);
    pGraph->InvalidateRect(nullptr, FALSE);
    pGraph->UpdateWindow();
}

BOOL CHSEADataGraphView::OnCommand(WPARAM wParam, LPARAM) {
    // The notification code is in the high word of wParam. Other commands are answered with TRUE
    // as well and do not reach the base class.
    if (((wParam >> 16) & 0xFFFF) == PEWN_CLICKED && m_hGraph) {
        int hotSpot[7] = {};
        if (!PeGet(m_hGraph, 2610, hotSpot)) return TRUE;
        // For a curve or legend hit the value is the curve's index, sent on as the hint with this
        // view as sender; UpdateAllViews skips the sender, so the graph does not update itself in
        // answer.
        const int nType = hotSpot[4], nValue = hotSpot[5];
        if (nType == PEHS_GRAPH) {
            Refill();
        } else if (nType == PEHS_SUBSET || nType == PEHS_DATAPOINT) {
            // A legend entry or a point of a curve: the grid selects the curve's column.
            if (CHSEADataTableDoc* pDoc = GetDocument()) pDoc->UpdateAllViews(this, nValue);
        }
    }
    return TRUE;
}

BOOL CHSEADataGraphView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CHSEADataGraphView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (!m_hGraph || !pDC || !pInfo) return;
    const CRect rc = pInfo->m_rectDraw;
    // One logical unit a device pixel: the picture fills the page's drawing area. It is drawn
    // at the screen's resolution and stretched, so that its texts and lines keep their size
    // against the graph as on the screen.
    const int nOldMode = pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowOrg(0, 0);
    pDC->SetWindowExt(rc.Width(), rc.Height());
    pDC->SetViewportOrg(0, 0);
    pDC->SetViewportExt(rc.Width(), rc.Height());
    // At least 1, as it is the divisor below.
    const int nDpi = std::max(1, pDC->GetDeviceCaps(LOGPIXELSX));
    // Multiplying before dividing keeps the precision of whole numbers: if KV_SCREEN_DPI were 96,
    // 4800 device pixels at 600 dpi would make an image 768 wide. The lower bound of 1 keeps a
    // tiny area from becoming 0, the value used for the normal screen image.
    PeResetImage(m_hGraph, std::max(1, rc.Width() * KV_SCREEN_DPI / nDpi), std::max(1, rc.Height() * KV_SCREEN_DPI / nDpi));
    if (HENHMETAFILE hMeta = PeGetMetaFile(m_hGraph)) pDC->PlayMetaFile(hMeta, &rc);
    pDC->SetMapMode(nOldMode);
    // Printing changed the size of the control's image, so it is reset with the same arguments as
    // after a refill.
    PeResetImage(m_hGraph, 0, 0);
}
