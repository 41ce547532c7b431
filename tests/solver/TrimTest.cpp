// Trims, trim maps and the transmission calculator: the shell's base from its layers, the trim
// database of an imported model, the layer stack against the mass law written out here from the
// textbook formulas, band averages, and the archive forms.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/OctaveManager.h"
#include "import/ModelData.h"
#include "import/ModelJunction.h"
#include "import/ModelSubsystem.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/RadiationCalculator.h"
#include "solver/Trim.h"
#include "solver/TrimDatabase.h"
#include "solver/TrimMap.h"
#include "support/TestContext.h"
#include "TrimTestUtil.h"

namespace fs = std::filesystem;
using namespace trim_test;

namespace {

// Returns a raw heap record that some other object must free. TrimOf passes the pointer on to a
// CTrim and does not delete it, while Shell copies the record into its maps and then deletes it.
// Values left out stay zero, so a fibre needs explicit zeros for E and G to reach sigma.
tagTRIMLAYER* Layer(int nType, double h, double rho, double E = 0.0, double G = 0.0, double sigma = 0.0) {
    auto* p = new tagTRIMLAYER;
    p->nType = nType;
    p->dThickness = h;
    p->dDensity = rho;
    p->dTensileModulus = E;
    p->dShearModulus = G;
    p->dFlowResistivity = sigma;
    return p;
}
// The mass per area follows from 7800 times h: 15.6 for h = 0.002 and 7.8 for h = 0.001. Those two
// products are the masses that later tests hand to MassLawTau.
tagTRIMLAYER* Steel(double h) { return Layer(tagTRIMLAYER::typePlate, h, 7800, 2.1e11, 8.1e10); }
// The list order becomes the layer index order, starting at 0. An empty list gives a trim that has
// a coverage and no layers, which is enough for the coverage sums. The caller wraps the result in
// a unique_ptr or hands it to a map with AddTrim.
CTrim* TrimOf(double dCoverage, std::initializer_list<tagTRIMLAYER*> layers) {
    auto* pTrim = new CTrim;
    pTrim->SetCoverage(dCoverage);
    for (tagTRIMLAYER* p : layers) pTrim->AddLayer(p);
    return pTrim;
}

// Standard third-octave bands between two centres.
void ThirdOctaves(COctaveManager& bands, double dStart, double dEnd) {
    std::vector<double> c, lo, hi;
    // A failed ASSERT leaves this helper alone, not the test that called it, so the bands would
    // stay unset and the test would go on. Both end centres are included: 100 to 5000 gives 18
    // bands, 100 to 1000 gives 11.
    ASSERT_TRUE(BuildStandardBands(0, dStart, dEnd, c, lo, hi));
    bands.SetBands(0, c, lo, hi);
}

// A shell of one base layer between cavity "A" (positive side, volume 2) and "B" (negative).
struct Shell {
    // The set is released through ExternalRelease in the destructor. Tests declare the Shell
    // before the calculators that read it, so reverse destruction order ends the calculators
    // first.
    CTrimMapSet* set = new CTrimMapSet("S", "A", "B", nullptr);
    explicit Shell(tagTRIMLAYER* pBase, double dArea = 1.5, double dVolume = 2.0) {
        // Both sides describe the same plate, so each map gets its own copy of the base layer, the
        // same area and the same volume. A null pBase leaves both bases empty, which gives a shell
        // without mass.
        for (int side = 0; side < 2; ++side) {
            CTrimMap* pMap = set->GetTrimMap(side);
            if (pBase) pMap->AddBaseLayer(new tagTRIMLAYER(*pBase));
            pMap->SetShellArea(dArea);
            pMap->SetCavityVolume(dVolume);
        }
        delete pBase;
    }
    ~Shell() { set->ExternalRelease(); }
    CTrimMap* Positive() { return set->GetTrimMap(0); }
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// Changes the first match and leaves later ones alone. If nothing matches, the text stays as it
// was and the test is marked as failed, though the caller carries on.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The fixture model (a plate between two rooms) with changes, read from a temporary file.
class ModelFixture : public ::testing::Test {
protected:
    // One test also calls this by hand in a loop, so it has to give a fresh start each time: the
    // text is reloaded, which drops earlier edits. The message lists are not cleared here.
    void SetUp() override {
        context.onMessage = [this](UINT nID, const CString& strText) {
            ids.push_back(nID);
            texts.push_back(strText.GetString());
        };
        // The process number in the name keeps test processes that run at the same time out of
        // each other's folder.
        dir = fs::path(testing::TempDir()) / ("kv_trim_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        text = ReadFile(fs::path(KV_FIXTURES_DIR) / "solver" / "plate_two_rooms.ntf");
    }
    // The model stays null in a test that never calls Read, hence the check. The pointer is not
    // reset here, so whoever calls this by hand must null it before the framework calls it again.
    void TearDown() override {
        if (model) model->ExternalRelease();
        fs::remove_all(dir);
    }
    // Materials and sections go before the plate's section; face 1 (the plate's) gets trims.
    void AddBlocks(const std::string& blocks) { Replace(text, "UNIFORM_PLATEXSECTION", blocks + "\nUNIFORM_PLATEXSECTION"); }
    void TrimFace(const std::string& side, const std::string& trim) {
        // The match takes in the closing brace of the face so that the new side block lands inside
        // it; the replacement puts that brace back at the end. The first face with this ending is
        // the one changed.
        Replace(text, "\tNUMBER_OF_RINGS\t1\n}",
                "\tNUMBER_OF_RINGS\t1\n\t" + side + "\t{\n\t\tTRIM\t\"" + trim + "\"\n\t}\n}");
    }
    // Writes the current text to disk and parses it, so AddBlocks, TrimFace and Replace have an
    // effect only when called before it. The returned model still belongs to the fixture, and
    // TearDown releases it after the test's local database is gone.
    CModelData* Read() {
        const fs::path path = dir / "model.ntf";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before ReadModelFile opens it.
        std::ofstream(path, std::ios::binary) << text;
        model = new CModelData(nullptr);
        // An ASSERT cannot be used here because it returns without a value and this method returns
        // a pointer.
        EXPECT_TRUE(model->ReadModelFile(path.string().c_str()));
        // Areas and volumes come with the quick-script file, which these tests do without.
        CString plate("PLATE"), upper("UPPER"), lower("LOWER");
        // A name that is missing or belongs to another type gives null and is skipped. The two
        // rooms get different volumes, 1 and 2, so a map that took the wrong room can be told
        // apart.
        if (auto* p = dynamic_cast<CModelShell*>(model->FindSubsystem(plate, FALSE, FALSE))) p->m_dArea = 1.0;
        if (auto* p = dynamic_cast<CModelCavity*>(model->FindSubsystem(upper, FALSE, FALSE))) p->m_dVolume = 1.0;
        if (auto* p = dynamic_cast<CModelCavity*>(model->FindSubsystem(lower, FALSE, FALSE))) p->m_dVolume = 2.0;
        return model;
    }

    kvtest::CTestContext context;
    std::vector<UINT> ids;
    std::vector<std::string> texts;
    fs::path dir;
    std::string text;
    CModelData* model = nullptr;
};

// These numbers come back unchanged in the expected table of the database test. The wool has no
// moduli, and its layer is expected to hold zeros there. "Steel" and "Air", which the trim
// sections also name, are not defined here and come from the fixture file.
const char* const kTrimMaterials =
    "ISOTROPIC_SOLID\t\"Alu\"\t{\n\tDENSITY\t2700\n\tTENSILEMOD\t7e+10\n\tSHEARMOD\t2.6e+10\n}\n"
    "FOAM\t\"Foam\"\t{\n\tDENSITY\t30\n\tTENSILEMOD\t200000\n\tSHEARMOD\t80000\n\tFLOW_RESISTIVITY\t20000\n}\n"
    "FIBER\t\"Wool\"\t{\n\tDENSITY\t40\n\tFLOW_RESISTIVITY\t15000\n}\n"
    "ORTHOTROPIC_SOLID\t\"Wood\"\t{\n\tDENSITY\t500\n}\n";

}  // namespace

// ---- base of a shell ------------------------------------------------------------------------------

TEST(TrimBase, EquivalentPropertiesOfTheLayers) {
    const double h = 0.002, E = 2.1e11, G = 8.1e10, rho = 7800;
    // Poisson's ratio follows from the isotropic relation G = E / (2(1 + ν)). For this steel it is
    // 2.1e11 / 1.62e11 - 1, about 0.296.
    const double nu = E / (2 * G) - 1;
    // Copies the record out of a temporary owner that frees the heap one at the end of the line.
    // The calls below take the address of this local copy, and the same address may appear several
    // times as separate layers.
    tagTRIMLAYER plate = *std::unique_ptr<tagTRIMLAYER>(Steel(h));
    double m = 0, D = 0, eta = 0;

    CTrimMap::ComputeBaseProperties({&plate}, m, D, eta);
    // The factor is the rounded 0.08333, not 1/12, so the exact comparison has to use it too. The
    // two differ by about 4e-5 in relative terms, which is why the next check against the textbook
    // formula allows 1e-4. D is about 153.5 here.
    EXPECT_DOUBLE_EQ(0.08333 * E * h * h * h / (1 - nu * nu), D);
    EXPECT_NEAR(E * h * h * h / (12 * (1 - nu * nu)), D, 1e-4 * D);  // the plate's bending stiffness
    EXPECT_DOUBLE_EQ(rho * h, m);
    EXPECT_EQ(0.01, eta);

    // A bonded layer of the same plate: H = 2h, m = 2ρh.
    const double D0 = D;
    CTrimMap::ComputeBaseProperties({&plate, &plate}, m, D, eta);
    // The added layer contributes E h H² / (4(1 - ν²)) with H the whole stack, so 4h² stands for
    // (2h)². That is about 1842 on top of 153, giving about 1995.
    const double D1 = D0 + E * h * 4 * h * h / (4 * (1 - nu * nu));
    EXPECT_DOUBLE_EQ(2 * rho * h, m);
    EXPECT_DOUBLE_EQ(D1, D);
    // The first layer brings a loss factor of 0.01 and the bonded one 0.1, each weighted by its
    // own E h. With these numbers the stack comes to about 0.093.
    EXPECT_DOUBLE_EQ((0.01 * E * h + 0.1 * E * h) * 4 * h * h / (4 * D1), eta);

    // A third layer adds on the stack of three; a fourth one is not counted.
    const double eta1 = eta;
    CTrimMap::ComputeBaseProperties({&plate, &plate, &plate}, m, D, eta);
    const double D2 = D1 + E * h * 9 * h * h / (4 * (1 - nu * nu));
    EXPECT_DOUBLE_EQ(3 * rho * h, m);
    EXPECT_DOUBLE_EQ(D2, D);
    // The stack so far is turned back into an equivalent E h, namely 12(1 - ν²) D1 / h², and
    // weighted with its own loss factor before the new layer's 0.1 E h is added. The result is
    // about 0.80.
    EXPECT_DOUBLE_EQ((12 * (1 - nu * nu) * D1 * eta1 / (h * h) + 0.1 * E * h) * 9 * h * h / (4 * D2), eta);
    // With four layers all three results equal the two-layer ones, not the three-layer ones: the
    // mass is 31.2 rather than 46.8.
    CTrimMap::ComputeBaseProperties({&plate, &plate, &plate, &plate}, m, D, eta);
    EXPECT_DOUBLE_EQ(2 * rho * h, m);
    EXPECT_DOUBLE_EQ(D1, D);
    EXPECT_DOUBLE_EQ(eta1, eta);
}

TEST(TrimBase, TrimsLayersAndDifferences) {
    std::unique_ptr<CTrim> a(TrimOf(0.5, {Layer(0, 0.01, 1.21), Steel(0.001)}));
    std::unique_ptr<CTrim> b(TrimOf(0.5, {Layer(0, 0.01, 1.21), Steel(0.001)}));
    EXPECT_FALSE(a->Differs(*b));
    b->SetCoverage(0.4);
    EXPECT_TRUE(a->Differs(*b));
    b->SetCoverage(0.5);
    // The comparison has no tolerance: a relative change of 1e-7 in a single modulus already
    // counts as a difference.
    b->GetLayer(1)->dShearModulus *= 1.0000001;
    EXPECT_TRUE(a->Differs(*b));
    b->SwapLayers(0, 1);
    EXPECT_EQ(tagTRIMLAYER::typePlate, b->GetLayer(0)->nType);
    b->SwapLayers(0, 2);  // out of range: nothing
    b->RemoveLayer(2);
    EXPECT_EQ(2, b->GetLayerCount());
    EXPECT_EQ(nullptr, b->GetLayer(2));
    b->RemoveLayer(0);
    EXPECT_EQ(1, b->GetLayerCount());
    EXPECT_TRUE(a->Differs(*b));

    CTrimMap map("Positive", nullptr, "S", "A", 0), other("Positive", nullptr, "S", "A", 0);
    EXPECT_EQ(0.0, map.GetTotalCoverage());
    map.AddTrim(TrimOf(0.25, {}));
    map.AddTrim(TrimOf(0.5, {}));
    EXPECT_DOUBLE_EQ(0.75, map.GetTotalCoverage());
    EXPECT_TRUE(map.Differs(other));
    other.AddTrim(TrimOf(0.25, {}));
    other.AddTrim(TrimOf(0.5, {}));
    EXPECT_FALSE(map.Differs(other));
    CTrim stranger;
    // The pointer refers to an object on the stack, so RemoveTrim must look it up among its own
    // trims before it frees anything.
    map.RemoveTrim(&stranger);  // not in the map: nothing
    // The trims behind the removed one move up, so the 0.5 trim is now at index 0 and index 1 is
    // empty.
    map.RemoveTrim(map.GetTrim(0));
    EXPECT_EQ(1, map.GetTrimCount());
    EXPECT_EQ(nullptr, map.GetTrim(1));
}

// ---- the calculator --------------------------------------------------------------------------------

TEST(RadiationCalculator, BarePlateFollowsTheMassLawAtNormalIncidence) {
    Shell shell(Steel(0.002));
    COctaveManager bands;
    ThirdOctaves(bands, 100, 5000);
    CRadiationCalculator calculator(shell.set, &bands, "A");
    ASSERT_EQ(shell.Positive(), calculator.GetSideMap());
    // 50 and 8000 Hz lie outside the bands handed to the calculator: NormalTau works from the
    // angular frequency alone. At 100 Hz, ωm / 2ρ0c0 is about 11.8, so τ is about 0.0071.
    for (double f : {50.0, 100.0, 1000.0, 8000.0}) {
        const double w = 2 * M_PI * f;
        EXPECT_NEAR(MassLawTau(f, 15.6), calculator.NormalTau(w), 1e-9 * MassLawTau(f, 15.6)) << f;
    }
    // A layer of air on the plate changes nothing, at any angle.
    shell.Positive()->AddTrim(TrimOf(1.0, {Layer(tagTRIMLAYER::typeGap, 0.05, 1.21)}));
    for (double theta : {0.0, 0.4, 1.2}) {
        // A null current trim means the bare base. Tau uses whatever trim was set last, so both
        // cases set it explicitly before the call.
        calculator.SetCurrentTrim(nullptr);
        const double bare = calculator.Tau(2 * M_PI * 700, theta);
        calculator.SetCurrentTrim(shell.Positive()->GetTrim(0));
        EXPECT_NEAR(bare, calculator.Tau(2 * M_PI * 700, theta), 1e-12 * bare) << theta;
    }
    CRadiationCalculator::Complex A, B;
    // With both zero arguments the layer must behave as plain air: B is the wave number ω / c0,
    // about 12.8 at 700 Hz, and A / B is the impedance ρ0c0, about 415.
    calculator.PorousLayerProperties(2 * M_PI * 700, 0.0, 0.0, A, B);
    EXPECT_NEAR(2 * M_PI * 700 / kC0, B.real(), 1e-12);
    EXPECT_NEAR(kRho0 * kC0, (A / B).real(), 1e-9);
}

// Mass-law transmission loss of a 1 mm steel plate and a 25 mm concrete wall in the bands from
// 100 Hz to 5 kHz, against the band means of the textbook law.
TEST(RadiationCalculator, MassLawTransmissionLossOfWalls) {
    COctaveManager bands;
    ThirdOctaves(bands, 100, 5000);
    ASSERT_EQ(18, bands.GetCount());
    struct Wall {
        const char* name;
        double h, rho, E, G;
    };
    for (const Wall& w : {Wall{"steel 1 mm", 0.001, 7800, 2.1e11, 8.1e10}, Wall{"concrete 25 mm", 0.025, 2300, 3e10, 1.25e10}}) {
        SCOPED_TRACE(w.name);
        Shell shell(Layer(tagTRIMLAYER::typePlate, w.h, w.rho, w.E, w.G));
        CRadiationCalculator calculator(shell.set, &bands, "A");
        // The array belongs to the calculator, which hands out the same one on later calls, so the
        // test must neither free it nor use it after the calculator is gone.
        const double* tau = calculator.GetBareNormalTaus();
        ASSERT_NE(nullptr, tau);
        for (int i = 0; i < bands.GetCount(); ++i) {
            // τ itself is averaged over the band and the logarithm is taken afterwards. Averaging
            // decibels would give another value.
            const double expected = BandMean(bands.GetLowerFrequency(i), bands.GetUpperFrequency(i),
                                             [&](double f) { return MassLawTau(f, w.rho * w.h); });
            const double tl = -10 * std::log10(tau[i]), tlExpected = -10 * std::log10(expected);
            EXPECT_NEAR(tlExpected, tl, 1e-6 * tlExpected) << bands.GetFrequency(i);
        }
        // About 6 dB per octave once well above the mass-air resonance.
        EXPECT_NEAR(6.0, -10 * std::log10(tau[17] / tau[14]), 0.3);
    }
}

TEST(RadiationCalculator, DiffuseAverageOfFullTransmission) {
    // A base without mass transmits everything: τ ≡ 1 at every angle.
    Shell shell(nullptr);
    COctaveManager bands;
    ThirdOctaves(bands, 100, 200);
    for (BOOL bFine : {FALSE, TRUE}) {
        CRadiationCalculator calculator(shell.set, &bands, "A", bFine);
        // The quarter circle is cut into 50 steps, or 270 with the fine flag. The end angles add
        // nothing because sin 2θ is zero there.
        const double dTheta = M_PI * 0.5 / (bFine ? 270 : 50);
        EXPECT_EQ(1.0, calculator.NormalTau(2 * M_PI * 100));
        // Σ sin(2kΔθ) over 0 < k < N is cot Δθ: 49 angles, or 269 with the fine flag.
        EXPECT_NEAR(dTheta / std::tan(dTheta), calculator.DiffuseTau(2 * M_PI * 100), 1e-12);
        EXPECT_NEAR(1.0, calculator.DiffuseTau(2 * M_PI * 100), 0.01);
    }
}

TEST(RadiationCalculator, PartialTrimWeighsTrimmedAndBareTransmission) {
    Shell shell(Steel(0.001));
    shell.Positive()->AddTrim(
        TrimOf(0.4, {Layer(tagTRIMLAYER::typeFoam, 0.03, 30, 2e5, 8e4, 20000), Steel(0.0005)}));
    COctaveManager bands;
    ThirdOctaves(bands, 200, 2000);
    CRadiationCalculator calculator(shell.set, &bands, "A");
    const double* bareNormal = calculator.GetBareNormalTaus();
    const double* normal = calculator.GetNormalTaus();
    const double* bareDiffuse = calculator.GetBareDiffuseTaus();
    const double* diffuse = calculator.GetDiffuseTaus();
    CTrim* pTrim = shell.Positive()->GetTrim(0);
    // The trimmed diffuse average is the last of the four calls above, so its trim is still
    // selected. Code that then calls Tau or an average directly gets that trim unless it sets
    // another.
    EXPECT_EQ(pTrim, calculator.GetCurrentTrim());  // left at the last trim used
    for (int i = 0; i < bands.GetCount(); ++i) {
        calculator.SetCurrentTrim(pTrim);
        const double lo = bands.GetLowerFrequency(i), hi = bands.GetUpperFrequency(i);
        const double trimmedNormal = calculator.AverageNormalTau(lo, hi);
        const double trimmedDiffuse = calculator.AverageDiffuseTau(lo, hi);
        // The transmission is weighted by area: the covered 0.4 uses the trimmed τ and the
        // remaining 0.6 the bare one. The bare share also has to come from the same band average,
        // or the tight tolerance fails.
        EXPECT_NEAR(0.4 * trimmedNormal + 0.6 * bareNormal[i], normal[i], 1e-12 * normal[i]);
        EXPECT_NEAR(0.4 * trimmedDiffuse + 0.6 * bareDiffuse[i], diffuse[i], 1e-12 * diffuse[i]);
        EXPECT_LT(trimmedNormal, bareNormal[i]);  // the trim adds mass and losses
    }
    // The arrays are kept: a second call gives the same array.
    EXPECT_EQ(normal, calculator.GetNormalTaus());
}

TEST(RadiationCalculator, Absorption) {
    Shell shell(Steel(0.001));
    COctaveManager bands;
    ThirdOctaves(bands, 250, 4000);
    // Each state of the trims gets its own calculator. The arrays of an earlier one are kept, so
    // they would not follow a later AddTrim or RemoveTrim.
    CRadiationCalculator untrimmed(shell.set, &bands, "A");
    const double* trimmedTau = untrimmed.GetNormalTaus();
    const double* bareTau = untrimmed.GetBareNormalTaus();
    const double* alpha = untrimmed.GetAbsorptions();
    for (int i = 0; i < bands.GetCount(); ++i) {
        EXPECT_EQ(bareTau[i], trimmedTau[i]);  // no trims: the trimmed values are the bare ones
        EXPECT_EQ(0.0, alpha[i]);
    }

    shell.Positive()->AddTrim(TrimOf(1.0, {Steel(0.001), Steel(0.002)}));
    CRadiationCalculator plates(shell.set, &bands, "A");
    for (int i = 0; i < bands.GetCount(); ++i) EXPECT_EQ(0.0, plates.GetAbsorptions()[i]);  // stays rigid

    // The full-coverage trim has to go first, otherwise the coverages would add up to 1.5.
    shell.Positive()->RemoveTrim(shell.Positive()->GetTrim(0));
    shell.Positive()->AddTrim(TrimOf(0.5, {Layer(tagTRIMLAYER::typeFiber, 0.05, 40, 0, 0, 15000)}));
    CRadiationCalculator fibre(shell.set, &bands, "A");
    const double* a = fibre.GetAbsorptions();
    for (int i = 0; i < bands.GetCount(); ++i) {
        EXPECT_GT(a[i], 0.0);
        // An absorption coefficient cannot exceed 1, and it is scaled by the coverage of 0.5.
        EXPECT_LT(a[i], 0.5);  // half the area at most
    }
    EXPECT_GT(a[bands.GetCount() - 1], a[0]);  // a blanket absorbs more at high frequencies
    std::vector<double> dlf(static_cast<std::size_t>(bands.GetCount()));
    ASSERT_TRUE(fibre.GetAddedCavityDlfs(dlf.data(), bands.GetCount()));
    // The added loss factor is c0 S α / (4 V ω), with the Shell defaults S = 1.5 and V = 2, so it
    // is 64.3 α / ω. An α of 0.1 at 250 Hz would give about 0.0041.
    for (int i = 0; i < bands.GetCount(); ++i)
        EXPECT_NEAR(1.5 * kC0 * 0.25 / 2.0 * a[i] / (2 * M_PI * bands.GetFrequency(i)), dlf[i], 1e-15);
}

TEST(RadiationCalculator, BandLimits) {
    Shell shell(Steel(0.001));
    COctaveManager bands;
    ThirdOctaves(bands, 100, 100);
    CRadiationCalculator calculator(shell.set, &bands, "A");
    // An upper limit below the lower one gives zero instead of a division by an empty count. The
    // limits are passed in directly, so they need not belong to the one band set up here.
    EXPECT_EQ(0.0, calculator.AverageNormalTau(200, 100));
    // A band without width is its one frequency (and ends).
    EXPECT_NEAR(MassLawTau(150, 7.8), calculator.AverageNormalTau(150, 150), 1e-12);
    // The step is 23.1 / 20 = 1.155. Whether the sample at the upper limit still counts depends on
    // rounding in the repeated addition, so BandMean has to add up the steps in the same way as
    // the calculator to agree to 1e-12.
    const double mean = BandMean(89.1, 112.2, [](double f) { return MassLawTau(f, 7.8); });
    EXPECT_NEAR(mean, calculator.AverageNormalTau(89.1, 112.2), 1e-12 * mean);
}

TEST(RadiationCalculator, WithoutSideMapItFails) {
    Shell shell(Steel(0.001));
    COctaveManager bands;
    ThirdOctaves(bands, 100, 200);
    CRadiationCalculator calculator(shell.set, &bands, "NOWHERE");
    EXPECT_EQ(nullptr, calculator.GetSideMap());
    EXPECT_EQ(nullptr, calculator.GetNormalTaus());
    EXPECT_EQ(nullptr, calculator.GetAbsorptions());
    // The values start at 7 so that the check below can tell a cleared buffer from an untouched
    // one: the failing call still writes zeros.
    std::vector<double> values(4, 7.0);
    EXPECT_FALSE(calculator.GetMassLawClfs(values.data(), 4));
    EXPECT_EQ(std::vector<double>(4, 0.0), values);
    // The negative side when its cavity is named; a cavity without volume gives no CLF.
    CRadiationCalculator negative(shell.set, &bands, "B");
    EXPECT_EQ(shell.set->GetTrimMap(1), negative.GetSideMap());
    // The calculator already exists at this point, so the volume is read from the map when the
    // factors are asked for, not when the calculator is built.
    shell.set->GetTrimMap(1)->SetCavityVolume(0.0);
    EXPECT_FALSE(negative.GetMassLawClfs(values.data(), 4));
}

TEST(RadiationCalculator, MassLawClfOfTheSide) {
    Shell shell(Steel(0.001), 1.5, 2.0);
    COctaveManager bands;
    ThirdOctaves(bands, 100, 1000);
    CRadiationCalculator calculator(shell.set, &bands, "A");
    // The buffer is two entries longer than the 11 bands. The surplus entries must come back as
    // zero, and the starting -1 shows whether they were written.
    std::vector<double> eta(13, -1.0);
    ASSERT_TRUE(calculator.GetMassLawClfs(eta.data(), 13));
    for (int i = 0; i < 11; ++i) {
        const double tau = BandMean(bands.GetLowerFrequency(i), bands.GetUpperFrequency(i),
                                    [](double f) { return MassLawTau(f, 7.8); });
        // The coupling loss factor is c0 S τ / (4 ω V). With S = 1.5, V = 2 and τ near 0.028 at
        // 100 Hz it is about 0.0028.
        const double expected = kC0 * 1.5 * tau / (4 * 2 * M_PI * bands.GetFrequency(i) * 2.0);
        EXPECT_NEAR(expected, eta[i], 1e-6 * expected);
    }
    EXPECT_EQ(0.0, eta[11]);
    EXPECT_EQ(0.0, eta[12]);
}

// ---- the database of an imported model ------------------------------------------------------------

TEST_F(ModelFixture, DatabaseOfAPlateBetweenTwoRooms) {
    AddBlocks(std::string(kTrimMaterials) +
              "TRIMXSECTION\t\"Lining\"\t{\n"
              "\tLAYER\t{\n\t\tMATERIAL\t\"Steel\"\n\t\tTHICKNESS\t0.001\n\t}\n"
              "\tLAYER\t{\n\t\tMATERIAL\t\"Foam\"\n\t\tTHICKNESS\t0.02\n\t}\n"
              "\tGAP\t{\n\t\tFLUID\t\"Air\"\n\t\tTHICKNESS\t0.01\n\t}\n"
              "\tLAYER\t{\n\t\tMATERIAL\t\"Wool\"\n\t\tTHICKNESS\t0.03\n\t}\n"
              "\tLAYER\t{\n\t\tMATERIAL\t\"Missing\"\n\t\tTHICKNESS\t0.03\n\t}\n"
              "\tLAYER\t{\n\t\tMATERIAL\t\"Alu\"\n\t\tTHICKNESS\t0.0005\n\t}\n}\n");
    TrimFace("NEGATIVE_FACE", "Lining");
    CModelData* pModel = Read();
    // Reading the model must be silent, so that the one message counted further down can be put
    // down to Build.
    ASSERT_TRUE(ids.empty());

    CTrimDatabase database(nullptr);
    ASSERT_TRUE(database.Build(pModel));
    ASSERT_EQ(1, database.GetChildCount());
    // The shell is called "PLATE" in the model, so the lookup by name ignores case.
    CTrimMapSet* pSet = database.FindTrimMapSet("plate");
    ASSERT_NE(nullptr, pSet);
    EXPECT_EQ(pSet, database.GetTrimMapSet(0));
    EXPECT_EQ(CString("UPPER"), pSet->GetCavityName(0));  // the face normal points up
    EXPECT_EQ(CString("LOWER"), pSet->GetCavityName(1));
    EXPECT_EQ(nullptr, pSet->GetTrimMap(2));
    EXPECT_EQ(CString(), pSet->GetCavityName(-1));

    // The positive side: the plate alone, no trim.
    CTrimMap* pPositive = database.GetTrimMap(0, 0);
    ASSERT_EQ(1, pPositive->GetBaseLayerCount());
    EXPECT_EQ(0, pPositive->GetTrimCount());
    double m, D, eta;
    pPositive->GetBaseProperties(m, D, eta);
    EXPECT_DOUBLE_EQ(7.8, m);
    EXPECT_EQ(0.01, eta);

    // The negative side: the steel layer joins the base; the rest, outermost first, is the trim
    // (the missing material dropped and reported).
    CTrimMap* pNegative = database.GetTrimMap("PLATE", 1);
    ASSERT_EQ(2, pNegative->GetBaseLayerCount());
    pNegative->GetBaseProperties(m, D, eta);
    EXPECT_DOUBLE_EQ(15.6, m);
    ASSERT_EQ(1, pNegative->GetTrimCount());
    EXPECT_EQ(1.0, pNegative->GetTotalCoverage());
    CTrim* pTrim = pNegative->GetTrim(0);
    // The section has six layers. The steel went to the base and the missing material was dropped,
    // which leaves four.
    ASSERT_EQ(4, pTrim->GetLayerCount());
    struct Expected {
        int type;
        double h, rho, E, G, sigma;
    };
    // This is the reverse of the order in the section: the aluminium, written last, comes first,
    // and the foam next to the shell comes last. The aluminium stays in the trim although it is a
    // plate, because it does not lie directly against the base.
    const Expected expected[] = {{1, 0.0005, 2700, 7e10, 2.6e10, 0},
                                 {4, 0.03, 40, 0, 0, 15000},
                                 {0, 0.01, 1.21, 0, 0, 0},
                                 {3, 0.02, 30, 2e5, 8e4, 20000}};
    for (int i = 0; i < 4; ++i) {
        const tagTRIMLAYER& l = *pTrim->GetLayer(i);
        EXPECT_EQ(expected[i].type, l.nType) << i;
        EXPECT_EQ(expected[i].h, l.dThickness) << i;
        EXPECT_EQ(expected[i].rho, l.dDensity) << i;
        EXPECT_EQ(expected[i].E, l.dTensileModulus) << i;
        EXPECT_EQ(expected[i].G, l.dShearModulus) << i;
        EXPECT_EQ(expected[i].sigma, l.dFlowResistivity) << i;
    }
    ASSERT_EQ(1u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("Missing"));

    // A trim of the other database differs; a shell that the other database lacks does not.
    CTrimDatabase other(nullptr);
    other.Build(pModel);
    EXPECT_FALSE(pSet->DiffersFrom(&other, 1));
    other.GetTrimMap("PLATE", 1)->GetTrim(0)->SetCoverage(0.5);
    EXPECT_TRUE(pSet->DiffersFrom(&other, 1));
    EXPECT_FALSE(pSet->DiffersFrom(&other, 0));
    other.RemoveAllChildren();
    EXPECT_FALSE(pSet->DiffersFrom(&other, 1));
}

TEST_F(ModelFixture, SolidSectionJoinsTheBaseAndMakesNoTrim) {
    AddBlocks("TRIMXSECTION\t\"Skin\"\t{\n\tLAYER\t{\n\t\tMATERIAL\t\"Steel\"\n\t\tTHICKNESS\t0.001\n\t}\n"
              "\tLAYER\t{\n\t\tMATERIAL\t\"Steel\"\n\t\tTHICKNESS\t0.001\n\t}\n}\n");
    TrimFace("POSITIVE_FACE", "Skin");
    CTrimDatabase database(nullptr);
    database.Build(Read());
    CTrimMap* pMap = database.GetTrimMap("PLATE", 0);
    ASSERT_NE(nullptr, pMap);
    // Both skin layers join the plate, so 1 + 2 = 3. No trim without layers is left behind, and
    // the coverage therefore stays 0 rather than 1.
    EXPECT_EQ(3, pMap->GetBaseLayerCount());
    EXPECT_EQ(0, pMap->GetTrimCount());
    EXPECT_EQ(0.0, pMap->GetTotalCoverage());
    EXPECT_TRUE(ids.empty());
}

TEST_F(ModelFixture, CavitySidesAndSingleCavities) {
    // The lower room alone on the junction: it lies on the negative side, the positive map has no
    // cavity and no volume.
    Replace(text, "CAVITY_AREA_CONNECTION\t\"C2\"\t{\n\tCAVITY\t\"UPPER\"\n\tCONNECTED_TO\t\"J_PLATE\"\n}\n", "");
    CTrimDatabase database(nullptr);
    database.Build(Read());
    // One cavity is enough for the shell to get its set. The lone room keeps the side its position
    // gives it and does not move up to side 0.
    ASSERT_EQ(1, database.GetChildCount());
    EXPECT_EQ(CString(), database.GetTrimMap(0, 0)->GetCavityName());
    EXPECT_EQ(0.0, database.GetTrimMap(0, 0)->GetCavityVolume());
    EXPECT_EQ(CString("LOWER"), database.GetTrimMap(0, 1)->GetCavityName());
}

TEST_F(ModelFixture, BaseNeedsAUniformPlateOfAnIsotropicSolid) {
    struct Case {
        const char* what;
        const char* blocks;
        const char* section;
        // Zero means that the message number is not checked, only that exactly one message
        // arrived.
        UINT id;
    } cases[] = {
        {"composite section", "COMPOSITE_PLATEXSECTION\t\"Layers\"\t{\n}\n", "Layers", 8097},
        {"orthotropic material", "ORTHOTROPIC_SOLID\t\"Wood\"\t{\n\tDENSITY\t500\n}\nUNIFORM_PLATEXSECTION\t\"Board\"\t{\n\tMATERIAL\t\"Wood\"\n\tTHICKNESS\t0.01\n}\n", "Board", 8098},
        {"missing section", "", "Nothing", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once. Running it again reloads the text, so each
        // case starts without the changes of the one before.
        SetUp();
        if (*c.blocks) AddBlocks(c.blocks);
        // The trailing FACE in the pattern ties the match to the plate's reference to its section
        // and not to the section's own definition.
        Replace(text, "XSECTION\t\"Steel 1mm\"\n\tFACE", std::string("XSECTION\t\"") + c.section + "\"\n\tFACE");
        CModelData* pModel = Read();
        // Messages from reading the changed model are dropped, so the count below covers
        // InitFromModel alone.
        ids.clear();
        CTrimMapSet set("PLATE", "UPPER", "LOWER", nullptr);
        CTrimMap* pMap = set.GetTrimMap(0);
        EXPECT_FALSE(pMap->InitFromModel(pModel));
        EXPECT_EQ(0, pMap->GetBaseLayerCount());
        double m, D, eta;
        pMap->GetBaseProperties(m, D, eta);
        EXPECT_EQ(0.0, m + D + eta);
        EXPECT_DOUBLE_EQ(1.0, pMap->GetCavityVolume());  // the rest is taken
        ASSERT_EQ(1u, ids.size());
        if (c.id) {
            EXPECT_EQ(c.id, ids[0]);
        }
        TearDown();
        // TearDown has just released this model. Without the reset, the framework's closing
        // TearDown would release it a second time.
        model = nullptr;
    }
    // Leaves the fixture as the framework expects it before its own TearDown, with the folder in
    // place and no model.
    SetUp();
}

TEST_F(ModelFixture, MissingShellOrJunctionsLeaveThingsAlone) {
    CModelData* pModel = Read();
    CTrimMapSet set("NOPLATE", "UPPER", "", nullptr);
    CTrimMap* pMap = set.GetTrimMap(0);
    pMap->AddTrim(TrimOf(0.5, {}));
    EXPECT_FALSE(pMap->InitFromModel(pModel));
    EXPECT_EQ(1, pMap->GetTrimCount());  // unchanged
    ASSERT_EQ(1u, ids.size());           // the lookup's message

    // Without a junction set nothing is built (reported).
    CMElement* pJunctions = pModel->GetJunctionSet(FALSE);
    ASSERT_NE(nullptr, pJunctions);
    pModel->RemoveChild(pJunctions, TRUE);
    CTrimDatabase database(nullptr);
    // The old entry shows that a failed Build still clears what the database held before.
    database.AddChild(new CTrimMapSet("OLD", "", "", &database));
    EXPECT_FALSE(database.Build(pModel));
    EXPECT_EQ(0, database.GetChildCount());
    // The first message is left from the plate lookup above, so the one from Build is at index 1.
    ASSERT_EQ(2u, ids.size());
    EXPECT_EQ(7540u, ids[1]);
}

TEST_F(ModelFixture, ArchiveFormKeepsEverything) {
    AddBlocks(std::string(kTrimMaterials) +
              "TRIMXSECTION\t\"Lining\"\t{\n\tLAYER\t{\n\t\tMATERIAL\t\"Alu\"\n\t\tTHICKNESS\t0.001\n\t}\n"
              "\tLAYER\t{\n\t\tMATERIAL\t\"Foam\"\n\t\tTHICKNESS\t0.02\n\t}\n}\n");
    TrimFace("POSITIVE_FACE", "Lining");
    CTrimDatabase database(nullptr);
    database.Build(Read());
    // Only the positive face is trimmed in the file. Adding a trim by hand puts one on each side,
    // so a copy that loses or swaps sides is noticed.
    database.GetTrimMap(0, 1)->AddTrim(TrimOf(0.3, {Layer(tagTRIMLAYER::typeGap, 0.01, 1.21)}));

    auto* pCopy = static_cast<CTrimDatabase*>(database.Duplicate(nullptr));
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(CString("Trim Database"), pCopy->GetName());
    EXPECT_EQ(45, pCopy->GetID());
    ASSERT_EQ(1, pCopy->GetChildCount());
    CTrimMapSet* pSet = pCopy->GetTrimMapSet(0);
    EXPECT_EQ(46, pSet->GetID());
    // The parent must be the copy. A link back to the original database would dangle once that one
    // is gone.
    EXPECT_EQ(pCopy, pSet->GetParent());
    for (int side = 0; side < 2; ++side) {
        CTrimMap* pMine = database.GetTrimMap(0, side);
        CTrimMap* pTheirs = pSet->GetTrimMap(side);
        ASSERT_NE(nullptr, pTheirs);
        EXPECT_EQ(pSet, pTheirs->GetParent());
        EXPECT_EQ(63, pTheirs->GetID());
        EXPECT_FALSE(pMine->Differs(*pTheirs));
        EXPECT_EQ(pMine->GetCavityName(), pTheirs->GetCavityName());
        EXPECT_EQ(pMine->GetShellName(), pTheirs->GetShellName());
        EXPECT_EQ(pMine->GetSide(), pTheirs->GetSide());
        EXPECT_EQ(pMine->GetShellArea(), pTheirs->GetShellArea());
        EXPECT_EQ(pMine->GetShellPerimeter(), pTheirs->GetShellPerimeter());
        EXPECT_EQ(pMine->GetCavityVolume(), pTheirs->GetCavityVolume());
        ASSERT_EQ(pMine->GetBaseLayerCount(), pTheirs->GetBaseLayerCount());
        for (int i = 0; i < pMine->GetBaseLayerCount(); ++i)
            EXPECT_TRUE(*pMine->GetBaseLayer(i) == *pTheirs->GetBaseLayer(i));
        double a[3], b[3];
        pMine->GetBaseProperties(a[0], a[1], a[2]);
        pTheirs->GetBaseProperties(b[0], b[1], b[2]);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]);
    }
    EXPECT_EQ(1, pSet->GetTrimMap(0)->GetTrimCount());
    EXPECT_EQ(1, pSet->GetTrimMap(1)->GetTrimCount());
    pCopy->ExternalRelease();

    // A trim record is 44 bytes a layer after its count, then the coverage.
    CMemFile file;
    {
        // The inner scope ends the archive before the length is read. Its destructor flushes the
        // buffer, and until then the file may be too short.
        CArchive ar(&file, CArchive::store);
        std::unique_ptr<CTrim>(TrimOf(0.25, {Layer(3, 0.02, 30, 1, 2, 3)}))->Serialize(ar);
    }
    // That makes 56 bytes in all. A layer's 44 are 4 for the type and five values of 8, with no
    // padding between them.
    EXPECT_EQ(4u + 44u + 8u, file.GetLength());

    // A damaged count does not make the reader allocate.
    CMemFile damaged;
    {
        CArchive ar(&damaged, CArchive::store);
        // The stream holds this count and nothing after it. At 44 bytes a layer it would ask for
        // about 94 GB.
        ar << static_cast<DWORD>(0x7FFFFFFF);
    }
    // Writing left the position behind the count, so without going back the reader would meet the
    // end of the file at once and the count would not be tested.
    damaged.SeekToBegin();
    CArchive in(&damaged, CArchive::load);
    CTrim trim;
    EXPECT_THROW(trim.Serialize(in), CArchiveException);
}
