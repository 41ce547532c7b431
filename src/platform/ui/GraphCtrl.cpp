/*
 * Implements a graph control that can be driven in two ways: by handle through the Pe functions
 * with numbered properties, or through the CGraphCtrl wrapper's methods. Both end in a GraphState
 * attached to the window, whose model does the drawing and the pixel conversions. Pe setters
 * record the raw value and then push it into the model without repainting, so a caller finishes
 * with PeReinitialize; the wrapper's setters write the model directly and request a repaint unless
 * redraw is held. The window procedure turns mouse input into notifications, events and zooming.
 * Events can run code that destroys the window, so the handle is tested again before the state is
 * used.
 */
#include "platform/ui/GraphCtrl.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/com/OleVariant.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CGraphCtrl, CWnd)
IMPLEMENT_DYNCREATE(CPego, CGraphCtrl)
IMPLEMENT_DYNCREATE(CPesgo, CGraphCtrl)

namespace {

// A numbered property as it was set.
struct Prop {
    // Numbers of all element types are held as double, which represents 32-bit integers, colours
    // and floats exactly.
    std::vector<double> nums;
    std::vector<CString> texts;
    // Set by the last writer. The numeric getters refuse a text property and PeGetText refuses a
    // numeric one.
    bool isText = false;
};

enum class Elem { Int, Float, Double, Color };

// Tells how a caller's untyped buffer is laid out for a property. A wrong answer makes ReadElem
// and PeGet step through memory with the wrong element size, so a property that takes floats,
// doubles or colours must be listed here; the rest are read as INT.
Elem ElemOf(UINT prop) {
    switch (prop) {
    case 2135:
    case 2140: return Elem::Float;
    case 3620:
    case 3625:
    case 3055:
    case 3060: return Elem::Double;
    case 2190: return Elem::Color;
    default: return Elem::Int;
    }
}

// The index counts elements, not bytes: element 3 lies 12 bytes in for a float and 24 for a
// double.
double ReadElem(const void* p, INT i, Elem e) {
    switch (e) {
    case Elem::Float: return static_cast<const float*>(p)[i];
    case Elem::Double: return static_cast<const double*>(p)[i];
    case Elem::Color: return static_cast<double>(static_cast<const DWORD*>(p)[i]);
    default: return static_cast<const INT*>(p)[i];
    }
}

// What a graph window owns. The model is what is drawn, while props and dispProps remember values
// as callers gave them. Wrapper setters change the model without touching props, so the Pe getters
// do not see those changes.
class GraphState : public kv_ui::CtlState {
public:
    explicit GraphState(CGraphModel::Kind kind) : model(kind) {}
    ~GraphState() override {
        if (meta) DeleteEnhMetaFile(meta);
    }

    CGraphModel model;
    std::map<UINT, Prop> props;
    std::map<long, COleVariant> dispProps;
    bool peCreated = false;   // made by PeCreate: clicks are WM_COMMAND notifications
    // While false, Notify asks for no repaint. SetPEactions turns it off and on; PeReinitialize
    // also turns it on.
    bool redraw = true;
    CSize imageSize;
    // The last metafile made, owned here: replaced by the next MakeMeta and deleted with the
    // state.
    HENHMETAFILE meta = nullptr;
    // What the last left press hit. PeGet hands it out, so a parent can ask for it while handling
    // the click notification.
    CGraphHotSpot hotSpot;
    bool allowZoom = false;
    // The axes a drag or the wheel zooms: 1 the horizontal one, 2 the vertical one, 3 both.
    int zoomAxes = 2;
    bool dragging = false;  // a rubber band is being dragged from anchor
    CPoint anchor;

    void Notify(CWnd* pWnd) {
        if (redraw) kv_ui::Changed(pWnd);
    }

    // A numbered property with a role in the model.
    void Apply(UINT prop) {
        const Prop& p = props[prop];
        // Missing elements read as 0 or an empty string, so an empty array resets a scalar
        // property instead of reading out of bounds.
        auto num = [&](std::size_t i = 0) { return i < p.nums.size() ? p.nums[i] : 0.0; };
        auto text = [&](std::size_t i = 0) { return i < p.texts.size() ? p.texts[i] : CString(); };
        CGraphModel& m = model;
        switch (prop) {
        case 2105: m.m_strMainTitle = text(); break;
        case 2110: m.m_strSubTitle = text(); break;
        case 3000: m.m_x.label = text(); break;
        case 3005: m.m_y.label = text(); break;
        case 2115: m.SetSubsets(static_cast<int>(num())); break;
        case 2120: m.SetPoints(static_cast<int>(num())); break;
        case 2125:
            // The whole list is applied again, not just the changed entry, so blank entries made
            // by growing the list reach the model too.
            for (std::size_t i = 0; i < p.texts.size(); ++i) m.SetSubsetLabel(static_cast<int>(i), p.texts[i]);
            break;
        case 2130:
            for (std::size_t i = 0; i < p.texts.size(); ++i) m.SetPointLabel(static_cast<int>(i), p.texts[i]);
            break;
        case 2135:
        case 2140: {
            // The flat array is split by the point count in force now, so the number of points has
            // to be set before the data. The minimum of 1 avoids dividing by zero.
            int points = std::max(1, m.GetPoints());
            for (std::size_t i = 0; i < p.nums.size(); ++i) {
                // Values run subset by subset: with 10 points, element 23 is subset 2, point 3.
                int s = static_cast<int>(i) / points, pt = static_cast<int>(i) % points;
                if (prop == 2135)
                    m.SetX(s, pt, p.nums[i]);
                else
                    m.SetY(s, pt, p.nums[i]);
            }
            break;
        }
        case 2190:
            for (std::size_t i = 0; i < p.nums.size(); ++i) m.SetSubsetColor(static_cast<int>(i), static_cast<COLORREF>(p.nums[i]));
            break;
        case 3271:
            for (std::size_t i = 0; i < p.nums.size(); ++i) m.SetSubsetLineType(static_cast<int>(i), static_cast<int>(p.nums[i]));
            break;
        case 3272:
            for (std::size_t i = 0; i < p.nums.size(); ++i) m.SetSubsetPointType(static_cast<int>(i), static_cast<int>(p.nums[i]));
            break;
        // Here 2 selects the logarithmic scale, whereas the wrapper's scale control methods use 1
        // for it.
        case 3610: m.m_x.bLog = num() == 2; break;
        case 3045: m.m_y.bLog = num() == 2; break;
        case 3615: m.m_x.nManual = static_cast<int>(num()); break;
        case 3050: m.m_y.nManual = static_cast<int>(num()); break;
        case 3620: m.m_x.fMin = num(); break;
        case 3625: m.m_x.fMax = num(); break;
        case 3055: m.m_y.fMin = num(); break;
        case 3060: m.m_y.fMax = num(); break;
        case 3090: {
            int v = static_cast<int>(num());
            // Property values are translated to the model's own constants, and unlisted ones fall
            // back to a line. CGraphCtrl::SetPlottingMethod stores its argument without this
            // mapping.
            m.m_nPlottingMethod = v == 17 ? PEGPM_POINTSPLUSLINE : v == 1 ? PEGPM_BAR : PEGPM_LINE;
            break;
        }
        // Only -1 in the first element hides the legend; any other value, or an empty array, shows
        // it.
        case 2624: m.m_bLegend = p.nums.empty() || p.nums[0] != -1; break;
        case PEP_nALLOWZOOMING: {
            const int v = static_cast<int>(num());
            allowZoom = v != PEAZ_NONE;
            // Values other than vertical or both give the horizontal axis, so zoomAxes stays
            // within 1 to 3 and can be tested as bits.
            zoomAxes = v == PEAZ_VERTICAL || v == PEAZ_HORZANDVERT ? v : PEAZ_HORIZONTAL;
            break;
        }
        default: break;
        }
    }

