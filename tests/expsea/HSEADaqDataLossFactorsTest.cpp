/*
 * Checks how loss-factor runs become the CLF/DLF matrix, and how plate properties and an averaged
 * Young's modulus become the experimental modal density. CFixture_Loss adds experiments with one
 * run each, RecalcExpData averages them, and the tests read the result through the matrix or the
 * data set's own reads. The matrix keeps coupling factors off the diagonal and damping factors on
 * it. Options, the path of the coefficient file and the coefficient table live outside the
 * objects, in the registry and in static state, so the helpers clear them to keep the tests apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/AttrTestUtil.h"
#include "core/DataSetTestUtil.h"
#include "core/TvData.h"
#include "core/TvDataList.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "daq/Sensor.h"
#include "expsea/CalcPlateProps.h"
#include "expsea/ExpMdFunction.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/PlateModelTestUtil.h"
#include "platform/base/File.h"
#include "platform/settings/Registry.h"
#include "solver/HSEAGeneralData.h"

namespace HSEADaqDataLossFactorsTest_cpp {

// What the reads give for a band or a name outside the matrix: minus the largest float, widened to
// double. It is a plain number, so exact comparison works.
constexpr double kNoValue = -3.4028234663852886e38;

// The experimental-data context with a plate model as the analytical model, the pairs the model
// connects, the target subsystems and a settings key of its own.
struct CLossContext : expseatest::CContext {
    platetest::PlateModel plates;
    // One order of a pair is enough, as the lookup below tries both. Names are kept without their
    // wave suffix.
    std::set<std::pair<std::string, std::string>> connected;
    std::set<std::string> targets;
    std::vector<CString> output;
    CLossContext() {
        // Clears the key at the start as well as at the end, since a run that was broken off may
        // have left options that change the results. The virtual call is fine here: within this
        // constructor it reaches the version of this struct.
        RegDeleteTree(HKEY_CURRENT_USER, GetOptionsKeyPath());
        // The callback holds the address of this context, so the context must not be copied or
        // moved.
        onOutput = [this](const CString& s) { output.push_back(s); };
    }
    ~CLossContext() override { RegDeleteTree(HKEY_CURRENT_USER, GetOptionsKeyPath()); }
    CHSEAData* GetAnalyticalModel() override { return plates.analytical; }
    CString GetOptionsKeyPath() override { return "Software\\KELVOR2 tests\\Measured loss factors"; }
    BOOL IsConnected(LPCTSTR a, LPCTSTR b) override {
        // Both names lose their suffix before the lookup, so "A-F" and "B-F" match a stored pair
        // A, B.
        const std::string x = CGfxUtil::WithoutWaveSuffix(a).GetString(), y = CGfxUtil::WithoutWaveSuffix(b).GetString();
        return connected.count({x, y}) || connected.count({y, x});
    }
    BOOL IsTargetSubsystem(LPCTSTR lpszName) override { return targets.count(CGfxUtil::WithoutWaveSuffix(lpszName).GetString()) > 0; }
    BOOL IsProjectSubsystem(LPCTSTR lpszName) override { return names.Find(CGfxUtil::WithoutWaveSuffix(lpszName)) >= 0; }
    // Call it after the context is made, as the constructor deletes the whole key, and before the
    // recalculation that should see the option.
    void SetDword(const char* pszName, DWORD dwValue) {
        HKEY hKey = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKey(HKEY_CURRENT_USER, GetOptionsKeyPath(), &hKey));
        RegSetValueEx(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue);
        RegCloseKey(hKey);
    }
    std::string AllOutput() const {
        std::string s;
        for (const CString& t : output) s += t.GetString();
        return s;
    }
};

// A project with the experimental data over the named subsystems and the band centres.
struct CFixture_Loss {
    CLossContext context;
    COctaveManager bands;
    expseatest::Ref<CMElement> project{new CMElement("Project", nullptr, 0)};
    CHSEADaqData* daq = nullptr;
    CHSEASubsystemTable runNames;  // the slot table of the runs' Young's moduli

    CFixture_Loss(std::vector<const char*> names, std::vector<double> centres) {
        expseatest::SetBands(bands, centres);
        for (const char* n : names) context.names.Add(n);
        // The data set's own subsystem table is not filled here. A test that builds its matrix by
        // hand adds the names itself.
        daq = new CHSEADaqData(project.get(), &bands);
        project->AddChild(daq);
        context.project = project.get();
        context.expData = daq;
        // The positions stand for the slots of an experiment, so the values for its first
        // subsystem go into column 0 whatever the subsystem is called.
        runNames.Add("S0");
        runNames.Add("S1");
    }
    int Bands() const { return bands.GetCount(); }

    // A loss-factor experiment of the pair with one run holding CLFs (a->b, b->a), DLFs of both
    // slots, energies and, when given, Young's moduli per slot; both sides measured.
    CHSEAExp* AddLossExperiment(CHSEAExpSet* pSet, const char* a, const char* b, std::vector<double> clfAB,
                                std::vector<double> clfBA, std::vector<double> dlfA, std::vector<double> dlfB,
                                short nUse = 2, std::vector<double> youngA = {}) {
        CHSEAExp* pExp = expseatest::AddExp(pSet, 25, a, b);
        pExp->SetUseSelfData(nUse);
        const int n = Bands();
        auto* pRun = new CDAQExperiment(pExp->GetLastDAQNumber() + 1, pExp, 84);
        pRun->SetExpTypeCode(25);
        pRun->SetSubsystemName(0, a);
        pRun->SetSubsystemName(1, b);
        pRun->BuildResultTables();
        pRun->AddEnergy(n);
        CHSEAClfFunction* pClf = pRun->AddClf(n);
        CHSEADlfFunction* pDlf0 = pRun->AddDlf(0, n);
        CHSEADlfFunction* pDlf1 = pRun->AddDlf(1, n);
        // An empty list writes 0 into each band. Any other list must have a value for every band,
        // as it is read by band number without a check.
        for (int k = 0; k < n; k++) {
            const std::size_t i = static_cast<std::size_t>(k);
            *pClf->GetClfValuePtr(k, 0) = clfAB.empty() ? 0.0 : clfAB[i];
            *pClf->GetClfValuePtr(k, 1) = clfBA.empty() ? 0.0 : clfBA[i];
            *pDlf0->GetValuePtr(k) = dlfA.empty() ? 0.0 : dlfA[i];
            *pDlf1->GetValuePtr(k) = dlfB.empty() ? 0.0 : dlfB[i];
        }
        // Young's moduli are given for the first slot only; nothing is written for the second.
        // Without a list the run gets no such function at all.
        if (!youngA.empty()) {
            CString strName;
            strName.LoadString(7428);
            auto* pY = new CHSEAVectorFunction(strName, &runNames, static_cast<UINT>(n), pRun, 63);
            for (int k = 0; k < n; k++) {
                *pY->GetFrequencyPtr(static_cast<UINT>(k)) = bands.GetFrequency(k);
                *pY->GetValuePtr(k, 0) = youngA[static_cast<std::size_t>(k)];
            }
            pRun->AddChild(pY);
        }
        pRun->SetDAQStatus(0, 1);
        pRun->SetDAQStatus(1, 1);
        pRun->SetEnabled(TRUE);
        pExp->AddChild(pRun);
        // The run is switched on in two places, by its own flag and by its serial number in the
        // experiment. The number is entered once the run is a child.
        pExp->EnableSerialNumber(pRun->GetSerialNumber());
        return pExp;
    }
    // Gives the coupling factor from r to c or, when both names are the same, the damping factor
    // on the diagonal. The names come without the suffix, which is added here.
    double Matrix(const char* r, const char* c, int b) {
        CHSEAMatrixFunction* M = daq->GetClfDlfMatrix(FALSE);
        return *M->GetValuePtr(b, M->GetRowIndex(CString(r) + "-F"), M->GetColIndex(CString(c) + "-F"));
    }
};

}  // namespace HSEADaqDataLossFactorsTest_cpp

TEST(DaqLossFactors, ClfsAverageAndTargetDlfsTakeTheRobustMedian) {
    using namespace HSEADaqDataLossFactorsTest_cpp;
    // The first pass leaves the option unset and gets averaging, the second writes 0 to turn it
    // off. Both passes use a new fixture, so no key is left from the one before.
    for (bool bAveraging : {true, false}) {
        CFixture_Loss f({"A", "B"}, {500.0, 1000.0});
        // Only A is a target, so the same kind of input is reduced in one way for A and in another
        // for B.
        f.context.targets.insert("A");
        if (!bAveraging) f.context.SetDword("DAQ_PAVE_TDLF", 0);
        CHSEAExpSet* pSet = f.daq->AddExpSet();
        f.AddLossExperiment(pSet, "A", "B", {0.01, 0.01}, {0.001, 0.001}, {0.01, 0.01}, {0.01, 0.01});
        f.AddLossExperiment(pSet, "A", "B", {0.03, 0.03}, {0.003, 0.003}, {0.02, 0.02}, {0.02, 0.02});
        // One band not positive: the CLFs of this experiment are left out; its DLFs count.
        f.AddLossExperiment(pSet, "A", "B", {0.5, 0.0}, {0.0, 0.5}, {0.05, 0.05}, {0.015, 0.015});
        // The CLFs of the first two experiments average to (0.01 + 0.03) / 2 = 0.02 from A to B
        // and 0.002 back. Had the third counted in band 0, the mean from A to B would be 0.18.
        ASSERT_EQ(1, f.daq->RecalcExpData());
        ASSERT_TRUE(f.daq->GetClfDlfMatrix(FALSE));
        EXPECT_DOUBLE_EQ(0.02, f.Matrix("A", "B", 0));
        EXPECT_DOUBLE_EQ(0.002, f.Matrix("B", "A", 1));
        EXPECT_DOUBLE_EQ(0.02, f.Matrix("B", "B", 0)) << "the largest DLF of a subsystem that is no target";
        // The DLFs of A are 0.01, 0.02 and 0.05. The robust median stays close to the middle
        // value, while the plain mean would be about 0.027. With averaging off, A gets its largest
        // value, as B does.
        if (bAveraging)
            EXPECT_NEAR(0.0198989898989899, f.Matrix("A", "A", 0), 1e-15);
        else
            EXPECT_DOUBLE_EQ(0.05, f.Matrix("A", "A", 0));
        // The reads of the matrix.
        EXPECT_DOUBLE_EQ(0.02, f.daq->GetDirectClf("A-F", "B-F", 1));
        EXPECT_EQ(kNoValue, f.daq->GetDirectClf("A-F", "B-F", 2));
        EXPECT_EQ(kNoValue, f.daq->GetTotalDlf("C-F", 0));
        double v[3] = {1, 1, 1};
        // The matrix has two bands and three are asked for. The read fails as a whole: it returns
        // 0 and writes the no-value number to all three entries, not just the last.
        EXPECT_EQ(0, f.daq->GetTotalDlfs("A-F", v, 3));
        EXPECT_EQ(kNoValue, v[0]);
        EXPECT_EQ(kNoValue, v[2]);
        EXPECT_EQ(1, f.daq->GetDirectClfs("B-F", "A-F", v, 2));
        EXPECT_DOUBLE_EQ(0.002, v[0]);
        CHSEAClfFunction* pClf = f.daq->CreateDirectClfFunction("A-F", "B-F");
        ASSERT_TRUE(pClf);
        // Direction 0 is A to B and direction 1 is B to A, so index 1 reads the 0.002 from the
        // other side of the diagonal.
        EXPECT_DOUBLE_EQ(0.002, *pClf->GetClfValuePtr(0, 1));
        EXPECT_EQ(pClf, f.daq->CreateDirectClfFunction("A-F", "B-F")) << "found again, not added twice";
        EXPECT_TRUE(f.daq->CreateTotalDlfFunction("B-F"));
        // C is not in the matrix, so no function is made for it.
        EXPECT_FALSE(f.daq->CreateTotalDlfFunction("C-F"));
    }
}

TEST(DaqLossFactors, AMeasuredPairTheModelDoesNotConnectIsFlaggedAndNotCopied) {
    using namespace HSEADaqDataLossFactorsTest_cpp;
    CFixture_Loss f({"A", "B", "C"}, {500.0});
    // The model connects A with C only. The pair A, B is measured all the same, which is the case
    // under test.
    f.context.connected.insert({"A", "C"});
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    f.AddLossExperiment(pSet, "A", "B", {0.01}, {0.002}, {0.02}, {0.03});
    f.AddLossExperiment(pSet, "A", "C", {0.004}, {0.005}, {0.02}, {0.04});
    ASSERT_EQ(1, f.daq->RecalcExpData());
    // A measured pair that the model does not connect gives 16 in both orders, and a connected one
    // gives 1.
    EXPECT_EQ(16, f.daq->IsConnected("A-F", "B-F", 0));
    EXPECT_EQ(16, f.daq->IsConnected("B-F", "A-F", 0));
    EXPECT_EQ(1, f.daq->IsConnected("A-F", "C-F", 0));
    EXPECT_EQ(1, f.daq->IsConnected("A-F", "A-F", 0)) << "both sides measured";
    // The copy is a new object that belongs to the caller, hence the Ref.
    expseatest::Ref<CHSEAMatrixFunction> copy(f.daq->CopyClfDlfMatrix());
    ASSERT_TRUE(copy.get());
    auto at = [&](const char* r, const char* c) {
        return *copy->GetValuePtr(0, copy->GetRowIndex(CString(r) + "-F"), copy->GetColIndex(CString(c) + "-F"));
    };
    EXPECT_EQ(0.0, at("A", "B"));
    EXPECT_EQ(0.0, at("B", "A"));
    EXPECT_DOUBLE_EQ(0.004, at("A", "C"));
    // The diagonal is copied too: C keeps its damping factor of 0.04. Only the two cells of the
    // unconnected pair are 0 in the copy.
    EXPECT_DOUBLE_EQ(0.04, at("C", "C"));
    EXPECT_DOUBLE_EQ(0.01, f.Matrix("A", "B", 0)) << "the data set's own matrix keeps the value";
}

TEST(DaqLossFactors, IndirectClfIsSubtractedUntilABandCannotTakeIt) {
    using namespace HSEADaqDataLossFactorsTest_cpp;
    CFixture_Loss f({"A", "B", "C"}, {500.0, 1000.0, 2000.0, 4000.0});
    CHSEASubsystemTable* pTable = f.daq->GetSubsystemTable();
    // No recalculation runs in this test, so the names and the matrix are set up by hand.
    for (const char* n : {"A-F", "B-F", "C-F"}) pTable->Add(n);
    CString strName;
    strName.LoadString(7323);
    auto* M = new CHSEAMatrixFunction(strName, pTable, pTable, 4, f.daq, kKindClfDlfMatrix);
    // As a child of the data set the matrix is the one SubtractIndirectClf works on, so the
    // changes can be read through M.
    f.daq->AddChild(M);
    const int a = 0, b = 1, c = 2;
    // L holds the CLFs from A to B and K those from B to C. Only the third band of L is small
    // enough to stop the subtraction.
    const double L[4] = {0.01, 0.01, 0.001, 0.01}, K[4] = {0.02, 0.02, 0.02, 0.02};
    for (int k = 0; k < 4; k++) {
        *M->GetValuePtr(k, a, b) = L[k];
        *M->GetValuePtr(k, b, c) = K[k];
    }
    // The ER from A to C is 0.1 in every band: the indirect part is 0.002 and exceeds the CLF
    // in the third band.
    CHSEAExpSet* pSet = f.daq->CreateExpSet("A");
    // The way back is 0.2 on purpose. Read by mistake, it would make the indirect part 0.02 * 0.2
    // = 0.004 and leave 0.006 instead of 0.008.
    expseatest::AddRun(expseatest::AddExp(pSet, 72, "A", "C"), {0.1, 0.1, 0.1, 0.1}, {0.2, 0.2, 0.2, 0.2});
    // Starts at -1, a count the call cannot give, so the value checked below must come from it.
    int nChanged = -1;
    // The return value is 0 although the loop stopped early; how far it came is told by nChanged.
    // Bands 0 and 1 drop from 0.01 to 0.008. Band 2 would become 0.001 - 0.002, so it stays as it
    // is and band 3 is not reached.
    EXPECT_EQ(0, f.daq->SubtractIndirectClf("A", "B", "C", &nChanged));
    EXPECT_EQ(nChanged, 2);
    EXPECT_DOUBLE_EQ(0.008, *M->GetValuePtr(0, a, b));
    EXPECT_DOUBLE_EQ(0.008, *M->GetValuePtr(1, a, b));
    EXPECT_DOUBLE_EQ(0.001, *M->GetValuePtr(2, a, b));
    EXPECT_DOUBLE_EQ(0.01, *M->GetValuePtr(3, a, b)) << "nothing after the band that stopped it";
    EXPECT_EQ(0, f.daq->SubtractIndirectClf("A", "B", "X", &nChanged)) << "a name the matrix lacks";
    // The count is set back to 0 and does not keep the 2 of the call before.
    EXPECT_EQ(nChanged, 0);
}

TEST(DaqLossFactors, BandCountMismatchLeavesNoMatrixButSucceeds) {
    using namespace HSEADaqDataLossFactorsTest_cpp;
    CFixture_Loss f({"A", "B"}, {500.0, 1000.0});
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    CHSEAExp* pExp = f.AddLossExperiment(pSet, "A", "B", {0.01, 0.01}, {0.01, 0.01}, {0.01, 0.01}, {0.01, 0.01});
    // Gives the experiment a name that can be recognised in the message below.
    pExp->SetExpName("Odd");
    // A run whose DLF has three bands.
    auto* pRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(0));
    ASSERT_TRUE(pRun);
    // The two-band DLF has to go first, so that the three-band one is what the run holds for slot
    // 0.
    pRun->RemoveChild(pRun->GetDlf(0), TRUE);
    pRun->AddDlf(0, 3);
    // The recalculation still returns 1, so a caller learns of the mismatch from the absent matrix
    // and the single message, which names the experiment.
    EXPECT_EQ(1, f.daq->RecalcExpData());
    EXPECT_FALSE(f.daq->GetClfDlfMatrix(FALSE));
    ASSERT_EQ(1u, f.context.messages.size());
    EXPECT_NE(std::string::npos, std::string(f.context.messages[0].GetString()).find("Odd"));
}

// ---- plate properties and the experimental modal density -----------------------------------------

TEST(CalcPlateProps, EquivalentModulusFillsGapsAndGivesTheFlatPlateModalDensity) {
    using namespace HSEADaqDataLossFactorsTest_cpp;
    platetest::PlateModel m;
    // The first number is the area. Each layer then has thickness, density and Young's modulus.
    m.AddUniform("STEEL", 2.5, {0.002, 7800.0, 2.1e11});
    m.AddComposite("DAMPED", 1.0, {{0.001, 2700.0, 7e10}, {0.002, 1000.0, 1e9}});
    CCalcPlateProps props(m.model);
    auto* pTarget = new CHSEAFunction("t", 3, nullptr, 0);
    for (UINT k = 0; k < 3; k++) *pTarget->GetFrequencyPtr(k) = 500.0 * (k + 1);
    // The middle band has no measured modulus. This is the gap that the layered plate fills and
    // the plate with one layer does not.
    const double young[3] = {2e11, 0.0, 1.8e11};
    double A = 0, m2 = 0, h = 0;
    ASSERT_EQ(1, props.CalcEquivalentEd("DAMPED", A, m2, h, young, *pTarget));
    EXPECT_GT(*pTarget->GetValuePtr(1), 0.0);
    // Band 1 takes over the value of band 2, whose modulus of 1.8e11 differs from the 2e11 of band
    // 0, so the direction of the filling shows.
    EXPECT_EQ(*pTarget->GetValuePtr(2), *pTarget->GetValuePtr(1)) << "the band above fills the gap";
    // Two layers: D = 0.0915714 h1^3 Y + 0.2747 E2 h2 (h1 + h2)^2, h = (rho1 h1 + rho2 h2) / mean rho.
    const double h1 = 0.001, h2 = 0.002, heq = (2700 * h1 + 1000 * h2) / 1850.0;
    const double D = 0.09157142857142857 * h1 * h1 * h1 * 2e11 + 0.2747252747252747 * 1e9 * h2 * 0.003 * 0.003;
    // 10.92 is 12 * (1 - 0.3 * 0.3), the factor of a flat plate with Poisson's ratio 0.3. It turns
    // the stiffness D into the modulus of one layer with thickness heq: D is about 23.3 and gives
    // about 1.55e10.
    EXPECT_NEAR(D * 10.92 / (heq * heq * heq), *pTarget->GetValuePtr(0), 1e-6 * *pTarget->GetValuePtr(0));

    props.CalcModalDensity("STEEL-F", young, *pTarget);
    // The mass per area is 7800 * 0.002 = 15.6. E is the measured modulus of band 0, not the
    // 2.1e11 of the model, and that is the one the density must use.
    const double mass = 15.6, E = 2e11, t = 0.002;
    const double expected = 2.5 * std::sqrt(mass) / (4 * 3.14159265358979 * std::sqrt(0.09157142857142857 * E * t * t * t));
    EXPECT_NEAR(expected, *pTarget->GetValuePtr(0), 1e-12 * expected);
    EXPECT_EQ(0.0, *pTarget->GetValuePtr(1)) << "one layer is not gap-filled";
    // An unknown plate sets the target to 0 and does not leave the values of the plate before it.
    props.CalcModalDensity("NONE", young, *pTarget);
    EXPECT_EQ(0.0, *pTarget->GetValuePtr(0));
    pTarget->InternalRelease();
}

TEST(CalcPlateProps, AutomationReadsTheLayersAndRefusesIndexesOutside) {
    using namespace HSEADaqDataLossFactorsTest_cpp;
    CLossContext context;
    context.names.Add("STEEL");
    context.plates.AddUniform("STEEL", 2.5, {0.002, 7800.0, 2.1e11});
    auto* pProps = new CCalcPlateProps(context.plates.model);
    // No reference is added, so the Release at the end gives up the one the object was created
    // with.
    IDispatch* pDisp = pProps->GetIDispatch(FALSE);
    // Call this first: the getters take no name and read the plate that was calculated last.
    attrtest::Call c = attrtest::CallMethod(pDisp, "CalcPlateProperties", {attrtest::VStr("STEEL")});
    ASSERT_EQ(S_OK, c.hr);
    EXPECT_NEAR(15.6, attrtest::CallMethod(pDisp, "GetPlateAreaDensity").result.dblVal, 1e-12);
    EXPECT_EQ(1, attrtest::CallMethod(pDisp, "GetPlateLayerCount").result.lVal);
    EXPECT_EQ(0.3, attrtest::CallMethod(pDisp, "GetPlateLayerPoissonRatio", {attrtest::VI4(0)}).result.dblVal);
    // The plate has one layer, so 0 is the only valid index and 1 is the first one outside. The
    // error text carries the index that was refused.
    attrtest::Call outside = attrtest::CallMethod(pDisp, "GetPlateLayerThickness", {attrtest::VI4(1)});
    EXPECT_EQ(3, outside.code());
    CString expected;
    expected.Format(7608, 1);
    EXPECT_EQ(std::string(expected.GetString()), outside.text());
    EXPECT_EQ(2, attrtest::CallMethod(pDisp, "CalcPlateProperties", {attrtest::VStr("NOPE")}).code());
    // After a name that was refused, this getter gives 0 for layer 0.
    EXPECT_EQ(0.0, attrtest::CallMethod(pDisp, "GetPlateSpecEd", {attrtest::VI4(0)}).result.dblVal);
    pDisp->Release();
}

namespace HSEADaqDataLossFactorsTest_cpp {
// The sibling application registered with its icon at the folder; the coefficient file written.
struct CSibling {
    CString folder;
    // The format says how the registered icon path looks; its %s becomes the folder. Tests vary
    // the case, the extension and the icon index.
    explicit CSibling(const char* pszValueFormat) {
        folder = CString(::testing::TempDir().c_str()) + "KelvorSibling";
        std::filesystem::create_directories(folder.GetString());
        HKEY hKey = nullptr;
        // Classes written for the current user also show under HKEY_CLASSES_ROOT, so no
        // machine-wide entry is needed.
        RegCreateKey(HKEY_CURRENT_USER, "Software\\Classes\\QVR.Document\\DefaultIcon", &hKey);
        CString value;
        value.Format(pszValueFormat, folder.GetString());
        // A null name sets the default value of the key. The size counts the terminating zero,
        // which a string value has to include.
        RegSetValueEx(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                      static_cast<DWORD>(value.GetLength() + 1));
        RegCloseKey(hKey);
    }
    // The coefficient table is static and would outlive the test, so it is freed here along with
    // the registration.
    ~CSibling() {
        RegDeleteTree(HKEY_CURRENT_USER, "Software\\Classes\\QVR.Document");
        CExpMdFunction::FreeBendCoefficients();
    }
    CString FilePath() const {
        CString s;
        s.LoadString(7783);
        return folder + "/" + s;
    }
    // Creates the file anew each time, so nothing of an earlier test's text remains.
    void Write(const char* pszText) const {
        CStdioFile file(FilePath(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString(pszText);
        file.Close();
    }
};
}  // namespace HSEADaqDataLossFactorsTest_cpp

TEST(ExpModalDensity, CoefficientFileVersionsAndShortTables) {
    using namespace HSEADaqDataLossFactorsTest_cpp;
    CSibling sibling("%s/Sibling.EXE,1");
    CString strPath;
    ASSERT_TRUE(GetBendCoefficientFilePath(strPath));
    EXPECT_EQ(std::string(sibling.FilePath().GetString()), strPath.GetString()) << "the path keeps its case";
    // Lines with "#@" give a version, other "#" lines and blank ones are skipped, then come the
    // count and the rows of frequency and coefficient. The count says 3 but only two rows follow.
    sibling.Write("#@ 1.2\n# comment\n\n#@ 1.3\n3\n100\t4\n200\t-1\n");
    CHSEASubsystemTable table;
    // Four bands against a count of 3, so the last band has no row even by the count. Coefficients
    // go by position, and a band without a usable one gets 1, which changes nothing when it
    // divides.
    auto* pMd = new CExpMdFunction("md", &table, 4, nullptr);
    pMd->ReadBendCoefficients();
    ASSERT_TRUE(CExpMdFunction::HasBendCoefficients());
    EXPECT_EQ(4.0, CExpMdFunction::GetBendCoefficient(0));
    EXPECT_EQ(1.0, CExpMdFunction::GetBendCoefficient(1)) << "not positive";
    EXPECT_EQ(1.0, CExpMdFunction::GetBendCoefficient(2)) << "the missing third line";
    EXPECT_EQ(1.0, CExpMdFunction::GetBendCoefficient(3)) << "beyond the count";
    CTreeNode* pNode = pMd->GetTreeNode()->GetNode("IMPORTED FILE\\READ BEND COEFF", TRUE, FALSE, nullptr);
    ASSERT_TRUE(pNode);
    // One child for each version line, in the order of the file. The value keeps the blank after
    // "#@", so it reads " 1.3".
    ASSERT_EQ(2, pNode->GetChildCount());
    EXPECT_EQ(std::string("IMPORTED FILE VERSION"), pNode->GetChild(0)->GetKey().GetString());
    EXPECT_EQ(std::string(" 1.3"), pNode->GetChild(1)->GetValue().GetString());
    pMd->InternalRelease();
    EXPECT_FALSE(CExpMdFunction::HasBendCoefficients()) << "freed with the function";

    // Without ".exe" the path ends before its icon index; a missing file gives no table.
    CSibling other("%s/sibling,2");
    // The new registration has replaced the first one under the same key. Both use the same
    // folder, so the coefficient file written above is still there until the next step removes it.
    ASSERT_TRUE(GetBendCoefficientFilePath(strPath));
    EXPECT_EQ(std::string(other.FilePath().GetString()), strPath.GetString());
    std::filesystem::remove(other.FilePath().GetString());
    auto* pMd2 = new CExpMdFunction("md", &table, 1, nullptr);
    pMd2->ReadBendCoefficients();
    EXPECT_FALSE(CExpMdFunction::HasBendCoefficients());
    pMd2->InternalRelease();
    // Without the registration no path can be formed. The helpers delete the key again when they
    // go, which then finds nothing and does no harm.
    RegDeleteTree(HKEY_CURRENT_USER, "Software\\Classes\\QVR.Document");
    EXPECT_FALSE(GetBendCoefficientFilePath(strPath));
}

TEST(ExpModalDensity, RecalculationBuildsItFromTheAveragedYoungModulus) {
    using namespace HSEADaqDataLossFactorsTest_cpp;
    CFixture_Loss f({"A", "B"}, {500.0, 1000.0});
    // B is acoustic and has no plate in the model, so its modal density is expected to stay 0.
    f.context.acoustic.push_back("B");
    f.context.plates.AddUniform("A", 2.0, {0.002, 7800.0, 2.1e11});
    CSibling sibling("%s/Sibling.exe");
    // No version line this time, which is allowed. The count is 2 but only the first row is there,
    // so band 0 divides by sqrt(4) and band 1 by 1.
    sibling.Write("2\n500\t4\n");
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    f.AddLossExperiment(pSet, "A", "B", {0.01, 0.01}, {0.01, 0.01}, {0.01, 0.01}, {0.01, 0.01}, 2, {2e11, 1.6e11});
    // The 0.0 in band 1 is a band without a result. Counted in, it would bring the mean down to
    // 0.8e11.
    f.AddLossExperiment(pSet, "A", "B", {0.01, 0.01}, {0.01, 0.01}, {0.01, 0.01}, {0.01, 0.01}, 2, {1.8e11, 0.0});
    ASSERT_EQ(1, f.daq->RecalcExpData());
    CHSEAVectorFunction* Y = f.daq->FindYoungModulus();
    ASSERT_TRUE(Y);
    const int a = Y->GetSubsystemIndex("A-F");
    // (2e11 + 1.8e11) / 2 = 1.9e11.
    EXPECT_DOUBLE_EQ(1.9e11, *Y->GetValuePtr(0, a));
    EXPECT_DOUBLE_EQ(1.6e11, *Y->GetValuePtr(1, a)) << "only positive values count";
    CExpMdFunction* pMd = nullptr;
    // The data set keeps the modal density among its children, so it is looked up by type. The
    // loop ends at the first one found.
    for (int i = 0; i < f.daq->GetChildCount() && !pMd; i++) pMd = dynamic_cast<CExpMdFunction*>(f.daq->GetChild(i));
    ASSERT_TRUE(pMd);
    const double h = 0.002, m2 = 15.6;
    auto plate = [&](double E) { return 2.0 * std::sqrt(m2) / (4 * 3.14159265358979 * std::sqrt(0.09157142857142857 * E * h * h * h)); };
    // The flat plate gives about 0.0533 for 1.9e11, and the coefficient halves it to about 0.0266.
    EXPECT_NEAR(plate(1.9e11) / 2.0, *pMd->GetValuePtr(0, a), 1e-9 * plate(1.9e11)) << "divided by sqrt(4)";
    EXPECT_NEAR(plate(1.6e11), *pMd->GetValuePtr(1, a), 1e-9 * plate(1.6e11));
    EXPECT_EQ(0.0, *pMd->GetValuePtr(0, pMd->GetSubsystemIndex("B-F"))) << "no plate";
}

TEST(ExpModalDensity, SchemaOneConvertsItsAttributeListAndSchemaTwoKeepsTheTree) {
    CHSEASubsystemTable table;
    table.Add("A-F");
    auto* pMd = new CExpMdFunction("md", &table, 1, nullptr);
    *pMd->GetValuePtr(0, 0) = 0.5;
    pMd->GetTreeNode()->AddChild("KEY", "VALUE", nullptr);
    // Stores and loads in the current form, in which the tree node added above has to come back
    // with its value.
    auto* pCopy = dynamic_cast<CExpMdFunction*>(dstest::LoadObject(dstest::StoreObject(pMd), RUNTIME_CLASS(CExpMdFunction)));
    ASSERT_TRUE(pCopy);
    ASSERT_EQ(1, pCopy->GetTreeNode()->GetChildCount());
    EXPECT_EQ(std::string("VALUE"), pCopy->GetTreeNode()->GetChild(0)->GetValue().GetString());
    pCopy->InternalRelease();

    // Schema 1: the vector function, then an attribute list with the file version.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Writes the head of an object by hand, as MFC does for a class it meets first: the
        // new-class mark, the schema, the length of the name and the name. The name has 14
        // letters. Schema 1 sends the load down the old path.
        ar << WORD(0xFFFF) << WORD(1) << WORD(14);
        ar.Write("CExpMdFunction", 14);
        CHSEASubsystemTable dummy;
        // Takes up an entry in the archive's object map, as storing a whole object would. The
        // dummy has to live until the archive is done.
        ar.MapObject(&dummy);
        // The qualified call writes only the part of the base class. An ordinary call would write
        // the tree as well, which schema 1 does not have.
        pMd->CHSEAVectorFunction::Serialize(ar);
        CTvDataList list;
        list.Add(new CTvStringData(39, "V1.0"));
        list.Serialize(ar);
        // Closing flushes the archive's buffer into the file. Without it the bytes taken below
        // could be incomplete.
        ar.Close();
        list.ReleaseAll();
    }
    const dstest::Bytes bytes(file.GetData(), file.GetData() + file.GetLength());
    auto* pOld = dynamic_cast<CExpMdFunction*>(dstest::LoadObject(bytes, RUNTIME_CLASS(CExpMdFunction)));
    ASSERT_TRUE(pOld);
    // The old list has no name of an import, so its version is filed under UNKNOWN, with the same
    // key that a newly read file uses.
    CTreeNode* pVersion = pOld->GetTreeNode()->GetNode("IMPORTED FILE\\UNKNOWN\\IMPORTED FILE VERSION", TRUE, FALSE, nullptr);
    ASSERT_TRUE(pVersion);
    EXPECT_EQ(std::string("V1.0"), pVersion->GetValue().GetString());
    // The table is attached before the value is read, so the loaded function has its subsystems
    // again.
    pOld->AttachSubsystemTable(&table);
    EXPECT_EQ(0.5, *pOld->GetValuePtr(0, 0));
    pOld->InternalRelease();
    pMd->InternalRelease();
}
