// The input and target subsystem editor driven by control id, and its groups kept through a
// save and reload of the project.
#include <gtest/gtest.h>

#include "app/ExampleProject.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UserInput.h"
#include "solver/dialogs/DlgSelectSrc.h"
#include "support/ScriptedHost.h"

namespace {

using apptest::Project;

// Copies the names in index order, so a comparison with a literal vector checks the order of a
// table as well as its content. An empty table gives an empty vector.
std::vector<CString> Names(const CHSEASubsystemTable& table) {
    std::vector<CString> names;
    for (int i = 0; i < table.GetCount(); i++) names.push_back(table.GetName(i));
    return names;
}

// The tree item of a name (below its group's root); null when it is not shown.
HTREEITEM FindItem(CTreeCtrl* tree, const CString& name) {
    // The outer loop walks the group roots and the inner one their children. The text of a root
    // itself is not compared, so a label such as "[Rear]" is not found here.
    for (HTREEITEM root = tree->GetRootItem(); root; root = tree->GetNextSiblingItem(root))
        for (HTREEITEM item = tree->GetChildItem(root); item; item = tree->GetNextSiblingItem(item))
            if (tree->GetItemText(item) == name) return item;
    return nullptr;
}

// The host is a member, so it exists before a test registers its dialog script and lasts until the
// dialog has closed.
class SelectSrc : public Project {
protected:
    void SetUp() override {
        Project::SetUp();
        project = MakeBase(Path("src.kvp"));
    }
    // Takes a name in the open picker as the user does.
    static void Take(CDlgSelectSrc& dlg, const char* name) {
        CDlgSelectSubsystem* picker = dlg.GetPicker();
        // A failed ASSERT returns from this helper alone; the script that called it goes on with
        // its next line.
        ASSERT_NE(picker, nullptr);
        // OK in the picker takes the selected name and leaves the picker open, which is why
        // several calls can follow one click on an Add button. Closing it takes IDCANCEL.
        CScriptedHost::SelectText(*picker, CDlgSelectSubsystem::IDC_SUBSYSTEM, name);
        CScriptedHost::Click(*picker, IDOK);
    }

    CScriptedHost host;
    CHSEAProject* project = nullptr;
};

// The script runs inside DoModal and checks the dialog's own tables. After OK the project is
// stored, loaded into a second object and compared there.
TEST_F(SelectSrc, EditedGroupsReachTheProjectAndSurviveSaveAndReload) {
    // The order of adding counts: ROOM-C comes first and is the main target until the script moves
    // WALL-C above it.
    project->GetInputGroups()->AddTargetSubsystem("ROOM-C");
    project->GetInputGroups()->AddTargetSubsystem("WALL-C");
    host.OnDialog(CDlgSelectSrc::IDD, [&](CWnd& wnd) {
        auto& dlg = static_cast<CDlgSelectSrc&>(wnd);
        // Both targets are set by now, so targets alone do not enable OK.
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        CScriptedHost::Click(dlg, CDlgSelectSrc::IDC_ADD_STRUCTURE);
        ASSERT_NE(dlg.GetPicker(), nullptr);
        // The structure picker offers names without the suffix that targets such as "WALL-C"
        // carry, and leaves out ROOM, which the acoustic picker offers.
        EXPECT_EQ(Names(dlg.GetPicker()->m_Table), (std::vector<CString>{"FLOOR", "WALL"}));
        Take(dlg, "WALL");
        Take(dlg, "FLOOR");
        Take(dlg, "WALL");  // held already: nothing changes
        // The group keeps the order in which names were taken, not the order of the picker.
        EXPECT_EQ(Names(*dlg.GetStructureGroup(0)), (std::vector<CString>{"WALL", "FLOOR"}));
        // Moving FLOOR down twice: [Rear], then [Center].
        auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(CDlgSelectSrc::IDC_GROUPS));
        CWnd* spin = dlg.GetDlgItem(CDlgSelectSrc::IDC_GROUP_SPIN);
        // FLOOR goes from group 0 to 1, then to 2; the third click finds it in the last group and
        // leaves it there. The item is looked up by name in each round, so no handle from before a
        // move is used.
        for (int k = 0; k < 3; k++) {
            ASSERT_TRUE(kv_ui::TreeUserSelect(tree, FindItem(tree, "FLOOR")));
            kv_ui::SpinUserClick(spin, 1);
        }
        EXPECT_EQ(Names(*dlg.GetStructureGroup(2)), std::vector<CString>{"FLOOR"});
        // The root of a group left empty has no children but is no name: neither moved nor
        // removed, so its label never becomes a subsystem name of another group.
        HTREEITEM rear = tree->GetNextSiblingItem(tree->GetRootItem());
        ASSERT_EQ(tree->GetItemText(rear), "[Rear]");
        ASSERT_FALSE(tree->ItemHasChildren(rear));
        ASSERT_TRUE(kv_ui::TreeUserSelect(tree, rear));
        kv_ui::SpinUserClick(spin, 1);
        CScriptedHost::Click(dlg, CDlgSelectSrc::IDC_REMOVE_STRUCTURE);
        EXPECT_EQ(Names(*dlg.GetStructureGroup(2)), std::vector<CString>{"FLOOR"});
        EXPECT_EQ(dlg.GetStructureGroup(1)->GetCount(), 0);

        CScriptedHost::Click(dlg, CDlgSelectSrc::IDC_ADD_ACOUSTIC);
        EXPECT_EQ(Names(dlg.GetPicker()->m_Table), std::vector<CString>{"ROOM"});
        Take(dlg, "ROOM");
        // Cancel closes the picker but does not take back ROOM, which the reloaded project still
        // holds below.
        CScriptedHost::Click(*dlg.GetPicker(), IDCANCEL);  // the picker closes
        EXPECT_EQ(dlg.GetPicker(), nullptr);
        AfxPumpMessages();

        // The second target becomes the main one.
        auto* targets = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgSelectSrc::IDC_TARGETS));
        // Row 1 is WALL-C; a spin step of -1 moves it up, as +1 moved a name down to a later
        // group.
        CScriptedHost::Select(dlg, CDlgSelectSrc::IDC_TARGETS, 1);
        kv_ui::SpinUserClick(dlg.GetDlgItem(CDlgSelectSrc::IDC_TARGET_SPIN), -1);
        // Column 0 holds the rank, "*" for the main target and a number from 2 for the others, so
        // ROOM-C now shows "2".
        EXPECT_EQ(targets->GetItemText(0, 0), "*");
        EXPECT_EQ(targets->GetItemText(0, 1), "WALL-C");
        EXPECT_EQ(targets->GetItemText(1, 0), "2");
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgSelectSrc dialog(project);
    ASSERT_EQ(dialog.DoModal(), IDOK);

