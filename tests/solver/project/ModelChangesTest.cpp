// Changes of SEA models: kept update logs and the update log file, disconnection, merging,
// adjustment and the CLF modifier queries.
#include "ModelTestUtil.h"
#include "support/TestContext.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "core/HSEAClfFunction.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "solver/SolverMessage.h"
#include "solver/UpdateLog.h"
#include "solver/ModClf.h"

using namespace model_test;

namespace {

// The message hook is set to a plain function, which has no fixture to write to, so the texts
// collect in a global that SetUp empties for each test.
std::vector<CString> g_modelChangesMessages;
void CollectMessage_ModelChanges(UINT, const CString& strText) { g_modelChangesMessages.push_back(strText); }

// A model that applies eta-matrix records (the entry at target row, source column) and refuses
// every other kind, keeping what it applied as the derived models do.
class CApplyingModel : public CSEAModelData {
public:
    using CSEAModelData::CSEAModelData;
    // All checks come before the write, so a refused record leaves the matrix and its own OldValue
    // as they were. Name1 is the source and picks the column, Name2 the target and picks the row;
    // swapping them would change the opposite direction.
    int ApplyUpdate(UPDATE* p, int) override {
        CHSEAMatrixFunction* M = GetEtaMatrix(FALSE);
        if (p->Type != UPDATE_ETA_MATRIX || !M) return 0;
        int r = M->GetRowIndex(p->Name2), c = M->GetColIndex(p->Name1);
        if (r < 0 || c < 0 || p->Band < 0 || p->Band >= static_cast<int>(M->GetFrequencyCount())) return 0;
        double& v = *M->GetValuePtr(p->Band, r, c);
        p->OldValue = v;
        v = p->NewValue;
        return 1;
    }
    // Applies what it can, strips the refused records from the log and keeps the log only if
    // something was applied. The return value 1 therefore also means that the model's list now
    // holds the log.
    int ApplyUpdateLog(CUpdateLog* pLog) override {
        int nApplied = 0;
        for (int i = 0; i < pLog->GetUpdateCount();) {
            if (ApplyUpdate(pLog->GetUpdate(i), FALSE)) {
                nApplied++;
                i++;
            } else {
                // Removal moves the next record into position i, so i advances only after a
                // success; advancing here too would skip a record.
                pLog->RemoveUpdate(i);
            }
        }
        if (nApplied) AddUpdateLog(pLog);
        return nApplied ? 1 : 0;
    }
};

class ModelChanges : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        g_modelChangesMessages.clear();
        m_testContext.onMessage = &CollectMessage_ModelChanges;
    }
    void TearDown() override {
        // The folder and project name live in the global application object and would otherwise
        // carry over to later tests, whose models would then write to this log file.
        theApp.SetLogFilesFolder("");
        theApp.SetProjectName("");
        ProjectFixture::TearDown();
    }
    kvtest::CTestContext m_testContext;
};

// Reads in binary mode, so that line ends are compared as they stand. A file that cannot be opened
// reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The local time zone is UTC while it lives, so that logged dates are fixed.
struct ScopedUtc {
    ScopedUtc() {
        const char* tz = std::getenv("TZ");
        // The value is copied before setenv runs, since that call may invalidate the pointer that
        // getenv returned.
        if (tz) m_old = tz;
        // Kept apart from the text because an unset TZ and an empty one are different states, and
        // the destructor has to restore the right one.
        m_had = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // The C library's zone data follows TZ only once tzset has read it, so both the change and
        // the restoring end with this call.
        tzset();
    }
    ~ScopedUtc() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool m_had = false;
    std::string m_old;
};

