// The box context of the acoustic CLF corrections: one record that the caller of
// CAutoHP::AC_Correction keeps on its stack for one correction and that the first- and the
// second-layer flow charts hand to every box by pointer. The boxes find their path subsystems
// in it, keep the CLF of each pair before a change and the value it is to get, hold the
// dominant paths they computed, and collect CLF changes and result data for later boxes.
//
// A CLF slot that holds kAcClfUnset (the most negative single-precision value) is unset; a box
// that needs it reports "exception occurs" instead of using it.
#pragma once

#include <cfloat>
#include <cmath>
#include <vector>

#include "ahp/AHPPairVal2.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "update/AHPTables.h"

class CAutoHP;
class CHSEAResultData;
class CUpdateLog;

inline constexpr double kAcClfUnset = -static_cast<double>(FLT_MAX);

// A value the acoustic boxes hold as not set.
inline bool AcIsUnset(double d) { return d == kAcClfUnset; }
// A value a query could not give: the unset mark (the solver's "no result" is the same value) or
// not a number.
inline bool AcIsMissing(double d) { return d == kAcClfUnset || std::isnan(d); }
// The branch word of a box's decision line.
inline LPCTSTR AcBoxYesNo(bool b) { return b ? "YES" : "NO"; }

// The direct CLF a -> b of the process's bound result as the current value and dFactor times it as
// the new one, traced (with line code nCode) as "<tag>\tCLF_d_<pair>" and "<tag>\tCLF_d_new_<pair>".
// A missing CLF, and with bPositive one not above 0, is none: both values stay unset and the answer
// is -2 ("exception occurs"); else 1.
int AcScaleDirectClf(CAutoHP& ahp, int nCode, LPCTSTR lpszTag, const CString& strPair, const CString& a,
                     const CString& b, double dFactor, bool bPositive, double& dCurrent, double& dNew);

// One candidate direct CLF of the first-layer boxes: from SSsrc to SStrg, its current and its
// proposed value.
struct tagUPDATECLF {
    CString SSsrc;
    CString SStrg;
    double CLF_d = kAcClfUnset;
    double CLF_d_new = kAcClfUnset;
};

struct tagAcBoxContext {
    tagAcBoxContext() = default;
    tagAcBoxContext(const tagAcBoxContext&) = delete;
    tagAcBoxContext& operator=(const tagAcBoxContext&) = delete;

    double SrcTargetValue = 3.0;  // tolerance (dB) of SS0
    CString SSt;                  // target
    CString SS0;                  // source (the excited subsystem)
    CString SS00;                 // second subsystem on the source side
    CString SS1;                  // path subsystems from SS0 towards SSt
    CString SS2;
    CString SS3;
    CString SS4;
    CString SS5;
    CString SSci;  // B series, boxes 13e, 13l and 24-4
    CString SSi;   // g series and box 13ab
    CString SSk;   // partner of SSci (box 13l, B-5)
    CString SSp;   // partner of SSci (box 13e, 24-4)
    double Alpha = kAcClfUnset;

    // The CLF of each pair before a change ...
    double CLF_d_SS0_SS1 = kAcClfUnset;
    double CLF_d_SS0_SS3 = kAcClfUnset;
    double CLF_d_SS0_SSt = kAcClfUnset;
    double CLF_d_SS00_SS3 = kAcClfUnset;
    double CLF_d_SS00_SSt = kAcClfUnset;
    double CLF_d_SS1_SS2 = kAcClfUnset;
    double CLF_d_SS1_SS3 = kAcClfUnset;
    double CLF_d_SS2_SS1 = kAcClfUnset;
    double CLF_d_SS2_SS3 = kAcClfUnset;
    double CLF_d_SS2_SS4 = kAcClfUnset;
    double CLF_d_SS3_SS1 = kAcClfUnset;
    double CLF_d_SS3_SS4 = kAcClfUnset;
    double CLF_d_SS1_SSt = kAcClfUnset;
    double CLF_d_SS2_SSt = kAcClfUnset;
    double CLF_d_SS3_SSt = kAcClfUnset;
    double CLF_d_SS4_SSt = kAcClfUnset;
    double CLF_d_SSci_SSp = kAcClfUnset;
    double CLF_d_SSci_SSk = kAcClfUnset;
    double CLF_reserved = kAcClfUnset;
    double CLF_g_SS1_SSt = kAcClfUnset;
    double CLF_g_SS2_SSt = kAcClfUnset;
    double CLF_g_SS3_SSt = kAcClfUnset;
    double CLF_g_SS4_SSt = kAcClfUnset;
    double CLF_g_SS0_SS1 = kAcClfUnset;
    double CLF_g_SS0_SS3 = kAcClfUnset;
    double CLF_g_SS2_SS1 = kAcClfUnset;
    double CLF_g_SS2_SS3 = kAcClfUnset;
    double CLF_g_SS2_SS4 = kAcClfUnset;
    double CLF_g_SS3_SS1 = kAcClfUnset;
    double CLF_g_SS3_SS4 = kAcClfUnset;
    double CLF_g_SS00_SSt = kAcClfUnset;

