// Tools of the Hybrid SEA model: global CLFs of input subsystems turned into couples, tiny and
// negative CLFs, the measured total DLFs and modal densities of the modifier subsystems (with
// their trace), the CLF correction and the model that results of older projects carried.
#include "ResultTestUtil.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/HSEAOptions.h"
#include "app/IPSSList.h"
#include "core/GfxCalc.h"
#include "core/HSEAClfFunction.h"
#include "core/StringList.h"
#include "platform/base/Path.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/ModClf.h"
#include "solver/UpdateLog.h"

using namespace result_test;

namespace {

// A project whose imported model has the shell A, the left and right shells B-L and B-R and
// the room R, in two bands (500, 630 Hz; band 1 with process method 3), with a Hybrid SEA model
// over them: A coupled to B-L (1e-3) and to R (2e-3), DLFs 0.01.
class Tools : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        AddImported({{"A", 1, 10.0}, {"B-L", 1, 10.0}, {"B-R", 1, 10.0}, {"R", 8, 2.0}});
        imported->SetFrequencyDomain(0, 500, 630, 0);
        project->GetOptions()->ResetProcessMethods(2);
        project->GetOptions()->SetProcessMethod(1, 3);
        CSEAModelData* source = AddModel({"A-F", "B-L-F", "B-R-F", "R-"}, {500, 630});
        for (int b = 0; b < 2; b++) {
            for (int i = 0; i < 4; i++) {
                SetModalDensity(source, b, i, 1.0 + i);
                AddDlf(source, b, i, 0.01);
            }
            Couple(source, b, 0, 1, 1e-3);
            Couple(source, b, 0, 3, 2e-3);
        }
        model = new CHSEAModelData(source, project, 1, 0, FALSE, TRUE);
        project->AddChild(model);
        model->SetConnectionInfo(&project->GetSubsystemTable());
    }
    // A global CLF spectrum at the top level of the model's global CLFs.
    CHSEAClfFunction* Global(const char* a, const char* b, double ab0, double ab1) {
        CGClfData* data = model->GetGClfData();
        auto* f = new CHSEAClfFunction("", a, b, 2, data, 36);
        CGClfData::SetClfKind(f, 0);
        data->AddChild(f);
        *f->GetClfValuePtr(0, 0) = ab0;
        *f->GetClfValuePtr(1, 0) = ab1;
        return f;
    }
    int Count(UINT nID) {
        return static_cast<int>(std::count_if(Messages().begin(), Messages().end(),
                                              [&](const auto& m) { return m.first == nID; }));
    }
    CHSEAModelData* model = nullptr;
};

TEST_F(Tools, InputGlobalClfsBecomeCouples) {
    CHSEASubsystemTable inputs;
    inputs.Add("A");
    inputs.Add("B-L");
    inputs.Add("R");
    project->GetInputGroups()->SetInputSubsystems(inputs, project);
    Global("A-F", "B-L-F", 1e-3, 1e-3);
    Global("A-F", "B-R-F", 5e-4, 0.0);
    Global("A-F", "R-", 3e-4, 3e-4);  // the room is no structure
    model->GetCoupleList().AddCouple(5, "old", "couple");

    ASSERT_EQ(model->MoveInputGlobalClfsToCouples(), 1);
    CCoupleInfoList& couples = model->GetCoupleList();
    couples.SortCouples();
    ASSERT_EQ(couples.GetCount(), 3);
    // Band 1 has process method 3: no couple with the mirrored subsystem there.
    const tagCOUPLEINFO expected[] = {{0, "A", "B-L"}, {0, "A", "B-R"}, {1, "A", "B-L"}};
    for (int i = 0; i < 3; i++) EXPECT_TRUE(couples.GetAt(i) == expected[i]) << i;
    EXPECT_EQ(model->GetGlobalClf("A-F", "B-L-F", 0, -1, nullptr), 0.0);
    EXPECT_EQ(model->GetGlobalClf("A-F", "B-L-F", 1, -1, nullptr), 0.0);
    EXPECT_EQ(model->GetGlobalClf("A-F", "B-R-F", 0, -1, nullptr), 0.0);
    EXPECT_EQ(model->GetGlobalClf("A-F", "R-", 0, -1, nullptr), 3e-4);
    ASSERT_EQ(model->GetUpdateLogCount(), 1);
    EXPECT_EQ(model->GetUpdateLog(0)->GetUpdateCount(), 3);
}