    LRESULT WndProc(CWnd* pWnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    // Ends a rubber band at pt: one at least kMinBand pixels across a zoomed axis zooms that axis
    // to the band and tells the parent. True when it zoomed.
    bool EndDrag(CWnd* pWnd, const CRect& rc, CPoint pt) {
        constexpr int kMinBand = 4;
        dragging = false;
        model.m_rcBand.SetRectEmpty();
        const CRect plot = model.GetPlotRect(rc);
        // Both ends are clamped to the plot, so a drag released outside it zooms to the plot's
        // edge.
        const CPoint a(std::clamp(static_cast<int>(anchor.x), static_cast<int>(plot.left), static_cast<int>(plot.right)),
                       std::clamp(static_cast<int>(anchor.y), static_cast<int>(plot.top), static_cast<int>(plot.bottom)));
        const CPoint b(std::clamp(static_cast<int>(pt.x), static_cast<int>(plot.left), static_cast<int>(plot.right)),
                       std::clamp(static_cast<int>(pt.y), static_cast<int>(plot.top), static_cast<int>(plot.bottom)));
        // The axes are judged separately: with both enabled, a band 70 pixels wide and 2 high
        // zooms just the horizontal one.
        const bool bX = (zoomAxes & 1) && std::abs(b.x - a.x) >= kMinBand;
        const bool bY = (zoomAxes & 2) && std::abs(b.y - a.y) >= kMinBand;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Pixel y grows downwards while values grow upwards, so the left and bottom corner gives
        // the low ends and the right and top corner the high ends. Too small a band or a failed
        // conversion still repaints, to remove the band from the screen.
        if ((!bX && !bY) || !model.PixelToGraph(rc, CPoint(std::min(a.x, b.x), std::max(a.y, b.y)), x0, y0) ||
            !model.PixelToGraph(rc, CPoint(std::max(a.x, b.x), std::min(a.y, b.y)), x1, y1)) {
            Notify(pWnd);
            return false;
        }
        if (bX) SetZoom(model.m_x, x0, x1);
        if (bY) SetZoom(model.m_y, y0, y1);
        Zoomed(pWnd);
        return true;
    }

    // Limits take effect through nZoom: 0 means the whole range, so both limits are stored before
    // it is switched on.
    static void SetZoom(CGraphModel::Axis& axis, double lo, double hi) {
        axis.fZoomMin = lo;
        axis.fZoomMax = hi;
        axis.nZoom = 3;
    }

    // Windows made by PeCreate get no zoom event. For the others the event handler may destroy the
    // window, so callers must not use the state afterwards without testing the handle.
    void Zoomed(CWnd* pWnd) {
        Notify(pWnd);
        if (!peCreated) AfxFireControlEvent(pWnd, DISPID_PEGRAPH_ZOOM);
    }

    // The wheel at client point pt, nDelta in 120ths of a notch: forward narrows each zoomed axis
    // about the point (a fifth per notch), backward widens it, never beyond the whole range, where
    // the zoom ends.
    bool Wheel(CWnd* pWnd, const CRect& rc, CPoint pt, int nDelta) {
        double gx = 0, gy = 0;
        if (nDelta == 0 || !model.PixelToGraph(rc, pt, gx, gy)) return false;
        // One notch forward (120) gives 0.8 and one back gives 1.25; the power makes several
        // notches, or part of one, combine smoothly.
        const double f = std::pow(0.8, nDelta / 120.0);
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0, w0 = 0, w1 = 0, v0 = 0, v1 = 0;
        model.GetRange(x0, x1, y0, y1);
        const int nx = model.m_x.nZoom, ny = model.m_y.nZoom;
        // The zoom is switched off for a moment to make GetRange report the whole range, then
        // restored. The current range has to be read before this.
        model.m_x.nZoom = model.m_y.nZoom = 0;
        model.GetRange(w0, w1, v0, v1);
        model.m_x.nZoom = nx;
        model.m_y.nZoom = ny;
        // The distances from the pointer to both ends are multiplied by f, which keeps the value
        // under the pointer in place: range 0 to 100 at 25 with f 0.8 becomes 5 to 85. Logarithmic
        // axes do this on the exponents, so 1 to 100 at 10 becomes about 1.58 to 63.1.
        auto scale = [f](CGraphModel::Axis& axis, bool bLog, double lo, double hi, double g, double whole0, double whole1) {
            auto to = [bLog](double v) { return bLog ? std::log10(v) : v; };
            auto from = [bLog](double v) { return bLog ? std::pow(10.0, v) : v; };
            const double c = to(g);
            const double nlo = std::max(from(c - (c - to(lo)) * f), whole0);
            const double nhi = std::min(from(c + (to(hi) - c) * f), whole1);
            // Reaching both ends clears the zoom rather than storing it: 10 to 90 at 50, two
            // notches back, would be about -12.5 to 112.5 and so returns to a whole range of 0 to
            // 100.
            if (nlo <= whole0 && nhi >= whole1) axis.nZoom = 0;
            else SetZoom(axis, nlo, nhi);
        };
        // A logarithmic setting on the horizontal axis counts only for the scientific kind; the
        // vertical axis has no such condition.
        if (zoomAxes & 1) scale(model.m_x, model.m_x.bLog && model.GetKind() == CGraphModel::Scientific, x0, x1, gx, w0, w1);
        if (zoomAxes & 2) scale(model.m_y, model.m_y.bLog, y0, y1, gy, v0, v1);
        Zoomed(pWnd);
        return true;
    }

    // The whole range again; true when there was a zoom.
    bool UndoZoom(CWnd* pWnd) {
        if (model.m_x.nZoom == 0 && model.m_y.nZoom == 0) return false;
        model.m_x.nZoom = 0;
        model.m_y.nZoom = 0;
        Zoomed(pWnd);
        return true;
    }
};

// Builds a bit mask, so combinations add up: Ctrl with Alt gives 6. GetKeyState returns a negative
// value while a key is down.
SHORT ShiftState_GraphCtrl() {
    SHORT s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= 1;
    if (GetKeyState(VK_CONTROL) < 0) s |= 2;
    if (GetKeyState(VK_MENU) < 0) s |= 4;
    return s;
}

// Sends the four arguments in the order button, modifiers, x, y. The signed coordinate macros keep
// positions left of or above the window negative, as happens under mouse capture.
void FireMouse(CWnd* pWnd, DISPID id, SHORT button, LPARAM lParam) {
    VARIANT a[4];
    for (VARIANT& v : a) VariantInit(&v);
    a[0].vt = VT_I2;
    a[0].iVal = button;
    a[1].vt = VT_I2;
    a[1].iVal = ShiftState_GraphCtrl();
    a[2].vt = VT_I4;
    a[2].lVal = GET_X_LPARAM(lParam);
    a[3].vt = VT_I4;
    a[3].lVal = GET_Y_LPARAM(lParam);
    AfxFireControlEvent(pWnd, id, a, 4);
}

LRESULT GraphState::WndProc(CWnd* pWnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // Assumed handled; branches that want default processing set it back to false.
    bHandled = true;
    // The handle is copied to a local because this object may be gone after an event, and the copy
    // can still be tested with IsWindow.
    HWND h = pWnd->GetSafeHwnd();
    CRect rc;
    pWnd->GetClientRect(&rc);
    switch (msg) {
    case WM_PAINT: {
        CPaintDC dc(pWnd);
        model.Draw(&dc, rc);
        return 0;
    }
    // Reports the background as erased, which keeps it from being wiped before each paint.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
        dragging = false;
        // Stored before anything is sent, so the parent or an event handler already finds the new
        // hit when it asks.
        hotSpot = model.HitTest(rc, CPoint(lParam));
        if (peCreated) {
            // SendMessage returns after the parent has handled the click, and the parent may have
            // destroyed this window by then. That is why IsWindow comes first in the following
            // condition, ahead of any member access.
            if (CWnd* pParent = pWnd->GetParent())
                pParent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(pWnd->GetDlgCtrlID()), PEWN_CLICKED),
                                     reinterpret_cast<LPARAM>(h));
            if (IsWindow(h) && allowZoom && model.GetPlotRect(rc).PtInRect(CPoint(lParam))) {
                dragging = true;
                anchor = CPoint(lParam);
            }
            return 0;
        }
        FireMouse(pWnd, DISPID_MOUSEDOWN, 1, lParam);
        if (IsWindow(h) && hotSpot.nType == PEHS_DATAPOINT) {
            // These locals back the by-reference arguments and must outlive the call. A handler
            // can write to them, but the next event takes its values from the hot spot again.
            SHORT subset = static_cast<SHORT>(hotSpot.w1);
            LONG point = hotSpot.w2;
            VARIANT a[2];
            VariantInit(&a[0]);
            VariantInit(&a[1]);
            a[0].vt = VT_I2 | VT_BYREF;
            a[0].piVal = &subset;
            a[1].vt = VT_I4 | VT_BYREF;
            a[1].plVal = &point;
            AfxFireControlEvent(pWnd, DISPID_PEGRAPH_POINTCLICK, a, 2);
            if (IsWindow(h)) {
                // The second event carries the same hit as references to variants instead of typed
                // references. Both variants live until the call returns.
                COleVariant vs(static_cast<LONG>(hotSpot.w1)), vp(static_cast<LONG>(hotSpot.w2));
                VARIANT b[2];
                VariantInit(&b[0]);
                VariantInit(&b[1]);
                b[0].vt = VT_VARIANT | VT_BYREF;
                b[0].pvarVal = &vs;
                b[1].vt = VT_VARIANT | VT_BYREF;
                b[1].pvarVal = &vp;
                AfxFireControlEvent(pWnd, DISPID_PEGRAPH_SUBSETPOINTCLICK, b, 2);
            }
        }
        // A press in the plot area may start a rubber band.
        if (IsWindow(h) && allowZoom && model.GetPlotRect(rc).PtInRect(CPoint(lParam))) {
            dragging = true;
            anchor = CPoint(lParam);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (peCreated) {
            if (dragging) EndDrag(pWnd, rc, CPoint(lParam));
            return 0;
        }
        // dragging is tested first, so a plain release skips EndDrag. If it zoomed, the zoom event
        // has already run, hence the handle test that follows.
        const bool zoomed = dragging && EndDrag(pWnd, rc, CPoint(lParam));
        if (!IsWindow(h)) return 0;
        FireMouse(pWnd, DISPID_MOUSEUP, 1, lParam);
        // A drag that zoomed is no click.
        if (IsWindow(h) && !zoomed) AfxFireControlEvent(pWnd, DISPID_CLICK);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        if (peCreated) return 0;
        // The zoom event goes out before the double-click event, and its handler may close the
        // window, so the handle is tested in between.
        if (allowZoom && (model.m_y.nZoom != 0)) {
            model.m_y.nZoom = 0;
            Notify(pWnd);
            AfxFireControlEvent(pWnd, DISPID_PEGRAPH_ZOOM);
            if (!IsWindow(h)) return 0;
        }
        AfxFireControlEvent(pWnd, DISPID_DBLCLICK);
        return 0;
    case WM_MOUSEMOVE:
        if (dragging) {
            if (wParam & MK_LBUTTON) {
                // The drag may go in any direction; normalising puts left before right and top
                // before bottom, which the intersection with the plot relies on.
                CRect band(anchor, CPoint(lParam));
                band.NormalizeRect();
                const CRect plot = model.GetPlotRect(rc);
                // A zoom of the horizontal axis alone spans the plot's height.
                if (zoomAxes == PEAZ_HORIZONTAL) band.top = plot.top, band.bottom = plot.bottom;
                model.m_rcBand.IntersectRect(&band, &plot);
            } else {
                // The button went up elsewhere.
                dragging = false;
                model.m_rcBand.SetRectEmpty();
            }
            // Needed in both cases: to draw the new band or to remove a cancelled one.
            Notify(pWnd);
        }
        if (peCreated) return 0;
        // A move reports button 1 while the left one is held and 0 otherwise.
        FireMouse(pWnd, DISPID_MOUSEMOVE, (wParam & MK_LBUTTON) ? 1 : 0, lParam);
        return 0;
    case WM_MOUSEWHEEL: {
        CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Wheel messages carry screen coordinates, unlike the other mouse messages here, so they
        // must be converted before the model sees them.
        pWnd->ScreenToClient(&pt);
        // The cast to short restores the sign: a high word of 0xFF88 is -120, one notch back. If
        // zooming is off or the point cannot be converted, the message goes on to default
        // handling.
        if (!allowZoom || !Wheel(pWnd, rc, pt, static_cast<short>(HIWORD(wParam)))) bHandled = false;
        return 0;
    }
    case WM_RBUTTONDOWN:
        // A right click shows the whole range again.
        if (!allowZoom || !UndoZoom(pWnd)) bHandled = false;
        return 0;
    default: bHandled = false; return 0;
    }
}

// Runs during static initialisation and registers both window classes, each with a factory for its
// state and one for its wrapper object. The two classes share GraphState and differ in the model
// kind passed to it.
const bool s_GraphCtrlRegistered = [] {
    kv_ui::RegisterControlClass({WC_PEGO, [] { return std::make_unique<GraphState>(CGraphModel::Graph2D); }, [] { return new CPego; }});
    kv_ui::RegisterControlClass({WC_PESGO, [] { return std::make_unique<GraphState>(CGraphModel::Scientific); }, [] { return new CPesgo; }});
    return true;
}();

// Entry check of the Pe functions: a null result makes them report failure instead of touching a
// window that has no graph state.
GraphState* StateOf(HWND hObject) {
    CWnd* w = CWnd::FromHandle(hObject);
    return w ? kv_ui::CtlOf<GraphState>(w) : nullptr;
}

} // namespace

