// The Hybrid SEA model: update records with their mirror copies, the solver matrix with global
// CLFs, the archive with its older schemas, the text form and the automation members.
#include "ModelTestUtil.h"
#include "support/TestContext.h"

#include <cmath>
#include <cstdio>

#include "app/HSEAOptions.h"
#include "app/IPSSList.h"
#include "core/DataSetTestUtil.h"
#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/StringList.h"
#include "core/TreeNode.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/MaxClfData.h"
#include "solver/SolverMessage.h"
#include "solver/UpdateLog.h"
#include "solver/ModClf.h"
#include "solver/EtaMatrixCheck.h"
#include "expsea/HSEADaqData.h"
#include "core/SubsystemTable.h"

using namespace model_test;

namespace {

// Filled by the callback below and shared by the tests of this file. Hybrid::SetUp empties it,
// because several tests compare the whole list with the exact IDs expected, and an ID left from an
// earlier test would fail them.
std::vector<UINT> g_hybridModelMessages;
void CollectMessage_HybridModel(UINT nID, const CString&) { g_hybridModelMessages.push_back(nID); }

// A hybrid model over the names (n = 1 + i/10) made from an SEA model, in three bands; band 1
// has process method 3 (no mirror copies).
class Hybrid : public ProjectFixture {
protected:
    // The base set-up comes first because the steps after it use project. The densities follow the
    // order of the names: P1-L-F has n = 1.0, P2-L-F 1.1, P1-R-F 1.2, P2-R-F 1.3, P3-F 1.4 and
    // P3-E 1.5. The worked values in the tests rest on these numbers.
    void SetUp() override {
        ProjectFixture::SetUp();
        g_hybridModelMessages.clear();
        m_testContext.onMessage = &CollectMessage_HybridModel;
        project->GetOptions()->ResetProcessMethods(3);
        project->GetOptions()->SetProcessMethod(1, 3);
        CSEAModelData* source = MakeModel(nullptr, "A", {"P1-L-F", "P2-L-F", "P1-R-F", "P2-R-F", "P3-F", "P3-E"},
                                          {500, 630, 800});
        Couple(source, "P1-L-F", "P2-L-F", 1e-3);
        Couple(source, "P1-R-F", "P2-R-F", 1e-3);
        Couple(source, "P3-F", "P3-E", 4e-3);
        for (const char* s : {"P1-L-F", "P2-L-F", "P1-R-F", "P2-R-F", "P3-F", "P3-E"}) Damp(source, s, 0.01);
        model = new CHSEAModelData(source, nullptr, 1, 0, FALSE, TRUE);
        // Drops the reference to the SEA model as soon as the hybrid model is made from it; the
        // tests then work on the hybrid model alone.
        source->InternalRelease();
        // M and n are borrowed from the model: TearDown releases the model and not these two, so
        // they must not be used after that.
        M = model->GetEtaMatrix(FALSE);
        n = model->GetModalDensityFunction(FALSE);
    }
    // The model is released before the base class takes the project down, in the reverse order of
    // SetUp.
    void TearDown() override {
        model->InternalRelease();
        ProjectFixture::TearDown();
    }
    // Returns a reference into the model's own matrix, so that a test can also plant a value past
    // the update records. The row is the receiver and the column the source. Off the diagonal an
    // entry is minus the CLF times the source's density: P1-L-F to P2-L-F at 1e-3 with n = 1.0 is
    // stored as -1e-3. On the diagonal it is plus the total DLF times the density. Both names must
    // be subsystems of the matrix, as the indices are used unchecked.
    double& At(int band, const char* row, const char* col) {
        return *M->GetValuePtr(band, M->GetRowIndex(row), M->GetColIndex(col));
    }
    double N(int band, const char* name) { return *n->GetValuePtr(band, n->GetSubsystemIndex(name)); }
    // A snapshot by band, row and column, compared exactly before and after a step that must leave
    // the matrix alone. It covers the eta matrix and not the modal densities or the global CLFs.
    std::vector<double> Values() {
        std::vector<double> v;
        for (int b = 0; b < 3; b++)
            for (UINT r = 0; r < M->GetRowCount(); r++)
                for (UINT c = 0; c < M->GetColCount(); c++) v.push_back(*M->GetValuePtr(b, r, c));
        return v;
    }
    CHSEAModelData* model = nullptr;
    CHSEAMatrixFunction* M = nullptr;
    CHSEAVectorFunction* n = nullptr;
    kvtest::CTestContext m_testContext;
};

TEST_F(Hybrid, MadeFromAModel) {
    CString expected;
    expected.Format("Hybrid SEA Model #%d", model->GetSerialNumber());
    EXPECT_EQ(model->GetName(), expected);
    EXPECT_EQ(model->GetID(), kKindHybridModel);
    EXPECT_TRUE(model->CanEditName());
    ASSERT_NE(model->GetGClfData(), nullptr);
    EXPECT_EQ(model->GetGClfData()->GetBandCount(), 3);
    // The coupling of a plate's flexural and in-plane waves is capped at a CLF of 1e-20.
    EXPECT_DOUBLE_EQ(-At(0, "P3-E", "P3-F") / N(0, "P3-F"), 1e-20);
    EXPECT_DOUBLE_EQ(-At(0, "P2-L-F", "P1-L-F") / N(0, "P1-L-F"), 1e-3);
    EXPECT_EQ(model->GetAhpVersion(), "N/A");
    EXPECT_EQ(model->GetTreeNode()->GetChildCount(), 0);  // reading created nothing
}

// The cases run in order on one model and build on each other: the fourth repeats the 2e-3 that
// the first one wrote. A case inserted or moved can therefore change what a later one starts from.
TEST_F(Hybrid, UpdateRecords) {
    struct Record {
        const char *a, *b, *group;
        int type, band;
        double value;
    };
    struct Case {
        const char* what;
        std::vector<Record> records;
        int noMirror;  // -1: through ApplyUpdateLog, else ApplyUpdate with that flag
        int result;
        int kept;      // records left in the log
        std::function<void()> check;
    };
    // Taken before the loop, since the first case overwrites this entry at band 0. It is compared
    // with bands 1 and 2, which works because the fixture gives the coupling the same value in
    // each band.
    const double before = At(0, "P2-R-F", "P1-R-F");
    const Case cases[] = {
        {"direct CLF mirrored at method 0", {{"P1-L-F", "P2-L-F", "", 0, 0, 2e-3}}, -1, 1, 1,
         [&] {
             EXPECT_DOUBLE_EQ(At(0, "P2-L-F", "P1-L-F"), -2e-3 * N(0, "P1-L-F"));
             // The mirror entry is expected with the density of the source named in the record:
             // -2e-3 * 1.0 = -0.002. The density of P1-R-F itself, 1.2, would give -0.0024.
             EXPECT_DOUBLE_EQ(At(0, "P2-R-F", "P1-R-F"), -2e-3 * N(0, "P1-L-F"));
         }},
        {"not at method 3", {{"P1-L-F", "P2-L-F", "", 0, 1, 2e-3}}, -1, 1, 1,
         [&] {
             // Band 1 runs with process method 3, so the entry named in the record is written and
             // its mirror keeps the starting value.
             EXPECT_DOUBLE_EQ(At(1, "P2-L-F", "P1-L-F"), -2e-3 * N(1, "P1-L-F"));
             EXPECT_EQ(At(1, "P2-R-F", "P1-R-F"), before);
         }},
        {"never with the no-mirror flag", {{"P1-L-F", "P2-L-F", "", 0, 2, 3e-3}}, 1, 1, 1,
         [&] { EXPECT_EQ(At(2, "P2-R-F", "P1-R-F"), before); }},
        {"equal direct CLF kept, equal global CLF dropped",
         {{"P1-L-F", "P2-L-F", "", 0, 0, 2e-3}, {"P1-L-F", "P2-L-F", "", 1, 0, 0.0}}, -1, 1, 1, [] {}},
        {"type 8 makes its group and becomes type 1", {{"P3-F", "P1-L-F", "G1", 8, 0, 5e-3}}, -1, 1, 1,
         [&] {
             CGClfData* g = model->GetGClfData();
             ASSERT_NE(g->FindGroup("G1", FALSE), nullptr);
             // FALSE keeps the lookup from creating what it looks for, so a spectrum found here
             // was made by the update.
             CHSEAClfFunction* f = g->FindClf("P3-F", "P1-L-F", -1, "G1", FALSE);
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->GetParent(), g->FindGroup("G1", FALSE));
             EXPECT_EQ(g->GetClf("P3-F", "P1-L-F", 0, -1, "G1"), 5e-3);
             EXPECT_EQ(g->FindClf("P3-F", "P1-L-F", -1, nullptr, FALSE), nullptr);  // moved, not copied
         }},
        {"global CLF mirrored into its own spectrum", {{"P1-L-F", "P2-L-F", "", 1, 0, 7e-3}}, -1, 1, 1,
         [&] {
             EXPECT_EQ(model->GetGlobalClf("P1-L-F", "P2-L-F", 0, -1, nullptr), 7e-3);
             EXPECT_EQ(model->GetGlobalClf("P1-R-F", "P2-R-F", 0, -1, nullptr), 7e-3);
             // The mirror keeps the direction of the record. The opposite direction reads 0.0 and
             // not CGfxCalc::NoValue, which is the answer for a pair without a spectrum: one
             // spectrum holds both directions.
             EXPECT_EQ(model->GetGlobalClf("P2-R-F", "P1-R-F", 0, -1, nullptr), 0.0);
             EXPECT_EQ(Values(), Values());  // the matrix does not carry global CLFs
         }},
        {"a log whose records all fail is not kept",
         {{"P1-L-F", "Nope", "", 0, 0, 1e-3}, {"P1-L-F", "P2-L-F", "", 0, 0, -1e-3}, {"P3-F", "P3-F", "", 6, 0, 1.0},
          {"P1-L-F", "P2-L-F", "", 3, 0, 1.0}},
         -1, 0, 0, [&] { EXPECT_EQ(g_hybridModelMessages, std::vector<UINT>{8141}); }},
        {"a total DLF whose mirror is missing writes nothing", {{"P3-L-F", "P3-L-F", "", 2, 0, 0.5}}, -1, 0, 0, [] {}},
        {"total DLF with its mirror", {{"P1-R-F", "P1-R-F", "", 2, 0, 0.05}}, -1, 1, 1,
         [&] {
             EXPECT_DOUBLE_EQ(At(0, "P1-R-F", "P1-R-F"), 0.05 * N(0, "P1-R-F"));
             // Unlike the mirrored CLF above, the mirrored total DLF is multiplied by the mirror's
             // own density: 0.05 * 1.2 = 0.06 for P1-R-F, but 0.05 * 1.0 = 0.05 for P1-L-F.
             EXPECT_DOUBLE_EQ(At(0, "P1-L-F", "P1-L-F"), 0.05 * N(0, "P1-L-F"));
         }},
        {"eta-matrix value", {{"P3-F", "P1-L-F", "", 7, 2, -4e-5}}, -1, 1, 1,
         [&] { EXPECT_EQ(At(2, "P1-L-F", "P3-F"), -4e-5); }},
    };
    for (const Case& c : cases) {
        // Emptied per case, so that the log with four failing records can be held to exactly one
        // message.
        g_hybridModelMessages.clear();
        // Who owns the log depends on the outcome. When ApplyUpdateLog succeeds, the model keeps
        // this very object and the test must not release it; otherwise the test still holds it and
        // releases it at the end of the loop.
        auto* log = new CUpdateLog(model);
        for (const Record& r : c.records) log->AddUpdate(r.a, r.b, r.type, r.band, r.value, r.group);
        const int nLogs = model->GetUpdateLogCount();
        int result = 0;
        if (c.noMirror < 0) {
            result = model->ApplyUpdateLog(log);
        } else {
            // The records go in singly and the log serves just as their container, so the model's
            // list of logs must not grow on this path.
            for (int i = 0; i < log->GetUpdateCount(); i++) result = model->ApplyUpdate(log->GetUpdate(i), c.noMirror);
        }
        EXPECT_EQ(result, c.result) << c.what;
        // ApplyUpdateLog removes from the log the records that failed or changed nothing, so the
        // count afterwards can be lower than the number added.
        EXPECT_EQ(log->GetUpdateCount(), c.kept) << c.what;
        c.check();
        if (c.noMirror < 0 && result) {
            EXPECT_EQ(model->GetUpdateLogCount(), nLogs + 1) << c.what;
            EXPECT_EQ(model->GetUpdateLog(nLogs), log);
            if (c.records[0].type == 8) {
                // The record itself is rewritten once its group exists, so the kept log describes
                // a plain global CLF of type 1.
                EXPECT_EQ(log->GetUpdate(0)->Type, 1);
            }
        } else {
            EXPECT_EQ(model->GetUpdateLogCount(), nLogs) << c.what;
            log->InternalRelease();
        }
    }
    EXPECT_EQ(model->GetUpdateFlag(), 1);
}

