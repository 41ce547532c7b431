#include "measure/VirtualStructure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <map>
#include <sstream>
#include <stdexcept>

#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "expsea/CalcPlateProps.h"
#include "import/ModelData.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "platform/numeric/Fft.h"
#include "solver/ASEAModelData.h"
#include "solver/CGMSolver.h"
#include "solver/SEAModelData.h"

namespace VirtualStructure_cpp {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// splitmix64: one stream per (seed, purpose, indexes), the same on every platform.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t Next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return (static_cast<double>(Next() >> 11) + 0.5) / 9007199254740992.0; }
    double Gauss() { return std::sqrt(-2.0 * std::log(Uniform())) * std::cos(2.0 * kPi * Uniform()); }
    Complex Phase() { return std::polar(1.0, 2.0 * kPi * Uniform()); }
    // A complex Gaussian of mean square 1.
    Complex ComplexGauss() { return Complex(Gauss(), Gauss()) * std::sqrt(0.5); }
    // Gamma(shape, 1 / shape): mean 1, variance 1 / shape (Marsaglia and Tsang; shape >= 1).
    double GammaMeanOne(double shape) {
        const double d = shape - 1.0 / 3.0, c = 1.0 / std::sqrt(9.0 * d);
        for (;;) {
            double x = 0.0, v = 0.0;
            do {
                x = Gauss();
                v = 1.0 + c * x;
            } while (v <= 0.0);
            v = v * v * v;
            const double u = Uniform();
            if (std::log(u) < 0.5 * x * x + d - d * v + d * std::log(v)) return d * v / shape;
        }
    }
};

uint64_t Key(std::initializer_list<int64_t> parts) {
    uint64_t h = 0x6A09E667F3BCC909ull;
    for (int64_t p : parts) {
        Rng r(h ^ static_cast<uint64_t>(p));
        h = r.Next();
    }
    return h;
}

// The program's transform: X[k] = sum x[j] e^{+2 pi i jk/N} / N.
std::vector<Complex> Forward(const std::vector<double>& x) {
    const size_t N = x.size();
    std::vector<double> w(2 * N + 1, 0.0);
    for (size_t j = 0; j < N; j++) w[2 * j + 1] = x[j];
    four1(w.data(), N, 1);
    std::vector<Complex> X(N);
    for (size_t k = 0; k < N; k++) X[k] = Complex(w[2 * k + 1], w[2 * k + 2]) / static_cast<double>(N);
    return X;
}

// The real signal of the lines 1 .. N/2 - 1 (the others taken as 0): x[j] = sum X[k] e^{-2 pi i jk/N}
// over the whole Hermitian spectrum.
std::vector<double> Inverse(const std::vector<Complex>& half, size_t N) {
    std::vector<double> w(2 * N + 1, 0.0);
    for (size_t k = 1; k < N / 2 && k < half.size(); k++) {
        w[2 * k + 1] = half[k].real();
        w[2 * k + 2] = half[k].imag();
        w[2 * (N - k) + 1] = half[k].real();
        w[2 * (N - k) + 2] = -half[k].imag();
    }
    four1(w.data(), N, -1);
    std::vector<double> x(N);
    for (size_t j = 0; j < N; j++) x[j] = w[2 * j + 1];
    return x;
}

size_t FloorPow2(size_t n) {
    size_t p = 1;
    while (p <= n / 2) p *= 2;
    return p;
}

double BaseOfRow(const CString& strRow, CString& strBase) {
    const int nAt = strRow.ReverseFind('-');
    if (nAt < 0) return 0.0;
    const CString strSuffix = strRow.Mid(nAt);
    strBase = strRow.Left(nAt);
    // The rows the band solve takes: plates' bending waves and cavities.
    return strSuffix == "-F" || strSuffix == "-" ? 1.0 : 0.0;
}

}  // namespace VirtualStructure_cpp

double VirtualDrivePointReal(const VirtualSubsystem& s, double f) {
    if (s.bAcoustic) {
        const double w = 2.0 * VirtualStructure_cpp::kPi * f;
        return s.dSoundSpeed > 0.0 ? s.dDensity * w * w / (4.0 * VirtualStructure_cpp::kPi * s.dSoundSpeed) : 0.0;
    }
    const double d = s.dBendingStiffness * s.dMassPerArea;
    return d > 0.0 ? 1.0 / (8.0 * std::sqrt(d)) : 0.0;
}

struct CVirtualStructure::Impl {
    using Complex = VirtualStructure_cpp::Complex;

    std::vector<VirtualSubsystem> subsystems;
    std::vector<VirtualBand> bands;
    std::vector<VirtualModelBand> model;
    VirtualSettings settings;
    // energy[b][i][k]: energy of k for 1 W into i.
    std::vector<std::vector<std::vector<double>>> energy;

