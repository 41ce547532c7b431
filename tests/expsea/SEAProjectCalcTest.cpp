/*
 * Runs whole SEA calculations on small synthetic measured projects and checks which result
 * elements appear, in which order and with which values. A test describes its subsystems to a
 * CMeasuredProjectBuilder, adds excitations whose transfer functions are lambdas, sets options,
 * and then either calls Calculate on new results or lets the measured project do so through
 * CreateSEAResults. Expected numbers are worked out by hand from the lambdas or computed a second
 * way outside the run. Some tests change state that outlives them, namely the project hooks, the
 * clock and the thread limit, and put it back. A run clears the spectra at its end, so a test that
 * needs them again has them processed again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "expsea/SEACoherence.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEALossFactor.h"
#include "expsea/SEAProject.h"
#include "core/AttrTestUtil.h"
#include "measure/ExpPv2Check.h"
#include "measure/ExpSEAResults.h"
#include "measure/ExpProject.h"
#include "platform/base/Time.h"
#include "support/MeasuredProjectBuilder.h"

namespace SEAProjectCalcTest_cpp {

using kvtest::CMeasuredProjectBuilder;
using kvtest::CMeasuredTestContext;

using kvtest::Released;

// Gives the same real value for every argument, so all lines and points share one level and phase.
// The arguments, as the longer lambdas below name them, are excited slot, excitation, responding
// slot, local point and spectrum line.
kvtest::TransferFunction Constant(double v) {
    return [v](int, int, int, int, int) { return std::complex<double>(v, 0.0); };
}

// Keeps the child order and any duplicates, so comparing the list checks at once which elements a
// run made and the order it added them in.
std::vector<int> ChildKinds(const CMElement* p) {
    std::vector<int> kinds;
    for (int i = 0; i < p->GetChildCount(); i++) kinds.push_back(p->GetChild(i)->GetID());
    return kinds;
}

// Drops each CR so that expected texts can be written with a plain LF. A file that cannot be
// opened gives an empty string, which then fails the searches of the caller.
std::string ReadText(const std::string& path) {
    // The log is a text file with CR LF line ends.
    std::ifstream in(path, std::ios::binary);
    // Binary mode matters here: a text-mode stream may translate line ends itself on some
    // platforms.
    std::string text;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
        if (*it != '\r') text += *it;
    return text;
}

// Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// The installed hooks come back when a test ends.
struct HooksRestored {
    // The copy is taken on construction, so the object must be declared before a test installs its
    // own hook. The destructor also runs when a failed ASSERT leaves the test early.
    CSEAProject::CHooks saved = CSEAProject::Hooks();
    ~HooksRestored() { CSEAProject::Hooks() = saved; }
};

}  // namespace SEAProjectCalcTest_cpp

// Three runs of different experiment codes share one recording hook. Each block has its own
// context, builder and results, so nothing but the hook and its record carries over.
TEST(SEAProjectCalc, ChildrenFollowTheExperimentKind) {
    using namespace SEAProjectCalcTest_cpp;
    HooksRestored restored;
    // Static because the hook lambda captures nothing and can reach only such a variable. It
    // outlives the test body, hence the clear before use.
    static std::vector<std::pair<int, int>> s_checks;
    s_checks.clear();
    // Records the slot pair it is asked for and returns a bare element with the ID of a check,
    // which is enough for ChildKinds to show where the run places it.
    CSEAProject::Hooks().pMakePv2Check = [](CSEAProject* p, int i, int j) -> CMElement* {
        s_checks.emplace_back(i, j);
        return new CMElement("Check", p, kKindExpPv2Check);
    };
    {
        CMeasuredTestContext context;
        CMeasuredProjectBuilder b(context, 29, {{"DECK", false, 1, 10.0}});
        b.AddExcitation(0, 0, 1, Constant(1.0));
        Released results{b.NewResults()};
        auto* p = static_cast<CSEAProject*>(results.p);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->Calculate(FALSE, ""));
        // With a single slot there is no pair to check, so the maker is not called.
        EXPECT_EQ((std::vector<int>{kKindSEAEnergy, kKindSEANarrowEnergy, kKindSEABandAveEnergy}), ChildKinds(p));
        EXPECT_TRUE(s_checks.empty());
    }
    {
        CMeasuredTestContext context;
        CMeasuredProjectBuilder b(context, 72, {{"WALL", false, 2, 20.0}, {"ROOM", true, 1, 50.0}});
        b.AddExcitation(0, 0, 1, Constant(1.0));
        b.AddExcitation(0, 1, 1, Constant(0.5));
        Released results{b.NewResults()};
        auto* p = static_cast<CSEAProject*>(results.p);
        ASSERT_TRUE(p->Calculate(FALSE, ""));
        // The check sits after the response and before the narrow-band and band-averaged energies,
        // which come last here.
        EXPECT_EQ((std::vector<int>{kKindSEAEnergy, kKindSEACoherence, kKindSEAResponse, kKindExpPv2Check,
                                    kKindSEANarrowEnergy, kKindSEABandAveEnergy}),
                  ChildKinds(p));
        // Only WALL is excited, twice. The maker is still called once, for source 0 and response
        // 1, so checks go by slot pair and not by excitation.
        EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}}), s_checks);
        // A single data set: every line with power in both spectra has coherence 1.
        const int band = b.BandIndex(125.0);
        EXPECT_NEAR(1.0, p->FindParam(kKindSEACoherence)->GetValue(0, 0, band), 1e-6);
    }
    {
        // An unknown DLF method fails the run; the narrow-band and band-averaged energies are
        // there all the same.
        s_checks.clear();
        CMeasuredTestContext context;
        CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 1, 20.0}});
        b.AddExcitation(0, 0, 1, Constant(1.0));
        b.AddExcitation(1, 0, 1, Constant(1.0));
        // The value 5 matches no method, so the run returns FALSE after the checks but before an
        // energy element is added.
        b.Options()->DlfCalcMethod = 5;
        Released results{b.NewResults()};
        auto* p = static_cast<CSEAProject*>(results.p);
        EXPECT_FALSE(p->Calculate(FALSE, ""));
        EXPECT_EQ((std::vector<int>{kKindExpPv2Check, kKindExpPv2Check, kKindSEANarrowEnergy, kKindSEABandAveEnergy}),
                  ChildKinds(p));
        // Both slots are excited this time, so each is the source of one check and the pair
        // appears in both directions.
        EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}), s_checks);
    }
}

// Without a check maker installed, the checks come from the project's experimental SEA data: a
// project without one is told so (7257) and its run adds no check.
TEST(SEAProjectCalc, ChecksNeedTheProjectsExperimentalData) {
    using namespace SEAProjectCalcTest_cpp;
    HooksRestored restored;
    // HooksRestored above puts back whatever maker was installed before.
    CSEAProject::Hooks().pMakePv2Check = nullptr;
    CMeasuredTestContext context;
    std::vector<UINT> messages;
    context.onMessage = [&messages](UINT nID, const CString&) { messages.push_back(nID); };
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 1, 20.0}});
    b.AddExcitation(0, 0, 1, Constant(1.0));
    b.AddExcitation(1, 0, 1, Constant(1.0));
    // The same failing setup as in the test above, so the only difference in the child list is the
    // two missing checks.
    b.Options()->DlfCalcMethod = 5;
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    EXPECT_FALSE(p->Calculate(FALSE, ""));
    EXPECT_EQ((std::vector<int>{kKindSEANarrowEnergy, kKindSEABandAveEnergy}), ChildKinds(p));
    // One message for each direction, 0 to 1 and 1 to 0: a check that cannot be made does not stop
    // the run from trying the next.
    EXPECT_EQ((std::vector<UINT>{7257, 7257}), messages);
}

// Takes one run through impedance, input power, energy, loss factors, tensile modulus, modal
// density and coherence, and checks both the log text and the elements left behind.
TEST(SEAProjectCalc, PowerInjectionRunOfACDExperiment) {
    using namespace SEAProjectCalcTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 1, 20.0}});
    // The driven slot answers with 1.0 and the other with 0.3, or 0.2 in the opposite direction.
    // The unequal levels let power injection separate damping from coupling.
    b.AddExcitation(0, 0, 1, [](int, int, int k, int, int) { return std::complex<double>(k == 0 ? 1.0 : 0.3, 0.0); });
    b.AddExcitation(1, 0, 1, [](int, int, int k, int, int) { return std::complex<double>(k == 1 ? 1.0 : 0.2, 0.0); });
    b.Options()->DlfCalcMethod = 1;
    // Names local point 1, the only one each slot has, as the driving point.
    for (int& v : b.Options()->IPMI) v = 1;
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    const std::string path = ::testing::TempDir() + "kv_calc_pim.log";
    // Runs append to an existing log, so a file left by an earlier run could satisfy the searches
    // below with old text.
    std::remove(path.c_str());
    ASSERT_TRUE(p->Calculate(TRUE, path.c_str()));
    // The blocks follow the order of the calculation.
    const std::string text = ReadText(path);
    // Each search starts at the hit before it, so a piece that stands only earlier in the log is
    // not found and fails the test.
    std::size_t at = 0;
    for (const char* psz : {"#BEGIN CALC_IMPEDANCE\n\nCalc Method (1:Analytically, 0:Experimentally):0\n",
                            "\nLocal Point Impedances : DECK\nFreq(Hz)\tLP#1(real)\tLP#1(imag)\n125\t",
                            "\n(Absolute Impedance |Z|)\nFreq(Hz)\tLP#1\n", "#END CALC_IMPEDANCE\n",
                            "#BEGIN CALC_ENERGY", "#BEGIN CALC_CLFS_DLFS_BY_POWER_INJECTION_METHOD\n",
                            "#END CALC_CLFS_DLFS_BY_POWER_INJECTION_METHOD\n", "#BEGIN CALC_TENSILE_MODULUS\n",
                            "#END CALC_TENSILE_MODULUS\n", "#BEGIN CALC_MODAL_DENSITY\n",
                            "\nReciprocity\nFreq[Hz]\n(n1*Eta12)/(n2*Eta21)\n", "#END CALC_MODAL_DENSITY\n",
                            "#BEGIN CALC_COHERENCE\n#END CALC_COHERENCE\n", "#END CALCULATION_"}) {
        const std::size_t next = text.find(psz, at);
        ASSERT_NE(std::string::npos, next) << psz;
        at = next;
    }
    std::remove(path.c_str());
    // The list differs from the log in one respect: the response, narrow-band and band-averaged
    // energies have elements but no log block is looked for here.
    EXPECT_EQ((std::vector<int>{kKindSEAImpedance, kKindSEAInputPower, kKindSEAEnergy, kKindSEALossFactor,
                                kKindSEATensileMod, kKindSEAModalDensity, kKindSEACoherence, kKindSEAResponse,
                                kKindSEANarrowEnergy, kKindSEABandAveEnergy}),
              ChildKinds(p));
    CSEALossFactor* pLoss = p->GetLossFactor();
    ASSERT_TRUE(pLoss);
    EXPECT_EQ(CString("CLFs & Total DLFs"), pLoss->GetName());
    EXPECT_TRUE(p->GetImpedance() && p->GetTensileMod() && p->GetModalDensity() && p->GetCoherence());
    const int band = b.BandIndex(125.0);
    // The flag tells that the pair 0 to 1 was calculated; the values below then have to be
    // positive for the damping and for the coupling.
    EXPECT_EQ(1, pLoss->GetCalcFlag(0, 1));
    EXPECT_GT(pLoss->GetValue(0, 0, band), 0.0);
    EXPECT_GT(pLoss->GetValue(0, 1, band), 0.0);
}

TEST(SEAProjectCalc, EachRunReadsTheDataSetsAsTheyAreThen) {
    // A run remembers the band values it computed; the next run, after a data set was added,
    // must not find them.
    using namespace SEAProjectCalcTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 1, 20.0}});
    // Makes the response of WALL adjustable while DECK, the driven slot, stays at 1.0, so that
    // only the cross energy changes between data sets.
    auto transfer = [](double c) {
        return [c](int, int, int k, int, int) { return std::complex<double>(k == 0 ? 1.0 : c, 0.0); };
    };
    b.AddExcitation(0, 0, 1, transfer(0.3));
    b.AddExcitation(1, 0, 1, [](int, int, int k, int, int) { return std::complex<double>(k == 1 ? 1.0 : 0.2, 0.0); });
    b.Options()->DlfCalcMethod = 1;
    b.Options()->MakeCalcLog = 0;
    for (int& v : b.Options()->IPMI) v = 1;
    const int band = b.BandIndex(125.0);
    double energy[2] = {};
    // The first pass sees one data set with 0.3, the second sees 0.3 and 0.6. The set added at the
    // end of the second pass is read by no run.
    for (double& e : energy) {
        // The run frees the spectra: the builder's records are processed again its way.
        CMElementList records;
        // Collected anew on each pass, because the pass before has added a record.
        b.Project()->CollectByClass(RUNTIME_CLASS(CExpData), records);
        for (int r = 0; r < records.GetCount(); r++) static_cast<CExpData*>(records.GetAt(r))->Process(0.0f, 0, FALSE, FALSE);
        Released results{b.NewResults()};
        auto* p = static_cast<CSEAProject*>(results.p);
        ASSERT_TRUE(p->Calculate(FALSE, ""));
        // The memory of band values must be off once the run is over, or values of the old data
        // sets could be served to the next one.
        EXPECT_FALSE(b.Project()->IsBandValueMemoryOn());
        e = p->GetEnergy()->GetValue(0, 1, band);
        b.AddExcitation(0, 0, 1, transfer(0.6));
    }
    // The cross spectra average to 0.45 over the two data sets.
    EXPECT_GT(energy[0], 0.0);
    // The average rises from 0.3 to 0.45, a factor of 1.5, and energy goes with the square: 1.5 *
    // 1.5 = 2.25. Remembered values from the first run would give a ratio of 1.
    EXPECT_NEAR(2.25, energy[1] / energy[0], 1e-6);
}

// Feeds the decay rate method a response whose loss factor is known in advance and expects to get
// that loss factor back.
TEST(SEAProjectCalc, DecayRateRunOfASingleMode) {
    using namespace SEAProjectCalcTest_cpp;
    CMeasuredTestContext context;
    // 1 Hz lines up to 2048 Hz; a mode at 1 kHz with a loss factor of 0.01 (a causal response
    // in the spectra's sign convention).
    CMeasuredProjectBuilder b(context, 24, {{"DECK", false, 1, 10.0}}, 4096, 4096.0f);
    // The band reaches from 707 to 1414 Hz, so the mode at 1000 Hz lies well inside it.
    b.SetBands(1, {{1000.0, 707.0, 1414.0}});
    b.SetRange(500.0, 1000.0);
    const double eta = 0.01;
    b.AddExcitation(0, 0, 1, [eta](int, int, int, int, int n) {
        const double r = n / 1000.0;
        return 1.0 / std::complex<double>(1.0 - r * r, -eta * r);
    });
    b.Options()->DlfCalcMethod = 0;
    // Without this the child list below could also hold impedance elements; this test is about the
    // decay alone.
    b.Options()->CalcImpedance = 0;
    b.Options()->MovingAveFreq[0] = 17;
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    ASSERT_TRUE(p->Calculate(FALSE, ""));
    EXPECT_EQ((std::vector<int>{kKindSEAEnergy, kKindSEALossFactor, kKindSEACoherence, kKindSEAResponse,
                                kKindSEANarrowEnergy, kKindSEABandAveEnergy}),
              ChildKinds(p));
    CSEAParamElement* pLoss = p->FindParam(kKindSEALossFactor);
    const double dlf = pLoss->GetValue(0, 0, b.BandIndex(1000.0));
    EXPECT_GT(dlf, 0.0);
    // Filtering and fitting a decay is not exact, so 20 percent is allowed: 0.008 to 0.012 passes.
    EXPECT_NEAR(eta, dlf, 0.2 * eta);
}

// The driven slot is the acoustic one. Impedance is asked for in the options, yet the run has to
// succeed without making it.
TEST(SEAProjectCalc, DecayRateRunWithAnAcousticSourceHasNoImpedance) {
    using namespace SEAProjectCalcTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 26, {{"ROOM", true, 1, 50.0}, {"WALL", false, 1, 20.0}});
    b.AddExcitation(0, 0, 1, Constant(1.0));
    b.Options()->DlfCalcMethod = 0;
    b.Options()->CalcImpedance = 1;
    for (int& v : b.Options()->IPMI) v = 1;  // the only point is the driving point
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    ASSERT_TRUE(p->Calculate(FALSE, "")) << ::testing::PrintToString(ChildKinds(p));
    // No impedance, tensile modulus or modal density.
    EXPECT_EQ((std::vector<int>{kKindSEAEnergy, kKindSEALossFactor, kKindSEACoherence, kKindSEAResponse,
                                kKindSEANarrowEnergy, kKindSEABandAveEnergy}),
              ChildKinds(p));
    CSEAParamElement* pLoss = p->FindParam(kKindSEALossFactor);
    // Both slots get a damping flag although only ROOM is excited, and the coupling is flagged
    // only from ROOM to WALL.
    EXPECT_EQ(1, pLoss->GetCalcFlag(0, 0));
    EXPECT_EQ(1, pLoss->GetCalcFlag(1, 1));
    EXPECT_EQ(1, pLoss->GetCalcFlag(0, 1));
    EXPECT_EQ(0, pLoss->GetCalcFlag(1, 0)) << "code 26 needs no backward CLF";
}

// A transfer function of zero leaves no decay to evaluate, so this covers the failure in the
// middle of a run, after the energy was made.
TEST(SEAProjectCalc, AnAllZeroEnvelopeFailsTheDecayRateRun) {
    using namespace SEAProjectCalcTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 24, {{"DECK", false, 1, 10.0}});
    b.AddExcitation(0, 0, 1, Constant(0.0));
    b.Options()->CalcImpedance = 0;
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    EXPECT_FALSE(p->Calculate(FALSE, ""));
    // The loss factor is discarded; the energies made before stay for the caller to delete.
    EXPECT_EQ(nullptr, p->GetLossFactor());
    // As with an unknown method, the narrow-band and band-averaged energies are added although the
    // run fails.
    EXPECT_EQ((std::vector<int>{kKindSEAEnergy, kKindSEANarrowEnergy, kKindSEABandAveEnergy}), ChildKinds(p));
}

// Covers the life of the log: two runs with logging, one without, and one whose path cannot be
// opened, all on the same measured project.
TEST(SEAProjectCalc, RunsAppendFramesToTheCalculationLog) {
    using namespace SEAProjectCalcTest_cpp;
    CMeasuredTestContext context;
    std::vector<UINT> messages;
    context.onMessage = [&messages](UINT nID, const CString&) { messages.push_back(nID); };
    // The log is echoed into the output pane, with CR LF line ends.
    int pane = 0;
    // The address of a local int serves as the window handle. It is only compared and never used
    // as a window by this test.
    context.outputLogWnd = reinterpret_cast<CEditLogWnd*>(&pane);
    std::string echoed;
    // Collects what the run sends to the pane and checks that it goes to the window set in the
    // context.
    context.onEcho = [&](CEditLogWnd* pWnd, const CString& strText) {
        EXPECT_EQ(context.outputLogWnd, pWnd);
        echoed += strText.GetString();
    };
    CMeasuredProjectBuilder b(context, 29, {{"Plate1", false, 1, 10.0}, {"Plate2", false, 1, 10.0}});
    b.AddExcitation(0, 0, 1, Constant(1.0));
    b.AddExcitation(1, 0, 1, Constant(1.0));
    const std::string path = ::testing::TempDir() + "kv_calc_run.log";
    const std::string off = ::testing::TempDir() + "kv_calc_run_off.log";
    std::remove(path.c_str());
    std::remove(off.c_str());
    // A fixed time makes the frame lines predictable. The parts are written without leading zeros,
    // so 09:07:03 on 5 March 2024 becomes 3/5/2024_9:7:3.
    AfxSetTimeClock([] { return CTime(2024, 3, 5, 9, 7, 3).GetTime(); });
    // Both runs write to one path; the second must add its frame after the first, which the counts
    // of 2 below confirm.
    for (int run = 0; run < 2; run++) {
        Released results{b.NewResults()};
        ASSERT_TRUE(static_cast<CSEAProject*>(results.p)->Calculate(TRUE, path.c_str()));
        EXPECT_EQ(nullptr, static_cast<CSEAProject*>(results.p)->GetLog()) << "the log is closed after the run";
    }
    {
        // Logging is off here although a path is given, so the path alone must not create a file.
        Released results{b.NewResults()};
        ASSERT_TRUE(static_cast<CSEAProject*>(results.p)->Calculate(FALSE, off.c_str()));
    }
    // The clock is reset as soon as the timed runs are over, so the fixed time does not reach
    // later tests.
    AfxSetTimeClock({});
    const std::string text = ReadText(path);
    // Position 0 means nothing precedes the first frame. Its header names the subsystems in slot
    // order and then the methods in use.
    EXPECT_EQ(0u, text.find("\n#--- BEGIN CALCULATION_3/5/2024_9:7:3 ----------\nPlate1\nPlate2\n\n"
                            "Calculation Method: Decay Rate Method\nSpacial Averaging : Arithmetic Mean Method\n"
                            "Windowing         : None (Square Windowing)\n"));
    EXPECT_EQ(2, Count(text, "#--- BEGIN CALCULATION_"));
    EXPECT_EQ(2, Count(text, "#END CALCULATION_3/5/2024_9:7:3\n"));
    EXPECT_EQ(2, Count(text, "#BEGIN CALC_ENERGY"));
    EXPECT_FALSE(std::filesystem::exists(off));
    EXPECT_TRUE(messages.empty());
    // The echo keeps the CR that ReadText strips from the file. A count of 2 also shows that the
    // run without a log echoed no frame.
    EXPECT_EQ(2, Count(echoed, "#END CALCULATION_3/5/2024_9:7:3\r\n"));

    // A log that cannot be opened fails the run before anything is computed.
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    // The parent folders do not exist, so opening fails. Message 1095 must be the only one, as the
    // list was still empty after the good runs.
    EXPECT_FALSE(p->Calculate(TRUE, (::testing::TempDir() + "no_such_folder/x/run.log").c_str()));
    EXPECT_EQ(0, p->GetChildCount());
    EXPECT_EQ(std::vector<UINT>{1095}, messages);
    std::remove(path.c_str());
}

// The check a run makes stays under its results; applying them copies it into the experiment,
// where the automation finds it after the experiment was stored and read again without its
// measured project.
TEST(SEAProjectCalc, TheRunsDataCheckIsKeptByTheExperiment) {
    using namespace SEAProjectCalcTest_cpp;
    HooksRestored restored;
    // Installs a maker that builds a real check from the results, unlike the stub in the first
    // test, since names and band values are compared here.
    CSEAProject::Hooks().pMakePv2Check = [](CSEAProject* p, int i, int j) -> CMElement* {
        auto* pCheck = new CExpPv2Check(_T(""), 0, p, kKindExpPv2Check);
        pCheck->Build(p, i, j);
        return pCheck;
    };
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 72, {{"WALL", false, 2, 20.0}, {"ROOM", true, 1, 50.0}});
    b.AddExcitation(0, 0, 1, Constant(1.0));
    b.AddExcitation(0, 1, 1, Constant(0.5));
    b.Options()->MakeCalcLog = 0;
    // The measured project creates, runs and keeps these results, so they are not wrapped in
    // Released.
    CSEAProject* p = b.Project()->CreateSEAResults();
    ASSERT_TRUE(p);
    // The index is the source slot. WALL is excited and ROOM is not, so slot 0 has a check and
    // slot 1 has none.
    CExpPv2Check* pRun = p->FindPv2Check(0);
    ASSERT_NE(nullptr, pRun);
    EXPECT_EQ(nullptr, p->FindPv2Check(1));  // no check has ROOM as its source
    // The name puts the response first and the source second.
    EXPECT_EQ(CString("Pv2 Check ROOM/WALL"), pRun->GetName());
    ASSERT_GT(pRun->GetBandCount(), 0);

    CDAQExperiment* e = b.Experiment();
    ASSERT_TRUE(e->UpdateFromSEAResults(p->GetResultsAccess()));
    // The copy has the name of the original, but its ID becomes kKindExpDataCheck and its parent
    // the experiment.
    auto* pKept = dynamic_cast<CExpPv2Check*>(e->FindByName("Pv2 Check ROOM/WALL"));
    ASSERT_NE(nullptr, pKept);
    EXPECT_EQ(kKindExpDataCheck, pKept->GetID());
    EXPECT_EQ(e, pKept->GetParent());
    // Applying again refreshes the same check.
    const int nChildren = e->GetChildCount();
    ASSERT_TRUE(e->UpdateFromSEAResults(p->GetResultsAccess()));
    EXPECT_EQ(nChildren, e->GetChildCount());

    CMemFile file;
    {
        // The storing archive is closed before the file is rewound, since an archive buffers its
        // data and writes the rest on closing.
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(e);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    // Only the experiment was stored, so the check must be complete in itself: names, frequencies
    // and columns are read without the run.
    Released loaded{dynamic_cast<CMElement*>(ar.ReadObject(RUNTIME_CLASS(CDAQExperiment)))};
    ar.Close();
    ASSERT_NE(nullptr, loaded.p);
    // Asks through automation, as a script would, and expects the same object that the lookup by
    // name finds below.
    const attrtest::Call got = attrtest::GetProperty(loaded.p->GetIDispatch(FALSE), "DataChecker", {attrtest::VI4(0)});
    ASSERT_EQ(0, got.code());
    ASSERT_EQ(VT_DISPATCH, got.result.vt);
    auto* pRead = dynamic_cast<CExpPv2Check*>(loaded.p->FindByName("Pv2 Check ROOM/WALL"));
    ASSERT_NE(nullptr, pRead);
    // FALSE asks for the pointer without adding a reference, so comparing it leaves nothing to
    // release.
    EXPECT_EQ(pRead->GetIDispatch(FALSE), got.result.pdispVal);
    EXPECT_EQ(CString("WALL"), pRead->GetSourceName());
    EXPECT_EQ(CString("ROOM"), pRead->GetResponseName());
    ASSERT_EQ(pRun->GetBandCount(), pRead->GetBandCount());
    // Equal columns would also be found if both checks held only zeros; at least one positive
    // current value rules that out.
    bool bAnyCurrent = false;
    for (int k = 0; k < pRun->GetBandCount(); k++) {
        EXPECT_EQ(pRun->GetFrequency(k), pRead->GetFrequency(k));
        for (int c = 0; c < CExpPv2Check::kColumns; c++) EXPECT_EQ(pRun->GetColumnValue(k, c), pRead->GetColumnValue(k, c));
        bAnyCurrent = bAnyCurrent || pRead->GetColumnValue(k, CExpPv2Check::kCurrent) > 0.0;
    }
    EXPECT_TRUE(bAnyCurrent);
}

// The same single-slot experiment as in the first test, started from the measured project, which
// must then give out the very results it returned.
TEST(SEAProjectCalc, TheMeasuredProjectRunsTheCalculation) {
    using namespace SEAProjectCalcTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 29, {{"DECK", false, 1, 10.0}});
    b.AddExcitation(0, 0, 1, Constant(1.0));
    b.Options()->MakeCalcLog = 0;
    CSEAProject* p = b.Project()->CreateSEAResults();
    ASSERT_TRUE(p);
    EXPECT_EQ(p, b.Project()->GetSEAProject());
    // The energy and its narrow-band and band-averaged companions, as for any run of this kind
    // with one slot.
    EXPECT_EQ(3, p->GetChildCount());
}

// A power-injection run with its records processed and its band values computed side by side
// on many threads gives every value of every result element of a run on one thread, bit for bit.
namespace SEAProjectCalcTest_cpp {
// Two plates of three local points, every point excited twice, for a power-injection run.
void AddTwoPlateExcitations(CMeasuredProjectBuilder& b) {
    // The outer i and e choose the slot and the excited point; the lambda has parameters of the
    // same names that hide them.
    for (int i = 0; i < 2; i++)
        for (int e = 0; e < 3; e++)
            b.AddExcitation(i, e, 2, [](int i, int e, int k, int l, int n) {
                const double a = (k == i ? 1.0 : 0.2) * (1.0 + 0.1 * l + 0.05 * e) / (1.0 + 0.001 * n);
                return std::complex<double>(a * std::cos(0.01 * n * (l + 1)), a * std::sin(0.013 * n * (e + 1)));
            });
    b.Options()->DlfCalcMethod = 1;
    b.Options()->MakeCalcLog = 0;
    b.Options()->HighPassFreq = 5.0;
    for (int& v : b.Options()->IPMI) v = 1;
}
}  // namespace SEAProjectCalcTest_cpp

TEST(SEAProjectCalc, ARunOnManyThreadsGivesTheResultsOfOne) {
    using namespace SEAProjectCalcTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 3, 10.0}, {"WALL", false, 3, 20.0}}, 512, 1024.0f);
    AddTwoPlateExcitations(b);
    // Runs the calculation with the given thread limit and flattens the values of all result
    // elements into one list, in child, slot pair and band order, so that two runs can be compared
    // with ==.
    auto values = [&](int nThreads) {
        CExpProject::SetMaxProcessingThreads(nThreads);
        // Every record processed by the run (the builder processed them its own way).
        b.Project()->InvalidateSpectra();
        Released results{b.NewResults()};
        auto* p = static_cast<CSEAProject*>(results.p);
        std::vector<double> all;
        // The lambda returns a value, so ASSERT cannot be used in it; the checks of p here and in
        // the loop keep a missing result from being dereferenced.
        EXPECT_TRUE(p && p->Calculate(FALSE, "")) << nThreads << " threads";
        for (int c = 0; p && c < p->GetChildCount(); c++)
            if (auto* q = dynamic_cast<CSEAParamElement*>(p->GetChild(c)))
                for (int i = 0; i < 2; i++)
                    for (int j = 0; j < 2; j++)
                        for (int band = q->GetFirstBand(); band <= q->GetLastBand(); band++) all.push_back(q->GetValue(i, j, band));
        return all;
    };
    const std::vector<double> one = values(1);
    // Guards the comparisons below, since two empty lists would be equal as well.
    EXPECT_GT(one.size(), 20u);
    EXPECT_EQ(one, values(5));
    // The setting 0 is also the one put back at the end of the test.
    EXPECT_EQ(one, values(0));
    CExpProject::SetMaxProcessingThreads(0);
}

// The run's coherence (the source spectrum averaged once, only the bands' lines, the pairs side
// by side) is the mean over the pairs of the band means of the line coherence of every line,
// computed outside a run, bit for bit.
TEST(SEAProjectCalc, TheRunsCoherenceIsThatOfEveryLineOutsideARun) {
    using namespace SEAProjectCalcTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 3, 10.0}, {"WALL", false, 3, 20.0}}, 512, 1024.0f);
    AddTwoPlateExcitations(b);
    CExpProject* pProject = b.Project();
    pProject->InvalidateSpectra();
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    ASSERT_TRUE(p && p->Calculate(FALSE, ""));
    CSEACoherence* pCoherence = nullptr;
    for (int c = 0; c < p->GetChildCount() && !pCoherence; c++) pCoherence = dynamic_cast<CSEACoherence*>(p->GetChild(c));
    ASSERT_TRUE(pCoherence);
    // The spectra of the run again (it clears them at its end).
    const int nLines = pProject->DoFFT(nullptr, TRUE, FALSE);
    // The line count must be that of the run, or the band limits read next would select other
    // lines.
    ASSERT_EQ(p->GetLineCount(), nLines);
    const int* pFirst = pProject->GetBandFirstLine();
    const int* pCount = pProject->GetBandLineCount();
    std::vector<float> gamma(static_cast<size_t>(nLines));
    int nCompared = 0;
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) {
            double sum[CSEAParamElement::kBands] = {};
            int nPairs = 0;
            for (int e = 0; e < 3; e++)
                for (int l = 0; l < 3; l++) {
                    // A pair that is not used adds neither to the sums nor to the count, so the
                    // mean is taken over used pairs only.
                    if (!pProject->FindExcitation(i, e)->IsLPPairUsed(j, l)) continue;
                    ASSERT_EQ(1, LineCoherence(pProject, i, e, j, l, gamma.data(), nLines, nullptr));
                    for (int band = p->GetFirstBand(); band <= p->GetLastBand(); band++) {
                        // The band is cut off at the last line: with 256 lines, a first line of
                        // 250 and a count of 10, only 6 lines are averaged. A negative first line
                        // or an empty rest skips the band.
                        const int f = pFirst[band], c = std::min(pCount[band], nLines - f);
                        if (f < 0 || c < 1) continue;
                        double d = 0.0;
                        // Adds in double and in rising line order. Exact equality is expected
                        // below, and another order or precision could round differently.
                        for (int m = f; m < f + c; m++) d += gamma[static_cast<size_t>(m)];
                        sum[band] += d / c;
                    }
                    nPairs++;
                }
            ASSERT_GT(nPairs, 0);
            // Divides by the pairs only once, at the end; scaling each addend instead could change
            // the last bits.
            for (int band = p->GetFirstBand(); band <= p->GetLastBand(); band++, nCompared++)
                EXPECT_EQ(sum[band] / nPairs, pCoherence->GetValue(i, j, band)) << i << j << " band " << band;
        }
    // Four slot pairs with at least two bands each, so the test cannot pass by comparing nothing.
    EXPECT_GE(nCompared, 8);
}

// The experiment's per-local-point responses carry the run's values: each local point of an
// acoustic slot averaged over the excitations, and the pair's band response, the square root of
// its energy over the slot's factor and the band's lines, as average. Kind 1 also reads, per excitation of slot 0,
// the response of slot 1 averaged over its points and the speaker level.
TEST(SEAProjectCalc, TheLocalPointResponsesAreTheRunsValues) {
    using namespace SEAProjectCalcTest_cpp;
    // Response point l of ROOM to excitation e of slot i.
    auto room = [](int i, int e, int l) { return 0.1 * (i + 1) * (e + 1) * (l + 1); };
    // ROOM, slot 1, answers with the value of the formula and WALL with 1.0. For slot 0,
    // excitation 1 and point 1 the formula gives 0.1 * 1 * 2 * 2 = 0.4.
    auto H = [room](int i, int e, int k, int l, int) {
        return std::complex<double>(k == 1 ? room(i, e, l) : 1.0, 0.0);
    };
    {
        CMeasuredTestContext context;
        CMeasuredProjectBuilder b(context, 25, {{"WALL", false, 2, 20.0}, {"ROOM", true, 2, 50.0}});
        for (int i = 0; i < 2; i++)
            for (int e = 0; e < 2; e++) b.AddExcitation(i, e, 1, H);
        b.Options()->MakeCalcLog = 0;
        for (int& v : b.Options()->IPMI) v = 1;
        for (int& v : b.Options()->LPAveMethod) v = 0;
        b.Options()->BandAveMethod = 0;  // E = 2 N K v^2, N the band's line count
        CSEAProject* p = b.Project()->CreateSEAResults();
        ASSERT_TRUE(p);
        CDAQExperiment* e = b.Experiment();
        ASSERT_TRUE(e->UpdateFromSEAResults(p->GetResultsAccess()));
        const int band = b.BandIndex(125.0);
        // Dividing a band energy by this leaves v^2, whose root is the average response expected
        // in the last column.
        const double dFactor = 2.0 * b.Project()->GetBandLineCount()[band] * CSEAEnergy::SlotFactor(50.0, 8);
        struct Case {
            const char* name;
            int source;
        };
        // When source and response are the same slot, the name holds that slot once; otherwise it
        // is source, dash, response.
        for (const Case& c : {Case{"Response WALL-ROOM", 0}, Case{"Response ROOM", 1}}) {
            auto* pLP = dynamic_cast<CHSEAVectorFunction*>(e->FindByName(c.name));
            ASSERT_NE(nullptr, pLP) << c.name;
            EXPECT_EQ(64, pLP->GetID());
            // Two columns for the local points of ROOM and a third for the average, read as index
            // 2 below.
            ASSERT_EQ(3u, pLP->GetSubsystemCount());
            // Rows count from the first band of the run, not from band slot 0.
            const int k = band - p->GetEnergy()->GetFirstBand();
            for (int l = 0; l < 2; l++) {
                // Averages over the excitations at a fixed point. From WALL, point 0 gives (0.1 +
                // 0.2) / 2 = 0.15 and point 1 gives (0.2 + 0.4) / 2 = 0.3; from ROOM both double.
                const double dExpected = (room(c.source, 0, l) + room(c.source, 1, l)) / 2.0;
                EXPECT_NEAR(dExpected, *pLP->GetValuePtr(k, l), 1e-5 * dExpected) << c.name << " LP " << l;
            }
            const double dAverage = std::sqrt(p->GetEnergy()->GetValue(c.source, 1, band) / dFactor);
            EXPECT_GT(dAverage, 0.0);
            EXPECT_NEAR(dAverage, *pLP->GetValuePtr(k, 2), 1e-6 * dAverage) << c.name;
        }
    }
    {
        CMeasuredTestContext context;
        CMeasuredProjectBuilder b(context, 72, {{"WALL", false, 2, 20.0}, {"ROOM", true, 2, 50.0}});
        // The last argument is the speaker level of the excitation, which the second series has to
        // give back as 2 and 3.
        b.AddExcitation(0, 0, 1, H, 2.0);
        b.AddExcitation(0, 1, 1, H, 3.0);
        b.Options()->MakeCalcLog = 0;
        CSEAProject* p = b.Project()->CreateSEAResults();
        ASSERT_TRUE(p);
        IExpSEAResults* pAccess = p->GetResultsAccess();
        const int band = b.BandIndex(125.0);
        for (int x = 0; x < 2; x++) {
            // Here the mean runs over the two points at a fixed excitation: 0.15 for the first and
            // (0.2 + 0.4) / 2 = 0.3 for the second.
            const double dExpected = (room(0, x, 0) + room(0, x, 1)) / 2.0;
            EXPECT_NEAR(dExpected, pAccess->GetFirstLPSeries(x, band), 1e-5 * dExpected) << x;
            EXPECT_NEAR(2.0 + x, pAccess->GetSecondLPSeries(x, band), 1e-5 * (2.0 + x)) << x;
        }
    }
}
