// The model-wide CLF steps of the acoustic corrections on the fixture project: the listed
// correction of CLFs above the measured CLF, the AS2 correction, the list of the CLFs that
// layer 0 of a band changed and the entry of the acoustic correction.
#include <gtest/gtest.h>

#include <cmath>

#include "ahp/AHPLogs.h"
#include "ahp/AcBoxContext.h"
#include "solver/GClfData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;
using kvtest::CAHPStepObject;
using kvtest::CAHPStepObjectT;

namespace {

using Lines = std::vector<std::string>;

// The lines of a log file without their CR.
Lines AcCorrectionFile(const std::filesystem::path& path) {
    std::istringstream in(kvtest::ReadStepFile(path));
    Lines lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A result whose modal energies stay as they are set: its recalculation changes nothing.
class CAcCorrectionStuckResult : public CHSEAResultData {
public:
    using CHSEAResultData::CHSEAResultData;
    BOOL Update(CHSEAData*, int, CHSEAData*) override { return TRUE; }
};

// C1 to C2 at 1000 Hz made (direct, directly coupled global) with a measured CLF of the pair;
// only C1 and C2 are worked on, and C1 is the acoustic source.
void AcCorrectionPair(CAHPStepObject& s, double dClf, double dcGClf, double dExpClf) {
    const int b = CAHPFixture::kBand1000;
    UPDATE there{"C1-", "C2-", "", UPDATE_DIRECT_CLF, b, 0.0, dClf};
    s.f.hybrid->ApplyUpdate(&there, 1);
    s.f.hybrid->Recompute();
    if (dcGClf > 0) CGClfData::SetClfKind(kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "C1-", "C2-", dcGClf), 1);
    s.f.MeasuredEnergyRatio("C1", "C2", dExpClf / s.f.hybrid->GetTotalDlf("C2-", b));
    s.ahp.m_tblWorkSS.RemoveAll();
    s.ahp.m_tblWorkSS.Add("C1");
    s.ahp.m_tblWorkSS.Add("C2");
    auto ac = std::make_unique<CHSEASubsystemTable>();
    ac->Add("C1-");
    s.ahp.AC_SRC_GROUP.push_back(std::move(ac));
}

}  // namespace

TEST(AutoHPAcCorrection, ClfsAboveTheMeasuredClfKeepTheirShareOfNinetyNinePercent) {
    const char* header = "[Freq]\t[Src]\t[Trg]\t[DClf]\t[DcGClf]\t[CalcClf]\t[ExpClf]\t[Alpha]\t[DClf_new]";
    struct Case {
        const char* what;
        double dClf, dcGClf, dExpClf;
        double dClfNew, dcGClfNew;  // 0: no record
        Lines rows;
    } cases[] = {
        {"both CLFs scaled by 0.66", 2e-9, 1e-9, 2e-9, 1.32e-9, 6.6e-10,
         {"1000\tC1\tC2\t2.000000e-009\t1.000000e-009\t3.000000e-009\t2.000000e-009\t9.900000e-001\tD:1.320000e-009",
          "1000\tC1\tC2\t2.000000e-009\t1.000000e-009\t3.000000e-009\t2.000000e-009\t9.900000e-001\tG:6.600000e-010"}},
        {"without a directly coupled global CLF the direct one takes it all", 2e-9, 0.0, 1e-9, 9.9e-10, 0.0,
         {"1000\tC1\tC2\t2.000000e-009\t0.000000e+000\t2.000000e-009\t1.000000e-009\t9.900000e-001\tD:9.900000e-010"}},
        {"CLFs below the measured CLF stay", 2e-9, 1e-9, 4e-9, 0.0, 0.0, {}},
    };
    for (const Case& c : cases) {
        CAHPStepObject s;
        AcCorrectionPair(s, c.dClf, c.dcGClf, c.dExpClf);
        const int nBefore = s.UpdateCount();
        s.ahp.CorrectClfs();
        EXPECT_FALSE(FindCorrectClfsLog()) << c.what;
        const auto files = s.f.LogFiles("CorrectClfs_");
        ASSERT_EQ(files.size(), 1u) << c.what;
        Lines expected{header};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(AcCorrectionFile(files[0]), expected) << c.what;
        if (c.dClfNew == 0) {
            EXPECT_EQ(s.UpdateCount(), nBefore) << c.what;
            continue;
        }
        ASSERT_EQ(s.UpdateCount(), nBefore + 1) << c.what;
        const CUpdateLog* pLog = s.f.hybrid->GetUpdateLog(s.UpdateCount() - 1);
        ASSERT_EQ(pLog->GetUpdateCount(), c.dcGClfNew > 0 ? 2 : 1) << c.what;
        const UPDATE* d = pLog->GetUpdate(0);
        EXPECT_EQ(std::string(d->Name1), "C1-");
        EXPECT_EQ(std::string(d->Name2), "C2-");
        EXPECT_EQ(d->Type, UPDATE_DIRECT_CLF);
        EXPECT_EQ(d->Band, CAHPFixture::kBand1000);
        EXPECT_NEAR(d->NewValue, c.dClfNew, 1e-24) << c.what;
        EXPECT_NEAR(s.DClf("C1-", "C2-"), c.dClfNew, 1e-24) << c.what;
        if (c.dcGClfNew > 0) {
            EXPECT_EQ(pLog->GetUpdate(1)->Type, UPDATE_GLOBAL_CLF);
            EXPECT_NEAR(pLog->GetUpdate(1)->NewValue, c.dcGClfNew, 1e-24) << c.what;
        }
    }
}