    void Solve();

    // ---- the record's spectral frame -----------------------------------------------------------
    size_t FftSize() const { return VirtualStructure_cpp::FloorPow2(static_cast<size_t>(std::max(settings.nSamples, 2))); }
    double Resolution() const {
        // As the program computes it: in single precision.
        return static_cast<double>(static_cast<float>(settings.dSamplingRate) / static_cast<float>(FftSize()));
    }
    // The lines of band b: the program's rule, lower <= f < upper.
    mutable std::vector<std::pair<size_t, size_t>> lineTable;  // first, count per band
    mutable size_t nLineTableSize = 0;
    mutable double dLineTableRate = 0.0;
    void BandLines(int b, size_t& nFirst, size_t& nCount) const {
        const size_t N = FftSize();
        if (lineTable.size() != bands.size() || nLineTableSize != N || dLineTableRate != settings.dSamplingRate) {
            const double res = Resolution();
            lineTable.assign(bands.size(), {0, 0});
            for (size_t j = 0; j < bands.size(); j++)
                for (size_t k = 1; k < N / 2; k++) {
                    const double f = static_cast<double>(k) * res;
                    if (f >= bands[j].dLower && f < bands[j].dUpper) {
                        if (lineTable[j].second++ == 0) lineTable[j].first = k;
                    }
                }
            nLineTableSize = N;
            dLineTableRate = settings.dSamplingRate;
        }
        nFirst = lineTable[static_cast<size_t>(b)].first;
        nCount = lineTable[static_cast<size_t>(b)].second;
    }
    bool IsImpact(int i) const {
        return !subsystems[static_cast<size_t>(i)].bAcoustic && settings.nStructureExcitation == EVirtualExcitation::kImpact;
    }
    // The real part of the drive point's mobility (structure) or radiation impedance (cavity) at f.
    double DriveReal(int i, double f) const { return VirtualDrivePointReal(subsystems[static_cast<size_t>(i)], f); }
    // The source's time signal (force or volume velocity) of a record segment of N samples and
    // its spectrum (lines 0 .. N/2). bReference: the nominal source (no random amplitude).
    // pDrive: the drive point's record of a hammer's hit (an impact only).
    void Source(int i, int e, int nRecord, bool bReference, std::vector<double>& s, std::vector<Complex>& S,
                std::vector<double>* pDrive = nullptr) const;
    // The input power per band of a source spectrum into subsystem i.
    std::vector<double> BandPowers(int i, const std::vector<Complex>& S) const;
    // The spectrum of response (k, l) to excitation (i, e) for the nominal hit (impact), or its
    // transfer from the source per line (random source), up to line N/2 - 1: velocity or pressure.
    const std::vector<Complex>& Shape(int i, int e, int k, int l) const;
    mutable std::map<std::pair<int, int>, std::vector<Complex>> shapes;
    mutable std::pair<int, int> cacheExcitation{-1, -1};
    // Channel signal (physical units) of one record segment.
    std::vector<double> Response(int i, int e, int k, int l, const std::vector<Complex>& S, double dScale) const;
    std::vector<double> DrivePoint(int i, const std::vector<Complex>& S) const;
    std::vector<std::vector<float>> Record(int i, int e, const std::vector<VirtualChannel>& channels, int nRecord,
                                           int nSegments) const;
};

