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

// Handing a new measurement back: its number is taken into use, the project is released and
// the measured pair becomes two ER runs. The run in use before (a CD experiment uses one) is
// replaced only after the question names it, Yes: it stays beside the new one, not in use; once
// the project was saved as a new one (folder split 1), it leaves the project. No keeps it in use
// and the new run beside it, not in use.
TEST(ExpDocApply, ANewMeasurementReplacesTheRunInUseOnlyWhenTheUserAgrees) {
    struct Case {
        const char* what;
        short nSplit;
        int nAnswer;
        bool bLeavesNamed;
        bool bOldKept, bOldInUse, bNewInUse;
    };
    const Case cases[] = {
        {"replaced in the same project", 0, IDYES, false, true, false, true},
        {"replaced after Save As", 1, IDYES, true, false, false, true},
        {"kept after Save As", 1, IDNO, true, true, true, false},
        {"kept in the same project", 0, IDNO, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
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
        pExp->SetFolderSplitNumber(c.nSplit);

        kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
        builder.AddExcitation(0, 0, 2, kvtest::Flat());
        builder.AddExcitation(1, 0, 2, kvtest::Flat());
        CDAQExperiment* pNew = kvtest::AddRun(builder, pExp, 2, "New");
        pNew->SetExpID("CD001002");
        pNew->SetElementNameFromSerial();
        pExp->NoteDAQNumber(2);

        host.AnswerMessageBox("replaces the measured values of #01", c.nAnswer);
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
        ASSERT_EQ(1u, host.MessageBoxes().size());
        const CString strAsked = host.MessageBoxes()[0].text;
        EXPECT_NE(-1, strAsked.Find("#02")) << strAsked.GetString();
        EXPECT_NE(-1, strAsked.Find(pExp->GetName())) << strAsked.GetString();
        EXPECT_EQ(c.bLeavesNamed, strAsked.Find("leaves the project") >= 0) << strAsked.GetString();
        EXPECT_EQ(nullptr, pNew->GetProject());
        EXPECT_EQ(2, pExp->GetLastDAQNumber());
        EXPECT_EQ(c.bNewInUse, pNew->IsEnabled() != FALSE);
        EXPECT_EQ(c.bOldKept ? 2 : 1, pExp->GetChildCount());
        EXPECT_EQ(pNew, pExp->FindDAQExperiment(2));
        if (c.bOldKept) {
            ASSERT_EQ(pOld, pExp->FindDAQExperiment(1));
            EXPECT_EQ(c.bOldInUse, pOld->IsEnabled() != FALSE);
        }
        for (const char* source : {"A", "B"}) {
            CHSEAExpSet* pSourceSet = pData->FindExpSet(source);
            ASSERT_NE(nullptr, pSourceSet) << source;
            CHSEAExp* pER = pSourceSet->FindPairExperiment(source, source[0] == 'A' ? "B" : "A", 1, TRUE);
            ASSERT_NE(nullptr, pER) << source;
            EXPECT_EQ(1, pER->GetChildCount()) << source;
        }
    }
}

// A run without a run in use beside it replaces nothing: no question.
TEST(ExpDocApply, AFirstMeasurementAsksNothing) {
    kvtest::CPairContext context;
    CScriptedHost host;
    auto pOldCalc = CSEAProject::Hooks().pCalculate;
    CSEAProject::Hooks().pCalculate = MakeResults;
    CHSEAExp* pExp = context.ExpData()->AddExpSet()->NewExperimentFromNames("Pair", 25, "A", "B", "CD001002");
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    builder.AddExcitation(0, 0, 2, kvtest::Flat());
    builder.AddExcitation(1, 0, 2, kvtest::Flat());
    CDAQExperiment* pNew = kvtest::AddRun(builder, pExp, 1, "New");
    {
        CExpDoc doc;
        doc.SetExpData(context.ExpData());
        doc.SetProjects({pNew});
        doc.CalcSEAParameters();
        doc.ApplyMeasurement(pNew, FALSE);
    }
    CSEAProject::Hooks().pCalculate = pOldCalc;
    EXPECT_TRUE(host.MessageBoxes().empty());
    EXPECT_TRUE(pNew->IsEnabled());
    EXPECT_EQ(1, pExp->GetLastDAQNumber());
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
