/*
 * Checks the structural parameters of SEA plates: layer data from the imported model, point
 * impedance, modal density, tensile modulus and coherence. Most tests build a measured project,
 * take a results project from it, add parameter elements as children and compare the values of one
 * band with figures worked out by hand. The elements find their input in each other through that
 * project, so which siblings exist when Calculate runs decides the outcome. Modal density and
 * tensile modulus start from the impedance element, and the modulus can take the energy element
 * instead, as a registry setting directs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "expsea/CalcPlateProps.h"
#include "expsea/SEACoherence.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEAImpedance.h"
#include "expsea/SEAModalDensity.h"
#include "expsea/SEAProject.h"
#include "expsea/SEATensileMod.h"
#include "import/ModelData.h"
#include "import/ModelFunction.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "platform/settings/Registry.h"
#include "solver/ASEAModelData.h"
#include "support/MeasuredProjectBuilder.h"
#include "expsea/PlateModelTestUtil.h"

namespace SEAStructuralParamsTest_cpp {

using kvtest::CMeasuredProjectBuilder;

using kvtest::Released;

using platetest::LayerSpec;
using platetest::PlateModel;

// The measured test context with the plate model as the project's analytical model and a
// settings key of its own, emptied before and after.
class CPlateContext : public kvtest::CMeasuredTestContext {
public:
    // The virtual GetOptionsKeyPath resolves to this class's override in the constructor and the
    // destructor, so the key deleted is the tests' own. Clearing it first keeps a value left by an
    // aborted run from choosing the calculation path.
    CPlateContext() { RegDeleteTree(HKEY_CURRENT_USER, GetOptionsKeyPath()); }
    ~CPlateContext() override { RegDeleteTree(HKEY_CURRENT_USER, GetOptionsKeyPath()); }
    CHSEAData* GetAnalyticalModel() override { return plates.analytical; }
    CString GetOptionsKeyPath() override { return "Software\\KELVOR2 tests\\SEA structural parameters"; }
    // A failed ASSERT_EQ leaves only this function, not the calling test, which then runs on with
    // the setting absent.
    void SetDword(const char* pszName, DWORD dwValue) {
        HKEY hKey = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKey(HKEY_CURRENT_USER, GetOptionsKeyPath(), &hKey));
        RegSetValueEx(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue);
        RegCloseKey(hKey);
    }
    PlateModel plates;
};

// The transfer function ignores its five indices, so every line of every response gets the same
// value and band means can be predicted exactly.
kvtest::TransferFunction Constant(std::complex<double> v) {
    return [v](int, int, int, int, int) { return v; };
}

}  // namespace SEAStructuralParamsTest_cpp

TEST(CalcPlateProps, LayersOfUniformAndCompositePlates) {
    using namespace SEAStructuralParamsTest_cpp;
    PlateModel m;
    // Thickness, density and modulus of the one layer: the mass per area is 0.002 * 7800 = 15.6,
    // independent of the area 2.5.
    m.AddUniform("STEEL", 2.5, {0.002, 7800.0, 2.1e11});
    m.AddComposite("DAMPED", 1.0, {{0.001, 2700.0, 7e10}, {0.002, 1000.0, 1e9, true, 2.0}});
    m.AddComposite("MIXED", 1.0, {{0.001, 2700.0, 7e10}, {0.002, 1000.0, 0.0, false}});
    m.AddEd("DAMPED", {1.0, 2.0});
    CCalcPlateProps props(m.model);
    double area = 0, density = 0, g = 0;
    std::vector<tagLAYER> layers;
    CModelSpectrum* pEd = nullptr;

    ASSERT_EQ(1, props.GetPlateProperties("STEEL", area, density, layers, g, pEd));
    EXPECT_EQ(2.5, area);
    EXPECT_NEAR(15.6, density, 1e-12);
    ASSERT_EQ(1u, layers.size());
    EXPECT_EQ(0.3, layers[0].dPoisson);
    EXPECT_EQ(2.1e11, layers[0].dTensileMod);
    EXPECT_EQ(0.0, g);
    EXPECT_EQ(nullptr, pEd);

    // The same output variables are passed again on purpose. The list holds 2 layers and not 3, so
    // a call replaces the earlier result instead of adding to it. The mass per area is 0.001 *
    // 2700 + 0.002 * 1000 = 4.7.
    ASSERT_EQ(1, props.GetPlateProperties("DAMPED-F", area, density, layers, g, pEd)) << "the wave suffix is dropped";
    EXPECT_EQ(2u, layers.size());
    EXPECT_NEAR(2.7 + 2.0, density, 1e-12);
    EXPECT_EQ(2.0, g);
    ASSERT_TRUE(pEd);
    EXPECT_EQ(2u, pEd->GetValues().size());

    // A layer that is no isotropic solid empties the list; the result is still 1.
    EXPECT_EQ(1, props.GetPlateProperties("MIXED", area, density, layers, g, pEd));
    EXPECT_TRUE(layers.empty());
    // The 4.7 of the call before must not survive: the result is 1 here too, so a caller has to
    // look at the empty list to notice that the plate is unusable.
    EXPECT_EQ(0.0, density);
    EXPECT_EQ(0, props.GetPlateProperties("NONE", area, density, layers, g, pEd));
    // A calculator without a model answers like one that does not know the plate.
    EXPECT_EQ(0, CCalcPlateProps(nullptr).GetPlateProperties("STEEL", area, density, layers, g, pEd));
}

TEST(SEAImpedance, DrivingPointImpedancePerLocalPointAndItsMeans) {
    using namespace SEAStructuralParamsTest_cpp;
    CPlateContext context;
    std::vector<UINT> messages;
    context.onMessage = [&messages](UINT nID, const CString&) { messages.push_back(nID); };
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 2, 10.0}, {"ROOM", true, 1, 30.0}});
    // Response 0.01 of the unit source: Z = 100; a response of -0.02 gives Z = -50, whose real
    // part is not positive.
    b.AddExcitation(0, 0, 1, Constant({0.01, 0.0}));
    b.AddExcitation(0, 1, 1, Constant({-0.02, 0.0}));
    b.Experiment()->SetExpTypeCode(25);
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    auto* z = new CSEAImpedance(p);
    p->AddChild(z);
    EXPECT_EQ(2, z->GetPointCount());
    EXPECT_EQ(1, z->Calculate());
    const int band = b.BandIndex(125.0);
    EXPECT_NEAR(100.0, z->GetLPImpedance(0, 0, band).real(), 1e-3);
    EXPECT_NEAR(0.0, z->GetLPImpedance(0, 0, band).imag(), 1e-3);
    EXPECT_EQ(0.0, z->GetLPImpedance(0, 1, band).real()) << "no line with a positive real part";
    EXPECT_NEAR(50.0, z->GetLPAbsImpedance(0, 1, band), 1e-3);
    EXPECT_EQ(1, z->GetCalcFlag(0, 0));
    // The second index of GetValue selects the kind of mean, not a slot. Kind 0 averages real
    // parts and leaves out the point with -50, giving 100; kind 1 averages magnitudes, (100 + 50)
    // / 2 = 75.
    EXPECT_NEAR(100.0, z->GetValue(0, 0, band), 1e-3) << "only the LP with a positive real part";
    EXPECT_NEAR(75.0, z->GetValue(0, 1, band), 1e-3) << "the magnitudes of every LP";
    EXPECT_EQ(0, z->GetCalcFlag(1, 1)) << "an acoustic slot has no impedance";
    EXPECT_EQ(std::complex<double>(), z->GetLPImpedance(0, 2, band)) << "outside the table";
    EXPECT_TRUE(messages.empty()) << "a band without positive impedance goes to the log only";
}

TEST(SEAModalDensity, PointMobilityGapsAndMeans) {
    // The expected figure is 2 m Re(1/Z) / pi = 2 * 10 * 0.01 / pi. A purely imaginary impedance
    // has no real mobility and so gives 0.
    EXPECT_NEAR(0.063662, CSEAModalDensity::PointModalDensity({100.0, 0.0}, 10.0), 1e-6);
    EXPECT_EQ(0.0, CSEAModalDensity::PointModalDensity({0.0, 50.0}, 10.0));
    // Both bounds are inclusive. Zeros before the first value take that value, and a later zero
    // takes the value below it: index 3 becomes 5, neither 7 nor a mean of the two.
    double v[5] = {0, 0, 5, 0, 7};
    CSEAModalDensity::FillGaps(v, 0, 4);
    EXPECT_EQ((std::vector<double>{5, 5, 5, 5, 7}), std::vector<double>(v, v + 5));
    double tail[4] = {3, 0, 0, 0};
    CSEAModalDensity::FillGaps(tail, 0, 3);
    EXPECT_EQ((std::vector<double>{3, 3, 3, 3}), std::vector<double>(tail, tail + 4));
    // The zero is left out of both the product and the count: sqrt(2 * 8) = 4. With nothing
    // positive left the result is 0.
    const double lp[3] = {2.0, 0.0, 8.0};
    EXPECT_NEAR(4.0, CSEAModalDensity::GeometricMeanOfPositive(lp, 3), 1e-12);
    EXPECT_EQ(0.0, CSEAModalDensity::GeometricMeanOfPositive(lp + 1, 1));
}

// The modal density of a 10 kg plate from an impedance of 100, with the plate mass from the
// imported model; it needs a tensile-modulus element; the reciprocity ratio with n(1) = 0 is 0.
TEST(SEAModalDensity, PlateMassFromTheModelAndTheReciprocityCheck) {
    using namespace SEAStructuralParamsTest_cpp;
    CPlateContext context;
    // The plate mass follows from the model as 2.0 * 0.001 * 5000 = 10.
    context.plates.AddUniform("DECK", 2.0, {0.001, 5000.0, 2e11});
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 2, 10.0}, {"WALL", false, 1, 20.0}});
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    auto* z = new CSEAImpedance(p);
    p->AddChild(z);
    for (int bnd = z->GetFirstBand(); bnd <= z->GetLastBand(); bnd++) {
        z->SetLPImpedance(0, 0, bnd, {100.0, 0.0});
        // The imaginary part makes this point differ from the first: Re(1/Z) = 100 / (100^2 +
        // 30^2) = 0.00917, not 0.01.
        z->SetLPImpedance(0, 1, bnd, {100.0, 30.0});
    }
    auto* n = new CSEAModalDensity(p);
    p->AddChild(n);
    EXPECT_EQ(0.0, n->GetPlateMass(0)) << "no tensile-modulus element";
    auto* e = new CSEATensileMod(p);
    p->AddChild(e);
    EXPECT_NEAR(10.0, n->GetPlateMass(0), 1e-12);
    EXPECT_EQ(0.0, n->GetPlateMass(1)) << "no shell named WALL";
    auto* eta = new CSEAParamElement("CLFs & Total DLFs", p, kKindSEALossFactor);
    p->AddChild(eta);
    for (int bnd = 0; bnd < 50; bnd++) {
        eta->SetValue(0, 1, bnd, 0.01);
        eta->SetValue(1, 0, bnd, 0.02);
    }
    eta->SetCalcFlag(0, 1, 1);
    eta->SetCalcFlag(1, 0, 1);
    n->SetCalcFlag(1, 1, 1);  // slot 1 flagged, but without values: n(1) = 0
    EXPECT_EQ(1, n->Calculate());
    const int band = b.BandIndex(125.0);
    EXPECT_NEAR(0.063662, n->GetLPModalDensity(0, 0, band), 1e-6);
    // The factor 20 is twice the plate mass of 10. The point gets about 0.0584, and the slot value
    // is the geometric mean with the first point's 0.0637, about 0.0610.
    const double n1 = (1.0 / std::complex<double>(100.0, 30.0)).real() * 20.0 / 3.14159265358979;
    EXPECT_NEAR(std::sqrt(0.063662 * n1), n->GetValue(0, 0, band), 1e-6);
    EXPECT_EQ(1, n->GetCalcFlag(0, 0));
    EXPECT_EQ(0, n->GetCalcFlag(1, 1)) << "the loop ends at the slot without plate";
    EXPECT_EQ(0, n->GetCalcFlag(0, 1)) << "the check needs both modal densities";
    // Calculate has cleared the flag set before it, so it is set again here. Both slots now count
    // as calculated, and the check has to cope with n(1) = 0 without dividing by it.
    n->SetCalcFlag(1, 1, 1);
    n->CheckReciprocity();
    EXPECT_EQ(1, n->GetCalcFlag(0, 1));
    EXPECT_EQ(0.0, n->GetValue(0, 1, band));
}

// Slots of more than sixty local points are refused by the per-point tables of the modal
// density and the tensile modulus: they stay uncalculated.
TEST(SEAModalDensity, SlotsBeyondSixtyLocalPointsAreRefused) {
    using namespace SEAStructuralParamsTest_cpp;
    CPlateContext context;
    std::vector<UINT> messages;
    context.onMessage = [&messages](UINT nID, const CString&) { messages.push_back(nID); };
    context.plates.AddUniform("DECK", 2.0, {0.001, 5000.0, 2e11});
    // The setting has to be in place before Calculate, so that the modulus is taken from the point
    // impedances.
    context.SetDword("DAQ_CalcEpByZ", 1);
    // 61 points is the smallest count beyond the limit of sixty.
    CMeasuredProjectBuilder b(context, 24, {{"DECK", false, 61, 10.0}});
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    auto* z = new CSEAImpedance(p);
    p->AddChild(z);
    for (int k = 0; k < 61; k++)
        for (int bnd = z->GetFirstBand(); bnd <= z->GetLastBand(); bnd++) z->SetLPImpedance(0, k, bnd, {100.0, 0.0});
    auto* e = new CSEATensileMod(p);
    p->AddChild(e);
    e->Calculate();
    auto* n = new CSEAModalDensity(p);
    p->AddChild(n);
    n->Calculate();
    EXPECT_EQ(0, e->GetCalcFlag(0, 0));
    EXPECT_EQ(0, n->GetCalcFlag(0, 0));
    // Two Calculate calls on one refused slot leave exactly two messages with the same number.
    EXPECT_EQ((std::vector<UINT>{1097, 1097}), messages);
}

TEST(SEATensileMod, ModulusOfOneTwoAndThreeLayers) {
    using namespace SEAStructuralParamsTest_cpp;
    // E = 12 (1 - nu^2) D / t^3.
    EXPECT_NEAR(12.0 * 0.91 * 19.23 / 1e-9, LayerModulus(19.23, 0.001, 0.3, 0, 0, 0, 0), 1.0);
    // 12 * 0.91 * 19.23 / 1e-9 = 2.1e11, where 0.91 is 1 - 0.3^2 and 1e-9 is the cube of the
    // thickness 0.001.
    EXPECT_NEAR(2.1e11, LayerModulus(19.23, 0.001, 0.3, 0, 0, 0, 0), 0.01e11);
    // With g = 2 the result is exactly half the single-layer modulus; the thickness and modulus of
    // the second layer do not enter.
    EXPECT_NEAR(0.5 * LayerModulus(19.23, 0.001, 0.3, 0, 0, 0, 0), LayerModulus(19.23, 0.001, 0.3, 0.002, 1e9, 0.3, 2.0),
                1.0);
    // g <= 1: the second layer's part is taken off D.
    const double D2 = 0.003 * 0.003 * 0.002 * 1e9 * 0.25 / 0.91;
    EXPECT_NEAR(12.0 * 0.91 / 1e-9 * (19.23 - D2), LayerModulus(19.23, 0.001, 0.3, 0.002, 1e9, 0.3, 0.0), 1.0);

    // No project is needed, because ModulusFromStiffness is given all it uses here as arguments.
    CSEATensileMod e(nullptr);
    const std::vector<tagLAYER> one = {{0.001, 7800.0, 2e11, 0.3}};
    // The answer is 2.1e11 although the layer itself states 2e11: the modulus comes from the
    // stiffness passed in, not from the layer's own value.
    EXPECT_NEAR(2.1e11, e.ModulusFromStiffness(0, 7.8, 19.23, one, 0.0, nullptr), 0.01e11);
    // Three layers are the most that can be resolved; a fourth gives 0 instead of an
    // approximation.
    const std::vector<tagLAYER> four(4, one[0]);
    EXPECT_EQ(0.0, e.ModulusFromStiffness(0, 7.8, 19.23, four, 0.0, nullptr));
    // Stiffness from the point impedance of an infinite plate: Re(1/Z) = 1 / (8 sqrt(D m'')).
    const double D = 19.23, m = 7.8;
    // Z is about 98, and solving for the stiffness gives (Z / 8)^2 / m = D again. With a zero real
    // part there is no mobility to invert, so the result is 0.
    const double Z = 8.0 * std::sqrt(D * m);
    EXPECT_NEAR(D, CSEATensileMod::BendingStiffnessFromImpedance(Z, 0.0, m), 1e-9);
    EXPECT_EQ(0.0, CSEATensileMod::BendingStiffnessFromImpedance(0.0, 5.0, m));
}

TEST(SEATensileMod, TheSettingChoosesImpedanceOrEnergy) {
    using namespace SEAStructuralParamsTest_cpp;
    CPlateContext context;
    context.plates.AddUniform("DECK", 2.0, {0.001, 7800.0, 2e11});
    CMeasuredProjectBuilder b(context, 24, {{"DECK", false, 1, 15.6}});
    b.AddExcitation(0, 0, 1, Constant({0.01, 0.0}));
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    auto* z = new CSEAImpedance(p);
    p->AddChild(z);
    const double m = 7.8, D = 19.23;
    for (int bnd = z->GetFirstBand(); bnd <= z->GetLastBand(); bnd++) {
        // The impedance is purely real, so the complex value and the magnitude agree, and D =
        // 19.23 must come back from it.
        z->SetLPImpedance(0, 0, bnd, {8.0 * std::sqrt(D * m), 0.0});
        z->SetLPAbsImpedance(0, 0, bnd, 8.0 * std::sqrt(D * m));
    }
    const int band = b.BandIndex(125.0);

    // Absent setting: the energy path, which needs the energy element.
    EXPECT_EQ(-1, CSEATensileMod::ReadCalcEpByZ());
    {
        auto* e = new CSEATensileMod(p);
        p->AddChild(e);
        EXPECT_EQ(1, e->Calculate());
        // The flag is set although the value is 0, so a set flag alone does not promise a usable
        // modulus.
        EXPECT_EQ(1, e->GetCalcFlag(0, 0));
        EXPECT_EQ(0.0, e->GetValue(0, 0, band)) << "no energy element: no stiffness";
        auto* energy = new CSEAEnergy(p);
        p->AddChild(energy);
        for (int bnd = 0; bnd < 50; bnd++) energy->SetValue(0, 0, bnd, 1e-3);
        energy->SetCalcFlag(0, 0, 1);
        e->Calculate();
        EXPECT_GT(e->GetValue(0, 0, band), 0.0);
        EXPECT_EQ(0.0, e->GetLPTensileModulus(0, 0, band)) << "no per-point table on the energy path";
        // A negative v under the root counts as 0: D = m'' w / (k^4 / (3 w)).
        const double w = 6.28318530717959 * e->GetBandCentre(band), k = w / 343.0;
        double stiffness[50] = {};
        // An energy this large drives the term under the root negative in this band only. At 125
        // Hz the limit formula then gives a stiffness of about 5.3e5.
        energy->SetValue(0, 0, band, 1e30);
        e->BendingStiffnessFromEnergy(0, 2.0, m, stiffness);
        // The ratio is compared with 1 because a tolerance of 1e-12 on the large stiffness itself
        // would be below double precision.
        EXPECT_NEAR(1.0, stiffness[band] / (m * w / (k * k * k * k / w * 0.3333333333333333)), 1e-12);
        // Removed so that the element made next is the project's only tensile modulus. The energy
        // element stays, so the setting alone accounts for the change of path below.
        p->RemoveChild(e, TRUE);
    }
    context.SetDword("DAQ_CalcEpByZ", 1);
    EXPECT_EQ(1, CSEATensileMod::ReadCalcEpByZ());
    auto* e = new CSEATensileMod(p);
    p->AddChild(e);
    e->Calculate();
    EXPECT_NEAR(1.0, e->GetLPTensileModulus(0, 0, band) / (12.0 * 0.91 * D / 1e-9), 1e-9);
    // The slot has one local point, so its mean equals that point's modulus.
    EXPECT_NEAR(1.0, e->GetValue(0, 0, band) / (12.0 * 0.91 * D / 1e-9), 1e-9);
    EXPECT_EQ(1, e->GetCalcFlag(0, 0));
}

TEST(SEACoherence, BandMeansOfTheLineCoherence) {
    using namespace SEAStructuralParamsTest_cpp;
    kvtest::CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 2, 10.0}, {"WALL", false, 1, 20.0}});
    b.AddExcitation(0, 0, 1, Constant({0.5, 0.1}));
    // Slot 0 does not respond to excitation (1, 0): its lines count as coherence 0.
    b.AddExcitation(1, 0, 2, [](int, int, int k, int, int) { return std::complex<double>(k == 1 ? 1.0 : 0.0, 0.0); });
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    auto* c = new CSEACoherence(p);
    p->AddChild(c);
    EXPECT_EQ(1, c->Calculate());
    const int band = b.BandIndex(125.0);
    // Without averaging over several data sets the coherence is 1 by definition, whatever the
    // constant 0.5 + 0.1i is.
    EXPECT_NEAR(1.0, c->GetValue(0, 0, band), 1e-6) << "a single data set";
    EXPECT_NEAR(1.0, c->GetValue(0, 1, band), 1e-6);
    // The flag tells this 0 from a value that was not calculated: the slot was evaluated and found
    // silent.
    EXPECT_EQ(1, c->GetCalcFlag(1, 0));
    EXPECT_EQ(0.0, c->GetValue(1, 0, band));
    EXPECT_NEAR(1.0, c->GetValue(1, 1, band), 1e-6);
    double out[50] = {};
    // Slot 1 was excited at point 0 only, so point 1 is reported by a result of 0.
    EXPECT_EQ(0, BandCoherence(b.Project(), 1, 1, 0, 0, b.GetLineCount(), out, band, band, nullptr))
        << "no such excitation";
    // The buffer needs one entry per spectral line, since LineCoherence fills lines and not bands.
    std::vector<float> line(static_cast<std::size_t>(b.GetLineCount()));
    ASSERT_EQ(1, LineCoherence(b.Project(), 0, 0, 0, 1, line.data(), b.GetLineCount(), nullptr));
    EXPECT_NEAR(1.0, line[5], 1e-6);
    const std::vector<int> first = {0};
    EXPECT_EQ(1, LineCoherence(b.Project(), 0, 0, 0, 1, line.data(), b.GetLineCount(), &first));
}