void CVirtualStructure::Impl::Solve() {
    using namespace VirtualStructure_cpp;
    const int n = static_cast<int>(subsystems.size());
    const int nBands = static_cast<int>(bands.size());
    energy.assign(static_cast<size_t>(nBands), std::vector<std::vector<double>>(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n), 0.0)));
    if (n == 0 || nBands == 0) return;
    auto* table = new CHSEASubsystemTable;
    for (int i = 0; i < n; i++) {
        CString s;
        s.Format("V%d-F", i);
        table->Add(s);
    }
    {
        // The loss-factor matrix as the models hold it: n_i eta_i on the diagonal, -n_c eta_cr
        // off it; the solver's modal energies (the solution of M x = P over omega) times the
        // modal densities are the energies, as the program's results take them.
        CHSEAMatrixFunction matrix("Loss factors", table, table, static_cast<UINT>(nBands), nullptr, 2);
        for (int b = 0; b < nBands; b++) {
            *matrix.GetFrequencyPtr(static_cast<UINT>(b)) = bands[static_cast<size_t>(b)].dCentre;
            const VirtualModelBand& m = model[static_cast<size_t>(b)];
            for (int r = 0; r < n; r++)
                for (int c = 0; c < n; c++)
                    *matrix.GetValuePtr(b, r, c) =
                        r == c ? m.modalDensity[static_cast<size_t>(r)] * m.totalDlf[static_cast<size_t>(r)]
                               : -m.modalDensity[static_cast<size_t>(c)] * m.clf[static_cast<size_t>(c)][static_cast<size_t>(r)];
        }
        for (int s = 0; s < n; s++) {
            CHSEAVectorFunction input("P", table, static_cast<UINT>(nBands), nullptr, 3);
            CHSEAVectorFunction output("E", table, static_cast<UINT>(nBands), nullptr, 52);
            for (int b = 0; b < nBands; b++) {
                *input.GetFrequencyPtr(static_cast<UINT>(b)) = *output.GetFrequencyPtr(static_cast<UINT>(b)) =
                    bands[static_cast<size_t>(b)].dCentre;
                *input.GetValuePtr(b, s) = 1.0;
            }
            CCGMSolver solver(&matrix, &input, &output, FALSE);
            solver.SetTolerance(1e-14);
            solver.SetProgressOptions(0, 0, nullptr);
            solver.Solve();
            for (int b = 0; b < nBands; b++)
                for (int k = 0; k < n; k++)
                    energy[static_cast<size_t>(b)][static_cast<size_t>(s)][static_cast<size_t>(k)] =
                        *output.GetValuePtr(b, k) * model[static_cast<size_t>(b)].modalDensity[static_cast<size_t>(k)];
        }
    }
    table->ExternalRelease();
}

void CVirtualStructure::Impl::Source(int i, int e, int nRecord, bool bReference, std::vector<double>& s,
                                     std::vector<Complex>& S, std::vector<double>* pDrive) const {
    using namespace VirtualStructure_cpp;
    const size_t N = FftSize();
    const double fs = settings.dSamplingRate;
    Rng rng(Key({static_cast<int64_t>(settings.nSeed), 1, i, e, nRecord}));
    const bool bNoisy = !settings.bNoiseFree && !bReference;
    if (IsImpact(i)) {
        // A sin^2 pulse: its spectrum is flat at low frequencies and has its first zero at 2 / width.
        // In the noisy mode the hits vary by 5 % (rms) in strength.
        const double dWidth = 2.0 / std::max(settings.dHammerCutoff, 1.0);
        const double dAmplitude = settings.dForce * (bNoisy ? std::clamp(1.0 + 0.05 * rng.Gauss(), 0.85, 1.15) : 1.0);
        const double t0 = std::floor(settings.dHitTime * settings.nSamples);
        s.assign(N, 0.0);
        for (size_t j = static_cast<size_t>(t0); j < N; j++) {
            const double t = (static_cast<double>(j) - t0) / fs;
            if (t >= dWidth) break;
            const double x = std::sin(kPi * t / dWidth);
            s[j] = dAmplitude * x * x;
        }
        S = Forward(s);
        S.resize(N / 2 + 1);
        // The drive point: v = Y F, recorded as acceleration (j omega V in the program's
        // convention, see the header). The processing flattens the start of every response
        // record (to 5 % of the samples), which takes the pulse's spectral ringing away there;
        // the force is then made the drive point's V / Y on every line, so that the measured
        // impedance is 1 / Y exactly. The difference is far below the pulse itself.
        const double Y = DriveReal(i, 0.0);
        const double res = Resolution();
        std::vector<Complex> A(N / 2, Complex());
        for (size_t k = 1; k < N / 2; k++) A[k] = S[k] * Y * Complex(0.0, 2.0 * kPi * static_cast<double>(k) * res);
        std::vector<double> a = Inverse(A, N);
        const size_t m = static_cast<size_t>(0.05 * settings.nSamples);
        for (size_t j = 0; j < m && m < N; j++) a[j] = a[m];
        std::vector<Complex> V = Forward(a);
        std::vector<Complex> F(N / 2, Complex());
        for (size_t k = 1; k < N / 2; k++)
            F[k] = Y > 0.0 ? V[k] / (Complex(0.0, 2.0 * kPi * static_cast<double>(k) * res) * Y) : Complex();
        // The force's mean and Nyquist line stay as they were; they enter no band.
        std::vector<double> sNew = Inverse(F, N);
        const double dMean = S[0].real();
        for (size_t j = 0; j < N; j++) s[j] = sNew[j] + dMean;
        S = Forward(s);
        S.resize(N / 2 + 1);
        if (pDrive) *pDrive = std::move(a);
        return;
    }
    // Random noise over the bands (a little beyond them), of the rms of the settings.
    const size_t L = N / 2;
    const double res = Resolution();
    const double fLow = bands.empty() ? 0.0 : bands.front().dLower * 0.8;
    const double fHigh = bands.empty() ? fs / 2 : std::min(bands.back().dUpper * 1.25, fs / 2);
    S.assign(L + 1, Complex());
    double dSum = 0.0;
    size_t nLines = 0;
    for (size_t k = 1; k < L; k++) {
        const double f = static_cast<double>(k) * res;
        if (f < fLow || f >= fHigh) continue;
        S[k] = bNoisy ? rng.ComplexGauss() : rng.Phase();
        dSum += std::norm(S[k]);
        nLines++;
    }
    const double dRms = subsystems[static_cast<size_t>(i)].bAcoustic ? settings.dVolumeVelocity : settings.dForce;
    // The expected mean square is 2 x lines x 1; the nominal level is kept, not the drawn one.
    const double dGain = nLines > 0 ? dRms / std::sqrt(2.0 * static_cast<double>(nLines)) : 0.0;
    (void)dSum;
    for (Complex& c : S) c *= dGain;
    s = Inverse(S, N);
}

