// Data sets applied to a Hybrid SEA model: CLF spectra with the reciprocity and total-DLF
// options, mirror copies, total and internal DLFs, modal densities, the experimental SEA data
// and merge lists; every application either changes the model whole (one update log holding
// exactly the changed entries) or, when one step fails, leaves its bytes as they were.
#include "ModelTestUtil.h"
#include "support/TestContext.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/DataSetTestUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/StringList.h"
#include "expsea/HSEADaqData.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/UpdateLog.h"

using namespace model_test;

namespace {

// A Hybrid SEA model in three bands over a left/right pair of plates P1, P2 (couplings 1e-3,
// DLFs 0.01), a plate P3 and a left plate P5 without its right side. n is 1 for P1, 2 for P2.
class DataSets : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        context.onMessage = [this](UINT nID, const CString&) { messages.push_back(nID); };
        model = MakeHybrid();
    }
    static CHSEAModelData* MakeHybrid() {
        CSEAModelData* source =
            MakeModel(nullptr, "A", {"P1-L-F", "P2-L-F", "P1-R-F", "P2-R-F", "P3-F", "P5-L-F"}, {500, 630, 800});
        CHSEAVectorFunction* n = source->GetModalDensityFunction(FALSE);
        for (int b = 0; b < 3; b++)
            for (const char* name : {"P1-L-F", "P1-R-F", "P2-L-F", "P2-R-F"})
                *n->GetValuePtr(b, n->GetSubsystemIndex(name)) = name[1] == '1' ? 1.0 : 2.0;
        Couple(source, "P1-L-F", "P2-L-F", 1e-3);
        Couple(source, "P1-R-F", "P2-R-F", 1e-3);
        for (const char* s : {"P1-L-F", "P2-L-F", "P1-R-F", "P2-R-F", "P3-F", "P5-L-F"}) Damp(source, s, 0.01);
        auto* hybrid = new CHSEAModelData(source, nullptr, 1, 0, FALSE, TRUE);
        source->InternalRelease();
        return hybrid;
    }
    void TearDown() override {
        for (CHSEAData* p : owned) p->InternalRelease();
        model->InternalRelease();
        ProjectFixture::TearDown();
    }

    double Entry(int b, const char* row, const char* col) {
        CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
        return *M->GetValuePtr(b, M->GetRowIndex(row), M->GetColIndex(col));
    }
    double ColumnSum(int b, const char* col) {
        CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
        double s = 0;
        for (UINT r = 0; r < M->GetRowCount(); r++) s += *M->GetValuePtr(b, r, M->GetColIndex(col));
        return s;
    }
    dstest::Bytes Bytes() { return dstest::StoreObject(model); }

    // A general data set of the type over the model's bands, kept until the test ends.
    CHSEAGeneralData* Set(const char* name, int nType, int nID = 58) {
        auto* p = new CHSEAGeneralData(name, nullptr, nID, model->GetOctaveManager());
        p->SetDataType(nType);
        owned.push_back(p);
        return p;
    }
    // A CLF spectrum of the pair in the set: forward first to second, backward back, every band.
    static CHSEAClfFunction* AddClf(CHSEAGeneralData* set, const char* a, const char* b, double forward,
                                    double backward) {
        CHSEAClfFunction* f = set->FindOrAddClfFunction(a, b, nullptr, TRUE);
        for (UINT k = 0; k < f->GetFrequencyCount(); k++) {
            *f->GetClfValuePtr(static_cast<int>(k), 0) = forward;
            *f->GetClfValuePtr(static_cast<int>(k), 1) = backward;
        }
        return f;
    }
    static CHSEADlfFunction* AddDlf(CHSEAGeneralData* set, const char* name, std::vector<double> values) {
        CHSEADlfFunction* f = set->GetDataType() == 4 ? set->FindOrAddIntrinsicDlfFunction(name, nullptr, TRUE)
                                                      : set->FindOrAddTotalDlfFunction(name, nullptr, TRUE);
        for (std::size_t k = 0; k < values.size(); k++) *f->GetValuePtr(static_cast<int>(k)) = values[k];
        return f;
    }
    int Count(int nID) { return static_cast<int>(std::count(messages.begin(), messages.end(), static_cast<UINT>(nID))); }

    kvtest::CTestContext context;
    std::vector<UINT> messages;
    std::vector<CHSEAData*> owned;
    CHSEAModelData* model = nullptr;
};

