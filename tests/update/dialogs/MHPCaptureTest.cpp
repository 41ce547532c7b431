// A manual hybrid process dialog points the open window-capture tool at itself, only while the
// tool's delayed-capture box is checked.
#include <gtest/gtest.h>

#include "app/DlgWndCapture.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedHost.h"
#include "update/dialogs/MHPCapture.h"

namespace {

TEST(MhpRestartCaptureTimer, PointsTheCheckedCaptureToolAtTheWindow) {
    CScriptedHost host;
    CWnd first, second;
    ASSERT_TRUE(first.CreateEx(0, nullptr, "First", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 100, 80), nullptr, 0));
    ASSERT_TRUE(second.CreateEx(0, nullptr, "Second", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 100, 80), nullptr, 0));
    MhpRestartCaptureTimer(&first);  // no capture tool: nothing happens
    CDlgWndCapture* p = CDlgWndCapture::ShowInstance(nullptr);
    ASSERT_NE(p, nullptr);
    p->SetTargetWindow(&first);
    MhpRestartCaptureTimer(&second);  // the box is not checked
    EXPECT_EQ(p->GetTargetWindow(), &first);
    CScriptedHost::SetCheck(*p, CDlgWndCapture::IDC_DELAYED, 1);
    MhpRestartProgressTimer(&second);
    EXPECT_EQ(p->GetTargetWindow(), &second);
    CString title;
    p->GetDlgItemText(CDlgWndCapture::IDC_TARGET, title);
    EXPECT_EQ(title, "Second");
    CDlgWndCapture::CloseInstance();
}

}  // namespace
