// The sums behind the windows that review measurements: the reference local point and the
// deviations of the loading-point comparison, the condensed switch history of the selection by
// response spectra, the comparison curves with their pair difference and normalisation, the
// decay curve of the decay-rate dialog, and the choices of the experiment data management.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/HSEAVectorFunction.h"
#include "expsea/DecayCurve.h"
#include "expsea/DlfMovingAveDB.h"
#include "expsea/ExpCompCurves.h"
#include "expsea/ExpDataManagement.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/LPDistribution.h"
#include "expsea/LPSwitchHistory.h"
#include "measure/DAQOptions.h"
#include "support/MeasuredProjectBuilder.h"

namespace ExpReviewSumsTest_cpp {

namespace fs = std::filesystem;

// A project with the experimental data over subsystems A and B and two bands, a data folder
// in a fresh temporary folder, and the hints the views were sent.
struct CReviewFixture {
    struct CContext : expseatest::CContext {
        CString folder;
        std::vector<std::pair<LPARAM, CObject*>> hints;
        CString GetExpDataFolder(int) override { return folder; }
        void UpdateViews(LPARAM lHint, CObject* pHint) override { hints.emplace_back(lHint, pHint); }
    } context;
    COctaveManager bands;
    expseatest::Ref<CMElement> project{new CMElement("Project", nullptr, 0)};
    CHSEADaqData* daq = nullptr;
    CHSEAExpSet* set = nullptr;
    fs::path dir;

    CReviewFixture() {
        expseatest::SetBands(bands, {500.0, 1000.0});
        for (const char* n : {"A", "B"}) context.names.Add(n);
        daq = new CHSEADaqData(project.get(), &bands);
        for (const char* n : {"A", "B"}) daq->GetSubsystemTable()->Add(CString(n) + "-F");
        project->AddChild(daq);
        context.project = project.get();
        context.expData = daq;
        set = daq->AddExpSet();
        char tmpl[] = "/tmp/kvreviewXXXXXX";
        dir = ::mkdtemp(tmpl);
        context.folder = dir.string().c_str();
    }
    ~CReviewFixture() { fs::remove_all(dir); }
};

std::vector<CDAQExperiment*> Runs(CHSEAExp* e) { return CExpDataManagement(e).GetRuns(); }

}  // namespace ExpReviewSumsTest_cpp

using namespace ExpReviewSumsTest_cpp;

// Responses 1, 2, 4 and 8 in every band with the excitation at local point 1: point 3 is the
// reference (S = 0.602 per band against 0.903 for points 2 and 4); on the response side no
// point is left out and the first of equal sums wins; a lone excitation point gives none.
TEST(LPDistribution, ReferencePointOfEachSide) {
    const CLPDistribution::Rows v = {{1, 1, 1}, {2, 2, 2}, {4, 4, 4}, {8, 8, 8}};
    EXPECT_EQ(2, CLPDistribution::FindReference(v, 0, 2, 0));
    EXPECT_NEAR(3 * 0.60206, CLPDistribution::ReferenceSum(v, 2, 0, 2, 0), 1e-4);
    EXPECT_NEAR(3 * 0.90309, CLPDistribution::ReferenceSum(v, 1, 0, 2, 0), 1e-4);
    EXPECT_NEAR(3 * 0.90309, CLPDistribution::ReferenceSum(v, 3, 0, 2, 0), 1e-4);
    EXPECT_EQ(1, CLPDistribution::FindReference(v, 0, 2, -1));
    EXPECT_EQ(-1, CLPDistribution::FindReference({{5, 5, 5}}, 0, 2, 0));
    // Zero responses and negative ratios do not count; a band range outside the rows of 50 is
    // refused.
    EXPECT_EQ(0.0, CLPDistribution::ReferenceSum({{1, -1}, {0, 1}}, 0, 0, 1, -1));
    EXPECT_TRUE(CLPDistribution::RangeFits(0, 49));
    EXPECT_FALSE(CLPDistribution::RangeFits(3, 50));
    EXPECT_FALSE(CLPDistribution::RangeFits(5, 4));
}