TEST_F(ModelChanges, KeptLogsAreNumberedAndWrittenToTheUpdateLogFile) {
    ScopedUtc utc;
    CString folder = GetPrivateTempFolder() + "updlog";
    ASSERT_TRUE(CreateFolderTree(folder));
    theApp.SetLogFilesFolder(folder);
    theApp.SetProjectName("Proj");
    std::remove(theApp.GetUpdateLogPath().GetString());  // from an earlier run of this test binary
    CSEAModelData* model = MakeModel(project, "SEA Model 1", {"Plate1-F", "Plate2-F", "Cav1-"}, {400, 500, 630});

    // Without any logs there is no newest one: the search gives null and the number is 0, which no
    // kept log has because numbering starts at 1.
    EXPECT_EQ(model->FindUpdateLog(-1), nullptr);
    EXPECT_EQ(model->GetLastUpdateNumber(-1), 0);

    CUpdateLog* logs[3];
    for (int i = 0; i < 3; i++) {
        logs[i] = new CUpdateLog(model);
        // Fixed times one hour apart, so that the dates in the written file can be compared with a
        // stored text.
        logs[i]->SetTime(CTime(1000000000LL + 3600LL * i));
        logs[i]->SetUpdateNumber(77);  // the model numbers the logs it keeps
    }
    logs[0]->SetComments("Model Adjustment");
    logs[0]->AddUpdate("Plate1-F", "Cav1-", UPDATE_ETA_MATRIX, 1, 1.5e-10);
    logs[1]->SetComments("Manual (MIP)");
    logs[1]->AddUpdate("Plate1-F", "Plate2-F", UPDATE_DIRECT_CLF, 2, 0.002)->OldValue = 0.001;
    logs[1]->AddUpdate("Plate2-F", "Plate2-F", UPDATE_TOTAL_DLF, 0, 0.0125);
    // Band 7 lies past the model's bands 0 to 2, so the expected text also covers a record whose
    // band has no frequency in the model.
    logs[1]->AddUpdate("Cav1-", "Cav1-", UPDATE_MODAL_DENSITY, 7, 12.5);
    logs[2]->AddUpdate("Plate1-F", "Cav1-", UPDATE_GLOBAL_CLF_OF_SOURCE, 0, 3e-4, "Plate2");
    logs[2]->AddUpdate("Plate1-F", "Cav1-", UPDATE_UNUSED, -1, 1.0);
    // Each log is numbered and written as it is added, so the order of this loop sets both the
    // numbers 1 to 3 and the order in the file.
    for (CUpdateLog* log : logs) model->AddUpdateLog(log);

    ASSERT_EQ(model->GetUpdateLogCount(), 3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(model->GetUpdateLog(i)->GetUpdateNumber(), i + 1);
    EXPECT_EQ(ReadAll(theApp.GetUpdateLogPath().str()), ReadAll((std::string(KV_FIXTURES_DIR) + "/update_log_three.txt").c_str()));
    EXPECT_TRUE(g_modelChangesMessages.empty());

    // The newest log, or the newest with a record of the band.
    EXPECT_EQ(model->FindUpdateLog(-1), logs[2]);
    // The search runs from the newest log back. Band 0 occurs in logs[1] and logs[2], so the newer
    // one wins; band 2 occurs only in logs[1] and band 1 only in logs[0]. The argument -1 means
    // the newest log whatever its bands, not a search for records with band -1.
    EXPECT_EQ(model->FindUpdateLog(0), logs[2]);
    EXPECT_EQ(model->FindUpdateLog(2), logs[1]);
    EXPECT_EQ(model->FindUpdateLog(1), logs[0]);
    EXPECT_EQ(model->FindUpdateLog(5), nullptr);
    EXPECT_EQ(model->GetLastUpdateNumber(2), 2);
    EXPECT_EQ(model->GetLastUpdateNumber(5), 0);
    std::remove(theApp.GetUpdateLogPath().GetString());
}

// Keeping a log must not depend on writing its text. The folder does not exist, so the write
// fails, but the log is still numbered and listed, nothing is thrown, and the user gets one
// message naming the file.
TEST_F(ModelChanges, AnUnwritableUpdateLogFileIsReportedAndTheLogKept) {
    theApp.SetLogFilesFolder(GetPrivateTempFolder() + "no/such/folder");
    theApp.SetProjectName("Proj");
    CSEAModelData* model = MakeModel(project, "M", {"Plate1-F"}, {500});
    auto* log = new CUpdateLog(model);
    log->AddUpdate("Plate1-F", "Plate1-F", UPDATE_TOTAL_DLF, 0, 0.01);
    EXPECT_NO_THROW(model->AddUpdateLog(log));
    ASSERT_EQ(model->GetUpdateLogCount(), 1);
    EXPECT_EQ(model->GetUpdateLog(0), log);
    EXPECT_EQ(log->GetUpdateNumber(), 1);
    ASSERT_EQ(g_modelChangesMessages.size(), 1u);
    EXPECT_NE(g_modelChangesMessages[0].Find("Proj_upd.log"), -1) << g_modelChangesMessages[0].str();
    // Called directly, the writer reports the failure by its return value. It comes last because
    // the message count above belongs to the single attempt made by AddUpdateLog.
    EXPECT_FALSE(model->WriteUpdateLogText(log));
}

TEST_F(ModelChanges, AClientsLogOutlivesItsModel) {
    CSEAModelData* model = MakeModel(project, "M", {"Plate1-F", "Cav1-"}, {500});
    IDispatch* p = model->GetIDispatch(FALSE);
    CallResult r = Call(p, "CreateUpdateLog");
    ASSERT_NE(r.Dispatch(), nullptr);
    // A plain pointer into the object that r keeps alive; it is valid only as long as r holds its
    // dispatch reference.
    CUpdateLog* log = CUpdateLog::FromDispatch(r.Dispatch());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetOwnerModel(), model);
    EXPECT_EQ(Call(r.Dispatch(), "Add", {S("Plate1"), S("Cav1"), L(2), L(0), D(0.01)}).hr, S_OK);
    // Add completes the base names from the owner's subsystems: "Plate1" becomes "Plate1-F" and
    // "Cav1" becomes "Cav1-". This is why it needs an owner model.
    EXPECT_EQ(log->GetUpdate(0)->Name1, "Plate1-F");
    EXPECT_EQ(log->GetUpdate(0)->Name2, "Cav1-");

    project->RemoveChild(model, TRUE);  // the model goes
    // The log's pointer to its model is not a reference, so it has to be cleared when the model is
    // destroyed, or the calls below would reach freed memory.
    EXPECT_EQ(log->GetOwnerModel(), nullptr);
    // Position 0 means that no argument is to blame. Calls that need the subsystems or bands of
    // the owner fail with error 10, while Count, which reads only the log, still works.
    ExpectErrors(r.Dispatch(), {{"no owner", "Add", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(2), L(0), D(0.01)}, 10, 0},
                                {"band needs the owner", "Index", DISPATCH_METHOD, {Missing(), Missing(), Missing(), L(0)}, 10, 0}});
    EXPECT_EQ(Get(r.Dispatch(), "Count").Long(), 1);
}

