// The merge order dialog on the deck and drum project: orders of added and removed entries, the
// protected experimental data of the initial-model mode, the input-power mode's list, Cancel,
// and the merge page's Apply button.
#include "ShellDialogsFixture.h"
#include "app/HSEAOptions.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/PSheetHSEAOptions.h"
#include "core/ElementKinds.h"
#include "expsea/HSEADaqData.h"
#include "expsea/dialogs/MergeOrderDlg.h"
#include "platform/base/AtomicFile.h"
#include "platform/ui/ListBox.h"
#include "solver/HSEAGeneralData.h"

namespace MergeOrderDlgTest_cpp {

// The fixture gives each test a project with an analytical model and one experimental data set; a
// test adds the data sets it needs, scripts the dialog through the host and compares the dialog's
// working orders with those stored in the data sets. The model has order 1 and is not a row of the
// merge list, so row i of that list stands for order i + 2.
class MergeOrder : public shelltest::ShellDialogs {
protected:
    void SetUp() override {
        // The base comes first: the project and the model helper used below belong to it.
        ShellDialogs::SetUp();
        model = AddAnalyticalModel();
        daq = new CHSEADaqData(project, project->GetOctaveManager());
        project->AddChild(daq);
    }
    // The kind decides which mode of the dialog offers the data set. Order 0 keeps it out of the
    // merge; orders from 2 put it behind the model. The project takes the new object as a child,
    // and the tests never delete it.
    CHSEAData* AddData(const char* name, int nKind, int nOrder) {
        auto* p = new CHSEAGeneralData(name, project, nKind, project->GetOctaveManager());
        project->AddChild(p);
        p->SetMergeOrder(nOrder);
        return p;
    }
    // The cast is unchecked, so nID has to name a list box of exactly this window.
    static CListBox& List(CWnd& d, int nID) { return *static_cast<CListBox*>(d.GetDlgItem(nID)); }
    static std::vector<CString> Texts(CWnd& d, int nID) {
        std::vector<CString> texts;
        for (int i = 0; i < List(d, nID).GetCount(); i++) {
            CString s;
            // A name such as "A #3" is cut at the mark to "A", and one without the mark is kept
            // whole. Names given to AddData therefore must not contain " #" themselves.
            List(d, nID).GetText(i, s);
            // Without the serial number the project adds to a data set's name.
            const int nMark = s.Find(" #");
            texts.push_back(nMark < 0 ? s : s.Left(nMark));
        }
        return texts;
    }
    static BOOL Enabled(CWnd& d, int nID) { return d.GetDlgItem(nID)->IsWindowEnabled(); }

