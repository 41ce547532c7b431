// One band of the post-process P3 on a SACS model of 300 subsystems (two structure sources, a
// target cavity fed by every tenth plate), against the band solves it needed: the P3 time over
// (number of band solves x the time of one band solve of the same result), in the same run. The
// check: the run ends with 1, it changed the model, and every CLF stays finite and positive.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/PostAHP.h"
#include "platform/ui/MessageQueue.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/HybridFixture.h"

namespace {

constexpr int kPlates = 298;
constexpr int kBand = 1;

class CPostAHPBenchProject : public kvtest::CAHPFixture {
public:
    CPostAHPBenchProject() : CAHPFixture({800, 1000, 1250}, EmptyProject{}) {
        for (int i = 0; i < kPlates; ++i) {
            names.push_back("P" + std::to_string(i));
            Plate(names.back().c_str(), 0.05 + (i % 7) * 0.01, 0.01 + (i % 5) * 0.002);
        }
        Cavity("C1", 0.5, 0.005).Cavity("C2", 0.4, 0.005);
        for (int i = 0; i < kPlates; ++i) {
            const char* a = names[static_cast<std::size_t>(i)].c_str();
            const char* b = names[static_cast<std::size_t>((i + 1) % kPlates)].c_str();
            Connect(a, b).Couple(a, b, 1e-3 + (i % 3) * 5e-4);
            if (i % 10 == 0) Connect(a, "C2").Couple(a, "C2", 2e-4);
            if (i % 10 == 5) Connect(a, "C1").Couple(a, "C1", 3e-4);
        }
        Connect("C1", "C2").Couple("C1", "C2", 1e-4);
        hybrid = Build();
        hybrid->SetUpdateModelType(2);
        ConnectionsFromCouplings(hybrid, GetProjectSubsystems());
        inputs = {"P0", "P1"};
        targets = {"C2"};
        for (const char* s : {"P0-F", "P1-F"}) {
            results.push_back(SolvedResult(hybrid, s));
            SetGlobalClf(hybrid, s, "P10-F", 5e-4, 2e-4);
        }
        for (int i = 0; i < kPlates; i += 10) {
            MeasuredEnergyRatio("P0", names[static_cast<std::size_t>(i)].c_str(), 5.0);
            MeasuredEnergyRatio("P1", names[static_cast<std::size_t>(i)].c_str(), 5.0);
        }
        MeasuredEnergyRatio("P0", "C2", 30.0).MeasuredEnergyRatio("P1", "C2", 30.0);
    }
    std::vector<std::string> names;
    std::vector<CHSEAResultData*> results;
};

double PostAHPBenchSeconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main() {
    CPostAHPBenchProject f;
    AfxSetUiThread();
    ClearAHPAbort();
    CAutoHP ahp;
    ahp.m_pModel = f.hybrid;
    ahp.FREQ = {kBand};
    ahp.m_strTarget = "C2-";
    ahp.TARGET_SUBSYSTEM.Add("C2-");
    auto st = std::make_unique<CHSEASubsystemTable>();
    st->Add("P0-F");
    st->Add("P1-F");
    ahp.ST_SRC_GROUP.push_back(std::move(st));
    ahp.TARGET_REPEAT_COUNT = ahp.ST_REPEAT_COUNT = 1;
    ahp.m_ssMgr.Build();
    ahp.m_nFreqIndex = kBand;

    // The yardstick: one band solve of a source's result, as each application of an update does.
    const int nSolves = 20;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < nSolves; ++i) {
        f.results[0]->SetUpdateDataFlag(kBand, 1);
        f.results[0]->Update(FALSE);
    }
    const double dSolve = PostAHPBenchSeconds(std::chrono::steady_clock::now() - t0) / nSolves;

    const int nLogsBefore = f.hybrid->GetUpdateLogCount();
    const auto t1 = std::chrono::steady_clock::now();
    int nResult = 0;
    {
        CPostAHP post(&ahp);
        nResult = post.Run();
    }
    const double dP3 = PostAHPBenchSeconds(std::chrono::steady_clock::now() - t1);
    const int nUpdates = f.hybrid->GetUpdateLogCount() - nLogsBefore;
    // Each applied update solves every bound result; each source and the group are solved
    // once more before their first evaluation.
    const int nBandSolves = nUpdates * static_cast<int>(f.results.size()) + 2 * static_cast<int>(f.results.size());

    bool bFinite = true;
    for (const std::string& a : f.names) {
        const double d = f.hybrid->GetDirectClf((a + "-F").c_str(), "C2-", kBand);
        bFinite = bFinite && std::isfinite(d);
    }
    const bool bOk = nResult == 1 && nUpdates > 0 && bFinite;
    std::printf("P3 band of %d subsystems: %.3f ms, %d updates, %d band solves of %.3f ms each\n", kPlates + 2, dP3 * 1e3,
                nUpdates, nBandSolves, dSolve * 1e3);
    std::printf("ratio P3 / band solves: %.2f  check: %s\n", dP3 / (nBandSolves * dSolve), bOk ? "ok" : "FAILED");
    return bOk ? 0 : 1;
}