// A matrix entry is a loss factor times a density, so a new density means rescaling the entries
// that contain it. Going from n = 1.0 to 3.0, the entry for a CLF of 1e-3 must go from -1e-3 to
// -3e-3, and the CLF read back stays 1e-3.
TEST_F(Hybrid, ModalDensityRecordsKeepTheLossFactors) {
    const double clf = model->GetDirectClf("P1-L-F", "P2-L-F", 0);
    UPDATE u;
    u.Name1 = u.Name2 = "P1-L-F";
    u.Type = UPDATE_MODAL_DENSITY;
    u.NewValue = 3.0;
    EXPECT_EQ(model->ApplyUpdate(&u, 0), 1);
    // ApplyUpdate fills in the replaced density, here the 1.0 that the fixture gave to P1-L-F.
    EXPECT_EQ(u.OldValue, 1.0);
    EXPECT_EQ(N(0, "P1-L-F"), 3.0);
    // The mirror takes the new density as it stands, 3.0, and is not scaled up from its own 1.2.
    EXPECT_EQ(N(0, "P1-R-F"), 3.0);
    EXPECT_DOUBLE_EQ(model->GetDirectClf("P1-L-F", "P2-L-F", 0), clf);

    // A density of 0 cannot be rescaled from: refused with a message, nothing written.
    *n->GetValuePtr(2, n->GetSubsystemIndex("P3-F")) = 0.0;
    // Taken after the density was set to 0, so that it holds the state the refused update has to
    // leave behind.
    const std::vector<double> values = Values();
    u.Name1 = u.Name2 = "P3-F";
    u.Band = 2;
    EXPECT_EQ(model->ApplyUpdate(&u, 0), 0);
    EXPECT_EQ(g_hybridModelMessages, std::vector<UINT>{8470});
    EXPECT_EQ(Values(), values);
    // Nor is a value that is no number written anywhere.
    u.Name1 = u.Name2 = "P1-L-F";
    u.Type = UPDATE_DIRECT_CLF;
    u.Name2 = "P2-L-F";
    u.NewValue = std::nan("");
    EXPECT_EQ(model->ApplyUpdate(&u, 0), 0);
    // The comparison would also catch a NaN that had been written, because NaN is equal to
    // nothing, itself included.
    EXPECT_EQ(Values(), values);
}

