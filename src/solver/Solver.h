// CSolver: solves a result by superposition. For every source subsystem of the result (every
// subsystem with input power) the model's cached 1 W modal-energy solution is used; a missing
// one, and the bands of a cached one whose system the model no longer gives, are computed with
// the band solver, 1 W at the source, and kept in the model. The result's modal energies are
// then the sum over the sources of the input power times the 1 W solution, band by band.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/SubsystemTable.h"

class CHSEAMatrixFunction;
class CHSEAResultData;
class CHSEAVectorFunction;
class CSEAModelData;

class CSolver {
public:
    CSolver();
    ~CSolver();
    CSolver(const CSolver&) = delete;
    CSolver& operator=(const CSolver&) = delete;

    void SetModel(CSEAModelData* pModel) { m_pModel = pModel; }
    void SetResult(CHSEAResultData* pResult) { m_pResult = pResult; }
    void SetShowProgress(int nShow) { m_nShowProgress = nShow; }

    // 1 on success, 0 without model or result or when a step fails (the sources solved before
    // a failing one stay cached).
    int Solve();

    // Makes sure the model caches the source's 1 W solution, current in every band; 1 when it
    // is there.
    int SolveSource(const CString& strSource);

private:
    int SolveSources();
    // The sources solved in one solve of their stale bands side by side, when every source is
    // solved with the model's own loss-factor matrix: 1 when all are current, 0 when one
    // fails (those before it stay cached), -1 when the sources are to be solved one by one.
    int SolveSourcesTogether();
    int Superpose();
    // The place in the 1 W solution of each subsystem of the energies (-1 where it has none).
    static void MatchSubsystems(CHSEAVectorFunction* pEnergy, CHSEAVectorFunction* pUnit, std::vector<int>& place);
    // The model's solve stamps for the source (bare name) from its solver matrix (taken when
    // null), under the cache lock.
    void StampsFor(const CString& strBare, std::vector<std::uint64_t>& stamps, CHSEAMatrixFunction* pMatrix = nullptr);

    CSEAModelData* m_pModel = nullptr;    // not owned
    CHSEAResultData* m_pResult = nullptr;  // not owned
    CHSEASubsystemTable m_Sources;
    int m_nShowProgress = 1;
    // The solutions made current by SolveSource, by source name.
    std::vector<std::pair<CString, CHSEAVectorFunction*>> m_Current;
    // The stamps of the model's own loss-factor matrix, when it is the solver matrix of every
    // source, taken once per solve.
    std::vector<std::uint64_t> m_SharedStamps;
};
