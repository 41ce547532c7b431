/*
 * Condenses one band's errors into counts, signed averages and extremes, and saves or loads that
 * summary. The errors themselves are not kept, so the overall mean magnitude is rebuilt from the
 * averages and counts and works the same after loading.
 */
#include "solver/ErrorLog.h"

#include <cmath>

#include "core/GfxCalc.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CErrorLog, CObject, VERSIONABLE_SCHEMA | 0)

CErrorLog::CErrorLog() = default;

CErrorLog::CErrorLog(int nUpdateNumber, const double* pErrors, int nCount) : m_nUpdateNumber(nUpdateNumber) {
    Calculate(pErrors, nCount);
}

void CErrorLog::Calculate(const double* pErrors, int nCount) {
    // Resetting before the input check makes null or empty input give all zeros instead of the
    // previous statistics.
    m_dMax = m_dMin = m_dPositiveAverage = m_dNegativeAverage = 0.0;
    m_nPositiveCount = m_nNegativeCount = 0;
    if (!pErrors || nCount <= 0)
        return;
    double dPositive = 0.0, dNegative = 0.0;
    for (int i = 0; i < nCount; ++i) {
        const double e = pErrors[i];
        // A NaN fails the test e > 0 and would otherwise fall into the negative branch, spoiling
        // that sum.
        if (e == CGfxCalc::NoValue || e == 0.0 || std::isnan(e))
            continue;
        if (e > 0.0) {
            dPositive += e;
            ++m_nPositiveCount;
        } else {
            dNegative += e;
            ++m_nNegativeCount;
        }
        // The extremes start at 0: the maximum is never below 0, the minimum never above it.
        if (e >= m_dMax)
            m_dMax = e;
        if (e <= m_dMin)
            m_dMin = e;
    }
    if (m_nPositiveCount > 0)
        m_dPositiveAverage = dPositive / m_nPositiveCount;
    if (m_nNegativeCount > 0)
        m_dNegativeAverage = dNegative / m_nNegativeCount;
}

double CErrorLog::GetAveragedError() const {
    const int n = m_nPositiveCount + m_nNegativeCount;
    if (n == 0)
        return 0.0;
    // The negative average is at most 0, so subtracting it adds its magnitude. Errors 2, 4 and -3
    // give (2 * 3 + 1 * 3) / 3 = 3.
    return (m_nPositiveCount * m_dPositiveAverage - m_nNegativeCount * m_dNegativeAverage) / n;
}

void CErrorLog::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_nUpdateNumber) << m_dPositiveAverage << m_dNegativeAverage
           << static_cast<LONG>(m_nPositiveCount) << static_cast<LONG>(m_nNegativeCount) << m_dMin << m_dMax;
        return;
    }
    LONG nUpdate = 0, nPositive = 0, nNegative = 0;
    // The order must match the storing branch, with the minimum before the maximum.
    ar >> nUpdate >> m_dPositiveAverage >> m_dNegativeAverage >> nPositive >> nNegative >> m_dMin >> m_dMax;
    m_nUpdateNumber = static_cast<int>(nUpdate);
    m_nPositiveCount = static_cast<int>(nPositive);
    m_nNegativeCount = static_cast<int>(nNegative);
}