namespace kv_ui {
// The pointer leads into the window's state and is valid as long as that state lives; callers must
// not keep it past the window's destruction.
CGraphModel* GraphModelOf(const CWnd* pWnd) {
    auto* s = CtlOf<GraphState>(pWnd);
    return s ? &s->model : nullptr;
}
} // namespace kv_ui

// ---- the graph library's entry points -----------------------------------------------------------

HWND PeCreate(UINT nObjectType, DWORD dwStyle, const RECT* pRect, HWND hParent, UINT nID) {
    if (!IsWindow(hParent)) return nullptr;
    CRect r = pRect ? CRect(pRect) : CRect();
    CREATESTRUCT cs{};
    cs.hwndParent = hParent;
    // A child window has no menu, so this field carries its control id, which later comes back in
    // the click notification.
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID));
    cs.x = r.left;
    cs.y = r.top;
    cs.cx = r.Width();
    cs.cy = r.Height();
    cs.style = static_cast<LONG>(dwStyle | WS_CHILD);
    cs.lpszClass = nObjectType == PECONTROL_SGRAPH ? WC_PESGO : WC_PEGO;
    HWND h = kv_ui::CreateWindowCore(nullptr, cs);
    // Set once creation has finished, so messages handled during creation still see false.
    if (GraphState* s = StateOf(h)) s->peCreated = true;
    return h;
}

