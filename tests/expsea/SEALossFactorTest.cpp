/*
 * Checks the loss factors of an SEA result along three routes: power injection, cross terms taken
 * from decay-rate totals, and the decay of an envelope. PimFixture hangs an energy, an input-power
 * and a loss-factor element under one project; a test writes values and flags into them, calls a
 * calculation on the loss-factor element and reads the answer back from it. SolvedEnergies runs
 * the opposite way, from known loss factors to energies, so that power injection can be tested as
 * its inverse. The envelope test needs no project and calls two free functions on plain arrays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEAInputPower.h"
#include "expsea/SEALossFactor.h"
#include "expsea/SEAProject.h"
#include "solver/CGMSolver.h"
#include "support/MeasuredProjectBuilder.h"

namespace SEALossFactorTest_cpp {

using kvtest::CMeasuredProjectBuilder;
using kvtest::CMeasuredTestContext;

using kvtest::Released;

constexpr double kTwoPi = 6.28318530717959;

// SEA results of a CD experiment (type code nCode) over third-octave bands 100 Hz .. 1 kHz,
// with an energy and an input-power element whose pairs the test fills.
struct PimFixture {
    // Bands and range are set on the builder before NewResults makes the project from it. An
    // nSlots other than 1 gives two slots.
    PimFixture(int nCode, int nSlots)
        : b(context, nCode, nSlots == 1 ? std::vector<kvtest::MeasuredSlot>{{"DECK", false, 1, 10.0}}
                                          : std::vector<kvtest::MeasuredSlot>{{"DECK", false, 1, 10.0},
                                                                              {"WALL", false, 1, 20.0}}) {
        b.SetBands(0, {{1000.0, 891.0, 1122.0}});
        b.SetRange(100.0, 1000.0);
        results.p = b.NewResults();
        p = static_cast<CSEAProject*>(results.p);
        // The three elements are allocated here and handed to the project with AddChild; the
        // fixture keeps plain pointers to them and never deletes them.
        energy = new CSEAEnergy(p);
        p->AddChild(energy);
        power = new CSEAInputPower(p);
        p->AddChild(power);
        loss = new CSEALossFactor(p, "CLFs & Total DLFs");
        p->AddChild(loss);
    }
    // Value and flag go together because GetValue hides the values of a pair whose flag is 0. The
    // flag belongs to the pair (i, j), not to a band, so one call also exposes the bands of that
    // pair that were not set.
    void SetEnergy(int i, int j, int band, double v) {
        energy->SetValue(i, j, band, v);
        energy->SetCalcFlag(i, j, 1);
    }
    // Input power sits on the diagonal: the power into slot i is the pair (i, i).
    void SetPower(int i, int band, double v) {
        power->SetValue(i, i, band, v);
        power->SetCalcFlag(i, i, 1);
    }
    // The order of the members matters. The builder is constructed with context, so context comes
    // first, and destruction runs upwards, so results goes before the builder that made it.
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b;
    Released results{nullptr};
    CSEAProject* p = nullptr;
    CSEAEnergy* energy = nullptr;
    CSEAInputPower* power = nullptr;
    CSEALossFactor* loss = nullptr;
};

// Subsystem energies of an SEA model with DLFs eta[i], CLFs clf[i][j] and modal densities md
// (n md[0] clf[0][1] = md[1] clf[1][0]) at angular frequency w, for 1 W into subsystem s, solved
// by the band solver: E[s][j] is the energy of subsystem j.
std::vector<std::vector<double>> SolvedEnergies(const std::vector<double>& eta, const std::vector<std::vector<double>>& clf,
                                                const std::vector<double>& md, double f) {
    const int n = static_cast<int>(eta.size());
    std::vector<std::vector<double>> E(n, std::vector<double>(n, 0.0));
    for (int s = 0; s < n; s++) {
        // One load case per source subsystem s, each with its own table, matrix and vectors.
        auto* table = new CHSEASubsystemTable;
        for (int i = 0; i < n; i++) table->Add(CString(i == 0 ? "Deck-F" : "Wall-F"));
        {
            // The inner scope ends the life of the solver, the matrix and the vectors, which were
            // given the table, before ExternalRelease lets the table go.
            CHSEAMatrixFunction matrix("Eta", table, table, 1, nullptr, 2);
            CHSEAVectorFunction input("P", table, 1, nullptr, 3);
            CHSEAVectorFunction output("E", table, 1, nullptr, 52);
            *matrix.GetFrequencyPtr(0) = *input.GetFrequencyPtr(0) = *output.GetFrequencyPtr(0) = f;
            // Modal-energy form: row i = n_i (eta_i + sum_j clf_ij) on the diagonal, -n_j clf_ji.
            for (int i = 0; i < n; i++)
                for (int j = 0; j < n; j++) {
                    // For the two-subsystem model below at 100 Hz, row 0 is 0.03 x (0.019 + 0.002)
                    // = 6.3e-4 on the diagonal and -0.12 x 5e-4 = -6e-5 beside it. Entry (1, 0) is
                    // -0.03 x 0.002 = -6e-5 too: reciprocal CLFs make the matrix symmetric.
                    double v = 0.0;
                    if (i == j) {
                        v = eta[i];
                        for (int k = 0; k < n; k++)
                            if (k != i) v += clf[i][k];
                        v *= md[i];
                    } else {
                        v = -md[j] * clf[j][i];
                    }
                    *matrix.GetValuePtr(0, i, j) = v;
                }
            *input.GetValuePtr(0, s) = 1.0;
            CCGMSolver solver(&matrix, &input, &output, FALSE);
            EXPECT_TRUE(solver.Solve());
            // The unknowns of the modal-energy form are energies per modal density, so multiplying
            // by md[j] turns them back into subsystem energies.
            for (int j = 0; j < n; j++) E[s][j] = *output.GetValuePtr(0, j) * md[j];
        }
        table->ExternalRelease();
    }
    return E;
}

}  // namespace SEALossFactorTest_cpp

TEST(SEALossFactor, PowerInjectionOfOneAndTwoSubsystems) {
    using namespace SEALossFactorTest_cpp;
    {
        PimFixture f(24, 1);
        ASSERT_TRUE(f.p);
        const int band = f.b.BandIndex(100.0);
        ASSERT_GE(band, 0);
        ASSERT_DOUBLE_EQ(100.0, f.loss->GetBandCentre(band));
        // Without the pairs nothing is computed.
        EXPECT_EQ(1, f.loss->CalcByPowerInjection());
        // The call returns 1 even when it has computed nothing, so the flag of the pair is what
        // shows whether there is a result.
        EXPECT_EQ(0, f.loss->GetCalcFlag(0, 0));
        f.SetEnergy(0, 0, band, 1e-4);
        f.SetPower(0, band, 1e-3);
        f.loss->CalcByPowerInjection();
        EXPECT_EQ(1, f.loss->GetCalcFlag(0, 0));
        // Loss factor = P / (2 pi f E) = 1e-3 / (628.32 x 1e-4) = 0.0159155.
        EXPECT_NEAR(0.0159155, f.loss->GetValue(0, 0, band), 1e-7);
        EXPECT_EQ(0.0, f.loss->GetValue(0, 0, band + 1)) << "a band without energy keeps 0";
    }
    {
        PimFixture f(25, 2);
        const int band = f.b.BandIndex(100.0);
        const double w = kTwoPi * 100.0;
        f.SetEnergy(0, 0, band, 2e-4);
        f.SetEnergy(1, 1, band, 5e-4);
        // The zero cross energies are set explicitly to raise their flags: a zero is a value,
        // while an unflagged pair counts as missing.
        f.SetEnergy(0, 1, band, 0.0);
        f.SetEnergy(1, 0, band, 0.0);
        f.SetPower(0, band, 1e-3);
        EXPECT_EQ(1, f.loss->CalcByPowerInjection());
        EXPECT_EQ(0, f.loss->GetCalcFlag(0, 1)) << "the input power of slot 1 is missing";
        f.SetPower(1, band, 3e-3);
        f.loss->CalcByPowerInjection();
        EXPECT_EQ(0.0, f.loss->GetValue(0, 1, band));
        EXPECT_EQ(0.0, f.loss->GetValue(1, 0, band));
        // Without cross energies the two subsystems decouple and each diagonal is its own P / (w
        // E): 5 / 628.32 = 0.00796 here and 6 / 628.32 = 0.00955 for slot 1.
        EXPECT_NEAR(1e-3 / 2e-4 / w, f.loss->GetValue(0, 0, band), 1e-12);
        EXPECT_NEAR(3e-3 / 5e-4 / w, f.loss->GetValue(1, 1, band), 1e-12);
    }
    {
        PimFixture f(26, 2);  // no power-injection fill for this code
        const int band = f.b.BandIndex(100.0);
        // Slot 0 gets the same two values that are enough for code 24, so the flag left at 0 is
        // not for want of them.
        f.SetEnergy(0, 0, band, 1e-4);
        f.SetPower(0, band, 1e-3);
        f.loss->CalcByPowerInjection();
        EXPECT_EQ(0, f.loss->GetCalcFlag(0, 0));
    }
}

// Energies solved by the band solver from known loss factors give those loss factors back:
// the CLFs, and the DLFs as the diagonal less the outgoing CLF.
TEST(SEALossFactor, PowerInjectionReproducesTheLossFactorsOfSolvedModels) {
    using namespace SEALossFactorTest_cpp;
    const std::vector<double> centres = {100.0, 200.0, 400.0, 800.0};
    // One subsystem.
    {
        PimFixture f(24, 1);
        for (double fc : centres) {
            const int band = f.b.BandIndex(fc);
            // The loss factor differs from band to band, 0.011 at 100 Hz and 0.018 at 800 Hz, so a
            // result stored in the wrong band would show.
            const double eta = 0.01 + fc * 1e-5;
            // With one subsystem the modal density cancels: it scales the matrix and then the
            // solution, so 0.05 has no effect on the energy.
            const auto E = SolvedEnergies({eta}, {{0.0}}, {0.05}, fc);
            f.SetEnergy(0, 0, band, E[0][0]);
            f.SetPower(0, band, 1.0);
        }
        f.loss->CalcByPowerInjection();
        for (double fc : centres) {
            const double eta = 0.01 + fc * 1e-5;
            // Comparing the ratio with 1 makes 1e-9 a relative tolerance, whatever the size of the
            // loss factor.
            EXPECT_NEAR(1.0, f.loss->GetValue(0, 0, f.b.BandIndex(fc)) / eta, 1e-9) << fc;
        }
    }
    // Two subsystems with reciprocal CLFs.
    PimFixture f(25, 2);
    const std::vector<double> md = {0.03, 0.12};
    // The second CLF follows from reciprocity: at 400 Hz c01 is 1e-3 and its partner 1e-3 x 0.03 /
    // 0.12 = 2.5e-4. The first DLF falls with frequency and would reach 0 at 2000 Hz, so the
    // centres have to stay below that.
    auto model = [&md](double fc, std::vector<double>& eta, std::vector<std::vector<double>>& clf) {
        eta = {0.02 - fc * 1e-5, 0.005 + fc * 2e-6};
        const double c01 = 2e-3 * std::sqrt(100.0 / fc);
        clf = {{0.0, c01}, {c01 * md[0] / md[1], 0.0}};
    };
    for (double fc : centres) {
        std::vector<double> eta;
        std::vector<std::vector<double>> clf;
        model(fc, eta, clf);
        const auto E = SolvedEnergies(eta, clf, md, fc);
        const int band = f.b.BandIndex(fc);
        for (int i = 0; i < 2; i++) {
            // The power of 1.0 must match the unit input SolvedEnergies uses. Its first index is
            // the driven subsystem, the same order as the pairs of the energy element.
            f.SetPower(i, band, 1.0);
            for (int j = 0; j < 2; j++) f.SetEnergy(i, j, band, E[i][j]);
        }
    }
    f.loss->CalcByPowerInjection();
    for (double fc : centres) {
        SCOPED_TRACE(fc);
        std::vector<double> eta;
        std::vector<std::vector<double>> clf;
        model(fc, eta, clf);
        const int band = f.b.BandIndex(fc);
        EXPECT_NEAR(1.0, f.loss->GetValue(0, 1, band) / clf[0][1], 1e-9);
        EXPECT_NEAR(1.0, f.loss->GetValue(1, 0, band) / clf[1][0], 1e-9);
        // The diagonal holds the total loss factor. For subsystem 0 at 100 Hz it is 0.021, and
        // taking off the CLF of 0.002 leaves the DLF of 0.019.
        EXPECT_NEAR(1.0, (f.loss->GetValue(0, 0, band) - f.loss->GetValue(0, 1, band)) / eta[0], 1e-9);
        EXPECT_NEAR(1.0, (f.loss->GetValue(1, 1, band) - f.loss->GetValue(1, 0, band)) / eta[1], 1e-9);
    }
}

TEST(SEALossFactor, BumpUpAndCLFsFromDecayRateDLFs) {
    using namespace SEALossFactorTest_cpp;
    PimFixture f(25, 2);
    const int first = f.loss->GetFirstBand(), last = f.loss->GetLastBand();
    for (int b = first; b <= last; b++) {
        f.SetEnergy(0, 0, b, 2.0);
        f.SetEnergy(1, 1, b, 5.0);
        f.SetEnergy(0, 1, b, 0.4);
        f.SetEnergy(1, 0, b, 2.5);  // E10 E01 = 0.1 E00 E11
        f.loss->SetValue(0, 0, b, 0.09);
        f.loss->SetValue(1, 1, b, 0.018);
    }
    f.loss->SetCalcFlag(0, 0, 1);
    f.loss->SetCalcFlag(1, 1, 1);
    EXPECT_EQ(1, f.loss->BumpUpTotalDLFs());
    // The totals are divided by 1 - E01 E10 / (E00 E11) = 1 - 1 / 10, so 0.09 becomes 0.1 and
    // 0.018 becomes 0.02. The CLFs below are worked out from these raised values, so the bump-up
    // has to run first.
    EXPECT_NEAR(0.1, f.loss->GetValue(0, 0, first), 1e-12);
    EXPECT_NEAR(0.02, f.loss->GetValue(1, 1, last), 1e-12);

    // CLF(i -> j) = DLF(j) E(i->j) / E(i->i); both directions are needed for code 25.
    f.energy->SetCalcFlag(1, 0, 0);
    // A result of 0 does not mean that nothing was stored: the forward pair is still calculated
    // and flagged.
    EXPECT_EQ(0, f.loss->CalcCLFs());
    EXPECT_EQ(1, f.loss->GetCalcFlag(0, 1));
    EXPECT_NEAR(0.02 * 0.4 / 2.0, f.loss->GetValue(0, 1, first), 1e-12);
    f.energy->SetCalcFlag(1, 0, 1);
    EXPECT_EQ(1, f.loss->CalcCLFs());
    EXPECT_NEAR(0.1 * 2.5 / 5.0, f.loss->GetValue(1, 0, first), 1e-12);
    EXPECT_EQ(0, f.loss->CalcCLF(0, 0));

    // A zero energy stops the bump-up.
    f.SetEnergy(1, 1, first, 0.0);
    // Only the first band has the zero; one such band is enough for the call to return 0.
    EXPECT_EQ(0, f.loss->BumpUpTotalDLFs());
}

TEST(SEALossFactor, CodeTwentySixSucceedsWithoutTheBackwardCLF) {
    using namespace SEALossFactorTest_cpp;
    PimFixture f(26, 2);
    for (int b = f.loss->GetFirstBand(); b <= f.loss->GetLastBand(); b++) {
        // Only the energies of a drive on slot 0 are given. Code 25 would return 0 for this, as in
        // the test above, while here the forward CLF alone counts as success: 0.02 x 0.5 / 1.0 =
        // 0.01.
        f.SetEnergy(0, 0, b, 1.0);
        f.SetEnergy(0, 1, b, 0.5);
        f.loss->SetValue(0, 0, b, 0.01);
        f.loss->SetValue(1, 1, b, 0.02);
    }
    f.loss->SetCalcFlag(0, 0, 1);
    f.loss->SetCalcFlag(1, 1, 1);
    EXPECT_EQ(1, f.loss->CalcCLFs());
    EXPECT_EQ(0, f.loss->GetCalcFlag(1, 0));
    EXPECT_NEAR(0.01, f.loss->GetValue(0, 1, f.loss->GetFirstBand()), 1e-12);
}

TEST(SEALossFactor, DecayOfAnExponentialEnvelope) {
    // e0 exp(-eta 2 pi fc t) sampled at 51.2 kHz gives eta back within 1%.
    const double eta = 0.01, fc = 1000.0, dt = 1.0 / 51200.0;
    // 16384 samples last 0.32 s, in which the envelope falls by exp(-20), so the cut-off tail adds
    // nothing noticeable to the sum.
    const int n = 16384;
    std::vector<float> e(n);
    for (int i = 0; i < n; i++) e[i] = static_cast<float>(3.0 * std::exp(-eta * 6.28318530717959 * fc * i * dt));
    const int p = FindPeakIndex(e.data(), n);
    EXPECT_EQ(0, p);
    // The estimate is the peak over 2 pi fc times the summed envelope times dt. The sum of samples
    // overshoots the integral by about half a step, which lowers the result by some 0.06%.
    EXPECT_NEAR(eta, DecayLossFactor(e.data(), n, p, dt, fc), 0.01 * eta);

    // The first occurrence of the largest positive value; n when none is positive.
    const std::vector<float> v = {-1.0f, 2.0f, 5.0f, 1.0f, 5.0f, 0.5f, 0.25f, 0.5f};
    // Indices 2 and 4 both hold 5, and the earlier one wins. The decay sum then runs from there up
    // to and including the minimum at index 6, leaving out the 0.5 after it.
    EXPECT_EQ(2, FindPeakIndex(v.data(), 8));
    // The minimum after the peak is the first smallest value: S = 5 + 1 + 5 + 0.5 + 0.25.
    EXPECT_NEAR(5.0 / 11.75 / 6.28318530717959 / 10.0, DecayLossFactor(v.data(), 8, 2, 1.0, 10.0), 1e-12);
    const std::vector<float> zeros(8, 0.0f);
    EXPECT_EQ(8, FindPeakIndex(zeros.data(), 8));
    // A peak index equal to n means that there is no peak, and it can be passed straight on: the
    // result is 0.
    EXPECT_EQ(0.0, DecayLossFactor(zeros.data(), 8, 8, 1.0, 10.0));
    // For an empty array the "none" answer n is 0, which looks like a peak at index 0, so a caller
    // has to compare the index with n.
    EXPECT_EQ(0, FindPeakIndex(v.data(), 0));
}