std::vector<double> CVirtualStructure::Impl::BandPowers(int i, const std::vector<Complex>& S) const {
    std::vector<double> P(bands.size(), 0.0);
    const double res = Resolution();
    for (int b = 0; b < static_cast<int>(bands.size()); b++) {
        size_t nFirst = 0, nCount = 0;
        BandLines(b, nFirst, nCount);
        for (size_t k = nFirst; k < nFirst + nCount && k < S.size(); k++)
            P[static_cast<size_t>(b)] += 2.0 * std::norm(S[k]) * DriveReal(i, static_cast<double>(k) * res);
    }
    return P;
}

std::vector<double> CVirtualStructure::Impl::DrivePoint(int i, const std::vector<Complex>& S) const {
    using namespace VirtualStructure_cpp;
    const size_t N = FftSize();
    const double res = Resolution();
    const bool bAcoustic = subsystems[static_cast<size_t>(i)].bAcoustic;
    std::vector<Complex> X(N / 2, Complex());
    for (size_t k = 1; k < N / 2 && k < S.size(); k++) {
        const double f = static_cast<double>(k) * res;
        // Velocity Y F, recorded as acceleration; or pressure Z q.
        X[k] = S[k] * DriveReal(i, f);
        if (!bAcoustic) X[k] *= Complex(0.0, 2.0 * kPi * f);
    }
    return Inverse(X, N);
}

