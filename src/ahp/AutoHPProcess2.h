// What the steps of process 2 share: the dominant paths into one subsystem at the band, read as
// ranked paths (the valid ranks of ahp/AutoHPPaths.h), and the tolerances and missing-value test of
// their comparisons.
#pragma once

#include <cmath>

#include "ahp/AutoHP.h"
#include "ahp/AutoHPPaths.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "update/AHPModelUpdater.h"
#include "update/AHPResultData.h"
#include "update/AHPTables.h"

// The relative tolerance of process 2's comparisons of CLFs and energy ratios.
inline constexpr double kP2RelativeTolerance = 1.1920928955078125e-07;
// Global CLFs between these bounds are the floor value 1e-20 that the lowering steps write.
inline constexpr double kP2FloorClf = 1e-20;
inline constexpr double kP2FloorUpper = 1.1e-20;
inline constexpr double kP2FloorLower = 9e-21;

inline bool P2IsMissing(double d) { return d == CGfxCalc::NoValue || std::isnan(d); }
// |a - b| within the relative tolerance of a.
inline bool P2NearlyEqual(double a, double b) { return std::fabs(a - b) <= std::fabs(a) * kP2RelativeTolerance; }

// Applies a global CLF with recalculation; false when the updater refused it (at its repeat
// limit it sets the abort flags): the step then judges the unchanged model and undoes nothing.
inline bool P2ApplyGClf(CAHPModelUpdater& updater, LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dValue) {
    return updater.MakeGClfUpdate(lpszFirst, lpszSecond, dValue, 1) != nullptr;
}

// SS0: the source subsystem of the bound result, without its wave suffix (as the working table
// and the name map know it).
inline CString P2SourceOf(const CAHPResultData& result) { return CGfxUtil::WithoutWaveSuffix(result.GetSourceName()); }

// The opening lines of a correction step: SS0, SSt and, when both are named, the target value T
// of the bound result's source; false after "exception occurs" when either is empty.
inline bool P2OpenCorrection(CAutoHP& ahp, const CString& strSS0, const CString& strSSt, double& T) {
    CDbgFile* pLog = ahp.GetProcessLog();
    CDbgFile::TraceTimeCode(pLog, __LINE__, "(?)\tSS0=%s", strSS0.GetString());
    CDbgFile::TraceTimeCode(pLog, __LINE__, "(?)\tSSt=%s", strSSt.GetString());
    if (strSS0.IsEmpty() || strSSt.IsEmpty()) {
        CDbgFile::TraceTimeCode(pLog, __LINE__, "(?)\texception occurs");
        return false;
    }
    T = ahp.GetSourceTargetValue(ahp.m_resultData.GetResultData());
    CDbgFile::TraceTimeCode(pLog, __LINE__, "(?)\tTarget Value=%e", T);
    return true;
}

class CP2Paths {
public:
    // The paths into the subsystem (its canonical name) in the result at the band.
    CP2Paths(CHSEAResultData* pResult, LPCTSTR lpszCanonical, int nBand)
        : m_data(pResult && lpszCanonical && *lpszCanonical ? pResult->CalcDominantPath(lpszCanonical, FALSE, nBand)
                                                            : nullptr),
          m_nBand(nBand) {
        m_nCount = ahppaths::ValidRanks(m_data.GetDominantPathData(), nBand);
    }
    // The ranked paths.
    int Count() const { return m_nCount; }
    int Length(int nRank) const { return Data() ? Data()->GetPathLength(m_nBand, nRank) : 0; }
    // The name at a position as the path names it, and with its wave suffix removed.
    CString Name(int nRank, int nNode) const {
        return nNode < Length(nRank) ? Data()->GetNodeName(m_nBand, nRank, nNode) : CString();
    }
    CString Base(int nRank, int nNode) const {
        CString s = Name(nRank, nNode);
        CGfxUtil::RemoveWaveSuffix(s);
        return s;
    }
    double Power(int nRank, int nNode) const {
        return nNode < Length(nRank) ? *Data()->GetNodeValuePtr(m_nBand, nRank, nNode) : 0.0;
    }
    // The head powers of all ranked paths.
    double TotalInflow() const { return Data() ? ahppaths::TotalInflow(Data(), m_nBand) : 0.0; }

private:
    CHSEADominantPathData* Data() const { return m_data.GetDominantPathData(); }
    CAHPDpData m_data;
    int m_nBand;
    int m_nCount = 0;
};