    // ... and the value it is to get, in the same order.
    double CLF_d_new_SS0_SS1 = kAcClfUnset;
    double CLF_d_new_SS0_SS3 = kAcClfUnset;
    double CLF_d_new_SS0_SSt = kAcClfUnset;
    double CLF_d_new_SS00_SS3 = kAcClfUnset;
    double CLF_d_new_SS00_SSt = kAcClfUnset;
    double CLF_d_new_SS1_SS2 = kAcClfUnset;
    double CLF_d_new_SS1_SS3 = kAcClfUnset;
    double CLF_d_new_SS2_SS1 = kAcClfUnset;
    double CLF_d_new_SS2_SS3 = kAcClfUnset;
    double CLF_d_new_SS2_SS4 = kAcClfUnset;
    double CLF_d_new_SS3_SS1 = kAcClfUnset;
    double CLF_d_new_SS3_SS4 = kAcClfUnset;
    double CLF_d_new_SS1_SSt = kAcClfUnset;
    double CLF_d_new_SS2_SSt = kAcClfUnset;
    double CLF_d_new_SS3_SSt = kAcClfUnset;
    double CLF_d_new_SS4_SSt = kAcClfUnset;
    double CLF_d_new_SSci_SSp = kAcClfUnset;
    double CLF_d_new_SSci_SSk = kAcClfUnset;
    double CLF_new_reserved = kAcClfUnset;
    double CLF_g_new_SS1_SSt = kAcClfUnset;
    double CLF_g_new_SS2_SSt = kAcClfUnset;
    double CLF_g_new_SS3_SSt = kAcClfUnset;
    double CLF_g_new_SS4_SSt = kAcClfUnset;
    double CLF_g_new_SS0_SS1 = kAcClfUnset;
    double CLF_g_new_SS0_SS3 = kAcClfUnset;
    double CLF_g_new_SS2_SS1 = kAcClfUnset;
    double CLF_g_new_SS2_SS3 = kAcClfUnset;
    double CLF_g_new_SS2_SS4 = kAcClfUnset;
    double CLF_g_new_SS3_SS1 = kAcClfUnset;
    double CLF_g_new_SS3_SS4 = kAcClfUnset;
    double CLF_g_new_SS00_SSt = kAcClfUnset;

    double CLF_up_new = kAcClfUnset;  // the CLF SS1->SSt that CLF_UP chose (steps)
    int nDpIndex = 0;                 // rank of the dominant path chosen by box 24
    int bFlag30_1 = 0;
    int bFlagD_2 = 0;
    int nLoopLimit = 1;     // passes of the loop functions (1 in the stage, 5 in the loop check)
    int bLoopFuncDone = 0;  // 1 after a completed pass of the loop functions
    CAHPDpData DpSSt;       // dominant paths into SSt at the band
    CAHPDpData DpSS1;       // into SS1
    CAHPDpData DpSS3;       // into SS3
    // Updates that boxes made and later boxes take back; the model's update list owns them.
    CUpdateLog* pUpdateLog13g = nullptr;
    CUpdateLog* pUpdateLog13t1 = nullptr;
    CUpdateLog* pUpdateLog13t2 = nullptr;
    CList<tagUPDATECLF> lstUpdateClf1{10};
    CList<tagUPDATECLF> lstUpdateClf2{10};
    CList<tagUPDATECLF> lstUpdateClf3{10};
    std::vector<CHSEAResultData*> arrResultData;  // not owned
    CStringList lstSS{10};
    CAHPPairVal2List lstPairVal;
};