TEST_F(ModelChanges, KeptLogsStayWithTheirClients) {
    auto* model = new CApplyingModel("M", project, 48, nullptr);
    project->AddChild(model);
    // Reuse the helper's children on a model that applies eta-matrix records.
    CSEAModelData* shape = MakeModel(nullptr, "shape", {"Plate1-F", "Cav1-"}, {500});
    // CopyFrom fills the derived model with the subsystems and bands of shape, which belongs to no
    // project and so is released right here.
    model->CopyFrom(shape);
    shape->InternalRelease();

    auto* log = new CUpdateLog;
    log->AddUpdate("Plate1-F", "Cav1-", UPDATE_ETA_MATRIX, 0, -2e-3);
    log->AddUpdate("Plate1-F", "Cav1-", UPDATE_UNUSED, 0, 1.0);
    IDispatch* pLog = log->GetIDispatch(FALSE);
    // The first record is applied and the second refused, so the log shrinks from two records to
    // one. As something was applied, the model keeps the log and there are two references to it.
    CallResult r = Call(model->GetIDispatch(FALSE), "UpdateModel2", {Obj(pLog)});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.boolVal, VARIANT_TRUE);
    EXPECT_EQ(log->GetUpdateCount(), 1);  // the refused record went
    EXPECT_EQ(model->GetUpdateLog(0), log);
    EXPECT_EQ(log->GetRefCount(), 2u);    // the client's and the model's list's

    // Destroying the model gives up only the reference of its list. The count falls from 2 to 1
    // and the client can go on reading the log.
    project->RemoveChild(model, TRUE);
    EXPECT_EQ(log->GetRefCount(), 1u);
    EXPECT_EQ(Get(pLog, "Count").Long(), 1);
    log->InternalRelease();

    // A log of which nothing is applied stays the client's alone.
    auto* model2 = new CApplyingModel("M2", nullptr, 48, nullptr);
    auto* refused = new CUpdateLog;
    refused->AddUpdate("A", "B", UPDATE_UNUSED, 0, 1.0);
    // Here the only record is refused, so ApplyUpdateLog returns 0 and does not list the log. The
    // count has to stay at 1, or the client's release below would not free it.
    EXPECT_EQ(Call(model2->GetIDispatch(FALSE), "UpdateModel2", {Obj(refused->GetIDispatch(FALSE))}).result.boolVal,
              VARIANT_FALSE);
    EXPECT_EQ(refused->GetRefCount(), 1u);
    EXPECT_EQ(model2->GetUpdateLogCount(), 0);
    refused->InternalRelease();
    model2->InternalRelease();
}

