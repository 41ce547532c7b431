// The warning box of the shared helpers, under the scripted host.
#include <gtest/gtest.h>

#include "core/GfxUtil.h"
#include "support/ScriptedHost.h"
#include "platform/ui/Wnd.h"

TEST(WarningBox, ShowsTextCaptionAndCancelAsAsked) {
    CScriptedHost host;
    int nTextHeight = 0;
    host.OnDialog(12103, [&](CWnd& dlg) {
        CString caption, text;
        dlg.GetWindowText(caption);
        dlg.GetDlgItemText(4731, text);
        EXPECT_EQ(caption, "Check");
        EXPECT_EQ(text, "one\r\ntwo\r\n%s");
        ASSERT_TRUE(dlg.GetDlgItem(IDCANCEL));
        EXPECT_TRUE(dlg.GetDlgItem(IDCANCEL)->IsWindowVisible());
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(CGfxUtil::ShowWarningBox("one\ntwo\n%s", TRUE, "Check"), IDCANCEL);

    const CString longText = CString("line\n") + CString("line\n") + CString("line\n") + CString("line\n") +
                             CString("line\n") + CString("line\n") + CString("line\n") + CString("last");
    host.OnDialog(12103, [&](CWnd& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(IDCANCEL)->IsWindowVisible());
        CRect rc;
        dlg.GetDlgItem(4731)->GetWindowRect(&rc);
        nTextHeight = rc.Height();
        CScriptedHost::Click(dlg, IDOK);
    });
    EXPECT_EQ(CGfxUtil::ShowWarningBox(longText, FALSE), IDOK);
    EXPECT_GE(nTextHeight, 8 * 13);  // eight lines of the default dialog font

    // A message id without a string shows nothing.
    EXPECT_EQ(CGfxUtil::ShowWarningBoxRes(59999, TRUE, 0), -1);
    EXPECT_EQ(host.DialogsShown().size(), 2u);

    host.OnDialog(12103, [&](CWnd& dlg) {
        CString caption, text;
        dlg.GetWindowText(caption);
        dlg.GetDlgItemText(4731, text);
        EXPECT_EQ(text, "This operation is not supported.");
        EXPECT_EQ(caption, "KELVOR2");  // the caption id has no string: the application's title
        CScriptedHost::Click(dlg, IDOK);
    });
    EXPECT_EQ(CGfxUtil::ShowWarningBoxRes(7611, FALSE, 59998), IDOK);
}
