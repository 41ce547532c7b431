// The generic selection dialogs: bands (with the band choice kept from run to run), checked
// items, one item with its data, one string.
#include <gtest/gtest.h>

#include <vector>

#include "app/dialogs/DlgSelectFreq.h"
#include "app/dialogs/DlgSelectItem.h"
#include "app/dialogs/DlgSelectItems.h"
#include "app/dialogs/DlgSelectList.h"
#include "core/OctaveManager.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UserInput.h"
#include "support/ScriptedHost.h"

namespace {

// Gives a manager the standard bands from start to end. The same leading 0 goes to
// BuildStandardBands and SetBands. The ranges below differ by three bands at the low end (50, 63
// and 80), hence 24 bands against 21.
void MakeBands(COctaveManager& bands, double start, double end) {
    std::vector<double> c, l, u;
    BuildStandardBands(0, start, end, c, l, u);
    bands.SetBands(0, c, l, u);
}

// Returns the check states in row order, so comparing the result with a whole vector checks the
// number of rows too. The control is not tested for null: nID must name a check list box of d.
std::vector<int> Checks(CWnd& d, int nID) {
    auto* list = static_cast<CCheckListBox*>(d.GetDlgItem(nID));
    std::vector<int> checks;
    for (int i = 0; i < list->GetCount(); i++) checks.push_back(list->GetCheck(i));
    return checks;
}

TEST(SelectionDialogs, TheBandChoiceIsKeptWhileTheBandCountStays) {
    CScriptedHost host;
    COctaveManager bands21, bands24;
    MakeBands(bands21, 100, 10000);
    MakeBands(bands24, 50, 10000);
    // The last step relies on these counts being different, so they are pinned down before any
    // dialog uses the bands.
    ASSERT_EQ(bands21.GetCount(), 21);
    ASSERT_EQ(bands24.GetCount(), 24);

    CDlgSelectFreq first;
    first.SetOctaveManager(&bands21);
    // The script is registered before DoModal, which runs it; it has to end with a click that
    // closes the dialog.
    host.OnDialog(CDlgSelectFreq::IDD, [&](CWnd& d) {
        EXPECT_EQ(Checks(d, 4437), std::vector<int>(21, 1));
        CString text;
        static_cast<CListBox*>(d.GetDlgItem(4437))->GetText(0, text);
        EXPECT_EQ(text, "100");
        // Rows count from 0 at band 100, so rows 2 and 5 are the bands 160 and 315.
        AfxUserCheck(d.GetDlgItem(4437), 2, FALSE);
        AfxUserCheck(d.GetDlgItem(4437), 5, FALSE);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(first.DoModal(), IDOK);
    // BandFlags belongs to the class, not to the dialog object, which is how the choice reaches
    // the next dialog. Its index is the row.
    EXPECT_EQ(CDlgSelectFreq::BandFlags[2], 0);

    // The next run starts with that choice; "all bands" cleared clears every band; Cancel keeps
    // the flags.
    CDlgSelectFreq second;
    second.SetOctaveManager(&bands21);
    host.OnDialog(CDlgSelectFreq::IDD, [&](CWnd& d) {
        std::vector<int> expected(21, 1);
        expected[2] = expected[5] = 0;
        EXPECT_EQ(Checks(d, 4437), expected);
        CScriptedHost::Click(d, 4431);
        EXPECT_EQ(Checks(d, 4437), std::vector<int>(21, 0));
        CScriptedHost::Click(d, IDCANCEL);
    });
    ASSERT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(CDlgSelectFreq::BandFlags[2], 0);
    // Flag 2 was 0 before this run, so it cannot tell a kept choice from a cleared one. Flag 3
    // can: it would be 0 if the cancelled clearing had been stored.
    EXPECT_EQ(CDlgSelectFreq::BandFlags[3], 1);

    CDlgSelectFreq other;
    other.SetOctaveManager(&bands24);
    // Setting a manager with another band count is enough to reset the flags, without a run: 21
    // flags become 24, all set, and the cleared 2 and 5 are forgotten.
    EXPECT_EQ(CDlgSelectFreq::BandFlags, std::vector<int>(24, 1));
}

TEST(SelectionDialogs, ItemsFollowTheirRecords) {
    CScriptedHost host;
    // Only the addresses matter: they are the data pointers that identify the records in the
    // result.
    int a = 1, b = 2, c = 3;
    CDlgSelectItem dlg;
    dlg.m_strCaption = "Experiments";
    dlg.m_Items.Add("Exp 1", 1, &a);
    dlg.m_Items.Add("Exp 2", 0, &b);
    dlg.m_Items.Add("Exp 3", 0, &c);
    host.OnDialog(CDlgSelectItem::IDD, [&](CWnd& d) {
        auto* list = static_cast<CCheckListBox*>(d.GetDlgItem(4641));
        EXPECT_EQ(Checks(d, 4641), (std::vector<int>{1, 0, 0}));
        // A record renamed between refreshes keeps its row.
        dlg.m_Items.GetAt(1).strName = "Renamed";
        dlg.RefreshList();
        CString text;
        list->GetText(1, text);
        EXPECT_EQ(text, "Renamed");
        EXPECT_EQ(list->GetCount(), 3);
        CScriptedHost::Click(d, 4773);
        EXPECT_EQ(Checks(d, 4641), (std::vector<int>{1, 1, 1}));
        // This button clears all three checks; otherwise the single checked record expected at the
        // end would not come out.
        CScriptedHost::Click(d, 4774);
        AfxUserCheck(list, 2, TRUE);
        // The record follows the click at once, while the dialog is still open and before OK.
        EXPECT_EQ(dlg.m_Items.GetAt(2).nCheck, 1);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::vector<void*> data;
    EXPECT_EQ(dlg.m_Items.GetCheckedData(data), 1);
    EXPECT_EQ(data, std::vector<void*>{&c});
}

TEST(SelectionDialogs, OneItemWithItsData) {
    CScriptedHost host;
    int first = 1, second = 2;
    CDlgSelectItems cancelled;
    cancelled.AddItem("a.daq", &first);
    host.OnDialog(CDlgSelectItems::IDD, [&](CWnd& d) {
        // A row is selected before Cancel, so the empty name and null data below show that the
        // selection is dropped.
        CScriptedHost::Select(d, 4735, 0);
        CScriptedHost::Click(d, IDCANCEL);
    });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.GetResultName().IsEmpty());
    EXPECT_EQ(cancelled.GetResultData(), nullptr);

    CDlgSelectItems dlg;
    dlg.AddItem("a.daq", &first);
    dlg.AddItem("a much longer file name of the second measurement.daq", &second);
    host.OnDialog(CDlgSelectItems::IDD, [&](CWnd& d) {
        // OK is disabled until a row is selected, so the selection has to come before the click.
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        CScriptedHost::Select(d, 4735, 1);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The long name comes back whole, with the pointer added beside it.
    EXPECT_EQ(dlg.GetResultName(), "a much longer file name of the second measurement.daq");
    EXPECT_EQ(dlg.GetResultData(), &second);
}

TEST(SelectionDialogs, OneStringOfAList) {
    CScriptedHost host;
    CStringList strings;
    strings.AddTail("Energy");
    strings.AddTail("Level");
    CDlgSelectList dlg;
    dlg.SetList(strings);
    host.OnDialog(CDlgSelectList::IDD, [&](CWnd& d) {
        CScriptedHost::Click(d, IDOK);  // nothing chosen: stays
        EXPECT_TRUE(d.IsWindowVisible());
        CScriptedHost::Select(d, 4437, 1);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strResult, "Level");

    // The same object runs again while it still holds "Level". After Cancel the result must be
    // neither that nor the newly selected "Energy", but empty.
    host.OnDialog(CDlgSelectList::IDD, [&](CWnd& d) {
        CScriptedHost::Select(d, 4437, 0);
        CScriptedHost::Click(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.m_strResult.IsEmpty());
}

} // namespace