// Whether the entry of M between two named subsystems is non-zero in a band.
bool Coupled(CSEAModelData* model, const char* row, const char* col, int band) {
    CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
    return *M->GetValuePtr(band, M->GetRowIndex(row), M->GetColIndex(col)) != 0.0;
}

TEST_F(ModelChanges, DisconnectZeroesThePlatesWavesAgainstTheCavity) {
    const char* names[] = {"Plate1-E", "Plate1-S", "Plate1-F", "Plate2-E", "Plate2-S", "Plate2-F", "Cav1-"};
    CSEAModelData* model = MakeModel(project, "M", {"Plate1-E", "Plate1-S", "Plate1-F", "Plate2-E", "Plate2-S",
                                                    "Plate2-F", "Cav1-"},
                                     {400, 500, 630});
    CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
    // Every off-diagonal entry starts non-zero, so each zero found later was put there by
    // Disconnect, and each entry it should have left alone can be checked.
    for (int b = 0; b < 3; b++)
        for (int r = 0; r < 7; r++)
            for (int c = 0; c < 7; c++) *M->GetValuePtr(b, r, c) = r == c ? 1.0 : -0.5;

    // One wave name stands for the whole plate, and -1 for all bands. Plate1's E, S and F waves
    // against Cav1, both ways round, make six zeroed entries in each band.
    EXPECT_EQ(model->Disconnect("Plate1-F", "Cav1-", -1), 1);
    for (int b = 0; b < 3; b++)
        for (const char* r : names)
            for (const char* c : names) {
                std::string sr = r, sc = c;
                // A find from the back limited to position 0 is a prefix test, so it matches all
                // three waves of Plate1.
                bool plateCavity = (sr.rfind("Plate1", 0) == 0 && sc == "Cav1-") || (sc.rfind("Plate1", 0) == 0 && sr == "Cav1-");
                EXPECT_EQ(Coupled(model, r, c, b), !plateCavity) << r << " " << c << " band " << b;
            }

    // One band only, plate against plate; the cavity gets no extent, the diagonal stays.
    EXPECT_EQ(model->Disconnect("Plate2", "Plate1-F", 1), 1);
    EXPECT_FALSE(Coupled(model, "Plate2-E", "Plate1-S", 1));
    EXPECT_FALSE(Coupled(model, "Plate1-F", "Plate2-S", 1));
    EXPECT_TRUE(Coupled(model, "Plate2-E", "Plate1-S", 0));
    EXPECT_TRUE(Coupled(model, "Plate2-E", "Plate2-S", 1));
    EXPECT_TRUE(Coupled(model, "Plate1-F", "Plate1-F", 1));

    // A subsystem paired with itself and an unknown name are both refused with 0.
    EXPECT_EQ(model->Disconnect("Plate1-F", "Plate1-F", -1), 0);
    EXPECT_EQ(model->Disconnect("Plate1-F", "Nothing", -1), 0);
}

TEST_F(ModelChanges, DisconnectNeverReachesBeforeTheFirstEntryOrIntoOtherSubsystems) {
    // A three-wave model whose first plate has no "-E"/"-S" entries before its "-F" entry,
    // and whose second plate's are missing while another subsystem's come before it.
    CSEAModelData* model = MakeModel(project, "M", {"Plate3-E", "Plate1-F", "Cav1-", "Plate3-S", "Plate2-F"}, {500});
    CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
    for (int r = 0; r < 5; r++)
        for (int c = 0; c < 5; c++) *M->GetValuePtr(0, r, c) = r == c ? 1.0 : -0.5;
    EXPECT_EQ(model->Disconnect("Plate1", "Plate2", -1), 1);
    EXPECT_FALSE(Coupled(model, "Plate1-F", "Plate2-F", 0));
    EXPECT_FALSE(Coupled(model, "Plate2-F", "Plate1-F", 0));
    // These are the entries that stepping back by position would have zeroed.
    for (const char* other : {"Plate3-E", "Cav1-", "Plate3-S"}) {
        EXPECT_TRUE(Coupled(model, other, "Plate1-F", 0)) << other;
        EXPECT_TRUE(Coupled(model, other, "Plate2-F", 0)) << other;
    }
}

