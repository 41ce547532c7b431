// The frequency band editor on a third-octave project from 100 Hz to 5000 Hz: bands of one's own
// between the standard ones, refused where they would be standard or outside, deleted again;
// the standard bands stay.
#include <vector>

#include "ShellDialogsFixture.h"
#include "app/dialogs/DlgFreqInfo.h"
#include "app/dialogs/DlgInsertFreq.h"
#include "core/OctaveManager.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"

using namespace shelltest;

namespace {

class BandEditor : public ShellDialogs {
protected:
    void SetUp() override {
        ShellDialogs::SetUp();
        std::vector<double> centres, lowers, uppers;
        ASSERT_TRUE(BuildStandardBands(0, 100, 5000, centres, lowers, uppers));
        project->GetOctaveManager()->SetBands(0, centres, lowers, uppers);
        ASSERT_EQ(project->GetOctaveManager()->GetCount(), 18);
    }
    // Answers the insert dialog with a centre and a half width (the limits follow).
    void Insert(CWnd& editor, const char* centre, const char* halfWidth = "12") {
        host.OnDialog(CDlgInsertFreq::IDD, [=](CWnd& d) {
            CScriptedHost::SetText(d, CDlgInsertFreq::IDC_HALF_WIDTH, halfWidth);
            CScriptedHost::SetText(d, CDlgInsertFreq::IDC_CENTRE, centre);
            CScriptedHost::Click(d, IDOK);
        });
        CScriptedHost::Click(editor, CDlgFreqInfo::IDC_INSERT);
    }
    static CListCtrl& List(CWnd& d) { return *static_cast<CListCtrl*>(d.GetDlgItem(CDlgFreqInfo::IDC_BANDS)); }
    static std::string Row(CWnd& d, int i) {
        CListCtrl& list = List(d);
        return (list.GetItemText(i, 0) + "|" + list.GetItemText(i, 1) + "|" + list.GetItemText(i, 2) + "|" +
                list.GetItemText(i, 3)).str();
    }
    int RowOf(CWnd& d, const char* centre) {
        for (int i = 0; i < List(d).GetItemCount(); i++)
            if (List(d).GetItemText(i, 1) == centre) return i;
        return -1;
    }
    CScriptedHost host;
};

TEST_F(BandEditor, OwnBandsGoBetweenTheStandardOnes) {
    CDlgFreqInfo dlg;
    host.OnDialog(CDlgFreqInfo::IDD, [&](CWnd& d) {
        ASSERT_EQ(List(d).GetItemCount(), 18);
        EXPECT_EQ(Row(d, 0), "|100|89.1|112");
        for (const char* centre : {"1000", "50", "6000", "100", "5000"}) {
            host.AnswerMessageBox("cannot be inserted", IDOK);
            Insert(d, centre);
            EXPECT_EQ(List(d).GetItemCount(), 18) << centre;
        }
        Insert(d, "1100");
        ASSERT_EQ(List(d).GetItemCount(), 19);
        const int i = RowOf(d, "1100");
        EXPECT_EQ(Row(d, i - 1).substr(0, 6), "|1000|");
        EXPECT_EQ(Row(d, i), "*|1100|1088|1112");
        EXPECT_EQ(Row(d, i + 1).substr(0, 6), "|1250|");
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.IsChanged());
    COctaveManager bands;
    dlg.GetBands(bands);
    EXPECT_EQ(bands.GetDomainType(), 0);
    ASSERT_EQ(bands.GetCount(), 19);
    EXPECT_EQ(bands.GetFrequency(11), 1100);
    EXPECT_EQ(bands.GetLowerFrequency(11), 1088);
    EXPECT_EQ(bands.GetUpperFrequency(11), 1112);
    EXPECT_EQ(project->GetOctaveManager()->GetCount(), 18);  // the project is the caller's to change
}

// A band whose lower limit is not above 0 is refused by the insert dialog itself.
TEST_F(BandEditor, TheInsertDialogWantsAllFourValuesAboveZero) {
    CDlgInsertFreq dlg;
    host.OnDialog(CDlgInsertFreq::IDD, [&](CWnd& d) {
        CScriptedHost::SetText(d, CDlgInsertFreq::IDC_CENTRE, "5");
        CString text;
        d.GetDlgItemText(CDlgInsertFreq::IDC_LOWER, text);
        EXPECT_EQ(text, "0");
        d.GetDlgItemText(CDlgInsertFreq::IDC_UPPER, text);
        EXPECT_EQ(text, "17");
        CScriptedHost::Click(d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        CScriptedHost::SetText(d, CDlgInsertFreq::IDC_CENTRE, "99990");  // upper capped
        d.GetDlgItemText(CDlgInsertFreq::IDC_UPPER, text);
        EXPECT_EQ(text, "100000");
        CScriptedHost::Click(d, IDCANCEL);
    });
    host.AnswerMessageBox("must all be above 0", IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_dCentre, 0);
    EXPECT_EQ(dlg.m_dHalfWidth, 0);
}

// Deleting a standard and an added band removes the added one and names the standard one.
TEST_F(BandEditor, StandardBandsStay) {
    CDlgFreqInfo dlg;
    host.OnDialog(CDlgFreqInfo::IDD, [&](CWnd& d) {
        Insert(d, "1100");
        CScriptedHost::Click(d, CDlgFreqInfo::IDC_DELETE);  // no row chosen: nothing asked
        List(d).SetItemState(RowOf(d, "1000"), LVIS_SELECTED, LVIS_SELECTED);
        List(d).SetItemState(RowOf(d, "1100"), LVIS_SELECTED, LVIS_SELECTED);
        host.AnswerMessageBox("Delete the selected items", IDNO);
        CScriptedHost::Click(d, CDlgFreqInfo::IDC_DELETE);
        EXPECT_EQ(List(d).GetItemCount(), 19);
        host.AnswerMessageBox("Delete the selected items", IDYES);
        host.AnswerMessageBox("1000 Hz is a standard band", IDOK);
        CScriptedHost::Click(d, CDlgFreqInfo::IDC_DELETE);
        EXPECT_EQ(List(d).GetItemCount(), 18);
        EXPECT_EQ(RowOf(d, "1100"), -1);
        EXPECT_GE(RowOf(d, "1000"), 0);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.IsChanged());
    EXPECT_EQ(host.MessageBoxes().size(), 3u);
}

} // namespace