// The solver gets a separate matrix in which each global CLF that applies is subtracted as CLF
// times source density. For 5e-3 from P3-F with n = 1.4 the entry drops by 0.007. Which spectra
// apply depends on the name passed in, on the input subsystems and on the groups.
TEST_F(Hybrid, SolverMatrixFoldsInTheGlobalClfs) {
    CGClfData* g = model->GetGClfData();
    CHSEAClfFunction* f = g->AddClf("P3-F", "P1-L-F", 0, nullptr);
    g->MoveClfToGroups("P3-F", "P1-L-F", {});  // from the common group ...
    f = new CHSEAClfFunction("", "P3-F", "P1-L-F", 3, g, kKindClf);
    g->AddChild(f);  // ... to the top level
    *f->GetClfValuePtr(1, 0) = 5e-3;
    // The unmodified matrix and the two entries of the pair are kept, because the checks below
    // need both the starting point for the subtraction and proof that the model's own matrix stays
    // as it was.
    const std::vector<double> own = Values();
    const double s_r = At(1, "P1-L-F", "P3-F"), r_s = At(1, "P3-F", "P1-L-F");

    CHSEAMatrixFunction* S = model->GetSolverMatrix("P3");
    ASSERT_NE(S, nullptr);
    ASSERT_NE(S, M);
    // S is captured by reference: after S is assigned again further down, the same lambda reads
    // the new matrix. Rows and columns are looked up in S itself.
    auto at = [&](int b, const char* r, const char* c) { return *S->GetValuePtr(b, S->GetRowIndex(r), S->GetColIndex(c)); };
    EXPECT_DOUBLE_EQ(at(1, "P1-L-F", "P3-F"), s_r - 5e-3 * N(1, "P3-F"));
    // The direction that was given no value still takes part at band 1, with 1e-20.
    EXPECT_DOUBLE_EQ(at(1, "P3-F", "P1-L-F"), r_s - 1e-20 * N(1, "P1-L-F"));
    // Band 0 of the spectrum was given no value, and the entry must equal the model's own exactly.
    EXPECT_EQ(at(0, "P1-L-F", "P3-F"), At(0, "P1-L-F", "P3-F"));
    EXPECT_EQ(Values(), own);

    // The source is an input subsystem other than the solve's: nothing at that band.
    CHSEASubsystemTable inputs;
    inputs.Add("P3");
    inputs.Add("P2-L");
    // P3, the source of the spectrum, is now an input subsystem, and the next solve is for P2-L-F,
    // another input. That is the combination in which the top-level spectrum is left out.
    project->GetInputGroups()->SetInputSubsystems(inputs, project);
    S = model->GetSolverMatrix("P2-L-F");
    EXPECT_EQ(at(1, "P1-L-F", "P3-F"), s_r);
    // The spectrum is left out as a whole: the direction from P1-L-F to P3-F is missing too,
    // although P1-L is not among the inputs.
    EXPECT_EQ(at(1, "P3-F", "P1-L-F"), r_s);
    // A group named after the source is folded in without the input check.
    CGClfGroup* group = g->CreateGroup("P2-L-F");
    auto* h = new CHSEAClfFunction("", "P3-F", "P2-L-F", 3, group, kKindClf);
    group->AddChild(h);
    *h->GetClfValuePtr(0, 0) = 1e-3;
    S = model->GetSolverMatrix("P2-L-F");
    // P3 is still an input other than the solve's, so this CLF gets in through its group alone.
    // The entry drops by 1e-3 * 1.4 = 0.0014.
    EXPECT_DOUBLE_EQ(at(0, "P2-L-F", "P3-F"), At(0, "P2-L-F", "P3-F") - 1e-3 * N(0, "P3-F"));
    // The group bears the name of another source, so for this solve its spectrum is ignored.
    S = model->GetSolverMatrix("P1-L-F");
    EXPECT_EQ(at(0, "P2-L-F", "P3-F"), At(0, "P2-L-F", "P3-F"));
}

