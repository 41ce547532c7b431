// The warning box of the shared helpers, under the scripted host.
#include <gtest/gtest.h>

#include <string>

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

// The text's height decides the box's: one short line shrinks the text and the dialog, a long
// line wraps; the buttons stand 15 pixels below the text.
TEST(WarningBox, HeightFollowsTheWrappedText) {
    CScriptedHost host;
    struct Shown {
        int text = 0, dialog = 0, gap = 0;
    };
    auto show = [&](const CString& text) {
        Shown s;
        host.OnDialog(12103, [&](CWnd& dlg) {
            CRect rcText, rcDlg, rcOk;
            dlg.GetDlgItem(4731)->GetWindowRect(&rcText);
            dlg.GetWindowRect(&rcDlg);
            dlg.GetDlgItem(IDOK)->GetWindowRect(&rcOk);
            s = {rcText.Height(), rcDlg.Height(), rcOk.top - rcText.bottom};
            CScriptedHost::Click(dlg, IDOK);
        });
        CGfxUtil::ShowWarningBox(text, FALSE);
        return s;
    };
    const Shown one = show("short");
    const Shown two = show("short\nsecond");
    const Shown wrapped = show(CString(std::string(60, 'x')) + " " + CString(std::string(60, 'y')) + " " +
                               CString(std::string(60, 'z')));
    EXPECT_EQ(one.gap, 15);
    EXPECT_EQ(two.gap, 15);
    EXPECT_GT(two.text, one.text);
    EXPECT_EQ(two.dialog - one.dialog, two.text - one.text);
    EXPECT_GT(wrapped.text, one.text);  // one line of text, wrapped onto more
    // The template's text box is 56 dialog units high: a single line is less.
    EXPECT_LT(one.text, 56);
}