// The deviations from reference point 3: a point below it in every band has the sum -1 and the
// label "#n(-)"; a point above it sums its log ratios; the excitation's own point is marked.
TEST(LPDistribution, DeviationsAndTheirLabels) {
    const CLPDistribution::Rows v = {{1, 1, 1}, {2, 2, 2}, {4, 4, 4}, {8, 16, 8}};
    CLPDistribution::Rows d;
    std::vector<double> D;
    CLPDistribution::Deviations(v, 2, 0, 2, 0, d, D);
    EXPECT_EQ(-1.0, D[0]);  // left out
    EXPECT_EQ(-1.0, D[1]);
    EXPECT_NEAR(std::log10(0.5), d[1][0], 1e-12);
    EXPECT_EQ(0.0, D[2]);
    EXPECT_NEAR(std::log10(2.0) * 2 + std::log10(4.0), D[3], 1e-12);
    EXPECT_EQ(CString("#2(-)"), CLPDistribution::DifferenceLabel(1, false, D[1]));
    EXPECT_EQ(CString("#4(  1.2)"), CLPDistribution::DifferenceLabel(3, false, D[3]));
    EXPECT_EQ(CString("#1(***)"), CLPDistribution::DifferenceLabel(0, true, D[0]));
    CLPDistribution::Deviations(v, -1, 0, 2, -1, d, D);
    EXPECT_EQ(-1.0, D[3]);
}

// Switching point 2 off and on leaves one condensed record with the value from before, which
// equals the switch again; the experiment is still named for recalculation. Restoring after
// changes in two experiments puts both back.
TEST(LPSwitchHistory, CondenseRestoreAndExperiments) {
    CReviewFixture f;
    CHSEAExp* e1 = expseatest::AddExp(f.set, 25, "A", "B");
    CHSEAExp* e2 = expseatest::AddExp(f.set, 72, "A", "B");
    CDAQExperiment* r1 = expseatest::AddRun(e1, {1, 1}, {1, 1});
    CDAQExperiment* r2 = expseatest::AddRun(e2, {1, 1}, {});
    for (CDAQExperiment* r : {r1, r2}) {
        r->CreateDefaultOptions();
        r->GetOptions()->CalcLPOptions.Allocate(2, 3);
    }
    CLPSwitchHistory h;
    EXPECT_TRUE(h.Change(r1, 0, 0, 1, 1, 0));
    EXPECT_FALSE(h.Change(r1, 0, 0, 1, 1, 0));  // no change, no record
    EXPECT_TRUE(h.Change(r1, 0, 0, 1, 1, 1));
    EXPECT_FALSE(h.Change(r1, 0, 0, 5, 1, 0));  // outside the matrix
    auto c = h.Condense();
    ASSERT_EQ(1u, c.size());
    EXPECT_EQ(1, c[0].nValue);
    EXPECT_EQ(c[0].nValue, CLPSwitchHistory::GetSwitch(r1, 0, 0, 1, 1));
    EXPECT_EQ(std::vector<CDAQExperiment*>{r1}, CLPSwitchHistory::Experiments(c));

    h.Change(r1, 0, 1, 0, 2, 0);
    h.Change(r2, 0, 2, 1, 0, 0);
    h.Change(r2, 0, 2, 1, 0, 1);
    h.Change(r2, 0, 2, 1, 0, 0);
    c = h.Condense();
    ASSERT_EQ(3u, c.size());
    CLPSwitchHistory::Restore(c);
    EXPECT_EQ(1, CLPSwitchHistory::GetSwitch(r1, 0, 1, 0, 2));
    EXPECT_EQ(1, CLPSwitchHistory::GetSwitch(r2, 0, 2, 1, 0));
    EXPECT_EQ((std::vector<CDAQExperiment*>{r2, r1}), CLPSwitchHistory::Experiments(c));
}

