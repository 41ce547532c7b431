#include "solver/BiCGWork.h"
#include "solver/BiCGLanes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "DenseReference.h"

namespace {

std::vector<const double*> RowPointers(const std::vector<double>& M, int n) {
    std::vector<const double*> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = &M[static_cast<std::size_t>(i) * n];
    return rows;
}

// The band solve with the kernel: tolerance relaxed after a breakdown as the solver does it.
bool SparseSolveBand(CBiCGWork& work, const double* b, double* x, double t, int K) {
    double ratio = 0.0;
    for (;;) {
        if (work.Solve(b, x, t, K, nullptr, nullptr, ratio) == CBiCGWork::resultConverged)
            return true;
        if (t >= 1e-30)
            return false;
        t = t * 1e10;
        if (t > 1e-30)
            t = 1e-30;
    }
}

}  // namespace

// Random SEA-like systems of 2 to 500 subsystems: the kernel gives the plain dense iteration's
// energies bit for bit, and both equal an LU solve to 1e-9.
TEST(BiCGWork, EqualsDenseIterationAndLU) {
    for (int n : {2, 3, 5, 17, 64, 150, 333, 500}) {
        SCOPED_TRACE(n);
        const std::vector<double> M = kvtest::MakeSeaMatrix(n, 1000u + n);
        const std::vector<const double*> rows = RowPointers(M, n);
        std::vector<double> b(n);
        for (int i = 0; i < n; ++i)
            b[i] = (i % 7 == 0) ? 1.0 : (i % 3 == 0 ? 0.25 : 0.0);

        CBiCGWork work;
        work.Reserve(n, CBiCGWork::CountNonZeros(rows.data(), nullptr, n));
        work.Load(rows.data(), nullptr, n);
        std::vector<double> x(n), xDense(n), xLU;
        ASSERT_TRUE(SparseSolveBand(work, b.data(), x.data(), 1e-50, n));
        ASSERT_TRUE(kvtest::DenseSolveBand(rows.data(), b.data(), xDense.data(), n, 1e-50, n));
        EXPECT_EQ(0, std::memcmp(x.data(), xDense.data(), sizeof(double) * n));
        ASSERT_TRUE(kvtest::SolveLU(M, b, xLU, n));
        EXPECT_LE(kvtest::MaxRelativeDifference(x.data(), xLU.data(), n), 1e-9);
    }
}

// Gathered columns: the rows are taken in the given columns only, as if the others were not
// there.
TEST(BiCGWork, GatheredColumns) {
    const int n = 40;
    const std::vector<double> M = kvtest::MakeSeaMatrix(n, 7u);
    // Embed the system in a wider matrix whose odd columns hold noise.
    const int w = 2 * n;
    std::vector<double> wide(static_cast<std::size_t>(n) * w, 0.0);
    std::vector<int> cols(n);
    for (int j = 0; j < n; ++j)
        cols[j] = 2 * j;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            wide[static_cast<std::size_t>(i) * w + 2 * j] = M[static_cast<std::size_t>(i) * n + j];
            wide[static_cast<std::size_t>(i) * w + 2 * j + 1] = 1e6;
        }
    std::vector<const double*> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = &wide[static_cast<std::size_t>(i) * w];
    std::vector<double> b(n, 1.0), x(n), xLU;
    CBiCGWork work;
    work.Reserve(n, CBiCGWork::CountNonZeros(rows.data(), cols.data(), n));
    work.Load(rows.data(), cols.data(), n);
    ASSERT_TRUE(SparseSolveBand(work, b.data(), x.data(), 1e-50, n));
    ASSERT_TRUE(kvtest::SolveLU(M, b, xLU, n));
    EXPECT_LE(kvtest::MaxRelativeDifference(x.data(), xLU.data(), n), 1e-9);
}

