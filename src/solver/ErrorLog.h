// CErrorLog: the statistics of the errors (in dB) between computed and measured values of one
// frequency band after one update step of a model: the number of the update log, how many
// errors are positive and negative, their averages and the extremes. Missing values and exact
// zeros are not counted. The extremes start at 0: the maximum of all-negative errors is 0, the
// minimum of all-positive errors is 0.
#pragma once

#include "platform/base/Object.h"

class CArchive;

class CErrorLog : public CObject {
    DECLARE_SERIAL(CErrorLog)
public:
    CErrorLog();  // for loading: update number 0, no errors
    // Keeps the update number and computes the statistics of the nCount errors.
    CErrorLog(int nUpdateNumber, const double* pErrors, int nCount);

    // Recomputes every statistic from the errors.
    void Calculate(const double* pErrors, int nCount);
    // The mean magnitude of the counted errors; 0 when none is counted.
    double GetAveragedError() const;

    int GetUpdateNumber() const { return m_nUpdateNumber; }
    double GetMaxError() const { return m_dMax; }
    double GetMinError() const { return m_dMin; }
    double GetPositiveAverage() const { return m_dPositiveAverage; }
    double GetNegativeAverage() const { return m_dNegativeAverage; }
    int GetPositiveCount() const { return m_nPositiveCount; }
    int GetNegativeCount() const { return m_nNegativeCount; }

    // int32 update number, double positive and negative average, int32 positive and negative
    // count, double minimum and maximum.
    void Serialize(CArchive& ar) override;

private:
    int m_nUpdateNumber = 0;
    double m_dMax = 0.0;
    double m_dMin = 0.0;
    double m_dPositiveAverage = 0.0;
    double m_dNegativeAverage = 0.0;
    int m_nPositiveCount = 0;
    int m_nNegativeCount = 0;
};