TEST_F(ModelChanges, MergingIntoAnEmptyModelCouplesWhereTheOtherIs) {
    CSEAModelData* empty = MakeModel(project, "Empty", {}, {400, 500});
    CSEAModelData* other = MakeModel(nullptr, "Other", {"Plate1-F", "Plate2-F", "Cav1-"}, {400, 500});
    Couple(other, "Plate1-F", "Cav1-", 0.003);
    Couple(other, "Plate2-F", "Plate1-F", 0.001);
    Damp(other, "Plate1-F", 0.01);
    Damp(other, "Plate2-F", 0.02);
    Damp(other, "Cav1-", 0.002);

    // The empty model takes over the other's subsystems, and the assertions below show which
    // numbers come along: total DLFs, modal densities and wave numbers do, coupling values do not.
    EXPECT_EQ(empty->MergeModel(other, 0), 1);
    CHSEASubsystemTable* t = empty->GetSubsystemTable();
    ASSERT_EQ(t->GetCount(), 3);
    EXPECT_EQ(t->GetName(2), "Cav1-");
    for (int b = 0; b < 2; b++) {
        // 1e-20 only marks a pair as coupled: it is non-zero but negligible beside real loss
        // factors. The other model's 0.003 is not copied, and the mark is set in both directions.
        EXPECT_NEAR(empty->GetDirectClf("Plate1-F", "Cav1-", b), 1e-20, 1e-32);
        EXPECT_NEAR(empty->GetDirectClf("Cav1-", "Plate1-F", b), 1e-20, 1e-32);
        EXPECT_NEAR(empty->GetDirectClf("Plate1-F", "Plate2-F", b), 1e-20, 1e-32);
        // An uncoupled pair is exactly 0, not merely small, because any non-zero entry counts as a
        // coupling.
        EXPECT_EQ(empty->GetDirectClf("Plate2-F", "Cav1-", b), 0.0);
        EXPECT_NEAR(empty->GetTotalDlf("Plate1-F", b), other->GetTotalDlf("Plate1-F", b), 1e-15);
        EXPECT_EQ(empty->GetModalDensity("Cav1-", b), other->GetModalDensity("Cav1-", b));
        EXPECT_EQ(empty->GetWaveNumber("Plate2-F", b), other->GetWaveNumber("Plate2-F", b));
    }
    other->InternalRelease();
}

TEST_F(ModelChanges, MergingKeepsThisModelsLossFactorsOnTheOthersTopology) {
    CSEAModelData* model = MakeModel(project, "Mine", {"Plate1-F", "Plate2-F", "Cav2-"}, {500});
    Couple(model, "Plate1-F", "Plate2-F", 0.004);  // both coupled: this value stays
    Couple(model, "Plate2-F", "Cav2-", 0.002);     // the other lacks Cav2: gone
    Damp(model, "Plate1-F", 0.03);
    CSEAModelData* other = MakeModel(nullptr, "Other", {"Plate1-F", "Plate2-F", "Cav1-"}, {500});
    Couple(other, "Plate1-F", "Plate2-F", 0.001);
    Couple(other, "Plate1-F", "Cav1-", 0.005);     // only the other: 1e-20
    Damp(other, "Plate1-F", 0.01);

    EXPECT_EQ(model->MergeModel(other, 0), 1);
    EXPECT_EQ(model->GetSubsystemTable()->Index("Cav2-", 0), -1);
    EXPECT_NEAR(model->GetDirectClf("Plate1-F", "Plate2-F", 0), 0.004, 1e-15);
    EXPECT_NEAR(model->GetDirectClf("Plate1-F", "Cav1-", 0), 1e-20, 1e-32);
    // The total is the damping plus the CLFs leaving the subsystem: 0.03 + 0.004, both this
    // model's own. The new coupling to Cav1 adds 1e-20, far below the tolerance, and the other
    // model's 0.01 plays no part.
    EXPECT_NEAR(model->GetTotalDlf("Plate1-F", 0), 0.03 + 0.004, 1e-12);
    // Merging with itself or with null is accepted and reported as success.
    EXPECT_EQ(model->MergeModel(model, 0), 1);
    EXPECT_EQ(model->MergeModel(nullptr, 0), 1);
    other->InternalRelease();
}

