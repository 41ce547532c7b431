// The first-layer acoustic correction flow chart: its driver, which runs the boxes and its own
// steps as the transition table says, the initialisation box and the boxes 2 to 15.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "ahp/AHPPairVal2.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AcChart1.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"

namespace {

const CAc1Row kAc1Rows[] = {
#include "AcChart1Rows.inc"
};

constexpr const char kAc1NotBuilt[] = "%s is not built yet: nothing was changed.";

bool Ac1IsUnset(double d) { return d == kAcClfUnset; }

}  // namespace

const CAc1Row* Ac1Rows(int& nCount) {
    nCount = static_cast<int>(sizeof(kAc1Rows) / sizeof(kAc1Rows[0]));
    return kAc1Rows;
}

int Ac1RowIndex(const char* pszPlace) {
    int n = 0;
    const CAc1Row* rows = Ac1Rows(n);
    for (int i = 0; i < n; ++i)
        if (std::strcmp(rows[i].pszPlace, pszPlace) == 0) return i;
    return -1;
}

// ---- driver -------------------------------------------------------------------------------------

int CAutoHP::AC_Correction1st(tagAcBoxContext* pContext) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::%s", "AC_Correction1st");
    return RunAc1Chart(pContext, 0);
}

int CAutoHP::RunAc1Chart(tagAcBoxContext* pContext, int nRow) {
    int n = 0;
    const CAc1Row* rows = Ac1Rows(n);
    int nPrev = 0;
    while (nRow >= 0 && nRow < n) {
        const CAc1Row& row = rows[nRow];
        const int r = RunAc1Place(nRow, pContext, nPrev);
        if (r == -1 || r == -2) return 0;
        const char* pszNext = row.pszOther;
        if (r == 1) pszNext = row.pszYes;
        else if (r == 0) pszNext = row.pszNo;
        else
            for (const CAc1Special& s : row.special)
                if (s.pszNext && s.nResult == r) pszNext = s.pszNext;
        if (!pszNext || std::strcmp(pszNext, kAc1End) == 0) return 1;
        if (std::strcmp(pszNext, kAc1ReturnMinus1) == 0) return -1;
        if (std::strcmp(pszNext, kAc1ReturnCorrection) == 0) return AC_Correction(pContext);
        nPrev = r;
        nRow = Ac1RowIndex(pszNext);
    }
    // A successor that names no row: the table is broken, which no run can mend.
    AHP_TRACE("(AC1)\texception occurs");
    return 0;
}

int CAutoHP::RunAc1Place(int nRow, tagAcBoxContext* pContext, int nPrev) {
    int n = 0;
    const char* pszBox = Ac1Rows(n)[nRow].pszBox;
    auto is = [pszBox](const char* name) { return std::strcmp(pszBox, name) == 0; };
    if (is("AC_Init")) return AC_Init(pContext);
    if (is("Correct_AC_CI")) return Correct_AC_CI(pContext, 0);
    if (is("FUNC_LP1")) return FUNC_LP1(*pContext);
    if (is("AC1_BOX_2")) return AC1_BOX_2(pContext);
    if (is("AC1_BOX_2a")) return AC1_BOX_2a(pContext);
    if (is("AC1_BOX_3")) return AC1_BOX_3(pContext);
    if (is("AC1_BOX_5")) return AC1_BOX_5(pContext);
    if (is("AC1_BOX_6")) return AC1_BOX_6(pContext);
    if (is("step C-3b")) return AC1_STEP_C03b(pContext);
    (void)nPrev;
    return Ac1NotBuilt(pszBox);
}

int CAutoHP::Ac1NotBuilt(const char* pszBox) {
    if (g_bAHPAbort.load()) return -1;
    AHP_TRACE(kAc1NotBuilt, pszBox);
    return -2;
}

// ---- initialisation -----------------------------------------------------------------------------