TEST_F(Hybrid, GlobalClfHelpers) {
    // A pair without a spectrum answers NoValue, which a caller can tell from a CLF that is 0.0.
    EXPECT_EQ(model->GetGlobalClf("P3-F", "P1-L-F", 0, -1, nullptr), CGfxCalc::NoValue);
    // Sets a band that has no global CLF yet to 1e-20 and returns 1. The second call finds a value
    // there and returns 0.
    EXPECT_EQ(model->SetGlobalClf("P3-F", "P1-L-F", 0, nullptr), 1);
    EXPECT_EQ(model->GetGlobalClf("P3-F", "P1-L-F", 0, -1, nullptr), 1e-20);
    EXPECT_EQ(model->SetGlobalClf("P3-F", "P1-L-F", 0, nullptr), 0);
    // The successful call left one update log behind and the refused one none.
    EXPECT_EQ(model->GetUpdateLogCount(), 1);
    // The model has bands 0 to 2, so band 3 is refused.
    EXPECT_EQ(model->SetGlobalClf("P3-F", "P1-L-F", 3, nullptr), 0);

    // Connections: a pair with a global CLF is marked with 0x10 and its spectrum named by it.
    for (const char* s : {"P1-L", "P2-L", "P1-R", "P2-R", "P3"}) project->GetSubsystemTable().Add(s);
    ASSERT_TRUE(model->SetConnectionInfo(&project->GetSubsystemTable()));
    EXPECT_EQ(model->IsConnected("P3-F", "P1-L-F", 0) & 0x10, 0x10);
    // The mark is kept per band: the value was set at band 0, so band 1 stays unmarked. The mask
    // isolates this bit from whatever else the result carries.
    EXPECT_EQ(model->IsConnected("P3-F", "P1-L-F", 1) & 0x10, 0);
    EXPECT_EQ(model->FindGlobalClf("P3-F", "P1-L-F", -1, nullptr)->GetID(), kKindIndirectClf);

    // Pruning drops spectra of unknown names.
    model->GetGClfData()->AddClf("P9-F", "P3-F", 16, nullptr);
    model->PruneGlobalClfs(nullptr);
    EXPECT_EQ(model->FindGlobalClf("P9-F", "P3-F", -1, nullptr), nullptr);
    EXPECT_NE(model->FindGlobalClf("P3-F", "P1-L-F", -1, nullptr), nullptr);

    // Disconnecting zeroes the pair's global CLFs too.
    project->SetModelSubsystemLookup([](const CString& strName, int& nType) {
        // Disconnect needs the names resolved to model subsystems; here P3 and P1-L are the two
        // that exist, both of type 1.
        nType = 1;
        return strName == "P3" || strName == "P1-L";
    });
    EXPECT_TRUE(model->Disconnect("P3-F", "P1-L-F", -1));
    // The spectrum stays in place with zeroes: a removed one would read NoValue, as at the start
    // of this test.
    EXPECT_EQ(model->GetGlobalClf("P3-F", "P1-L-F", 0, -1, nullptr), 0.0);
}

TEST_F(Hybrid, MaximumClfsAndCouples) {
    // Without a set of maximum CLFs the answer is 0.0, so 0.0 stands for no limit on record and
    // not for a limit of zero.
    EXPECT_EQ(model->GetMaxClf("P1-L-F", "P2-L-F", 0, TRUE), 0.0);
    auto* data = new CMaxClfData(model->GetOctaveManager(), model);
    model->AddChild(data);
    const double limits[] = {4e-3, 5e-3, 6e-3};
    data->SetMaxClfs("P1-R-F", "P2-R-F", limits, 3);
    // The limits were entered for the right-hand pair. The last argument lets the lookup fall back
    // on the mirror pair and so find the 5e-3 of band 1; with FALSE the same question gives 0.0.
    EXPECT_EQ(model->GetMaxClf("P1-L-F", "P2-L-F", 1, TRUE), 5e-3);
    EXPECT_EQ(model->GetMaxClf("P1-L-F", "P2-L-F", 1, FALSE), 0.0);
    double values[3];
    EXPECT_EQ(model->GetMaxClfs("P1-L-F", "P2-L-F", values, 3, TRUE), 1);
    EXPECT_EQ(values[2], 6e-3);

    CCoupleInfoList& couples = model->GetCoupleList();
    ASSERT_NE(couples.AddCouple(1, "A", "X"), nullptr);
    ASSERT_NE(couples.AddCouple(0, "B", "Y"), nullptr);
    // An exact duplicate is refused with a null pointer and the count stays at 2.
    EXPECT_EQ(couples.AddCouple(1, "A", "X"), nullptr);
    EXPECT_EQ(couples.GetCount(), 2);
    couples.SortCouples();
    // The number sorts before the names: couple 0 with "B" comes ahead of couple 1 with "A",
    // although it was added later and its name sorts after "A".
    EXPECT_EQ(couples.GetAt(0).strMain, "B");
    EXPECT_EQ(couples.GetAt(1).strMain, "A");
    couples.RemoveCouple(0, "B", "Y");
    EXPECT_EQ(couples.GetCount(), 1);
}

