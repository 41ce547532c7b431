// The small generic dialogs: the progress window's time caption and cancel, the folder browser
// and the multi-select file dialog.
#include <gtest/gtest.h>

#include <string>

#include "app/DlgProgress.h"
#include "platform/base/Time.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedHost.h"

namespace {

CString Text(UINT nID) {
    CString s;
    s.LoadString(nID);
    return s;
}

class CProgressOwner : public CWnd {
public:
    int cancels = 0;
    LPARAM lastLParam = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PROGRESS_CANCEL) {
            ++cancels;
            lastLParam = lParam;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct ProgressEnv {
    CScriptedHost host;
    CProgressOwner owner;
    LONGLONG now = 1'700'000'000;
    ProgressEnv() {
        AfxSetTimeClock([this] { return now; });
        EXPECT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    }
    ~ProgressEnv() {
        CDlgProgress::CloseInstance();
        AfxSetTimeClock({});
    }
    CString Title(CDlgProgress* p) {
        CString s;
        p->GetWindowText(s);
        return s;
    }
};

TEST(DlgProgress, TimeCaptionFromAFixedClock) {
    ProgressEnv e;
    CDlgProgress* p = CDlgProgress::ShowInstance(&e.owner);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(CDlgProgress::ShowInstance(&e.owner), p);
    EXPECT_EQ(CDlgProgress::GetInstance(), p);
    const CString initial = e.Title(p);
    p->Begin(0, 100, 1);
    // At the start position no caption is written.
    EXPECT_EQ(p->CheckCancel(), 0);
    EXPECT_EQ(e.Title(p), initial);
    for (int i = 0; i < 24; ++i) p->StepIt();
    e.now += 50;
    p->StepIt();
    EXPECT_EQ(p->GetSecondsPerStep(), 2);
    EXPECT_EQ(p->GetRemainingSeconds(), 150);
    CString expected;
    expected.Format(CDlgProgress::IDS_TIME_CAPTION, 0, 2, 0, 0, 0, 0);
    EXPECT_EQ(e.Title(p), expected);
    EXPECT_EQ(expected, "Remaining 0 h 02 min 00 s - elapsed 0 h 00 min 00 s");
    // An hour and a quarter later at 50 of 100: the elapsed time wraps its hours at 24.
    e.now += 25 * 3600 + 15 * 60 - 50;
    for (int i = 0; i < 25; ++i) p->StepIt();
    expected.Format(CDlgProgress::IDS_TIME_CAPTION, 25, 15, 0, 1, 15, 0);
    EXPECT_EQ(e.Title(p), expected);
}

TEST(DlgProgress, CancelKeepsTheWindowAndIsReportedOnce) {
    ProgressEnv e;
    CDlgProgress* p = CDlgProgress::ShowInstance(&e.owner);
    ASSERT_NE(p, nullptr);
    p->Begin(0, 10, 1);
    // Escape does not cancel.
    MSG esc{};
    esc.hwnd = p->m_hWnd;
    esc.message = WM_KEYDOWN;
    esc.wParam = VK_ESCAPE;
    EXPECT_TRUE(p->PreTranslateMessage(&esc));
    EXPECT_EQ(p->CheckCancel(), 0);

    CScriptedHost::Click(*p, IDCANCEL);
    EXPECT_EQ(e.owner.cancels, 1);
    EXPECT_EQ(e.owner.lastLParam, CDlgProgress::IDD);
    EXPECT_EQ(e.Title(p), Text(CDlgProgress::IDS_CANCELLING));
    // Steps go on; the title keeps the cancelling text.
    e.now += 10;
    p->StepIt();
    p->StepIt();
    EXPECT_EQ(e.Title(p), Text(CDlgProgress::IDS_CANCELLING));
    e.host.AnswerMessageBox(Text(CDlgProgress::IDS_CANCELLED), IDOK);
    EXPECT_EQ(p->CheckCancel(), 1);
    EXPECT_EQ(p->CheckCancel(), 0);
    EXPECT_EQ(e.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(CDlgProgress::GetInstance(), p);
    EXPECT_TRUE(::IsWindow(p->m_hWnd));
    CDlgProgress::CloseInstance();
    EXPECT_EQ(CDlgProgress::GetInstance(), nullptr);
}

TEST(DlgProgress, MessageLinesTwoAndThreeAreCut) {
    ProgressEnv e;
    CDlgProgress* p = CDlgProgress::ShowInstance(&e.owner);
    ASSERT_NE(p, nullptr);
    const std::string longText(80, 'x');
    p->SetMessage(longText.c_str(), TRUE);
    p->SetMessage2(longText.c_str(), TRUE);
    p->SetMessage3("short");
    CString s1, s2, s3;
    p->GetDlgItemText(CDlgProgress::IDC_MESSAGE1, s1);
    p->GetDlgItemText(CDlgProgress::IDC_MESSAGE2, s2);
    p->GetDlgItemText(CDlgProgress::IDC_MESSAGE3, s3);
    EXPECT_EQ(s1.GetLength(), 80);
    EXPECT_EQ(s2.GetLength(), 60);
    EXPECT_EQ(s3, "short");
    // A window destroyed another way forgets the instance too.
    p->DestroyWindow();
    EXPECT_EQ(CDlgProgress::GetInstance(), nullptr);
}

}  // namespace