TEST(BiCGWork, LoadGrowsPastTheReservedRoom) {
    const int n = 30;
    const std::vector<double> M = kvtest::MakeSeaMatrix(n, 3u);
    const std::vector<const double*> rows = RowPointers(M, n);
    std::vector<double> b(n, 1.0), x(n), xDense(n);
    CBiCGWork work;
    work.Reserve(n, 1);
    work.Load(rows.data(), nullptr, n);
    EXPECT_GE(work.GetCapacity(), CBiCGWork::CountNonZeros(rows.data(), nullptr, n));
    ASSERT_TRUE(SparseSolveBand(work, b.data(), x.data(), 1e-50, n));
    ASSERT_TRUE(kvtest::DenseSolveBand(rows.data(), b.data(), xDense.data(), n, 1e-50, n));
    EXPECT_EQ(0, std::memcmp(x.data(), xDense.data(), sizeof(double) * n));
}

// diag(1, -1) with b = (1, 1): q·p̃ is 0 in the first step; a zero diagonal breaks down too.
TEST(BiCGWork, Breakdowns) {
    const double m1[] = {1.0, 0.0, 0.0, -1.0};
    const double* rows1[] = {m1, m1 + 2};
    const double b[] = {1.0, 1.0};
    double x[2] = {5.0, 5.0};
    double ratio = -1.0;
    CBiCGWork work;
    work.Reserve(2, 4);
    work.Load(rows1, nullptr, 2);
    EXPECT_EQ(CBiCGWork::resultBreakdown, work.Solve(b, x, 1e-50, 2, nullptr, nullptr, ratio));
    EXPECT_EQ(1.0, ratio);  // the ratio of x = 0
    EXPECT_EQ(0.0, x[0]);

    const double m2[] = {0.0, -1.0, -1.0, 2.0};
    const double* rows2[] = {m2, m2 + 2};
    work.Load(rows2, nullptr, 2);
    EXPECT_TRUE(work.HasZeroDiagonal());
    EXPECT_EQ(CBiCGWork::resultBreakdown, work.Solve(b, x, 1e-50, 2, nullptr, nullptr, ratio));
}

TEST(BiCGWork, CancelBeforeTheFirstStep) {
    const double m[] = {2.0, 0.0, 0.0, 3.0};
    const double* rows[] = {m, m + 2};
    const double b[] = {1.0, 1.0};
    double x[2];
    double ratio;
    CBiCGWork work;
    work.Reserve(2, 2);
    work.Load(rows, nullptr, 2);
    int nCalls = 0;
    auto cancel = [](void* p) { return ++*static_cast<int*>(p) >= 1; };
    EXPECT_EQ(CBiCGWork::resultAborted, work.Solve(b, x, 1e-50, 2, cancel, &nCalls, ratio));
    EXPECT_EQ(1, nCalls);
}

namespace {

// How a band's runs ended, in order, as the band solver sees them.
struct LaneRun {
    CBiCGWork::EResult result;
    double dRatio;
    double t;
    bool operator==(const LaneRun& o) const {
        return result == o.result && std::memcmp(&dRatio, &o.dRatio, sizeof dRatio) == 0 && t == o.t;
    }
};

// The band solver's answer to the end of a run: a breakdown is tried again with the tolerance
// relaxed up to 1e-30.
bool RunAgain(CBiCGWork::EResult result, double& t) {
    if (result != CBiCGWork::resultBreakdown || t >= 1e-30)
        return false;
    t = t * 1e10;
    if (t > 1e-30)
        t = 1e-30;
    return true;
}

struct Band {
    std::vector<double> M;
    std::vector<double> b;
    int nCancelAfter = -1;  // cancelled before this many iterations of the first run (-1: never)
};

// The band alone through CBiCGWork, and its runs.
std::vector<LaneRun> SolveAlone(const Band& band, int n, int K, std::vector<double>& x) {
    const std::vector<const double*> rows = RowPointers(band.M, n);
    CBiCGWork work;
    work.Load(rows.data(), nullptr, n);
    std::vector<LaneRun> runs;
    double t = 1e-50;
    x.assign(n, 0.0);
    struct Cancel {
        int nLeft;
    } cancel{band.nCancelAfter};
    auto test = [](void* p) { return static_cast<Cancel*>(p)->nLeft >= 0 && static_cast<Cancel*>(p)->nLeft-- == 0; };
    for (;;) {
        double dRatio = 0.0;
        const CBiCGWork::EResult result = work.Solve(band.b.data(), x.data(), t, K, test, &cancel, dRatio);
        runs.push_back({result, dRatio, t});
        if (!RunAgain(result, t))
            return runs;
    }
}

class CRecordingHost : public CBiCGLanes::CHost {
public:
    CRecordingHost(CBiCGLanes& lanes, const std::vector<Band>& bands, int n)
        : m_lanes(lanes), m_bands(bands), runs(bands.size()), x(bands.size(), std::vector<double>(n)) {
        for (const Band& band : bands) m_cancel.push_back(band.nCancelAfter);
    }
    bool IsCancelled(int nLane) override { return m_cancel[nLane] >= 0 && m_cancel[nLane]-- == 0; }
    bool OnRunEnded(int nLane, CBiCGWork::EResult result, double dRatio, double& t) override {
        runs[nLane].push_back({result, dRatio, t});
        m_lanes.GetX(nLane, x[nLane].data());
        m_cancel[nLane] = -1;
        return RunAgain(result, t);
    }
    CBiCGLanes& m_lanes;
    const std::vector<Band>& m_bands;
    std::vector<int> m_cancel;
    std::vector<std::vector<LaneRun>> runs;
    std::vector<std::vector<double>> x;
};

}  // namespace