    CASEAModelData* model = nullptr;
    CHSEADaqData* daq = nullptr;
    // GoogleTest builds a new fixture for each test, so handlers and message box answers scripted
    // in one test do not reach the next.
    CScriptedHost host;
};


// Three entries and one more: the new one takes order 5; a removal numbers them 1..k again. The
// data sets take the orders only on OK.
TEST_F(MergeOrder, AddAndRemoveNumberTheEntries) {
    CHSEAData* a = AddData("A", kKindClfData, 2);
    CHSEAData* b = AddData("B", kKindClfData, 3);
    CHSEAData* c = AddData("C", kKindClfData, 4);
    CHSEAData* d = AddData("D", kKindEnergyRatioData, 0);
    CHSEAData* power = AddData("Power", kKindInputPowerData, 0);
    // Order 5 is the very number D is to get. The experimental data count as -1 in this mode, so
    // they do not push D on to 6.
    daq->SetMergeOrder(5);
    CMergeOrderDlg dialog(project, model, 0, 0, 0);
    // The handler has to be registered before DoModal, which runs it while the dialog is open.
    // That is why it can question both the window and the dialog object.
    host.OnDialog(CMergeOrderDlg::IDD, [&](CWnd& w) {
        CString title;
        w.GetWindowText(title);
        CString expected;
        expected.LoadString(7377);
        EXPECT_EQ(expected, title);
        EXPECT_EQ((std::vector<CString>{"A", "B", "C"}), Texts(w, CMergeOrderDlg::IDC_MERGE_LIST));
        EXPECT_EQ((std::vector<CString>{"D"}), Texts(w, CMergeOrderDlg::IDC_AVAILABLE_LIST));
        EXPECT_FALSE(Enabled(w, CMergeOrderDlg::IDC_ADD));
        EXPECT_FALSE(Enabled(w, CMergeOrderDlg::IDC_REMOVE));
        CScriptedHost::Select(w, CMergeOrderDlg::IDC_AVAILABLE_LIST, 0);
        EXPECT_TRUE(Enabled(w, CMergeOrderDlg::IDC_ADD));
        CScriptedHost::Click(w, CMergeOrderDlg::IDC_ADD);
        // The model and A, B, C hold 1 to 4, so D gets 5 in the dialog, while the data set itself
        // still says 0.
        EXPECT_EQ(5, dialog.GetMergeOrder(d));
        EXPECT_EQ(0, d->GetMergeOrder());
        EXPECT_EQ(-1, dialog.GetMergeOrder(daq));
        // Row 1 is B, with order 3. Taking it out closes the gap: C goes from 4 to 3 and D from 5
        // to 4.
        CScriptedHost::Select(w, CMergeOrderDlg::IDC_MERGE_LIST, 1);
        EXPECT_TRUE(Enabled(w, CMergeOrderDlg::IDC_UP));
        CScriptedHost::Click(w, CMergeOrderDlg::IDC_REMOVE);
        EXPECT_EQ((std::vector<CString>{"A", "C", "D"}), Texts(w, CMergeOrderDlg::IDC_MERGE_LIST));
        EXPECT_EQ(1, dialog.GetMergeOrder(model));
        EXPECT_EQ(2, dialog.GetMergeOrder(a));
        EXPECT_EQ(0, dialog.GetMergeOrder(b));
        EXPECT_EQ(3, dialog.GetMergeOrder(c));
        EXPECT_EQ(4, dialog.GetMergeOrder(d));
        // Down and up exchange neighbours.
        CScriptedHost::Select(w, CMergeOrderDlg::IDC_MERGE_LIST, 0);
        CScriptedHost::Click(w, CMergeOrderDlg::IDC_DOWN);
        EXPECT_EQ((std::vector<CString>{"C", "A", "D"}), Texts(w, CMergeOrderDlg::IDC_MERGE_LIST));
        // The selection moves along with the entry, so A is still the chosen row after going from
        // 0 to 1.
        EXPECT_EQ(1, List(w, CMergeOrderDlg::IDC_MERGE_LIST).GetCurSel());
        CScriptedHost::Select(w, CMergeOrderDlg::IDC_MERGE_LIST, 2);
        EXPECT_FALSE(Enabled(w, CMergeOrderDlg::IDC_DOWN));
        CScriptedHost::Click(w, CMergeOrderDlg::IDC_UP);
        EXPECT_EQ((std::vector<CString>{"C", "D", "A"}), Texts(w, CMergeOrderDlg::IDC_MERGE_LIST));
        CScriptedHost::Click(w, IDOK);
    });
    ASSERT_EQ(IDOK, dialog.DoModal());
    // The final list C, D, A gives the orders 2, 3 and 4 behind the model's 1.
    EXPECT_EQ(1, model->GetMergeOrder());
    EXPECT_EQ(4, a->GetMergeOrder());
    EXPECT_EQ(0, b->GetMergeOrder());
    EXPECT_EQ(2, c->GetMergeOrder());
    EXPECT_EQ(3, d->GetMergeOrder());
    EXPECT_EQ(-1, daq->GetMergeOrder());
    // Not of the mode's kind: out of the merge.
    EXPECT_EQ(0, power->GetMergeOrder());
}

TEST_F(MergeOrder, CancelLeavesEveryOrderAsItWas) {
    CHSEAData* a = AddData("A", kKindClfData, 2);
    CHSEAData* b = AddData("B", kKindClfData, 0);
    // The starting orders differ from what this mode works with (1 for the model, -1 for the
    // experimental data), so a write on opening or on Cancel would show up below.
    model->SetMergeOrder(0);
    daq->SetMergeOrder(3);
    CMergeOrderDlg dialog(project, model, 0, 0, 0);
    host.OnDialog(CMergeOrderDlg::IDD, [&](CWnd& w) {
        CScriptedHost::Click(w, CMergeOrderDlg::IDC_ADD_ALL);
        CScriptedHost::Click(w, CMergeOrderDlg::IDC_REMOVE_ALL);
        CScriptedHost::Click(w, IDCANCEL);
    });
    ASSERT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(2, a->GetMergeOrder());
    EXPECT_EQ(0, b->GetMergeOrder());
    EXPECT_EQ(0, model->GetMergeOrder());
    EXPECT_EQ(3, daq->GetMergeOrder());
}

// The experimental data stand second and stay; nothing but the models and them leaves two empty
// lists in the other modes.
TEST_F(MergeOrder, InitialModelModeKeepsTheExperimentalData) {
    // No model is passed in; the dialog finds the project's model itself, as GetBaseModel confirms
    // after OK.
    CMergeOrderDlg dialog(project, nullptr, 0, 0, 1);
    host.OnDialog(CMergeOrderDlg::IDD, [&](CWnd& w) {
        EXPECT_EQ((std::vector<CString>{daq->GetName()}), Texts(w, CMergeOrderDlg::IDC_MERGE_LIST));
        EXPECT_EQ(2, dialog.GetMergeOrder(daq));
        EXPECT_EQ(1, dialog.GetMergeOrder(model));
        CScriptedHost::Select(w, CMergeOrderDlg::IDC_MERGE_LIST, 0);
        EXPECT_FALSE(Enabled(w, CMergeOrderDlg::IDC_REMOVE));
        CScriptedHost::Click(w, CMergeOrderDlg::IDC_REMOVE_ALL);
        EXPECT_EQ(1u, Texts(w, CMergeOrderDlg::IDC_MERGE_LIST).size());
        CScriptedHost::Click(w, IDOK);
    });
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(2, daq->GetMergeOrder());
    EXPECT_EQ(model, dialog.GetBaseModel());

    // The experimental data now hold order 2 from the first dialog, yet this mode lists them on
    // neither side.
    CMergeOrderDlg merge(project, nullptr, 0, 0, 0);
    host.OnDialog(CMergeOrderDlg::IDD, [&](CWnd& w) {
        EXPECT_TRUE(Texts(w, CMergeOrderDlg::IDC_MERGE_LIST).empty());
        EXPECT_TRUE(Texts(w, CMergeOrderDlg::IDC_AVAILABLE_LIST).empty());
        EXPECT_FALSE(Enabled(w, CMergeOrderDlg::IDC_ADD));
        CScriptedHost::Click(w, IDCANCEL);
    });
    merge.DoModal();
}

TEST_F(MergeOrder, InputPowerModeListsOnlyInputPowerData) {
    CHSEAData* a = AddData("A", kKindClfData, 2);
    AddData("Power 1", kKindInputPowerData, 0);
    AddData("Power 2", kKindInputPowerData, 0);
    CMergeOrderDlg dialog(project, model, 0, 1, 0);
    host.OnDialog(CMergeOrderDlg::IDD, [&](CWnd& w) {
        CString title, expected;
        w.GetWindowText(title);
        expected.LoadString(7378);
        EXPECT_EQ(expected, title);
        EXPECT_TRUE(Texts(w, CMergeOrderDlg::IDC_MERGE_LIST).empty());
        EXPECT_EQ((std::vector<CString>{"Power 1", "Power 2"}), Texts(w, CMergeOrderDlg::IDC_AVAILABLE_LIST));
        // A keeps its stored order 2 but counts as 0 here, being of another kind.
        EXPECT_EQ(0, dialog.GetMergeOrder(a));
        CScriptedHost::Select(w, CMergeOrderDlg::IDC_AVAILABLE_LIST, 1);
        CScriptedHost::Click(w, CMergeOrderDlg::IDC_ADD);
        CScriptedHost::Click(w, IDOK);
    });
    ASSERT_EQ(IDOK, dialog.DoModal());
    // The document's merge of input powers runs through the installed dialog.
    std::unique_ptr<CMElementList> list(project->GetMergeList());
    ASSERT_EQ(2, list->GetCount());
    EXPECT_EQ(model, list->GetAt(0));
    // Find returning 0 means the name begins with "Power 2"; a serial number may follow.
    EXPECT_EQ(0, list->GetAt(1)->GetName().Find("Power 2"));
    EXPECT_TRUE(COrvaneDoc::HasMergeOrderDialog());
}

// Apply stores the five options and writes them; a store that cannot be written shows 1066 and
// leaves Apply enabled, the options holding the new values.
TEST_F(MergeOrder, TheMergePageAppliesAndSavesItsOptions) {
    CHSEAOptions* options = project->GetOptions();
    options->m_bKeepClfReciprocity = 0;
    options->m_nDlfConstraint = 1;
    CPSheetHSEAOptions sheet("Options", options);
    host.OnDialog(0, [&](CWnd& d) {
        CPPageMerge& page = sheet.m_PageMerge;
        // The click turns the option from 0 to 1, which enables Apply.
        CScriptedHost::Click(page, CPPageMerge::IDC_KEEP_RECIPROCITY);
        EXPECT_TRUE(page.GetDlgItem(CPPageMerge::IDC_SAVE_DEFAULTS)->IsWindowEnabled());
        CScriptedHost::Click(page, CPPageMerge::IDC_SAVE_DEFAULTS);
        EXPECT_FALSE(page.GetDlgItem(CPPageMerge::IDC_SAVE_DEFAULTS)->IsWindowEnabled());
        int n = -1;
        EXPECT_TRUE(ReadRegOptionIntByName("ORV_KeepClfReciprocity", n));
        EXPECT_EQ(1, n);
        EXPECT_TRUE(ReadRegOptionIntByName("ORV_DlfConstraint", n));
        EXPECT_EQ(1, n);

        CScriptedHost::Click(page, CPPageMerge::IDC_DLF_FIRST);
        // Every atomic write fails from here until the hook is cleared, which happens right after
        // the one click that needs it.
        AfxSetAtomicWriteFaultHook([](AtomicWriteStep) { return AtomicWriteFault::fail; });
        host.AnswerMessageBox("registry", IDOK);
        CScriptedHost::Click(page, CPPageMerge::IDC_SAVE_DEFAULTS);
        AfxSetAtomicWriteFaultHook(nullptr);
        EXPECT_TRUE(page.GetDlgItem(CPPageMerge::IDC_SAVE_DEFAULTS)->IsWindowEnabled());
        // The two now differ: the option in memory is 0, while the store still has the 1 from the
        // first Apply.
        EXPECT_EQ(0, options->m_nDlfConstraint);
        EXPECT_TRUE(ReadRegOptionIntByName("ORV_DlfConstraint", n));
        EXPECT_EQ(1, n);
        CScriptedHost::Click(d, IDCANCEL);
    });
    sheet.DoModal();
}

}  // namespace MergeOrderDlgTest_cpp
