#include "solver/BiCGWork.h"

#include <gtest/gtest.h>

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
        ASSERT_TRUE(work.Load(rows.data(), nullptr, n));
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
    ASSERT_TRUE(work.Load(rows.data(), cols.data(), n));
    ASSERT_TRUE(SparseSolveBand(work, b.data(), x.data(), 1e-50, n));
    ASSERT_TRUE(kvtest::SolveLU(M, b, xLU, n));
    EXPECT_LE(kvtest::MaxRelativeDifference(x.data(), xLU.data(), n), 1e-9);
}

TEST(BiCGWork, LoadRefusesMoreEntriesThanReserved) {
    const int n = 10;
    const std::vector<double> M = kvtest::MakeSeaMatrix(n, 3u);
    const std::vector<const double*> rows = RowPointers(M, n);
    CBiCGWork work;
    work.Reserve(n, CBiCGWork::CountNonZeros(rows.data(), nullptr, n) - 1);
    EXPECT_FALSE(work.Load(rows.data(), nullptr, n));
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
    ASSERT_TRUE(work.Load(rows1, nullptr, 2));
    EXPECT_EQ(CBiCGWork::resultBreakdown, work.Solve(b, x, 1e-50, 2, nullptr, nullptr, ratio));
    EXPECT_EQ(1.0, ratio);  // the ratio of x = 0
    EXPECT_EQ(0.0, x[0]);

    const double m2[] = {0.0, -1.0, -1.0, 2.0};
    const double* rows2[] = {m2, m2 + 2};
    ASSERT_TRUE(work.Load(rows2, nullptr, 2));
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
    ASSERT_TRUE(work.Load(rows, nullptr, 2));
    int nCalls = 0;
    auto cancel = [](void* p) { return ++*static_cast<int*>(p) >= 1; };
    EXPECT_EQ(CBiCGWork::resultAborted, work.Solve(b, x, 1e-50, 2, cancel, &nCalls, ratio));
    EXPECT_EQ(1, nCalls);
}
