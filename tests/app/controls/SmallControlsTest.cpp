// The small controls: the text progress bar, the blinking static, the owner-drawn button's
// focus rectangle and default notice, and the data tip.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/SXButton.h"
#include "app/controls/ColorStaticST.h"
#include "app/controls/TextProgressCtrl.h"
#include "app/controls/TvDataTipCtrl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/OwnerDraw.h"
#include "support/ScriptedHost.h"

namespace {

class CNoteParent : public CWnd {
public:
    std::vector<std::pair<UINT, WPARAM>> notes;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER || message == WM_SXBUTTON_DEFAULT || message == WM_USER + 7) notes.emplace_back(message, wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct Env {
    CScriptedHost host;
    CNoteParent parent;
    Env() { EXPECT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0)); }
};

std::vector<CString> Texts(const CDrawing& d) {
    std::vector<CString> t;
    for (const CDrawOp& op : d.ops)
        if (op.kind == CDrawOp::Text || op.kind == CDrawOp::TextBox) t.push_back(op.text);
    return t;
}

const CDrawing* Inner(const CDrawing& d) {
    for (const CDrawOp& op : d.ops)
        if (op.kind == CDrawOp::Drawing && op.drawing) return op.drawing.get();
    return nullptr;
}

TEST(TextProgressCtrl, TextPositionAndRepaints) {
    Env e;
    CTextProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &e.parent, 10));
    bar.SetRange(0, 200);
    EXPECT_EQ(bar.SetPos(50), 0);
    EXPECT_EQ(bar.GetShownText(), "25%");
    CDrawing d = AfxPaintWindow(&bar);
    const CDrawing* off = Inner(d);
    ASSERT_NE(off, nullptr);  // drawn off screen, then copied
    std::vector<CString> texts = Texts(*off);
    ASSERT_EQ(texts.size(), 2u);  // over the bar and over the rest
    EXPECT_EQ(texts[0], "25%");
    // A position that keeps the bar's pixel width does not redraw.
    const int redraws = bar.GetRedrawCount();
    EXPECT_EQ(bar.SetPos(50), 50);
    EXPECT_EQ(bar.GetRedrawCount(), redraws);
    bar.SetPos(51);  // 51/200 of 200 pixels: one pixel more
    EXPECT_EQ(bar.GetRedrawCount(), redraws + 1);
    // The window text is shown in place of the percentage.
    bar.SetWindowText("Loading");
    EXPECT_EQ(bar.GetShownText(), "Loading");
    char small[4] = {};
    EXPECT_EQ(bar.SendMessage(WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 4);
    EXPECT_STREQ(small, "Loa");
    // No range: nothing painted.
    bar.SetRange(5, 5);
    d = AfxPaintWindow(&bar);
    EXPECT_TRUE(Texts(d).empty());
    EXPECT_EQ(Inner(d), nullptr);
    CTextProgressCtrl none;
    EXPECT_EQ(none.SetPos(3), -1);
}

TEST(ColorStaticST, BlinkIntervalsPhasesAndNotice) {
    Env e;
    CColorStaticST st;
    ASSERT_TRUE(st.Create("status", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &e.parent, 33));
    struct Case {
        UINT speed;
        UINT ms;
    };
    for (const Case& c : {Case{0, 2000}, Case{1, 1000}, Case{2, 500}, Case{3, 3}, Case{250, 250}}) {
        st.StartTextBlink(1, c.speed);
        EXPECT_EQ(st.GetBlinkInterval(), c.ms) << c.speed;
    }
    st.SetTextColor(RGB(0, 0, 255));
    st.SetBlinkTextColors(RGB(255, 0, 0), RGB(0, 128, 0));
    st.SetBkColor(RGB(255, 255, 0));
    st.EnableNotify(&e.parent, WM_USER + 7);
    st.StartTextBlink(1, 1);
    kv_ui::CtlColorLook look;
    ASSERT_TRUE(kv_ui::ControlColors(&st, look));
    EXPECT_EQ(look.text, RGB(255, 0, 0));  // phase 0
    EXPECT_EQ(look.brush, RGB(255, 255, 0));
    st.SendMessage(WM_TIMER, CColorStaticST::kBlinkTimer, 0);
    EXPECT_EQ(st.GetTextPhase(), 1);
    kv_ui::ControlColors(&st, look);
    EXPECT_EQ(look.text, RGB(0, 128, 0));
    AfxPumpMessages();
    ASSERT_EQ(e.parent.notes.size(), 1u);
    EXPECT_EQ(e.parent.notes[0], std::make_pair(static_cast<UINT>(WM_USER + 7), static_cast<WPARAM>(33)));
    // Back to phase 0: no notice.
    st.SendMessage(WM_TIMER, CColorStaticST::kBlinkTimer, 0);
    AfxPumpMessages();
    EXPECT_EQ(e.parent.notes.size(), 1u);
    // Starting the background blink stops the text blink's timer too (one timer).
    st.StartBkBlink(0, 1);
    EXPECT_EQ(st.GetBlinkInterval(), 0u);
    kv_ui::ControlColors(&st, look);
    EXPECT_EQ(look.text, RGB(255, 0, 0));  // the text blink is still on, at phase 0
}