TEST(AutoHPAcCorrection, ANegativeEnergyInAnyRunBandTakesBackTheCorrectionOfEveryBand) {
    CAHPStepObject s;
    AcCorrectionPair(s, 2e-9, 1e-9, 2e-9);
    // The correction changes both bands; the negative energy shows at 800 Hz only, so an undo
    // of the band where it is found would leave 1000 Hz changed.
    s.ahp.FREQ = {CAHPFixture::kBand800, CAHPFixture::kBand1000};
    auto* pStuck = new CAcCorrectionStuckResult(s.f.hybrid, "C2-", "Stuck", s.f.project);
    s.f.project->AddChild(pStuck);
    *pStuck->GetModalEnergy(FALSE)->GetValuePtr(CAHPFixture::kBand800, 0) = -1.0;
    s.ahp.AC_SRC_GROUP.front()->Add("C2-");
    s.ahp.CorrectClfs();
    EXPECT_DOUBLE_EQ(s.DClf("C1-", "C2-", CAHPFixture::kBand1000), 2e-9);
    EXPECT_EQ(s.ahp.m_updater.GetFreqIndex(), CAHPFixture::kBand1000);
}

namespace {

// Two bands, 1000 Hz and 1001 Hz: the acoustic source C1 between the plates P-R and P-L (in
// that order), with other CLFs into each plate.
class CAs2Fixture : public CAHPFixture {
public:
    CAs2Fixture() : CAHPFixture({1000, 1001}, EmptyProject{}) {
        Plate("P-R", 0.05, 0.01).Plate("P-L", 0.05, 0.01).Cavity("C1", 0.5, 0.005);
        Connect("P-R", "C1").Connect("P-L", "C1");
        Clf("C1", "P-L", 2e-4).Clf("P-L", "C1", 2e-3).Clf("C1", "P-R", 3e-4).Clf("P-R", "C1", 3e-3);
        hybrid = Build();
        ConnectionsFromCouplings(hybrid, GetProjectSubsystems());
        inputs = {"C1"};
        targets = {"C1"};
        resultC1 = SolvedResult(hybrid, "C1-");
    }
};

struct As2Object : CAHPStepObjectT<CAs2Fixture> {
    As2Object() : CAHPStepObjectT<CAs2Fixture>(0) {
        ahp.FREQ = {0, 1};
        ahp.m_arrResultData = {f.resultC1};
        ahp.m_updater.SetResultList(ahp.m_arrResultData);
        ahp.m_nSrcSide = 0;
        auto ac = std::make_unique<CHSEASubsystemTable>();
        ac->Add("C1-");
        ahp.AC_SRC_GROUP.push_back(std::move(ac));
    }
};

}  // namespace

TEST(AutoHPAcCorrection, As2ScalesBelow1001HzAndARightNeighbourTakesItsLeftMirrorsClfs) {
    As2Object s;
    EXPECT_EQ(s.ahp.AC_No2(), 1);
    const double k = 0.5144466574464034;  // 1000^2.8988 x 1.035e-9
    ASSERT_EQ(s.UpdateCount(), 1);
    const CUpdateLog* pLog = s.f.hybrid->GetUpdateLog(0);
    struct Record {
        const char* first;
        const char* second;
        int band;
        double value;
    } expected[] = {
        {"C1-", "P-R-F", 0, 2e-4 * k}, {"P-R-F", "C1-", 0, 2e-3 * k}, {"C1-", "P-L-F", 0, 2e-4 * k},
        {"P-L-F", "C1-", 0, 2e-3 * k}, {"C1-", "P-R-F", 1, 2e-4},     {"P-R-F", "C1-", 1, 2e-3},
        {"C1-", "P-L-F", 1, 2e-4},     {"P-L-F", "C1-", 1, 2e-3},
    };
    ASSERT_EQ(pLog->GetUpdateCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const UPDATE* u = pLog->GetUpdate(i);
        const Record& r = expected[i];
        EXPECT_EQ(std::string(u->Name1), r.first) << i;
        EXPECT_EQ(std::string(u->Name2), r.second) << i;
        EXPECT_EQ(u->Type, UPDATE_DIRECT_CLF) << i;
        EXPECT_EQ(u->Band, r.band) << i;
        EXPECT_NEAR(u->NewValue, r.value, r.value * 1e-14) << i;
    }
    const auto files = s.f.LogFiles("AS2_Clf_correction_");
    ASSERT_EQ(files.size(), 1u);
    const Lines rows = AcCorrectionFile(files[0]);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], "[Src]\t[Trg]\t[Freq]\t[DCLF]\t[New DCLF]");
    EXPECT_EQ(rows[1], "C1\tP-L\t1000\t2.000000e-004\t1.028893e-004");
    EXPECT_EQ(rows[2], "P-L\tC1\t1000\t2.000000e-003\t1.028893e-003");
    EXPECT_EQ(rows[5], "C1\tP-L\t1001\t2.000000e-004\t2.000000e-004");
}