TEST_F(DataSets, ClfSpectraFollowReciprocityAndTotalDlfOptions) {
    struct Case {
        const char* what;
        BOOL keepReciprocity, fixTotalDlf;
        double ab, ba;      // M(P1, P2) = -n2·η21 and M(P2, P1) = -n1·η12
        int records;        // per band: the CLFs of the pair and its mirror, and the diagonals
    };
    const Case cases[] = {
        {"reciprocal, fixed TDLF", TRUE, TRUE, -0.025, -0.025, 4},
        {"as given, fixed TDLF", FALSE, TRUE, -0.04, -0.01, 4},
        {"as given, internal DLFs kept", FALSE, FALSE, -0.04, -0.01, 8},
    };
    for (const Case& c : cases) {
        model->InternalRelease();
        model = MakeHybrid();
        model->m_bKeepReciprocity = c.keepReciprocity;
        model->m_bFixTotalDlf = c.fixTotalDlf;
        CHSEAGeneralData* set = Set("CLFs", 2);
        AddClf(set, "P1-L-F", "P2-L-F", 0.01, 0.02);
        const double diagonal = Entry(1, "P1-L-F", "P1-L-F"), sum = ColumnSum(1, "P1-L-F");
        const double untouched = Entry(1, "P3-F", "P3-F");
        ASSERT_TRUE(model->ApplyDataSet(set)) << c.what;
        for (const char* side : {"L", "R"}) {
            CString p1, p2;
            p1.Format("P1-%s-F", side);
            p2.Format("P2-%s-F", side);
            EXPECT_DOUBLE_EQ(Entry(1, p1, p2), c.ab) << c.what << " " << side;
            EXPECT_DOUBLE_EQ(Entry(1, p2, p1), c.ba) << c.what << " " << side;
        }
        if (c.fixTotalDlf)
            EXPECT_EQ(Entry(1, "P1-L-F", "P1-L-F"), diagonal) << c.what;
        else
            EXPECT_NEAR(ColumnSum(1, "P1-L-F"), sum, 1e-15) << c.what;
        EXPECT_EQ(Entry(1, "P3-F", "P3-F"), untouched) << c.what;
        // One log, with a record for each changed entry and nothing else.
        ASSERT_EQ(model->GetUpdateLogCount(), 1) << c.what;
        CUpdateLog* log = model->GetUpdateLog(0);
        EXPECT_EQ(log->GetUpdateCount(), 3 * c.records) << c.what;
        EXPECT_NE(log->GetComments().Find("CLFs"), -1) << c.what;
        const UPDATE* first = log->GetUpdate(0);
        EXPECT_EQ(first->Type, c.fixTotalDlf ? UPDATE_DIRECT_CLF : UPDATE_TOTAL_DLF) << c.what;
        EXPECT_EQ(model->GetUpdateFlag(), 1) << c.what;
        EXPECT_EQ(model->GetMergeDataList()->GetCount(), 0) << c.what;  // one set: no merge list
    }
}

TEST_F(DataSets, AFailingDataSetLeavesTheModelUnchanged) {
    struct Case {
        const char* what;
        std::function<CHSEAGeneralData*()> make;
        UINT message;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"a CLF onto a coupling the model lacks",
         [&] {
             CHSEAGeneralData* set = Set("CLFs", 2);
             AddClf(set, "P1-L-F", "P2-L-F", 0.01, 0.02);  // applied first
             AddClf(set, "P1-L-F", "P3-F", 0.01, 0.0);
             return set;
         },
         8073},
        {"a CLF that is no number",
         [&] {
             CHSEAGeneralData* set = Set("CLFs", 2);
             AddClf(set, "P1-L-F", "P2-L-F", inf, 0.0);
             return set;
         },
         8471},
        {"a mirror the model lacks",
         [&] {
             CHSEAGeneralData* set = Set("CLFs", 2);
             AddClf(set, "P5-L-F", "P3-F", 0.01, 0.0);
             return set;
         },
         8029},
        {"a total DLF that is no number",
         [&] {
             CHSEAGeneralData* set = Set("TDLFs", 3);
             AddDlf(set, "P3-F", {0.05, inf, 0.05});
             return set;
         },
         8471},
        {"total DLFs without spectra", [&] { return Set("TDLFs", 3); }, 1031},
    };
    const dstest::Bytes before = Bytes();
    for (const Case& c : cases) {
        messages.clear();
        CHSEAGeneralData* set = c.make();
        EXPECT_FALSE(model->ApplyDataSet(set)) << c.what;
        EXPECT_EQ(Count(static_cast<int>(c.message)), 1) << c.what;
        EXPECT_TRUE(Bytes() == before) << c.what;
        // The same set as part of a merge list after a good one.
        CHSEAGeneralData* good = Set("TDLFs", 3);
        AddDlf(good, "P3-F", {0.05, 0.05, 0.05});
        CMElementList list;
        list.Add(model);
        list.Add(good);
        list.Add(set);
        EXPECT_FALSE(model->MergeData(&list)) << c.what;
        EXPECT_TRUE(Bytes() == before) << c.what;
    }
    EXPECT_EQ(model->GetUpdateLogCount(), 0);
    EXPECT_EQ(model->GetUpdateFlag(), 0);
}

