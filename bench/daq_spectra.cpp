// The spectra of a long continuous measurement: CExpProject::DoFFT over 16 repeats of 64
// channels of 32,768 samples each, with the high-pass filter and the Welch window on, against
// the same pre-treatment written for speed (the high-pass recursion and rounding with the
// channels of a repeat side by side, CGfxCalc::HighPassFilterSideBySide; the window) and FFTW's estimate plan (single
// precision, backward: the kernel exp(+2 pi i jk / N) of the records' transform) on one thread.
// Ours runs on one thread, then on every core (the records processed side by side). The subject
// is the whole computation (pre-treatment, window, transform, scaling). Each figure is the
// fastest of three runs. Check: every spectrum agrees with FFTW's, scaled alike, to 1e-5 (root
// mean square of the difference over that of FFTW's), and the filter side by side gives the
// results of the plain one (CGfxCalc::HighPassFilter) bit for bit.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "BenchReport.h"
#include "core/GfxCalc.h"
#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/numeric/Fft.h"

namespace {

constexpr int kChannels = 64;
constexpr int kRepeats = 16;
constexpr int kSamples = 32768;
constexpr float kRate = 32768.0f;
constexpr float kCorner = 20.0f;

tagSENSORGROUPMEMBER Member(int channel) {
    tagSENSORGROUPMEMBER m;
    m.strSensorID = "MIC";
    m.nChannel = channel;
    m.nBundle = channel;
    m.nPosition = 0;
    return m;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
    // A continuous experiment (one acoustic slot): the options' window and high-pass apply.
    auto* pExp = new CDAQExperiment("Bench", nullptr, 84);
    pExp->SetExpTypeCode(29);
    pExp->SetSubsystemName(0, "ROOM");
    CSensorGroup group;
    for (int c = 0; c < kChannels; c++) group.AddMember(Member(c));
    pExp->SetSensorGroup(0, &group);
    pExp->CreateDefaultOptions();
    pExp->GetOptions()->DataWindow = 2;
    pExp->GetOptions()->HighPassFreq = kCorner;
    auto* pProject = new CExpProject("Bench", pExp, nullptr);
    pProject->m_fSamplingRate = kRate;
    CExcitation* pExc = pProject->AddExcitation(0, 0);
    std::mt19937 gen(5);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    for (int r = 0; r < kRepeats; r++) {
        auto* pSet = new CExpDataSet("Data Set #1", pExc);
        pExc->AddChild(pSet);
        for (int c = 0; c < kChannels; c++) {
            auto* p = new CExpData(ResponseRecordName("ROOM", c), pSet, 12);
            p->SetSamplingRate(kRate);
            p->Allocate(1, kSamples);
            float* s = p->GetSamples();
            for (int i = 0; i < kSamples; i++) s[i] = 0.3f + noise(gen) + std::sin(0.01f * static_cast<float>(i + c));
            pSet->AddChild(p);
        }
    }

    // Ours: three whole runs on one thread, then three on every core, the fastest of each kept.
    double tOurs[2] = {1e300, 1e300};
    for (int nCores = 0; nCores < 2; nCores++) {
        CExpProject::SetMaxProcessingThreads(nCores == 0 ? 1 : 0);
        for (int run = 0; run < 3; run++) {
            pProject->InvalidateSpectra();
            const auto t0 = std::chrono::steady_clock::now();
            const int nLines = pProject->DoFFT(pExc, FALSE, FALSE);
            tOurs[nCores] = std::min(tOurs[nCores], Seconds(t0));
            kvbench::Check(nLines == kSamples / 2, "every record processed with 16384 lines");
        }
    }
    CExpProject::SetMaxProcessingThreads(0);

    // FFTW over the same pre-treated blocks: high-pass, Welch window, zero imaginary parts.
    const int N = kSamples;
    auto* buf = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * N));
    fftwf_plan plan = fftwf_plan_dft_1d(N, buf, buf, FFTW_BACKWARD, FFTW_ESTIMATE);
    std::vector<float> blocks(static_cast<size_t>(kChannels) * static_cast<size_t>(N));
    std::vector<float*> channels;
    for (int c = 0; c < kChannels; c++) channels.push_back(&blocks[static_cast<size_t>(c) * static_cast<size_t>(N)]);
    double tBase = 1e300, tFftw = 1e300, dWorst = 0.0, tHighPass = 0.0, tOurFilter = 0.0, tFour1 = 0.0;
    bool bSameFilter = true;
    std::vector<float> nr(2 * static_cast<size_t>(N) + 1);
    for (int run = 0; run < 3; run++) {
        double t = 0.0, tRun = 0.0;
        for (int r = 0; r < kRepeats; r++) {
            const CExpDataSet* pSet = pExc->GetDataSet(r);
            for (int c = 0; c < kChannels; c++)
                std::memcpy(channels[static_cast<size_t>(c)], pSet->GetRecordAt(c)->GetSamples(), sizeof(float) * static_cast<size_t>(N));
            const auto tHp = std::chrono::steady_clock::now();
            CGfxCalc::HighPassFilterSideBySide(kCorner, 1.0f / kRate, channels.data(), kChannels, N);
            const double dHp = Seconds(tHp);
            tRun += dHp;
            if (run == 0) tHighPass += dHp;
            for (int c = 0; c < kChannels; c++) {
                const CExpData* p = pSet->GetRecordAt(c);
                const float* block = channels[static_cast<size_t>(c)];
                if (run == 0) {
                    // The plain filter on the same samples, alone, and its results.
                    std::vector<float> ours(p->GetSamples(), p->GetSamples() + N);
                    const auto tOne = std::chrono::steady_clock::now();
                    CGfxCalc::HighPassFilter(kCorner, 1.0f / kRate, ours.data(), N);
                    tOurFilter += Seconds(tOne);
                    bSameFilter = bSameFilter && std::memcmp(ours.data(), block, sizeof(float) * static_cast<size_t>(N)) == 0;
                }
                const auto tWindow = std::chrono::steady_clock::now();
                float fSum = 0.0f;
                for (int i = 0; i < N; i++) {
                    const float x = static_cast<float>(i - N / 2) / static_cast<float>(N / 2);
                    const float w = 1.0f - x * x;
                    buf[i][0] = block[static_cast<size_t>(i)] * w;
                    buf[i][1] = 0.0f;
                    fSum += w * w;
                }
                const auto t0 = std::chrono::steady_clock::now();
                fftwf_execute(plan);
                t += Seconds(t0);
                tRun += Seconds(tWindow);
                if (run == 0) {
                    for (int k = 0; k < N; k++) {
                        nr[2 * static_cast<size_t>(k) + 1] = block[static_cast<size_t>(k)];
                        nr[2 * static_cast<size_t>(k) + 2] = 0.0f;
                    }
                    const auto tF = std::chrono::steady_clock::now();
                    four1(nr.data(), static_cast<size_t>(N), 1);
                    tFour1 += Seconds(tF);
                    const double scale = std::sqrt(static_cast<double>(N) * fSum);
                    double err = 0.0, norm = 0.0;
                    for (int k = 0; k < N; k++) {
                        const double re = buf[k][0] / scale, im = buf[k][1] / scale;
                        const std::complex<float> line = p->GetLine(k);
                        const double dr = line.real() - re;
                        const double di = line.imag() - im;
                        err += dr * dr + di * di;
                        norm += re * re + im * im;
                    }
                    dWorst = std::max(dWorst, std::sqrt(err / norm));
                }
            }
        }
        tFftw = std::min(tFftw, t);
        tBase = std::min(tBase, tRun);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(buf);
    char what[128];
    std::snprintf(what, sizeof what, "every spectrum within 1e-5 of FFTW's (worst %.1e)", dWorst);
    kvbench::Check(dWorst <= 1e-5, "every spectrum within 1e-5 of FFTW's");
    std::printf("%s\n", what);

    kvbench::Check(bSameFilter, "the filter side by side gives the results of the plain one bit for bit");

    kvbench::PrintRatioHeader();
    kvbench::PrintRatioOf("DoFFT 64x16x32768, one core / base", tOurs[0], tBase, 2.0);
    kvbench::PrintRatioOf(kvbench::CoresLabel("DoFFT").c_str(), tOurs[1], tBase, 2.0);
    const double dSamples = static_cast<double>(kRepeats) * kChannels * N;
    std::printf("baseline (one run): the fast high-pass filter %.3f ms (%.2f ns a sample; the plain filter alone "
                "%.2f ns), window and FFTW %.3f ms (FFTW alone %.3f ms); four1 alone %.3f ms\n",
                tHighPass * 1e3, tHighPass / dSamples * 1e9, tOurFilter / dSamples * 1e9, (tBase - tHighPass) * 1e3,
                tFftw * 1e3, tFour1 * 1e3);
    pProject->InternalRelease();
    pExp->InternalRelease();
    return kvbench::PrintChecks();
}