// A scaling that leaves a negative modal energy in a source's results is taken back in every
// band of the run, as the listed correction's is.
TEST(AutoHPAcCorrection, As2TakesBackAScalingThatLeavesANegativeEnergy) {
    As2Object s;
    // Bands whose process method does not write each record onto the mirror pair too.
    s.f.processMethods = {3, 3};
    auto* pStuck = new CAcCorrectionStuckResult(s.f.hybrid, "P-L-F", "Stuck", s.f.project);
    s.f.project->AddChild(pStuck);
    *pStuck->GetModalEnergy(FALSE)->GetValuePtr(0, 0) = -1.0;
    auto structure = std::make_unique<CHSEASubsystemTable>();
    structure->Add("P-L-F");
    s.ahp.ST_SRC_GROUP.push_back(std::move(structure));
    EXPECT_EQ(s.ahp.AC_No2(), 1);
    for (int b : {0, 1}) {
        EXPECT_DOUBLE_EQ(s.f.hybrid->GetDirectClf("C1-", "P-L-F", b), 2e-4) << b;
        EXPECT_DOUBLE_EQ(s.f.hybrid->GetDirectClf("P-R-F", "C1-", b), 3e-3) << b;
    }
}

TEST(AutoHPAcCorrection, As2LeavesTheDirectionsThatASafeMaximumCaps) {
    As2Object s;
    kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "C1-", "P-L-F", 1.0);
    EXPECT_EQ(s.ahp.AC_No2(), 1);
    ASSERT_EQ(s.UpdateCount(), 1);
    const CUpdateLog* pLog = s.f.hybrid->GetUpdateLog(0);
    ASSERT_EQ(pLog->GetUpdateCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(pLog->GetUpdate(i)->Name2), "C1-") << i;
    EXPECT_EQ(AcCorrectionFile(s.f.LogFiles("AS2_Clf_correction_").at(0)),
              (Lines{"[Src]\t[Trg]\t[Freq]\t[DCLF]\t[New DCLF]", "P-L\tC1\t1000\t2.000000e-003\t1.028893e-003",
                     "P-L\tC1\t1000\t2.000000e-003\t1.028893e-003", "P-L\tC1\t1001\t2.000000e-003\t2.000000e-003",
                     "P-L\tC1\t1001\t2.000000e-003\t2.000000e-003"}));
}

namespace {

// The up/down list of band 1000 Hz after P-L to C1 was raised three times in layer 0, with a
// global change and a change of 800 Hz in between and a change after the layer.
struct UpDownObject : CAHPStepObject {
    UpDownObject() {
        ahp.m_arrSNRec[CAHPFixture::kBand1000].nFirstSN = ahp.m_pModel->GetLastUpdateNumber(-1);
        for (double d : {3e-3, 4e-3}) ahp.m_updater.MakeDClfUpdate("P-L", "C1", d, 0);
        ahp.m_updater.MakeGClfUpdate("C1", "C3", 3e-5, 0);
        ahp.m_updater.SetFreqIndex(CAHPFixture::kBand800);
        ahp.m_updater.MakeDClfUpdate("P-L", "C1", 6e-3, 0);
        ahp.m_updater.SetFreqIndex(CAHPFixture::kBand1000);
        ahp.m_updater.MakeDClfUpdate("P-L", "C1", 5e-3, 0);
        ahp.m_arrSNRec[CAHPFixture::kBand1000].nLastSN = ahp.m_pModel->GetLastUpdateNumber(-1);
        ahp.m_updater.MakeDClfUpdate("P-L", "C1", 7e-3, 0);
    }
};

}  // namespace

