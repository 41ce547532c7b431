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
        const CString P2 = pIntoSS0->GetNodeName(nBand, 0, 0), SS2 = CGfxUtil::WithoutWaveSuffix(P2);
        AHP_TRACE("(CP5)\tSS2=%s", SS2.GetString());
        const double d = B.GetDClf(SS2, SS0b), g = B.GetGClf(SS2, SS0b);
        AHP_TRACE("(CP6)\tCLF_d_ss2_ss0=%e", d);
        AHP_TRACE("(CP6)\tCLF_g_ss2_ss0=%e", g);
        double dNewD = 0.0, dNewG = 0.0;
        if (d > g) {
            AHP_TRACE("(CP6)\tgoto YES");
            dNewD = 0.8 * d;
            AHP_TRACE("(CP7)\tCLF_new_d_ss2_ss0=%e", dNewD);
        } else {
            AHP_TRACE("(CP6)\tgoto NO");
            dNewG = 0.8 * g;
            AHP_TRACE("(CP8)\tCLF_new_g_ss2_ss0=%e", dNewG);
        }
        pIntoSS1 = CouplePaths(RA, SS1s, nBand);
        if (!pIntoSS1) {
            release();
            AHP_TRACE("<- CP_Process");
            return 0;
        }
        const CString P3 = pIntoSS1->GetNodeName(nBand, 0, 0), SS3 = CGfxUtil::WithoutWaveSuffix(P3);
        AHP_TRACE("(CP9)\tSS3=%s", SS3.GetString());
        const double d1 = A.GetDClf(SS3, SS1b), g1 = A.GetGClf(SS3, SS1b);
        AHP_TRACE("(CP10)\tCLF_d_ss3_ss1=%e", d1);
        AHP_TRACE("(CP10)\tCLF_g_ss3_ss1=%e", g1);
        double dNewD1 = 0.0, dNewG1 = 0.0;
        if (d1 > g1) {
            AHP_TRACE("(CP10)\tgoto YES");
            dNewD1 = 0.8 * d1;
            AHP_TRACE("(CP11)\tCLF_new_d_ss3_ss1=%e", dNewD1);
        } else {
            AHP_TRACE("(CP10)\tgoto NO");
            dNewG1 = 0.8 * g1;
            AHP_TRACE("(CP12)\tCLF_new_g_ss3_ss1=%e", dNewG1);
        }
        const double v20 = dNewD > 0 ? dNewD : dNewG, v31 = dNewD1 > 0 ? dNewD1 : dNewG1;
        auto* pLog = new CUpdateLog(m_pModel);
        pLog->AddUpdate(P2, SS0s, dNewD > 0 ? kCoupleDirect : kCoupleGlobal, nBand, v20);
        pLog->AddUpdate(P3, SS1s, dNewD1 > 0 ? kCoupleDirect : kCoupleGlobal, nBand, v31);
        CUpdateLog* pApplied = m_updater.Update(pLog, "Update", 1, 1, 1);
        AHP_TRACE("(20)\tUpdate CLF_ss2_ss0=%e", v20);
        AHP_TRACE("(20)\tUpdate CLF_ss3_ss1=%e", v31);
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