int CAutoHP::AC_Init(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC_Init", -1);
    pContext->SS00.Empty();
    pContext->SS1.Empty();
    pContext->SS2.Empty();
    pContext->CLF_d_SS0_SS1 = kAcClfUnset;
    pContext->CLF_d_new_SS0_SS1 = kAcClfUnset;
    pContext->bLoopFuncDone = 0;
    return IsTargetSubsystem(pContext->SSt) ? 23 : 1;
}

// ---- boxes 2 to 5 -------------------------------------------------------------------------------

bool CAutoHP::Ac1TargetError(const char* pszTag, tagAcBoxContext* pContext, double& e) {
    AHP_TRACE("%s\tSS0=%s", pszTag, pContext->SS0.GetString());
    AHP_TRACE("%s\tSSt=%s", pszTag, pContext->SSt.GetString());
    e = m_mer.GetMERError(pContext->SSt);
    AHP_TRACE("%s\tSSt Err=%e", pszTag, e);
    if (!Ac1IsUnset(e)) return true;
    AHP_TRACE("%s\texception occurs", pszTag);
    return false;
}

int CAutoHP::AC1_BOX_2(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_2", -1);
    AHP_TRACE("(2)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(2)\tSSt=%s", pContext->SSt.GetString());
    return 1;
}

int CAutoHP::AC1_BOX_2a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_2a", -1);
    const int r = IsTargetSubsystem(pContext->SSt) ? 1 : 0;
    AHP_TRACE("(2a)\tgoto %s", r ? "YES" : "NO");
    return r;
}

int CAutoHP::AC1_BOX_3(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_3", -1);
    const int nLayer = GetLayerIndex(pContext->SSt);
    if (nLayer < 0) return 2;
    double e = 0;
    if (!Ac1TargetError("(3)", pContext, e)) return -2;
    double te = kAcClfUnset;
    if (m_nGroup >= 0 && m_nGroup < static_cast<int>(m_arrLayers.size()) &&
        nLayer < static_cast<int>(m_arrLayers[m_nGroup].size()) && m_arrLayers[m_nGroup][nLayer] &&
        !m_arrLayers[m_nGroup][nLayer]->GetValue(pContext->SSt, te))
        te = kAcClfUnset;
    // A missing layer value leaves the source's tolerance in force.
    const double tv = !Ac1IsUnset(te) && std::fabs(te) > pContext->SrcTargetValue ? std::fabs(te)
                                                                                 : pContext->SrcTargetValue;
    AHP_TRACE("(3)\tTargetErr=%e", te);
    AHP_TRACE("(3)\tTargetValue=%e", tv);
    const double a = std::fabs(e);
    const int r = (a >= tv && std::fabs(a - tv) > 0.01) ? 0 : 1;
    AHP_TRACE("(3)\tgo to %s", r ? "YES" : "NO");
    return r;
}

int CAutoHP::AC1_BOX_3a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_3a", -1);
    double e = 0;
    if (!Ac1TargetError("(3)", pContext, e)) return -2;
    const int r = std::fabs(e) <= 2.0 ? 1 : 0;
    AHP_TRACE("(3)\tgo to %s", r ? "YES" : "NO");
    return r;
}

int CAutoHP::AC1_BOX_5(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_5", -1);
    double e = 0;
    if (!Ac1TargetError("(5)", pContext, e)) return -2;
    const int r = e > 0 ? 1 : 0;
    AHP_TRACE("(5)\tgo to %s", r ? "YES" : "NO");
    return r;
}

// ---- box 6 --------------------------------------------------------------------------------------