const std::vector<VirtualStructure_cpp::Complex>& CVirtualStructure::Impl::Shape(int i, int e, int k, int l) const {
    using namespace VirtualStructure_cpp;
    // One excitation's shapes are kept while its records are made.
    if (cacheExcitation != std::make_pair(i, e)) {
        shapes.clear();
        cacheExcitation = {i, e};
    }
    auto found = shapes.find({k, l});
    if (found != shapes.end()) return found->second;
    const size_t N = FftSize();
    const size_t L = N / 2;
    const double fs = settings.dSamplingRate;
    const int nBands = static_cast<int>(bands.size());
    const VirtualSubsystem& sub = subsystems[static_cast<size_t>(k)];
    // The response's mean square per band for the nominal source: v^2 = E / M, p^2 = E rho c^2 / V.
    std::vector<Complex> Sref;
    std::vector<double> sref;
    Source(i, e, 0, true, sref, Sref);
    const std::vector<double> P = BandPowers(i, Sref);
    std::vector<double> target(static_cast<size_t>(nBands), 0.0);
    Rng scatter(Key({static_cast<int64_t>(settings.nSeed), 2, i, e, k, l}));
    for (int b = 0; b < nBands; b++) {
        const double E = energy[static_cast<size_t>(b)][static_cast<size_t>(i)][static_cast<size_t>(k)] * P[static_cast<size_t>(b)];
        double t = sub.bAcoustic ? (sub.dVolume > 0.0 ? E * sub.dDensity * sub.dSoundSpeed * sub.dSoundSpeed / sub.dVolume : 0.0)
                                 : (sub.dMass > 0.0 ? E / sub.dMass : 0.0);
        // Measured in a band of few modes, a point's energy scatters about the mean: Gamma
        // distributed with the count of independent contributions as shape, the mode count
        // times (1 + the modal overlap eta f n), as overlapping modes smooth the spectrum.
        if (!settings.bNoiseFree && settings.bModalScatter) {
            const VirtualBand& band = bands[static_cast<size_t>(b)];
            const VirtualModelBand& m = model[static_cast<size_t>(b)];
            const double n = 2.0 * kPi * m.modalDensity[static_cast<size_t>(k)];  // modes per Hz
            const double dOverlap = m.totalDlf[static_cast<size_t>(k)] * band.dCentre * n;
            t *= scatter.GammaMeanOne(std::max(1.0, n * (band.dUpper - band.dLower) * (1.0 + dOverlap)));
        }
        target[static_cast<size_t>(b)] = t;
    }
    Rng rng(Key({static_cast<int64_t>(settings.nSeed), 3, i, e, k, l}));
    std::vector<Complex> U(L, Complex());
    if (IsImpact(i)) {
        // Band-limited noise per band that rises within 1 ms of the hit, decays at the
        // subsystem's total loss factor and fades out before the segment's end; each band's gain
        // is then set on the record's lines so that its energy is the target's.
        const double t0 = std::floor(settings.dHitTime * settings.nSamples);
        const double dLength = static_cast<double>(N) - t0;
        const double dRise = std::min(0.001 * fs, 0.05 * dLength), dFade = 0.1 * dLength;
        std::vector<std::vector<Complex>> comps(static_cast<size_t>(nBands));
        std::vector<double> gain(static_cast<size_t>(nBands), 0.0);
        auto decaying = [&](int b, const std::vector<Complex>& lines) {
            std::vector<double> x = Inverse(lines, N);
            const double dDecay = kPi * bands[static_cast<size_t>(b)].dCentre * model[static_cast<size_t>(b)].totalDlf[static_cast<size_t>(k)] / fs;
            for (size_t j = 0; j < N; j++) {
                const double tau = static_cast<double>(j) - t0;
                double w = 0.0;
                if (tau >= 0.0) {
                    w = std::exp(-dDecay * tau);
                    if (tau < dRise) w *= 0.5 - 0.5 * std::cos(kPi * tau / dRise);
                    const double toEnd = dLength - tau;
                    if (toEnd < dFade) w *= 0.5 - 0.5 * std::cos(kPi * std::max(toEnd, 0.0) / dFade);
                }
                x[j] *= w;
            }
            std::vector<Complex> X = Forward(x);
            X.resize(L);
            return X;
        };
        for (int b = 0; b < nBands; b++) {
            size_t nFirst = 0, nCount = 0;
            BandLines(b, nFirst, nCount);
            if (nCount == 0 || !(target[static_cast<size_t>(b)] > 0.0)) continue;
            std::vector<Complex> lines(L, Complex());
            for (size_t m = nFirst; m < nFirst + nCount; m++) lines[m] = rng.Phase();
            comps[static_cast<size_t>(b)] = decaying(b, lines);
            gain[static_cast<size_t>(b)] = 1.0;
        }
        // The gains, with the leakage of the neighbouring bands taken into account.
        // Only the bands' own lines count: the sum of the components is formed there.
        for (int nIter = 0; nIter < 50; nIter++) {
            double dWorst = 0.0;
            for (int b = 0; b < nBands; b++) {
                if (gain[static_cast<size_t>(b)] == 0.0) continue;
                size_t nFirst = 0, nCount = 0;
                BandLines(b, nFirst, nCount);
                double dEnergy = 0.0;
                for (size_t m = nFirst; m < nFirst + nCount; m++) {
                    Complex u;
                    for (int c = 0; c < nBands; c++)
                        if (gain[static_cast<size_t>(c)] != 0.0) u += gain[static_cast<size_t>(c)] * comps[static_cast<size_t>(c)][m];
                    dEnergy += 2.0 * std::norm(u);
                }
                const double r = dEnergy > 0.0 ? target[static_cast<size_t>(b)] / dEnergy : 1.0;
                dWorst = std::max(dWorst, std::fabs(r - 1.0));
                gain[static_cast<size_t>(b)] *= std::sqrt(r);
            }
            if (dWorst < 1e-12) break;
        }
        std::fill(U.begin(), U.end(), Complex());
        for (int b = 0; b < nBands; b++)
            if (gain[static_cast<size_t>(b)] != 0.0)
                for (size_t m = 0; m < L; m++) U[m] += gain[static_cast<size_t>(b)] * comps[static_cast<size_t>(b)][m];
    } else {
        // Steady state: a transfer function per line, fixed from record to record, whose band
        // energy with the nominal source is the target's.
        for (int b = 0; b < nBands; b++) {
            size_t nFirst = 0, nCount = 0;
            BandLines(b, nFirst, nCount);
            double dSource = 0.0;
            for (size_t m = nFirst; m < nFirst + nCount; m++) dSource += 2.0 * std::norm(Sref[m]);
            if (!(dSource > 0.0) || !(target[static_cast<size_t>(b)] > 0.0)) continue;
            const double h = std::sqrt(target[static_cast<size_t>(b)] / dSource);
            for (size_t m = nFirst; m < nFirst + nCount; m++) U[m] = h * rng.Phase();
        }
    }
    return shapes.emplace(std::make_pair(k, l), std::move(U)).first->second;
}