TEST(SXButton, FocusRectangleAndDefaultNotice) {
    struct Case {
        CRect item;
        int inset;
    };
    for (const Case& c : {Case{CRect(0, 0, 40, 10), 2}, Case{CRect(0, 0, 40, 25), 3}, Case{CRect(0, 0, 7, 7), 1}}) {
        CRect r = CSXButton::FocusRect(c.item);
        EXPECT_EQ(r.left, c.item.left + c.inset);
        EXPECT_EQ(r.bottom, c.item.bottom - c.inset);
    }
    Env e;
    CSXButton button;
    ASSERT_TRUE(button.Create("&Go", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 35), &e.parent, 44));
    CDrawing d = kv_ui::DrawOwnerItem(&button, 0, ODA_DRAWENTIRE, ODS_FOCUS, CRect(0, 0, 40, 25));
    bool focus = false;
    for (const CDrawOp& op : d.ops)
        if (op.kind == CDrawOp::FocusRect) {
            focus = true;
            EXPECT_EQ(op.rect, CRect(3, 3, 37, 22));
        }
    EXPECT_TRUE(focus);
    // Losing the focus draws the (inverting) rectangle once more to take it away; then none.
    auto focusRects = [](const CDrawing& dr) {
        int n = 0;
        for (const CDrawOp& op : dr.ops) n += op.kind == CDrawOp::FocusRect;
        return n;
    };
    EXPECT_EQ(focusRects(kv_ui::DrawOwnerItem(&button, 0, ODA_FOCUS, 0, CRect(0, 0, 40, 25))), 1);
    EXPECT_EQ(focusRects(kv_ui::DrawOwnerItem(&button, 0, ODA_DRAWENTIRE, 0, CRect(0, 0, 40, 25))), 0);
    // A disabled button never draws one.
    d = kv_ui::DrawOwnerItem(&button, 0, ODA_DRAWENTIRE, ODS_FOCUS | ODS_DISABLED, CRect(0, 0, 40, 25));
    for (const CDrawOp& op : d.ops) EXPECT_NE(op.kind, CDrawOp::FocusRect);

    EXPECT_FALSE(button.SetDefault(TRUE));
    ASSERT_EQ(e.parent.notes.size(), 1u);
    EXPECT_EQ(e.parent.notes[0], std::make_pair(static_cast<UINT>(WM_SXBUTTON_DEFAULT), static_cast<WPARAM>(44)));
    EXPECT_TRUE(button.IsDefault());

    // A default button's focus rectangle lies inside its black frame, in a full drawing and in
    // the focus-only requests that draw it and take it away again.
    auto focusRect = [](const CDrawing& dr) {
        for (const CDrawOp& op : dr.ops)
            if (op.kind == CDrawOp::FocusRect) return op.rect;
        return CRect();
    };
    const CRect inside(4, 4, 36, 21);  // (1, 1, 39, 24) made smaller by 3
    EXPECT_EQ(focusRect(kv_ui::DrawOwnerItem(&button, 0, ODA_DRAWENTIRE, ODS_FOCUS, CRect(0, 0, 40, 25))), inside);
    EXPECT_EQ(focusRect(kv_ui::DrawOwnerItem(&button, 0, ODA_FOCUS, 0, CRect(0, 0, 40, 25))), inside);
    EXPECT_EQ(focusRect(kv_ui::DrawOwnerItem(&button, 0, ODA_FOCUS, ODS_FOCUS, CRect(0, 0, 40, 25))), inside);
}