// Bands side by side run exactly as each one alone: bands with different couplings (an entry
// zero in one lane only), fewer bands than lanes, a band that breaks down at every tolerance
// (q·p̃ = 0), one with a zero diagonal, one cancelled after a few steps, a band that reaches
// the iteration limit.
TEST(BiCGLanes, EachLaneRunsAsItsBandAlone) {
    const int n = 40;
    auto seaBand = [n](std::uint32_t seed, double b0) {
        Band band{kvtest::MakeSeaMatrix(n, seed), std::vector<double>(n, 0.0)};
        for (int i = 0; i < n; i += 3) band.b[i] = b0 + i;
        return band;
    };
    Band breakdown{std::vector<double>(n * n, 0.0), std::vector<double>(n, 1.0)};
    for (int i = 0; i < n; ++i) breakdown.M[static_cast<std::size_t>(i) * n + i] = i % 2 ? -1.0 : 1.0;
    Band zeroDiagonal = seaBand(9u, 1.0);
    zeroDiagonal.M[5 * n + 5] = 0.0;
    Band cancelled = seaBand(10u, 2.0);
    cancelled.nCancelAfter = 7;
    const std::vector<std::vector<Band>> groups = {
        {seaBand(1u, 1.0), seaBand(2u, 0.5), seaBand(3u, 3.0), seaBand(4u, 1.0)},
        {seaBand(5u, 1.0), breakdown, seaBand(6u, 2.0)},
        {zeroDiagonal, cancelled},
        {seaBand(7u, 1.0)},
    };
    for (int K : {n, 12}) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            SCOPED_TRACE(testing::Message() << "group " << g << " K " << K);
            const std::vector<Band>& bands = groups[g];
            const int nLanes = static_cast<int>(bands.size());
            std::vector<std::vector<const double*>> rows;
            const double* const* pRows[CBiCGLanes::kLanes] = {};
            const double* pB[CBiCGLanes::kLanes] = {};
            double t[CBiCGLanes::kLanes] = {};
            for (int l = 0; l < nLanes; ++l) rows.push_back(RowPointers(bands[l].M, n));
            for (int l = 0; l < nLanes; ++l) {
                pRows[l] = rows[l].data();
                pB[l] = bands[l].b.data();
                t[l] = 1e-50;
            }
            CBiCGLanes lanes;
            lanes.Load(pRows, pB, nullptr, n, nLanes);
            CRecordingHost host(lanes, bands, n);
            lanes.Solve(t, K, host);
            for (int l = 0; l < nLanes; ++l) {
                SCOPED_TRACE(l);
                std::vector<double> x;
                const std::vector<LaneRun> alone = SolveAlone(bands[l], n, K, x);
                EXPECT_TRUE(alone == host.runs[l]);
                if (alone.back().result == CBiCGWork::resultConverged) {
                    EXPECT_EQ(0, std::memcmp(x.data(), host.x[l].data(), sizeof(double) * n));
                }
            }
        }
    }
}
