// Results follow their model: whichever way the Hybrid SEA model of the example changes, a
// one-watt result made after the change, a one-watt result made before it and recalculated, and
// a result of the input-power data set all give what a direct solve of the changed model gives;
// the model's cached 1 W solutions are reused while nothing changed.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ExampleProject.h"
#include "app/RenameSubsystemName.h"
#include "core/AutomationClient.h"
#include "platform/com/SafeArray.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "solver/LossFactorEdit.h"
#include "solver/GClfData.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "solver/UpdateLog.h"
#include "update/AHPModelUpdater.h"

namespace {

COleVariant Text(const char* s) { return COleVariant(s); }
COleVariant Real(double d) { return COleVariant(d); }

// The modal energies of a result, band by band.
std::vector<std::vector<double>> Energies(CHSEAResultData* pResult) {
    std::vector<std::vector<double>> values;
    CHSEAVectorFunction* E = pResult->GetModalEnergy(FALSE);
    for (UINT b = 0; E && b < E->GetFrequencyCount(); ++b) {
        values.emplace_back();
        for (UINT j = 0; j < E->GetSubsystemCount(); ++j)
            values.back().push_back(*E->GetValuePtr(static_cast<int>(b), static_cast<int>(j)));
    }
    return values;
}

// The largest relative difference of two sets of energies (1 when their shapes differ).
double Difference(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b) {
    if (a.size() != b.size())
        return 1.0;
    double d = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].size() != b[k].size())
            return 1.0;
        for (std::size_t j = 0; j < a[k].size(); ++j) {
            const double scale = std::max(std::fabs(a[k][j]), std::fabs(b[k][j]));
            if (scale > 0.0)
                d = std::max(d, std::fabs(a[k][j] - b[k][j]) / scale);
        }
    }
    return d;
}

class ResultsFollowModel : public apptest::Project {
public:
    // The routes of the table change the model through these.
    using apptest::Project::analytical;
    using apptest::Project::power;

    // Exact data through one solver on both sides: only rounding may differ.
    static constexpr double kRounding = 1e-12;

protected:
    void SetUp() override {
        apptest::Project::SetUp();
        project = MakeBase(Path("follow.orv"));
        model = hybrid;
        CHSEAVectorFunction* P = nullptr;
        for (int i = 0; i < power->GetChildCount() && !P; ++i)
            P = dynamic_cast<CHSEAVectorFunction*>(power->GetChild(i));
        if (P)
            for (UINT b = 0; b < P->GetFrequencyCount(); ++b)
                *P->GetValuePtr(static_cast<int>(b), 0) = 0.5 + 0.25 * b;
    }

public:
    // A one-watt result of the source solved by superposition (no main subsystem).
    CHSEAResultData* OneWatt(const char* source) { return project->Create1WResult(model, source, TRUE, TRUE, FALSE, FALSE); }
    // The same solved directly.
    CHSEAResultData* Direct(const char* source) { return project->Create1WResult(model, source, FALSE, TRUE, FALSE, FALSE); }
    CHSEAResultData* OfDataSet() { return project->Solve(model, power, TRUE, FALSE, FALSE); }

    // The result of the data set solved directly: its input powers with FLOOR as main subsystem.
    std::vector<std::vector<double>> DirectOfDataSet(CHSEAResultData* pSet) {
        auto* pDirect = new CHSEAResultData(model, "FLOOR-F", "Direct set", project);
        project->AddChild(pDirect);
        pDirect->GetInputPower(FALSE)->CopyValues(pSet->GetInputPower(FALSE));
        EXPECT_TRUE(pDirect->SolveDirect(FALSE, nullptr));
        return Energies(pDirect);
    }

    // The same for a result of one source without main subsystem, with its source as main.
    std::vector<std::vector<double>> DirectOfSource(CHSEAResultData* pResult) {
        CHSEASubsystemTable sources;
        pResult->GetInputSubsystems(&sources, FALSE);
        EXPECT_EQ(sources.GetCount(), 1);
        if (sources.GetCount() != 1)
            return {};
        auto* pDirect = new CHSEAResultData(model, sources.GetName(0), "Direct source", project);
        project->AddChild(pDirect);
        pDirect->GetInputPower(FALSE)->CopyValues(pResult->GetInputPower(FALSE));
        EXPECT_TRUE(pDirect->SolveDirect(FALSE, nullptr));
        return Energies(pDirect);
    }

