/*
 * Checks what CHSEADaqData derives from measured energy ratios, loss factors, modal densities and
 * energies: multi-subsystem CLFs and ERs, velocity ratios, text pad values, exported tables and
 * cavity sound levels. A test builds a fixture holding a context, a band list and a project with
 * one DAQ data element, fills that element with synthetic experiments, runs a calculation and
 * compares the result with numbers worked out beside it. The context collects output text and
 * messages, so logging is checked too. Measurements must be added before the calculation that
 * reads them, and shared static settings are put back after use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/EnergyRatioFunction.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "daq/Sensor.h"
#include "expsea/ExpMdFunction.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/PlateModelTestUtil.h"
#include "platform/base/File.h"
#include "solver/HSEAGeneralData.h"

namespace HSEADaqDataMultiTest_cpp {

// The context of the multi-experiment tests: a plate model as the analytical model, the output
// pane collected.
struct CMultiContext : expseatest::CContext {
    platetest::PlateModel plates;
    std::string output;
    bool bModel = true;
    CMultiContext() {
        // The lambda keeps this pointer, so a context must stay at the address where it was
        // constructed; a copy would still append to the output of the first one.
        onOutput = [this](const CString& s) { output += s.GetString(); };
    }
    // bModel lets a test take the model away between two calls while the measured data stay as
    // they are, so a changed result can only come from the missing model.
    CHSEAData* GetAnalyticalModel() override { return bModel ? plates.analytical : nullptr; }
};

// The order of the members matters: they are destroyed in reverse, so the holder of project goes
// first, then bands, whose address daq was given, and the context last. daq is a plain pointer to
// a child of project and must not be deleted separately.
struct CFixture_Multi {
    CMultiContext context;
    COctaveManager bands;
    expseatest::Ref<CMElement> project{new CMElement("Project", nullptr, 0)};
    CHSEADaqData* daq = nullptr;

    CFixture_Multi(std::vector<const char*> names, std::vector<double> centres) {
        expseatest::SetBands(bands, centres);
        for (const char* n : names) {
            context.names.Add(n);
        }
        daq = new CHSEADaqData(project.get(), &bands);
        // The context gets the bare names, the subsystem table the same names with "-F".
        // Experiments are therefore entered as "A", while CLF spectra are looked up as "A-F". The
        // table follows the order of names, and the setters below rely on that for their indices.
        for (const char* n : names) daq->GetSubsystemTable()->Add(CString(n) + "-F");
        project->AddChild(daq);
        context.project = project.get();
        context.expData = daq;
    }
    // The measured ER from a to b in every band, as an ER experiment in the set of a.
    void AddEr(const char* a, const char* b, double er) {
        // One value is repeated for each band, so the vector length always matches the band list.
        // The same vector serves as both spectra of the run, because the tests that use this
        // helper only look at the ER.
        const std::vector<double> v(static_cast<std::size_t>(bands.GetCount()), er);
        expseatest::AddRun(expseatest::AddExp(daq->CreateExpSet(a), 72, a, b), v, v);
    }
    // The measured total DLFs (diagonal of the CLF/DLF matrix).
    void SetTotalDlfs(const std::vector<double>& eta) {
        CHSEASubsystemTable* pTable = daq->GetSubsystemTable();
        CString strName;
        strName.LoadString(7323);
        auto* M = new CHSEAMatrixFunction(strName, pTable, pTable, static_cast<UINT>(bands.GetCount()), daq,
                                          kKindClfDlfMatrix);
        for (int b = 0; b < bands.GetCount(); b++) {
            *M->GetFrequencyPtr(static_cast<UINT>(b)) = bands.GetFrequency(b);
            // Index i is the row of the subsystem in the table, so eta must follow the order of
            // the names given to the fixture and must not be longer than that list. Only the
            // diagonal is written here.
            for (int i = 0; i < static_cast<int>(eta.size()); i++) *M->GetValuePtr(b, i, i) = eta[static_cast<std::size_t>(i)];
        }
        daq->AddChild(M);
    }
    // The experimental modal densities, one value per subsystem in every band.
    void SetModalDensities(const std::vector<double>& md) {
        auto* p = new CExpMdFunction("Modal Density", daq->GetSubsystemTable(), static_cast<UINT>(bands.GetCount()), daq);
        for (int b = 0; b < bands.GetCount(); b++) {
            *p->GetFrequencyPtr(static_cast<UINT>(b)) = bands.GetFrequency(b);
            // The same index rule holds as for the total DLFs: md[i] belongs to the i-th name of
            // the fixture.
            for (int i = 0; i < static_cast<int>(md.size()); i++) *p->GetValuePtr(b, i) = md[static_cast<std::size_t>(i)];
        }
        daq->AddChild(p);
    }
};

// The energies of a three-subsystem SEA network with unit power into subsystem i:
// eta_k E_k - sum_j eta_jk E_j = P_k, eta_k the total loss factor.
std::vector<double> Energies(const double clf[3][3], const double total[3], int i) {
    // Row k is the power balance of subsystem k, so the gain from j uses clf[j][k], with the
    // indices swapped against L[k][j]. Column j sums to total[j] minus the CLFs leaving j, which
    // is its internal loss: for A 0.019 - 0.004 - 0.005 = 0.01. With positive internal losses the
    // matrix is diagonally dominant by columns, so its determinant cannot be zero.
    double L[3][3];
    for (int k = 0; k < 3; k++)
        for (int j = 0; j < 3; j++) L[k][j] = k == j ? total[k] : -clf[j][k];
    auto det = [](double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double d = det(L);
    std::vector<double> E(3);
    // Cramer's rule: E_c is the determinant of L with column c replaced by the power vector, which
    // is 1 in row i and 0 elsewhere, divided by the determinant of L.
    for (int c = 0; c < 3; c++) {
        double m[3][3];
        for (int k = 0; k < 3; k++)
            for (int j = 0; j < 3; j++) m[k][j] = j == c ? (k == i ? 1.0 : 0.0) : L[k][j];
        E[static_cast<std::size_t>(c)] = det(m) / d;
    }
    return E;
}

}  // namespace HSEADaqDataMultiTest_cpp

TEST(DaqMulti, DirectClfsOfASyntheticNetworkAreRecovered) {
    using namespace HSEADaqDataMultiTest_cpp;
    const char* names[3] = {"A", "B", "C"};
    CFixture_Multi f({"A", "B", "C"}, {500.0, 1000.0});
    // CLFs from row to column, internal DLFs; the totals add the CLFs away.
    const double clf[3][3] = {{0.0, 0.004, 0.005}, {0.003, 0.0, 0.006}, {0.002, 0.004, 0.0}};
    // With these values the totals become 0.019 for A, 0.021 for B and 0.021 for C.
    const double internal[3] = {0.01, 0.012, 0.015};
    double total[3];
    for (int i = 0; i < 3; i++) total[i] = internal[i] + clf[i][0] + clf[i][1] + clf[i][2];
    for (int i = 0; i < 3; i++) {
        // Each pass powers one subsystem and turns the energies into the two ERs leaving it, six
        // in all. The input power cancels in the ratio. For A powered, E_C / E_A = 0.129 / 0.417,
        // about 0.309.
        const std::vector<double> E = Energies(clf, total, i);
        for (int k = 0; k < 3; k++)
            if (k != i) f.AddEr(names[i], names[k], E[static_cast<std::size_t>(k)] / E[static_cast<std::size_t>(i)]);
    }
    f.SetTotalDlfs({total[0], total[1], total[2]});
    CHSEASubsystemTable list;
    list.Add("A");
    list.Add("B");
    expseatest::Ref<CHSEAGeneralData> data(new CHSEAGeneralData("multi", nullptr, 95, &f.bands));
    // C is the receiver and the list holds the sources, so one CLF function is expected for A to C
    // and one for B to C.
    ASSERT_EQ(1, f.daq->CalcMultiClfs("C", &list, data.get(), FALSE, FALSE));
    // The spectra carry the names with their wave signs.
    for (int c = 0; c < 2; c++) {
        CString s = CString(names[c]) + "-F", r = "C-F";
        CHSEAClfFunction* pClf = data->FindClfFunction(s, r, FALSE);
        ASSERT_TRUE(pClf) << names[c];
        // The function holds two directions with indices 0 and 1. The position of the source is
        // asked for and not assumed, and 1 - d is then the direction back from C.
        const int d = pClf->GetSubsystemIndex(s);
        for (int b = 0; b < 2; b++) {
            const double got = *pClf->GetClfValuePtr(b, d);
            ASSERT_GT(got, 0.0);
            // The recovered value may differ from the CLF put into the network by less than 1 dB,
            // a factor between about 0.79 and 1.26. The limit is on the level because the
            // calculation need not return the exact input.
            EXPECT_LT(std::fabs(10.0 * std::log10(got / clf[c][2])), 1.0) << names[c] << " band " << b << ": " << got;
            EXPECT_EQ(0.0, *pClf->GetClfValuePtr(b, 1 - d)) << "without reverse nothing goes back";
        }
    }
    CString bareA = "A", bareC = "C", signedA = "A-F", signedC = "C-F";
    // The bare names used for the experiments do not find the spectrum; a lookup has to use the
    // signed ones.
    EXPECT_EQ(nullptr, data->FindClfFunction(bareA, bareC, FALSE));

    // With reverse the CLF back is the forward one times n_c / n_s, capped by the estimate
    // eta_c x ER(s -> c); the modal densities are found under the signed names.
    f.SetModalDensities({40.0, 1.0, 2.0});
    // A fresh container keeps the forward-only spectra of the first call out of the lookups below.
    expseatest::Ref<CHSEAGeneralData> back(new CHSEAGeneralData("multi", nullptr, 95, &f.bands));
    ASSERT_EQ(1, f.daq->CalcMultiClfs("C", &list, back.get(), TRUE, FALSE));
    for (int c = 0; c < 2; c++) {
        CString s = CString(names[c]) + "-F";
        CHSEAClfFunction* pClf = back->FindClfFunction(s, signedC, FALSE);
        ASSERT_TRUE(pClf) << names[c];
        const int d = pClf->GetSubsystemIndex(s);
        std::vector<double> K(2);
        // K receives the estimate for the direction from C back to the source, one value per band,
        // and serves as the upper limit for the reverse CLF.
        f.daq->GetClfEstimate("C-F", s, K.data(), 2);
        for (int b = 0; b < 2; b++) {
            const double forward = *pClf->GetClfValuePtr(b, d), reverse = *pClf->GetClfValuePtr(b, 1 - d);
            // The expected factor is the density of the source over that of C: 40 / 2 = 20 for A
            // and 1 / 2 = 0.5 for B. With the ideal CLFs A would get 0.005 x 20 = 0.1, far above
            // its cap of 0.021 x 0.309 = 0.0065, while B gets 0.006 x 0.5 = 0.003, below its cap
            // of about 0.007. The densities were chosen so that both branches of the minimum are
            // reached.
            const double P = forward * (c == 0 ? 40.0 : 1.0) / 2.0;
            ASSERT_GT(K[static_cast<std::size_t>(b)], 0.0);
            EXPECT_DOUBLE_EQ(std::min(P, K[static_cast<std::size_t>(b)]), reverse) << names[c] << " band " << b;
        }
    }
    // A's back CLF reaches the cap, B's stays below it.
    {
        CHSEAClfFunction* pA = back->FindClfFunction(signedA, signedC, FALSE);
        std::vector<double> K(2);
        f.daq->GetClfEstimate("C-F", "A-F", K.data(), 2);
        EXPECT_DOUBLE_EQ(K[0], *pA->GetClfValuePtr(0, 1 - pA->GetSubsystemIndex("A-F")));
    }
    // Without an analytical model the calculation stops with message 7016.
    f.context.bModel = false;
    // Cleared so that the count below covers this one call.
    f.context.messages.clear();
    expseatest::Ref<CHSEAGeneralData> none(new CHSEAGeneralData("multi", nullptr, 95, &f.bands));
    EXPECT_EQ(0, f.daq->CalcMultiClfs("C", &list, none.get(), FALSE, FALSE));
    EXPECT_EQ(1u, f.context.messages.size());
    // The model is restored first, so that the next call fails for its null container and not for
    // the missing model.
    f.context.bModel = true;
    EXPECT_EQ(0, f.daq->CalcMultiClfs("C", &list, nullptr, FALSE, FALSE)) << "no general data";
    // A source without a measured total DLF on either side.
    expseatest::Ref<CHSEAGeneralData> other(new CHSEAGeneralData("multi", nullptr, 95, &f.bands));
    CHSEASubsystemTable list2;
    list2.Add("B");
    list2.Add("C");
    // Only the matrix from SetTotalDlfs is taken out; the ERs and modal densities stay, so the 0
    // below follows from the missing total loss factors.
    f.daq->RemoveChild(f.daq->GetClfDlfMatrix(FALSE), TRUE);
    EXPECT_EQ(0, f.daq->CalcMultiClfs("A", &list2, other.get(), FALSE, FALSE));
}

TEST(DaqMulti, ErReadsAndThePairLimit) {
    using namespace HSEADaqDataMultiTest_cpp;
    CFixture_Multi f({"A", "B"}, {500.0});
    f.AddEr("A", "B", 0.2);
    // The start value 7.0 is a marker: it shows that the call with equal names returns without
    // writing.
    double v[1] = {7.0};
    EXPECT_EQ(0, f.daq->GetErForMultiCalc("A", "A", v, 1));
    EXPECT_EQ(7.0, v[0]) << "equal names leave the output";
    EXPECT_TRUE(f.context.output.empty()) << "and log nothing";
    EXPECT_EQ(1, f.daq->GetErForMultiCalc("A", "B", v, 1));
    EXPECT_DOUBLE_EQ(0.2, v[0]);
    EXPECT_EQ(0, f.daq->GetErForMultiCalc("B", "A", v, 1));
    // The whole output is compared, so the successful read from A to B must have logged nothing.
    // The message gives the pair as A/B although the value asked for is B to A.
    EXPECT_EQ("Experimental ER is not available [A/B].\r\n", f.context.output);

    double a = 1.2, b = 1.0;
    CHSEADaqData::LimitErProduct(a, b);
    // The product 1.2 x 1.0 exceeds 0.9, so both ERs are scaled by sqrt(0.9 / 1.2) = sqrt(0.75).
    // Their product becomes 0.9 and their ratio stays 1.2.
    EXPECT_DOUBLE_EQ(1.2 * std::sqrt(0.75), a);
    EXPECT_DOUBLE_EQ(std::sqrt(0.75), b);
    // Here the product is 0.6, so nothing is scaled even though one of the two ERs is above 1.
    a = 0.3, b = 2.0;
    CHSEADaqData::LimitErProduct(a, b);
    EXPECT_EQ(0.3, a) << "a product below 0.9 stays";
}

TEST(DaqMulti, MultiErsStoreTheDirectErsAndABandThatDoesNotSettleIsLogged) {
    using namespace HSEADaqDataMultiTest_cpp;
    // The same data run twice: with 500 passes allowed the band settles, with a single pass it
    // cannot, and only then may the log say so.
    for (int nCap : {500, 1}) {
        SCOPED_TRACE(nCap);
        CFixture_Multi f({"A", "B", "C"}, {500.0});
        // A strongly coupled pair A-B (product 1.2, limited to 0.9) with ERs to C.
        f.AddEr("A", "B", 3.0);
        f.AddEr("B", "A", 0.4);
        f.AddEr("A", "C", 0.5);
        f.AddEr("B", "C", 0.6);
        // The set spectra are refreshed after the last AddEr, so that the ER matrix checked next
        // takes in all four measurements.
        f.daq->RefreshSetSpectra();
        ASSERT_TRUE(f.daq->GetErMatrix());
        const int nSaved = CHSEADaqData::MaxBandChecks();
        // MaxBandChecks hands out a reference to a setting shared by the whole class. It is put
        // back right after the calculation, before any assertion that could leave the test early
        // and pass the small limit on to other tests.
        CHSEADaqData::MaxBandChecks() = nCap;
        CHSEASubsystemTable list;
        for (const char* n : {"A", "B", "C"}) list.Add(n);
        expseatest::Ref<CHSEAGeneralData> data(new CHSEAGeneralData("ers", nullptr, 93, &f.bands));
        // The result is 1 for both limits: a band that does not settle is logged but does not make
        // the calculation fail.
        EXPECT_EQ(1, f.daq->CalcMultiErs(&list, data.get(), nullptr));
        CHSEADaqData::MaxBandChecks() = nSaved;
        // Unlike the CLF functions, the ER functions are found under the bare names.
        CEnergyRatioFunction* pAC = data->GetEnergyRatioFunction("A", "C");
        ASSERT_TRUE(pAC);
        EXPECT_GE(*pAC->GetValuePtr(0), 0.0);
        // The 500 in the heading is the band frequency and not the pass limit, so the same text is
        // expected in both rounds.
        EXPECT_NE(std::string::npos, f.context.output.find("Multi-ERs Matrix Data\r\nSrc\tRes\t500\r\n"));
        EXPECT_NE(std::string::npos, f.context.output.find("Er(org) - Er(new) >= 3dB\r\n"));
        const bool bLogged = f.context.output.find("did not settle after 1 passes") != std::string::npos;
        EXPECT_EQ(nCap == 1, bLogged) << f.context.output;
    }
}

// ---- derived quantities and reports ---------------------------------------------------------------

TEST(DaqDerived, VelocityRatiosOfAMeasuredPair) {
    using namespace HSEADaqDataMultiTest_cpp;
    CFixture_Multi f({"A", "B"}, {500.0});
    CHSEAExpSet* pSet = f.daq->CreateExpSet("A");
    CDAQExperiment* pRun = expseatest::AddRun(expseatest::AddExp(pSet, 72, "A", "B"), {0.25}, {0.5});
    // The stored values 2 and 8 enter the velocity ratio: sqrt(0.25 x 2 / 8) = 0.25. Without them
    // the spectra alone would give sqrt(0.25 / 0.5), about 0.71.
    pRun->StoreMassVolume(0, 2.0);
    pRun->StoreMassVolume(1, 8.0);
    // The same pair again: only the first experiment's records.
    expseatest::AddRun(expseatest::AddExp(pSet, 72, "A", "B"), {0.9}, {0.9});
    expseatest::AddRun(expseatest::AddExp(f.daq->CreateExpSet("B"), 72, "B", "A"), {0.5}, {0.25});
    std::vector<CHSEADaqData::CVelocityRatio> connected, unconnected;
    ASSERT_TRUE(f.daq->GetExpVelocityRatios(connected, unconnected));
    EXPECT_TRUE(connected.empty());
    ASSERT_EQ(2u, unconnected.size());
    EXPECT_EQ(std::string("A"), unconnected[0].strSource.GetString());
    EXPECT_DOUBLE_EQ(0.25, unconnected[0].ER[0]);
    EXPECT_DOUBLE_EQ(0.25, unconnected[0].VR[0]);
    // The run from B to A has no stored values, so its ratio is the root of the first spectrum
    // over the second, sqrt(2).
    EXPECT_DOUBLE_EQ(std::sqrt(0.5 / 0.25), unconnected[1].VR[0]);

    // The records hold every band of the data, however many.
    std::vector<double> many(60);
    // Sixty bands from 50 to 3000; index 59, checked below, is the last one and shows that the
    // records are filled to their end.
    for (int b = 0; b < 60; b++) many[static_cast<std::size_t>(b)] = 50.0 * (b + 1);
    CFixture_Multi g({"A", "B"}, many);
    CDAQExperiment* pLong = expseatest::AddRun(expseatest::AddExp(g.daq->CreateExpSet("A"), 72, "A", "B"),
                                               std::vector<double>(60, 0.25), std::vector<double>(60, 0.5));
    pLong->StoreMassVolume(0, 2.0);
    pLong->StoreMassVolume(1, 8.0);
    // Both lists are reused, so they are emptied to make the counts below belong to this call
    // alone.
    connected.clear();
    unconnected.clear();
    ASSERT_TRUE(g.daq->GetExpVelocityRatios(connected, unconnected));
    ASSERT_EQ(2u, unconnected.size());
    ASSERT_EQ(60u, unconnected[0].ER.size());
    EXPECT_DOUBLE_EQ(0.25, unconnected[0].ER[59]);
    EXPECT_DOUBLE_EQ(0.25, unconnected[0].VR[59]);
    EXPECT_TRUE(g.context.messages.empty());

    // Without an analytical model nothing is listed and message 7016 says why.
    g.context.bModel = false;
    connected.clear();
    unconnected.clear();
    EXPECT_FALSE(g.daq->GetExpVelocityRatios(connected, unconnected));
    EXPECT_TRUE(unconnected.empty());
    EXPECT_EQ(1u, g.context.messages.size());
}

TEST(DaqDerived, TextPadValuesMissingLinesGiveTheSentinel) {
    using namespace HSEADaqDataMultiTest_cpp;
    CFixture_Multi f({"A"}, {500.0});
    auto* pPad = new CMElement("ICGCLFS", f.daq, 69);
    f.daq->AddChild(pPad);
    // The hook is shared by all CHSEADaqData objects. It is saved here and restored before the
    // checks, so a failing check cannot leave the replacement installed.
    auto saved = CHSEADaqData::Hooks().pGetTextLines;
    CHSEADaqData::Hooks().pGetTextLines = [](CMElement*, std::vector<CString>& lines) {
        lines = {"0.01", "", "2e-3"};
        return TRUE;
    };
    // Five values are requested from three lines. The array is not initialised, so the last two
    // checks also show that the slots past the text are written.
    double v[5];
    f.daq->ReadTextPadValues(v, 5);
    CHSEADaqData::Hooks().pGetTextLines = saved;
    EXPECT_EQ(0.01, v[0]);
    EXPECT_EQ(-3.4028234663852886e38, v[1]) << "an empty line";
    EXPECT_EQ(0.002, v[2]);
    EXPECT_EQ(-3.4028234663852886e38, v[3]);
    EXPECT_EQ(-3.4028234663852886e38, v[4]);
}

TEST(DaqDerived, ChannelTableAndExperimentSetListing) {
    using namespace HSEADaqDataMultiTest_cpp;
    CFixture_Multi f({"A", "B"}, {500.0});
    CHSEAExpSet* pFirst = f.daq->AddExpSet();
    CHSEAExpSet* pSecond = f.daq->AddExpSet();
    CHSEAExp* pExp = expseatest::AddExp(pFirst, 25, "A", "B");
    pExp->SetExpIDText("CD001002");
    CDAQExperiment* pRun = expseatest::AddRun(pExp, {0.1}, {0.1});
    CSensorGroup group;
    // Six sensors on channels 0 to 5. The header expected below has six channel columns to match,
    // numbered from 1 and closed by a tab.
    for (int c = 0; c < 6; c++) {
        tagSENSORGROUPMEMBER m;
        m.strSensorID.Format("S%d", c);
        m.nChannel = c;
        m.nBundle = 1;
        m.nPosition = c;
        group.AddMember(m);
    }
    pRun->SetSensorGroup(0, &group);
    CHSEAExp* pAgain = expseatest::AddExp(pSecond, 25, "B", "A");
    pAgain->SetExpIDText("CD002001");

    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "KelvorDaqDerived";
    std::filesystem::create_directories(dir);
    const CString table = (dir / "channels.txt").string().c_str();
    ASSERT_TRUE(f.daq->ExportChannelTable(table));
    CStdioFile in(table, CFile::modeRead | CFile::typeText);
    CString header, line;
    ASSERT_TRUE(in.ReadString(header));
    EXPECT_EQ("Selected\tExp Pair\tSerial No\tSubsystem\tChannel 1\tChannel 2\tChannel 3\tChannel 4\tChannel 5\tChannel 6\t",
              std::string(header.GetString()));
    ASSERT_TRUE(in.ReadString(line));
    EXPECT_EQ(0, line.Find("*\t"));
    // Group 0 belongs to the first subsystem of the experiment, so the sensors stand in the row of
    // A, in channel order.
    EXPECT_NE(-1, line.Find("\tA\tS0\tS1\tS2\tS3\tS4\tS5")) << line.GetString();
    in.Close();

    const CString listing = (dir / "sets.txt").string().c_str();
    // The export appends to an existing file, so one left by an earlier run would spoil the line
    // count.
    std::filesystem::remove(listing.GetString());
    ASSERT_TRUE(f.daq->ExportExpSetText(listing));
    ASSERT_TRUE(f.daq->ExportExpSetText(listing)) << "appended";
    CStdioFile sets(listing, CFile::modeRead | CFile::typeText);
    std::vector<std::string> lines;
    while (sets.ReadString(line)) lines.push_back(line.GetString());
    sets.Close();
    // One export writes six lines, a set name, a heading and one experiment for each of the two
    // sets; two exports give 12.
    ASSERT_EQ(12u, lines.size());
    EXPECT_EQ("#" + std::string(pFirst->GetName().GetString()), lines[0]);
    EXPECT_EQ("#[ExpID]\t[Subsystem 1]\t[Subsystem2]\t[Ref.]", lines[1]);
    EXPECT_EQ("CD001002\tA\tB", lines[2]);
    EXPECT_EQ("CD002001\tB\tA\t" + std::string(pFirst->GetName().GetString()), lines[5]);
    // The folders do not exist, so the file cannot be opened. The single message counted next also
    // shows that the successful exports raised none.
    EXPECT_FALSE(f.daq->ExportExpSetText((dir / "no" / "such" / "x.txt").string().c_str()));
    EXPECT_EQ(1u, f.context.messages.size());
}

TEST(DaqDerived, RealAndExperimentalSplOfACavity) {
    using namespace HSEADaqDataMultiTest_cpp;
    CFixture_Multi f({"P-L", "CAV"}, {500.0});
    f.context.acoustic.push_back("CAV");
    auto* pCavity = new CModelCavity("CAV", f.context.plates.subsystems);
    // The volume is needed to turn energy into pressure; the same 2.0 appears as a divisor in k
    // below.
    pCavity->m_dVolume = 2.0;
    f.context.plates.subsystems->AddChild(pCavity);
    // One IE experiment: energies 0.004 (P-L) and 0.001 (CAV); the ER from P-L to the cavity 0.1.
    auto* pIE = new CIEExpSet(f.daq);
    f.daq->AddChild(pIE);
    expseatest::AddRun(expseatest::AddExp(pIE, 29, "P-L", "CAV"), {0.25}, {4.0}, {0.004}, {0.001});
    expseatest::AddRun(expseatest::AddExp(f.daq->CreateExpSet("P-L"), 72, "P-L", "CAV"), {0.1}, {1.0});
    CHSEASubsystemTable sources;
    sources.Add("P-L");
    CMultiVectorFunction* pSpl = f.daq->CalcRealAndExpSpl("CAV", &sources);
    ASSERT_TRUE(pSpl);
    // k converts an energy in the cavity to a squared pressure over the squared reference, about
    // 1.78e14 here.
    const double k = 1.21 * 343.0 * 343.0 / 2.0 / 4.0000000000000007e-10;
    // Column 0 uses the energy measured in the cavity itself: k x 0.001 gives about 112.5 dB.
    EXPECT_NEAR(10.0 * std::log10(k * 0.001), *pSpl->GetValuePtr(0, 0), 1e-9);
    // Column 1 estimates the cavity energy from the source, as 2 x 0.004 x 0.1 = 0.0008, which
    // gives about 111.5 dB.
    EXPECT_NEAR(10.0 * std::log10(k * 2.0 * 0.004 * 0.1), *pSpl->GetValuePtr(0, 1), 1e-9) << "a side counts twice";
    EXPECT_EQ(f.daq, pSpl->GetParent());
    // Each fault says which, and leaves no spectrum behind.
    using Fault = CHSEADaqData::SplComparisonFault;
    struct Case {
        const char* what;
        const char* cavity;
        std::vector<const char*> sources;
        Fault::EKind kind;
        const char* subsystem;
    };
    // Counted after the successful call, so the spectrum from it is included and any child added
    // by a failing call would show.
    const int nChildren = f.daq->GetChildCount();
    // Each case passes the checks that come before the one it aims at. In the third, P-L is a
    // valid source, so the fault has to name NONE; in the last, CAV has an IE energy but no
    // measured ER to itself.
    for (const Case& c : {Case{"no source ticked", "CAV", {}, Fault::kNoSource, ""},
                          Case{"no cavity", "P-L", {"P-L"}, Fault::kNotACavity, "P-L"},
                          Case{"a source without IE energy", "CAV", {"P-L", "NONE"}, Fault::kNoIeEnergy, "NONE"},
                          Case{"a source without an ER to the cavity", "CAV", {"CAV"}, Fault::kNoEnergyRatio, "CAV"}}) {
        CHSEASubsystemTable table;
        for (const char* n : c.sources) table.Add(n);
        // A new fault object for each case keeps the result of the previous one from satisfying
        // the checks.
        Fault fault;
        EXPECT_FALSE(f.daq->CalcRealAndExpSpl(c.cavity, &table, &fault)) << c.what;
        EXPECT_EQ(fault.nKind, c.kind) << c.what;
        EXPECT_EQ(fault.strSubsystem, CString(c.subsystem)) << c.what;
        EXPECT_EQ(fault.strCavity, CString(c.cavity)) << c.what;
    }
    EXPECT_EQ(f.daq->GetChildCount(), nChildren);
}