// The state lookup keeps this from destroying a window that is not a graph.
BOOL PeDestroy(HWND hObject) { return StateOf(hObject) && ::DestroyWindow(hObject); }

namespace {
// Shared by the array setters. It writes nCount elements from nFirst on, keeps what is stored
// outside that range, and then applies the whole array to the model. A null buffer is accepted
// when nCount is 0.
BOOL SetNums(HWND hObject, UINT nProperty, INT nFirst, const void* pData, INT nCount) {
    GraphState* s = StateOf(hObject);
    if (!s || nFirst < 0 || nCount < 0 || (nCount > 0 && !pData) || nCount > 0x1000000) return FALSE;
    Prop& p = s->props[nProperty];
    p.isText = false;
    Elem e = ElemOf(nProperty);
    // The array grows but does not shrink: three values written at 5 into an empty array give
    // eight elements, the first five 0.
    if (p.nums.size() < static_cast<std::size_t>(nFirst + nCount)) p.nums.resize(static_cast<std::size_t>(nFirst + nCount), 0);
    for (INT i = 0; i < nCount; ++i) p.nums[static_cast<std::size_t>(nFirst + i)] = ReadElem(pData, i, e);
    s->Apply(nProperty);
    return TRUE;
}
} // namespace

BOOL PeSetInt(HWND hObject, UINT nProperty, INT nValue) {
    GraphState* s = StateOf(hObject);
    if (!s) return FALSE;
    Prop& p = s->props[nProperty];
    p.isText = false;
    // Replaces the whole array by one element, so on an array property the earlier entries are
    // dropped from the record.
    p.nums.assign(1, nValue);
    s->Apply(nProperty);
    return TRUE;
}

BOOL PeSetText(HWND hObject, UINT nProperty, LPCTSTR lpszText) {
    GraphState* s = StateOf(hObject);
    if (!s) return FALSE;
    Prop& p = s->props[nProperty];
    p.isText = true;
    p.texts.assign(1, lpszText ? lpszText : "");
    s->Apply(nProperty);
    return TRUE;
}

// Clearing first makes this a replacement: without it, a shorter array would leave the old tail
// behind.
BOOL PeSetArray(HWND hObject, UINT nProperty, const void* pData, INT nCount) {
    GraphState* s = StateOf(hObject);
    if (!s) return FALSE;
    s->props[nProperty].nums.clear();
    return SetNums(hObject, nProperty, 0, pData, nCount);
}

BOOL PeSetArrayText(HWND hObject, UINT nProperty, INT nIndex, LPCTSTR lpszText) {
    GraphState* s = StateOf(hObject);
    if (!s || nIndex < 0 || nIndex > 0x100000) return FALSE;
    Prop& p = s->props[nProperty];
    p.isText = true;
    // Writing index 5 into an empty list makes six entries, the first five blank. The limit on
    // nIndex bounds how far one call can grow it.
    if (p.texts.size() <= static_cast<std::size_t>(nIndex)) p.texts.resize(static_cast<std::size_t>(nIndex) + 1);
    p.texts[static_cast<std::size_t>(nIndex)] = lpszText ? lpszText : "";
    s->Apply(nProperty);
    return TRUE;
}