// The preparation for real inputs takes the project's first target and its input subsystems;
// a name the model lacks is reported and refuses the preparation, which changes no loss factor.
TEST_F(Tools, RealInputPreparation) {
    EXPECT_TRUE(project->PrepareRealInputModel(model));  // no targets and inputs: nothing to do
    CHSEASubsystemTable inputs, targets;
    inputs.Add("A");
    inputs.Add("B-L");
    targets.Add("R");
    targets.Add("Elsewhere");
    project->GetInputGroups()->SetInputSubsystems(inputs, project);
    project->GetInputGroups()->SetTargetSubsystems(targets);
    const int nLogs = model->GetUpdateLogCount();
    EXPECT_TRUE(project->PrepareRealInputModel(model));
    EXPECT_EQ(model->GetUpdateLogCount(), nLogs);
    CHSEASubsystemTable missing;
    missing.Add("Q");
    Messages().clear();
    EXPECT_EQ(model->PrepareRealInputs("R", &missing), 0);
    EXPECT_EQ(Count(8029), 1);
    EXPECT_EQ(model->PrepareRealInputs("", &inputs), 0);
}

TEST_F(Tools, TinyAndNegativeClfs) {
    Global("A-F", "B-L-F", -1e-5, 2e-20);
    Global("A-F", "R-", 1e-21, 5e-3);
    CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
    *M->GetValuePtr(1, 2, 0) = 4e-4;  // a positive entry off the diagonal: a negative CLF A to B-R

    CString report = "before\r\n";
    EXPECT_EQ(model->ReportNegativeClfs(report), 0);
    const std::string text = report.str();
    EXPECT_EQ(text.rfind("before\r\n##### NEGATIVE CLFS #####\r\nMODEL:\t", 0), 0u) << text;
    EXPECT_NE(text.find("A-F\tB-R-F\tDCLF\t630\t-4.000000e-004\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("A-F\tB-L-F\tGCLF\t500\t-1.000000e-005\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("2.000000e-020"), std::string::npos) << text;

    ASSERT_EQ(model->RemoveTinyGlobalClfs(), 1);
    EXPECT_EQ(model->GetGlobalClf("A-F", "B-L-F", 0, -1, nullptr), 0.0);
    EXPECT_EQ(model->GetGlobalClf("A-F", "B-L-F", 1, -1, nullptr), 2e-20);
    EXPECT_EQ(model->GetGlobalClf("A-F", "R-", 0, -1, nullptr), 0.0);
    EXPECT_EQ(model->GetGlobalClf("A-F", "R-", 1, -1, nullptr), 5e-3);
    EXPECT_EQ(model->GetUpdateLog(model->GetUpdateLogCount() - 1)->GetUpdateCount(), 2);
    // Nothing tiny is left: no log.
    EXPECT_EQ(model->RemoveTinyGlobalClfs(), 0);

    *M->GetValuePtr(1, 2, 0) = 0.0;
    CString clean;
    EXPECT_EQ(model->ReportNegativeClfs(clean), 1);
    EXPECT_TRUE(clean.IsEmpty());
}

// The measured total DLFs of the subsystems the modifier list selects: A (doubled in band 0) and
// B-L (its own value); R is named only by a global-CLF entry.
class ExpData : public Tools {
protected:
    void SetUp() override {
        Tools::SetUp();
        CModClfList* list = model->GetModClfList();
        list->Add(std::make_unique<CModClf>("A", "B-L", "", -1, 0));
        list->Add(std::make_unique<CModClf>("R", "A", "", -1, 1));
        table.Add("A-F");
        table.Add("B-L-F");
        table.Add("R-");
        E = new CHSEAMatrixFunction("E", &table, &table, 2, nullptr, 31);
        *E->GetValuePtr(0, 0, 0) = 2 * model->GetTotalDlf("A-F", 0);
        *E->GetValuePtr(0, 1, 1) = model->GetTotalDlf("B-L-F", 0);
        *E->GetValuePtr(0, 2, 2) = 0.5;
        *E->GetValuePtr(1, 0, 0) = 0.0;
    }
    void TearDown() override {
        E->InternalRelease();
        Tools::TearDown();
    }
    CHSEASubsystemTable table;
    CHSEAMatrixFunction* E = nullptr;
};

TEST_F(ExpData, MeasuredTotalDlfsScaleTheInflowingClfs) {
    const double tdlf = model->GetTotalDlf("A-F", 0);
    const double fromB = model->GetDirectClf("B-L-F", "A-F", 0), fromR = model->GetDirectClf("R-", "A-F", 0);
    const double toB = model->GetDirectClf("A-F", "B-L-F", 0);
    ASSERT_EQ(model->ApplyExpTdlfs(E, -1), 1);
    EXPECT_DOUBLE_EQ(model->GetTotalDlf("A-F", 0), 2 * tdlf);
    EXPECT_DOUBLE_EQ(model->GetDirectClf("B-L-F", "A-F", 0), 2 * fromB);
    EXPECT_DOUBLE_EQ(model->GetDirectClf("R-", "A-F", 0), 2 * fromR);
    EXPECT_EQ(model->GetDirectClf("A-F", "B-L-F", 0), toB);
    EXPECT_NE(model->GetTotalDlf("R-", 0), 0.5);
    ASSERT_EQ(model->GetUpdateLogCount(), 1);
    CUpdateLog* log = model->GetUpdateLog(0);
    ASSERT_EQ(log->GetUpdateCount(), 4);  // two total DLFs (B-L unchanged), two scaled CLFs
    EXPECT_EQ(log->GetUpdate(1)->Name1, "B-L-F");
    EXPECT_EQ(log->GetUpdate(1)->OldValue, log->GetUpdate(1)->NewValue);

    // Band 1 holds no measured value: nothing to apply, no log.
    EXPECT_EQ(model->ApplyExpTdlfs(E, 1), 1);
    EXPECT_EQ(model->GetUpdateLogCount(), 1);
}

TEST_F(ExpData, TraceWithItsFlagFile) {
    const CString flag = PathJoin(GetProgramFolder().GetString(), "_debug_apply_exp_tdlfs.flg");
    { std::FILE* f = std::fopen(flag.GetString(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    struct RemoveFlag {
        CString path;
        ~RemoveFlag() { std::remove(path.GetString()); }
    } removeFlag{flag};
    m_testContext.tempFolder = CString(logFolder.c_str());
    ASSERT_EQ(model->ApplyExpTdlfs(E, 0), 1);
    std::string trace;
    for (const auto& entry : std::filesystem::directory_iterator(logFolder))
        if (entry.path().filename().string().rfind("_debug_apply_exp_tdlfs_", 0) == 0) trace = ReadFile(entry.path().string());
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.rfind("########## APPLY EXP TDLFS ##########\r\nDATE TIME:\t", 0), 0u) << trace;
    EXPECT_NE(trace.find("SEA MODEL:\t" + model->GetName().str() + "\r\n"), std::string::npos);
    EXPECT_NE(trace.find("[NO.]\t[SRC]\t[RES]\t[FREQ]\t[TYPE]\t[OLD VALUE]\t[NEW VALUE]\r\n"), std::string::npos);
    EXPECT_NE(trace.find("0\tA-F\tA-F\t500\tTDLF\t"), std::string::npos) << trace;
    EXPECT_NE(trace.find("3\tR-\tA-F\t500\tDCLF\t"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("\n4\t"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[SUBSYSTEM]\t[OLD/NEW]\t[500]\t[630]\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("A-F\tOLD\t"), std::string::npos) << trace;
    EXPECT_NE(trace.find("R-\tNEW\t"), std::string::npos) << trace;
}

TEST_F(ExpData, MeasuredModalDensitiesAndTheClfCorrection) {
    CHSEAVectorFunction V("V", &table, 2, nullptr, 4);
    *V.GetValuePtr(1, 0) = 3.0;  // A, selected
    *V.GetValuePtr(1, 2) = 9.0;  // R, not selected
    const double clf = model->GetDirectClf("A-F", "R-", 1);
    ASSERT_EQ(model->ApplyExpModalDensities(&V, 1), 1);
    EXPECT_EQ(model->GetModalDensity("A-F", 1), 3.0);
    EXPECT_EQ(model->GetModalDensity("R-", 1), 4.0);
    EXPECT_DOUBLE_EQ(model->GetDirectClf("A-F", "R-", 1), clf);
    EXPECT_EQ(model->ApplyExpModalDensities(&V, 0), 1);  // nothing measured in band 0
    EXPECT_EQ(model->GetUpdateLogCount(), 1);

    int nCalls = 0;
    m_testContext.onCorrectModelClfs = [&](CHSEAData* pModel, int nBand, LPCTSTR lpszTrace) {
        EXPECT_EQ(pModel, model);
        EXPECT_EQ(nBand, 4);
        EXPECT_EQ(lpszTrace, nullptr);  // no flag file
        nCalls++;
        return 0;
    };
    EXPECT_EQ(model->CorrectClfs(4), 0);
    EXPECT_EQ(nCalls, 1);
}

TEST_F(Tools, ModelOfAnOlderResult) {
    // A result that carries its own loss factors and global CLFs, as results of older projects did.
    auto* result = new CHSEAResultData(model, "", "Old", project);
    project->AddChild(result);
    CHSEASubsystemTable* t = result->GetSubsystemTable();
    auto* M = new CHSEAMatrixFunction("Eta", t, t, 2, result, 2);
    auto* n = new CHSEAVectorFunction("n", t, 2, result, 4);
    auto* k = new CHSEAVectorFunction("k", t, 2, result, 35);
    for (int b = 0; b < 2; b++)
        for (int i = 0; i < 4; i++) {
            *n->GetValuePtr(b, i) = 2.0;
            *M->GetValuePtr(b, i, i) = 0.04;
        }
    *M->GetValuePtr(0, 1, 0) = -2e-3;
    auto* global = new CHSEAGeneralData("Global", result, 58, result->GetOctaveManager());
    for (CMElement* child : std::initializer_list<CMElement*>{M, n, k, global}) result->AddChild(child);
    CHSEAClfFunction* f = global->FindOrAddClfFunction("A-F", "R-", nullptr, TRUE);
    *f->GetClfValuePtr(0, 0) = 7e-4;
    result->SetMergeOrder(3);

    auto* converted = new CHSEAModelData(nullptr, project, 1, 0, FALSE, FALSE);
    project->AddChild(converted);
    ASSERT_EQ(converted->ConvertFromResultData(result), 1);
    EXPECT_DOUBLE_EQ(converted->GetDirectClf("A-F", "B-L-F", 0), 1e-3);
    EXPECT_DOUBLE_EQ(converted->GetTotalDlf("R-", 1), 0.02);
    EXPECT_DOUBLE_EQ(converted->GetGlobalClf("A-F", "R-", 0, -1, nullptr), 7e-4);
    for (int nID : {2, 4, 35, 58}) EXPECT_EQ(result->FindByID(nID, 1), nullptr) << nID;
    EXPECT_EQ(result->GetModelNumber(), converted->GetSerialNumber());
    EXPECT_EQ(result->GetMergeOrder(), -1);
    EXPECT_EQ(converted->m_nClfConstraint, 0);  // the result's stored options (none for a new one)
    EXPECT_EQ(converted->GetMergeDataList()->GetCount(), 0);
}

}  // namespace