std::vector<double> CVirtualStructure::Impl::Response(int i, int e, int k, int l, const std::vector<Complex>& S,
                                                      double dScale) const {
    using namespace VirtualStructure_cpp;
    const size_t N = FftSize();
    const size_t L = N / 2;
    const double res = Resolution();
    std::vector<Complex> U = Shape(i, e, k, l);
    // An impact's response scales with the hit; a steady response is the transfer times the source.
    if (IsImpact(i))
        for (Complex& u : U) u *= dScale;
    else
        for (size_t m = 0; m < L; m++) U[m] *= m < S.size() ? S[m] : Complex();
    if (!subsystems[static_cast<size_t>(k)].bAcoustic)
        for (size_t m = 1; m < L; m++) U[m] *= Complex(0.0, 2.0 * kPi * static_cast<double>(m) * res);
    return Inverse(U, N);
}

std::vector<std::vector<float>> CVirtualStructure::Impl::Record(int i, int e, const std::vector<VirtualChannel>& channels,
                                                                int nRecord, int nSegments) const {
    using namespace VirtualStructure_cpp;
    const size_t n = static_cast<size_t>(std::max(settings.nSamples, 0));
    const size_t N = FftSize();
    std::vector<std::vector<float>> out(channels.size(), std::vector<float>(n * static_cast<size_t>(nSegments), 0.0f));
    const bool bImpact = IsImpact(i);
    for (int g = 0; g < nSegments; g++) {
        const int nThis = nRecord + g;
        std::vector<double> s, hammerDrive;
        std::vector<Complex> S;
        Source(i, e, nThis, false, s, S, &hammerDrive);
        // The responses scale with the hit; the random source enters through its spectrum.
        double dScale = 1.0;
        if (bImpact && !settings.bNoiseFree) {
            std::vector<double> sref;
            std::vector<Complex> Sref;
            Source(i, e, 0, true, sref, Sref);
            const double a = *std::max_element(s.begin(), s.end()), aref = *std::max_element(sref.begin(), sref.end());
            dScale = aref > 0.0 ? a / aref : 1.0;
        }
        std::vector<double> drive;
        std::map<std::pair<int, int>, std::vector<double>> responses;
        for (size_t c = 0; c < channels.size(); c++) {
            const VirtualChannel& ch = channels[c];
            const std::vector<double>* pSignal = nullptr;
            std::vector<double> local;
            const bool bDrive = ch.nRole == EVirtualRole::kDrivingPoint ||
                                (ch.nRole == EVirtualRole::kResponse && ch.nSubsystem == i && ch.nPoint == e);
            if (ch.nRole == EVirtualRole::kForce) {
                pSignal = &s;
            } else if (bDrive) {
                if (drive.empty()) drive = bImpact ? hammerDrive : DrivePoint(i, S);
                pSignal = &drive;
            } else if (ch.nSubsystem >= 0 && ch.nSubsystem < static_cast<int>(subsystems.size()) && ch.nPoint >= 0) {
                auto key = std::make_pair(ch.nSubsystem, ch.nPoint);
                auto it = responses.find(key);
                if (it == responses.end())
                    it = responses.emplace(key, Response(i, e, ch.nSubsystem, ch.nPoint, S, dScale)).first;
                pSignal = &it->second;
            }
            Rng noise(Key({static_cast<int64_t>(settings.nSeed), 4, i, e, nThis, static_cast<int64_t>(c)}));
            const double dVolts = ch.dSensitivity / 1000.0;
            float* pOut = out[c].data() + static_cast<size_t>(g) * n;
            for (size_t j = 0; j < n; j++) {
                // Beyond the transformed samples an impact record has died away; noise repeats.
                double v = 0.0;
                if (pSignal) v = j < N ? (*pSignal)[j] : (bImpact ? 0.0 : (*pSignal)[j % N]);
                v *= dVolts;
                if (!settings.bNoiseFree && settings.dNoiseFloor > 0.0) v += settings.dNoiseFloor * noise.Gauss();
                pOut[j] = static_cast<float>(v);
            }
        }
    }
    return out;
}

// ---- CVirtualStructure ------------------------------------------------------------------------

CVirtualStructure::CVirtualStructure(std::vector<VirtualSubsystem> subsystems, std::vector<VirtualBand> bands,
                                     std::vector<VirtualModelBand> model, VirtualSettings settings)
    : m_p(std::make_unique<Impl>()) {
    const size_t n = subsystems.size();
    if (model.size() != bands.size()) throw std::invalid_argument("one model entry per band");
    for (const VirtualModelBand& m : model) {
        if (m.modalDensity.size() != n || m.totalDlf.size() != n || m.clf.size() != n)
            throw std::invalid_argument("one model value per subsystem");
        for (const auto& row : m.clf)
            if (row.size() != n) throw std::invalid_argument("one coupling loss factor per pair");
    }
    m_p->subsystems = std::move(subsystems);
    m_p->bands = std::move(bands);
    m_p->model = std::move(model);
    m_p->settings = settings;
    m_p->Solve();
}

