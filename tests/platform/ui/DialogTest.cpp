/*
 * Drives dialogs built from templates through a scripted host and checks what they exchange with
 * their members, how they validate, where they stand and how they end. For a modal dialog a test
 * registers a callback with OnDialog and then calls DoModal; the callback plays the user on the
 * live window, and the members are compared once DoModal has returned. The modeless tests create
 * their windows directly and use AfxPumpMessages to run what waits in the queue, so a posted
 * message has no effect before that call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "platform/resources/RcDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UserInput.h"
#include "support/ScriptedHost.h"

namespace {

// The sample dialog: one control of each common kind, exchanged with members.
class CSampleDlg : public CDialog {
public:
    CSampleDlg() : CDialog(IDD_SAMPLE) {}

    // The starting values are what the controls must show when the dialog opens. m_nMode counts
    // from zero within the radio group, so 1 checks IDC_MODE_B; m_nKind 2 picks "Cavity";
    // m_strItem is found by its text, so "two" selects row 1.
    CString m_strName = "Alpha";
    int m_nCount = 5;
    double m_dRatio = 0.25;
    int m_bEnabled = TRUE;
    int m_nMode = 1;
    int m_nKind = 2;
    CString m_strItem = "two";
    CListCtrl m_table;
    CTreeCtrl m_tree;
    HTREEITEM m_hFirst = nullptr;
    // Copy of row 1's check box, taken in OnOK because the list window no longer exists when
    // DoModal returns.
    bool m_tableChecked = false;

    // Serves both directions; pDX decides whether members go to controls or controls to members.
    // Each DDV call stands directly after the DDX call for its value, because a failed check puts
    // the focus on the control exchanged last. Moved apart, the message would point at the wrong
    // field.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDX_Text(pDX, IDC_COUNT, m_nCount);
        DDV_MinMaxInt(pDX, m_nCount, 1, 50);
        DDX_Text(pDX, IDC_RATIO, m_dRatio);
        DDV_MinMaxDouble(pDX, m_dRatio, 0.0, 1.0);
        DDX_Check(pDX, IDC_ENABLED, m_bEnabled);
        DDX_Radio(pDX, IDC_MODE_A, m_nMode);
        DDX_CBIndex(pDX, IDC_KIND, m_nKind);
        DDX_LBString(pDX, IDC_ITEMS, m_strItem);
        // The first pass attaches m_table and m_tree to their windows, so neither can be used
        // before the base OnInitDialog has run.
        DDX_Control(pDX, IDC_TABLE, m_table);
        DDX_Control(pDX, IDC_TREE, m_tree);
    }

    // The strings must be in the combo box and the list box before the base call, which runs
    // DoDataExchange to load the controls: index 2 and the text "two" cannot be selected in empty
    // lists. The table and the tree are filled after it, since that same exchange binds them.
    BOOL OnInitDialog() override {
        auto* kind = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
        for (const char* s : {"Plate", "Beam", "Cavity"}) kind->AddString(s);
        auto* items = static_cast<CListBox*>(GetDlgItem(IDC_ITEMS));
        for (const char* s : {"one", "two", "three"}) items->AddString(s);
        CDialog::OnInitDialog();
        m_table.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
        m_table.InsertColumn(0, "Band", LVCFMT_LEFT, 60);
        m_table.InsertColumn(1, "Value", LVCFMT_RIGHT, 60);
        for (int i = 0; i < 3; ++i) {
            CString s;
            s.Format("%d Hz", 100 * (i + 1));
            int n = m_table.InsertItem(i, s);
            m_table.SetItemText(n, 1, "0.5");
            m_table.SetItemData(n, static_cast<DWORD_PTR>(10 + i));
        }
        m_hFirst = m_tree.InsertItem("Group 1");
        m_tree.InsertItem("Member", m_hFirst);
        // TRUE leaves the initial focus to the dialog, which gives it to the first tab stop.
        return TRUE;
    }

    // The check box is read before the base call, which validates and may end the dialog. It is
    // read on each attempt, also when validation then keeps the dialog open.
    void OnOK() override {
        m_tableChecked = m_table.GetCheck(1) != 0;
        CDialog::OnOK();
    }
};

TEST(SampleDialog, RunsModallyAndExchangesValuesBothWays) {
    SampleResources res;
    CScriptedHost host;
    CSampleDlg dlg;
    host.OnDialog(IDD_SAMPLE, [&](CWnd& w) {
        // Values moved in.
        CString s;
        w.GetDlgItemText(IDC_NAME, s);
        EXPECT_EQ(CString("Alpha"), s);
        w.GetDlgItemText(IDC_COUNT, s);
        EXPECT_EQ(CString("5"), s);
        w.GetDlgItemText(IDC_RATIO, s);
        EXPECT_EQ(CString("0.25"), s);
        EXPECT_EQ(BST_CHECKED, static_cast<int>(w.IsDlgButtonChecked(IDC_ENABLED)));
        EXPECT_EQ(IDC_MODE_B, w.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_C));
        EXPECT_EQ(2, static_cast<CComboBox*>(w.GetDlgItem(IDC_KIND))->GetCurSel());
        w.GetDlgItemText(IDC_KIND, s);
        EXPECT_EQ(CString("Cavity"), s);
        EXPECT_EQ(1, static_cast<CListBox*>(w.GetDlgItem(IDC_ITEMS))->GetCurSel());
        // The members bound to controls are the controls' objects now.
        EXPECT_EQ(&dlg.m_table, w.GetDlgItem(IDC_TABLE));
        EXPECT_EQ(3, dlg.m_table.GetItemCount());
        EXPECT_EQ(CString("200 Hz"), dlg.m_table.GetItemText(1, 0));
        // The first tab stop has the focus.
        EXPECT_EQ(w.GetDlgItem(IDC_NAME), CWnd::GetFocus());

        // A user changes everything.
        host.SetText(w, IDC_NAME, "Beta");
        host.SetText(w, IDC_COUNT, "12");
        // Blanks around the number and an exponent are accepted; this must come back as 0.75.
        host.SetText(w, IDC_RATIO, " 7.5e-1 ");
        host.SetCheck(w, IDC_ENABLED, BST_UNCHECKED);
        host.Click(w, IDC_MODE_C);
        host.Select(w, IDC_KIND, 0);
        host.SelectText(w, IDC_ITEMS, "three");
        // Row 1 is the row OnOK reads into m_tableChecked, so this tick has to survive until the
        // OK click below.
        EXPECT_TRUE(AfxUserCheck(&dlg.m_table, 1, TRUE));
        EXPECT_TRUE(kv_ui::TreeUserCheck(&dlg.m_tree, dlg.m_hFirst, true));
        host.Click(w, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("Beta"), dlg.m_strName);
    EXPECT_EQ(12, dlg.m_nCount);
    EXPECT_DOUBLE_EQ(0.75, dlg.m_dRatio);
    EXPECT_EQ(BST_UNCHECKED, dlg.m_bEnabled);
    EXPECT_EQ(2, dlg.m_nMode);
    EXPECT_EQ(0, dlg.m_nKind);
    EXPECT_EQ(CString("three"), dlg.m_strItem);
    EXPECT_TRUE(dlg.m_tableChecked);
    // The window is gone; the members were released from it.
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_EQ(nullptr, dlg.m_table.m_hWnd);
    EXPECT_EQ((std::vector<UINT>{IDD_SAMPLE}), host.DialogsShown());
}

TEST(SampleDialog, RangeFailureShowsTheMessageKeepsTheDialogOpenAndFocusesTheControl) {
    SampleResources res;
    CScriptedHost host;
    CSampleDlg dlg;
    host.OnDialog(IDD_SAMPLE, [&](CWnd& w) {
        host.SetText(w, IDC_COUNT, "99");
        // The answer is queued before the click because the message box opens and closes inside
        // Click. A fragment of the text is enough here; the full text is compared after DoModal.
        host.AnswerMessageBox("between 1 and 50", IDOK);
        host.Click(w, IDOK);
        EXPECT_TRUE(w.ContinueModal());
        CWnd* count = w.GetDlgItem(IDC_COUNT);
        EXPECT_EQ(count, CWnd::GetFocus());
        // Starting at -1 shows that GetSel wrote both values. The rejected field is selected
        // whole, from 0 to 2 for the two characters of "99", so that typing replaces it.
        int a = -1, b = -1;
        static_cast<CEdit*>(count)->GetSel(a, b);
        EXPECT_EQ(0, a);
        EXPECT_EQ(2, b);

        host.SetText(w, IDC_COUNT, "abc");
        host.AnswerMessageBox("Please enter an integer.", IDOK);
        host.Click(w, IDOK);
        EXPECT_TRUE(w.ContinueModal());

        // The count is valid this time, so the exchange gets as far as the ratio and fails there.
        // The next try enters exactly 1, which passes: the upper limit belongs to the range.
        host.SetText(w, IDC_COUNT, "7");
        host.SetText(w, IDC_RATIO, "1.5");
        host.AnswerMessageBox("Please enter a number between 0 and 1.", IDOK);
        host.Click(w, IDOK);
        EXPECT_EQ(w.GetDlgItem(IDC_RATIO), CWnd::GetFocus());
        host.SetText(w, IDC_RATIO, "1");
        host.Click(w, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(7, dlg.m_nCount);
    auto boxes = host.MessageBoxes();
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ(CString("Please enter an integer between 1 and 50."), boxes[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), boxes[0].type & MB_ICONMASK);
    EXPECT_EQ(CString("Please enter an integer."), boxes[1].text);
}

TEST(SampleDialog, DialogKeysAndTheCloseBox) {
    SampleResources res;
    // One host serves the three blocks, so the beep count at the end also shows that Escape and
    // Return made no sound.
    CScriptedHost host;
    {
        CSampleDlg dlg;
        host.OnDialog(IDD_SAMPLE, [&](CWnd& w) { host.PressKey(w, VK_ESCAPE); });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
    }
    {
        CSampleDlg dlg;
        dlg.m_strName = "kept";
        host.OnDialog(IDD_SAMPLE, [&](CWnd& w) {
            host.SetText(w, IDC_NAME, "typed");
            host.PressKey(w, VK_RETURN);  // the default button
        });
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(CString("typed"), dlg.m_strName);
    }
    {
        CSampleDlg dlg;
        host.OnDialog(IDD_SAMPLE, [&](CWnd& w) {
            w.GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
            // The call returns TRUE although the dialog stays, so ContinueModal is what shows that
            // it is still open.
            EXPECT_TRUE(AfxUserClose(&w));  // refused while Cancel is disabled
            EXPECT_TRUE(w.ContinueModal());
            w.GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
            AfxUserClose(&w);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_EQ(1, host.Beeps());
    }
}

TEST(SampleDialog, TemplateGeometryUsesTheFontsBaseUnits) {
    SampleResources res;
    auto t = AfxFindDialogTemplate(IDD_SAMPLE);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->bExtended);
    EXPECT_EQ(CString("Sample"), t->caption);
    EXPECT_EQ(8, t->pointSize);
    // Stops the test if the count differs, because items up to index 12 are read below.
    ASSERT_EQ(15u, t->items.size());
    // Short forms get the resource compiler's styles; NOT removes one.
    EXPECT_EQ(CString("Edit"), t->items[1].className);
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL),
              t->items[1].style);
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | ES_LEFT | WS_TABSTOP | ES_AUTOHSCROLL), t->items[2].style);
    EXPECT_EQ(static_cast<UINT>(IDC_STATIC), t->items[0].nID);
    EXPECT_EQ(static_cast<UINT>(IDI_SAMPLE), t->items[12].nTextID);

    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height. With 6 x 13 that turns 320 x 200 units into 320 * 6 / 4 = 480 by 200 * 13 / 8 =
    // 325 pixels.
    EXPECT_EQ(CSize(6, 13), AfxDialogBaseUnits(8));
    EXPECT_EQ(CSize(7, 15), AfxDialogBaseUnits(9));

    CScriptedHost host;
    CSampleDlg dlg;
    host.OnDialog(IDD_SAMPLE, [&](CWnd& w) {
        CRect rc;
        w.GetClientRect(&rc);
        EXPECT_EQ(CRect(0, 0, 480, 325), rc);  // 320 x 200 dialog units at 6 x 13
        CRect name;
        w.GetDlgItem(IDC_NAME)->GetWindowRect(&name);
        w.ScreenToClient(&name);
        // At 6 / 4 pixels a unit, the left edge of 75 is 50 units and the width of 150 is 100
        // units. GetWindowRect gives screen coordinates, hence the conversion before the
        // comparison.
        EXPECT_EQ(CRect(75, 11, 225, 34), name);
        // Centred on the screen, as the class library centres dialogs it did not move.
        CRect wr;
        w.GetWindowRect(&wr);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) / 2, wr.CenterPoint().x);
        auto* icon = static_cast<CStatic*>(w.GetDlgItem(IDC_ICON));
        EXPECT_NE(nullptr, icon->GetIcon());
        w.SendMessage(WM_COMMAND, IDCANCEL);
    });
    dlg.DoModal();
}

TEST(SampleDialog, UnscriptedOrMissingTemplates) {
    SampleResources res;
    CScriptedHost host;
    CDialog missing(4242);
    // -1 means that no dialog could be made, which a caller can tell from IDOK and IDCANCEL.
    EXPECT_EQ(-1, missing.DoModal());
}

// ---- modeless ------------------------------------------------------------------------------------

constexpr UINT WM_START_PICKER = WM_APP + 20;
// The value lies between WM_USER (1024) and WM_APP (32768), so it cannot collide with
// WM_START_PICKER.
constexpr UINT WM_PICKER_REPORT = 5208;  // numbered after the picker's template, as the program does

class CPickerDlg : public CDialog {
public:
    // The one open picker, or null. ShowInstance sets it and PostNcDestroy clears it, so it does
    // not outlive the object it points to.
    static CPickerDlg* s_pInstance;
    CWnd* m_pOwner = nullptr;

    static void ShowInstance(CWnd* pOwner) {
        if (!s_pInstance) {
            s_pInstance = new CPickerDlg;
            s_pInstance->m_pOwner = pOwner;
            s_pInstance->Create(IDD_PICKER, pOwner);
        }
        s_pInstance->ShowWindow(SW_SHOW);
    }
    // The base OnOK is not called, because it ends a modal loop and this dialog has none. The
    // order matters: the text is read while the edit control exists, the report is posted while
    // m_pOwner can be read, and DestroyWindow comes last because it leads to "delete this".
    void OnOK() override {
        CString name;
        GetDlgItemText(IDC_PICK, name);
        m_pOwner->PostMessage(WM_PICKER_REPORT, 1, static_cast<LPARAM>(name.GetLength()));
        DestroyWindow();
    }
    void OnCancel() override {
        m_pOwner->PostMessage(WM_PICKER_REPORT, 2, 0);
        DestroyWindow();
    }
    // Reached after OK, after Cancel and when the owner takes the dialog down with it, so the
    // pointer is cleared and the object freed in this one place. No member may be touched after
    // the delete.
    void PostNcDestroy() override {
        s_pInstance = nullptr;
        delete this;
    }
};
CPickerDlg* CPickerDlg::s_pInstance = nullptr;

class COwnerWnd : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> reports;
    std::thread::id reportThread;
    afx_msg LRESULT OnStartPicker(WPARAM, LPARAM) {
        CPickerDlg::ShowInstance(this);
        return 0;
    }
    afx_msg LRESULT OnPickerReport(WPARAM w, LPARAM l) {
        reports.emplace_back(w, l);
        reportThread = std::this_thread::get_id();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
    ON_MESSAGE(WM_START_PICKER, &COwnerWnd::OnStartPicker)
    ON_MESSAGE(WM_PICKER_REPORT, &COwnerWnd::OnPickerReport)
END_MESSAGE_MAP()

TEST(ModelessDialog, StartedFromAWorkerReportsToItsOwnerOnTheUiThread) {
    SampleResources res;
    CScriptedHost host;
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    HWND hOwner = owner.m_hWnd;
    // The worker uses the plain window handle and only posts. Joining it proves the message was
    // sent, yet no picker exists until this thread pumps, so the dialog is created on the UI
    // thread.
    std::thread worker([&] { PostMessage(hOwner, WM_START_PICKER, 0, 0); });
    worker.join();
    EXPECT_EQ(nullptr, CPickerDlg::s_pInstance);
    AfxPumpMessages();
    ASSERT_NE(nullptr, CPickerDlg::s_pInstance);
    CPickerDlg* picker = CPickerDlg::s_pInstance;
    EXPECT_TRUE(picker->IsWindowVisible());
    EXPECT_EQ(&owner, picker->GetOwner());
    CPickerDlg::ShowInstance(&owner);  // single instance
    EXPECT_EQ(picker, CPickerDlg::s_pInstance);

    host.SetText(*picker, IDC_PICK, "Plate 1");
    // OnOK destroys the dialog inside this click, so picker is a dangling pointer from here on.
    host.Click(*picker, IDOK);
    EXPECT_EQ(nullptr, CPickerDlg::s_pInstance);  // closing cleared the pointer
    EXPECT_TRUE(owner.reports.empty());           // the report waits in the queue
    AfxPumpMessages();
    ASSERT_EQ(1u, owner.reports.size());
    EXPECT_EQ(1u, owner.reports[0].first);
    // The length of "Plate 1", seven characters, sent in lParam; 1 in wParam stands for OK.
    EXPECT_EQ(7, owner.reports[0].second);
    EXPECT_EQ(std::this_thread::get_id(), owner.reportThread);

    // Destroying the owner destroys an open picker with it.
    CPickerDlg::ShowInstance(&owner);
    ASSERT_NE(nullptr, CPickerDlg::s_pInstance);
    owner.DestroyWindow();
    EXPECT_EQ(nullptr, CPickerDlg::s_pInstance);
}

// Modeless dialogs opened one after another do not stand exactly on top of each other: each
// further one centred where another stands moves down and right by a caption's height.
TEST(ModelessDialog, OneOpenedWhereAnotherStandsMovesOn) {
    SampleResources res;
    CScriptedHost host;
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    std::vector<std::unique_ptr<CDialog>> dialogs;
    std::vector<CRect> places;
    for (int i = 0; i < 3; i++) {
        dialogs.push_back(std::make_unique<CDialog>(IDD_PICKER));
        ASSERT_TRUE(dialogs.back()->Create(IDD_PICKER, &owner));
        // Each dialog is shown before the next is created, because a hidden one does not count as
        // occupying its place.
        dialogs.back()->ShowWindow(SW_SHOW);
        CRect r;
        dialogs.back()->GetWindowRect(&r);
        places.push_back(r);
    }
    EXPECT_GT(places[1].left, places[0].left);
    // The step is the same across and down, and the third dialog repeats it from the second.
    EXPECT_EQ(places[1].left - places[0].left, places[1].top - places[0].top);
    EXPECT_EQ(places[2].left - places[1].left, places[1].left - places[0].left);
    EXPECT_EQ(places[1].Size(), places[0].Size());
    // A hidden one leaves its place free again.
    dialogs[0]->ShowWindow(SW_HIDE);
    auto again = std::make_unique<CDialog>(IDD_PICKER);
    ASSERT_TRUE(again->Create(IDD_PICKER, &owner));
    CRect r;
    again->GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), places[0].TopLeft());
    // These CDialog objects do not delete themselves as the picker does: the windows are destroyed
    // here, and the objects go with their unique_ptr.
    again->DestroyWindow();
    for (auto& d : dialogs) d->DestroyWindow();
    owner.DestroyWindow();
}

} // namespace