// The pair difference: yellow at exactly 1.0 dB, white on red at 1.05 dB; a third enabled
// measurement empties it; a measurement without energy ratios shows 0.
TEST(ExpCompCurves, EnergyRatioCurvesAndPairDifference) {
    EXPECT_EQ(CExpCompCurves::kColourYellow, CExpCompCurves::DifferenceColour(1.0));
    EXPECT_EQ(CExpCompCurves::kColourYellow, CExpCompCurves::DifferenceColour(-0.5));
    EXPECT_EQ(CExpCompCurves::kColourRed, CExpCompCurves::DifferenceColour(1.05));
    EXPECT_EQ(CExpCompCurves::kColourPlain, CExpCompCurves::DifferenceColour(0.49));

    CReviewFixture f;
    CHSEAExp* e = expseatest::AddExp(f.set, 72, "A", "B");
    CDAQExperiment* a = expseatest::AddRun(e, {1.0, 0.1}, {});
    CDAQExperiment* b = expseatest::AddRun(e, {std::pow(10.0, 0.1), 0.1 * std::pow(10.0, 0.105)}, {});
    CExpCompCurves curves;
    curves.BuildEnergyRatios(e, f.bands);
    ASSERT_EQ(2, curves.GetCurveCount());
    EXPECT_EQ(CExpCompCurves::SerialLabel(a), curves.GetLabel(0));
    EXPECT_EQ(0, curves.GetLabel(0).Find("SN#01-"));
    EXPECT_NEAR(-10.0, curves.GetValue(0, 1), 1e-9);
    int nA = -1, nB = -1;
    std::vector<double> diff;
    ASSERT_TRUE(curves.PairDifference(nA, nB, diff));
    EXPECT_EQ(0, nA);
    EXPECT_EQ(1, nB);
    EXPECT_NEAR(1.0, diff[0], 1e-9);
    EXPECT_NEAR(1.05, diff[1], 1e-9);
    EXPECT_EQ(CExpCompCurves::kColourYellow, CExpCompCurves::DifferenceColour(diff[0]));
    EXPECT_EQ(CExpCompCurves::kColourRed, CExpCompCurves::DifferenceColour(diff[1]));

    CDAQExperiment* c = expseatest::AddRun(e, {2.0, 2.0}, {});
    c->RemoveAllChildren();  // no energy-ratio function
    curves.BuildEnergyRatios(e, f.bands);
    EXPECT_EQ(0.0, curves.GetValue(2, 0));
    EXPECT_FALSE(curves.PairDifference(nA, nB, diff));
    b->SetEnabled(FALSE);
    EXPECT_EQ(0.0, curves.GetShownValue(1, 0));
    EXPECT_TRUE(curves.PairDifference(nA, nB, diff));
    EXPECT_EQ(2, nB);
}

// Source energies are divided by their geometric mean over the bands with energy: a curve of 1
// in every band shows 1 (its sum of logarithms is 0), a curve without energy shows 0; no
// measurement gives one empty curve.
TEST(ExpCompCurves, SourceEnergiesNormalised) {
    std::vector<double> ones = {1, 1, 1};
    CExpCompCurves::NormaliseByGeometricMean(ones);
    EXPECT_EQ((std::vector<double>{1, 1, 1}), ones);
    std::vector<double> v = {2, 0, 8};
    CExpCompCurves::NormaliseByGeometricMean(v);
    EXPECT_NEAR(0.5, v[0], 1e-12);
    EXPECT_EQ(0.0, v[1]);
    EXPECT_NEAR(2.0, v[2], 1e-12);
    std::vector<double> none = {0, 0};
    CExpCompCurves::NormaliseByGeometricMean(none);
    EXPECT_EQ((std::vector<double>{0, 0}), none);

    CReviewFixture f;
    CHSEAExp* e = expseatest::AddExp(f.set, 72, "A", "B");
    CExpCompCurves curves;
    curves.BuildSourceEnergies(e, f.bands);
    ASSERT_EQ(1, curves.GetCurveCount());
    EXPECT_EQ(CString(), curves.GetLabel(0));
    CDAQExperiment* r = expseatest::AddRun(e, {1, 1}, {}, {1, 1});
    curves.BuildSourceEnergies(e, f.bands);
    ASSERT_EQ(1, curves.GetCurveCount());
    EXPECT_EQ(1.0, curves.GetValue(0, 0));
    EXPECT_EQ(CExpCompCurves::EnergyLabel(r), curves.GetLabel(0));
    EXPECT_EQ(0, curves.FindLabel(CExpCompCurves::EnergyLabel(r)));
}

