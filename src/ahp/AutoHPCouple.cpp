// The coupling initialisation of input-power couples: every source subsystem of the run is taken
// as main, its subs of the current band are ordered by their calculated modal energy ratio, and
// the coupling between main and sub is lowered in steps of 0.8 on the first dominant paths
// between them until the sub's MER error in the main's result lies within +-0.1.
#include <cfloat>
#include <cmath>
#include <limits>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"

namespace {

constexpr UINT kCoupleUnitResultTitle = 8086;
constexpr int kCoupleDirect = 0, kCoupleGlobal = 1;

// The working record of one sub of a main.
struct tagCPSUBMER {
    CString strSub;
    double dMER = 0.0;
};

// The dominant paths into the subsystem in the result at the band; null when there is no
// marked path.
CHSEADominantPathData* CouplePaths(CHSEAResultData* pResult, LPCTSTR lpszName, int nBand) {
    if (!pResult) return nullptr;
    CHSEADominantPathData* p = pResult->CalcDominantPath(lpszName, FALSE, nBand);
    if (p && (p->FindMarkedPath(nBand) < 1 || p->GetPathLength(nBand, 0) < 1)) {
        p->ExternalRelease();
        return nullptr;
    }
    return p;
}

// The lowering of one CLF on a first dominant path: from its first subsystem (with wave sign),
// the type of the CLF and its new value.
struct CoupleLowering {
    CString strFrom;
    int nType = kCoupleGlobal;
    double dValue = 0.0;
};

// Releases an element that the step made, when there is one.
void CoupleRelease(CMElement* p) {
    if (p) p->InternalRelease();
}

}  // namespace

int EqualAtDecimals(double a, double b, int n) {
    const double dScale = std::pow(10.0, n);
    const double x = std::trunc(dScale * a), y = std::trunc(dScale * b);
    // Outside the 32-bit range the conversion has no value: such numbers (the missing value
    // among them) never compare equal.
    constexpr double kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
    if (!(x >= kLow && x <= kHigh && y >= kLow && y <= kHigh)) return 0;
    return static_cast<int>(x) == static_cast<int>(y) ? 1 : 0;
}

int CAutoHP::GetCoupleSubs(LPCTSTR lpszMain, CHSEASubsystemTable& table) {
    table.RemoveAll();
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pModel);
    if (!pModel || !lpszMain) return 0;
    const CCoupleInfoList& couples = pModel->GetCoupleList();
    for (int i = 0; i < couples.GetCount(); ++i) {
        const tagCOUPLEINFO& c = couples.GetAt(i);
        if (c.nBand == m_nFreqIndex && c.strMain == lpszMain) table.Add(c.strSub);
    }
    return table.GetCount();
}

CHSEAResultData* CAutoHP::CreateUnitInputResult(LPCTSTR lpszName) {
    if (!m_pModel || !lpszName) return nullptr;
    const CString strName = WithWaveSign(lpszName);
    CString strTitle;
    strTitle.Format(kCoupleUnitResultTitle, strName.GetString());
    // The result stays out of the project: no view shows it, and the caller releases it.
    auto* pResult = new CHSEAResultData(m_pModel, strName, strTitle, nullptr);
    if (!pResult->SetUnitInputPower(strName)) {
        pResult->InternalRelease();
        return nullptr;
    }
    const int nBands = pResult->GetBandCount();
    pResult->SetAllUpdateDataFlags(0);
    pResult->SetUpdateDataFlag(m_nFreqIndex, 1);
    pResult->SetMultiInputPowerCalc(FALSE);
    std::vector<int> mask(static_cast<std::size_t>(std::max(nBands, 0)), 0);
    if (m_nFreqIndex >= 0 && m_nFreqIndex < nBands) mask[static_cast<std::size_t>(m_nFreqIndex)] = 1;
    if (mask.empty() || !pResult->SolveDirect(FALSE, mask.data())) {
        pResult->InternalRelease();
        return nullptr;
    }
    return pResult;
}