TEST_F(DataSets, TotalAndInternalDlfs) {
    // Total DLFs: values above 0 only, the mirrored subsystem too.
    CHSEAGeneralData* total = Set("TDLFs", 3);
    AddDlf(total, "P1-L-F", {0.05, 0.0, -1.0});
    const double kept = model->GetTotalDlf("P1-L-F", 1);
    ASSERT_TRUE(model->ApplyDataSet(total));
    EXPECT_DOUBLE_EQ(model->GetTotalDlf("P1-L-F", 0), 0.05);
    EXPECT_DOUBLE_EQ(model->GetTotalDlf("P1-R-F", 0), 0.05);
    EXPECT_EQ(model->GetTotalDlf("P1-L-F", 1), kept);
    EXPECT_EQ(model->GetTotalDlf("P1-L-F", 2), kept);

    // Internal DLFs: the CLFs stay, the total DLF follows; FixTotalDlf stays as it was.
    for (BOOL fix : {TRUE, FALSE}) {
        model->m_bFixTotalDlf = fix;
        model->m_bSymmetricCopy = FALSE;
        CHSEAGeneralData* internal = Set("IDLFs", 4);
        AddDlf(internal, "P2-L-F", {0.03, 0.03, 0.03});
        const double clf = model->GetDirectClf("P2-L-F", "P1-L-F", 2);
        const double other = model->GetIntrinsicDlf("P2-R-F", 2);
        ASSERT_TRUE(model->ApplyDataSet(internal));
        EXPECT_NEAR(model->GetIntrinsicDlf("P2-L-F", 2), 0.03, 1e-15);
        EXPECT_EQ(model->GetDirectClf("P2-L-F", "P1-L-F", 2), clf);
        EXPECT_EQ(model->GetIntrinsicDlf("P2-R-F", 2), other);
        EXPECT_EQ(model->m_bFixTotalDlf, fix);
    }
}

TEST_F(DataSets, ModalDensitiesKeepTheLossFactors) {
    CHSEASubsystemTable table;
    table.Add("P1-L-F");
    CHSEAVectorFunction V("V", &table, 3, nullptr, 4);
    *V.GetValuePtr(0, 0) = 4.0;  // band 1 stays (0), band 2 is no change
    *V.GetValuePtr(2, 0) = 1.0;
    const double clf = model->GetDirectClf("P1-L-F", "P2-L-F", 0);
    const double tdlf = model->GetTotalDlf("P1-R-F", 0);
    ASSERT_TRUE(model->ApplyModalDensities(&V, &table));
    EXPECT_EQ(model->GetModalDensity("P1-L-F", 0), 4.0);
    EXPECT_EQ(model->GetModalDensity("P1-R-F", 0), 4.0);  // the mirror
    EXPECT_EQ(model->GetModalDensity("P1-L-F", 1), 1.0);
    EXPECT_DOUBLE_EQ(model->GetDirectClf("P1-L-F", "P2-L-F", 0), clf);
    EXPECT_DOUBLE_EQ(model->GetTotalDlf("P1-R-F", 0), tdlf);
    // Band 0 only: two modal densities, and no CLF or DLF record (their values stayed).
    ASSERT_EQ(model->GetUpdateLogCount(), 1);
    CUpdateLog* log = model->GetUpdateLog(0);
    ASSERT_EQ(log->GetUpdateCount(), 2);
    EXPECT_EQ(log->GetUpdate(0)->Type, UPDATE_MODAL_DENSITY);
    EXPECT_EQ(log->GetUpdate(0)->OldValue, 1.0);
    EXPECT_EQ(log->GetUpdate(1)->Type, UPDATE_MODAL_DENSITY);

    // A column whose modal density is 0 cannot follow a new one.
    *model->GetModalDensityFunction(FALSE)->GetValuePtr(1, 0) = 0.0;
    *V.GetValuePtr(1, 0) = 3.0;
    const dstest::Bytes before = Bytes();
    EXPECT_FALSE(model->ApplyModalDensities(&V, &table));
    EXPECT_EQ(Count(8470), 1);
    EXPECT_TRUE(Bytes() == before);
}