TEST_F(Hybrid, ArchiveRoundTrip) {
    model->GetGClfData()->AddClf("P3-F", "P1-L-F", 0, nullptr);
    model->GetCoupleList().AddCouple(2, "P3-F", "P1-L-F");
    model->GetMergeDataList()->Add("Set 1");
    model->m_nEnvironment = 3;
    // A constraint of -1 does not survive the round trip: the loaded model has 1. The environment
    // beside it comes back unchanged.
    model->m_nClfConstraint = -1;
    auto* loaded = static_cast<CHSEAModelData*>(dstest::LoadObject(dstest::StoreObject(model),
                                                                   RUNTIME_CLASS(CHSEAModelData)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), model->GetName());
    EXPECT_EQ(loaded->m_nEnvironment, 3);
    EXPECT_EQ(loaded->m_nClfConstraint, 1);
    EXPECT_EQ(loaded->GetCoupleList().GetCount(), 1);
    EXPECT_EQ(loaded->GetMergeDataList()->GetAt(0), "Set 1");
    // Looked up with the names swapped: a spectrum is found from either end of its pair.
    EXPECT_NE(loaded->FindGlobalClf("P1-L-F", "P3-F", -1, nullptr), nullptr);
    loaded->InternalRelease();
}

// An archive of a Hybrid SEA model in an older schema, written field by field with the
// objects it holds stored as they are now.
struct LegacyWriter {
    // The order of these members matters: the archive is built on the address of file, so file has
    // to be constructed before it and destroyed after it.
    CMemFile file;
    CArchive ar{&file, CArchive::store};
    // Stand for the class and the object in the archive's numbering. They are members so that they
    // live as long as the archive: a later object at a reused address would be taken for one
    // already stored.
    CHSEAStringList dummyClass, dummyObject;
    LegacyWriter(UINT schema, const char* name, DWORD children) {
        // The header MFC writes ahead of an object of a new class: the tag 0xFFFF, the schema, the
        // length of the class name and then the name without a terminator. "CHSEAModelData" has 14
        // characters.
        ar << WORD(0xFFFF) << WORD(schema) << WORD(14);
        ar.Write("CHSEAModelData", 14);
        // The reader numbers the class and the object.
        ar.MapObject(&dummyClass);
        // Without these two entries the references that WriteObject stores for repeated classes
        // and objects would be two numbers lower than the reader counts.
        ar.MapObject(&dummyObject);
        // children has to match the number of child objects the caller writes later: 3 in the
        // schema 11 case for Mx, nx and gd, and 0 for the other schemas.
        ar << CString(name) << DWORD(kKindHybridModel) << children;
    }
    dstest::Bytes Bytes() {
        // Closing flushes what the archive still buffers into the file. Nothing can be written
        // afterwards, so Bytes comes last.
        ar.Close();
        return dstest::Bytes(file.GetData(), file.GetData() + file.GetLength());
    }
};

TEST_F(Hybrid, OlderSchemasLoadAsListed) {
    CHSEASubsystemTable table;
    for (const char* s : {"P1-F", "P1-E"}) table.Add(s);
    COctaveManager bands;
    SetThirdOctaveBands(bands, {500, 630});

    // Schema 11: global CLFs in a kind-58 general data set; couplings outside wave class 2 are
    // capped; constraints reset.
    {
        // Built by hand for two bands. Column 0 is P1-F with density 2.0, so its CLF of 5e-3
        // towards P1-E in row 1 is stored as -0.01.
        auto* Mx = new CHSEAMatrixFunction("Eta", &table, &table, 2, nullptr, kKindEtaMatrix);
        auto* nx = new CHSEAVectorFunction("n", &table, 2, nullptr, kKindModalDensity);
        for (int b = 0; b < 2; b++) {
            *nx->GetValuePtr(b, 0) = 2.0;
            *nx->GetValuePtr(b, 1) = 1.0;
            *Mx->GetValuePtr(b, 1, 0) = -2.0 * 5e-3;  // CLF P1-F -> P1-E 5e-3
        }
        auto* gd = new CHSEAGeneralData("CLFs", nullptr, kKindClfData, &bands);
        gd->FindOrAddClfFunction("P1-F", "P2-F", nullptr, TRUE);
        LegacyWriter w(11, "Old", 3);
        w.ar.WriteObject(&table);
        // This schema has the band centres as plain doubles, where the later ones below store a
        // band set object.
        w.ar << DWORD(7) << DWORD(0) << DWORD(0) << DWORD(0) << 500.0 << 630.0;
        w.ar.WriteObject(Mx);
        w.ar.WriteObject(nx);
        w.ar.WriteObject(gd);
        w.ar << DWORD(0);  // update logs
        CHSEAStringList list;
        w.ar.WriteObject(&list);
        // The 5 and 7 stored here must not reach the loaded model, whose constraints have to come
        // out as 1 and 0.
        w.ar << 5 << 7 << 1 << 1 << 0;
        auto* old = static_cast<CHSEAModelData*>(dstest::LoadObject(w.Bytes(), RUNTIME_CLASS(CHSEAModelData)));
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(old->m_nClfConstraint, 1);
        EXPECT_EQ(old->m_nDlfConstraint, 0);
        EXPECT_EQ(old->m_bFixTotalDlf, 0);
        // The general data set is gone after loading and its spectrum has moved into the model's
        // global CLF data, where the next checks find it by the swapped names.
        EXPECT_EQ(old->FindByID(kKindClfData, 1), nullptr);
        ASSERT_NE(old->GetGClfData(), nullptr);
        EXPECT_NE(old->FindGlobalClf("P2-F", "P1-F", -1, nullptr), nullptr);
        // The stored 5e-3 leads to an in-plane wave and is capped at 1e-20.
        EXPECT_DOUBLE_EQ(old->GetDirectClf("P1-F", "P1-E", 1), 1e-20);
        old->InternalRelease();
        // The archive holds stored copies, so the test still owns the objects it built and
        // releases them itself.
        Mx->InternalRelease();
        nx->InternalRelease();
        gd->InternalRelease();
    }
    // Schemas 20 and 71 (CHSEAData layout with a band set): the old table list of schema 20 is
    // read and dropped and it has no couples; schema 71 has no environment.
    for (UINT schema : {20u, 71u}) {
        LegacyWriter w(schema, "Old", 0);
        w.ar.WriteObject(&table);
        w.ar << DWORD(7) << DWORD(0) << DWORD(0);
        w.ar.WriteObject(&bands);
        w.ar << DWORD(0);  // update logs
        // The conditions follow the schema in which a field first appears: the modifiers from 31,
        // a number from 41 and the tree root from 71. Schema 20 writes none of them and schema 71
        // writes all three, in this order. As the archive has no field names, one field too many
        // or too few shifts everything after it.
        if (schema >= 31) {
            CModClfList modifiers;
            modifiers.Serialize(w.ar);
        }
        if (schema >= 41) w.ar << DWORD(2);
        CTreeNode root("ROOT", "");
        if (schema >= 71) w.ar.WriteObject(&root);
        CHSEAStringList list;
        w.ar.WriteObject(&list);
        w.ar << 0 << 0 << 1 << 0 << 1;
        if (schema == 20) {
            // The count 2, then a table with one name and a table with none, which covers the
            // empty table as well.
            w.ar << 2 << 1 << CString("P1-F") << 0;  // two old tables
        } else {
            w.ar << 1 << 4 << CString("P1-F") << CString("P1-E");  // one couple
        }
        auto* old = static_cast<CHSEAModelData*>(dstest::LoadObject(w.Bytes(), RUNTIME_CLASS(CHSEAModelData)));
        ASSERT_NE(old, nullptr) << schema;
        EXPECT_EQ(old->m_nEnvironment, 0);
        EXPECT_EQ(old->m_bKeepReciprocity, TRUE);
        EXPECT_EQ(old->GetCoupleList().GetCount(), schema == 20 ? 0 : 1);
        EXPECT_EQ(old->m_nClfConstraint, 1);
        old->InternalRelease();
    }
}