// A single mode at 1 kHz with loss factor 0.01 decays in its octave band as e^(-eta 2 pi f t):
// the decay curve's loss factor lies within 5 %; a window of 0 or 1 leaves the curve as it is;
// a band reaching above the last line uses the lines up to the last.
TEST(DecayCurve, SingleModeDecayAndBandBins) {
    int nFirst = -1, nCount = -1;
    CDecayCurve::BandBins(4096.0, 2048, 707.0, 1414.0, nFirst, nCount);
    EXPECT_EQ(707, nFirst);
    EXPECT_EQ(707, nCount);
    CDecayCurve::BandBins(4096.0, 2048, 1414.0, 5000.0, nFirst, nCount);
    EXPECT_EQ(1414, nFirst);
    EXPECT_EQ(2048 - 1414, nCount);

    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder b(context, 24, {{"DECK", false, 1, 10.0}}, 4096, 4096.0f);
    b.SetBands(1, {{1000.0, 707.0, 1414.0}});
    b.SetRange(1000.0, 1000.0);
    const double eta = 0.01;
    CExcitation* pExc = b.AddExcitation(0, 0, 1, [eta](int, int, int, int, int n) {
        const double r = n / 1000.0;
        return 1.0 / std::complex<double>(1.0 - r * r, -eta * r);
    });
    const int N = b.Project()->DoFFT(pExc, TRUE, FALSE);
    ASSERT_EQ(2048, N);
    CDecayCurve curve;
    curve.Allocate(N, 4096.0);
    EXPECT_NEAR(1000.0 / 4096.0, curve.GetTimeStep(), 1e-12);
    ASSERT_TRUE(curve.ComputeRaw(pExc, 0, 0, 707.0, 1414.0));
    curve.Evaluate(1, 1000.0);
    EXPECT_EQ(curve.GetRaw(), curve.GetSmoothed());
    curve.Evaluate(33, 1000.0);
    EXPECT_NEAR(eta, curve.GetLossFactor(), 0.05 * eta);
    EXPECT_TRUE(curve.HasPeak());
    double lo = 0, hi = 0;
    ASSERT_TRUE(curve.GetLogRange(lo, hi));
    EXPECT_LE(lo, curve.GetSmoothedMin());
    EXPECT_GE(hi, curve.GetRawMax());
    EXPECT_GT(curve.GetDecayLineEnd(1000.0), curve.GetPeakTime());
    EXPECT_EQ(4096, static_cast<int>(curve.GetShownCount(1.0) * 2));
    // A failed response keeps the raw curve.
    const std::vector<float> before = curve.GetRaw();
    EXPECT_FALSE(curve.ComputeRaw(pExc, 3, 0, 707.0, 1414.0));
    EXPECT_EQ(before, curve.GetRaw());
}