// A host that reads every picture as 2 x 2 pixels: the mask colour RGB(0, 128, 128) on the
// diagonal, two other colours beside it.
class CTwoByTwoPictures : public CScriptedHost {
public:
    BOOL DecodePicture(const CString&, std::vector<DWORD>& pixels, int& cx, int& cy) override {
        pixels = {0x008080, 0x112233, 0x445566, 0x008080};
        cx = cy = 2;
        return TRUE;
    }
};

// The masked bitmap shows the mask colour as the button face, and as white when disabled; the
// picture is scaled to the size asked for.
TEST(SXButton, MaskedBitmapMapsTheMaskColour) {
    CTwoByTwoPictures host;
    CNoteParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    CSXButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 35), &parent, 45));
    EXPECT_TRUE(button.SetMaskedBitmap(3009, 4, 4, RGB(0, 128, 128)));
    // The pixels of the picture the button draws (inside the recording of its memory bitmap).
    std::function<const CDrawOp*(const CDrawing&)> picture = [&](const CDrawing& d) -> const CDrawOp* {
        for (const CDrawOp& op : d.ops) {
            if (op.kind == CDrawOp::Image && op.pixels) return &op;
            if (op.kind == CDrawOp::Drawing && op.drawing)
                if (const CDrawOp* inner = picture(*op.drawing)) return inner;
        }
        return nullptr;
    };
    auto shown = [&](UINT nState) {
        const CDrawing d = kv_ui::DrawOwnerItem(&button, 0, ODA_DRAWENTIRE, nState, CRect(0, 0, 40, 25));
        const CDrawOp* op = picture(d);
        if (!op) return std::vector<DWORD>();
        EXPECT_EQ(op->cxPixels, 4);
        EXPECT_EQ(op->cyPixels, 4);
        return *op->pixels;
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const DWORD faceRgb = (DWORD(GetRValue(face)) << 16) | (DWORD(GetGValue(face)) << 8) | GetBValue(face);
    const std::vector<DWORD> normal = shown(0);
    ASSERT_EQ(normal.size(), 16u);
    EXPECT_EQ(normal[0], faceRgb);                // (0, 0): the mask
    EXPECT_EQ(normal[2], 0x112233u);              // (2, 0)
    EXPECT_EQ(normal[2 * 4 + 1], 0x445566u);      // (1, 2)
    EXPECT_EQ(normal[3 * 4 + 3], faceRgb);        // (3, 3): the mask
    const std::vector<DWORD> disabled = shown(ODS_DISABLED);
    ASSERT_EQ(disabled.size(), 16u);
    EXPECT_EQ(disabled[0], 0xFFFFFFu);
    EXPECT_EQ(disabled[2], 0x112233u);
}

TEST(TvDataTipCtrl, PointAndAutoHide) {
    Env e;
    CTvDataTipCtrl tip;
    ASSERT_TRUE(tip.Create(&e.parent));
    EXPECT_EQ(CTvDataTipCtrl::GetHookedTip(), &tip);
    tip.SetTip(CPoint(50, 60), "12.5 dB");
    CPoint screen(50, 60);
    e.parent.ClientToScreen(&screen);
    EXPECT_EQ(tip.GetTipPoint(), screen);
    // A point outside the owner's client area keeps the old one.
    tip.SetTipPoint(CPoint(5000, 60));
    EXPECT_EQ(tip.GetTipPoint(), screen);
    tip.Show(TRUE);
    EXPECT_TRUE(tip.IsWindowVisible());
    CRect rc;
    tip.GetWindowRect(&rc);
    EXPECT_EQ(rc.left, screen.x + 10);
    EXPECT_EQ(rc.top, screen.y + 5);
    // A key pressed anywhere hides it.
    e.parent.PostMessage(WM_KEYDOWN, VK_SPACE, 0);
    AfxPumpMessages();
    EXPECT_FALSE(tip.IsWindowVisible());
    // A click on it hides it; without auto-hide it stays.
    tip.Show(TRUE);
    tip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_FALSE(tip.IsWindowVisible());
    tip.SetAutoHide(FALSE);
    tip.Show(TRUE);
    tip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(tip.IsWindowVisible());
    tip.DestroyWindow();
    EXPECT_EQ(CTvDataTipCtrl::GetHookedTip(), nullptr);
}

}  // namespace
