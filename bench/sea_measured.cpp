// The calculation of the SEA parameters from acquired samples, at the size of a large hammer
// measurement: two plates of 8 local points each, so 16 excitations (every local point of a
// two-subsystem power-injection experiment is excited), each tapped 4 times, each tap recording
// the force and the 16 accelerometers for 8 s at 25.6 kHz: 1088 records of 204,800 samples
// (891 MB), as much as 64 channels x 16 excitations (a power-injection experiment records one
// channel per local point plus the force, so its 64 channels would mean 63 excitations).
//
// Ours: CSEAProject::Calculate on the measured project, as the measurement's calculation runs it
// (impact pre-treatment with the high-pass filter, four1, velocity conversion, band line tables,
// impedance, input powers, energies, loss factors and the other results of the run; without
// a model's experimental SEA data it skips the P/v2 checks, and says so on stderr).
// Baseline: the same pre-treatment (the same high-pass recursion and rounding, written for speed:
// the records of a tap filtered side by side, CGfxCalc::HighPassFilterSideBySide), FFTW's real transform (single
// precision, measured plan) of the same blocks, and the band sums that give the same input
// powers, energies and loss factors, one excitation at a time (its spectra only over the band
// range, so it needs little memory beside the shared samples), on one thread. Ours runs on one
// thread, then on every core (the records processed side by side). Each figure is the fastest
// of the runs. Check: every input power, energy and loss factor of every band agrees to 1e-5
// relative (float spectra on both sides; the differences are about 1e-7), the band line tables
// are the same, both runs of ours give the same digest, and the fast filter gives the results of
// the plain one (CGfxCalc::HighPassFilter, one record after another) bit for bit. The two are
// also timed alone on the same records, and on records whose tail holds still, so that their
// results decay into subnormal values.
//
// Memory: both sides read the same samples (the project's records). While it calculates, the
// program also holds the spectrum of every record (1 MB each): about 2 GB at the peak.
// Arguments: [taps per excitation (default 4)] [runs (default 2)]; "1 1" for a quick run in
// about 530 MB. It prints a digest of every result value, which a change of the calculation
// that keeps its results keeps.
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "../tests/support/MeasuredProjectBuilder.h"
#include "BenchReport.h"
#include "measure/ExpProject.h"
#include "core/GfxCalc.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEAInputPower.h"
#include "expsea/SEALossFactor.h"
#include "expsea/SEAProject.h"