// Apply stores the window as the option of the source and in the database's table of the
// project, for the "-L" source and its "-R" twin; a source without a side is written twice.
TEST(DecayCurve, StoreWindowWritesBothSides) {
    struct CContext : kvtest::CTestContext {
        CString GetProjectPathName() override { return "/data/Car.orv"; }
    } context;
    COctaveManager bands;
    expseatest::SetBands(bands, {500.0, 1000.0});
    expseatest::Ref<CDlfMovingAveDB> db(new CDlfMovingAveDB(nullptr, &bands));
    for (const char* n : {"P-L-F", "P-R-F", "Q-F"}) db->GetSubsystemTable()->Add(n);
    CHSEAVectorFunction* pTable = db->GetProjectTable();
    ASSERT_NE(nullptr, pTable);
    expseatest::Ref<CDAQExperiment> run(new CDAQExperiment("run", nullptr, 24));
    run->SetExpTypeCode(24);
    run->SetSubsystemName(0, "P-L-F");
    run->CreateDefaultOptions();
    EXPECT_EQ(2, CDecayCurve::StoreWindow(run.get(), 0, 333, db.get(), 1));
    EXPECT_EQ(333, run->GetOptions()->MovingAveFreq[0]);
    EXPECT_EQ(333.0, *pTable->GetValuePtr(1, 0));
    EXPECT_EQ(333.0, *pTable->GetValuePtr(1, 1));
    EXPECT_EQ(0.0, *pTable->GetValuePtr(0, 1));
    EXPECT_EQ(0, CDecayCurve::StoreWindow(run.get(), 0, 10, db.get(), 2));  // band beyond the table
    EXPECT_EQ(10, run->GetOptions()->MovingAveFreq[0]);
    run->SetSubsystemName(0, "Q-F");
    EXPECT_EQ(2, CDecayCurve::StoreWindow(run.get(), 0, 55, db.get(), 0));
    EXPECT_EQ(55.0, *pTable->GetValuePtr(0, 2));
}

// A CD experiment keeps exactly one measurement in use; marks follow UseSelfData; Cancel puts
// every flag back and then nothing has changed; ER experiments take each box as it is and an
// enabled one with every measurement cleared fails OK with 7019 unless it is excluded.
TEST(ExpDataManagement, ChecksMarksAndSavedState) {
    CReviewFixture f;
    CHSEAExp* cd = expseatest::AddExp(f.set, 25, "A", "B");
    for (int i = 0; i < 3; i++) expseatest::AddRun(cd, {1, 1}, {1, 1});
    auto runs = Runs(cd);
    runs[2]->SetSerialNumber(3);
    CExpDataManagement m(cd);
    m.SaveState();
    EXPECT_FALSE(m.HasChanged());
    EXPECT_TRUE(runs[2]->IsEnabled());
    m.SetChecked(runs[0], TRUE);
    EXPECT_TRUE(runs[0]->IsEnabled() && !runs[1]->IsEnabled() && !runs[2]->IsEnabled());
    m.SetChecked(runs[0], FALSE);
    EXPECT_TRUE(runs[0]->IsEnabled());
    m.SetChecked(runs[2], TRUE);
    cd->SetUseSelfData(2);
    EXPECT_EQ(CString("[#03]12"), m.MarkText(runs[2]));
    EXPECT_EQ(CString("#01"), m.MarkText(runs[0]));
    EXPECT_EQ(3, m.GetSelfDataItem(runs[2]));
    EXPECT_EQ(0, m.GetSelfDataItem(runs[0]));
    EXPECT_FALSE(m.SetSelfDataItem(runs[0], 1));  // a disabled measurement changes nothing
    EXPECT_TRUE(m.SetSelfDataItem(runs[2], 1));
    EXPECT_EQ(CString("[#03]1"), m.MarkText(runs[2]));
    cd->SetFlagBit1(TRUE);
    m.SetChecked(runs[1], TRUE);
    EXPECT_TRUE(m.HasChanged());
    m.RestoreState();
    EXPECT_FALSE(m.HasChanged());
    EXPECT_EQ(2, cd->GetUseSelfData());
    EXPECT_FALSE(cd->GetFlagBit1());
    EXPECT_TRUE(runs[2]->IsEnabled() && !runs[1]->IsEnabled());

    CHSEAExp* er = expseatest::AddExp(f.set, 72, "A", "B");
    for (int i = 0; i < 2; i++) expseatest::AddRun(er, {1, 1}, {});
    CExpDataManagement e(er);
    e.SaveState();
    for (CDAQExperiment* r : Runs(er)) e.SetChecked(r, FALSE);
    EXPECT_EQ(CString("#01"), e.MarkText(Runs(er)[0]));
    EXPECT_EQ(7019u, e.CheckOK());
    er->SetFlagBit1(TRUE);
    EXPECT_EQ(0u, e.CheckOK());
    er->SetFlagBit1(FALSE);
    er->SetEnabled(FALSE);
    EXPECT_EQ(0u, e.CheckOK());
    e.SetChecked(Runs(er)[1], TRUE);
    er->SetEnabled(TRUE);
    EXPECT_EQ(0u, e.CheckOK());
}