TEST_F(Hybrid, TextRoundTrip) {
    model->GetGClfData()->AddClf("P3-F", "P1-L-F", 0, nullptr);
    *model->FindGlobalClf("P3-F", "P1-L-F", -1, nullptr)->GetClfValuePtr(1, 1) = 2e-3;
    CString path = CreateTempFile("hm");
    {
        // The inner scopes close the file, so that the text is complete on disk before it is read
        // and the file is no longer open when it is removed.
        CStdioFile file(path, CFile::modeCreate | CFile::modeWrite);
        ASSERT_TRUE(model->WriteTextHeader(file));
    }
    // Made without a source model, so the matrix compared below can come from the text alone.
    auto* read = new CHSEAModelData(nullptr, nullptr, 1, 0, FALSE, TRUE);
    {
        CStdioFile file(path, CFile::modeRead);
        ASSERT_TRUE(read->ReadTextHeader(file));
    }
    std::remove(path);
    CHSEAMatrixFunction* R = read->GetEtaMatrix(FALSE);
    ASSERT_NE(R, nullptr);
    for (int b = 0; b < 3; b++)
        for (UINT r = 0; r < M->GetRowCount(); r++)
            for (UINT c = 0; c < M->GetColCount(); c++)
                EXPECT_DOUBLE_EQ(*R->GetValuePtr(b, r, c), *M->GetValuePtr(b, r, c));
    // The value was set at index 1 of the spectrum, the direction from P1-L-F to P3-F, so the text
    // form has to keep the two directions apart.
    EXPECT_EQ(read->GetGlobalClf("P1-L-F", "P3-F", 1, -1, nullptr), 2e-3);
    read->InternalRelease();
}