namespace sea_measured {

constexpr int kSlots = 2;
constexpr int kPoints = 8;
constexpr int kSamples = 204800;  // 8 s
constexpr float kRate = 25600.0f;
constexpr int kFFT = 131072;  // the largest power of two in the record
constexpr int kTrigger = 12288;  // the hit, after the pre-trigger part of 5 %
constexpr int kPreTrigger = static_cast<int>(0.05 * kSamples);  // held at its first sample after
constexpr int kGroups = 4;  // mode groups per plate whose sums make the responses
constexpr int kModes = 48;  // modes per group
constexpr float kCorner = 10.0f;
constexpr double kTwoPi = 6.28318530717959;
constexpr double kMass[kSlots] = {6.0, 4.0};
const double kCentres[] = {100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000,
                           1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}
// A uniform value in [-1, 1) from a key.
double Unit(std::uint64_t key) {
    return static_cast<double>(Mix(key) >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

// Acceleration impulse responses of the mode groups of each plate: sums of decaying modes with
// positive residues (so the drive-point mobility has a positive real part), differentiated.
std::vector<float> MakePool() {
    std::vector<float> pool(static_cast<size_t>(kSlots * kGroups) * kSamples);
    std::vector<double> v(kSamples + 1);
    const double dt = 1.0 / kRate;
    for (int g = 0; g < kSlots * kGroups; g++) {
        std::fill(v.begin(), v.end(), 0.0);
        for (int m = 0; m < kModes; m++) {
            const std::uint64_t key = static_cast<std::uint64_t>(g * 1000 + m) * 7;
            const double f = 70.0 * std::pow(11000.0 / 70.0, 0.5 + 0.5 * Unit(key));
            const double zeta = 0.004 + 0.006 * (1.0 + Unit(key + 1));
            const double w = kTwoPi * f;
            const std::complex<double> step = std::exp(std::complex<double>(-zeta * w * dt, w * dt));
            std::complex<double> z(1.0 + 0.5 * Unit(key + 2), 0.0);
            for (int t = 0; t <= kSamples; t++) {
                v[static_cast<size_t>(t)] += z.real();
                z *= step;
            }
        }
        float* a = &pool[static_cast<size_t>(g) * kSamples];
        a[0] = static_cast<float>(v[0] / dt);
        for (int t = 1; t < kSamples; t++) a[t] = static_cast<float>((v[static_cast<size_t>(t + 1)] - v[static_cast<size_t>(t - 1)]) * 0.5 / dt);
    }
    return pool;
}

// The samples of tap r of excitation (i, e): record 0 the force, then response (k, l) at
// 1 + k * kPoints + l.
void Synthesize(const std::vector<float>& pool, int i, int e, int r, int nRecord, float* out) {
    const std::uint64_t base = ((static_cast<std::uint64_t>(i * kPoints + e) * 16 + r) * 128 + nRecord) * 1000003;
    const double amplitude = 200.0 * (1.0 + 0.2 * Unit(static_cast<std::uint64_t>((i * kPoints + e) * 16 + r)));
    if (nRecord == 0) {
        for (int t = 0; t < kSamples; t++) out[t] = static_cast<float>(0.02 * Unit(base + static_cast<std::uint64_t>(t)));
        out[kTrigger] += static_cast<float>(amplitude);
        return;
    }
    const int k = (nRecord - 1) / kPoints, l = (nRecord - 1) % kPoints;
    double w[kGroups];
    for (int p = 0; p < kGroups; p++) {
        const double u = Unit(base + 17 + static_cast<std::uint64_t>(p));
        if (k == i && l == e) w[p] = 0.75 + 0.25 * u;
        else w[p] = (k == i ? 0.5 : 0.12) * u;
        w[p] *= amplitude / kRate * (1.0 + 0.05 * Unit(base + 99 + static_cast<std::uint64_t>(p)));
    }
    const float* g[kGroups];
    for (int p = 0; p < kGroups; p++) g[p] = &pool[static_cast<size_t>(k * kGroups + p) * kSamples];
    const double noise = 1e-3 * amplitude;
    for (int t = 0; t < kSamples; t++) {
        double s = noise * Unit(base + static_cast<std::uint64_t>(t));
        if (t >= kTrigger)
            for (int p = 0; p < kGroups; p++) s += w[p] * g[p][t - kTrigger];
        // The accelerometers' axis points against the hammer's force: the sign with which the
        // calculation's drive-point impedance has a positive real part.
        out[t] = static_cast<float>(-s);
    }
}

// The quantities compared: input power [slot][band], energy [i][j][band], loss factor [i][j][band].
struct Quantities {
    std::vector<double> power, energy, loss;
    int nBands = 0;
    double& P(int i, int b) { return power[static_cast<size_t>(i * nBands + b)]; }
    double& E(int i, int j, int b) { return energy[static_cast<size_t>((i * kSlots + j) * nBands + b)]; }
    double& L(int i, int j, int b) { return loss[static_cast<size_t>((i * kSlots + j) * nBands + b)]; }
    void Resize(int n) {
        nBands = n;
        power.assign(static_cast<size_t>(kSlots * n), 0.0);
        energy.assign(static_cast<size_t>(kSlots * kSlots * n), 0.0);
        loss.assign(static_cast<size_t>(kSlots * kSlots * n), 0.0);
    }
};

// The FFTW side: band sums of one excitation after another.
class Reference {
public:
    // Bands as line ranges [first, first + count) (from the band edges), their centres.
    Reference(std::vector<int> first, std::vector<int> count, std::vector<double> centres)
        : m_first(std::move(first)), m_count(std::move(count)), m_centres(std::move(centres)) {
        m_nBands = static_cast<int>(m_first.size());
        m_nLine0 = m_first.front();
        m_nLines = m_first.back() + m_count.back() - m_nLine0;
        m_in = static_cast<float*>(fftwf_malloc(sizeof(float) * kFFT));
        m_out = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (kFFT / 2 + 1)));
        m_plan = fftwf_plan_dft_r2c_1d(kFFT, m_in, m_out, FFTW_MEASURE);
        m_buffer.resize(kSamples);
        m_gss.resize(static_cast<size_t>(m_nLines));
        m_g.resize(static_cast<size_t>(kSlots * kPoints) * static_cast<size_t>(m_nLines));
        m_force.resize(static_cast<size_t>(m_nLines));
        m_band.resize(static_cast<size_t>(kSlots * kPoints * kSlots * kPoints) * static_cast<size_t>(m_nBands));
        m_z.resize(static_cast<size_t>(kSlots * kPoints) * static_cast<size_t>(m_nBands));
    }
    ~Reference() {
        fftwf_destroy_plan(m_plan);
        fftwf_free(m_in);
        fftwf_free(m_out);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    // The band sums of excitation (i, e) from its taps' records (force first, then the responses).
    void AddExcitation(int i, int e, const std::vector<std::vector<const float*>>& taps) {
        std::fill(m_gss.begin(), m_gss.end(), 0.0);
        std::fill(m_g.begin(), m_g.end(), std::complex<double>());
        for (const auto& records : taps) {
            Pretreat(records);
            for (size_t r = 0; r < records.size(); r++) {
                Spectrum(r);
                const auto t0 = std::chrono::steady_clock::now();
                if (r == 0) {
                    for (int n = 0; n < m_nLines; n++) {
                        m_force[static_cast<size_t>(n)] = Line(m_nLine0 + n);
                        m_gss[static_cast<size_t>(n)] += std::norm(m_force[static_cast<size_t>(n)]);
                    }
                } else {
                    std::complex<double>* g = &m_g[(r - 1) * static_cast<size_t>(m_nLines)];
                    const double dRes = static_cast<double>(kRate / static_cast<float>(kFFT));
                    for (int n = 0; n < m_nLines; n++) {
                        const int k = m_nLine0 + n;
                        // Velocity: the acceleration over j omega.
                        const std::complex<double> v = Line(k) / std::complex<double>(0.0, kTwoPi * k * dRes);
                        g[n] += m_force[static_cast<size_t>(n)] * std::conj(v);
                    }
                }
                tSums += Seconds(t0);
            }
        }
        const auto t0 = std::chrono::steady_clock::now();
        const double R = static_cast<double>(taps.size());
        for (int n = 0; n < m_nLines; n++) m_gss[static_cast<size_t>(n)] /= R;
        for (auto& g : m_g) g /= R;
        // Band values of the coherent responses: sqrt(2 x sum of |G|^2 / Gss over the band).
        for (int q = 0; q < kSlots * kPoints; q++) {
            const std::complex<double>* g = &m_g[static_cast<size_t>(q) * static_cast<size_t>(m_nLines)];
            for (int b = 0; b < m_nBands; b++) {
                double s = 0.0;
                for (int n = m_first[static_cast<size_t>(b)] - m_nLine0, c = 0; c < m_count[static_cast<size_t>(b)]; n++, c++) {
                    const double gss = m_gss[static_cast<size_t>(n)];
                    if (gss > 0.0) s += std::norm(g[n]) / gss;
                }
                Band(i, e, q / kPoints, q % kPoints, b) = std::sqrt(2.0 * s);
            }
        }
        // The drive-point impedance: the mean of conj(Gss / G) over the lines of positive real part.
        const std::complex<double>* g = &m_g[static_cast<size_t>(i * kPoints + e) * static_cast<size_t>(m_nLines)];
        for (int b = 0; b < m_nBands; b++) {
            double s = 0.0;
            int c = 0;
            for (int n = m_first[static_cast<size_t>(b)] - m_nLine0, x = 0; x < m_count[static_cast<size_t>(b)]; n++, x++) {
                if (g[n] == 0.0) continue;
                const std::complex<double> z = std::conj(m_gss[static_cast<size_t>(n)] / g[n]);
                if (z.real() > 0.0) {
                    s += z.real();
                    c++;
                }
            }
            m_z[static_cast<size_t>((i * kPoints + e) * m_nBands + b)] = c > 0 ? s / c : 0.0;
        }
        tSums += Seconds(t0);
    }

    // Input powers, energies (arithmetic means over points and excitations) and the loss factors
    // of the two-subsystem power injection.
    void Finish(Quantities& q) {
        const auto t0 = std::chrono::steady_clock::now();
        q.Resize(m_nBands);
        for (int i = 0; i < kSlots; i++)
            for (int b = 0; b < m_nBands; b++) {
                // The mean drive-point impedance, and the drive points' velocity, averaged over
                // the excitations as the energies average them: the power is its mean square
                // times the real impedance.
                const double z = MeanOfPositive([&](int e) { return m_z[static_cast<size_t>((i * kPoints + e) * m_nBands + b)]; });
                const double v = MeanOfPositive([&](int e) { return Band(i, e, i, e, b); });
                q.P(i, b) = v * v * z;
                for (int j = 0; j < kSlots; j++) {
                    // The mean over the excitations of the mean over the local points.
                    const double u = MeanOfPositive([&](int e) {
                        return MeanOfPositive([&](int l) { return Band(i, e, j, l, b); });
                    });
                    q.E(i, j, b) = kMass[j] * u * u;
                }
            }
        for (int b = 0; b < m_nBands; b++) {
            const double w = kTwoPi * m_centres[static_cast<size_t>(b)];
            const double E00 = q.E(0, 0, b), E01 = q.E(0, 1, b), E10 = q.E(1, 0, b), E11 = q.E(1, 1, b);
            const double P0 = q.P(0, b), P1 = q.P(1, b);
            const double D = E11 * E00 - E01 * E10;
            if (D == 0.0) continue;
            q.L(0, 1, b) = P1 * E01 / D / w;
            q.L(1, 0, b) = P0 * E10 / D / w;
            q.L(0, 0, b) = (P0 * E11 - P1 * E01) / D / w + q.L(0, 1, b);
            q.L(1, 1, b) = (P1 * E00 - P0 * E10) / D / w + q.L(1, 0, b);
        }
        tSums += Seconds(t0);
    }

    double tPretreat = 0.0, tFilter = 0.0, tFftw = 0.0, tSums = 0.0;

private:
    // The mean of the positive ones of the kPoints values x(0) .. x(kPoints - 1); 0 when none is.
    template <class F>
    static double MeanOfPositive(F x) {
        double s = 0.0;
        int n = 0;
        for (int e = 0; e < kPoints; e++) {
            const double v = x(e);
            if (v > 0.0) {
                s += v;
                n++;
            }
        }
        return n > 0 ? s / n : 0.0;
    }

    // The impact pre-treatment of the records of a tap (the force first), side by side.
    void Pretreat(const std::vector<const float*>& records) {
        const auto t0 = std::chrono::steady_clock::now();
        const float dt = 1.0f / kRate;
        m_buffer.resize(records.size() * static_cast<size_t>(kSamples));
        std::vector<float*> responses;
        for (size_t r = 0; r < records.size(); r++) {
            float* buf = &m_buffer[r * static_cast<size_t>(kSamples)];
            if (r == 0) {
                std::memcpy(buf, records[r], sizeof(float) * kSamples);
                continue;
            }
            // The pre-trigger part holds the first sample after it, before and after the first pass.
            std::fill(buf, buf + kPreTrigger, records[r][kPreTrigger]);
            std::memcpy(buf + kPreTrigger, records[r] + kPreTrigger, sizeof(float) * (kSamples - kPreTrigger));
            responses.push_back(buf);
        }
        auto tf = std::chrono::steady_clock::now();
        float* force = m_buffer.data();
        CGfxCalc::HighPassFilterSideBySide(kCorner, dt, &force, 1, kSamples);
        CGfxCalc::HighPassFilterSideBySide(kCorner, dt, responses.data(), static_cast<int>(responses.size()), kSamples);
        tFilter += Seconds(tf);
        for (float* buf : responses) std::fill(buf, buf + kPreTrigger, buf[kPreTrigger]);
        tf = std::chrono::steady_clock::now();
        CGfxCalc::HighPassFilterSideBySide(kCorner, dt, responses.data(), static_cast<int>(responses.size()), kSamples);
        tFilter += Seconds(tf);
        tPretreat += Seconds(t0);
    }
    // The transform of pre-treated record r of the tap into m_out.
    void Spectrum(size_t r) {
        auto t0 = std::chrono::steady_clock::now();
        std::memcpy(m_in, &m_buffer[r * static_cast<size_t>(kSamples)], sizeof(float) * kFFT);
        tPretreat += Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        fftwf_execute(m_plan);
        tFftw += Seconds(t0);
    }
    // Line k scaled as the program's spectra: its kernel is exp(+2 pi i jk / N), the conjugate of
    // FFTW's forward transform of real samples.
    std::complex<double> Line(int k) const {
        return std::complex<double>(m_out[k][0], -m_out[k][1]) / static_cast<double>(kFFT);
    }
    double& Band(int i, int e, int k, int l, int b) {
        return m_band[static_cast<size_t>(((i * kPoints + e) * kSlots * kPoints + k * kPoints + l) * m_nBands + b)];
    }

    std::vector<int> m_first, m_count;
    std::vector<double> m_centres;
    int m_nBands = 0, m_nLine0 = 0, m_nLines = 0;
    float* m_in = nullptr;
    fftwf_complex* m_out = nullptr;
    fftwf_plan m_plan = nullptr;
    std::vector<float> m_buffer;
    std::vector<double> m_gss;
    std::vector<std::complex<double>> m_g, m_force;
    std::vector<double> m_band, m_z;
};

double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

}  // namespace sea_measured

int main(int argc, char** argv) {
    using namespace sea_measured;
    const int nRepeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    const int nRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;

    // The experiment: two plates, 8 accelerometers each, power injection by hammer.
    kvtest::CMeasuredTestContext context;
    auto builder = std::make_unique<kvtest::CMeasuredProjectBuilder>(
        context, 25,
        std::vector<kvtest::MeasuredSlot>{{"Plate A", false, kPoints, kMass[0]}, {"Plate B", false, kPoints, kMass[1]}},
        kSamples, kRate);
    std::vector<std::vector<double>> bands;
    for (double c : kCentres) bands.push_back({c, c * std::pow(2.0, -1.0 / 6.0), c * std::pow(2.0, 1.0 / 6.0)});
    builder->SetBands(0, bands);
    builder->SetRange(kCentres[0], kCentres[std::size(kCentres) - 1]);
    CDAQOptions* pOptions = builder->Options();
    pOptions->DlfCalcMethod = 1;
    pOptions->MakeCalcLog = 0;
    pOptions->BandAveMethod = 1;
    pOptions->CalcEnergyAuto = 0;
    pOptions->CalcAnaImpedance = 0;
    pOptions->HighPassFreq = kCorner;
    for (int& v : pOptions->IPMI) v = 1;
    for (int& m : pOptions->LPAveMethod) m = 0;
    CExpProject* pProject = builder->Project();

    // The records, every sample synthesized once and shared by both sides.
    const auto tMake = std::chrono::steady_clock::now();
    const std::vector<float> pool = MakePool();
    CHANNELINFO force, acc;
    force.m_nQuantity = 8;
    acc.m_nQuantity = 7;  // acceleration in m/s2: converted to velocity
    std::vector<CExcitation*> excitations;
    for (int i = 0; i < kSlots; i++)
        for (int e = 0; e < kPoints; e++) {
            CExcitation* pExc = pProject->AddExcitation(i, e);
            excitations.push_back(pExc);
            for (int r = 0; r < nRepeats; r++) {
                CString strName;
                strName.Format("Tapping #%d", r + 1);
                auto* pSet = new CExpDataSet(strName, pExc);
                pExc->AddChild(pSet);
                for (int nRecord = 0; nRecord <= kSlots * kPoints; nRecord++) {
                    const int k = (nRecord - 1) / kPoints, l = (nRecord - 1) % kPoints;
                    auto* p = nRecord == 0 ? new CExpData("Force", pSet, CExpData::kKindForce)
                                           : new CExpData(ResponseRecordName(k == 0 ? "Plate A" : "Plate B", l), pSet,
                                                          CExpData::kKindAccResponse);
                    p->SetSensorInfo(nRecord == 0 ? force : acc);
                    p->SetSamplingRate(kRate);
                    p->Allocate(1, kSamples);
                    Synthesize(pool, i, e, r, nRecord, p->GetSamples());
                    pSet->AddChild(p);
                }
            }
        }
    std::printf("%d excitations x %d taps x %d records of %d samples made in %.1f s\n", kSlots * kPoints, nRepeats,
                kSlots * kPoints + 1, kSamples, Seconds(tMake));

    // A digest of every value of every result element: a change of the calculation that keeps
    // its results keeps it.
    auto digest = [](CSEAProject* pResults) {
        std::uint64_t h = 1469598103934665603ull;
        for (int c = 0; c < pResults->GetChildCount(); c++)
            if (auto* p = dynamic_cast<CSEAParamElement*>(pResults->GetChild(c)))
                for (int i = 0; i < kSlots; i++)
                    for (int j = 0; j < kSlots; j++)
                        for (int b = p->GetFirstBand(); b <= p->GetLastBand(); b++) {
                            const double v = p->GetValue(i, j, b);
                            std::uint64_t bits = 0;
                            std::memcpy(&bits, &v, sizeof bits);
                            h = (h ^ bits) * 1099511628211ull;
                        }
        return h;
    };

    // Ours: the whole calculation on every core, then on one thread, the fastest of the runs of
    // each; the results of the last are kept. The peak memory is taken after the runs on every
    // core, as the program runs: the heap of each thread keeps what its records' spectra gave
    // back, for the next run of the program's threads, so the runs on one thread after them make
    // that room a second time.
    double tOurs[2] = {1e300, 1e300};
    std::uint64_t digests[2] = {0, 0};
    CSEAProject* pResults = nullptr;
    double dPeakOurs = 0.0;
    for (int nCores = 1; nCores >= 0; nCores--) {
        CExpProject::SetMaxProcessingThreads(nCores == 0 ? 1 : 0);
        for (int run = 0; run < nRuns; run++) {
            if (pResults) pResults->InternalRelease();
            pResults = pProject->BuildSEAResults();
            const auto t0 = std::chrono::steady_clock::now();
            const BOOL bDone = pResults && pResults->Calculate(FALSE, "");
            tOurs[nCores] = std::min(tOurs[nCores], Seconds(t0));
            if (!kvbench::Check(bDone, "the calculation runs")) break;
        }
        if (pResults) digests[nCores] = digest(pResults);
        if (nCores == 1) dPeakOurs = PeakMegabytes();
    }
    CExpProject::SetMaxProcessingThreads(0);
    kvbench::Check(digests[0] == digests[1], "the results on every core are those of one thread, bit for bit");

    // The band lines from the results' band edges, and the results' band range.
    const int nFirst = pResults ? pResults->GetFirstBand() : 0;
    const int nLast = pResults ? pResults->GetLastBand() : -1;
    const double dRes = static_cast<double>(kRate / static_cast<float>(kFFT));
    std::vector<int> first, count;
    std::vector<double> centres;
    bool bSameTables = pProject->GetBandFirstLine() && pProject->GetBandLineCount();
    for (int b = nFirst; b <= nLast; b++) {
        const double lo = pResults->GetBands()->GetLower(b), hi = pResults->GetBands()->GetUpper(b);
        int f = -1, c = 0;
        for (int k = 0; k < kFFT / 2; k++) {
            const double fk = k * dRes;
            if (fk >= lo && fk < hi && c++ == 0) f = k;
        }
        first.push_back(f);
        count.push_back(c);
        centres.push_back(pResults->GetBandCentre(b));
        bSameTables = bSameTables && pProject->GetBandFirstLine()[b] == f && pProject->GetBandLineCount()[b] == c;
    }
    kvbench::Check(!first.empty() && bSameTables, "the band line tables are the baseline's");

    // The baseline: one excitation at a time over the same samples, the fastest of the runs.
    Quantities ref;
    double tRef = 1e300, tPre = 0.0, tFilter = 0.0, tFftw = 0.0, tSums = 0.0;
    if (!first.empty()) {
        Reference reference(first, count, centres);
        for (int run = 0; run < nRuns; run++) {
            reference.tPretreat = reference.tFilter = reference.tFftw = reference.tSums = 0.0;
            const auto t0 = std::chrono::steady_clock::now();
            for (CExcitation* pExc : excitations) {
                std::vector<std::vector<const float*>> taps;
                for (int r = 0; r < pExc->GetDataSetCount(); r++) {
                    const CExpDataSet* pSet = pExc->GetDataSet(r);
                    std::vector<const float*> records;
                    for (int x = 0; x < pSet->GetChildCount(); x++) records.push_back(pSet->GetRecordAt(x)->GetSamples());
                    taps.push_back(std::move(records));
                }
                reference.AddExcitation(pExc->GetSourceIndex(), pExc->GetLocalPoint(), taps);
            }
            reference.Finish(ref);
            const double t = Seconds(t0);
            if (t < tRef) {
                tRef = t;
                tPre = reference.tPretreat;
                tFilter = reference.tFilter;
                tFftw = reference.tFftw;
                tSums = reference.tSums;
            }
        }
    }

    // Every quantity of both sides in every band.
    double worst[3] = {0.0, 0.0, 0.0};
    int nCompared = 0, nZero = 0;
    auto compare = [&](int q, double a, double b) {
        const double scale = std::max(std::fabs(a), std::fabs(b));
        nCompared++;
        if (scale == 0.0) {
            nZero++;
            return;
        }
        worst[q] = std::max(worst[q], std::fabs(a - b) / scale);
    };
    if (pResults && ref.nBands == nLast - nFirst + 1) {
        CSEAInputPower* P = pResults->GetInputPower();
        CSEAEnergy* E = pResults->GetEnergy();
        CSEALossFactor* L = pResults->GetLossFactor();
        kvbench::Check(P && E && L, "the run made input powers, energies and loss factors");
        for (int b = nFirst; P && E && L && b <= nLast; b++)
            for (int i = 0; i < kSlots; i++) {
                compare(0, P->GetValue(i, i, b), ref.P(i, b - nFirst));
                for (int j = 0; j < kSlots; j++) {
                    compare(1, E->GetValue(i, j, b), ref.E(i, j, b - nFirst));
                    compare(2, L->GetValue(i, j, b), ref.L(i, j, b - nFirst));
                }
            }
    }
    if (pResults)
        std::printf("digest of the results: %016llx over %d elements (one thread: %016llx)\n",
                    static_cast<unsigned long long>(digests[1]), pResults->GetChildCount(),
                    static_cast<unsigned long long>(digests[0]));
    constexpr double kTolerance = 1e-5;
    std::printf("%d values compared (%d zero on both sides); largest relative difference: input power %.2e, "
                "energy %.2e, loss factor %.2e\n",
                nCompared, nZero, worst[0], worst[1], worst[2]);
    kvbench::Check(nCompared > 0 && nZero == 0, "every band has its values");
    kvbench::Check(worst[0] <= kTolerance && worst[1] <= kTolerance && worst[2] <= kTolerance,
                   "input powers, energies and loss factors agree with the baseline's to 1e-5");
    if (pResults && pResults->GetLossFactor()) {
        CSEALossFactor* L = pResults->GetLossFactor();
        std::printf("loss factors at %g Hz: CLF12 %.3e CLF21 %.3e DLF1 %.3e DLF2 %.3e\n", centres[centres.size() / 2],
                    L->GetValue(0, 1, nFirst + ref.nBands / 2), L->GetValue(1, 0, nFirst + ref.nBands / 2),
                    L->GetValue(0, 0, nFirst + ref.nBands / 2), L->GetValue(1, 1, nFirst + ref.nBands / 2));
    }

    // The filters alone on the records of the first excitation's first tap: the plain one, one
    // record after another, and the baseline's, side by side; then the same records with the
    // tail after sample 40,000 held still (from there the results decay into subnormal values).
    const CExpDataSet* pFirstTap = excitations.front()->GetDataSet(0);
    std::vector<const float*> tapRecords;
    for (int x = 0; x < pFirstTap->GetChildCount(); x++) tapRecords.push_back(pFirstTap->GetRecordAt(x)->GetSamples());
    bool bSameFilter = true;
    for (int still = 0; still < 2; still++) {
        std::vector<std::vector<float>> ours(tapRecords.size()), fast(tapRecords.size());
        std::vector<float*> fastPointers;
        for (size_t r = 0; r < tapRecords.size(); r++) {
            ours[r].assign(tapRecords[r], tapRecords[r] + kSamples);
            if (still) std::fill(ours[r].begin() + 40000, ours[r].end(), ours[r][40000]);
            fast[r] = ours[r];
            fastPointers.push_back(fast[r].data());
        }
        auto t0 = std::chrono::steady_clock::now();
        for (auto& v : ours) CGfxCalc::HighPassFilter(kCorner, 1.0f / kRate, v.data(), kSamples);
        const double tProgram = Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        CGfxCalc::HighPassFilterSideBySide(kCorner, 1.0f / kRate, fastPointers.data(), static_cast<int>(fastPointers.size()), kSamples);
        const double tFast = Seconds(t0);
        size_t nSubnormal = 0;
        for (size_t r = 0; r < ours.size(); r++) {
            bSameFilter = bSameFilter && ours[r] == fast[r];
            for (float y : ours[r]) nSubnormal += std::fpclassify(y) == FP_SUBNORMAL;
        }
        const double dSamples = static_cast<double>(ours.size()) * kSamples;
        std::printf("high-pass filter alone%s: one record after another %.2f ns a sample, side by side %.2f ns (%.2f x); "
                    "%zu subnormal results of %.0f\n",
                    still ? ", tails held still" : "", tProgram / dSamples * 1e9, tFast / dSamples * 1e9,
                    tProgram / tFast, nSubnormal, dSamples);
    }
    kvbench::Check(bSameFilter, "the filter side by side gives the results of the plain one bit for bit");

    kvbench::PrintRatioHeader();
    kvbench::PrintRatioOf("SEA calculation, one core / base", tOurs[0], tRef, 2.0);
    kvbench::PrintRatioOf(kvbench::CoresLabel("SEA calculation").c_str(), tOurs[1], tRef, 0.5);
    std::printf("baseline (one core): pre-treatment %.0f ms (of which the fast high-pass filter %.0f ms), FFTW %.0f ms, "
                "band sums %.0f ms\n",
                tPre * 1e3, tFilter * 1e3, tFftw * 1e3, tSums * 1e3);
    const double dRecords = static_cast<double>(excitations.size()) * nRepeats * (kSlots * kPoints + 1) * kSamples * 4.0 / 1048576.0;
    std::printf("peak resident memory: %.0f MB after our runs on every core (%.2f x the %.0f MB of records), %.0f MB at the end\n",
                dPeakOurs, dPeakOurs / dRecords, dRecords, PeakMegabytes());
    if (pResults) pResults->InternalRelease();
    builder.reset();
    return kvbench::PrintChecks();
}