    double DirectClf(const char* a, const char* b, int nBand) { return model->GetDirectClf(a, b, nBand); }
    // The total DLF of the subsystem (bare and full name) in the band times the factor, set
    // through automation.
    void ScaleTotalDlf(const char* bare, const char* full, int nBand, double dFactor) {
        EXPECT_EQ(Call(model->GetIDispatch(FALSE), "UpdateTotalDlf",
                       {Text(bare), L(nBand), Real(dFactor * model->GetTotalDlf(full, nBand))})
                      .result.boolVal,
                  VARIANT_TRUE);
    }

    // The project read back from its file; model and data set are those of the copy.
    void SaveAndReopen() {
        const int nModel = PositionOf(project, model), nPower = PositionOf(project, power);
        apptest::StoreProject(project, Path("follow.orv"));
        project = Keep(apptest::LoadProject(Path("follow.orv")));
        ASSERT_NE(project, nullptr);
        model = dynamic_cast<CHSEAModelData*>(project->GetChild(nModel));
        power = dynamic_cast<CHSEAGeneralData*>(project->GetChild(nPower));
        ASSERT_NE(model, nullptr);
        ASSERT_NE(power, nullptr);
    }
    // The position of the element among the project's children.
    static int PositionOf(CHSEAProject* p, CMElement* pElement) {
        for (int i = 0; i < p->GetChildCount(); ++i)
            if (p->GetChild(i) == pElement)
                return i;
        return -1;
    }
    CHSEAResultData* ResultAt(int nPosition) {
        return nPosition >= 0 && nPosition < project->GetChildCount()
                   ? dynamic_cast<CHSEAResultData*>(project->GetChild(nPosition))
                   : nullptr;
    }

    // The one-watt result of WALL and the result of the data set, with their places in the
    // project (a project read back has them at the same places).
    struct CResults {
        CHSEAResultData* pWall = nullptr;
        CHSEAResultData* pSet = nullptr;
        int nWall = -1;
        int nSet = -1;
        bool Made() const { return pWall && pSet; }
    };
    CResults MakeResults() {
        CResults r{OneWatt("WALL"), OfDataSet()};
        r.nWall = PositionOf(project, r.pWall);
        r.nSet = PositionOf(project, r.pSet);
        return r;
    }
    void FindAgain(CResults& r) {
        r.pWall = ResultAt(r.nWall);
        r.pSet = ResultAt(r.nSet);
    }

    CHSEAProject* project = nullptr;
    CHSEAModelData* model = nullptr;
    std::unique_ptr<CAHPModelUpdater> updater;
};