int CAutoHP::AC1_BOX_6(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_6", -1);
    AHP_TRACE("(6)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(6)\tSSt=%s", pContext->SSt.GetString());
    pContext->SS1.Empty();
    pContext->DpSSt.SetPowerContribution(nullptr);
    pContext->lstSS.RemoveAll();
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = CalcCheckPaths(m_resultData.GetResultData(), CanonicalName(pContext->SSt));
    if (!pPaths || pPaths->FindMarkedPath(nBand) <= 0) {
        if (pPaths) pPaths->ExternalRelease();
        AHP_TRACE("(6)\texception occurs");
        return -2;
    }
    CString s;
    const int nRanks = pPaths->GetRankCount();
    for (int i = 0; i < nRanks; ++i) {
        s = CGfxUtil::WithoutWaveSuffix(pPaths->GetNodeName(nBand, i, 0));
        AHP_TRACE("(6)\tSS1=%s", s.GetString());
        if (CGfxUtil::GetSide(s) != m_nSrcSide) {
            CGfxUtil::SwapSideSuffix(s);
            AHP_TRACE("(6)\tSS1=%s", s.GetString());
        }
        if (g_bAHPAbort.load() || s != pContext->SSt) break;
    }
    pContext->DpSSt.SetPowerContribution(pPaths);
    // No named first subsystem: later boxes would work on an empty name.
    if (s.IsEmpty()) {
        AHP_TRACE("(6)\texception occurs");
        return -2;
    }
    pContext->SS1 = s;
    pContext->lstSS.AddTail(s);
    return 1;
}

// ---- the driver's own steps ---------------------------------------------------------------------

int CAutoHP::Ac1TotalErrorTrial(const CAHPPairVal2List& changes, LPCTSTR lpszSSt) {
    std::vector<CHSEAResultData*> results;
    GetAllSourceResultData(results);
    return TotalErrorImprovement(changes, results, m_resultData.GetResultData(), lpszSSt, 1, 0);
}

int CAutoHP::Ac1TotalErrorCheck(const CAHPPairVal2List& changes, tagAcBoxContext* pContext) {
    const int e = Ac1TotalErrorTrial(changes, pContext->SSt);
    if (e == 0) {
        AHP_TRACE("(32b)S2\tgoto YES");
        return 19;
    }
    if (e == 1) AHP_TRACE("(32b)S2\tgoto NO");
    // A negative modal energy (-2, the change taken back) ends the chart as a finished run.
    return e == -2 ? 3 : e;
}

int CAutoHP::AC1_STEP_C03b(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_C03b", -1);
    CHSEAResultData* rd = m_resultData.GetResultData();
    const CString& a = pContext->SS00;
    const CString& b = pContext->SSt;
    if (a.IsEmpty() || b.IsEmpty()) {
        AHP_TRACE("(C-3b)\texception occurs");
        return -2;
    }
    const int d = COMP_DGCLF("(C-3b)", rd, "SS00", a, "SSt", b);
    const double old = d == 1 ? m_resultData.GetDClf(a, b) : m_resultData.GetGClf(a, b);
    if (Ac1IsUnset(old) || !(old > 0)) {
        AHP_TRACE("(C-3b)\texception occurs");
        return -2;
    }
    const double dNew = old * 0.8;
    AHP_TRACE("(C-3g)\tCLF_old_SS00_SSt=%e", old);
    AHP_TRACE("(C-3g)\tCLF_new_SS00_SSt=%e", dNew);
    CAHPPairVal2List list;
    list.SetValue(a, b, m_nFreqIndex, d == 1 ? 0 : 1, dNew);
    if (IsStructure(b)) {
        AHP_TRACE("(C-3e)\tgoto YES");
        AHP_TRACE("(C-3f)\tCLF_new_SS00_SSt=%e", dNew);
        UPDATE_CLF12(rd, a, b, list);
    } else {
        AHP_TRACE("(C-3e)\tgoto NO");
    }
    const int e = Ac1TotalErrorCheck(list, pContext);
    if (e != 1) return e;
    const double err = m_mer.GetMERError(b);
    AHP_TRACE("(3)\tSSt Error=%e", err);
    AHP_TRACE("(3)\tTarget Value=%e", pContext->SrcTargetValue);
    if (Ac1IsUnset(err)) {
        AHP_TRACE("(3)\texception occurs");
        return -2;
    }
    if (std::fabs(err) > pContext->SrcTargetValue) {
        AHP_TRACE("(3)\tgoto NO");
        return 0;
    }
    AHP_TRACE("(3)\tgoto YES");
    return 1;
}