TEST_F(ModelChanges, AdjustmentCouplesWhatTheOtherModelCouples) {
    // The adjustment goes through ApplyUpdateLog, so it needs a model that applies eta-matrix
    // records; the plain model further down gets 0 for the same request.
    auto* model = new CApplyingModel("Mine", project, 48, nullptr);
    project->AddChild(model);
    CSEAModelData* shape = MakeModel(nullptr, "shape", {"Plate1-F", "Plate2-F", "Cav1-"}, {400, 500});
    model->CopyFrom(shape);
    shape->InternalRelease();
    Couple(model, "Plate1-F", "Plate2-F", 0.004);
    Damp(model, "Cav1-", 0.002);
    CSEAModelData* other = MakeModel(nullptr, "Other", {"Plate1-F", "Plate2-F", "Cav1-"}, {400, 500});
    Couple(other, "Plate1-F", "Plate2-F", 0.001);
    Couple(other, "Plate1-F", "Cav1-", 0.005);
    CHSEAVectorFunction* n = other->GetModalDensityFunction(FALSE);
    *n->GetValuePtr(1, 2) = 2.0;  // Cav1 in band 1: n differs between the models

    // Plate1 and Plate2 are coupled in both models and need no record. Plate1 and Cav1 are coupled
    // only in the other one, which gives a record for each direction, and there is one log per
    // band.
    EXPECT_EQ(model->AdjustToModel(other), 1);
    ASSERT_EQ(model->GetUpdateLogCount(), 2);
    for (int b = 0; b < 2; b++) {
        CUpdateLog* log = model->GetUpdateLog(b);
        EXPECT_EQ(log->GetComments(), "Model Adjustment");
        ASSERT_EQ(log->GetUpdateCount(), 2) << b;
        // Row by row of the other matrix: Plate1-F's row holds Cav1's column, Cav1's row Plate1's.
        const UPDATE* u = log->GetUpdate(0);
        EXPECT_EQ(u->Name1, "Cav1-");
        EXPECT_EQ(u->Name2, "Plate1-F");
        EXPECT_EQ(u->Type, UPDATE_ETA_MATRIX);
        EXPECT_EQ(u->Band, b);
        // V is the other model's entry in Plate1's row and Cav1's column, and the ratio is that of
        // Cav1's modal densities. Band 0 gives 1e-10 * 1.2 / 1.2 * -0.005 = -5e-13; band 1 gives
        // 1e-10 * 1.2 / 2.0 * -0.005 = -3e-13. The factor 1e-10 makes the coupling exist without
        // weighing in the balance.
        double nThis = 1.2, nOther = b == 1 ? 2.0 : 1.2, V = -1.0 * 0.005;
        EXPECT_NEAR(u->NewValue, 1e-10 * nThis / nOther * V, 1e-24);
        EXPECT_EQ(log->GetUpdate(1)->Name1, "Plate1-F");
        EXPECT_EQ(log->GetUpdate(1)->Name2, "Cav1-");
    }
    EXPECT_TRUE(Coupled(model, "Cav1-", "Plate1-F", 0));
    // Once alike, nothing is left to adjust, and that is no failure.
    EXPECT_EQ(model->AdjustToModel(other), 1);
    // The second run found the tiny entries non-zero, so it made no records, and it must not keep
    // empty logs either.
    EXPECT_EQ(model->GetUpdateLogCount(), 2);
    // A plain model cannot apply its logs; models of other shapes are refused.
    CSEAModelData* plain = MakeModel(project, "Plain", {"Plate1-F", "Plate2-F", "Cav1-"}, {400, 500});
    EXPECT_EQ(plain->AdjustToModel(other), 0);
    CSEAModelData* small = MakeModel(nullptr, "Small", {"Plate1-F"}, {400, 500});
    // The other model has one subsystem against this one's three, so their matrices cannot be
    // compared entry by entry.
    EXPECT_EQ(model->AdjustToModel(small), 0);
    EXPECT_EQ(model->AdjustToModel(model), 1);
    small->InternalRelease();
    other->InternalRelease();
}

