#include "measure/LPCheckMarks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace LPCheckMarks_cpp {

constexpr double kNoSeparation = 3.4028235e38;

double Db(double r, double q) {
    return 20.0 * std::log10(r / q);
}

// The sum of the dB values of the non-zero bands over the band count.
double Level(const std::vector<double>& row) {
    if (row.empty()) return 0.0;
    double s = 0.0;
    for (double v : row)
        if (v != 0.0) s += 20.0 * std::log10(std::fabs(v));
    return s / static_cast<double>(row.size());
}

// The mean over the bands of f(difference in dB) where both rows are non-zero.
template <class F>
double MeanDifference(const std::vector<double>& r, const std::vector<double>& q, F&& f) {
    if (r.empty()) return 0.0;
    double s = 0.0;
    for (std::size_t b = 0; b < r.size() && b < q.size(); b++)
        if (r[b] != 0.0 && q[b] != 0.0) s += f(Db(std::fabs(r[b]), std::fabs(q[b])));
    return s / static_cast<double>(r.size());
}

// The loudest row other than the excluded one; -1 when there is none.
int Loudest(const LPCheckRows& rows, int nExcluded) {
    int nBest = -1;
    double dBest = 0.0;
    for (int i = 0; i < static_cast<int>(rows.size()); i++) {
        if (i == nExcluded) continue;
        const double d = Level(rows[static_cast<std::size_t>(i)]);
        if (nBest < 0 || d > dBest) {
            nBest = i;
            dBest = d;
        }
    }
    return nBest;
}

// The smallest mean |difference| between row R and the rows other than R and the excluded one.
double Separation(const LPCheckRows& rows, int R, int nExcluded) {
    double m = kNoSeparation;
    for (int i = 0; i < static_cast<int>(rows.size()); i++)
        if (i != R && i != nExcluded)
            m = std::min(m, MeanDifference(rows[static_cast<std::size_t>(R)], rows[static_cast<std::size_t>(i)],
                                           [](double d) { return std::fabs(d); }));
    return m;
}

// Whether some band of row R exceeds the largest value of the other rows (but R and the excluded
// one) by more than the factor.
bool StandsOut(const LPCheckRows& rows, int R, int nExcluded, double dFactor) {
    const std::vector<double>& r = rows[static_cast<std::size_t>(R)];
    for (std::size_t b = 0; b < r.size(); b++) {
        double dMax = 0.0;
        for (int i = 0; i < static_cast<int>(rows.size()); i++)
            if (i != R && i != nExcluded && b < rows[static_cast<std::size_t>(i)].size())
                dMax = std::max(dMax, rows[static_cast<std::size_t>(i)][b]);
        // Without another row the ratio is 0.
        if (dMax > 0.0 && r[b] / dMax > dFactor) return true;
    }
    return false;
}

double PositiveMean(const std::vector<double>& r, const std::vector<double>& q) {
    return MeanDifference(r, q, [](double d) { return std::max(0.0, d); });
}

}  // namespace LPCheckMarks_cpp

std::vector<int> MarkLPCheckSourceGroup(const LPCheckRows& rows, int nDriving, int nColumns) {
    using namespace LPCheckMarks_cpp;
    const int nRows = static_cast<int>(rows.size());
    std::vector<int> marks(static_cast<std::size_t>(std::max(nColumns, 0)), -1);
    for (int i = 0; i < nRows && i < nColumns; i++) marks[static_cast<std::size_t>(i)] = 0;
    const int R = Loudest(rows, nDriving);
    if (R < 0) return marks;
    int nMark = 0;
    const bool bHasDriving = nDriving >= 0 && nDriving < nRows;
    const std::vector<double> none;
    const std::vector<double>& d = bHasDriving ? rows[static_cast<std::size_t>(nDriving)] : none;
    const std::vector<double>& r = rows[static_cast<std::size_t>(R)];
    if (Separation(rows, R, nDriving) < 3.0)
        nMark = 0;
    else if (PositiveMean(r, d) > 0.3)
        nMark = 1;
    else if (MeanDifference(r, d, [](double v) { return v; }) > -5.0)
        nMark = 1;
    else
        nMark = StandsOut(rows, R, nDriving, 4.0) ? 1 : 0;
    if (R < nColumns) marks[static_cast<std::size_t>(R)] = nMark;
    return marks;
}

std::vector<int> MarkLPCheckOtherGroup(const LPCheckRows& rows, const LPCheckRows& sourceRows, int nDriving) {
    using namespace LPCheckMarks_cpp;
    std::vector<int> marks(rows.size(), 0);
    const int R = Loudest(rows, -1);
    if (R < 0) return marks;
    const std::vector<double>& r = rows[static_cast<std::size_t>(R)];
    if (Separation(rows, R, -1) < 3.0) return marks;
    const bool bHasDriving = nDriving >= 0 && nDriving < static_cast<int>(sourceRows.size());
    const std::vector<double> none;
    const std::vector<double>& d = bHasDriving ? sourceRows[static_cast<std::size_t>(nDriving)] : none;
    // Per band the largest source-group value other than the driving point.
    double dAboveSources = 0.0;
    for (std::size_t b = 0; b < r.size(); b++) {
        double dMax = 0.0;
        for (int i = 0; i < static_cast<int>(sourceRows.size()); i++)
            if (i != nDriving && b < sourceRows[static_cast<std::size_t>(i)].size())
                dMax = std::max(dMax, sourceRows[static_cast<std::size_t>(i)][b]);
        if (dMax > 0.0 && r[b] != 0.0) dAboveSources += std::max(0.0, Db(std::fabs(r[b]), dMax));
    }
    if (!r.empty()) dAboveSources /= static_cast<double>(r.size());
    if (PositiveMean(r, d) > 0.7 || dAboveSources > 0.6)
        marks[static_cast<std::size_t>(R)] = 1;
    else
        marks[static_cast<std::size_t>(R)] = StandsOut(rows, R, -1, 3.0) ? 1 : 0;
    return marks;
}