// Sets one element addressed by subset and point. X and Y values go straight to the model, which
// spares applying the whole array again for every cell; other properties take the general path
// through SetNums.
BOOL PeSetCell(HWND hObject, UINT nProperty, INT nSubset, INT nPoint, const void* pData) {
    GraphState* s = StateOf(hObject);
    if (!s || !pData || nSubset < 0 || nPoint < 0) return FALSE;
    CGraphModel& m = s->model;
    double v = ReadElem(pData, 0, ElemOf(nProperty));
    if (nProperty == 2135 || nProperty == 2140) {
        // X and Y cells must lie inside the current dimensions, so subsets and points have to be
        // set first.
        if (nSubset >= m.GetSubsets() || nPoint >= m.GetPoints()) return FALSE;
        // Kept in the array as well, subset by subset.
        Prop& p = s->props[nProperty];
        // The same layout Apply reads: subset 2, point 3 with 10 points is element 23. Changing
        // the point count later shifts what an element means.
        std::size_t i = static_cast<std::size_t>(nSubset) * static_cast<std::size_t>(m.GetPoints()) + static_cast<std::size_t>(nPoint);
        // Cells skipped over get twice kMissing, the filler AppendPoint also uses for absent Y
        // values, so they are not recorded as real zeros.
        if (p.nums.size() <= i) p.nums.resize(i + 1, CGraphModel::kMissing * 2);
        p.nums[i] = v;
        if (nProperty == 2135)
            m.SetX(nSubset, nPoint, v);
        else
            m.SetY(nSubset, nPoint, v);
        return TRUE;
    }
    // With no points defined the factor is 1, so the subset number plus the point number is the
    // index: subset 3, point 0 gives 3.
    INT index = nSubset * std::max(1, m.GetPoints()) + nPoint;
    return SetNums(hObject, nProperty, index, pData, 1);
}

BOOL PeSetArrayRange(HWND hObject, UINT nProperty, INT nFirst, INT nCount, const void* pData, INT) {
    return SetNums(hObject, nProperty, nFirst, pData, nCount);
}

// Copies all stored elements in the property's own type. No size is passed, so the caller's buffer
// must hold the whole array; three doubles need 24 bytes. A property that was not set, or that
// holds text, gives FALSE.
BOOL PeGet(HWND hObject, UINT nProperty, void* pBuffer) {
    GraphState* s = StateOf(hObject);
    if (!s || !pBuffer) return FALSE;
    // The hot spot comes from the last click rather than from props. It fills seven INTs: the
    // rectangle, the type, and two values that are subset and point for a data point.
    if (nProperty == 2610) {
        auto* out = static_cast<INT*>(pBuffer);
        const CGraphHotSpot& hs = s->hotSpot;
        INT rec[7] = {hs.rect.left, hs.rect.top, hs.rect.right, hs.rect.bottom, hs.nType, hs.w1, hs.w2};
        std::copy(rec, rec + 7, out);
        return TRUE;
    }
    auto it = s->props.find(nProperty);
    if (it == s->props.end() || it->second.isText || it->second.nums.empty()) return FALSE;
    const auto& nums = it->second.nums;
    switch (ElemOf(nProperty)) {
    case Elem::Float:
        for (std::size_t i = 0; i < nums.size(); ++i) static_cast<float*>(pBuffer)[i] = static_cast<float>(nums[i]);
        break;
    case Elem::Double:
        for (std::size_t i = 0; i < nums.size(); ++i) static_cast<double*>(pBuffer)[i] = nums[i];
        break;
    default:
        for (std::size_t i = 0; i < nums.size(); ++i) static_cast<INT*>(pBuffer)[i] = static_cast<INT>(nums[i]);
        break;
    }
    return TRUE;
}

// Changes nothing; the result just tells whether the handle is a graph.
INT PePrepareRefill(HWND hObject) { return StateOf(hObject) ? 1 : 0; }

// Makes earlier Pe changes visible, since those setters do not repaint. It also ends a redraw hold
// set through SetPEactions.
BOOL PeReinitialize(HWND hObject) {
    GraphState* s = StateOf(hObject);
    if (!s) return FALSE;
    s->redraw = true;
    s->Notify(CWnd::FromHandle(hObject));
    return TRUE;
}

BOOL PeReinitializeStyles(HWND hObject) { return PeReinitialize(hObject); }

BOOL PeResetImage(HWND hObject, INT cx, INT cy) {
    GraphState* s = StateOf(hObject);
    if (!s) return FALSE;
    // Size for later metafiles. Negative values become 0, and a 0 in either direction makes
    // MakeMeta use the client area.
    s->imageSize = CSize(std::max(0, cx), std::max(0, cy));
    return TRUE;
}

namespace {
// Draws the model into a new enhanced metafile. The state keeps ownership of the returned handle,
// so callers must not delete it, and it becomes invalid at the next call for the same graph.
HENHMETAFILE MakeMeta(CWnd* pWnd, GraphState& s, CSize size) {
    if (size.cx <= 0 || size.cy <= 0) {
        CRect rc;
        pWnd->GetClientRect(&rc);
        size = rc.Size();
    }
    // The member is cleared along with the deletion, so a failure further down does not leave a
    // dead handle for the destructor to delete again.
    if (s.meta) {
        DeleteEnhMetaFile(s.meta);
        s.meta = nullptr;
    }
    // The frame is worked out from pixels: 960 pixels at 96 per inch are 960 * 2540 / 96 = 25400
    // units, or 254 mm.
    CMetaFileDC meta;
    // The frame in .01 mm at the screen's pixels per inch.
    CRect frame(0, 0, size.cx * 2540 / KV_SCREEN_DPI, size.cy * 2540 / KV_SCREEN_DPI);
    if (!meta.CreateEnhanced(nullptr, nullptr, &frame, nullptr)) return nullptr;
    s.model.Draw(&meta, CRect(CPoint(0, 0), size));
    s.meta = meta.CloseEnhanced();
    return s.meta;
}
} // namespace

HENHMETAFILE PeGetMetaFile(HWND hObject) {
    GraphState* s = StateOf(hObject);
    return s ? MakeMeta(CWnd::FromHandle(hObject), *s, s->imageSize) : nullptr;
}

// Reads the recorded property, not the model. A negative index means the first element, fractions
// are cut off (2.9 gives 2), and on failure nValue keeps its old content.
BOOL PeGetInt(HWND hObject, UINT nProperty, INT& nValue, INT nIndex) {
    GraphState* s = StateOf(hObject);
    if (!s) return FALSE;
    auto it = s->props.find(nProperty);
    std::size_t i = nIndex < 0 ? 0 : static_cast<std::size_t>(nIndex);
    if (it == s->props.end() || it->second.isText || i >= it->second.nums.size()) return FALSE;
    nValue = static_cast<INT>(it->second.nums[i]);
    return TRUE;
}

BOOL PeGetDouble(HWND hObject, UINT nProperty, double& fValue, INT nIndex) {
    GraphState* s = StateOf(hObject);
    if (!s) return FALSE;
    auto it = s->props.find(nProperty);
    std::size_t i = nIndex < 0 ? 0 : static_cast<std::size_t>(nIndex);
    if (it == s->props.end() || it->second.isText || i >= it->second.nums.size()) return FALSE;
    fValue = it->second.nums[i];
    return TRUE;
}