TEST_F(ModelChanges, ModifierQueries) {
    CSEAModelData* model = MakeModel(project, "M", {"P1-F", "P2-F"}, {500});
    CModClfList* list = model->GetModClfList();
    // The last argument selects the kind of modifier and so the mask bit that finds it: 0 answers
    // to 0x01, 1 to 0x10. This one is found for P2 and P1 although it was given as P1 and P2.
    list->Add(std::make_unique<CModClf>("P1", "P2", "", -1, 0));
    EXPECT_TRUE(model->IsModifyClf("P2-F", "P1-F", 0x11));
    EXPECT_TRUE(model->IsModifyClf("P2-F", "P1-F", 0x01));
    EXPECT_FALSE(model->IsModifyClf("P2-F", "P1-F", 0x10));
    // Unlike IsModifyClf, this query does not strip the wave suffix: "P1-F" is not found where
    // "P1" is.
    EXPECT_FALSE(model->IsModifySubsystem("P1-F", "P2-F"));
    EXPECT_TRUE(model->IsModifySubsystem("P1", "P2"));
    list->RemoveAll();
    list->Add(std::make_unique<CModClf>("P1", "P2", "", -1, 1));
    list->Add(std::make_unique<CModClf>("P3", "P1", "", -1, 1));
    EXPECT_FALSE(model->IsModifyClf("P2", "P1", 0x01));
    // For this kind the order counts: P2, P1 fails even with both mask bits set, while P1, P2
    // below succeeds.
    EXPECT_FALSE(model->IsModifyClf("P2", "P1", 0x11));
    EXPECT_TRUE(model->IsModifyClf("P1-F", "P2-F", 0x10));
    CHSEASubsystemTable table;
    // An entry left from earlier use, which the fill has to clear: otherwise the count would be 4
    // and "stale" would come first.
    table.Add("stale");
    // The two modifiers name P1, P2 and P3, P1. P1 is listed once, so the count is 3 and not 4.
    EXPECT_EQ(model->FillModifySubsystemTable(&table), 3);
    EXPECT_EQ(table.GetName(0), "P1");
    EXPECT_EQ(table.GetName(1), "P2");
    EXPECT_EQ(table.GetName(2), "P3");
}

} // namespace

namespace {

TEST_F(ModelChanges, ALogKeptByTwoModelsLoadsWithAReferenceForEach) {
    CSEAModelData* first = MakeModel(nullptr, "A", {"Plate1-F"}, {500});
    CSEAModelData* second = MakeModel(nullptr, "B", {"Plate1-F"}, {500});
    auto* log = new CUpdateLog;
    log->AddUpdate("Plate1-F", "Plate1-F", UPDATE_TOTAL_DLF, 0, 0.01);
    first->AddUpdateLog(log);
    // AddUpdateLog takes over a reference instead of adding one. The first model got the one from
    // new, so the second needs its own; without this line both models would release the same
    // reference.
    log->ExternalAddRef();
    second->AddUpdateLog(log);
    // Added after both models kept the log. Since they share one object, both see two records.
    log->AddUpdate("Plate1-F", "Plate1-F", UPDATE_TOTAL_DLF, 0, 0.02);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Both models go through one archive, which stores an object once and refers back to it
        // afterwards. That is what lets them share the log again after loading; two separate
        // archives would yield two logs.
        ar.WriteObject(first);
        ar.WriteObject(second);
        ar.Close();
    }
    // With both models released their log is gone too, so what is checked below comes from the
    // archive alone.
    first->InternalRelease();
    second->InternalRelease();

    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    auto* a = static_cast<CSEAModelData*>(ar.ReadObject(RUNTIME_CLASS(CSEAModelData)));
    auto* b = static_cast<CSEAModelData*>(ar.ReadObject(RUNTIME_CLASS(CSEAModelData)));
    ar.Close();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->GetUpdateLogCount(), 1);
    ASSERT_EQ(b->GetUpdateLog(0), a->GetUpdateLog(0));
    CUpdateLog* loaded = a->GetUpdateLog(0);
    // Loading has to take a reference for each list that holds the log. With just one, releasing
    // the first model would destroy the log while the second still lists it.
    EXPECT_EQ(loaded->GetRefCount(), 2u);
    EXPECT_EQ(loaded->GetUpdateCount(), 2);
    a->InternalRelease();
    EXPECT_EQ(b->GetUpdateLog(0)->GetUpdateCount(), 2);  // still alive for the other model
    b->InternalRelease();
}

} // namespace
