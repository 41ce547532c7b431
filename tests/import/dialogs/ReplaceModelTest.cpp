// The replace-model confirmation: what it lists, the choice it gives, and a replacement of the
// project's analytical model that it confirms, keeps or cancels.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ImportDialogsTestUtil.h"
#include "app/ProjectHistory.h"
#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/ui/ListBox.h"

using namespace importdlgtest;

namespace {

// Returns the rows of a list box in display order, so a comparison also checks the order. A
// missing control ends the loop at once and gives an empty vector, the same answer as an empty
// list.
std::vector<std::string> Items(CWnd& dlg, int nID) {
    std::vector<std::string> items;
    auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(nID));
    for (int i = 0; pList && i < pList->GetCount(); ++i) {
        CString s;
        pList->GetText(i, s);
        items.emplace_back(s.GetString());
    }
    return items;
}

// Adds the names in the order given; the expected rows in the tests below rely on that order.
void Fill(CHSEASubsystemTable& table, std::initializer_list<const char*> names) {
    for (const char* name : names)
        table.Add(name);
}

using Names = std::vector<std::string>;

// Stores the project into memory through the archive, so two snapshots can be compared byte for
// byte. The length is passed explicitly because the data may contain zero bytes, and the string is
// a copy because the memory file ends with this function.
std::string ProjectBytes(CHSEAProject* pProject) {
    CMemFile file;
    {
        // The archive buffers what it writes, so it is closed and gone before the file's data and
        // length are read.
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(pProject);
        ar.Close();
    }
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
}

class ReplaceModel : public ImportDialogsTest {
protected:
    // A copy of the example whose wall is called SIDE (model and quick-script file).
    std::string WriteRenamedExample() {
        // Both files get the new name, so the model and its quick-script twin still agree. Binary
        // mode on both sides keeps the line ends as they are.
        for (const char* extension : {".ntf", ".dat"}) {
            std::ifstream in(fs::path(KV_SOURCE_DIR) / "examples" / (std::string("two_plates_room") + extension),
                             std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            std::string text = ss.str();
            // The search resumes at the place just replaced: "SIDE" holds no "WALL", so the loop
            // moves on and ends. Old and new names both have four characters, so the rest of the
            // text keeps its position.
            for (std::size_t at = text.find("WALL"); at != std::string::npos; at = text.find("WALL", at))
                text.replace(at, 4, "SIDE");
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before its path is returned.
            std::ofstream(Path(std::string("two_plates_side") + extension), std::ios::binary) << text;
        }
        return Path("two_plates_side.ntf");
    }
    // A project with the example's analytical model; the new model's source preset.
    CHSEAProject* ProjectToReplace(const std::string& newModel) {
        CHSEAProject* pProject = NewProject();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a pointer.
        EXPECT_NE(nullptr, ImportPreset(pProject, CopyExample("two_plates_room.ntf")));
        CPresetModelSource source;
        source.strPath = newModel.c_str();
        // Set after the first import, so that the preset in force when a test calls
        // ReplaceAnalyticalModel names the new model.
        CAppSystemContext::Get().SetPresetModelSource(source);
        return pProject;
    }
};

}  // namespace