// Succeeds only for a property last written as text; index handling matches the numeric getters.
BOOL PeGetText(HWND hObject, UINT nProperty, CString& strValue, INT nIndex) {
    GraphState* s = StateOf(hObject);
    if (!s) return FALSE;
    auto it = s->props.find(nProperty);
    std::size_t i = nIndex < 0 ? 0 : static_cast<std::size_t>(nIndex);
    if (it == s->props.end() || !it->second.isText || i >= it->second.texts.size()) return FALSE;
    strValue = it->second.texts[i];
    return TRUE;
}

// ---- CGraphCtrl ---------------------------------------------------------------------------------

namespace {
// The control's state, or a scratch state for a wrapper without a window.
GraphState& S_GraphCtrl(const CGraphCtrl* p) {
    if (auto* s = kv_ui::CtlOf<GraphState>(p)) return *s;
    static thread_local GraphState scratch(CGraphModel::Graph2D);
    return scratch;
}
} // namespace

// The window class comes from ClassName(), so the class name passed by the caller has no effect,
// and WS_CHILD is added in any case.
BOOL CGraphCtrl::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, void*) {
    return CWnd::CreateEx(0, ClassName(), lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

CGraphModel* CGraphCtrl::GetModel() const { return kv_ui::GraphModelOf(this); }

// Ends the setters that alter the picture; it goes through Notify, so a redraw hold is respected.
#define KV_GRAPH_CHANGED() S_GraphCtrl(this).Notify(this)

void CGraphCtrl::SetSubsets(long n) {
    S_GraphCtrl(this).model.SetSubsets(static_cast<int>(n));
    KV_GRAPH_CHANGED();
}
long CGraphCtrl::GetSubsets() { return S_GraphCtrl(this).model.GetSubsets(); }
void CGraphCtrl::SetPoints(long n) {
    S_GraphCtrl(this).model.SetPoints(static_cast<int>(n));
    KV_GRAPH_CHANGED();
}
long CGraphCtrl::GetPoints() { return S_GraphCtrl(this).model.GetPoints(); }
// Each call asks for a repaint. When filling many cells, hold redraw with SetPEactions(20) and
// release it with SetPEactions(0).
void CGraphCtrl::SetYData(long s, long p, float v) {
    S_GraphCtrl(this).model.SetY(static_cast<int>(s), static_cast<int>(p), v);
    KV_GRAPH_CHANGED();
}
float CGraphCtrl::GetYData(long s, long p) { return static_cast<float>(S_GraphCtrl(this).model.GetY(static_cast<int>(s), static_cast<int>(p))); }
void CGraphCtrl::SetXData(long s, long p, float v) {
    S_GraphCtrl(this).model.SetX(static_cast<int>(s), static_cast<int>(p), v);
    KV_GRAPH_CHANGED();
}
float CGraphCtrl::GetXData(long s, long p) { return static_cast<float>(S_GraphCtrl(this).model.GetX(static_cast<int>(s), static_cast<int>(p))); }

void CGraphCtrl::AppendPoint(const float* pY, const float* pX, long nMaxPoints) {
    CGraphModel& m = S_GraphCtrl(this).model;
    // Sized by the number of subsets, and the loop reads that many floats from pY and pX, so each
    // non-null array must have one value per subset.
    std::vector<double> ys(static_cast<std::size_t>(m.GetSubsets())), xs(ys.size());
    for (std::size_t i = 0; i < ys.size(); ++i) {
        ys[i] = pY ? pY[i] : CGraphModel::kMissing * 2;
        xs[i] = pX ? pX[i] : 0;
    }
    // Without pX a null pointer is passed on instead of the zeros, so the model can tell that no X
    // values were given.
    m.AppendPoint(ys.data(), pX ? xs.data() : nullptr, static_cast<int>(nMaxPoints));
    KV_GRAPH_CHANGED();
}

void CGraphCtrl::SetPointLabels(long i, LPCTSTR s) {
    S_GraphCtrl(this).model.SetPointLabel(static_cast<int>(i), s ? s : "");
    KV_GRAPH_CHANGED();
}
CString CGraphCtrl::GetPointLabels(long i) { return S_GraphCtrl(this).model.GetPointLabel(static_cast<int>(i)); }
void CGraphCtrl::SetSubsetLabels(long i, LPCTSTR s) {
    S_GraphCtrl(this).model.SetSubsetLabel(static_cast<int>(i), s ? s : "");
    KV_GRAPH_CHANGED();
}
CString CGraphCtrl::GetSubsetLabels(long i) { return S_GraphCtrl(this).model.GetSubsetLabel(static_cast<int>(i)); }
void CGraphCtrl::SetSubsetColors(long i, unsigned long c) {
    S_GraphCtrl(this).model.SetSubsetColor(static_cast<int>(i), static_cast<COLORREF>(c));
    KV_GRAPH_CHANGED();
}
unsigned long CGraphCtrl::GetSubsetColors(long i) { return S_GraphCtrl(this).model.GetSubsetColor(static_cast<int>(i)); }
void CGraphCtrl::SetSubsetLineTypes(long i, long t) {
    S_GraphCtrl(this).model.SetSubsetLineType(static_cast<int>(i), static_cast<int>(t));
    KV_GRAPH_CHANGED();
}
long CGraphCtrl::GetSubsetLineTypes(long i) { return S_GraphCtrl(this).model.GetSubsetLineType(static_cast<int>(i)); }
void CGraphCtrl::SetSubsetPointTypes(long i, long t) {
    S_GraphCtrl(this).model.SetSubsetPointType(static_cast<int>(i), static_cast<int>(t));
    KV_GRAPH_CHANGED();
}
long CGraphCtrl::GetSubsetPointTypes(long i) { return S_GraphCtrl(this).model.GetSubsetPointType(static_cast<int>(i)); }

// Generates a setter and getter pair for a text in the model. The field may be a member path, as
// with the axis labels, and a null string is stored as empty.
#define KV_GRAPH_TEXT(Name, field)                                                                      \
    void CGraphCtrl::Set##Name(LPCTSTR s) {                                                             \
        S_GraphCtrl(this).model.field = s ? s : "";                                                               \
        KV_GRAPH_CHANGED();                                                                             \
    }                                                                                                   \
    CString CGraphCtrl::Get##Name() { return S_GraphCtrl(this).model.field; }
KV_GRAPH_TEXT(MainTitle, m_strMainTitle)
KV_GRAPH_TEXT(SubTitle, m_strSubTitle)
KV_GRAPH_TEXT(XAxisLabel, m_x.label)
KV_GRAPH_TEXT(YAxisLabel, m_y.label)
KV_GRAPH_TEXT(RYAxisLabel, m_y2.label)
#undef KV_GRAPH_TEXT

void CGraphCtrl::SetRYAxisComparisonSubsets(long n) {
    CGraphModel& m = S_GraphCtrl(this).model;
    const int nSubsets = m.GetSubsets();
    // Clamped to the existing subsets, so a negative or too large count cannot put the split
    // outside the list.
    const int nRight = static_cast<int>(std::clamp(n, 0L, static_cast<long>(nSubsets)));
    m.m_bRightAxis = nRight > 0;
    // The last subsets go to the right axis: of 5 with n = 2, numbers 3 and 4. Every subset is
    // assigned again, which also undoes an earlier split; call this after the number of subsets is
    // set.
    for (int i = 0; i < nSubsets; i++) m.SetSubsetAxis(i, i >= nSubsets - nRight ? 1 : 0);
    KV_GRAPH_CHANGED();
}

void CGraphCtrl::SetMainTitleFont(LPCTSTR f) {
    S_GraphCtrl(this).model.m_strTitleFont = f ? f : "";
    KV_GRAPH_CHANGED();
}
void CGraphCtrl::SetMainTitleBold(BOOL b) {
    S_GraphCtrl(this).model.m_bTitleBold = b != 0;
    KV_GRAPH_CHANGED();
}
void CGraphCtrl::SetLabelFont(LPCTSTR f) {
    S_GraphCtrl(this).model.m_strLabelFont = f ? f : "";
    KV_GRAPH_CHANGED();
}

// Generates the scale methods for one axis. A scale control of 1 is logarithmic and anything else
// linear; the manual mode keeps its two low bits, so 5 is stored as 1.
#define KV_GRAPH_AXIS(Axis, a)                                                                          \
    void CGraphCtrl::Set##Axis##AxisScaleControl(long n) {                                              \
        S_GraphCtrl(this).model.a.bLog = n == 1;                                                                  \
        KV_GRAPH_CHANGED();                                                                             \
    }                                                                                                   \
    long CGraphCtrl::Get##Axis##AxisScaleControl() { return S_GraphCtrl(this).model.a.bLog ? 1 : 0; }             \
    void CGraphCtrl::SetManualScaleControl##Axis(long n) {                                              \
        S_GraphCtrl(this).model.a.nManual = static_cast<int>(n & 3);                                              \
        KV_GRAPH_CHANGED();                                                                             \
    }                                                                                                   \
    long CGraphCtrl::GetManualScaleControl##Axis() { return S_GraphCtrl(this).model.a.nManual; }                  \
    void CGraphCtrl::SetManualMin##Axis(double v) {                                                     \
        S_GraphCtrl(this).model.a.fMin = v;                                                                       \
        KV_GRAPH_CHANGED();                                                                             \
    }                                                                                                   \
    double CGraphCtrl::GetManualMin##Axis() { return S_GraphCtrl(this).model.a.fMin; }                            \
    void CGraphCtrl::SetManualMax##Axis(double v) {                                                     \
        S_GraphCtrl(this).model.a.fMax = v;                                                                       \
        KV_GRAPH_CHANGED();                                                                             \
    }                                                                                                   \
    double CGraphCtrl::GetManualMax##Axis() { return S_GraphCtrl(this).model.a.fMax; }
