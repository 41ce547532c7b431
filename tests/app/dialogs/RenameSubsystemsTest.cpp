// The rename subsystems dialog driven through the scripted host: each pair is checked when it is
// added, the set on OK; listed names leave the drop-down and come back when their pair goes;
// removing selected rows removes exactly those pairs.
#include <gtest/gtest.h>

#include "app/dialogs/DlgRenameSubsystems.h"
#include "app/dialogs/ShellDialogsFixture.h"
#include "core/SubsystemTable.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"

using namespace shelltest;

namespace {

using Names_RenameSubsystems = std::vector<std::string>;
using D = CDlgRenameSubsystems;

Names_RenameSubsystems Offered(CWnd& dlg) {
    Names_RenameSubsystems names;
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(D::IDC_SUBSYSTEM));
    for (int i = 0; combo && i < combo->GetCount(); i++) {
        CString text;
        combo->GetLBText(i, text);
        names.push_back(text.str());
    }
    return names;
}

Names_RenameSubsystems Rows(CWnd& dlg) {
    Names_RenameSubsystems rows;
    auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(D::IDC_LIST));
    for (int i = 0; list && i < list->GetItemCount(); i++)
        rows.push_back((list->GetItemText(i, 0) + ">" + list->GetItemText(i, 1)).str());
    return rows;
}

Names_RenameSubsystems Names__RenameSubsystems(const CHSEASubsystemTable& table) {
    Names_RenameSubsystems names;
    for (int i = 0; i < table.GetCount(); i++) names.push_back(table.GetName(i).str());
    return names;
}

class RenameSubsystems : public ShellDialogs {
protected:
    void SetUp() override {
        ShellDialogs::SetUp();
        for (const char* name : {"Plate10", "Plate1", "Plate2", "Roof", "Box"}) project->GetSubsystemTable().Add(name);
    }
    // Picks the subsystem, types the new name and clicks Add.
    static void Add(CWnd& d, const char* before, const char* after) {
        if (*before) CScriptedHost::SelectText(d, D::IDC_SUBSYSTEM, before);
        CScriptedHost::SetText(d, D::IDC_NEW_NAME, after);
        CScriptedHost::Click(d, D::IDC_ADD);
    }
    CScriptedHost host;
};

TEST_F(RenameSubsystems, PairsAreCheckedWhenAddedAndTogetherOnOk) {
    D dlg;
    host.AnswerMessageBox("Choose the subsystem", IDOK);
    host.AnswerMessageBox("Plate1 is the same", IDOK);
    host.AnswerMessageBox("Plate2 is a subsystem of the project", IDOK);
    host.AnswerMessageBox("Deck-L is listed already", IDOK);
    host.AnswerMessageBox("Add at least one pair", IDOK);
    host.AnswerMessageBox("Deck-L needs the other side", IDOK);
    host.OnDialog(D::IDD, [&](CWnd& d) {
        EXPECT_EQ(Offered(d), (Names_RenameSubsystems{"Plate10", "Plate1", "Plate2", "Roof", "Box"}));
        CScriptedHost::Click(d, IDOK);          // no pair yet
        Add(d, "", "Deck-L");                   // no subsystem chosen
        // Choosing a subsystem starts the new name from the old one.
        CScriptedHost::SelectText(d, D::IDC_SUBSYSTEM, "Plate1");
        CString text;
        d.GetDlgItemText(D::IDC_NEW_NAME, text);
        EXPECT_EQ(text, "Plate1");
        CScriptedHost::Click(d, D::IDC_ADD);    // the same name
        Add(d, "Plate1", "Plate2");             // a name the project has
        Add(d, "Plate1", "Deck-L");
        EXPECT_EQ(Rows(d), (Names_RenameSubsystems{"Plate1>Deck-L"}));
        // Only Plate1 leaves the drop-down, not Plate10 that starts like it.
        EXPECT_EQ(Offered(d), (Names_RenameSubsystems{"Plate10", "Plate2", "Roof", "Box"}));
        d.GetDlgItemText(D::IDC_NEW_NAME, text);
        EXPECT_TRUE(text.IsEmpty());
        Add(d, "Plate2", "Deck-L");             // the new name is listed
        CScriptedHost::Click(d, IDOK);          // Deck-L without Deck-R
        Add(d, "Plate2", "Deck-R");
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    CHSEASubsystemTable before, after;
    before.Add("stale");
    dlg.GetRenamePairs(before, after);
    EXPECT_EQ(Names__RenameSubsystems(before), (Names_RenameSubsystems{"Plate1", "Plate2"}));
    EXPECT_EQ(Names__RenameSubsystems(after), (Names_RenameSubsystems{"Deck-L", "Deck-R"}));
}

TEST_F(RenameSubsystems, RemovingSelectedRowsRemovesThosePairsAndOffersTheNamesAgain) {
    D dlg;
    host.AnswerMessageBox("Select the pairs", IDOK);
    host.OnDialog(D::IDD, [&](CWnd& d) {
        Add(d, "Plate1", "A");
        Add(d, "Plate2", "B");
        Add(d, "Roof", "C");
        EXPECT_EQ(Offered(d), (Names_RenameSubsystems{"Plate10", "Box"}));
        CScriptedHost::Click(d, D::IDC_REMOVE);  // nothing selected
        auto* list = static_cast<CListCtrl*>(d.GetDlgItem(D::IDC_LIST));
        list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        CScriptedHost::Click(d, D::IDC_REMOVE);
        EXPECT_EQ(Rows(d), (Names_RenameSubsystems{"Plate2>B"}));
        EXPECT_EQ(Offered(d), (Names_RenameSubsystems{"Plate10", "Plate1", "Roof", "Box"}));
        CScriptedHost::Click(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
