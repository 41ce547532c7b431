/*
 * Runs property sheets through a scripted user: a callback given to OnDialog runs while DoModal is
 * open, types text, clicks buttons and checks the sheet's state. The pages log their calls to
 * g_calls, which shows which pages were activated, applied or reset, and in what order. The tests
 * cover pages made only when shown, checks on switching, Apply and Cancel, a refusing page, the
 * width needed for the caption, and wizard mode.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UserInput.h"
#include "support/ScriptedHost.h"

namespace {

// Shared by the page classes across tests; a test that compares it clears it first.
std::vector<std::string> g_calls;

class CWidthPage : public CPropertyPage {
public:
    CWidthPage() : CPropertyPage(IDD_PAGE_ONE) {}
    int m_nWidth = 10;
    // Read at each OnApply, so a script can have the page refuse once and then give way.
    bool refuseApply = false;
    // The range check follows directly on the transfer of the same field, so a failure refers to
    // that control. With limits 1 and 50, "99" is refused and "30" passes.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_WIDTH, m_nWidth);
        DDV_MinMaxInt(pDX, m_nWidth, 1, 50);
    }
    // Logs before deciding, so a refused attempt is recorded too.
    BOOL OnApply() override {
        g_calls.push_back("width apply");
        return refuseApply ? FALSE : CPropertyPage::OnApply();
    }
    void OnReset() override { g_calls.push_back("width reset"); }
};

class CLevelPage : public CPropertyPage {
public:
    CLevelPage() : CPropertyPage(IDD_PAGE_TWO) {}
    int m_nLevel = 0;
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_LEVEL, m_nLevel);
        DDV_MinMaxInt(pDX, m_nLevel, 0, 10);
    }
    BOOL OnApply() override {
        g_calls.push_back("level apply");
        return CPropertyPage::OnApply();
    }
    // Logged on activation, which shows when the sheet really switched to this page.
    BOOL OnSetActive() override {
        g_calls.push_back("level active");
        return CPropertyPage::OnSetActive();
    }
};

// The program's options: the sheet's owner gives the pages their values and stores them back.
struct Options {
    int width = 10;
    int level = 3;
};

// The pages are locals added by address, so they must live until DoModal returns. Their values go
// back to the options only on IDOK; after Cancel the caller's options stay as they were.
INT_PTR RunOptionsSheet(Options& o, CScriptedHost& host, std::function<void(CPropertySheet&)> script) {
    CPropertySheet sheet("Options");
    CWidthPage one;
    CLevelPage two;
    one.m_nWidth = o.width;
    two.m_nLevel = o.level;
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    // The script has to be registered before DoModal, which does not return until the script has
    // closed the sheet. The cast holds because the dialog being opened is this sheet.
    host.OnDialog(0, [&](CWnd& w) { script(static_cast<CPropertySheet&>(w)); });
    INT_PTR r = sheet.DoModal();
    if (r == IDOK) {
        o.width = one.m_nWidth;
        o.level = two.m_nLevel;
    }
    return r;
}

TEST(PropertySheet, APageNeverShownStoresItsInitialValuesOnOk) {
    SampleResources res;
    CScriptedHost host;
    g_calls.clear();
    Options o;
    INT_PTR r = RunOptionsSheet(o, host, [&](CPropertySheet& sheet) {
        EXPECT_EQ(2, sheet.GetPageCount());
        EXPECT_EQ(0, sheet.GetActiveIndex());
        EXPECT_EQ(nullptr, sheet.GetPage(1)->GetSafeHwnd());  // not made until shown
        CString title;
        sheet.GetWindowText(title);
        EXPECT_EQ(CString("Options"), title);
        CWnd* page = sheet.GetActivePage();
        CString s;
        page->GetDlgItemText(IDC_WIDTH, s);
        EXPECT_EQ(CString("10"), s);
        host.SetText(*page, IDC_WIDTH, "25");
        host.Click(sheet, IDOK);
    });
    EXPECT_EQ(IDOK, r);
    EXPECT_EQ(25, o.width);
    // The second page never had controls, so its member still holds the 3 it was given and is
    // stored back as such.
    EXPECT_EQ(3, o.level);
    // Only the page that was made was applied.
    EXPECT_EQ((std::vector<std::string>{"width apply"}), g_calls);
}

TEST(PropertySheet, SwitchingPagesValidatesAndApplyKeepsTheSheetOpen) {
    SampleResources res;
    CScriptedHost host;
    g_calls.clear();
    Options o;
    INT_PTR r = RunOptionsSheet(o, host, [&](CPropertySheet& sheet) {
        CWnd* one = sheet.GetActivePage();
        CTabCtrl* tab = sheet.GetTabControl();
        ASSERT_NE(nullptr, tab);
        EXPECT_EQ(2, tab->GetItemCount());
        // A bad value keeps the page: the tab does not change.
        host.SetText(*one, IDC_WIDTH, "99");
        // The answer must be waiting before the tab is selected, because the message box opens
        // during that call.
        host.AnswerMessageBox("between 1 and 50", IDOK);
        // TRUE does not mean that the page changed; the two checks that follow show the sheet
        // still on page 0.
        EXPECT_TRUE(AfxUserSelect(tab, 1));
        EXPECT_EQ(0, sheet.GetActiveIndex());
        EXPECT_EQ(0, tab->GetCurSel());
        host.SetText(*one, IDC_WIDTH, "30");
        EXPECT_TRUE(AfxUserSelect(tab, 1));
        EXPECT_EQ(1, sheet.GetActiveIndex());
        // The first page is hidden, not destroyed, so Apply still reaches it later.
        EXPECT_FALSE(one->IsWindowVisible());
        CWnd* two = sheet.GetActivePage();
        CString s;
        two->GetDlgItemText(IDC_LEVEL, s);
        EXPECT_EQ(CString("3"), s);
        // Apply is enabled by a modified page and applies both made pages.
        CWnd* apply = sheet.GetDlgItem(ID_APPLY_NOW);
        ASSERT_NE(nullptr, apply);
        EXPECT_FALSE(apply->IsWindowEnabled());
        static_cast<CPropertyPage*>(two)->SetModified();
        EXPECT_TRUE(apply->IsWindowEnabled());
        host.SetText(*two, IDC_LEVEL, "4");
        host.Click(sheet, ID_APPLY_NOW);
        // Apply stores the values of both pages but leaves the modal loop running, and its button
        // is disabled again until a page reports a change.
        EXPECT_TRUE(sheet.ContinueModal());
        EXPECT_FALSE(apply->IsWindowEnabled());
        host.PressKey(*two->GetDlgItem(IDC_LEVEL), VK_ESCAPE);  // Cancel: the applied values stay applied
    });
    EXPECT_EQ(IDCANCEL, r);
    // The width page did take over 30 on Apply, but RunOptionsSheet copies nothing after IDCANCEL.
    EXPECT_EQ(10, o.width);  // the owner stores nothing after Cancel
    // There is no entry for a reset of the level page because CLevelPage does not override
    // OnReset.
    const std::vector<std::string> expected = {"level active", "width apply", "level apply", "width reset"};
    EXPECT_EQ(expected, g_calls);
}

TEST(PropertySheet, ARefusedApplyKeepsTheSheetOpenOnThatPage) {
    SampleResources res;
    CScriptedHost host;
    CPropertySheet sheet("Sheet");
    CWidthPage one;
    CLevelPage two;
    one.refuseApply = true;
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.SetActivePage(1);
    host.OnDialog(0, [&](CWnd& w) {
        EXPECT_EQ(1, sheet.GetActiveIndex());
        // The sheet opened on page 1, so page 0 has not been made yet and would not be applied.
        // Visiting it creates it, and going back to page 1 lets the test see the refusal switch
        // pages.
        AfxUserSelect(sheet.GetTabControl(), 0);
        AfxUserSelect(sheet.GetTabControl(), 1);
        host.Click(w, IDOK);
        EXPECT_TRUE(sheet.ContinueModal());
        EXPECT_EQ(0, sheet.GetActiveIndex());  // the refusing page is shown
        one.refuseApply = false;
        // Return acts as the default button, OK. With the refusal lifted the sheet closes, and
        // DoModal gives IDOK.
        host.PressKey(w, VK_RETURN);
    });
    EXPECT_EQ(IDOK, sheet.DoModal());
}

// A sheet whose caption is longer than its pages are wide grows to show the caption whole.
TEST(PropertySheet, ALongCaptionWidensTheSheet) {
    SampleResources res;
    CScriptedHost host;
    // Filled by the two passes of the loop; the caption's length decides which one, "Sheet" being
    // under 10 characters.
    int nShort = 0, nLong = 0;
    for (const char* caption : {"Sheet", "Automatic Hybrid Process Setup: a_settings_workbook_with_a_long_name.xls"}) {
        CPropertySheet sheet(caption);
        CWidthPage one;
        sheet.AddPage(&one);
        host.OnDialog(0, [&](CWnd& w) {
            CRect r;
            w.GetClientRect(&r);
            (std::strlen(caption) < 10 ? nShort : nLong) = r.Width();
            host.Click(w, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, sheet.DoModal());
    }
    EXPECT_GT(nShort, 0);
    EXPECT_GT(nLong, nShort);
    // The long caption has 72 characters, so this asks for at least 7 units of width for each, 504
    // in all.
    EXPECT_GE(nLong, 72 * 7);
}

TEST(PropertySheet, WizardModeBackNextFinish) {
    SampleResources res;
    CScriptedHost host;
    CPropertySheet sheet("Wizard");
    CWidthPage one;
    CLevelPage two;
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    // Set before DoModal, as it decides how the sheet is built: no tab control, and Back, Next and
    // Finish buttons instead.
    sheet.SetWizardMode();
    host.OnDialog(0, [&](CWnd& w) {
        EXPECT_EQ(nullptr, sheet.GetTabControl());
        EXPECT_FALSE(w.GetDlgItem(ID_WIZBACK)->IsWindowEnabled());
        host.SetText(*sheet.GetActivePage(), IDC_WIDTH, "5");
        host.Click(w, ID_WIZNEXT);
        EXPECT_EQ(1, sheet.GetActiveIndex());
        // Leaving out PSWIZB_NEXT while asking for Finish hides the Next button.
        sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        EXPECT_FALSE(w.GetDlgItem(ID_WIZNEXT)->IsWindowVisible());
        host.Click(w, ID_WIZBACK);
        EXPECT_EQ(0, sheet.GetActiveIndex());
        // Brings Next back before it is clicked again; the buttons stay as last set when the page
        // changes.
        sheet.SetWizardButtons(PSWIZB_NEXT);
        host.Click(w, ID_WIZNEXT);
        sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        host.SetText(*sheet.GetActivePage(), IDC_LEVEL, "8");
        host.Click(w, ID_WIZFINISH);
    });
    // A wizard ends with the id of its Finish button, not IDOK. The 5 typed on the first page has
    // survived going back and forth.
    EXPECT_EQ(ID_WIZFINISH, sheet.DoModal());
    EXPECT_EQ(5, one.m_nWidth);
    EXPECT_EQ(8, two.m_nLevel);
}

} // namespace
