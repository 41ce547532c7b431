// The measured-data checks over a synthetic impact campaign: 2 subsystems of 8 local points,
// one excitation per point with 5 hits, each hit a force record and 16 response records of
// 73,728 samples (about 100 million samples in all). Baseline: one pass summing the samples.
// A second pair times the double-hit smoothing of one force record for several windows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "BenchReport.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/DaqDataCheck.h"

namespace {

// Times the data checks on a campaign made up in memory and confirms what they find. CCampaign
// fills one pool of samples and builds a tree of excitations, hits and records over it; CAccess
// lets CDaqDataCheck reach that tree through the IDaqCheckAccess interface. The benchmarks share a
// single campaign, which TheCampaign builds on first use, ahead of their timed loops. The fifth
// hit of each excitation is made harder, so the findings to expect are known counts, and a
// mismatch makes main return 1.
constexpr int kSlots = 2, kPoints = 8, kHits = 5, kSamples = 73728;
constexpr double kRate = 51200.0;

class CRecord : public CMElement {
public:
    // The samples are not owned: the pointer leads into the campaign's pool, and the record covers
    // kSamples values from there.
    CRecord(CMElement* pParent, int nKind, const float* p) : CMElement("R", pParent, nKind), samples(p) {}
    const float* samples;
    double h0 = 0, h1 = 0;
};

class CDataSet : public CMElement {
public:
    CDataSet(LPCTSTR name, CMElement* pParent) : CMElement(name, pParent, 3) {}
    CRecord* force = nullptr;
    CRecord* responses[kSlots][kPoints] = {};
};

class CExcitation : public CMElement {
public:
    CExcitation(CMElement* pParent, int i, int j) : CMElement("E", pParent, 2), slot(i), point(j) {}
    int slot, point;
};

// The campaign: one pool of samples, each record reading its own slice.
class CCampaign : public CMElement {
public:
    CCampaign() : CMElement("Project", nullptr, 1) {
        experiment = new CDAQExperiment("Exp", nullptr, 84);
        experiment->SetExpTypeCode(25);
        for (int i = 0; i < kSlots; i++) {
            experiment->SetSubsystemName(i, i == 0 ? "PLATE1" : "PLATE2");
            CSensorGroup group;
            for (int j = 0; j < kPoints; j++) {
                tagSENSORGROUPMEMBER m;
                m.strSensorID.Format("S%d", j);
                // Both slots use channels 0 to 7; what tells their members apart is nBundle, 1 or
                // 2.
                m.nBundle = i + 1;
                m.nPosition = j;
                m.nChannel = j;
                group.AddMember(m);
            }
            experiment->SetSensorGroup(i, &group);
        }
        const std::size_t nRecords = std::size_t(kSlots) * kPoints * kHits * (1 + kSlots * kPoints);
        // The pool gets its full size before any record is made, because the records keep pointers
        // into it that a later resize could invalidate. It holds 2 * 8 * 5 * 17 = 1360 records of
        // 73,728 floats.
        pool.resize(nRecords * kSamples);
        // The fixed seed gives the same noise in every run, so the findings can be held against
        // fixed counts.
        std::mt19937 rng(11);
        std::normal_distribution<float> noise(0.0f, 0.05f);
        for (float& x : pool) x = noise(rng);
        std::size_t next = 0;
        auto slice = [&] { return pool.data() + kSamples * next++; };
        for (int i = 0; i < kSlots; i++)
            for (int j = 0; j < kPoints; j++) {
                auto* pExc = new CExcitation(this, i, j);
                AddChild(pExc);
                for (int k = 0; k < kHits; k++) {
                    CString name;
                    name.Format("Hit%d", k + 1);
                    auto* pSet = new CDataSet(name, pExc);
                    pExc->AddChild(pSet);
                    float* pForce = slice();
                    // Adds half a sine wave over samples 100 to 299 on top of the noise. Its peak
                    // is 100, or 150 for the fifth hit (k == 4).
                    for (int s = 0; s < 200; s++) pForce[100 + s] += 100.0f * std::sin(3.14159f * s / 200) * (k == 4 ? 1.5f : 1.0f);
                    pSet->force = new CRecord(pSet, 4, pForce);
                    pSet->AddChild(pSet->force);
                    for (int r = 0; r < kSlots; r++)
                        for (int q = 0; q < kPoints; q++) {
                            auto* pRec = new CRecord(pSet, 11, slice());
                            pRec->h0 = 0.01;
                            pRec->h1 = 0.0001;
                            pSet->responses[r][q] = pRec;
                            pSet->AddChild(pRec);
                        }
                }
            }
    }
    ~CCampaign() override { experiment->InternalRelease(); }
    CDAQExperiment* experiment;
    std::vector<float> pool;
};

class CAccess : public IDaqCheckAccess {
public:
    static CRecord* R(CMElement* p) { return static_cast<CRecord*>(p); }
    CDAQExperiment* GetExperiment(CMElement* p) override { return static_cast<CCampaign*>(p)->experiment; }
    // Nothing to compute here: GetMeans answers with the h0 and h1 that were set when the campaign
    // was built.
    void ComputeSpectra(CMElement*) override {}
    CMElement* GetExcitation(CMElement* p, int i) override { return p->GetChild(i); }
    // The excitations were added slot by slot, so slot 1, point 3 is child 1 * 8 + 3 = 11.
    CMElement* FindExcitation(CMElement* p, int i, int j) override { return p->GetChild(i * kPoints + j); }
    CMElement* GetDataSet(CMElement* p, int i) override { return p->GetChild(i); }
    CMElement* GetData(CMElement* p, int i) override { return p->GetChild(i); }
    CMElement* GetSourceData(CMElement* p) override { return static_cast<CDataSet*>(p)->force; }
    // Indexes outside the grid give null instead of reading past the array.
    CMElement* FindResponseData(CMElement* p, int i, int j) override {
        return i >= 0 && i < kSlots && j >= 0 && j < kPoints ? static_cast<CDataSet*>(p)->responses[i][j] : nullptr;
    }
    double GetPeak(CMElement* p) override {
        float m = 0.0f;
        for (const float* s = R(p)->samples; s != R(p)->samples + kSamples; ++s) m = std::max(m, std::fabs(*s));
        return m;
    }
    // The samples are used as they stand and the flag has no effect. Starting from the first
    // sample rather than 0 keeps the result right for a record with only negative values.
    double GetScaledMax(CMElement* p, BOOL) override {
        float m = R(p)->samples[0];
        for (const float* s = R(p)->samples; s != R(p)->samples + kSamples; ++s) m = std::max(m, *s);
        return m;
    }
    double GetScaledMin(CMElement* p, BOOL) override {
        float m = R(p)->samples[0];
        for (const float* s = R(p)->samples; s != R(p)->samples + kSamples; ++s) m = std::min(m, *s);
        return m;
    }
    BOOL IsDoubleHit(CMElement* p) override { return IsDoubleHitSamples(R(p)->samples, kSamples, kRate); }
    // The limit is multiplied by 1000 first: an f of 0.095 stands for 95, which the force peaks of
    // about 100 and 150 reach.
    BOOL IsOverSensorLimit(CMElement* p, float f) override { return GetPeak(p) >= f * 1000.0; }
    double GetSensorRange(CMElement*) override { return 10.0; }
    void GetMeans(CMElement* p, double& h0, double& h1) override {
        h0 = R(p)->h0;
        h1 = R(p)->h1;
    }
    BOOL GetTriggerLevels(float& u, float& l) override {
        u = 0.1f;  // 95 N and more counts as near the limit: every force record
        l = -5.0f;
        return TRUE;
    }
};

CCampaign& TheCampaign() {
    static CCampaign* p = new CCampaign;
    return *p;
}

void BM_SumSamples(benchmark::State& state) {
    const std::vector<float>& pool = TheCampaign().pool;
    for (auto _ : state) {
        double sum = 0.0;
        for (float x : pool) sum += x;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["samples"] = static_cast<double>(pool.size());
}

void BM_Checks(benchmark::State& state) {
    CCampaign& campaign = TheCampaign();
    CAccess access;
    for (auto _ : state) {
        CDaqDataCheck check(&campaign, &access);
        // Every excitation's fifth hit is 1.5 times as hard as the others; every force record is
        // near the upper limit.
        const bool ok = check.GetUnevenHits()->records.GetCount() == kSlots * kPoints &&
                        check.GetError(2)->records.GetCount() == 0 &&
                        check.GetError(1)->records.GetCount() == kSlots * kPoints * kHits;
        // ok needs 16 uneven hits, one for each excitation, then 80 force records near the limit
        // and no double hits.
        if (!kvbench::Check(ok, "the checks flag the hard hits and no double hit")) state.SkipWithError("wrong findings");
    }
}

// The smoothing of one record for a window of state.range(0) samples.
void BM_DoubleHit(benchmark::State& state) {
    // The pool begins with the first force record, since the constructor takes that slice before
    // any other.
    const float* p = TheCampaign().pool.data();
    // For 64 samples the rate is 64 / 0.00125 + 1 = 51,201, and 0.00125 times that is 64.00125.
    // The extra 1 keeps rounding from leaving the product just under 64.
    const double rate = static_cast<double>(state.range(0)) / 0.00125 + 1.0;
    for (auto _ : state) benchmark::DoNotOptimize(IsDoubleHitSamples(p, kSamples, rate));
}

BENCHMARK(BM_SumSamples)->Name("sum_samples")->Unit(benchmark::kMillisecond)->Apply(kvbench::MinOfRepetitions);
BENCHMARK(BM_Checks)->Name("checks")->Unit(benchmark::kMillisecond)->Apply(kvbench::MinOfRepetitions);
BENCHMARK(BM_DoubleHit)->Name("double_hit")->Arg(2)->Arg(64)->Arg(2048)->Unit(benchmark::kMicrosecond)->Apply(kvbench::MinOfRepetitions);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kvbench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    kvbench::PrintRatioHeader();
    kvbench::PrintRatio(reporter, "checks / one summing pass", "checks", "sum_samples", 0);
    // Here and in the next line the window grows 32 and 1024 times; a ratio near 1 means that the
    // cost hardly depends on it. The goal of 0 sets no target.
    kvbench::PrintRatio(reporter, "double hit, window 64 / 2", "double_hit/64", "double_hit/2", 0, 1e-6, "us");
    kvbench::PrintRatio(reporter, "double hit, window 2048 / 2", "double_hit/2048", "double_hit/2", 0, 1e-6, "us");
    benchmark::Shutdown();
    return kvbench::PrintChecks();
}
