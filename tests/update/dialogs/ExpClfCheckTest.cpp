// The experimental CLF check of a Hybrid SEA model on the example (two plates and a room, every
// pair connected): the links of the dominant paths into the room without a measured CLF
// (report #1), the neighbour pairs without one (report #3), a measured pair left out of both,
// one dialog per model.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/ExampleProject.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "core/HSEAClfFunction.h"
#include "core/OctaveManager.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "support/ScriptedHost.h"
#include "support/TestContext.h"
#include "update/dialogs/DlgExpClfCheck.h"

namespace ExpClfCheckTest_cpp {

class ExpClfCheck : public apptest::Project {
protected:
    void SetUp() override {
        Project::SetUp();
        context.onMessage = [](UINT, const CString&) {};
        project = MakeBase(Path("check.kvp"));
        hybrid->SetConnectionInfo(&project->GetSubsystemTable());  // as the project gives its models
        ASSERT_NE(project->Create1WResult(hybrid, "FLOOR", FALSE, TRUE, FALSE, FALSE), nullptr);
        ASSERT_NE(project->Create1WResult(hybrid, "WALL", FALSE, TRUE, FALSE, FALSE), nullptr);
    }
    void TearDown() override {
        if (hybrid) CDlgExpClfCheck::CloseForModel(hybrid);
        Project::TearDown();
    }
    CDlgExpClfCheck* Open() {
        CDlgExpClfCheck* dlg = CDlgExpClfCheck::CreateForModel(hybrid, nullptr);
        EXPECT_NE(dlg, nullptr);
        if (!dlg || !dlg->Create(CDlgExpClfCheck::IDD, nullptr)) return nullptr;
        dlg->m_strTarget = "ROOM";
        return dlg;
    }
    // A measured pair: a power-injection run of the pair in use, calculated (it holds energies),
    // with a CLF of 0.01 both ways.
    void Measure(const char* a, const char* b) {
        auto* data = project->GetDAQData(FALSE);
        if (!data) {
            data = new CHSEADaqData(project, analytical->GetOctaveManager());
            project->AddChild(data);
        }
        CHSEAExpSet* pairs = data->AddExpSet();  // the pair experiments' set
        ASSERT_NE(pairs, nullptr);
        CHSEAExp* exp = pairs->AddPairExperiment(a, b, 0, FALSE);
        ASSERT_NE(exp, nullptr);
        auto* run = new CDAQExperiment(exp->GetLastDAQNumber() + 1, exp, 84);
        run->SetExpTypeCode(exp->GetID());
        run->SetSubsystemName(0, a);
        run->SetSubsystemName(1, b);
        run->BuildResultTables();
        const int nBands = analytical->GetOctaveManager()->GetCount();
        CHSEAClfFunction* clf = run->AddClf(nBands);
        for (int k = 0; k < nBands; k++) *clf->GetClfValuePtr(k, 0) = *clf->GetClfValuePtr(k, 1) = 0.01;
        run->AddEnergy(nBands);
        run->SetEnabled(TRUE);
        exp->AddChild(run);
        exp->EnableSerialNumber(run->GetSerialNumber());
    }
    static std::set<std::string> Links(const CDlgExpClfCheck& dlg, int nType, int nBand) {
        std::set<std::string> links;
        for (const auto& r : dlg.GetReports())
            if (r.nType == nType && (nType == 2 || r.nBand == nBand))
                links.insert(std::string(r.strName[0].GetString()) + ">" + r.strName[1].GetString());
        return links;
    }

    CScriptedHost host;
    kvtest::CTestContext context;
    CHSEAProject* project = nullptr;
};

// Without measured data every connected link on the paths that bring the first 80 % of the
// room's inflow is reported, each once per band; the direct link from the source is among them.
// A measured pair drops out of reports #1 and #3.
TEST_F(ExpClfCheck, ReportsTheConnectedLinksWithoutAMeasuredClf) {
    CDlgExpClfCheck* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(CDlgExpClfCheck::CreateForModel(hybrid, nullptr), nullptr) << "one per model";
    EXPECT_EQ(CDlgExpClfCheck::FindForModel(hybrid), dlg);
    const int nBands = analytical->GetOctaveManager()->GetCount();
    dlg->Refresh(0, nBands, 0);  // every band, the floor's result
    ASSERT_FALSE(dlg->GetReports().empty());
    std::set<std::string> seen;
    for (const auto& r : dlg->GetReports()) {
        EXPECT_EQ(r.nType, 0);
        EXPECT_EQ(r.strSource, "FLOOR-F");  // the result's input subsystem
        EXPECT_TRUE(project->IsConnected(r.strName[0], r.strName[1])) << r.strName[0] << " " << r.strName[1];
        EXPECT_TRUE(seen.insert(std::to_string(r.nBand) + r.strName[0].GetString() + ">" + r.strName[1].GetString()).second)
            << "a link once per band";
        EXPECT_EQ(r.nPosition[0], r.nPosition[1] + 1);
    }
    for (int b = 0; b < nBands; b++) EXPECT_EQ(Links(*dlg, 0, b).count("FLOOR>ROOM"), 1u) << "band " << b;
    CMSFlexGrid& grid = dlg->GetGrid();
    EXPECT_EQ(grid.GetCols(), 7);
    EXPECT_EQ(grid.GetRows(), static_cast<long>(dlg->GetReports().size()) + 1);
    EXPECT_EQ(grid.GetTextMatrix(0, 5), "SS1");
    EXPECT_EQ(grid.GetTextMatrix(1, 0), "1");

    dlg->Refresh(2, 0, 0);
    const std::set<std::string> pairs = Links(*dlg, 2, 0);
    EXPECT_EQ(pairs.count("FLOOR>WALL") + pairs.count("WALL>FLOOR"), 1u) << "a pair once";
    EXPECT_EQ(grid.GetCols(), 3);

    // The floor and the room measured: the check is opened anew (it reads the measured CLFs when
    // it opens).
    Measure("FLOOR", "ROOM");
    CDlgExpClfCheck::CloseForModel(hybrid);
    dlg = Open();
    ASSERT_NE(dlg, nullptr);
    dlg->Refresh(0, nBands, 0);
    for (int b = 0; b < nBands; b++) EXPECT_EQ(Links(*dlg, 0, b).count("FLOOR>ROOM"), 0u) << "band " << b;
    dlg->Refresh(2, 0, 0);
    const std::set<std::string> measuredPairs = Links(*dlg, 2, 0);
    EXPECT_EQ(measuredPairs.count("FLOOR>ROOM") + measuredPairs.count("ROOM>FLOOR"), 0u);
}

// Closed by the user, the dialog leaves the model's registry (which deleted it).
TEST_F(ExpClfCheck, AClosedDialogLeavesTheModel) {
    CDlgExpClfCheck* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    dlg->DestroyWindow();
    EXPECT_EQ(CDlgExpClfCheck::FindForModel(hybrid), nullptr);
}

}  // namespace ExpClfCheckTest_cpp