TEST(AutoHPAcCorrection, TheUpDownListKeepsTheFirstOldAndTheLastNewValueOfLayerZero) {
    UpDownObject s;
    s.ahp.MakeClfUpDownList(CAHPFixture::kBand1000);
    double dOld = 0, dNew = 0;
    ASSERT_TRUE(s.ahp.m_lstClfUpDown.GetValues("P-L", "C1", dOld, dNew));
    EXPECT_DOUBLE_EQ(dOld, 2e-3);
    EXPECT_DOUBLE_EQ(dNew, 5e-3);
    EXPECT_EQ(s.ahp.m_lstClfUpDown.IsUp("P-L", "C1"), 1);
    EXPECT_FALSE(s.ahp.m_lstClfUpDown.GetValues("C1", "C3", dOld, dNew));

    // A band whose record is (0, 0): no log lies in its range.
    s.ahp.MakeClfUpDownList(CAHPFixture::kBand1250);
    EXPECT_EQ(s.ahp.m_lstClfUpDown.GetCount(), 0);
}

TEST(AutoHPAcCorrection, TheUpDownLogListsEveryRecordWithItsTypeLetter) {
    CAHPStepObject s;
    auto* pLog = new CUpdateLog(s.f.hybrid);
    for (int t = 0; t < 8; ++t) pLog->AddUpdate("P-L-F", "C1-", t, CAHPFixture::kBand800, 1.0 + t);
    s.f.hybrid->AddUpdateLog(pLog);
    const int sn = pLog->GetUpdateNumber();
    s.ahp.m_arrSNRec[CAHPFixture::kBand800] = {sn - 1, sn};
    s.ahp.MakeClfUpDownList(CAHPFixture::kBand800);
    const auto files = s.f.LogFiles("AC1_UpdateClf_800_");
    ASSERT_EQ(files.size(), 1u);
    Lines expected{"Clf update range at 800Hz : #" + std::to_string(sn - 1) + " < SN <= #" + std::to_string(sn), "",
                   "All clf update list", "[SN]\t[Freq]\t[Type]\t[Src]\t[Trg]\t[Old]\t[New]"};
    char buffer[128];
    const char letters[] = "DGTIiMWE";
    for (int t = 0; t < 8; ++t) {
        std::snprintf(buffer, sizeof buffer, "%05d\t800\t%c\tP-L-F\tC1-\t0.000000e+000\t%d.000000e+000", sn, letters[t],
                      1 + t);
        expected.push_back(buffer);
    }
    expected.insert(expected.end(), {"", "", "[SN]\t[Src]\t[Trg]\t[Old]\t[New]", "P-L\tC1\t0.000000e+000\t1.000000e+000"});
    EXPECT_EQ(AcCorrectionFile(files[0]), expected);
}

namespace {

// The entry with the layer index of the target and both charts answered by the test.
class CRoutingAHP : public kvtest::CStepAHP {
public:
    int nLayer = -1;
    std::vector<std::string> calls;
    int GetLayerIndex(LPCTSTR) override { return nLayer; }
    int AC_Correction1st(tagAcBoxContext* p) override {
        calls.push_back("1st " + p->SSt.str());
        return 5;
    }
    int AC_Correction2nd(tagAcBoxContext* p) override {
        calls.push_back("2nd " + p->SSt.str());
        return 6;
    }
};

}  // namespace

TEST(AutoHPAcCorrection, TheEntryHandsATargetToTheChartOfItsLayer) {
    for (const auto& [nLayer, nResult, call] :
         std::vector<std::tuple<int, int, std::string>>{{0, 5, "1st C3"}, {1, 6, "2nd C3"}, {-1, 6, "2nd C3"}}) {
        CAHPFixture f;
        CRoutingAHP ahp;
        ahp.m_pModel = f.hybrid;
        ahp.nLayer = nLayer;
        tagAcBoxContext context;
        context.SSt = "C3";
        EXPECT_EQ(ahp.AC_Correction(&context), nResult) << nLayer;
        EXPECT_EQ(ahp.calls, std::vector<std::string>{call}) << nLayer;
    }
}

TEST(AutoHPAcCorrection, ATargetInNoLayerGoesToTheSecondLayerChart) {
    CAHPStepObject s;
    const std::vector<double> before = s.Matrix();
    tagAcBoxContext context;
    context.SSt = "C3";
    context.SS0 = "C1";
    // C3 lies in no layer of a source (no group was prepared): the second-layer chart, which
    // starts at the entry of the main target; without a bound result its error is missing.
    EXPECT_EQ(s.ahp.AC_Correction(&context), 0);
    EXPECT_EQ(s.Matrix(), before);
    const Lines lines = s.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "(?)\tSSt LayerIndex=-1");
    EXPECT_EQ(lines[1], "-> Correct_AC_CI");
    EXPECT_EQ(lines.back(), "<- Correct_AC_CI");
    g_bAHPAbort = 1;
    EXPECT_EQ(s.ahp.AC_Correction(&context), -1);
}
