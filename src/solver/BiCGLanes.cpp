#include "solver/BiCGLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// One value per lane. Only the operations of the scalar iteration are used on it (+, -, *, /
// lane by lane, compares and masks), and no code here is built for fused multiply-add, so
// every lane rounds exactly as the scalar code does.
typedef double V __attribute__((vector_size(32)));
typedef long long VI __attribute__((vector_size(32)));
static_assert(CBiCGLanes::kLanes * sizeof(double) == sizeof(V));

inline void LoadFour(V& v, const double* p) { std::memcpy(&v, p, sizeof v); }

// Storage of lane values on their natural alignment (the vector type's alignment is not seen
// through a template argument).
template <class T>
struct CLaneAllocator {
    using value_type = T;
    CLaneAllocator() = default;
    template <class U>
    CLaneAllocator(const CLaneAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(sizeof(V)))); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t(sizeof(V))); }
    bool operator==(const CLaneAllocator&) const { return true; }
};
using LaneVector = std::vector<V, CLaneAllocator<V>>;

}  // namespace

struct CBiCGLanes::CData {
    int n = 0;
    int nLanes = 0;
    // Some entry is zero in one lane and not in another: while p and p̃ are finite its product
    // adds ±0.0, which leaves every sum as skipping it does (a sum from +0.0 is never -0.0);
    // otherwise the products are masked.
    bool bMasked = false;
    std::vector<std::size_t> rowStart;
    std::vector<int> cols;
    LaneVector vals;
    std::vector<int> rowCols;  // the columns of one row while loading
    LaneVector diag, b, x, r, p, rt, pt, z, zt;
    // Per lane: tolerance, iteration of the run, ρ of the last step, Σb², ratio of the last
    // completed step; running lanes, the number of runs started, and for a lane that computes a
    // copy the lane and run it copies (-1: its own band).
    double t[kLanes] = {};
    int k[kLanes] = {};
    int runs[kLanes] = {};
    int copyRun[kLanes] = {};
    V rhoPrev = {};
    V B = {};
    V dq = {};
    V ratio = {};
    double dRatio[kLanes] = {};
    bool running[kLanes] = {};
    int copyOf[kLanes] = {};

    LaneVector* Vectors(int i) {
        LaneVector* all[] = {&diag, &b, &x, &r, &p, &rt, &pt, &z, &zt};
        return all[i];
    }
    static constexpr int kVectorCount = 9;
};

