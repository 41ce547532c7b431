/*
 * Lets a host that paints controls itself obtain what a parent window would contribute.
 * ControlColors and DrawOwnerItem pass the parent a memory context and afterwards read back its
 * colours or its recording, while MeasureOwnerItem reads the height left in a structure. A host
 * would ask IsOwnerDrawn first to choose between colouring and drawing. The messages are sent
 * synchronously, so the contexts and structures can live on the stack, and a control without a
 * parent gets a default answer.
 */
#include "platform/ui/OwnerDraw.h"

#include "platform/ui/ListBox.h"
#include "platform/ui/Wnd.h"

namespace kv_ui {

namespace {

bool IsClass(CWnd* w, const char* name) { return w->GetClassName().CompareNoCase(name) == 0; }

}  // namespace

bool ControlColors(CWnd* pCtl, CtlColorLook& look) {
    // Reset first, so the early returns leave no colours from a previous call.
    look = CtlColorLook{};
    CWnd* pParent = pCtl ? pCtl->GetParent() : nullptr;
    if (!pParent) return false;
    const DWORD style = pCtl->GetStyle();
    UINT message = WM_CTLCOLORSTATIC;
    // Edits and list boxes keep these window colours; the button and static branches replace them
    // with dialog colours.
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT), bk = GetSysColor(COLOR_WINDOW);
    if (IsClass(pCtl, "Button")) {
        const DWORD type = style & BS_TYPEMASK;
        // A check box or radio button with BS_PUSHLIKE looks like a push button and is asked about
        // as one.
        const bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW || (style & BS_PUSHLIKE);
        message = push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
        text = GetSysColor(COLOR_BTNTEXT);
        bk = GetSysColor(COLOR_BTNFACE);
    } else if (IsClass(pCtl, "Edit")) {
        message = (style & ES_READONLY) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    } else if (IsClass(pCtl, "ListBox")) {
        message = WM_CTLCOLORLISTBOX;
    } else if (IsClass(pCtl, "Static")) {
        text = GetSysColor(COLOR_BTNTEXT);
        bk = GetSysColor(COLOR_BTNFACE);
    } else {
        return false;
    }
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // The context starts with the default colours and an opaque mode so that the parent's changes
    // show up by comparison. A parent that sets exactly the default colour therefore counts as
    // having given none.
    dc.SetTextColor(text);
    dc.SetBkColor(bk);
    dc.SetBkMode(OPAQUE);
    HBRUSH hBrush = reinterpret_cast<HBRUSH>(
        pParent->SendMessage(message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(pCtl->GetSafeHwnd())));
    if (dc.GetTextColor() != text) {
        look.bText = true;
        look.text = dc.GetTextColor();
    }
    if (dc.GetBkColor() != bk) {
        look.bBk = true;
        look.bk = dc.GetBkColor();
    }
    look.bTransparent = dc.GetBkMode() == TRANSPARENT;
    LOGBRUSH lb{};
    // Only a solid brush can be reported as one colour; hatched, patterned and null brushes leave
    // bBrush false.
    if (hBrush && BrushInfo(hBrush, lb) && lb.lbStyle == BS_SOLID) {
        look.bBrush = true;
        look.brush = lb.lbColor;
    }
    // A transparent mode alone does not make the result true, though look still records it.
    return look.bText || look.bBk || look.bBrush;
}

bool IsOwnerDrawn(CWnd* pCtl) {
    if (!pCtl) return false;
    const DWORD style = pCtl->GetStyle();
    // Button types are numbers in the low bits, not flags, so they are compared after masking:
    // BS_AUTORADIOBUTTON (0x09) shares bits with BS_OWNERDRAW (0x0B) and would pass a plain bit
    // test. The list box styles below are separate flags.
    if (IsClass(pCtl, "Button")) return (style & BS_TYPEMASK) == BS_OWNERDRAW;
    if (IsClass(pCtl, "Static")) return (style & SS_TYPEMASK) == SS_OWNERDRAW;
    if (IsClass(pCtl, "ListBox")) return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    return false;
}

CDrawing DrawOwnerItem(CWnd* pCtl, UINT nItem, UINT nAction, UINT nState, const CRect& rcItem) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CWnd* pParent = pCtl ? pCtl->GetParent() : nullptr;
    if (!pParent) return dc.GetDrawing();
    if (CFont* pFont = pCtl->GetFont()) dc.SelectObject(pFont);
    // The item is drawn at its place in the control; the recording is moved to the item's corner.
    dc.SetViewportOrg(-rcItem.left, -rcItem.top);
    DRAWITEMSTRUCT dis{};
    const bool list = IsClass(pCtl, "ListBox");
    dis.CtlType = list ? ODT_LISTBOX : IsClass(pCtl, "Static") ? ODT_STATIC : ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(pCtl->GetDlgCtrlID());
    dis.itemID = nItem;
    dis.itemAction = nAction;
    dis.itemState = nState;
    dis.hwndItem = pCtl->GetSafeHwnd();
    dis.hDC = dc.GetSafeHdc();
    // The rectangle stays in client coordinates because the viewport origin does the shifting: for
    // an item whose top is 40 the origin is -40, so what the parent draws at y = 40 is recorded at
    // y = 0.
    dis.rcItem = rcItem;
    // Only list boxes carry data per item, and the cast to CListBox is valid only for them.
    if (list) dis.itemData = static_cast<ULONG_PTR>(static_cast<CListBox*>(pCtl)->GetItemData(static_cast<int>(nItem)));
    pParent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return dc.GetDrawing();
}

UINT MeasureOwnerItem(CWnd* pCtl, UINT nItem, UINT nDefault) {
    CWnd* pParent = pCtl ? pCtl->GetParent() : nullptr;
    if (!pParent) return nDefault;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = IsClass(pCtl, "ListBox") ? ODT_LISTBOX : ODT_BUTTON;
    mis.CtlID = static_cast<UINT>(pCtl->GetDlgCtrlID());
    mis.itemID = nItem;
    // Preset so that a parent that ignores the message leaves the default in place; a height set
    // to 0 also falls back to it below.
    mis.itemHeight = nDefault;
    if (mis.CtlType == ODT_LISTBOX)
        mis.itemData = static_cast<ULONG_PTR>(static_cast<CListBox*>(pCtl)->GetItemData(static_cast<int>(nItem)));
    pParent->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    return mis.itemHeight ? mis.itemHeight : nDefault;
}

} // namespace kv_ui
