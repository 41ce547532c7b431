// The prepared automatic hybrid process of tests/support/AutoHPStepFixture.h with what the
// loop and inverse checks need of a test: dominant paths made by hand for a result and a base
// subsystem (queued: each computation takes the next, the last one stays), the model's own
// paths otherwise, and the stage-branch steps answered and recorded.
#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "solver/HSEADominantPathData.h"
#include "support/AutoHPStepFixture.h"

namespace kvtest {

// One rank: its nodes, each a subsystem name and its power; the names "#loop", "#input",
// "#none" and "#error" are the markers.
using CheckRank = std::vector<std::pair<std::string, double>>;
using CheckRanks = std::vector<CheckRank>;

class CCheckAHP : public CStepAHP {
public:
    using CStepAHP::CStepAHP;

    // The paths into the base (the name as the step asks for it) that computations from the
    // result give, in turn.
    void QueuePaths(CHSEAResultData* pResult, const std::string& base, CheckRanks ranks) {
        m_queued[{pResult, base}].push_back(std::move(ranks));
    }
    int nPathCalls = 0;
    CHSEADominantPathData* CalcCheckPaths(CHSEAResultData* pResult, LPCTSTR lpszName) override {
        ++nPathCalls;
        auto it = m_queued.find({pResult, lpszName ? lpszName : ""});
        if (it == m_queued.end() || it->second.empty()) return CStepAHP::CalcCheckPaths(pResult, lpszName);
        CheckRanks ranks = it->second.front();
        if (it->second.size() > 1) it->second.pop_front();
        return Make(lpszName, ranks);
    }
    // Hand-made path data at the current band (three bands, as the fixture has).
    CHSEADominantPathData* Make(LPCTSTR lpszBase, const CheckRanks& ranks) const {
        auto* pData = new CHSEADominantPathData(lpszBase, 3, static_cast<int>(ranks.size()), nullptr);
        static const std::map<std::string, int> kMarkers = {
            {"#loop", DP_MARKER_LOOP}, {"#input", DP_MARKER_INPUT}, {"#none", DP_MARKER_NO_INFLOW}, {"#error", DP_MARKER_ERROR}};
        for (std::size_t r = 0; r < ranks.size(); ++r)
            for (const auto& [name, power] : ranks[r]) {
                const auto m = kMarkers.find(name);
                if (m != kMarkers.end())
                    pData->AddMarker(m_nFreqIndex, static_cast<int>(r), m->second, power);
                else
                    pData->AddNode(m_nFreqIndex, static_cast<int>(r), CString(name.c_str()), power);
            }
        return pData;
    }

    // ---- the stage-branch steps, recorded -----------------------------------------------------
    std::vector<std::string> corrected;  // "name target" per CorrectTargetSubsystem
    int nLayerIndex = 7;
    int CreateLayerSubsystems() override {
        m_arrLayers.clear();
        m_arrLayers.resize(m_arrResultData.size());
        for (auto& layers : m_arrLayers) {
            layers.push_back(std::make_unique<CSSTbl1D>());
            layers.back()->Add("P-L");
        }
        return 1;
    }
    int SearchProcessLayerCount() override {
        m_arrLayerCount.assign(m_arrResultData.size(), 1);
        return 1;
    }
    int GetLayerIndex(LPCTSTR) override { return nLayerIndex; }
    int CorrectTargetSubsystem(LPCTSTR lpszName, double dTarget) override {
        CString s;
        s.Format("%s %g", lpszName, dTarget);
        corrected.push_back(s.str());
        m_nLayer = -5;
        m_lstTargetStack.AddTail(CString(lpszName));
        return 1;
    }

private:
    std::map<std::pair<CHSEAResultData*, std::string>, std::deque<CheckRanks>> m_queued;
};

using CAHPCheckObject = CAHPStepObjectT<CAHPFixture, CCheckAHP>;

// How many lines begin with the prefix, and whether the line is there.
inline std::size_t CheckCount(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}
inline bool CheckHas(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace kvtest
