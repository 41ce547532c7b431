// Handing a measurement of an IE experiment back to its experiment with the program's windows:
// the picker of the energy ratios' reference subsystem runs and its choice is kept.
#include <gtest/gtest.h>

#include "expsea/ExpCalcTestUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedHost.h"

namespace ExpDocReleaseDialogsTest_cpp {

// Stands in for the real calculation: one added element and TRUE are enough for the document to
// count results as made.
BOOL MakeResults(CSEAProject* p, BOOL, LPCTSTR) {
    p->AddChild(new CSEAParamElement("Energy", p, 7));
    return TRUE;
}

TEST(ExpDocRelease, AnIEMeasurementTakesTheReferenceSubsystemFromThePicker) {
    kvtest::CPairContext context;
    CScriptedHost host;
    // The hook is shared by all projects, so the old one is kept and put back afterwards.
    auto pOldCalc = CSEAProject::Hooks().pCalculate;
    CSEAProject::Hooks().pCalculate = MakeResults;
    CHSEADaqData* pData = context.ExpData();
    CHSEAExpSet* pSet = pData->AddExpSet();
    CHSEAExp* pExp = pSet->NewExperimentFromNames("IE", 29, "A", "B", "IE001002003");

    // C takes no part in the A to B experiment, which leaves it as the reference to pick.
    kvtest::CMeasuredProjectBuilder builder(context, 29, {{"A", false, 1}, {"B", false, 1}, {"C", false, 1}});
    for (int i = 0; i < 3; i++) builder.AddExcitation(i, 0, 2, kvtest::Flat());
    CDAQExperiment* pRun = kvtest::AddRun(builder, pExp, 1, "Run");
    ASSERT_EQ(2, pRun->GetExpType());
    ASSERT_EQ(0, pRun->GetRefSubsystemIndex());

    int nShown = 0;
    // Runs inside ApplyMeasurement; the counter proves that the picker appeared exactly once.
    host.OnDialog(5270, [&](CWnd& d) {
        nShown++;
        CString text;
        d.GetDlgItemText(4762, text);
        EXPECT_EQ(text, "C");
        CScriptedHost::Click(d, 4762);
        CScriptedHost::Click(d, IDOK);
    });
    {
        // The document is gone before the final checks, so the choice must be stored in the run
        // itself.
        CExpDoc doc;
        doc.SetExpData(pData);
        doc.SetProjects({pRun});
        doc.CalcSEAParameters();
        ASSERT_TRUE(doc.HasMadeResults());
        doc.ApplyMeasurement(pRun, FALSE);
    }
    CSEAProject::Hooks().pCalculate = pOldCalc;
    EXPECT_EQ(1, nShown);
    // Indices count from 0 in builder order, A 0, B 1, C 2, so the reference moved from A to C.
    EXPECT_EQ(2, pRun->GetRefSubsystemIndex());
}

}  // namespace ExpDocReleaseDialogsTest_cpp