TEST_F(DataSets, MergeListWithTotalDlfDataSets) {
    CHSEAGeneralData* d1 = Set("D1", 3, 59);
    AddDlf(d1, "P3-F", {0.02, 0.02, 0.02});
    CHSEAGeneralData* d2 = Set("D2", 3, 59);
    AddDlf(d2, "P3-F", {0.0, 0.03, 0.0});
    CMElementList list;
    list.Add(model);
    list.Add(d1);
    list.Add(d2);
    ASSERT_TRUE(model->MergeData(&list));
    EXPECT_DOUBLE_EQ(model->GetTotalDlf("P3-F", 0), 0.02);
    EXPECT_DOUBLE_EQ(model->GetTotalDlf("P3-F", 1), 0.03);
    EXPECT_DOUBLE_EQ(model->GetTotalDlf("P3-F", 2), 0.02);
    CHSEAStringList* names = model->GetMergeDataList();
    ASSERT_EQ(names->GetCount(), 3);
    EXPECT_EQ(names->GetAt(0), model->GetName());
    EXPECT_EQ(names->GetAt(2), "D2");
    ASSERT_EQ(model->GetUpdateLogCount(), 1);
    EXPECT_EQ(model->GetUpdateLog(0)->GetUpdateCount(), 3);
}

TEST_F(DataSets, ExperimentalDataWithMeasuredGlobalClfs) {
    // The connection table of the measured data; the pair P2-L/P1-L is measured but coupled
    // only globally (code 16), so its CLF is not taken.
    CHSEASubsystemTable& connections = project->GetSubsystemTable();
    for (const char* name : {"P1-L", "P2-L", "P1-R", "P2-R", "P3", "P5-L"}) connections.Add(name);
    auto* daq = new CHSEADaqData(project, model->GetOctaveManager());
    project->AddChild(daq);
    daq->GetSubsystemTable()->Add("P1-L-F");
    daq->GetSubsystemTable()->Add("P2-L-F");
    CHSEASubsystemTable* t = daq->GetSubsystemTable();
    auto* E = new CHSEAMatrixFunction("Measured", t, t, 3, daq, 31);
    for (int b = 0; b < 3; b++) {
        *E->GetValuePtr(b, 0, 1) = 0.004;  // P1-L-F to P2-L-F
        *E->GetValuePtr(b, 1, 0) = 0.006;  // P2-L-F to P1-L-F
        *E->GetValuePtr(b, 0, 0) = 0.05;   // a total DLF: only through the merged DLFs
    }
    daq->AddChild(E);
    daq->SetConnectionInfo(&connections);
    daq->SetConnectionFlag(connections.Find("P2-L"), connections.Find("P1-L"), 1, 16);

    CHSEAGeneralData* measured = Set("Generated", 2);
    AddClf(measured, "P1-L-F", "P3-F", 1e-4, 2e-4);
    context.onGenerateMeasuredGlobalClfs = [&](CHSEAData* pModel) -> CHSEAData* {
        EXPECT_EQ(pModel, model);
        measured->InternalAddRef();
        return measured;
    };
    const double kept = Entry(1, "P1-L-F", "P2-L-F");
    ASSERT_TRUE(model->ApplyDataSet(daq));
    EXPECT_DOUBLE_EQ(model->GetDirectClf("P1-L-F", "P2-L-F", 0), 0.004);
    EXPECT_DOUBLE_EQ(model->GetDirectClf("P2-R-F", "P1-R-F", 2), 0.006);
    EXPECT_EQ(Entry(1, "P1-L-F", "P2-L-F"), kept);
    EXPECT_DOUBLE_EQ(model->GetGlobalClf("P1-L-F", "P3-F", 1, -1, nullptr), 1e-4);
    EXPECT_DOUBLE_EQ(model->GetGlobalClf("P3-F", "P1-R-F", 1, -1, nullptr), 2e-4);
    CUpdateLog* log = model->GetUpdateLog(model->GetUpdateLogCount() - 1);
    int global = 0;
    for (int i = 0; i < log->GetUpdateCount(); i++) global += log->GetUpdate(i)->Type == UPDATE_GLOBAL_CLF;
    EXPECT_EQ(global, 12);  // both directions of the pair and its mirror in three bands

    // Without a measured matrix there is nothing to apply.
    daq->RemoveChild(E, TRUE);
    EXPECT_FALSE(model->ApplyDataSet(daq));
    EXPECT_EQ(Count(1031), 1);
}