// Nothing is listed or chosen on opening and OK waits for a choice; "replace" lists the added
// and the removed subsystems, "keep" empties the lists.
TEST_F(ReplaceModel, ListsTheDifferencesWhenReplaceIsChosen) {
    CHSEASubsystemTable added, removed;
    Fill(added, {"SIDE-F", "ROOF-F"});
    Fill(removed, {"WALL-F"});
    // The choice is 0 for replace and 1 for keep. The third row fills the lists first, which shows
    // that keep empties them again.
    const struct {
        const char* what;
        std::vector<int> clicks;
        int choice;
        bool listed;
    } cases[] = {
        {"replace", {IDC_REPLACE}, 0, true},
        {"keep", {IDC_KEEP}, 1, false},
        {"replace, then keep", {IDC_REPLACE, IDC_KEEP}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The script is queued here and runs inside ConfirmModelReplacement below, while the
        // captured tables and row are still alive.
        m_host.OnDialog(IDD_REPLACE_MODEL, [&](CWnd& dlg) {
            EXPECT_TRUE(Items(dlg, IDC_ADDED_LIST).empty());
            EXPECT_TRUE(Items(dlg, IDC_REMOVED_LIST).empty());
            EXPECT_EQ(BST_UNCHECKED, dlg.IsDlgButtonChecked(IDC_REPLACE));
            EXPECT_EQ(BST_UNCHECKED, dlg.IsDlgButtonChecked(IDC_KEEP));
            EXPECT_FALSE(IsEnabled(dlg, IDOK));
            for (int nID : c.clicks)
                m_host.Click(dlg, nID);
            EXPECT_TRUE(IsEnabled(dlg, IDOK));
            const Names addedShown = c.listed ? Names{"SIDE-F", "ROOF-F"} : Names{};
            const Names removedShown = c.listed ? Names{"WALL-F"} : Names{};
            EXPECT_EQ(addedShown, Items(dlg, IDC_ADDED_LIST));
            EXPECT_EQ(removedShown, Items(dlg, IDC_REMOVED_LIST));
            m_host.Click(dlg, IDOK);
        });
        // Starts at -1, which is neither choice, so a dialog that left it unwritten would fail the
        // check.
        int nChoice = -1;
        EXPECT_EQ(IDOK, ConfirmModelReplacement(added, removed, nChoice));
        EXPECT_EQ(c.choice, nChoice);
    }
    // A model that only adds subsystems lists nothing as removed.
    m_host.OnDialog(IDD_REPLACE_MODEL, [&](CWnd& dlg) {
        m_host.Click(dlg, IDC_REPLACE);
        EXPECT_EQ(Names{"SIDE-F"}, Items(dlg, IDC_ADDED_LIST));
        EXPECT_TRUE(Items(dlg, IDC_REMOVED_LIST).empty());
        m_host.Click(dlg, IDCANCEL);
    });
    CHSEASubsystemTable onlyAdded, none;
    Fill(onlyAdded, {"SIDE-F"});
    int nChoice = -1;
    EXPECT_EQ(IDCANCEL, ConfirmModelReplacement(onlyAdded, none, nChoice));
}

// Cancel leaves the project as it was, byte for byte, and discards the new model.
TEST_F(ReplaceModel, CancelLeavesTheProjectUnchanged) {
    CHSEAProject* pProject = ProjectToReplace(WriteRenamedExample());
    CASEAModelData* pOld = pProject->GetASEAModelData(FALSE);
    // Taken after the first import and the preset, so a difference can come only from the
    // replacement attempt.
    const std::string before = ProjectBytes(pProject);
    m_host.OnDialog(IDD_REPLACE_MODEL, [&](CWnd& dlg) {
        m_host.Click(dlg, IDC_REPLACE);
        // Only the wall was renamed, so one name appears on each side and the subsystems common to
        // both models are not listed.
        EXPECT_EQ(Names{"SIDE-F"}, Items(dlg, IDC_ADDED_LIST));
        EXPECT_EQ(Names{"WALL-F"}, Items(dlg, IDC_REMOVED_LIST));
        m_host.Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(nullptr, pProject->ReplaceAnalyticalModel(TRUE, TRUE));
    // This compares the address alone; the byte comparison below covers the contents.
    EXPECT_EQ(pOld, pProject->GetASEAModelData(FALSE));
    const std::string after = ProjectBytes(pProject);
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes instead of the binary
    // contents.
    EXPECT_TRUE(before == after) << "the stored project changed: " << before.size() << " bytes before, "
                                 << after.size() << " after";
}

// Replace puts the new model in place and records what it added and removed; keep leaves the
// old model in place holding the new contents; equal subsystems replace without asking.
TEST_F(ReplaceModel, ReplaceAndKeep) {
    const std::string renamed = WriteRenamedExample();
    {
        CHSEAProject* pProject = ProjectToReplace(renamed);
        CASEAModelData* pOld = pProject->GetASEAModelData(FALSE);
        m_host.OnDialog(IDD_REPLACE_MODEL, [&](CWnd& dlg) {
            m_host.Click(dlg, IDC_REPLACE);
            m_host.Click(dlg, IDOK);
        });
        CASEAModelData* pNew = pProject->ReplaceAnalyticalModel(TRUE, FALSE);
        ASSERT_NE(nullptr, pNew);
        // The old model is compared by address and not read after the replacement.
        EXPECT_NE(pOld, pNew);
        EXPECT_EQ(pNew, pProject->GetASEAModelData(FALSE));
        ASSERT_NE(nullptr, pProject->GetAddedSubsystems());
        ASSERT_NE(nullptr, pProject->GetRemovedSubsystems());
        EXPECT_EQ(CString("SIDE-F"), pProject->GetAddedSubsystems()->GetName(0));
        EXPECT_EQ(CString("WALL-F"), pProject->GetRemovedSubsystems()->GetName(0));
        // Find gives an index of zero or more for a known name and a negative one otherwise. The
        // project's table uses the plain name, while the added and removed tables hold it with
        // "-F".
        EXPECT_LE(0, pProject->GetSubsystemTable().Find("SIDE"));
        EXPECT_GT(0, pProject->GetSubsystemTable().Find("WALL"));
    }
    {
        CHSEAProject* pProject = ProjectToReplace(renamed);
        CASEAModelData* pOld = pProject->GetASEAModelData(FALSE);
        m_host.OnDialog(IDD_REPLACE_MODEL, [&](CWnd& dlg) {
            m_host.Click(dlg, IDC_KEEP);
            m_host.Click(dlg, IDOK);
        });
        // With keep, the returned pointer is the old model itself, so it can be read below to see
        // the new contents.
        EXPECT_EQ(pOld, pProject->ReplaceAnalyticalModel(TRUE, TRUE));
        EXPECT_LE(0, pOld->GetSubsystemTable()->Find("SIDE-F"));
        ASSERT_NE(nullptr, pOld->GetModelData(FALSE));
        EXPECT_NE(-1, pOld->GetModelData(FALSE)->GetFilePath().Find("two_plates_side"));
        ASSERT_NE(nullptr, pProject->GetAddedSubsystems());
        // After keep the table of added subsystems exists but is empty, although the project's own
        // table below does contain SIDE.
        EXPECT_EQ(0, pProject->GetAddedSubsystems()->GetCount());
        EXPECT_LE(0, pProject->GetSubsystemTable().Find("SIDE"));
    }
    {
        CHSEAProject* pProject = ProjectToReplace(CopyExample("two_plates_room.ntf"));
        CASEAModelData* pOld = pProject->GetASEAModelData(FALSE);
        // Counted after the setup, so dialogs shown before the replacement do not matter. No
        // dialog is scripted, and the count must stay the same.
        const std::size_t nShown = m_host.DialogsShown().size();
        CASEAModelData* pNew = pProject->ReplaceAnalyticalModel(TRUE, FALSE);
        ASSERT_NE(nullptr, pNew);
        // Without a question the outcome is that of replace: a new model object, even though the
        // subsystems are equal.
        EXPECT_NE(pOld, pNew);
        EXPECT_EQ(nShown, m_host.DialogsShown().size());
    }
}