int CAutoHP::CoupleInitProcess() {
    if (SLAVE_MODE) return 1;
    AHP_STEP_FRAME("CoupleInitProcess", -1);
    AHP_TRACE("-> CoupleInitProcess");
    CAHPMER mer;
    mer.SetFreqIndex(m_mer.GetFreqIndex());
    CHSEASubsystemTable mains;
    GetGroupSubsystems(mains);
    if (auto* pModel = dynamic_cast<CHSEAModelData*>(m_pModel)) {
        const CCoupleInfoList& couples = pModel->GetCoupleList();
        for (int i = 0; i < couples.GetCount(); ++i) {
            const tagCOUPLEINFO& c = couples.GetAt(i);
            if (c.nBand == m_nFreqIndex)
                AHP_TRACE("(CP2)\t[candidate]\tFreq=%g\tMain=%s\tSub=%s", GetBandCentre(c.nBand), c.strMain.GetString(),
                          c.strSub.GetString());
        }
    }
    int nResult = 1;
    for (int m = 0; m < mains.GetCount() && !g_bAHPAbort.load(); ++m) {
        const CString strMain = mains.GetName(m);
        mer.SetResultData(FindSourceResultData(strMain));
        CHSEASubsystemTable subs;
        GetCoupleSubs(strMain, subs);
        std::vector<tagCPSUBMER> records;
        for (int i = 0; i < subs.GetCount(); ++i) {
            tagCPSUBMER r;
            r.strSub = subs.GetName(i);
            r.dMER = mer.GetResultData() ? mer.GetCalcMER(r.strSub) : -FLT_MAX;
            AHP_TRACE("(CP2)\t[candidate]\tMain=%s\tSub=%s\tMER=%e", strMain.GetString(), r.strSub.GetString(), r.dMER);
            records.push_back(r);
        }
        for (std::size_t i = 0; i < records.size(); ++i)
            for (std::size_t j = i + 1; j < records.size(); ++j)
                if (records[j].dMER > records[i].dMER) std::swap(records[i], records[j]);
        for (const tagCPSUBMER& r : records) {
            if (g_bAHPAbort.load()) break;
            if (CP_Process(strMain, r.strSub) == 0) nResult = 0;
        }
    }
    AHP_TRACE("<- CoupleInitProcess");
    return g_bAHPAbort.load() ? -1 : nResult;
}