// A merge list whose measured matrix holds CLFs but no total DLF (energy ratios measured, no
// decay or power injection) merges: there are no total DLFs to take, and no message names the
// empty working set of merged DLFs.
TEST_F(DataSets, MergeListWithAMeasuredMatrixWithoutDlfs) {
    CHSEASubsystemTable& connections = project->GetSubsystemTable();
    for (const char* name : {"P1-L", "P2-L", "P1-R", "P2-R", "P3", "P5-L"}) connections.Add(name);
    auto* daq = new CHSEADaqData(project, model->GetOctaveManager());
    project->AddChild(daq);
    daq->GetSubsystemTable()->Add("P1-L-F");
    daq->GetSubsystemTable()->Add("P2-L-F");
    CHSEASubsystemTable* t = daq->GetSubsystemTable();
    auto* E = new CHSEAMatrixFunction("Measured", t, t, 3, daq, 31);
    for (int b = 0; b < 3; b++) *E->GetValuePtr(b, 0, 1) = 0.004;  // P1-L-F to P2-L-F
    daq->AddChild(E);
    daq->SetConnectionInfo(&connections);
    const double tdlf = model->GetTotalDlf("P3-F", 1);
    CMElementList list;
    list.Add(model);
    list.Add(daq);
    ASSERT_TRUE(model->MergeData(&list));
    EXPECT_EQ(Count(1031), 0);
    EXPECT_DOUBLE_EQ(model->GetDirectClf("P1-L-F", "P2-L-F", 0), 0.004);
    EXPECT_DOUBLE_EQ(model->GetTotalDlf("P3-F", 1), tdlf);
    EXPECT_EQ(model->GetMergeDataList()->GetCount(), 2);
}

// A model without global CLF data takes the measured CLFs all the same; the measured global
// CLFs have no place to go.
TEST_F(DataSets, ExperimentalDataOnAModelWithoutGlobalClfData) {
    CHSEASubsystemTable& connections = project->GetSubsystemTable();
    for (const char* name : {"P1-L", "P2-L", "P1-R", "P2-R", "P3", "P5-L"}) connections.Add(name);
    auto* daq = new CHSEADaqData(project, model->GetOctaveManager());
    project->AddChild(daq);
    daq->GetSubsystemTable()->Add("P1-L-F");
    daq->GetSubsystemTable()->Add("P2-L-F");
    CHSEASubsystemTable* t = daq->GetSubsystemTable();
    auto* E = new CHSEAMatrixFunction("Measured", t, t, 3, daq, 31);
    for (int b = 0; b < 3; b++) *E->GetValuePtr(b, 0, 1) = 0.004;  // P1-L-F to P2-L-F
    daq->AddChild(E);
    daq->SetConnectionInfo(&connections);
    CHSEAGeneralData* measured = Set("Generated", 2);
    AddClf(measured, "P1-L-F", "P3-F", 1e-4, 2e-4);
    context.onGenerateMeasuredGlobalClfs = [&](CHSEAData*) -> CHSEAData* {
        measured->InternalAddRef();
        return measured;
    };
    ASSERT_NE(model->GetGClfData(), nullptr);
    model->RemoveChild(model->GetGClfData(), TRUE);
    EXPECT_TRUE(model->ApplyDataSet(daq));
    EXPECT_DOUBLE_EQ(model->GetDirectClf("P1-L-F", "P2-L-F", 0), 0.004);
    EXPECT_EQ(model->GetGClfData(), nullptr);
}

TEST_F(DataSets, AutomationMergesOneDataSet) {
    CHSEAGeneralData* set = Set("TDLFs", 3);
    AddDlf(set, "P3-F", {0.07, 0.07, 0.07});
    set->InternalAddRef();
    project->AddChild(set);
    IDispatch* p = model->GetIDispatch(FALSE);
    CallResult r = Call(p, "MergeData", {S(set->GetName())});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.boolVal, VARIANT_TRUE);
    EXPECT_DOUBLE_EQ(model->GetTotalDlf("P3-F", 2), 0.07);
    EXPECT_EQ(model->GetMergeDataList()->GetCount(), 0);
    ExpectErrors(p, {{"unknown name", "MergeData", DISPATCH_METHOD, {S("Nothing")}, 2, 1},
                     {"missing", "MergeData", DISPATCH_METHOD, {Missing()}, 2, 1}});
}

}  // namespace
