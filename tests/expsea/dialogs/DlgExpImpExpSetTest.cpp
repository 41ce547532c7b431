#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "expsea/ExpCalcTestUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/dialogs/DlgExpImpExpSet.h"
#include "measure/ExpSetIO.h"
#include "import/ModelSubsystem.h"
#include "platform/ui/Button.h"
#include "support/ScriptedHost.h"

namespace DlgExpImpExpSetTest_cpp {

namespace fs = std::filesystem;

using CSetContext = kvtest::CModelSetContext;

// The data tree's part: message 5314 goes to the dialog's operation.
class CTreeWindow : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CDlgExpImpExpSet::kMsgResult) {
            got.emplace_back(wParam, lParam);
            return CDlgExpImpExpSet::OnTreeResult(this, wParam, lParam);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void FillSets(CHSEADaqData* pData) {
    CHSEAExpSet* pA = pData->CreateExpSet("A");
    pA->AddPairExperiment("A", "B", 1, FALSE);
    pA->AddPairExperiment("A", "C", 1, FALSE);
    pData->CreateExpSet("C")->AddPairExperiment("C", "A", 1, FALSE);
}

CString ItemText(CWnd* pDlg, int nID) {
    CString s;
    pDlg->GetDlgItemText(nID, s);
    return s;
}

// The application's additions to an import (its model check and refresh) are left out: the
// test context answers for the project.
struct Fixture {
    CScriptedHost host;
    CTreeWindow tree;
    CExpSetIO::CHooks saved = CExpSetIO::Hooks();
    Fixture() {
        CExpSetIO::Hooks() = {}; EXPECT_TRUE(tree.CreateEx(0, WC_DIALOG, "tree", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr)); }
    ~Fixture() {
        CDlgExpImpExpSet::CloseForOwner(&tree);
        tree.DestroyWindow();
        CExpSetIO::Hooks() = saved;
    }
};

// Export of both sets with one experiment unchecked, then import into a second project with
// merge: only experiments of new names come in; a second export command while the dialog is
// open does nothing.
TEST(DlgExpImpExpSet, ExportCheckedThenImportWithMerge) {
    Fixture f;
    const std::string path = (fs::temp_directory_path() / ("kv_impexp_" + std::to_string(::getpid()) + ".dat")).string();
    {
        CSetContext context({"A", "B", "C"});
        FillSets(context.ExpData());
        ASSERT_TRUE(CDlgExpImpExpSet::RunTreeCommand(CDlgExpImpExpSet::kCmdExport, &f.tree, context.ExpData(), nullptr,
                                                     context.projectFile.c_str()));
        EXPECT_FALSE(CDlgExpImpExpSet::RunTreeCommand(CDlgExpImpExpSet::kCmdExport, &f.tree, context.ExpData(),
                                                      nullptr, context.projectFile.c_str()));
        CDlgExpImpExpSet* pDlg = CDlgExpImpExpSet::FindForOwner(&f.tree);
        ASSERT_NE(nullptr, pDlg);
        ASSERT_EQ(2, pDlg->GetSetList().GetItemCount());
        ASSERT_EQ(2, pDlg->GetExperimentList().GetItemCount());
        EXPECT_EQ(CString(context.projectFile.c_str()), ItemText(pDlg, CDlgExpImpExpSet::IDC_SOURCE));
        EXPECT_FALSE(pDlg->GetDlgItem(CDlgExpImpExpSet::IDC_MERGE)->IsWindowEnabled());
        // The user unchecks experiment A -> C of the first set and writes a comment.
        pDlg->GetExperimentList().SetCheck(1, FALSE);
        EXPECT_EQ(0, pDlg->GetEntries()[0].items[1].bChecked);
        pDlg->SetDlgItemText(CDlgExpImpExpSet::IDC_COMMENT, "two sets");
        f.host.AnswerFileDialog({CString(path.c_str())});
        CScriptedHost::Click(*pDlg, IDOK);
        EXPECT_EQ(nullptr, CDlgExpImpExpSet::FindForOwner(&f.tree));
        ASSERT_TRUE(fs::exists(path));
        // The project's own set is untouched.
        EXPECT_EQ(2, context.ExpData()->FindExpSet("A")->GetChildCount());
    }
    CSetContext context({"A", "B", "C"});
    CHSEAExpSet* pOld = context.ExpData()->CreateExpSet("A");
    pOld->AddPairExperiment("A", "B", 1, FALSE);
    f.host.AnswerFileDialog({CString(path.c_str())});
    ASSERT_TRUE(CDlgExpImpExpSet::RunTreeCommand(CDlgExpImpExpSet::kCmdImport, &f.tree, context.ExpData(), nullptr,
                                                 context.projectFile.c_str()));
    CDlgExpImpExpSet* pDlg = CDlgExpImpExpSet::FindForOwner(&f.tree);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(CString("two sets"), ItemText(pDlg, CDlgExpImpExpSet::IDC_COMMENT));
    ASSERT_EQ(2u, pDlg->GetEntries().size());
    EXPECT_EQ(1u, pDlg->GetEntries()[0].items.size());
    CScriptedHost::SetCheck(*pDlg, CDlgExpImpExpSet::IDC_MERGE, BST_CHECKED);
    CScriptedHost::Click(*pDlg, IDOK);
    EXPECT_EQ(pOld, context.ExpData()->FindExpSet("A"));
    EXPECT_EQ(1, pOld->GetChildCount());
    ASSERT_NE(nullptr, context.ExpData()->FindExpSet("C")) << context.output.GetString() << (context.messages.empty() ? "" : context.messages.back().GetString());
    EXPECT_EQ(1, context.ExpData()->FindExpSet("C")->GetChildCount()) << context.output.GetString();
    fs::remove(path);
}

// Export with every set unchecked says "You must select the data." and writes nothing; a
// project without sets refuses the command.
TEST(DlgExpImpExpSet, NothingSelectedWritesNoFile) {
    Fixture f;
    CSetContext context({"A", "B", "C"});
    EXPECT_FALSE(CDlgExpImpExpSet::RunTreeCommand(CDlgExpImpExpSet::kCmdExport, &f.tree, context.ExpData(), nullptr, ""));
    ASSERT_FALSE(context.messages.empty());
    EXPECT_EQ(CString("Invalid selection data."), context.messages.back());
    FillSets(context.ExpData());
    ASSERT_TRUE(CDlgExpImpExpSet::RunTreeCommand(CDlgExpImpExpSet::kCmdExport, &f.tree, context.ExpData(), nullptr, ""));
    CDlgExpImpExpSet* pDlg = CDlgExpImpExpSet::FindForOwner(&f.tree);
    CScriptedHost::SetCheck(*pDlg, CDlgExpImpExpSet::IDC_ALL_SETS, BST_UNCHECKED);
    EXPECT_EQ(0, pDlg->GetEntries()[1].bChecked);
    CScriptedHost::Click(*pDlg, IDOK);
    EXPECT_EQ(CString("You must select the data."), context.messages.back());
    EXPECT_TRUE(f.host.FileDialogs().empty());
}

// Closing an import by its frame acts as Cancel: the parent hears it and the read sets are
// released (the leak checker of the sanitizer build sees any left).
TEST(DlgExpImpExpSet, CloseBoxOfAnImportDropsTheReadSets) {
    Fixture f;
    const std::string path = (fs::temp_directory_path() / ("kv_impexp2_" + std::to_string(::getpid()) + ".dat")).string();
    CSetContext context({"A", "B", "C"});
    FillSets(context.ExpData());
    {
        CExpSetIO io;
        io.m_strPath = path.c_str();
        io.m_strSourceProject = context.projectFile.c_str();
        io.m_sets.Add(context.ExpData()->FindExpSet("A"));
        ASSERT_EQ(1, io.Export());
        io.m_sets.RemoveAll();
    }
    f.host.AnswerFileDialog({CString(path.c_str())});
    ASSERT_TRUE(CDlgExpImpExpSet::RunTreeCommand(CDlgExpImpExpSet::kCmdImport, &f.tree, context.ExpData(), nullptr, ""));
    CDlgExpImpExpSet* pDlg = CDlgExpImpExpSet::FindForOwner(&f.tree);
    ASSERT_NE(nullptr, pDlg);
    CMElement* pRead = pDlg->m_sets.GetAt(0);
    pRead->ExternalAddRef();
    pDlg->SendMessage(WM_CLOSE);
    ASSERT_EQ(1u, f.tree.got.size());
    EXPECT_EQ(CDlgExpImpExpSet::kResultCancel, f.tree.got[0].first);
    EXPECT_EQ(LPARAM(CDlgExpImpExpSet::kModeImport), f.tree.got[0].second);
    EXPECT_EQ(nullptr, CDlgExpImpExpSet::FindForOwner(&f.tree));
    // Only the test's reference is left.
    EXPECT_EQ(0u, pRead->ExternalRelease());
    fs::remove(path);
}

// The property view shows the set's two texts read-only and closes when the set goes.
TEST(DlgExpImpExpSet, PropertyViewClosesWithItsSet) {
    Fixture f;
    CSetContext context({"A", "B"});
    auto* pSet = new CHSEAExpSet("A", nullptr, 23);
    pSet->GetProperties()->SetString1("/data/source.orv");
    pSet->GetProperties()->SetString2("measured in May");
    ASSERT_TRUE(CDlgExpImpExpSet::RunTreeCommand(CDlgExpImpExpSet::kCmdProperties, &f.tree, nullptr, pSet, ""));
    CDlgExpImpExpSet* pDlg = CDlgExpImpExpSet::FindForOwner(pSet);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(CString("/data/source.orv"), ItemText(pDlg, CDlgExpImpExpSet::IDC_SOURCE));
    EXPECT_EQ(CString("measured in May"), ItemText(pDlg, CDlgExpImpExpSet::IDC_COMMENT));
    EXPECT_FALSE(pDlg->GetDlgItem(CDlgExpImpExpSet::IDC_SETS)->IsWindowEnabled());
    pSet->InternalRelease();
    EXPECT_EQ(nullptr, CDlgExpImpExpSet::FindForOwner(pSet));
}

}  // namespace DlgExpImpExpSetTest_cpp