int CAutoHP::CP_Process(LPCTSTR lpszSS0, LPCTSTR lpszSS1) {
    AHP_STEP_FRAME("CP_Process", -1);
    const CString SS0(lpszSS0 ? lpszSS0 : ""), SS1(lpszSS1 ? lpszSS1 : "");
    AHP_TRACE("-> CP_Process");
    AHP_TRACE("(CP1)\tSS0(MainIP)=%s\tSS1(SubIP)=%s", SS0.GetString(), SS1.GetString());
    const int nBand = m_nFreqIndex;
    CHSEAResultData* R0 = FindSourceResultData(SS0);
    CAHPResultData A, B;
    for (CAHPResultData* v : {&A, &B}) {
        v->SetFreqIndex(m_resultData.GetFreqIndex());
        v->SetSSMgr(&m_ssMgr);
    }
    CAHPMER mer;
    mer.SetFreqIndex(m_mer.GetFreqIndex());
    mer.SetResultData(R0);
    double err = R0 ? mer.GetMERError(SS1) : CGfxCalc::NoValue;
    AHP_TRACE("(CP3)\tSS1 Err=%e", err);
    const CString SS0s = WithWaveSign(SS0), SS1s = WithWaveSign(SS1);
    // The views look names up in the name map, which knows them without wave sign.
    const CString SS0b = CGfxUtil::WithoutWaveSuffix(SS0), SS1b = CGfxUtil::WithoutWaveSuffix(SS1);

    // Boxes nBox to nBox + 3 for the first dominant path into `into` (SS<nFrom> its first
    // subsystem, SS<nTo> the one it feeds): the larger of its direct and global CLF lowered to 0.8.
    auto lowerFirstPath = [&](CHSEADominantPathData* pPaths, CAHPResultData& view, const CString& into, int nBox,
                              int nFrom, int nTo) {
        CoupleLowering step;
        step.strFrom = pPaths->GetNodeName(nBand, 0, 0);
        const CString strBase = CGfxUtil::WithoutWaveSuffix(step.strFrom);
        AHP_TRACE("(CP%d)\tSS%d=%s", nBox, nFrom, strBase.GetString());
        const double d = view.GetDClf(strBase, into), g = view.GetGClf(strBase, into);
        AHP_TRACE("(CP%d)\tCLF_d_ss%d_ss%d=%e", nBox + 1, nFrom, nTo, d);
        AHP_TRACE("(CP%d)\tCLF_g_ss%d_ss%d=%e", nBox + 1, nFrom, nTo, g);
        if (d > g) {
            AHP_TRACE("(CP%d)\tgoto YES", nBox + 1);
            const double dNew = 0.8 * d;
            AHP_TRACE("(CP%d)\tCLF_new_d_ss%d_ss%d=%e", nBox + 2, nFrom, nTo, dNew);
            // A direct CLF that is no CLF leaves a global one of 0, which the updater refuses.
            if (dNew > 0) {
                step.nType = kCoupleDirect;
                step.dValue = dNew;
            }
        } else {
            AHP_TRACE("(CP%d)\tgoto NO", nBox + 1);
            step.dValue = 0.8 * g;
            AHP_TRACE("(CP%d)\tCLF_new_g_ss%d_ss%d=%e", nBox + 3, nFrom, nTo, step.dValue);
        }
        return step;
    };
    for (int nPass = 0;; ++nPass) {
        if (g_bAHPAbort.load()) {
            AHP_TRACE("<- CP_Process");
            return -1;
        }
        // A missing error cannot be judged: nothing is lowered for it.
        if (err == CGfxCalc::NoValue || std::isnan(err)) {
            AHP_TRACE("<- CP_Process");
            return 0;
        }
        if (EqualAtDecimals(err, 0.0, 1)) {
            AHP_TRACE("<- CP_Process");
            return 1;
        }
        if (nPass >= kCoupleMaxPasses) {
            AHP_TRACE("<- CP_Process");
            return 0;
        }
        CHSEAResultData* RA = CreateUnitInputResult(SS0);
        CHSEAResultData* RB = RA ? CreateUnitInputResult(SS1) : nullptr;
        CHSEADominantPathData* pIntoSS0 = RB ? CouplePaths(RB, SS0s, nBand) : nullptr;
        CHSEADominantPathData* pIntoSS1 = nullptr;
        auto release = [&] {
            if (pIntoSS0) pIntoSS0->ExternalRelease();
            if (pIntoSS1) pIntoSS1->ExternalRelease();
            CoupleRelease(RA);
            CoupleRelease(RB);
        };
        if (!pIntoSS0) {
            release();
            AHP_TRACE("<- CP_Process");
            return 0;
        }
        A.SetResultData(RA);
        B.SetResultData(RB);
        const CoupleLowering toSS0 = lowerFirstPath(pIntoSS0, B, SS0b, 5, 2, 0);
        pIntoSS1 = CouplePaths(RA, SS1s, nBand);
        if (!pIntoSS1) {
            release();
            AHP_TRACE("<- CP_Process");
            return 0;
        }
        const CoupleLowering toSS1 = lowerFirstPath(pIntoSS1, A, SS1b, 9, 3, 1);
        auto* pLog = new CUpdateLog(m_pModel);
        pLog->AddUpdate(toSS0.strFrom, SS0s, toSS0.nType, nBand, toSS0.dValue);
        pLog->AddUpdate(toSS1.strFrom, SS1s, toSS1.nType, nBand, toSS1.dValue);
        CUpdateLog* pApplied = m_updater.Update(pLog, "Update", 1, 1, 1);
        AHP_TRACE("(20)\tUpdate CLF_ss2_ss0=%e", toSS0.dValue);
        AHP_TRACE("(20)\tUpdate CLF_ss3_ss1=%e", toSS1.dValue);
        release();
        // A refused update changes nothing: the next pass would try the same values again.
        if (!pApplied) {
            AHP_TRACE("<- CP_Process");
            return 0;
        }
        if (m_updater.HasNegativeEnergy()) {
            AHP_TRACE("(20)\tNegativeME");
            m_updater.UndoLastUpdate(1);
            AHP_TRACE("(20)\tUndo Update");
            AHP_TRACE("<- CP_Process");
            return 0;
        }
        if (R0) {
            R0->SetUpdateDataFlag(nBand, 1);
            R0->SetMultiInputPowerCalc(TRUE);
            R0->Update(nullptr, 0, nullptr);
        }
        err = R0 ? mer.GetMERError(SS1) : CGfxCalc::NoValue;
        AHP_TRACE("(CP13)\tSS1 Err=%e", err);
    }
}