    const std::string path = Path("src.kvp");
    apptest::StoreProject(project, path);
    // The checks read an object built from the file, so a value that lives only in the memory of
    // the first project cannot satisfy them.
    CHSEAProject* loaded = Keep(apptest::LoadProject(path));
    const CHSEAProject::CIPSSList* groups = loaded->GetInputGroups();
    EXPECT_EQ(Names(groups->GetStructureGroup(0)), std::vector<CString>{"WALL"});
    EXPECT_EQ(groups->GetStructureGroup(1).GetCount(), 0);
    EXPECT_EQ(Names(groups->GetStructureGroup(2)), std::vector<CString>{"FLOOR"});
    EXPECT_EQ(Names(groups->GetAcousticGroup(0)), std::vector<CString>{"ROOM"});
    CHSEASubsystemTable targets;
    groups->GetTargetSubsystems(targets);
    // WALL-C comes first only because the spin click swapped the two; as added, the order was
    // ROOM-C, WALL-C.
    EXPECT_EQ(Names(targets), (std::vector<CString>{"WALL-C", "ROOM-C"}));
}

// One selected name acts on its left or right partner too while the mirror box is ticked. The
// dialog is then cancelled, and the project must still hold the groups set here.
TEST_F(SelectSrc, MirrorRemovesAndMovesThePartnerAndCancelKeepsTheProject) {
    CHSEASubsystemTable front, rear, centre;
    front.Add("PNL-L");
    front.Add("PNL-R");
    front.Add("BEAM");
    // These names hold a further R before the side letter. Swapping every R of "DOOR-Rr-R" would
    // give "DOOL-Lr-L", which is not in the group, so the partner has to be found by the last
    // letter.
    rear.Add("DOOR-Rr-L");
    rear.Add("DOOR-Rr-R");
    project->GetInputGroups()->SetStructureGroups({&front, &rear, &centre});
    host.OnDialog(CDlgSelectSrc::IDD, [&](CWnd& wnd) {
        auto& dlg = static_cast<CDlgSelectSrc&>(wnd);
        CScriptedHost::SetCheck(dlg, CDlgSelectSrc::IDC_MIRROR, BST_CHECKED);
        auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(CDlgSelectSrc::IDC_GROUPS));
        ASSERT_TRUE(kv_ui::TreeUserSelect(tree, FindItem(tree, "PNL-L")));
        CScriptedHost::Click(dlg, CDlgSelectSrc::IDC_REMOVE_STRUCTURE);
        // One click takes out PNL-L and PNL-R; BEAM has no partner and stays.
        EXPECT_EQ(Names(*dlg.GetStructureGroup(0)), std::vector<CString>{"BEAM"});
        ASSERT_TRUE(kv_ui::TreeUserSelect(tree, FindItem(tree, "DOOR-Rr-R")));
        kv_ui::SpinUserClick(dlg.GetDlgItem(CDlgSelectSrc::IDC_GROUP_SPIN), 1);
        // The selected name arrives first and its partner after it, so the group reads R, L
        // although the rear group held L, R.
        EXPECT_EQ(Names(*dlg.GetStructureGroup(2)), (std::vector<CString>{"DOOR-Rr-R", "DOOR-Rr-L"}));
        // A group root is no name: removing it does nothing.
        ASSERT_TRUE(kv_ui::TreeUserSelect(tree, tree->GetRootItem()));
        CScriptedHost::Click(dlg, CDlgSelectSrc::IDC_REMOVE_STRUCTURE);
        EXPECT_EQ(Names(*dlg.GetStructureGroup(0)), std::vector<CString>{"BEAM"});
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    CDlgSelectSrc dialog(project);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // In the dialog these two groups had shrunk to 1 and 0 names. The counts of 3 and 2 show that
    // it works on copies until OK.
    EXPECT_EQ(project->GetInputGroups()->GetStructureGroup(0).GetCount(), 3);
    EXPECT_EQ(project->GetInputGroups()->GetStructureGroup(1).GetCount(), 2);
}

}  // namespace