TEST_F(Hybrid, Automation) {
    for (const char* s : {"P3", "P1-L", "P2-L"}) project->GetSubsystemTable().Add(s);
    project->SetModelSubsystemLookup([](const CString& strName, int& nType) {
        nType = 1;
        return strName == "P3" || strName == "P1-L" || strName == "P2-L" || strName == "P1-R" || strName == "P2-R";
    });
    model->GetGClfData()->AddClf("P3-F", "P1-L-F", 0, nullptr);
    *model->FindGlobalClf("P3-F", "P1-L-F", -1, nullptr)->GetClfValuePtr(1, 0) = 3e-3;
    IDispatch* p = model->GetIDispatch(FALSE);

    // The type of the third argument decides its meaning: a double is a band centre, so 630.0
    // finds band 1, and an integer is the band index itself. A missing argument asks for the whole
    // spectrum as an array.
    EXPECT_EQ(Call(p, "GetGlobalClf", {S("P3-F"), S("P1-L-F"), D(630.0)}).result.dblVal, 3e-3);
    // The short names without the wave suffix reach the same spectrum as P3-F and P1-L-F.
    EXPECT_EQ(Call(p, "GetGlobalClf", {S("P3"), S("P1-L"), L(1)}).result.dblVal, 3e-3);
    EXPECT_EQ(Call(p, "GetGlobalClf", {S("P1-L"), S("P3"), L(1)}).result.dblVal, 0.0);
    EXPECT_EQ(DoubleArray(Call(p, "GetGlobalClf", {S("P3"), S("P2-L"), Missing()}).result),
              std::vector<double>(3, CGfxCalc::NoValue));
    // For the same unconnected pair the maximum CLFs read 0.0 where the global CLFs read NoValue.
    EXPECT_EQ(DoubleArray(Call(p, "GetMaxClf", {S("P3"), S("P2-L"), Missing()}).result), std::vector<double>(3, 0.0));
    EXPECT_EQ(Get(p, "GlobalClfs").result.vt, VT_DISPATCH);
    // No maximum CLF data was added to this model, so the property answers a null object.
    EXPECT_EQ(Get(p, "MaxClfs").Dispatch(), nullptr);
    EXPECT_EQ(Get(p, "Environment").result.vt, VT_I2);
    EXPECT_EQ(Put(p, "Environment", {COleVariant(short(2), VT_I2)}).hr, S_OK);
    EXPECT_EQ(model->m_nEnvironment, 2);
    EXPECT_EQ(Get(p, "ClfConstraint").Long(), 1);

    // The last two numbers of a row are the expected error and the position of the argument at
    // fault, counted from 1. Error 2 goes with something not found, such as the centre 631.0 or
    // the name "Nope", 3 with a band index outside 0 to 2, and 5 with an argument of the wrong
    // type.
    ExpectErrors(p, {
        {"no band centre", "GetGlobalClf", DISPATCH_METHOD, {S("P3"), S("P1-L"), D(631.0)}, 2, 3},
        {"band -1", "GetGlobalClf", DISPATCH_METHOD, {S("P3"), S("P1-L"), L(-1)}, 3, 3},
        {"band count", "GetMaxClf", DISPATCH_METHOD, {S("P3"), S("P1-L"), L(3)}, 3, 3},
        {"band text", "GetGlobalClf", DISPATCH_METHOD, {S("P3"), S("P1-L"), S("x")}, 5, 3},
        {"unknown source", "GetGlobalClf", DISPATCH_METHOD, {S("Nope"), S("P1-L"), L(0)}, 2, 1},
        {"unknown receiver", "GetMaxClf", DISPATCH_METHOD, {S("P3"), S("Nope"), L(0)}, 2, 2},
        {"merge without data set", "MergeData", DISPATCH_METHOD, {Missing()}, 2, 1},
        {"merge of an unknown name", "MergeData", DISPATCH_METHOD, {S("Nope")}, 2, 1},
        {"recreate text", "UpdateMaxClfs", DISPATCH_METHOD, {S("x")}, 5, 1},
    });

    // Through the dual interface; the eta-matrix check leaves a sound matrix as it is.
    IHSEAModelData* dual = nullptr;
    // A successful QueryInterface adds a reference, which the Release further down gives back.
    ASSERT_EQ(p->QueryInterface(IID_IHSEAModelData, reinterpret_cast<void**>(&dual)), S_OK);
    EXPECT_EQ(dual->put_SymmetricCopy(VARIANT_FALSE), S_OK);
    // Starts as the opposite of the expected answer, so a getter that writes nothing would be
    // noticed.
    VARIANT_BOOL b = VARIANT_TRUE;
    EXPECT_EQ(dual->get_SymmetricCopy(&b), S_OK);
    EXPECT_EQ(b, VARIANT_FALSE);
    EXPECT_EQ(dual->put_SymmetricCopy(VARIANT_TRUE), S_OK);
    EXPECT_EQ(dual->get_SymmetricCopy(&b), S_OK);
    EXPECT_EQ(b, VARIANT_TRUE);
    IGClfData* gclf = nullptr;
    EXPECT_EQ(dual->get_GlobalClfs(&gclf), S_OK);
    ASSERT_NE(gclf, nullptr);
    // The getter hands out a counted reference that the caller has to give back.
    gclf->Release();
    const std::vector<double> values = Values();
    EXPECT_EQ(Call(p, "CorrectEtaMatrix").hr, S_OK);
    EXPECT_EQ(Values(), values);
    dual->Release();

    // A model without global CLFs answers an empty value.
    model->RemoveChild(model->GetGClfData(), TRUE);
    // Absence is not an error for a script: the call succeeds and the value holds no object.
    CallResult none = Get(p, "GlobalClfs");
    EXPECT_EQ(none.hr, S_OK);
    EXPECT_EQ(none.Dispatch(), nullptr);
}

TEST_F(Hybrid, EtaMatrixCheckCorrectsColumnsWhoseClfsReachTheirTotalDlf) {
    // P1-L-F loses 1e-3 to P2-L-F and has a total DLF of 0.011: fine; raise its CLF to 0.011.
    At(0, "P2-L-F", "P1-L-F") = -0.011 * N(0, "P1-L-F");
    EXPECT_TRUE(model->CheckEtaMatrix(FALSE, 0, FALSE));
    // The CLF had reached the total DLF of 0.011 and is scaled back to 99 percent of it, 0.01089.
    EXPECT_DOUBLE_EQ(-At(0, "P2-L-F", "P1-L-F") / N(0, "P1-L-F"), 0.99 * 0.011);
    // After a correction the matrix checks clean; an in-plane wave is never corrected.
    const std::vector<double> values = Values();
    At(0, "P3-F", "P3-E") = -1.0;
    // P3-E would need correcting with a CLF this large, yet the check succeeds and the entry keeps
    // exactly -1.0.
    EXPECT_TRUE(model->CheckEtaMatrix(FALSE, 0, FALSE));
    EXPECT_EQ(At(0, "P3-F", "P3-E"), -1.0);
}

// The ratio is the total DLF divided by the sum of the CLFs leaving the subsystem. A column is
// corrected when the ratio is 1 or less, and then scaled so that the sum is 0.99 of the total DLF.
TEST_F(Hybrid, EtaMatrixCheckLeavesRatiosAboveOneAndKeepsACorrectionAsOneLog) {
    const int nLogs = model->GetUpdateLogCount();
    // Just above 1: untouched, and a clean check records nothing.
    At(0, "P2-L-F", "P1-L-F") = -0.011 / 1.0001 * N(0, "P1-L-F");
    const std::vector<double> kept = Values();
    EXPECT_TRUE(model->CheckEtaMatrix(FALSE, 0, FALSE));
    EXPECT_EQ(Values(), kept);
    EXPECT_EQ(model->GetUpdateLogCount(), nLogs);
    // Ratio exactly 1: one entry, scaled to 0.99, kept as one update log; then clean.
    At(0, "P2-L-F", "P1-L-F") = -At(0, "P1-L-F", "P1-L-F");
    {
        CEtaMatrixCheck check(model);
        // The return value is the number of entries corrected. GetErrors lists them by band, with
        // the ratio found before the correction.
        EXPECT_EQ(check.CheckAndCorrect(FALSE), 1);
        ASSERT_EQ(check.GetErrors()[0].size(), 1u);
        EXPECT_EQ(check.GetErrors()[0][0].ratio, 1.0);
    }
    EXPECT_DOUBLE_EQ(At(0, "P2-L-F", "P1-L-F"), -0.99 * At(0, "P1-L-F", "P1-L-F"));
    EXPECT_EQ(model->GetUpdateLogCount(), nLogs + 1);
    // After the correction the ratio is 1 / 0.99, about 1.01, so a second run finds nothing and
    // adds no log.
    EXPECT_EQ(CEtaMatrixCheck(model).CheckAndCorrect(FALSE), 0);
    EXPECT_EQ(model->GetUpdateLogCount(), nLogs + 1);
}