KV_GRAPH_AXIS(Y, m_y)
KV_GRAPH_AXIS(X, m_x)
#undef KV_GRAPH_AXIS

void CGraphCtrl::SetPlottingMethod(long n) {
    S_GraphCtrl(this).model.m_nPlottingMethod = static_cast<int>(n);
    KV_GRAPH_CHANGED();
}
long CGraphCtrl::GetPlottingMethod() { return S_GraphCtrl(this).model.m_nPlottingMethod; }
void CGraphCtrl::SetStackedSubsets(long n) {
    S_GraphCtrl(this).model.m_nStackedSubsets = static_cast<int>(std::max(0L, n));
    KV_GRAPH_CHANGED();
}
void CGraphCtrl::SetShowLegend(BOOL b) {
    S_GraphCtrl(this).model.m_bLegend = b != 0;
    KV_GRAPH_CHANGED();
}
void CGraphCtrl::SetGridLines(BOOL b) {
    S_GraphCtrl(this).model.m_bGridLines = b != 0;
    KV_GRAPH_CHANGED();
}

// 20 holds repainting and 0 releases it with one repaint for all changes made meanwhile; other
// values do nothing.
void CGraphCtrl::SetPEactions(long n) {
    GraphState& s = S_GraphCtrl(this);
    if (n == 20) {
        s.redraw = false;
    } else if (n == 0) {
        s.redraw = true;
        kv_ui::Changed(this);
    }
}

namespace {
// Gives the annotation at an index, growing the list as needed. The reference is good until the
// list grows again, so callers use it at once.
CGraphAnnotation& Annotation(CGraphModel& m, long i) {
    static CGraphAnnotation none;
    // Indexes out of range get a common dummy that is not part of the model, so the setters need
    // no check of their own.
    if (i < 0 || i > 100000) return none;
    if (m.m_annotations.size() <= static_cast<std::size_t>(i)) m.m_annotations.resize(static_cast<std::size_t>(i) + 1);
    return m.m_annotations[static_cast<std::size_t>(i)];
}
} // namespace

void CGraphCtrl::SetGraphAnnotationX(long i, double v) {
    Annotation(S_GraphCtrl(this).model, i).x = v;
    KV_GRAPH_CHANGED();
}
void CGraphCtrl::SetGraphAnnotationY(long i, double v) {
    Annotation(S_GraphCtrl(this).model, i).y = v;
    KV_GRAPH_CHANGED();
}
void CGraphCtrl::SetGraphAnnotationType(long i, long t) {
    Annotation(S_GraphCtrl(this).model, i).nType = static_cast<int>(t);
    KV_GRAPH_CHANGED();
}
void CGraphCtrl::SetGraphAnnotationColor(long i, unsigned long c) {
    Annotation(S_GraphCtrl(this).model, i).color = static_cast<COLORREF>(c);
    KV_GRAPH_CHANGED();
}
void CGraphCtrl::SetGraphAnnotationText(long i, LPCTSTR s) {
    Annotation(S_GraphCtrl(this).model, i).text = s ? s : "";
    KV_GRAPH_CHANGED();
}
// This is the highest index used plus one: setting index 4 first makes five entries.
long CGraphCtrl::GetGraphAnnotationCount() { return static_cast<long>(S_GraphCtrl(this).model.m_annotations.size()); }
void CGraphCtrl::SetShowAnnotations(BOOL b) {
    S_GraphCtrl(this).model.m_bShowAnnotations = b != 0;
    KV_GRAPH_CHANGED();
}