CVirtualStructure::~CVirtualStructure() = default;

std::unique_ptr<CVirtualStructure> CVirtualStructure::FromModel(CSEAModelData* pModel, CModelData* pImported,
                                                                const char* lpszNames, std::string* pError) {
    using namespace VirtualStructure_cpp;
    auto fail = [pError](const std::string& s) -> std::unique_ptr<CVirtualStructure> {
        if (pError) *pError = s;
        return nullptr;
    };
    if (!pModel) return fail("no model");
    if (!pImported)
        if (auto* pAnalytical = dynamic_cast<CASEAModelData*>(pModel)) pImported = pAnalytical->GetModelData(FALSE);
    if (!pImported) return fail("the model has no imported model");
    CHSEAMatrixFunction* pMatrix = pModel->GetEtaMatrix(FALSE);
    CHSEAVectorFunction* pDensity = pModel->GetModalDensityFunction(FALSE);
    COctaveManager* pBands = pModel->GetOctaveManager();
    if (!pMatrix || !pDensity || !pBands || pBands->GetCount() == 0) return fail("the model has no loss factors, modal densities or bands");
    // The chosen names.
    std::vector<CString> wanted;
    {
        std::stringstream in(lpszNames ? lpszNames : "");
        std::string item;
        while (std::getline(in, item, ','))
            if (!item.empty()) wanted.emplace_back(item.c_str());
    }
    std::vector<VirtualSubsystem> subsystems;
    std::vector<int> rows;
    for (UINT r = 0; r < pMatrix->GetRowCount(); r++) {
        const CString strRow = pMatrix->GetRowSubsystem(static_cast<int>(r));
        CString strBase;
        if (BaseOfRow(strRow, strBase) == 0.0) continue;
        if (!wanted.empty() && std::none_of(wanted.begin(), wanted.end(), [&](const CString& w) { return w.CompareNoCase(strBase) == 0; }))
            continue;
        VirtualSubsystem s;
        s.strName = strBase.GetString();
        s.strRow = strRow.GetString();
        CString strFind = strBase;
        CModelSubsystem* pSub = pImported->FindSubsystem(strFind, FALSE, FALSE);
        if (auto* pCavity = dynamic_cast<CModelCavity*>(pSub)) {
            s.bAcoustic = true;
            s.dVolume = pCavity->m_dVolume;
            if (auto* pFluid = dynamic_cast<CModelFluid*>(pImported->FindMaterial(pCavity->GetFluidName(), FALSE))) {
                s.dDensity = pFluid->m_dDensity;
                s.dSoundSpeed = pFluid->m_dSoundSpeed;
            }
            if (!(s.dVolume > 0.0) || !(s.dDensity > 0.0) || !(s.dSoundSpeed > 0.0))
                return fail("the cavity " + s.strName + " has no volume or fluid");
        } else if (auto* pShell = dynamic_cast<CModelShell*>(pSub)) {
            CCalcPlateProps props(pImported);
            double dArea = 0.0, dAreaDensity = 0.0, dB = 0.0;
            std::vector<tagLAYER> layers;
            CModelSpectrum* pEd = nullptr;
            props.GetPlateProperties(strBase, dArea, dAreaDensity, layers, dB, pEd);
            if (!(dB > 0.0) && layers.size() == 1) {
                const tagLAYER& y = layers[0];
                dB = y.dTensileMod * y.dThickness * y.dThickness * y.dThickness / (12.0 * (1.0 - y.dPoisson * y.dPoisson));
            }
            s.dMassPerArea = dAreaDensity;
            s.dBendingStiffness = dB;
            s.dMass = pShell->m_dMass > 0.0 ? pShell->m_dMass : dArea * dAreaDensity;
            if (!(s.dMass > 0.0) || !(dB > 0.0)) return fail("the plate " + s.strName + " has no mass or bending stiffness");
        } else {
            return fail("the imported model has no plate or cavity " + s.strName);
        }
        subsystems.push_back(s);
        rows.push_back(static_cast<int>(r));
    }
    if (subsystems.empty()) return fail("none of the subsystems asked for is in the model");
    const int nBands = std::min(pBands->GetCount(), static_cast<int>(pMatrix->GetFrequencyCount()));
    std::vector<VirtualBand> bands;
    std::vector<VirtualModelBand> model;
    const size_t n = subsystems.size();
    for (int b = 0; b < nBands; b++) {
        bands.push_back({pBands->GetFrequency(b), pBands->GetLowerFrequency(b), pBands->GetUpperFrequency(b)});
        VirtualModelBand m;
        m.modalDensity.assign(n, 0.0);
        m.totalDlf.assign(n, 0.0);
        m.clf.assign(n, std::vector<double>(n, 0.0));
        std::vector<int> cols(n);
        for (size_t i = 0; i < n; i++) {
            const CString strRow(subsystems[i].strRow.c_str());
            const int d = pDensity->GetSubsystemIndex(strRow);
            cols[i] = pMatrix->GetColIndex(strRow);
            m.modalDensity[i] = d >= 0 && b < static_cast<int>(pDensity->GetFrequencyCount()) ? *pDensity->GetValuePtr(b, d) : 0.0;
            if (cols[i] < 0 || !(m.modalDensity[i] > 0.0)) return fail("no modal density or column of " + subsystems[i].strName);
        }
        for (size_t i = 0; i < n; i++)
            for (size_t j = 0; j < n; j++) {
                const double v = *pMatrix->GetValuePtr(b, rows[j], cols[i]);
                if (i == j) m.totalDlf[i] = *pMatrix->GetValuePtr(b, rows[i], cols[i]) / m.modalDensity[i];
                else m.clf[i][j] = -v / m.modalDensity[i];
            }
        model.push_back(std::move(m));
    }
    return std::make_unique<CVirtualStructure>(std::move(subsystems), std::move(bands), std::move(model));
}

