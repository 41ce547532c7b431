// CBiCGLanes: the bi-conjugate-gradient iteration of CBiCGWork on up to four band systems of one
// size at once, one band per lane of a vector register. Every lane does exactly the arithmetic
// of its band's own CBiCGWork::Solve, in the same order (sums by ascending row or column from
// 0.0, no fused multiply-add), so each band's result is bit for bit the one it gets alone; the
// lanes only share the instructions. The entries are those that are non-zero in any lane's
// band; an entry that is zero in a lane adds +0.0 there, as the skipped entry adds nothing.
//
// Each lane runs its own iteration count; when a run of a lane ends (converged, breakdown or
// aborted) the host decides whether the lane starts again from x = 0 with another tolerance or
// is done. A lane that is done computes a copy of a running lane until all are done.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "solver/BiCGWork.h"

class CBiCGLanes {
public:
    static constexpr int kLanes = 4;

    // The owner of the bands: asked before every iteration of a running lane, and told the end
    // of every run.
    class CHost {
    public:
        virtual ~CHost() = default;
        // True ends the lane's run as aborted.
        virtual bool IsCancelled(int nLane) = 0;
        // A run of the lane ended with the result and dRatio as CBiCGWork::Solve gives them
        // (the lane's x is readable through GetX meanwhile). True runs the lane again from
        // x = 0 with tolerance t.
        virtual bool OnRunEnded(int nLane, CBiCGWork::EResult result, double dRatio, double& t) = 0;
    };

    CBiCGLanes();
    ~CBiCGLanes();
    CBiCGLanes(const CBiCGLanes&) = delete;
    CBiCGLanes& operator=(const CBiCGLanes&) = delete;

    // Takes nLanes (1 to kLanes) band systems of size n from their rows (pRows[lane][0..n-1]),
    // in the columns pCols (0..n-1 when null), with right-hand sides pB[lane], in one pass over
    // each row. Storage grows as needed and is kept for the next load.
    void Load(const double* const* const* pRows, const double* const* pB, const int* pCols, int n, int nLanes);

    // Runs every loaded lane with its tolerance t[lane] and at most nMaxIterations steps per run
    // until the host lets each one go.
    void Solve(const double* t, int nMaxIterations, CHost& host);

    // The lane's n solution values (those of its last step).
    void GetX(int nLane, double* x) const;

    // Number of entries of the shared pattern (non-zero in any lane).
    std::size_t GetEntryCount() const;

    struct CData;  // the systems and the state of the iteration, in BiCGLanes.cpp

private:
    std::unique_ptr<CData> m_pData;
};
