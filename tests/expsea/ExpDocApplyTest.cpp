#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "expsea/DlfMovingAveDB.h"
#include "expsea/ExpCalcTestUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/ExpDocServices.h"
#include "support/ScriptedHost.h"

namespace ExpDocApplyTest_cpp {

namespace fs = std::filesystem;

BOOL MakeResults(CSEAProject* p, BOOL, LPCTSTR) {
    p->AddChild(new CSEAParamElement("Energy", p, 7));
    return TRUE;
}

// Handing a new measurement back: its number is taken into use, the runs its SEA experiment
// held before go, the project is released and the measured pair becomes two ER runs.
TEST(ExpDocApply, ANewMeasurementReplacesTheOlderRunsAndConvertsThePair) {
    kvtest::CPairContext context;
    CScriptedHost host;
    auto pOldCalc = CSEAProject::Hooks().pCalculate;
    CSEAProject::Hooks().pCalculate = MakeResults;
    CHSEADaqData* pData = context.ExpData();
    CHSEAExpSet* pSet = pData->AddExpSet();
    CHSEAExp* pExp = pSet->NewExperimentFromNames("Pair", 25, "A", "B", "CD001002");
    auto* pOld = new CDAQExperiment(1, pExp, 84);
    pOld->SetExpTypeCode(25);
    pOld->AddEnergy(1);
    pOld->SetEnabled(TRUE);
    pExp->AddChild(pOld);
    pExp->EnableSerialNumber(1);

    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    builder.AddExcitation(0, 0, 2, kvtest::Flat());
    builder.AddExcitation(1, 0, 2, kvtest::Flat());
    CDAQExperiment* pNew = kvtest::AddRun(builder, pExp, 2, "New");
    pNew->SetExpID("CD001002");

    {
        CExpDoc doc;
        doc.SetExpData(pData);
        doc.SetProjects({pNew});
        ASSERT_EQ(1, doc.GetProjectCount());
        EXPECT_EQ(1, doc.IsMeasuringAllowed());
        doc.CalcSEAParameters();
        ASSERT_TRUE(doc.HasMadeResults());
        doc.ApplyMeasurement(pNew, FALSE);
        EXPECT_EQ(0, doc.GetProjectCount());
    }
    CSEAProject::Hooks().pCalculate = pOldCalc;
    EXPECT_EQ(nullptr, pNew->GetProject());
    EXPECT_TRUE(pNew->IsEnabled());
    EXPECT_EQ(2, pExp->GetLastDAQNumber());
    ASSERT_EQ(1, pExp->GetChildCount());
    EXPECT_EQ(pNew, pExp->GetChild(0));
    for (const char* source : {"A", "B"}) {
        CHSEAExpSet* pSourceSet = pData->FindExpSet(source);
        ASSERT_NE(nullptr, pSourceSet) << source;
        CHSEAExp* pER = pSourceSet->FindPairExperiment(source, source[0] == 'A' ? "B" : "A", 1, TRUE);
        ASSERT_NE(nullptr, pER) << source;
        EXPECT_EQ(1, pER->GetChildCount()) << source;
    }
}

// The DLF database of the system folder is read and written back when the document goes; a
// missing file gives a new one for the current project.
TEST(ExpDocApply, TheDlfDatabaseIsReadAndWrittenBack) {
    kvtest::CCalcTestContext context;
    static std::string s_folder;
    s_folder = context.Folder().string();
    ExpDocServices::Hooks().pGetSystemFolder = [] { return CString(s_folder.c_str()); };
    const fs::path file = context.Folder() / "DlfMovingAveDB.hti";
    {
        CExpDoc doc;
        doc.LoadDlfMovingAveDB();
        ASSERT_NE(nullptr, dynamic_cast<CDlfMovingAveDB*>(doc.GetDlfDB()));
        static_cast<CDlfMovingAveDB*>(doc.GetDlfDB())->GetProjectTable();
    }
    ASSERT_TRUE(fs::exists(file));
    {
        CExpDoc doc;
        doc.LoadDlfMovingAveDB();
        auto* pDB = dynamic_cast<CDlfMovingAveDB*>(doc.GetDlfDB());
        ASSERT_NE(nullptr, pDB);
        EXPECT_EQ(1, pDB->GetChildCount());
    }
    EXPECT_TRUE(context.messages.empty());
    ExpDocServices::Hooks().pGetSystemFolder = nullptr;
}

}  // namespace ExpDocApplyTest_cpp
