// The manual hybrid process and its CLF modification table on the manual process's project:
// source groups, one batch per target, Apply with its undo and halving, the refused log, the
// transmission-CLF records written back and mirrored, and the table's rules for new CLFs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ahp/AHPProcessState.h"
#include "core/GfxCalc.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAVectorFunction.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "support/HybridFixture.h"
#include "support/ScriptedHost.h"
#include "update/MHPClfTable.h"
#include "update/MHPProcess.h"

using kvtest::CMHPFixture;

namespace {

constexpr int kMhpBand = CMHPFixture::kBand1000;

// A log of one record at the band (held by the caller).
struct OneRecord {
    OneRecord(const char* from, const char* to, int nType, double dValue) {
        log.AddUpdate(std::make_unique<UPDATE>(UPDATE{from, to, "P-L", nType, kMhpBand, 0.0, dValue}));
    }
    operator const CUpdateLog&() const { return log; }
    CUpdateLog log;
};

// The process from the network P-L on its result, with the targets given.
struct ProcessFixture {
    explicit ProcessFixture(const char* source = "P-L", std::vector<const char*> names = {"C1", "W1-C", "C2"}) {
        CHSEAResultData* pResult = source == std::string("P-L") ? f.resultPL
                                   : source == std::string("P-R") ? f.resultPR
                                                                  : f.resultC1;
        process.SetResultData(pResult);
        process.SetBand(kMhpBand);
        process.SetNetworkName(source);
        CHSEASubsystemTable table;
        for (const char* n : names) table.Add(n);
        process.AddTargets(table);
        process.LoadTrClfs();
        process.FindSourceGroup();
        process.CalcTargetErrors();
    }
    // Every direct CLF of the model at the band.
    std::vector<double> DirectClfs() {
        std::vector<double> values;
        CHSEASubsystemTable* pTable = f.hybrid->GetSubsystemTable();
        for (int i = 0; i < pTable->GetCount(); ++i)
            for (int j = 0; j < pTable->GetCount(); ++j)
                if (i != j) values.push_back(f.hybrid->GetDirectClf(pTable->GetName(i), pTable->GetName(j), kMhpBand));
        return values;
    }
    CScriptedHost host;
    CMHPFixture f;
    CMHPProcess process;
};

TEST(MHPProcess, SourceGroupsGiveTheirLabelAndInputs) {
    struct Case {
        const char* source;
        const char* label;
        int inputs;
    } cases[] = {{"P-L", "FRONT", 1}, {"P-R", "REAR", 1}, {"C1", "Ac", 1}, {"W1-C", "Unknown", 1}};
    for (const Case& c : cases) {
        ProcessFixture x(c.source);
        EXPECT_EQ(x.process.GetGroupLabel(), CString(c.label)) << c.source;
        ASSERT_EQ(static_cast<int>(x.process.GetGroupInputs().size()), c.inputs) << c.source;
        // A source in no group has only the process's own result.
        EXPECT_EQ(x.process.GetGroupInputs()[0], x.process.GetResultData()) << c.source;
    }
    // A rear group of two: the source's result first, then the other member's.
    ProcessFixture x("P-R");
    x.f.rearGroup = {"P-L", "P-R"};
    x.process.FindSourceGroup();
    ASSERT_EQ(x.process.GetGroupInputs().size(), 2u);
    EXPECT_EQ(x.process.GetGroupInputs()[0], x.f.resultPR);
    EXPECT_EQ(x.process.GetGroupInputs()[1], x.f.resultPL);
    // With three members and the source last, the source trades places with the first member.
    x.f.rearGroup = {"P-L", "C1", "P-R"};
    x.process.FindSourceGroup();
    const std::vector<CHSEAResultData*> swapped{x.f.resultPR, x.f.resultC1, x.f.resultPL};
    EXPECT_EQ(x.process.GetGroupInputs(), swapped);
}

TEST(MHPProcess, ASecondBatchForATargetReplacesTheFirst) {
    ProcessFixture x;
    x.process.AddTargetUpdates("C1", OneRecord("P-L-F", "C1-", UPDATE_DIRECT_CLF, 3e-3), 0);
    x.process.AddTargetUpdates("W1-C", OneRecord("P-L-F", "W1-C-F", UPDATE_DIRECT_CLF, 6e-4), 1);
    x.process.AddTargetUpdates("C1", OneRecord("P-L-F", "C1-", UPDATE_GLOBAL_CLF, 1e-5), 2);
    CUpdateLog& collected = x.process.GetCollectedUpdates();
    ASSERT_EQ(collected.GetUpdateCount(), 2);
    EXPECT_EQ(collected.GetUpdate(0)->Name2, CString("W1-C-F"));
    EXPECT_EQ(collected.GetUpdate(1)->Type, UPDATE_GLOBAL_CLF);
    EXPECT_EQ(x.process.GetTargets()[0].nMode, 2);
    // A name that is no target sets no mode; its records are still taken.
    x.process.AddTargetUpdates("C2", OneRecord("W1-C-F", "C2-", UPDATE_DIRECT_CLF, 2e-3), 0);
    EXPECT_EQ(collected.GetUpdateCount(), 3);
}

TEST(MHPProcess, NegativeEnergyUndoneKeepsEveryClfAndTheBatch) {
    ProcessFixture x;
    // The mirror pair has a value of its own: the undo must give it back, not the pair's.
    UPDATE mirror{"P-R-F", "C1-", "", UPDATE_DIRECT_CLF, kMhpBand, 0.0, 1.5e-3};
    ASSERT_TRUE(x.f.hybrid->ApplyUpdate(&mirror, 1));
    const std::vector<double> before = x.DirectClfs();
    x.process.AddTargetUpdates("C1", OneRecord("P-L-F", "C1-", UPDATE_DIRECT_CLF, 3e-3), 0);
    // A result that is not solved again keeps a negative energy at the band.
    x.f.resultPR->SetAutoRecalc(FALSE);
    *x.f.resultPR->GetModalEnergy(FALSE)->GetValuePtr(kMhpBand, 0) = -1.0;
    x.host.AnswerMessageBox(IDYES);
    EXPECT_EQ(x.process.ApplyUpdates(), CMHPProcess::kUndone);
    EXPECT_EQ(x.DirectClfs(), before);
    EXPECT_EQ(x.process.GetCollectedUpdates().GetUpdateCount(), 1);
    // Answered No, the application stays and the batch is used up.
    *x.f.resultPR->GetModalEnergy(FALSE)->GetValuePtr(kMhpBand, 0) = -1.0;
    x.host.AnswerMessageBox(IDNO);
    EXPECT_EQ(x.process.ApplyUpdates(), CMHPProcess::kApplied);
    EXPECT_DOUBLE_EQ(x.f.hybrid->GetDirectClf("P-L-F", "C1-", kMhpBand), 3e-3);
    EXPECT_EQ(x.process.GetCollectedUpdates().GetUpdateCount(), 0);
}

// Overshoots scripted for the first rounds; the value seen after each application is kept.
class CScriptedOvershoot : public CMHPProcess {
public:
    CHSEAModelData* pModel = nullptr;
    int nOvershoots = 0;
    std::vector<double> seen;
    std::vector<int> FindConflicts() override {
        seen.push_back(pModel->GetDirectClf("P-L-F", "C1-", kMhpBand));
        if (nOvershoots-- > 0) return {0};
        return {};
    }
};

TEST(MHPProcess, OvershootHalvesTowardsTheOldValue) {
    CScriptedHost host;
    CMHPFixture f;
    CScriptedOvershoot process;
    process.pModel = f.hybrid;
    process.SetResultData(f.resultPL);
    process.SetBand(kMhpBand);
    process.SetNetworkName("P-L");
    CHSEASubsystemTable targets;
    targets.Add("C1");
    process.AddTargets(targets);
    process.FindSourceGroup();
    ASSERT_DOUBLE_EQ(f.hybrid->GetDirectClf("P-L-F", "C1-", kMhpBand), 2e-3);
    process.AddTargetUpdates("C1", OneRecord("P-L-F", "C1-", UPDATE_DIRECT_CLF, 4e-3), 0);
    process.nOvershoots = 2;
    host.AnswerMessageBox(IDOK);
    host.AnswerMessageBox(IDOK);
    EXPECT_EQ(process.ApplyUpdates(), CMHPProcess::kApplied);
    ASSERT_EQ(process.seen.size(), 3u);
    EXPECT_DOUBLE_EQ(process.seen[0], 4e-3);
    EXPECT_DOUBLE_EQ(process.seen[1], 3e-3);
    EXPECT_DOUBLE_EQ(process.seen[2], 2.5e-3);
}

TEST(MHPProcess, OnlyModeZeroTargetsTakePartInTheOvershootTest) {
    ProcessFixture x;
    const std::vector<tagMHPTARGET>& targets = x.process.GetTargets();
    double lo = 1e300, hi = -1e300;
    for (const tagMHPTARGET& t : targets) {
        ASSERT_GT(t.dError, CGfxCalc::NoValue) << t.strTarget.str();
        lo = std::min(lo, t.dError);
        hi = std::max(hi, t.dError);
    }
    // Errors of 2 dB or more now; with the other offset every new error is -2 dB or less.
    x.process.m_fErrorOffset = static_cast<float>(lo - 2);
    x.process.CalcTargetErrors();
    x.process.m_fErrorOffset = static_cast<float>(hi + 2);
    for (int m = 0; m < 3; ++m) x.process.AddTargetUpdates(targets[static_cast<std::size_t>(m)].strTarget, CUpdateLog(), m);
    EXPECT_EQ(x.process.FindConflicts(), std::vector<int>{0});
    // Within the tolerance nothing conflicts.
    x.process.m_fTolerance = 3.0f;
    x.process.m_fErrorOffset = static_cast<float>(lo - 2);
    x.process.CalcTargetErrors();
    x.process.m_fErrorOffset = static_cast<float>(lo - 2 + 0.5);
    EXPECT_TRUE(x.process.FindConflicts().empty());
}

TEST(MHPProcess, ARefusedLogOrARunningAutomaticProcessChangesNothing) {
    {
        ProcessFixture x;
        const auto before = CMHPFixture::Bytes(x.f.hybrid);
        x.process.AddTargetUpdates("C1", OneRecord("NOWHERE-F", "C1-", UPDATE_DIRECT_CLF, 3e-3), 0);
        x.host.AnswerMessageBox(IDOK);
        EXPECT_EQ(x.process.ApplyUpdates(), CMHPProcess::kNotApplied);
        ASSERT_EQ(x.host.MessageBoxes().size(), 1u);
        CString strRefused;
        strRefused.LoadString(CMHPProcess::IDS_APPLY_FAILED);
        EXPECT_EQ(x.host.MessageBoxes()[0].text, strRefused);
        EXPECT_EQ(CMHPFixture::Bytes(x.f.hybrid), before);
        EXPECT_EQ(x.process.GetCollectedUpdates().GetUpdateCount(), 1);
    }
    ProcessFixture x;
    const auto before = CMHPFixture::Bytes(x.f.hybrid);
    const CString strStamp = FormatAHPProcessTime();
    x.process.AddTargetUpdates("C1", OneRecord("P-L-F", "C1-", UPDATE_DIRECT_CLF, 3e-3), 0);
    g_bAHPRunning = 1;
    x.host.AnswerMessageBox(IDOK);
    EXPECT_EQ(x.process.ApplyUpdates(), CMHPProcess::kNotApplied);
    g_bAHPRunning = 0;
    CString strRunning;
    strRunning.LoadString(CMHPProcess::IDS_AHP_RUNNING);
    ASSERT_EQ(x.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(x.host.MessageBoxes()[0].text, strRunning);
    EXPECT_EQ(CMHPFixture::Bytes(x.f.hybrid), before);
    EXPECT_EQ(FormatAHPProcessTime(), strStamp);
}

TEST(MHPProcess, ChangedTransmissionRecordsAreWrittenAndMirrored) {
    struct Case {
        int method;
        double mirrored;
    } cases[] = {{0, 5e-4}, {2, 5e-4}, {3, 3e-4}};
    for (const Case& c : cases) {
        ProcessFixture x;
        x.f.processMethods = {c.method, c.method, c.method};
        x.process.SetBand(kMhpBand);
        CMHPTrClf* pRecord = x.process.FindTrClf("C1", "P-L");
        ASSERT_NE(pRecord, nullptr);
        pRecord->SetValue(pRecord->MhpGetSubsystemIndex("P-L"), 5e-4);
        x.process.StoreTrClfs();
        EXPECT_DOUBLE_EQ(*x.f.trClfPL->GetClfValuePtr(kMhpBand, 0), 5e-4) << c.method;
        EXPECT_DOUBLE_EQ(*x.f.trClfPR->GetClfValuePtr(kMhpBand, 0), c.mirrored) << c.method;
        EXPECT_DOUBLE_EQ(*x.f.trClfPR->GetClfValuePtr(kMhpBand, 1), c.method <= 2 ? 2e-4 : 1e-4) << c.method;
    }
}

// ---- the modification table -----------------------------------------------------------------------

TEST(MHPClfTable, CorrectionFactors) {
    struct Case {
        double err, share, factor;
    } cases[] = {{3, 0.5, 0.2506}, {3, -1, 0.5012}, {-3, 0.5, 3.9905}, {0, 0.5, 1.0}};
    // The figures are given to four digits.
    for (const Case& c : cases) EXPECT_NEAR(MhpCorrectionFactor(c.err, c.share), c.factor, 5e-5) << c.err << " " << c.share;
}

tagMHPCLF Row(double dclf, double gclf, double idlf, double tdlf, double max) {
    tagMHPCLF r;
    r.strName = r.strSignedName = "R";
    r.dDClf = r.dNewDClf = dclf;
    r.dGClf = r.dNewGClf = gclf;
    r.dIdlf = idlf;
    r.dTdlf = tdlf;
    r.dMax = max;
    r.dDirectShare = 0.5;
    return r;
}

TEST(MHPClfTable, NewDirectAndGlobalClfsKeepTheirBounds) {
    CScriptedHost host;
    struct Case {
        const char* what;
        tagMHPCLF row;
        double f;
        double newDclf;
    } cases[] = {
        {"an increase uses only the internal DLF above 1 % of the total", Row(1e-6, 0, 2e-6, 1e-4, 0), 10, 2e-6},
        {"below the maximum less the global CLF", Row(1e-6, 4e-6, 1, 1e-4, 1e-5), 100, 6e-6},
        {"a decrease", Row(1e-6, 0, 2e-6, 1e-4, 0), 0.5, 0.5e-6},
        {"no direct CLF", Row(0, 0, 2e-6, 1e-4, 0), 2, 0},
    };
    for (const Case& c : cases) {
        CMHPClfTable table;
        table.GetRows() = {c.row};
        table.SetDclf(0, c.f);
        EXPECT_DOUBLE_EQ(table.GetRows()[0].dNewDClf, c.newDclf) << c.what;
        if (c.row.dDClf > 0) EXPECT_DOUBLE_EQ(table.GetRows()[0].dDClfFactor, c.newDclf / c.row.dDClf) << c.what;
    }
    // A factor at 1e-20 or below is refused with its message.
    CMHPClfTable table;
    table.GetRows() = {Row(1e-6, 0, 2e-6, 1e-4, 0)};
    host.AnswerMessageBox("Invalid DCLF modification (<1E-20)", IDOK);
    table.SetDclf(0, 1e-20);
    EXPECT_EQ(table.GetRows()[0].dDClfFactor, 1.0);
    // The global CLF: at most the maximum less the new direct CLF; kept when no room is left.
    table.GetRows() = {Row(1e-6, 4e-6, 0, 0, 1e-5), Row(1e-5, 4e-6, 0, 0, 1e-5)};
    table.SetGclf(0, 10);
    table.SetGclf(1, 10);
    EXPECT_DOUBLE_EQ(table.GetRows()[0].dNewGClf, 9e-6);
    EXPECT_DOUBLE_EQ(table.GetRows()[1].dNewGClf, 4e-6);
    EXPECT_EQ(table.GetRows()[1].dGClfFactor, 1.0);
}

TEST(MHPClfTable, RatioModeAndTheZeroGclfFloor) {
    CScriptedHost host;
    CMHPClfTable table;
    table.GetRows() = {Row(3e-6, 0, 0, 0, 2e-6), Row(0, 0, 0, 0, 2e-6)};
    EXPECT_TRUE(table.Calculate(CMHPClfTable::kByMaxClf, CMHPClfTable::kDirectOnly, 0, 0.5, FALSE, {TRUE, TRUE}));
    EXPECT_DOUBLE_EQ(table.GetRows()[0].dNewDClf, 1e-6);
    // A row without a direct CLF gives no factor: it is left alone.
    EXPECT_EQ(table.GetRows()[1].dDClfFactor, 1.0);
    EXPECT_EQ(table.GetRows()[1].dNewDClf, 0.0);
    host.AnswerMessageBox("Invalid Value:1", IDOK);
    EXPECT_FALSE(table.Calculate(CMHPClfTable::kByMaxClf, CMHPClfTable::kDirectOnly, 0, 1.0, FALSE, {TRUE, TRUE}));
    EXPECT_DOUBLE_EQ(table.GetRows()[0].dNewDClf, 1e-6);

    // Global only: a GCLF of 0 is raised to 1e-20 first with the floor, else left alone.
    for (BOOL bFloor : {FALSE, TRUE}) {
        CMHPClfTable g;
        g.GetRows() = {Row(1e-6, 0, 0, 0, 0)};
        g.GetRows()[0].dGlobalShare = 0.5;
        g.Calculate(CMHPClfTable::kByError, CMHPClfTable::kGlobalOnly, -10, 0.5, bFloor, {TRUE});
        EXPECT_DOUBLE_EQ(g.GetRows()[0].dNewGClf, bFloor ? 1e-19 : 0.0) << bFloor;
    }
}

TEST(MHPClfTable, TheLogHoldsOneRecordPerChangedFactor) {
    CMHPFixture f;
    CMHPClfTable table;
    table.SetBand(kMhpBand);
    table.SetSource("C1");
    table.SetTarget("C3");
    table.GetRows() = {Row(1e-6, 2e-6, 0, 0, 0), Row(1e-6, 2e-6, 0, 0, 0)};
    table.GetRows()[0].strSignedName = "C1-";
    table.GetRows()[1].dGClfFactor = 0.5;
    table.GetRows()[1].dNewGClf = 1e-6;
    table.GetRows()[1].strSignedName = "W2-C-S";
    CUpdateLog log;
    ASSERT_TRUE(table.BuildUpdateLog(log));
    ASSERT_EQ(log.GetUpdateCount(), 1);
    const UPDATE* u = log.GetUpdate(0);
    EXPECT_EQ(u->Name1, CString("W2-C-S"));
    EXPECT_EQ(u->Name2, CString("C3-"));
    EXPECT_EQ(u->Name3, CString("C1"));
    EXPECT_EQ(u->Type, UPDATE_GLOBAL_CLF);
    EXPECT_EQ(u->Band, kMhpBand);
    EXPECT_DOUBLE_EQ(u->NewValue, 1e-6);
    table.GetRows()[1].dGClfFactor = 1.0;
    EXPECT_FALSE(table.BuildUpdateLog(log));
}

TEST(MHPClfTable, TheEstimatedErrorLiesATolerancePastTheMiddleOfTheInputs) {
    CMHPFixture f;
    std::vector<CHSEAResultData*> inputs{f.resultPL, f.resultPR};
    std::vector<double> errors;
    double lo = 0, hi = 0;
    MhpCalcTargetErrors("C1", kMhpBand, 0.0, inputs, errors, lo, hi);
    ASSERT_LT(lo, hi);
    CMHPClfTable table;
    table.SetBand(kMhpBand);
    table.SetTarget("C1");
    table.SetInputs({f.resultPR, f.resultPL});
    // Past the middle towards the error of the larger magnitude.
    for (double offset : {lo - 1, hi + 1}) {
        table.SetErrorSettings(offset, 0.5);
        const double mid = (lo + hi) / 2 - offset;
        const double toward = std::fabs(hi - offset) >= std::fabs(lo - offset) ? 0.5 : -0.5;
        EXPECT_NEAR(table.EstimateError(), mid + toward, 1e-12) << offset;
    }
    // Without any error in the inputs nothing is estimated.
    table.SetTarget("F-C");
    EXPECT_EQ(table.EstimateError(), CGfxCalc::NoValue);
}

TEST(MHPClfTable, TransmissionFactorIsRaisedToAHalf) {
    ProcessFixture x("C1", {"C3"});
    // A transmission CLF that leaves room beside the global CLF of 2e-5.
    *x.f.trClfC1C3->GetClfValuePtr(kMhpBand, 0) = 6e-5;
    x.process.LoadTrClfs();
    CMHPClfTable table;
    table.SetProcess(&x.process);
    table.SetBand(kMhpBand);
    table.SetSource("C1");
    table.SetTarget("C3");
    table.SetModelData(x.f.hybrid);
    table.SetResultData(x.f.resultC1);
    table.BuildRows();
    int nC1 = -1;
    for (std::size_t r = 0; r < table.GetRows().size(); ++r)
        if (table.GetRows()[r].strName == "C1") nC1 = static_cast<int>(r);
    ASSERT_GE(nC1, 0);
    const tagMHPCLF& row = table.GetRows()[static_cast<std::size_t>(nC1)];
    ASSERT_DOUBLE_EQ(row.dDClf, CMHPFixture::kDirectC1C3);
    ASSERT_GT(row.dGClf, 0);
    CMHPTrClf* pRecord = x.process.FindTrClf("C1", "C3");
    ASSERT_NE(pRecord, nullptr);
    const double T = pRecord->GetClf(0);
    // Error 5.23 dB unweighted gives the factor 0.3, raised to 0.5: the direct CLF takes what
    // half the transmission CLF leaves beside the global CLF.
    std::vector<BOOL> checked(table.GetRows().size(), FALSE);
    checked[static_cast<std::size_t>(nC1)] = TRUE;
    table.Calculate(CMHPClfTable::kByError, CMHPClfTable::kTransmission, 10 * std::log10(1 / 0.3), 0.5, FALSE, checked);
    EXPECT_NEAR(row.dNewDClf, 0.5 * T - row.dGClf, 1e-15 * T);
    EXPECT_NEAR(pRecord->GetValue(0), 0.5 * T, 1e-15 * T);
    // The spectrum takes it only when stored.
    EXPECT_DOUBLE_EQ(pRecord->GetClf(0), T);
}

}  // namespace

namespace {

// A plate P between the cavities A and T (both of type 6), with a transmission CLF from A to T;
// the mass-law plates between A and T are P when the test says so.
class CPartnerFixture : public kvtest::CHybridFixture {
public:
    CPartnerFixture() : CHybridFixture({500}) {
        Plate("P", 1.0, 0.01).Cavity("A", 1.0, 0.01).Cavity("T", 1.0, 0.01);
        for (Subsystem& s : m_subsystems)
            if (s.acoustic) s.type = CMHPClfTable::kCavityType;
        Connect("P", "A").Connect("P", "T");
        Couple("P", "T", 1e-3).Couple("A", "T", 2e-4).Couple("A", "P", 5e-4);
        model = Build();
        ConnectionsFromCouplings(model, GetProjectSubsystems());
        result = Result(model, "P-F", {1.0, 0.5, 0.2});
        auto* pSet = new CHSEAGeneralData(MhpTrClfDataPrefix() + "T", project, kKindMultiExpClfData, &GetBands());
        pSet->SetName(MhpTrClfDataPrefix() + "T");
        project->AddChild(pSet);
        AddTransmissionClf("A-", "T-", kTransmission, 0.0, pSet);
    }
    BOOL GetMassLawPlates(LPCTSTR a, LPCTSTR b, CHSEASubsystemTable& table) override {
        if (!platesBetween || Base(a) != "A" || Base(b) != "T") return FALSE;
        table.Add("P");
        return TRUE;
    }
    static constexpr double kTransmission = 2.5e-4;
    bool platesBetween = true;
    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = nullptr;
};

TEST(MHPClfTable, APlateIntoACavityKeepsTheOtherCavitysTransmissionClf) {
    for (bool bPlates : {true, false}) {
        CScriptedHost host;
        CPartnerFixture f;
        f.platesBetween = bPlates;
        CMHPProcess process;
        process.SetBand(0);
        process.LoadTrClfs();
        ASSERT_NE(process.FindTrClf("A", "T"), nullptr);
        CMHPClfTable table;
        table.SetProcess(&process);
        table.SetBand(0);
        table.SetSource("P");
        table.SetTarget("T");
        table.SetModelData(f.model);
        table.SetResultData(f.result);
        table.BuildRows();
        int nPlate = -1, nCavity = -1;
        for (std::size_t r = 0; r < table.GetRows().size(); ++r)
            (table.GetRows()[r].strName == "P" ? nPlate : nCavity) = static_cast<int>(r);
        ASSERT_GE(nPlate, 0);
        ASSERT_GE(nCavity, 0);
        if (!bPlates) host.AnswerMessageBox("The cavity A has no plate path to T", IDOK);
        std::vector<int> changed;
        table.SetDclfFactor(nPlate, 0.5, &changed);
        const tagMHPCLF& plate = table.GetRows()[static_cast<std::size_t>(nPlate)];
        const tagMHPCLF& cavity = table.GetRows()[static_cast<std::size_t>(nCavity)];
        EXPECT_DOUBLE_EQ(plate.dNewDClf, 0.5e-3);
        if (!bPlates) {
            // Without plate paths the partner is left alone.
            EXPECT_TRUE(changed.empty());
            EXPECT_EQ(cavity.dDClfFactor, 1.0);
            continue;
        }
        // The path through the plate and the partner's direct CLF add up to its transmission CLF.
        const double paths = plate.dNewDClf * f.model->GetDirectClf("A-", "P-F", 0) / f.model->GetTotalDlf("P-F", 0);
        EXPECT_EQ(changed, std::vector<int>{nCavity});
        EXPECT_NEAR(cavity.dNewDClf + paths, CPartnerFixture::kTransmission, 1e-15);
    }
}

}  // namespace
