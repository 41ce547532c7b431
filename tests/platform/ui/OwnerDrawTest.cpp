// Control colours and owner drawing: WM_CTLCOLORxxx reaches the parent's OnCtlColor (or the
// control's own reflected CtlColor), WM_DRAWITEM and WM_MEASUREITEM reach the parent's handlers
// or, by default, the control's DrawItem and MeasureItem; the host helpers read the answers.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/DC.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/OwnerDraw.h"
#include "support/ScriptedHost.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kYellow = RGB(255, 255, 0), kBlue = RGB(0, 0, 255);

// Answers for two control ids only: 10 gets its colours here and 20 is measured and drawn here.
// Other ids go to the CWnd versions, which let the control answer for itself.
class CColourParent : public CWnd {
public:
    // A member, because OnCtlColor hands out the bare handle and the brush must still exist when
    // the caller uses it.
    CBrush yellow;
    UINT lastCtlColor = 0xFFFF;
    CColourParent() { yellow.CreateSolidBrush(kYellow); }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
        // Called first so that a control with a reflected handler can set its colours; the result
        // is the answer for ids other than 10.
        HBRUSH hbr = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        lastCtlColor = nCtlColor;
        if (pWnd->GetDlgCtrlID() == 10) {
            pDC->SetTextColor(kRed);
            pDC->SetBkMode(TRANSPARENT);
            return static_cast<HBRUSH>(yellow.GetSafeHandle());
        }
        return hbr;
    }
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
        if (nIDCtl != 20) {
            CWnd::OnDrawItem(nIDCtl, lpDIS);
            return;
        }
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        // Odd items are blue and even ones red, so the colour shows which itemID arrived.
        CBrush b(lpDIS->itemID % 2 ? kBlue : kRed);
        pDC->FillRect(&lpDIS->rcItem, &b);
    }
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS) {
        if (nIDCtl == 20) lpMIS->itemHeight = 24;
        else CWnd::OnMeasureItem(nIDCtl, lpMIS);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CColourParent, CWnd)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

// A static with colours of its own, and an owner-drawn button that draws itself.
class CSelfColouredStatic : public CStatic {
public:
    CBrush blue;
    CSelfColouredStatic() { blue.CreateSolidBrush(kBlue); }
    // The brush is a member for the same reason as in CColourParent. The test gives this control
    // id 12, so the parent passes the answer on unchanged.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) {
        pDC->SetTextColor(kYellow);
        return static_cast<HBRUSH>(blue.GetSafeHandle());
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfColouredStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CSelfDrawnButton : public CButton {
public:
    // Keeps the state flags of the last draw, so a test can see that they came through.
    UINT lastState = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
        lastState = lpDIS->itemState;
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        CBrush b(kBlue);
        pDC->FillRect(&lpDIS->rcItem, &b);
    }
};

// The host is declared first so that it exists before the parent window is created and is
// destroyed after it. The constructor uses EXPECT_TRUE because the ASSERT macros do not compile in
// constructors.
struct Env_OwnerDraw {
    CScriptedHost host;
    CColourParent parent;
    Env_OwnerDraw() { EXPECT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0)); }
};

TEST(OwnerDraw, ControlColoursComeFromTheParentOrTheControl) {
    Env_OwnerDraw e;
    CStatic red, plain;
    ASSERT_TRUE(red.Create("red", WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 30), &e.parent, 10));
    ASSERT_TRUE(plain.Create("plain", WS_CHILD | WS_VISIBLE, CRect(10, 40, 100, 60), &e.parent, 11));
    kv_ui::CtlColorLook look;
    ASSERT_TRUE(kv_ui::ControlColors(&red, look));
    EXPECT_EQ(e.parent.lastCtlColor, static_cast<UINT>(CTLCOLOR_STATIC));
    EXPECT_TRUE(look.bText);
    EXPECT_EQ(look.text, kRed);
    EXPECT_TRUE(look.bBrush);
    EXPECT_EQ(look.brush, kYellow);
    EXPECT_TRUE(look.bTransparent);
    // Nobody sets a colour for id 11, and the helper reports that by returning false.
    EXPECT_FALSE(kv_ui::ControlColors(&plain, look));

    CSelfColouredStatic self;
    ASSERT_TRUE(self.Create("self", WS_CHILD | WS_VISIBLE, CRect(10, 70, 100, 90), &e.parent, 12));
    ASSERT_TRUE(kv_ui::ControlColors(&self, look));
    EXPECT_EQ(look.text, kYellow);
    EXPECT_EQ(look.brush, kBlue);

    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(120, 10, 200, 90), &e.parent, 13));
    // The result is ignored; the call is made only to see which CTLCOLOR code the parent receives
    // for this kind of control.
    kv_ui::ControlColors(&list, look);
    EXPECT_EQ(e.parent.lastCtlColor, static_cast<UINT>(CTLCOLOR_LISTBOX));
    CButton push;
    ASSERT_TRUE(push.Create("push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(120, 100, 200, 120), &e.parent, 14));
    kv_ui::ControlColors(&push, look);
    EXPECT_EQ(e.parent.lastCtlColor, static_cast<UINT>(CTLCOLOR_BTN));
}

TEST(OwnerDraw, ItemsAreDrawnAndMeasuredByTheParentOrTheControl) {
    Env_OwnerDraw e;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(10, 10, 110, 110), &e.parent, 20));
    list.AddString("a");
    list.AddString("b");
    ASSERT_TRUE(kv_ui::IsOwnerDrawn(&list));
    // 16 is the default height offered; the parent replaces it with 24 for id 20.
    EXPECT_EQ(kv_ui::MeasureOwnerItem(&list, 0, 16), 24u);
    // Item 1 is odd, so a blue fill is expected. The rectangle lies 24 down in the list, but the
    // recorded drawing starts at the item's own corner: 24 to 48 becomes 0 to 24.
    CDrawing d = kv_ui::DrawOwnerItem(&list, 1, ODA_DRAWENTIRE, 0, CRect(0, 24, 100, 48));
    ASSERT_EQ(d.ops.size(), 1u);
    EXPECT_EQ(d.ops[0].kind, CDrawOp::FillRect);
    EXPECT_EQ(d.ops[0].brush.lbColor, kBlue);
    EXPECT_EQ(d.ops[0].rect, CRect(0, 0, 100, 24));  // in the item's own pixels

    CSelfDrawnButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(120, 10, 160, 35), &e.parent, 21));
    ASSERT_TRUE(kv_ui::IsOwnerDrawn(&button));
    // Id 21 is not 20, so the parent forwards the call and the button's DrawItem runs. Blue proves
    // it, since the parent would have painted item 0 red.
    d = kv_ui::DrawOwnerItem(&button, 0, ODA_DRAWENTIRE, ODS_SELECTED, CRect(0, 0, 40, 25));
    EXPECT_EQ(button.lastState, static_cast<UINT>(ODS_SELECTED));
    ASSERT_EQ(d.ops.size(), 1u);
    EXPECT_EQ(d.ops[0].brush.lbColor, kBlue);
    // A list box the parent does not measure keeps the default height.
    CListBox other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, CRect(10, 120, 110, 200), &e.parent, 22));
    other.AddString("x");
    // Id 22 reaches the default OnMeasureItem and this list does not override MeasureItem, so the
    // 16 comes back unchanged.
    EXPECT_EQ(kv_ui::MeasureOwnerItem(&other, 0, 16), 16u);
    EXPECT_FALSE(kv_ui::IsOwnerDrawn(&e.parent));
}

}  // namespace