// "Remove missing" removes only measurements without a file: each is announced with hint 2003
// and leaves the saved state; one whose file exists but cannot be read stays and is named. The
// file column shows nothing for both and nothing is left to restore for the removed one.
TEST(ExpDataManagement, RemoveMissingKeepsUnreadableFiles) {
    CReviewFixture f;
    CHSEAExp* er = expseatest::AddExp(f.set, 72, "A", "B");
    CDAQExperiment* missing = expseatest::AddRun(er, {1, 1}, {});
    CDAQExperiment* broken = expseatest::AddRun(er, {1, 1}, {});
    const CString strBroken = broken->GetDAQFilePath();
    std::ofstream(strBroken.GetString()) << "not a measurement";
    CExpDataManagement m(er);
    m.SaveState();
    EXPECT_FALSE(CExpDataManagement::HasDataFile(missing));
    EXPECT_TRUE(CExpDataManagement::HasDataFile(broken));
    EXPECT_EQ(CExpDataManagement::kFileUnreadable, CExpDataManagement::GetFileMark(broken, TRUE));
    EXPECT_EQ(CString(), CExpDataManagement::FileMarkText(CExpDataManagement::kFileUnreadable));
    EXPECT_EQ(CString("*M"), CExpDataManagement::FileMarkText(CExpDataManagement::kFileReadableOwnFolder));
    const CString strName = broken->GetName();
    std::vector<CString> unreadable;
    f.context.hints.clear();
    EXPECT_EQ(1, m.RemoveMissing(unreadable));
    ASSERT_EQ(1u, f.context.hints.size());
    EXPECT_EQ(2003, f.context.hints[0].first);
    EXPECT_EQ(std::vector<CString>{strName}, unreadable);
    EXPECT_EQ(std::vector<CDAQExperiment*>{broken}, Runs(er));
    broken->SetEnabled(FALSE);
    m.RestoreState();
    EXPECT_TRUE(broken->IsEnabled());
}

// The symmetric listing: an ER experiment of A-L to B-L against its mirror A-R to B-R lists the
// energy ratios of both sides in dB, L first; without a mirror experiment it writes nothing.
TEST(ExpDataManagement, SymmetricListing) {
    CReviewFixture f;
    for (const char* n : {"A-L", "A-R", "B-L", "B-R"}) {
        f.context.names.Add(n);
        f.daq->GetSubsystemTable()->Add(CString(n) + "-F");
    }
    CHSEAExpSet* pLeftSet = f.daq->CreateExpSet("A-L");
    CHSEAExpSet* pRightSet = f.daq->CreateExpSet("A-R");
    ASSERT_TRUE(pLeftSet && pRightSet);
    CHSEAExp* left = expseatest::AddExp(pLeftSet, 72, "A-L", "B-L");
    CExpDataManagement m(left);
    EXPECT_EQ(CString(), m.ListSymmetric(f.daq));
    CHSEAExp* right = expseatest::AddExp(pRightSet, 72, "A-R", "B-R");
    CDAQExperiment* l = expseatest::AddRun(left, {10.0, 100.0}, {});
    CDAQExperiment* r = expseatest::AddRun(right, {1.0, 0.0}, {});
    l->GetEnergyRatio()->SetID(CExpDataManagement::kKindEnergyRatio);
    r->GetEnergyRatio()->SetID(CExpDataManagement::kKindEnergyRatio);
    const CString text = CExpDataManagement(right).ListSymmetric(f.daq);
    ASSERT_GE(text.Find("[Symmetric ER]"), 0) << text.GetString();
    EXPECT_GE(text.Find("_L#1\t"), 0);
    EXPECT_GE(text.Find("_R#1\t\r\n"), 0);
    EXPECT_GE(text.Find("  10.00\t   0.00\t\r\n"), 0) << text.GetString();
    EXPECT_GE(text.Find("  20.00\t\t\r\n"), 0) << text.GetString();  // 0 has no level
}