namespace {

// q = A·p into z and s = Aᵀ·p̃ into z̃, in one pass over the entries. Masked: a zero entry adds
// +0.0 even against an infinite or undefined operand.
template <bool bMasked>
inline __attribute__((always_inline)) void Products(CBiCGLanes::CData& s) {
    const int n = s.n;
    const std::size_t* rowStart = s.rowStart.data();
    const int* col = s.cols.data();
    const V* val = s.vals.data();
    const V* p = s.p.data();
    const V* pt = s.pt.data();
    V* z = s.z.data();
    V* zt = s.zt.data();
    const V zero = {};
    for (int i = 0; i < n; ++i)
        zt[i] = zero;
    for (int i = 0; i < n; ++i) {
        V qi = {};
        const V pti = pt[i];
        for (std::size_t e = rowStart[i]; e < rowStart[i + 1]; ++e) {
            const int j = col[e];
            const V a = val[e];
            if constexpr (bMasked) {
                const VI m = a != zero;
                qi += (V)((VI)(a * p[j]) & m);
                zt[j] += (V)((VI)(a * pti) & m);
            } else {
                qi += a * p[j];
                zt[j] += a * pti;
            }
        }
        z[i] = qi;
    }
}

// One step of the iteration on every lane (CBiCGWork::Solve, step k), without its tests.
inline __attribute__((always_inline)) void StepBody(CBiCGLanes::CData& s) {
    const int n = s.n;
    const V* d = s.diag.data();
    V* x = s.x.data();
    V* r = s.r.data();
    V* p = s.p.data();
    V* rt = s.rt.data();
    V* pt = s.pt.data();
    V* z = s.z.data();
    V* zt = s.zt.data();

    V rho = {};
    for (int i = 0; i < n; ++i) {
        zt[i] = rt[i] / d[i];
        rho += z[i] * rt[i];
    }
    const V beta = rho / s.rhoPrev;
    // Whether p or p̃ holds an infinite or undefined value: only then does a zero entry's
    // product differ from +0.0.
    VI bad = {};
    for (int i = 0; i < n; ++i) {
        p[i] = beta * p[i] + z[i];
        pt[i] = beta * pt[i] + zt[i];
        bad |= ((p[i] - p[i]) != 0.0) | ((pt[i] - pt[i]) != 0.0);
    }
    s.rhoPrev = rho;

    if (s.bMasked && (bad[0] | bad[1] | bad[2] | bad[3]))
        Products<true>(s);
    else
        Products<false>(s);

    V dq = {};
    for (int i = 0; i < n; ++i)
        dq += z[i] * pt[i];
    s.dq = dq;
    const V alpha = rho / dq;

    V rr = {};
    for (int i = 0; i < n; ++i) {
        x[i] = x[i] + alpha * p[i];
        r[i] = r[i] - alpha * z[i];
        rt[i] = rt[i] - alpha * zt[i];
        z[i] = r[i] / d[i];
        rr += r[i] * r[i];
    }
    s.ratio = rr / s.B;
}

__attribute__((target("avx2"))) void StepAvx2(CBiCGLanes::CData& s) { StepBody(s); }

void StepDefault(CBiCGLanes::CData& s) { StepBody(s); }

bool HasAvx2() {
    static const bool bHas = __builtin_cpu_supports("avx2");
    return bHas;
}

}  // namespace

namespace {

// The columns j (0..n-1, in order) where a row of any lane holds a value other than 0: the
// columns pCols[j] of the rows, or j when pCols is null. Returns their number.
inline __attribute__((always_inline)) int FindColumnsBody(const double* const* row, const int* pCols, int n, int* pOut) {
    int nFound = 0;
    int j = 0;
    if (!pCols) {
        // Four columns at a time: runs of zeros, the bulk of a loss matrix, are passed over.
        const V zero = {};
        for (; j + 4 <= n; j += 4) {
            V c0, c1, c2, c3;
            LoadFour(c0, row[0] + j);
            LoadFour(c1, row[1] + j);
            LoadFour(c2, row[2] + j);
            LoadFour(c3, row[3] + j);
            const VI any = (c0 != zero) | (c1 != zero) | (c2 != zero) | (c3 != zero);
            const unsigned m = static_cast<unsigned>((any[0] & 1) | (any[1] & 2) | (any[2] & 4) | (any[3] & 8));
            if (!m)
                continue;
            pOut[nFound] = j;
            nFound += m & 1;
            pOut[nFound] = j + 1;
            nFound += (m >> 1) & 1;
            pOut[nFound] = j + 2;
            nFound += (m >> 2) & 1;
            pOut[nFound] = j + 3;
            nFound += (m >> 3) & 1;
        }
    }
    for (; j < n; ++j) {
        const int c = pCols ? pCols[j] : j;
        pOut[nFound] = j;
        nFound += row[0][c] != 0.0 || row[1][c] != 0.0 || row[2][c] != 0.0 || row[3][c] != 0.0;
    }
    return nFound;
}

__attribute__((target("avx2"))) int FindColumnsAvx2(const double* const* row, const int* pCols, int n, int* pOut) {
    return FindColumnsBody(row, pCols, n, pOut);
}

int FindColumnsDefault(const double* const* row, const int* pCols, int n, int* pOut) {
    return FindColumnsBody(row, pCols, n, pOut);
}

}  // namespace