// Switches mouse zooming without choosing axes; unless the numbered zoom property was set, that is
// the vertical axis.
void CGraphCtrl::SetAllowZooming(BOOL b) { S_GraphCtrl(this).allowZoom = b != 0; }
BOOL CGraphCtrl::GetAllowZooming() { return S_GraphCtrl(this).allowZoom ? TRUE : FALSE; }
// Affects the vertical axis and, unlike zooming with the mouse, fires no zoom event. The value is
// cut to its two low bits, and 0 shows the whole range.
void CGraphCtrl::SetZoomMode(long n) {
    S_GraphCtrl(this).model.m_y.nZoom = static_cast<int>(n & 3);
    KV_GRAPH_CHANGED();
}
long CGraphCtrl::GetZoomMode() { return S_GraphCtrl(this).model.m_y.nZoom; }
void CGraphCtrl::SetZoomMinY(double v) {
    S_GraphCtrl(this).model.m_y.fZoomMin = v;
    KV_GRAPH_CHANGED();
}
double CGraphCtrl::GetZoomMinY() { return S_GraphCtrl(this).model.m_y.fZoomMin; }
void CGraphCtrl::SetZoomMaxY(double v) {
    S_GraphCtrl(this).model.m_y.fZoomMax = v;
    KV_GRAPH_CHANGED();
}
double CGraphCtrl::GetZoomMaxY() { return S_GraphCtrl(this).model.m_y.fZoomMax; }
void CGraphCtrl::UndoZoom() { SetZoomMode(0); }

// Converts with the current client size. Either output pointer may be null, and both targets stay
// untouched when the model cannot convert the point.
BOOL CGraphCtrl::ConvPixelToGraph(long x, long y, double* pfX, double* pfY) {
    CRect rc;
    GetClientRect(&rc);
    double gx = 0, gy = 0;
    if (!S_GraphCtrl(this).model.PixelToGraph(rc, CPoint(static_cast<int>(x), static_cast<int>(y)), gx, gy)) return FALSE;
    if (pfX) *pfX = gx;
    if (pfY) *pfY = gy;
    return TRUE;
}

BOOL CGraphCtrl::ConvGraphToPixel(double fX, double fY, long* px, long* py) {
    CRect rc;
    GetClientRect(&rc);
    CPoint p = S_GraphCtrl(this).model.GraphToPixel(rc, fX, fY);
    if (px) *px = p.x;
    if (py) *py = p.y;
    return TRUE;
}

namespace {
// The converted VARIANT holds a plain double and owns no memory, so it needs no clearing.
bool AsDouble(const VARIANT& v, double& out) {
    VARIANT t;
    VariantInit(&t);
    if (FAILED(VariantChangeType(&t, &v, 0, VT_R8))) return false;
    out = t.dblVal;
    return true;
}
bool AsText(const VARIANT& v, CString& out) {
    VARIANT t;
    VariantInit(&t);
    if (FAILED(VariantChangeType(&t, &v, 0, VT_BSTR))) return false;
    out = BstrToString(t.bstrVal);
    // The conversion allocated a string, which is freed here after its text has been copied.
    VariantClear(&t);
    return true;
}
} // namespace

// Stores the raw value for GetProperty, then passes known ids to the matching setter, which
// updates the model and asks for a repaint. A value that cannot be converted is still stored but
// leaves the model as it was.
void CGraphCtrl::SetProperty(DISPID dispid, const VARIANT& value) {
    S_GraphCtrl(this).dispProps[dispid] = COleVariant(value);
    double d = 0;
    CString t;
    switch (dispid) {
    case 11:
        if (AsText(value, t)) SetMainTitle(t);
        break;
    case 13:
        if (AsDouble(value, d)) SetSubsets(static_cast<long>(d));
        break;
    case 14:
        if (AsDouble(value, d)) SetPoints(static_cast<long>(d));
        break;
    case 22:
        if (AsText(value, t)) SetMainTitleFont(t);
        break;
    case 23:
        if (AsDouble(value, d)) SetMainTitleBold(d != 0);
        break;
    case 30:
        if (AsText(value, t)) SetLabelFont(t);
        break;
    case 61:
        if (AsDouble(value, d)) SetManualScaleControlY(static_cast<long>(d));
        break;
    case 62:
        if (AsDouble(value, d)) SetManualMinY(d);
        break;
    case 63:
        if (AsDouble(value, d)) SetManualMaxY(d);
        break;
    case 115:
        if (AsDouble(value, d)) SetPEactions(static_cast<long>(d));
        break;
    default: break;
    }
}

void CGraphCtrl::SetPropertyIndexed(DISPID dispid, long i, const VARIANT& value) {
    // The id is shifted above the index so that indexed entries get their own keys beside plain
    // ones: id 134, index 2 gives 0x8600002.
    S_GraphCtrl(this).dispProps[(static_cast<long>(dispid) << 20) ^ i] = COleVariant(value);
    double d = 0;
    CString t;
    switch (dispid) {
    case 134:
        if (AsDouble(value, d)) SetSubsetLineTypes(i, static_cast<long>(d));
        break;
    case 139:
        if (AsText(value, t)) SetSubsetLabels(i, t);
        break;
    case 140:
        if (AsText(value, t)) SetPointLabels(i, t);
        break;
    case 141:
        if (AsDouble(value, d)) SetSubsetColors(i, static_cast<unsigned long>(d));
        break;
    case 470:
        if (AsDouble(value, d)) SetSubsetPointTypes(i, static_cast<long>(d));
        break;
    default: break;
    }
}

void CGraphCtrl::SetPropertyIndexed(DISPID dispid, long i, long j, const VARIANT& value) {
    double d = 0;
    // Y values go to the model and return before the store below, so dispProps does not gain an
    // entry for every data point.
    if (dispid == 135 && AsDouble(value, d)) {
        SetYData(i, j, static_cast<float>(d));
        return;
    }
    S_GraphCtrl(this).dispProps[(static_cast<long>(dispid) << 20) ^ (i << 10) ^ j] = COleVariant(value);
}

// Returns the value last given to SetProperty, not the model's current state; a title changed
// through SetMainTitle is not seen here. An id that was not set gives FALSE.
BOOL CGraphCtrl::GetProperty(DISPID dispid, VARIANT* pValue) {
    if (!pValue) return FALSE;
    auto& props = S_GraphCtrl(this).dispProps;
    auto it = props.find(dispid);
    if (it == props.end()) return FALSE;
    return SUCCEEDED(VariantCopy(pValue, &it->second));
}

// Uses the same stored handle as PeGetMetaFile, so a call to either invalidates the result of the
// other.
HENHMETAFILE CGraphCtrl::GetMetaFile(CSize size) { return MakeMeta(this, S_GraphCtrl(this), size); }