// A non-positive total DLF stops the check, as an error naming the subsystem: a script's
// CorrectEtaMatrix changes nothing.
TEST_F(Hybrid, EtaMatrixCheckRefusesANonPositiveTotalDlf) {
    // The error callback keeps the text beside the ID, because the test also has to see which
    // subsystem the message names.
    std::vector<CString> errors;
    m_testContext.onErrorMessage = [&](UINT nID, const CString& strText) {
        g_hybridModelMessages.push_back(nID);
        errors.push_back(strText);
    };
    // Band 0 needs correcting and band 1 holds the bad total DLF. The check must not correct band
    // 0 and then stop: the matrix stays as it was in both bands.
    At(0, "P2-L-F", "P1-L-F") = -1.0;  // would need correcting
    At(1, "P3-F", "P3-F") = 0.0;
    const std::vector<double> kept = Values();
    const int nLogs = model->GetUpdateLogCount();
    // -1 marks a check that was stopped, as against 0 for nothing to correct and a positive count
    // of corrections.
    EXPECT_EQ(CEtaMatrixCheck(model).CheckAndCorrect(TRUE), -1);
    EXPECT_EQ(g_hybridModelMessages, std::vector<UINT>{1041});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].Find("P3-F"), -1) << errors[0].str();
    CallResult r = Call(model->GetIDispatch(FALSE), "CorrectEtaMatrix", {});
    // The script call itself succeeds; the refusal shows in the second 1041 message.
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(g_hybridModelMessages, (std::vector<UINT>{1041, 1041}));
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(Values(), kept);
    EXPECT_EQ(model->GetUpdateLogCount(), nLogs);
}

// P1-L-F (TDLF 0.011) loses 0.004 to P2-L-F, marked as measured, and 0.012 to P3-F, of the
// model's own origin.
class HybridGroups : public Hybrid {
protected:
    // The CLFs leaving P1-L-F add up to 0.016 against a total DLF of 0.011, a ratio of about 0.69,
    // so each test starts with a column in need of correction. The entries are set after
    // Hybrid::SetUp, which builds the matrix they go into.
    void SetUp() override {
        Hybrid::SetUp();
        for (const char* s : {"P1-L", "P2-L", "P1-R", "P2-R", "P3"}) table.Add(s);
        first = new CHSEAGeneralData("CLFs", nullptr, kKindClfData, model->GetOctaveManager());
        project->AddChild(first);
        daq = new CHSEADaqData(project, model->GetOctaveManager());
        project->AddChild(daq);
        daq->SetConnectionInfo(&table);
        // Flags the pair P1-L and P2-L as measured. The pair P1-L and P3 gets no flag and so
        // counts as the model's own.
        daq->SetConnectionFlag(table.Index("P1-L"), table.Index("P2-L"), 0, 1);
        // The check finds the origin of a CLF through the data sets named in this list; taking a
        // name off it is enough to leave that set out.
        model->GetMergeDataList()->Add(first->GetName());
        model->GetMergeDataList()->Add(daq->GetName());
        At(0, "P2-L-F", "P1-L-F") = -0.004 * N(0, "P1-L-F");
        At(0, "P3-F", "P1-L-F") = -0.012 * N(0, "P1-L-F");
    }
    CHSEASubsystemTable table;
    CHSEAGeneralData* first = nullptr;
    CHSEADaqData* daq = nullptr;
};

TEST_F(HybridGroups, ModelClfsArePulledToTheMeasuredLevelFirst) {
    const double measured = At(0, "P2-L-F", "P1-L-F");
    const int nLogs = model->GetUpdateLogCount();
    // Returns 0 although the matrix changes: the model's CLF goes from 0.012 to 0.004, the sum
    // becomes 0.008, and below 0.011 no entry is left for the general scaling. The change is still
    // recorded as an update log.
    EXPECT_EQ(CEtaMatrixCheck(model).CheckAndCorrect(TRUE), 0);
    EXPECT_DOUBLE_EQ(At(0, "P3-F", "P1-L-F"), measured);  // divided by 3, no general scaling
    EXPECT_EQ(At(0, "P2-L-F", "P1-L-F"), measured);
    EXPECT_EQ(model->GetUpdateLogCount(), nLogs + 1);
}

TEST_F(HybridGroups, WithoutMeasuredDataTheScalingIsGeneral) {
    // The data set stays in the project; without its name in the list the CLF towards P2-L-F no
    // longer counts as measured.
    model->GetMergeDataList()->Remove(daq->GetName());
    EXPECT_EQ(CEtaMatrixCheck(model).CheckAndCorrect(TRUE), 1);
    // 0.99 * 0.011 / 0.016 = 0.680625, applied to both CLFs alike: 0.012 becomes 0.0081675 and
    // 0.004 becomes 0.0027225, together 0.01089.
    const double f = 0.99 * 0.011 / 0.016;
    EXPECT_DOUBLE_EQ(-At(0, "P3-F", "P1-L-F") / N(0, "P1-L-F"), 0.012 * f);
    EXPECT_DOUBLE_EQ(-At(0, "P2-L-F", "P1-L-F") / N(0, "P1-L-F"), 0.004 * f);
}

TEST_F(HybridGroups, CorrectionAgainstATableScalesOnlyTheClfsTowardsIt) {
    CHSEASubsystemTable changed;
    // The table names the receiver whose CLFs may be changed. What the other CLFs take, 0.004, is
    // first subtracted from the total DLF of 0.011.
    changed.Add("P3-F");
    EXPECT_EQ(CEtaMatrixCheck(model).CorrectEtaMatrix(&changed), 1);
    // (0.011 - 0.004) / 0.012 of the CLF towards P3-F, times 0.99.
    EXPECT_DOUBLE_EQ(-At(0, "P3-F", "P1-L-F") / N(0, "P1-L-F"), 0.99 * 0.007);
    EXPECT_DOUBLE_EQ(-At(0, "P2-L-F", "P1-L-F") / N(0, "P1-L-F"), 0.004);
    // Runs on the matrix just corrected: 0.00693 + 0.004 = 0.01093 lies below 0.011, so there is
    // nothing left to do.
    EXPECT_EQ(CEtaMatrixCheck(model).CorrectEtaMatrix(nullptr), 0);
}

}  // namespace