CBiCGLanes::CBiCGLanes() : m_pData(std::make_unique<CData>()) {}
CBiCGLanes::~CBiCGLanes() = default;

std::size_t CBiCGLanes::GetEntryCount() const { return m_pData->vals.size(); }

void CBiCGLanes::Load(const double* const* const* pRows, const double* const* pB, const int* pCols, int n,
                      int nLanes) {
    CData& s = *m_pData;
    const std::size_t un = n > 0 ? static_cast<std::size_t>(n) : 0;
    s.n = n > 0 ? n : 0;
    s.nLanes = nLanes;
    s.bMasked = false;
    s.rowStart.assign(1, 0);
    s.cols.clear();
    s.vals.clear();
    for (int v = 0; v < CData::kVectorCount; ++v)
        s.Vectors(v)->assign(un, V{});
    // The lanes past nLanes compute a copy of lane 0.
    const double* const* rows[kLanes];
    const double* b[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        rows[l] = pRows[l < nLanes ? l : 0];
        b[l] = pB[l < nLanes ? l : 0];
    }
    s.rowCols.resize(un);
    const bool bAvx2 = HasAvx2();
    for (int i = 0; i < s.n; ++i) {
        const double* row[kLanes] = {rows[0][i], rows[1][i], rows[2][i], rows[3][i]};
        const int nFound = bAvx2 ? FindColumnsAvx2(row, pCols, n, s.rowCols.data())
                                 : FindColumnsDefault(row, pCols, n, s.rowCols.data());
        if (s.vals.capacity() < s.vals.size() + static_cast<std::size_t>(nFound)) {
            s.vals.reserve(std::max(2 * s.vals.capacity(), s.vals.size() + static_cast<std::size_t>(nFound)));
            s.cols.reserve(s.vals.capacity());
        }
        for (int f = 0; f < nFound; ++f) {
            const int j = s.rowCols[static_cast<std::size_t>(f)];
            const int c = pCols ? pCols[j] : j;
            s.cols.push_back(j);
            s.vals.push_back(V{row[0][c], row[1][c], row[2][c], row[3][c]});
        }
        const int c = pCols ? pCols[i] : i;
        s.diag[static_cast<std::size_t>(i)] = V{row[0][c], row[1][c], row[2][c], row[3][c]};
        s.b[static_cast<std::size_t>(i)] = V{b[0][i], b[1][i], b[2][i], b[3][i]};
        s.rowStart.push_back(s.vals.size());
    }
    const V zero = {};
    for (const V& a : s.vals) {
        const VI none = a == zero;
        if (none[0] | none[1] | none[2] | none[3]) {
            s.bMasked = true;
            break;
        }
    }
}

void CBiCGLanes::GetX(int nLane, double* x) const {
    const CData& s = *m_pData;
    for (int i = 0; i < s.n; ++i)
        x[i] = s.x[static_cast<std::size_t>(i)][nLane];
}