int CVirtualStructure::GetSubsystemCount() const { return static_cast<int>(m_p->subsystems.size()); }
const VirtualSubsystem& CVirtualStructure::GetSubsystem(int i) const { return m_p->subsystems.at(static_cast<size_t>(i)); }
int CVirtualStructure::FindSubsystem(const char* lpszName) const {
    for (int i = 0; i < GetSubsystemCount(); i++)
        if (CString(m_p->subsystems[static_cast<size_t>(i)].strName.c_str()).CompareNoCase(lpszName) == 0) return i;
    return -1;
}
int CVirtualStructure::GetBandCount() const { return static_cast<int>(m_p->bands.size()); }
const VirtualBand& CVirtualStructure::GetBand(int b) const { return m_p->bands.at(static_cast<size_t>(b)); }
double CVirtualStructure::GetModalDensity(int i, int b) const {
    return m_p->model.at(static_cast<size_t>(b)).modalDensity.at(static_cast<size_t>(i));
}
double CVirtualStructure::GetModeCount(int i, int b) const {
    const VirtualBand& band = GetBand(b);
    return GetModalDensity(i, b) * 2.0 * VirtualStructure_cpp::kPi * (band.dUpper - band.dLower);
}
double CVirtualStructure::GetTotalDlf(int i, int b) const {
    return m_p->model.at(static_cast<size_t>(b)).totalDlf.at(static_cast<size_t>(i));
}
double CVirtualStructure::GetClf(int i, int j, int b) const {
    return m_p->model.at(static_cast<size_t>(b)).clf.at(static_cast<size_t>(i)).at(static_cast<size_t>(j));
}
double CVirtualStructure::GetEnergy(int i, int k, int b) const {
    return m_p->energy.at(static_cast<size_t>(b)).at(static_cast<size_t>(i)).at(static_cast<size_t>(k));
}
double CVirtualStructure::GetEnergyRatio(int i, int k, int b) const {
    const double Ei = GetEnergy(i, i, b);
    return Ei > 0.0 ? GetEnergy(i, k, b) / Ei : 0.0;
}
double CVirtualStructure::GetInputPower(int i, int b) const {
    std::vector<double> s;
    std::vector<VirtualStructure_cpp::Complex> S;
    m_p->Source(i, 0, 0, true, s, S);
    return m_p->BandPowers(i, S).at(static_cast<size_t>(b));
}

const VirtualSettings& CVirtualStructure::GetSettings() const { return m_p->settings; }
void CVirtualStructure::SetSettings(const VirtualSettings& settings) {
    m_p->settings = settings;
    m_p->shapes.clear();
    m_p->cacheExcitation = {-1, -1};
}

std::vector<std::vector<float>> CVirtualStructure::MakeRecord(int i, int e, const std::vector<VirtualChannel>& channels,
                                                              int nRecord, int nSegments) const {
    if (i < 0 || i >= GetSubsystemCount() || e < 0) return std::vector<std::vector<float>>(channels.size());
    return m_p->Record(i, e, channels, nRecord, m_p->IsImpact(i) ? 1 : std::max(nSegments, 1));
}

bool CVirtualStructure::IsImpact(int i) const { return i >= 0 && i < GetSubsystemCount() && m_p->IsImpact(i); }