TEST_F(ResultsFollowModel, EveryRouteThatChangesTheModel) {
    struct Route {
        const char* what;
        std::function<void(ResultsFollowModel&)> prepare;  // before the results are made
        std::function<void(ResultsFollowModel&)> change;
    };
    auto none = [](ResultsFollowModel&) {};
    const std::vector<Route> routes = {
        {"automation: UpdateDirectClf", none,
         [](ResultsFollowModel& t) {
             EXPECT_EQ(Call(t.model->GetIDispatch(FALSE), "UpdateDirectClf",
                            {Text("WALL"), Text("ROOM"), L(0), Real(3 * t.DirectClf("WALL-F", "ROOM-", 0))})
                           .result.boolVal,
                       VARIANT_TRUE);
         }},
        {"automation: UpdateGlobalClf", none,
         [](ResultsFollowModel& t) {
             Call(t.model->GetIDispatch(FALSE), "UpdateGlobalClf",
                  {Text("WALL"), Text("ROOM-"), L(1), Real(2e-3), Text("WALL-F")});
         }},
        {"automation: UpdateTotalDlf", none, [](ResultsFollowModel& t) { t.ScaleTotalDlf("ROOM", "ROOM-", 2, 2.0); }},
        {"automation: UpdateModalDensity", none,
         [](ResultsFollowModel& t) {
             EXPECT_EQ(Call(t.model->GetIDispatch(FALSE), "UpdateModalDensity",
                            {Text("WALL"), L(0), Real(2 * t.model->GetModalDensity("WALL-F", 0))})
                           .result.boolVal,
                       VARIANT_TRUE);
         }},
        {"update log applied", none,
         [](ResultsFollowModel& t) {
             EXPECT_TRUE(t.model->UpdateModel("WALL-F", "ROOM-", 2, UPDATE_DIRECT_CLF,
                                              2 * t.DirectClf("WALL-F", "ROOM-", 2), "test"));
         }},
        {"model updater: update",
         none,
         [](ResultsFollowModel& t) {
             CAHPModelUpdater updater;
             updater.SetModelData(t.model);
             updater.SetFreqIndex(2);
             auto* pLog = new CUpdateLog(t.model);
             pLog->AddUpdate("WALL-F", "WALL-F", UPDATE_TOTAL_DLF, 2, 4 * t.model->GetTotalDlf("WALL-F", 2));
             EXPECT_NE(updater.Update(pLog, "Update", 0, 0, 0), nullptr);
         }},
        {"model updater: undo",
         [](ResultsFollowModel& t) {
             t.updater = std::make_unique<CAHPModelUpdater>();
             t.updater->SetModelData(t.model);
             t.updater->SetFreqIndex(1);
             auto* pLog = new CUpdateLog(t.model);
             pLog->AddUpdate("WALL-F", "ROOM-", UPDATE_DIRECT_CLF, 1, 5 * t.DirectClf("WALL-F", "ROOM-", 1));
             ASSERT_NE(t.updater->Update(pLog, "Update", 0, 0, 0), nullptr);
         },
         [](ResultsFollowModel& t) { EXPECT_EQ(t.updater->UndoLastUpdate(0), 1); }},
        {"manual loss-factor edit committed", none,
         [](ResultsFollowModel& t) {
             CLossFactorEdit edit(t.model);
             ASSERT_TRUE(edit.IsOpen());
             CHSEAMatrixFunction* M = edit.GetMatrix();
             const int w = M->GetColIndex("WALL-F"), r = M->GetRowIndex("ROOM-");
             *M->GetValuePtr(0, r, w) *= 2.0;
             EXPECT_TRUE(edit.Commit("manual"));
         }},
        {"loss-factor cell written in a table", none,
         [](ResultsFollowModel& t) {
             CHSEAMatrixFunction* M = t.model->GetEtaMatrix(FALSE);
             const int f = M->GetColIndex("FLOOR-F");
             M->SetCellValue(3, f, f, 1.5 * *M->GetValuePtr(3, f, f), FALSE, FALSE);
         }},
        {"eta-matrix correction",
         [](ResultsFollowModel& t) {
             // A raw write gives WALL a negative internal DLF in band 0; the correction mends it.
             CHSEAMatrixFunction* M = t.model->GetEtaMatrix(FALSE);
             const int w = M->GetColIndex("WALL-F"), r = M->GetRowIndex("ROOM-");
             *M->GetValuePtr(0, r, w) -= 2.0 * *M->GetValuePtr(0, w, w);
         },
         [](ResultsFollowModel& t) { Call(t.model->GetIDispatch(FALSE), "CorrectEtaMatrix"); }},
        {"merged with a new analytical model", none,
         [](ResultsFollowModel& t) {
             // The new analytical model's wall weighs twice as much: the Hybrid SEA model is
             // scaled from the old one to it, then merged.
             auto* pNew = dynamic_cast<CASEAModelData*>(t.analytical->Duplicate(t.project));
             ASSERT_NE(pNew, nullptr);
             CModelSubsystemSet* pSet = pNew->GetModelData(TRUE)->GetSubsystemSet(TRUE);
             ASSERT_NE(pSet, nullptr);
             auto* pWall = dynamic_cast<CModelShell*>(pSet->FindByName("WALL", 1, TRUE));
             ASSERT_NE(pWall, nullptr);
             pWall->m_dMass *= 2.0;
             EXPECT_TRUE(t.project->MergeModelsWithNewAnalyticalModel(pNew, t.analytical, 0));
             pNew->ExternalRelease();
         }},
        {"updated from a merge list", none,
         [](ResultsFollowModel& t) {
             // A data set of total DLFs: the room's, doubled in band 2.
             auto* pSet = new CHSEAGeneralData("Total DLFs", t.project, kKindTotalDlfData, t.model->GetOctaveManager());
             pSet->SetDataType(3);
             t.project->AddChild(pSet);
             CHSEADlfFunction* f = pSet->FindOrAddTotalDlfFunction("ROOM-", t.model, TRUE);
             ASSERT_NE(f, nullptr);
             *f->GetValuePtr(2) *= 2.0;
             CMElementList list;
             list.Add(t.model);
             list.Add(pSet);
             EXPECT_TRUE(t.project->UpdateModelFromMergeList(&list));
         }},
        {"new bands", none,
         [](ResultsFollowModel& t) {
             COctaveManager bands(*t.model->GetOctaveManager());
             bands.RemoveBand(0);
             const double f = bands.GetFrequency(bands.GetCount() - 1) * 1.25;
             bands.AddBand(f, f / 1.12, f * 1.12);
             t.project->SetBands(&bands);
             ASSERT_EQ(t.model->GetBandCount(), bands.GetCount());
         }},
        {"changed, saved and reopened", none,
         [](ResultsFollowModel& t) {
             Call(t.model->GetIDispatch(FALSE), "UpdateDirectClf",
                  {Text("FLOOR"), Text("WALL"), L(1), Real(4 * t.DirectClf("FLOOR-F", "WALL-F", 1))});
             t.SaveAndReopen();
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        TearDown();
        projects.clear();
        SetUp();
        route.prepare(*this);
        // Made before the change, on the cache of the model as it was.
        CResults made = MakeResults();
        ASSERT_TRUE(made.Made());
        const auto before = Energies(made.pWall);
        CHSEAProject* pProjectBefore = project;
        route.change(*this);
        if (HasFatalFailure())
            return;
        if (project != pProjectBefore)
            FindAgain(made);
        ASSERT_TRUE(made.Made());
        CHSEAResultData* pBefore = made.pWall;
        CHSEAResultData* pSet = made.pSet;
        CHSEAResultData* pDirect = Direct("WALL");
        ASSERT_NE(pDirect, nullptr);
        const auto direct = Energies(pDirect);
        EXPECT_GT(Difference(before, direct), 1e-6) << "the route changed nothing the solve sees";

        ASSERT_TRUE(pBefore->Update(FALSE));
        EXPECT_LE(Difference(Energies(pBefore), direct), kRounding) << "recalculated one-watt result";
        CHSEAResultData* pAfter = OneWatt("WALL");
        ASSERT_NE(pAfter, nullptr);
        EXPECT_LE(Difference(Energies(pAfter), direct), kRounding) << "one-watt result made after";
        ASSERT_TRUE(pSet->Update(FALSE));
        EXPECT_LE(Difference(Energies(pSet), DirectOfDataSet(pSet)), kRounding) << "result of the data set";

        // Nothing changed since: every solution is reused.
        const int nStored = model->Get1WStoredBandCount();
        ASSERT_TRUE(pBefore->Update(FALSE));
        ASSERT_TRUE(pSet->Update(FALSE));
        ASSERT_NE(OneWatt("WALL"), nullptr);
        EXPECT_EQ(model->Get1WStoredBandCount(), nStored);
    }
}

// A project read back reuses the solutions stored with it, and a change after reading drops
// them where they no longer fit.
TEST_F(ResultsFollowModel, SolutionsReadWithTheProjectBelongToTheModelAsRead) {
    CResults made = MakeResults();
    ASSERT_TRUE(made.Made());
    const auto wall = Energies(made.pWall);
    SaveAndReopen();
    ASSERT_EQ(model->Get1WStoredBandCount(), 0);
    ASSERT_EQ(model->Get1WModalEnergyCount(), 2);
    FindAgain(made);
    ASSERT_TRUE(made.Made());
    CHSEAResultData* pWall = made.pWall;
    CHSEAResultData* pSet = made.pSet;
    ASSERT_TRUE(pWall->Update(FALSE));
    ASSERT_TRUE(pSet->Update(FALSE));
    ASSERT_NE(OneWatt("FLOOR"), nullptr);
    EXPECT_EQ(model->Get1WStoredBandCount(), 0);
    EXPECT_EQ(Difference(Energies(pWall), wall), 0.0);
    EXPECT_NE(model->Find1WModalEnergy("WALL-F"), nullptr);

    // One band changes: each solution is solved again in that band only.
    ScaleTotalDlf("ROOM", "ROOM-", 2, 2.0);
    ASSERT_TRUE(pWall->Update(FALSE));
    ASSERT_TRUE(pSet->Update(FALSE));
    EXPECT_EQ(model->Get1WStoredBandCount(), 2);
    EXPECT_LE(Difference(Energies(pWall), Energies(Direct("WALL"))), kRounding);
    EXPECT_NE(model->Find1WModalEnergy("WALL-F"), nullptr);

    // Asked for while not current, a solution is dropped.
    ScaleTotalDlf("ROOM", "ROOM-", 3, 2.0);
    EXPECT_EQ(model->Find1WModalEnergy("WALL-F"), nullptr);
    EXPECT_EQ(model->Get1WModalEnergyCount(), 1);
}

}  // namespace

namespace ResultsFollowModelTest_cpp {

// The model's loss-factor matrix as automation hands it out.
IDispatch* EtaMatrixOf(CHSEAModelData* pModel) {
    return Get(pModel->GetIDispatch(FALSE), "EtaMatrix").Dispatch();
}

// One cell of the matrix scaled by the factor through the matrix's "Value".
void ScaleCellThroughAutomation(CHSEAModelData* pModel, int nBand, const char* row, const char* col, double dFactor) {
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    const int r = M->GetRowIndex(row), c = M->GetColIndex(col);
    ASSERT_GE(r, 0);
    ASSERT_GE(c, 0);
    IDispatch* pMatrix = EtaMatrixOf(pModel);
    ASSERT_NE(pMatrix, nullptr);
    const double v = Get(pMatrix, "Value", {L(nBand), L(r), L(c)}).result.dblVal;
    EXPECT_EQ(Put(pMatrix, "Value", {L(nBand), L(r), L(c), Real(dFactor * v)}).hr, S_OK);
}

// The same through "ArrayValue": the band read whole, one cell changed, the band written whole.
void ScaleCellThroughArray(CHSEAModelData* pModel, int nBand, const char* row, const char* col, double dFactor) {
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    LONG index[2] = {M->GetRowIndex(row), M->GetColIndex(col)};
    IDispatch* pMatrix = EtaMatrixOf(pModel);
    ASSERT_NE(pMatrix, nullptr);
    CallResult band = Get(pMatrix, "ArrayValue", {L(nBand)});
    ASSERT_EQ(band.result.vt, VT_ARRAY | VT_R8);
    double v = 0.0;
    SafeArrayGetElement(band.result.parray, index, &v);
    v *= dFactor;
    SafeArrayPutElement(band.result.parray, index, &v);
    EXPECT_EQ(Put(pMatrix, "ArrayValue", {L(nBand), band.result}).hr, S_OK);
}

}  // namespace ResultsFollowModelTest_cpp

// Routes that change what results were solved from without an update log, then a save without
// solving again: the project read back solves again what was out of date when it was saved, and
// only that.
TEST_F(ResultsFollowModel, ResultsOutOfDateWhenSavedAreSolvedAgainAfterReading) {
    using namespace ResultsFollowModelTest_cpp;
    struct Route {
        const char* what;
        std::function<void(ResultsFollowModel&)> prepare;  // before the results are made
        std::function<void(ResultsFollowModel&)> change;
        bool bAfterReading;  // the change comes after the project was read back
        bool bChangesSolves;  // false: the same system under other names
    };
    auto none = [](ResultsFollowModel&) {};
    // A global CLF at the model's top level, which the solver leaves out for sources other than
    // its own when its subsystem is an input subsystem.
    auto globalClf = [](ResultsFollowModel& t) {
        ASSERT_TRUE(t.model->UpdateModel("WALL-F", "ROOM-", 1, UPDATE_GLOBAL_CLF, 5e-3, "test"));
        CGClfData* pData = t.model->GetGClfData();
        ASSERT_NE(pData, nullptr);
        CHSEAClfFunction* f = pData->FindClf("WALL-F", "ROOM-", -1, nullptr, TRUE);
        ASSERT_NE(f, nullptr);
        if (f->GetParent() != pData) {
            f->GetParent()->RemoveChild(f, FALSE);
            pData->AddChild(f);
        }
    };
    auto inputWall = [](ResultsFollowModel& t) {
        CHSEASubsystemTable inputs;
        inputs.Add("WALL-F");
        t.project->GetInputGroups()->SetInputSubsystems(inputs, t.project);
    };
    auto swapWallAndFloor = [](ResultsFollowModel& t) {
        CRenameSubsystemName job;
        CMElementList elements;
        t.project->CollectByClass(RUNTIME_CLASS(CMElement), elements, -1);
        job.SetElements(elements);
        job.AddName("WALL", "FLOOR");
        job.AddName("FLOOR", "WALL");
        EXPECT_TRUE(job.Run());
    };
    auto swapCachedSolutions = [](ResultsFollowModel& t) {
        // Taken from the group as they stand, without the look-up that checks them.
        CHSEAVectorFunction *pWall = nullptr, *pFloor = nullptr;
        for (int i = 0; i < t.model->Get1WModalEnergyCount(); ++i) {
            CHSEAVectorFunction* p = t.model->Get1WModalEnergy(i);
            (p->GetName() == "WALL-F" ? pWall : pFloor) = p;
        }
        ASSERT_NE(pWall, nullptr);
        ASSERT_NE(pFloor, nullptr);
        pWall->SetName("FLOOR-F");
        pFloor->SetName("WALL-F");
    };
    const std::vector<Route> routes = {
        {"a cell written through automation", none,
         [](ResultsFollowModel& t) { ScaleCellThroughAutomation(t.model, 0, "ROOM-", "WALL-F", 3.0); }, false, true},
        {"the data table's cell edit", none,
         [](ResultsFollowModel& t) {
             CHSEAMatrixFunction* M = t.model->GetEtaMatrix(FALSE);
             const int f = M->GetColIndex("FLOOR-F");
             M->SetCellValue(3, f, f, 1.5 * *M->GetValuePtr(3, f, f), FALSE, FALSE);
         },
         false, true},
        {"a band written through ArrayValue", none,
         [](ResultsFollowModel& t) { ScaleCellThroughArray(t.model, 2, "WALL-F", "FLOOR-F", 4.0); }, false, true},
        {"an input-group change", globalClf, inputWall, false, true},
        {"an input-group change after reading", globalClf, inputWall, true, true},
        {"two sources renamed into each other's names", none, swapWallAndFloor, false, false},
        {"two cached solutions renamed into each other's names after reading", none, swapCachedSolutions, true, false},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        TearDown();
        projects.clear();
        SetUp();
        route.prepare(*this);
        // Solved before the change: direct results of both plates, a superposed one and the
        // result of the data set.
        const std::vector<CHSEAResultData*> before = {Direct("WALL"), Direct("FLOOR"), OneWatt("WALL"), OfDataSet()};
        for (CHSEAResultData* p : before)
            ASSERT_NE(p, nullptr);
        std::vector<int> places;
        std::vector<std::vector<std::vector<double>>> energies;
        for (CHSEAResultData* p : before) {
            places.push_back(PositionOf(project, p));
            energies.push_back(Energies(p));
        }
        if (!route.bAfterReading)
            route.change(*this);
        if (HasFatalFailure())
            return;
        // Solved after the change, so current when the project is saved.
        CHSEAResultData* pCurrent = Direct("ROOM");
        ASSERT_NE(pCurrent, nullptr);
        const int nCurrent = PositionOf(project, pCurrent);
        const auto current = Energies(pCurrent);
        SaveAndReopen();
        if (HasFatalFailure())
            return;
        if (route.bAfterReading)
            route.change(*this);

        pCurrent = ResultAt(nCurrent);
        ASSERT_NE(pCurrent, nullptr);
        if (!route.bAfterReading) {
            std::vector<int> mask;
            pCurrent->GetBandsToSolve(mask);
            EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 0) << "the result current when saved is reused";
            ASSERT_TRUE(pCurrent->Update(FALSE));
            EXPECT_EQ(Difference(Energies(pCurrent), current), 0.0);
        }

        bool bChanged = false;
        for (std::size_t i = 0; i < places.size(); ++i) {
            CHSEAResultData* pResult = ResultAt(places[i]);
            ASSERT_NE(pResult, nullptr);
            SCOPED_TRACE(pResult->GetName().GetString());
            ASSERT_TRUE(pResult->Update(FALSE));
            const CString strSource = pResult->GetSourceSubsystem();
            const auto direct = strSource.IsEmpty() ? DirectOfSource(pResult) : Energies(Direct(strSource.GetString()));
            EXPECT_LE(Difference(Energies(pResult), direct), kRounding);
            bChanged = bChanged || Difference(energies[i], direct) > 1e-6;
        }
        EXPECT_EQ(bChanged, route.bChangesSolves) << "what the route changed of the solves";
    }
}