void CBiCGLanes::Solve(const double* t, int nMaxIterations, CHost& host) {
    CData& s = *m_pData;
    const int n = s.n;
    const std::size_t* rowStart = s.rowStart.data();
    const int* col = s.cols.data();

    // The start of a run of lane l from x = 0 (CBiCGWork::Solve before its first step); false
    // when a zero diagonal entry breaks it down at once.
    auto start = [&](int l) {
        double B = 0.0, rr0 = 0.0;
        bool bZeroDiagonal = false;
        for (int i = 0; i < n; ++i)
            s.x[static_cast<std::size_t>(i)][l] = 0.0;
        for (int i = 0; i < n; ++i) {
            double sum = 0.0;
            for (std::size_t e = rowStart[i]; e < rowStart[i + 1]; ++e) {
                const double a = s.vals[e][l];
                if (a != 0.0)
                    sum += a * s.x[static_cast<std::size_t>(col[e])][l];
            }
            const std::size_t ui = static_cast<std::size_t>(i);
            const double bi = s.b[ui][l];
            const double ri = bi - sum;
            s.r[ui][l] = ri;
            s.rt[ui][l] = ri;
            s.p[ui][l] = 0.0;
            s.pt[ui][l] = 0.0;
            B += bi * bi;
            rr0 += ri * ri;
            bZeroDiagonal = bZeroDiagonal || s.diag[ui][l] == 0.0;
        }
        s.B[l] = B;
        s.dRatio[l] = rr0 / B;
        s.k[l] = 0;
        s.runs[l]++;
        s.rhoPrev[l] = 1.0;
        if (bZeroDiagonal)
            return false;
        for (int i = 0; i < n; ++i) {
            const std::size_t ui = static_cast<std::size_t>(i);
            s.z[ui][l] = s.r[ui][l] / s.diag[ui][l];
        }
        return true;
    };
    // A run of lane l ended: start it again while the host asks for it.
    auto ended = [&](int l, CBiCGWork::EResult result) {
        for (;;) {
            if (!host.OnRunEnded(l, result, s.dRatio[l], s.t[l])) {
                s.running[l] = false;
                return;
            }
            if (start(l))
                return;
            result = CBiCGWork::resultBreakdown;
        }
    };
    auto copyLane = [&](int to, int from) {
        for (V& a : s.vals)
            a[to] = a[from];
        for (int v = 0; v < CData::kVectorCount; ++v)
            for (V& a : *s.Vectors(v))
                a[to] = a[from];
        s.t[to] = s.t[from];
        s.k[to] = s.k[from];
        s.rhoPrev[to] = s.rhoPrev[from];
        s.B[to] = s.B[from];
        s.dRatio[to] = s.dRatio[from];
        s.copyOf[to] = from;
        s.copyRun[to] = s.runs[from];
    };

    for (int l = 0; l < kLanes; ++l) {
        s.running[l] = l < s.nLanes;
        s.copyOf[l] = l < s.nLanes ? -1 : 0;
        s.runs[l] = 0;
        s.copyRun[l] = 1;
        s.t[l] = t[l < s.nLanes ? l : 0];
    }
    for (int l = 0; l < kLanes; ++l) {
        if (!start(l) && s.running[l])
            ended(l, CBiCGWork::resultBreakdown);
    }
    void (*step)(CData&) = HasAvx2() ? &StepAvx2 : &StepDefault;
    for (;;) {
        // The tests before a step: the iteration limit, then a cancel.
        int nRunning = 0;
        int nSource = -1;
        for (int l = 0; l < kLanes; ++l) {
            while (s.running[l]) {
                if (s.k[l] >= nMaxIterations)
                    ended(l, CBiCGWork::resultConverged);
                else if (host.IsCancelled(l))
                    ended(l, CBiCGWork::resultAborted);
                else
                    break;
            }
            if (s.running[l]) {
                ++nRunning;
                nSource = l;
            }
        }
        if (nRunning == 0)
            return;
        // A lane without a band of its own follows a running one, so that it computes nothing
        // that could slow the others down (denormal or undefined values).
        for (int l = 0; l < kLanes; ++l) {
            const int nFrom = s.copyOf[l];
            if (!s.running[l] && (nFrom < 0 || !s.running[nFrom] || s.runs[nFrom] != s.copyRun[l]))
                copyLane(l, nSource);
        }

        const V rhoPrev = s.rhoPrev;
        step(s);
        for (int l = 0; l < kLanes; ++l) {
            if (!s.running[l])
                continue;
            const double ratio = s.ratio[l];
            if (rhoPrev[l] == 0.0 || s.dq[l] == 0.0 || !std::isfinite(ratio)) {
                ended(l, CBiCGWork::resultBreakdown);
                continue;
            }
            s.dRatio[l] = ratio;
            if (ratio < s.t[l]) {
                ended(l, CBiCGWork::resultConverged);
                continue;
            }
            ++s.k[l];
        }
    }
}
