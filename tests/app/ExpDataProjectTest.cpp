// A project holding experimental SEA data with experiment sets and measured runs: after it is
// read the energy-ratio matrix is rebuilt, and it saves to the same bytes.
#include "app/AppSystemContext.h"
#include "app/AppTestUtil.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "solver/ASEAModelData.h"
#include "support/ScriptedHost.h"

namespace {

class ExpDataProject : public apptest::ProjectDocTest {};

}  // namespace

TEST_F(ExpDataProject, LoadingRebuildsTheErMatrixAndSavesTheSameBytes) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Measured");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* p = doc->GetProject();
    CASEAModelData* analytical = p->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    CHSEADaqData* daq = p->GetDAQData(FALSE);
    if (!daq) {
        daq = new CHSEADaqData(p, analytical->GetOctaveManager());
        p->AddChild(daq);
    }
    CHSEASubsystemTable& names = p->GetSubsystemTable();
    ASSERT_GE(names.GetCount(), 2);
    const CString a = names.GetName(0), b = names.GetName(1);
    // The data set's own table holds the names with their wave signs.
    for (int i = 0; i < names.GetCount(); i++)
        daq->GetSubsystemTable()->Add(GetSystemContext().GetNameWithWaveSign(names.GetName(i)));
    // As every data set of a loaded project, it takes the project's table as connection table
    // (its sensor assignment then lists the project's subsystems).
    daq->SetConnectionInfo(&names);
    const int nBands = daq->GetBandCount();
    ASSERT_GT(nBands, 0);

    CHSEAExp* pExp = daq->CreateExpSet(a)->NewExperimentFromNames("ER", 72, a, b, "ER000001");
    auto* pRun = new CDAQExperiment(1, pExp, 84);
    pRun->SetExpTypeCode(72);
    pRun->SetSubsystemName(0, a);
    pRun->SetSubsystemName(1, b);
    pRun->BuildResultTables();
    CMultiVectorFunction* pRatio = pRun->AddEnergyRatio(nBands);
    pRun->AddEnergy(nBands);
    for (int k = 0; k < nBands; k++) {
        *pRatio->GetFrequencyPtr(static_cast<UINT>(k)) = daq->GetOctaveManager()->GetFrequency(k);
        *pRatio->GetValuePtr(k, 0) = 0.01 * (k + 1);
    }
    pRun->SetEnabled(TRUE);
    pExp->AddChild(pRun);
    pExp->EnableSerialNumber(1);
    daq->RefreshSetSpectra();
    analytical->GetModalEnergyGroup();  // as every model read from a file has it

    const std::string path = ProjectFolder() + "/Measured.orv";
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    const std::string first = apptest::ReadBytes(path);

    COrvaneDoc* loaded = NewDoc();
    ASSERT_TRUE(loaded->OnOpenDocument(path.c_str()));
    CHSEADaqData* back = loaded->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(back, nullptr);
    CMultiMatrixFunction* M = back->GetErMatrix();
    ASSERT_NE(M, nullptr);
    const int row = M->GetRowIndex(a), col = M->GetColIndex(b);
    ASSERT_GE(row, 0);
    ASSERT_GE(col, 0);
    EXPECT_DOUBLE_EQ(0.01 * nBands, *M->GetValuePtr(nBands - 1, row, col));
    double out = 0;
    EXPECT_EQ(1, back->GetEnergyRatio(a, b, &out, 1, FALSE, 0));
    EXPECT_DOUBLE_EQ(0.01, out);
    ASSERT_TRUE(loaded->OnSaveDocument(path.c_str()));
    EXPECT_EQ(apptest::ReadBytes(path), first);
}

// The document adds the experiment set of a subsystem, making the experimental data first when
// the project has none; new runs go to the project's current data folder, the one past its list
// of older folders.
TEST_F(ExpDataProject, AddExpSetMakesTheDataAndNewRunsTakeTheCurrentFolder) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Sets");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* p = doc->GetProject();
    if (CHSEADaqData* pOld = p->GetDAQData(FALSE)) p->RemoveChild(pOld, TRUE);
    CHSEASubsystemTable& names = p->GetSubsystemTable();
    ASSERT_GE(names.GetCount(), 2);
    const CString a = names.GetName(0), b = names.GetName(1);
    CHSEAExpSet* pSet = doc->AddExpSet(a);
    ASSERT_NE(pSet, nullptr);
    CHSEADaqData* daq = p->GetDAQData(FALSE);
    ASSERT_NE(daq, nullptr);
    EXPECT_EQ(pSet->GetParent(), daq);
    EXPECT_EQ(pSet->GetSubsystemName(), a);
    EXPECT_EQ(doc->AddExpSet(a), pSet);
    EXPECT_EQ(daq->GetChildCount(), 1);

    p->AddExpDataFolder("/old/first");
    p->AddExpDataFolder("/old/second");
    CHSEAExp* pExp = pSet->AddExperiment(a, b, 1, FALSE);
    ASSERT_NE(pExp, nullptr);
    CDAQExperiment* pRun = pExp->CreateDAQExperiment(nullptr);
    ASSERT_NE(pRun, nullptr);
    EXPECT_EQ(pRun->GetDataFolderIndex(), 2);
    EXPECT_EQ(CHSEADaqData::ProjectHooks().pGetStructureGroupCount(), p->GetInputGroups()->GetStructureGroupCount());
}
