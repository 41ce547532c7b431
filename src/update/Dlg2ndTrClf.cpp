// The cavity triples, the data elements and the initialisation MaxInit of the secondary
// transmission CLFs (the windowless use by the automatic process is in Dlg2ndTrClfProcess.cpp).
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/ElementKinds.h"
#include "core/EnergyRatioFunction.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/StringList.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageQueue.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "update/CreateInitModel.h"
#include "update/Dlg2ndTrClf.h"
#include "update/Dlg2ndTrClfSupport.h"

using namespace tr2nd;

// ---- the triple --------------------------------------------------------------------------------

C2ndTrCav::C2ndTrCav(LPCTSTR lpszCavity1, LPCTSTR lpszCavity2, LPCTSTR lpszCavity3)
    : CSubsystemSet<3>(Key(lpszCavity1, lpszCavity2, lpszCavity3)) {}

std::unique_ptr<C2ndTrCav> C2ndTrCav::Clone() const {
    auto p = std::make_unique<C2ndTrCav>();
    p->Copy(*this);
    return p;
}

CDataSetKey<3> C2ndTrCav::Key(LPCTSTR lpszCavity1, LPCTSTR lpszCavity2, LPCTSTR lpszCavity3) {
    CDataSetKey<3> key;
    key.names = {lpszCavity1, lpszCavity2, lpszCavity3};
    return key;
}

// ---- shared helpers -------------------------------------------------------------------------------

namespace tr2nd {

CString Acoustic(LPCTSTR lpszName) { return CString(lpszName) + "-"; }

int Direction(CHSEAClfFunction* F, LPCTSTR lpszSource) {
    return F && F->GetSubsystemIndex(lpszSource) == 1 ? 1 : 0;
}

double& ValueFrom(CHSEAClfFunction* F, LPCTSTR lpszSource, int nBand) {
    return *F->GetClfValuePtr(nBand, Direction(F, lpszSource));
}

void WritePair(CHSEAClfFunction* F, LPCTSTR lpszSource, int nBand, double dValue, double nSource, double nReceiver) {
    const int d = Direction(F, lpszSource);
    const double dBack = dValue * nSource / nReceiver;
    if (!(dValue > 0) || !std::isfinite(dValue) || !std::isfinite(dBack) || !(nReceiver > 0)) {
        *F->GetClfValuePtr(nBand, d) = *F->GetClfValuePtr(nBand, 1 - d) = 0.0;
        return;
    }
    *F->GetClfValuePtr(nBand, d) = dValue;
    *F->GetClfValuePtr(nBand, 1 - d) = dBack;
}

int BandCount(CHSEAClfFunction* F, int nMax) {
    return F ? std::min(static_cast<int>(F->GetFrequencyCount()), nMax) : 0;
}

void RunWhereTheTreeIs(const std::function<void()>& fn) {
    if (AfxIsUiThread())
        fn();
    else
        AfxCallOnUiThread(fn);
}

std::vector<double> PlateSum(CSEAModelData* pModel, LPCTSTR lpszA, LPCTSTR lpszB, const CHSEASubsystemTable& plates,
                             int nBands) {
    std::vector<double> sum(std::max(nBands, 0), 0.0);
    if (!pModel || nBands <= 0) return sum;
    std::vector<double> ap(nBands), pb(nBands), tdlf(nBands);
    for (int i = 0; i < plates.GetCount(); ++i) {
        const CString p = plates.GetName(i);
        if (!pModel->GetDirectClfs(lpszA, p, ap.data(), nBands) || !pModel->GetDirectClfs(p, lpszB, pb.data(), nBands) ||
            !pModel->GetTotalDlfs(p, tdlf.data(), nBands))
            continue;
        for (int k = 0; k < nBands; ++k)
            if (tdlf[k] > 0) sum[k] += ap[k] * pb[k] / tdlf[k];
    }
    return sum;
}

CHSEAClfFunction* FindPairFunction(CHSEAGeneralData* pData, const CString& strSource, const CString& strReceiver,
                                   BOOL bExact) {
    if (!pData) return nullptr;
    CString a(strSource), b(strReceiver);
    if (CHSEAClfFunction* F = pData->FindClfFunction(a, b, bExact)) return F;
    for (int pass = 0; pass < (bExact ? 1 : 2); ++pass)
        for (int i = 0; i < pData->GetChildCount(); ++i) {
            auto* F = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(i));
            if (F && F->GetPairSubsystemName(0) == (pass ? strReceiver : strSource) &&
                F->GetPairSubsystemName(1) == (pass ? strSource : strReceiver))
                return F;
        }
    return nullptr;
}

bool AllPositive(const std::vector<double>& values, int n) {
    if (n <= 0 || static_cast<int>(values.size()) < n) return false;
    return std::all_of(values.begin(), values.begin() + n, [](double d) { return d > 0; });
}

}  // namespace tr2nd

// ---- the object ------------------------------------------------------------------------------------

CDlg2ndTrClf::CDlg2ndTrClf() = default;
CDlg2ndTrClf::~CDlg2ndTrClf() = default;

int CDlg2ndTrClf::AddCavityTriple(LPCTSTR lpszCavity1, LPCTSTR lpszCavity2, LPCTSTR lpszCavity3) {
    if (m_Triples.Find(C2ndTrCav::Key(lpszCavity1, lpszCavity2, lpszCavity3)) >= 0) return 0;
    m_Triples.Add(std::make_unique<C2ndTrCav>(lpszCavity1, lpszCavity2, lpszCavity3));
    return 1;
}

void CDlg2ndTrClf::Notify(long lHint, CObject* pObject) {
    if (m_pDocument) m_pDocument->UpdateAllViews(nullptr, lHint, pObject);
}

CHSEADaqData* CDlg2ndTrClf::GetDaqData(BOOL bReport) {
    auto* pDaq = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    if (!pDaq && bReport) GetSystemContext().ShowMessage(IDS_NO_EXP_DATA, CString());
    return pDaq;
}

int CDlg2ndTrClf::GetEnergyRatio(CHSEADaqData* pDaq, LPCTSTR lpszFirst, LPCTSTR lpszSecond, double* pValues,
                                 int nBands) {
    if (pDaq && pDaq->GetEnergyRatio(lpszFirst, lpszSecond, pValues, nBands, TRUE, 1)) return 1;
    return GetCalcEnergyRatio(lpszFirst, lpszSecond, m_pModel, pValues, nBands);
}

// ---- data elements ------------------------------------------------------------------------------------

CHSEAGeneralData* CDlg2ndTrClf::GetTrClfData(LPCTSTR lpszCavity) {
    if (!m_pProject) return nullptr;
    CString strName;
    strName.Format(IDS_TR_CLF_DATA_NAME, lpszCavity);
    if (CMElement* pFound = m_pProject->FindByName(strName, 1, TRUE)) return dynamic_cast<CHSEAGeneralData*>(pFound);
    CHSEAGeneralData* pData = nullptr;
    const BOOL bWorker = !m_pDocument && !AfxIsUiThread();
    RunWhereTheTreeIs([&] {
        pData = new CHSEAGeneralData("", m_pProject, kKindMultiExpClfData, GetSystemContext().GetProjectBands());
        m_pProject->AddChild(pData);
        pData->SetName(strName);
        if (m_pModel && m_pModel->GetMergeDataList()) m_pModel->GetMergeDataList()->Add(strName);
        if (bWorker) GetSystemContext().UpdateViews(kHintAdded, pData);
    });
    Notify(kHintAdded, pData);
    return pData;
}

void CDlg2ndTrClf::GetCavityPlates(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEASubsystemTable& plates) {
    plates.RemoveAll();
    CHSEASubsystemTable found;
    if (!GetSystemContext().GetMassLawPlates(CGfxUtil::WithoutWaveSuffix(lpszFirst),
                                             CGfxUtil::WithoutWaveSuffix(lpszSecond), found))
        return;
    for (int i = 0; i < found.GetCount(); ++i) plates.Add(found.GetName(i) + "-F");
}

CHSEAGeneralData* CDlg2ndTrClf::ReplaceCollection(LPCTSTR lpszName, int nKind, int nDataType) {
    if (!m_pProject) return nullptr;
    if (auto* pOld = dynamic_cast<CHSEAGeneralData*>(m_pProject->FindByName(lpszName, 1, TRUE));
        pOld && pOld != m_pProject) {
        // The data tree takes an element it is told of with hint 2003 out of the project; one it
        // did not take (no tree open) goes here.
        pOld->InternalAddRef();
        Notify(kHintRemoved, pOld);
        for (int i = 0; i < m_pProject->GetChildCount(); ++i)
            if (m_pProject->GetChild(i) == pOld) {
                m_pProject->RemoveChildAt(i, TRUE);
                break;
            }
        pOld->InternalRelease();
    }
    auto* pData = new CHSEAGeneralData("", m_pProject, nKind, GetSystemContext().GetProjectBands());
    pData->SetDataType(nDataType);
    m_pProject->AddChild(pData);
    pData->SetName(lpszName);
    return pData;
}

CHSEAGeneralData* CDlg2ndTrClf::CreateMaxInitClfData() { return ReplaceCollection(kMaxInitClfName, kKindClfData, 2); }

CHSEAGeneralData* CDlg2ndTrClf::CreateMaxInitErData() {
    return ReplaceCollection(kMaxInitErName, kKindEnergyRatioData, 6);
}

CHSEAClfFunction* CDlg2ndTrClf::FindTransmission(const C2ndTrCav& triple) {
    CHSEAGeneralData* pData = GetTrClfData(triple.GetName(2));
    if (!pData) return nullptr;
    CString a = Acoustic(triple.GetName(0)), b = Acoustic(triple.GetName(2));
    return FindPairFunction(pData, a, b, FALSE);
}

// ---- initialisation ----------------------------------------------------------------------------------

CHSEAClfFunction* CDlg2ndTrClf::InitClfFromMax(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const double* pMaxClfs,
                                               int nBands, CHSEAGeneralData* pClfs) {
    if (!m_pModel || !pClfs || !pMaxClfs || nBands <= 0) return nullptr;
    std::vector<double> clf(nBands), idlf(nBands), na(nBands), nb(nBands);
    if (!m_pModel->GetDirectClfs(lpszFirst, lpszSecond, clf.data(), nBands) ||
        !m_pModel->GetIntrinsicDlfs(lpszFirst, idlf.data(), nBands) ||
        !m_pModel->GetModalDensities(lpszFirst, na.data(), nBands) ||
        !m_pModel->GetModalDensities(lpszSecond, nb.data(), nBands))
        return nullptr;
    CHSEAClfFunction* F = pClfs->FindOrAddClfFunction(lpszFirst, lpszSecond, nullptr, TRUE);
    if (!F) return nullptr;
    const int n = BandCount(F, nBands);
    for (int k = 0; k < n; ++k) {
        const double x = clf[k] + std::min(pMaxClfs[k] - clf[k], kShare * idlf[k]);
        WritePair(F, lpszFirst, k, x, na[k], nb[k]);
    }
    return F;
}

CHSEAClfFunction* CDlg2ndTrClf::CalcClf23FromTr(const C2ndTrCav& triple, CHSEAClfFunction* pTrClf,
                                                CHSEAGeneralData* pClfs, CHSEAGeneralData* pErs) {
    if (!m_pModel || !pTrClf || !pClfs || !pErs) return nullptr;
    const CString c1 = Acoustic(triple.GetName(0)), c2 = Acoustic(triple.GetName(1)), c3 = Acoustic(triple.GetName(2));
    const int n = BandCount(pTrClf, m_pModel->GetBandCount());
    if (n <= 0) return nullptr;
    CHSEADaqData* pDaq = GetDaqData(FALSE);
    std::vector<double> er12(n);
    if (!GetEnergyRatio(pDaq, c1, c2, er12.data(), n)) return nullptr;

    CHSEASubsystemTable plates;
    GetCavityPlates(c2, c3, plates);
    std::vector<double> sum(n, 0.0), clf(n), er(n);
    for (int i = 0; i < plates.GetCount(); ++i) {
        const CString p = plates.GetName(i);
        if (!m_pModel->GetDirectClfs(p, c3, clf.data(), n) || !GetEnergyRatio(pDaq, c1, p, er.data(), n)) continue;
        for (int k = 0; k < n; ++k) sum[k] += clf[k] * er[k];
    }
    std::vector<double> tdlf3(n), n2(n), n3(n);
    if (!m_pModel->GetTotalDlfs(c3, tdlf3.data(), n) || !m_pModel->GetModalDensities(c2, n2.data(), n) ||
        !m_pModel->GetModalDensities(c3, n3.data(), n))
        return nullptr;
    CHSEAClfFunction* F = pClfs->FindOrAddClfFunction(c2, c3, nullptr, TRUE);
    CEnergyRatioFunction* G = pErs->FindOrAddEnergyRatioFunction(triple.GetName(1), triple.GetName(2));
    if (!F || !G) return F;
    const int m = std::min({n, BandCount(F, n), static_cast<int>(G->GetFrequencyCount())});
    for (int k = 0; k < m; ++k) {
        const double tr = *pTrClf->GetClfValuePtr(k, 0);
        const double clf23 = er12[k] > 0 ? (tr - sum[k]) / er12[k] : 0.0;
        const bool bValid = clf23 > 0 && std::isfinite(clf23) && tdlf3[k] > 0 && n3[k] > 0;
        WritePair(F, c2, k, bValid ? clf23 : 0.0, n2[k], n3[k]);
        *G->GetValuePtr(k) = bValid ? clf23 / tdlf3[k] : 0.0;
    }
    return F;
}

CHSEAClfFunction* CDlg2ndTrClf::CalcClf12FromTr(const C2ndTrCav& triple, CHSEAClfFunction* pTrClf,
                                                CHSEAClfFunction* pClf23, CHSEAGeneralData* pClfs,
                                                CHSEAGeneralData* pErs) {
    if (!m_pModel || !pTrClf || !pClf23 || !pClfs || !pErs) return nullptr;
    const CString c1 = Acoustic(triple.GetName(0)), c2 = Acoustic(triple.GetName(1)), c3 = Acoustic(triple.GetName(2));
    const int n = std::min(BandCount(pTrClf, m_pModel->GetBandCount()), BandCount(pClf23, m_pModel->GetBandCount()));
    if (n <= 0) return nullptr;
    CHSEASubsystemTable plates;
    GetCavityPlates(c2, c3, plates);
    const std::vector<double> sum = PlateSum(m_pModel, c2, c3, plates, n);

    // The cap follows InitClfFromMax: the model's CLF 1 -> 2 rises by at most 99 % of the
    // internal DLF of cavity 1, its source.
    std::vector<double> tdlf2(n), clf12(n), idlf1(n), n1(n), n2(n);
    if (!m_pModel->GetTotalDlfs(c2, tdlf2.data(), n) || !m_pModel->GetDirectClfs(c1, c2, clf12.data(), n) ||
        !m_pModel->GetIntrinsicDlfs(c1, idlf1.data(), n) || !m_pModel->GetModalDensities(c1, n1.data(), n) ||
        !m_pModel->GetModalDensities(c2, n2.data(), n))
        return nullptr;
    CHSEAClfFunction* F = pClfs->FindOrAddClfFunction(c1, c2, nullptr, TRUE);
    CEnergyRatioFunction* G = pErs->FindOrAddEnergyRatioFunction(triple.GetName(0), triple.GetName(1));
    if (!F || !G) return F;
    const int m = std::min({n, BandCount(F, n), static_cast<int>(G->GetFrequencyCount())});
    for (int k = 0; k < m; ++k) {
        const double v = ValueFrom(pClf23, c2, k);
        const double tr = *pTrClf->GetClfValuePtr(k, 0);
        const double d = v + sum[k];
        const double dNew = d > 0 ? tr * tdlf2[k] / d : 0.0;
        const bool bValid = dNew > 0 && std::isfinite(dNew) && tdlf2[k] > 0;
        const double x = bValid ? clf12[k] + std::min(dNew - clf12[k], kShare * idlf1[k]) : 0.0;
        WritePair(F, c1, k, x, n1[k], n2[k]);
        *G->GetValuePtr(k) = bValid && x > 0 ? dNew / tdlf2[k] : 0.0;
    }
    return F;
}

int CDlg2ndTrClf::MaxInit() {
    if (!m_pDocument || !m_pProject || !m_pModel) return 0;
    CHSEADaqData* pDaq = GetDaqData(TRUE);
    if (!pDaq) return 0;
    const int n = m_pModel->GetBandCount();
    CHSEAGeneralData* pClfs = CreateMaxInitClfData();
    CHSEAGeneralData* pErs = CreateMaxInitErData();
    if (!pClfs || !pErs) return 0;
    std::vector<double> max23(std::max(n, 1)), max12(std::max(n, 1));
    for (int i = 0; i < m_Triples.GetCount(); ++i) {
        const C2ndTrCav& t = *m_Triples.GetAt(i);
        CHSEAClfFunction* pTr = FindTransmission(t);
        if (!pTr) continue;
        const CString c1 = Acoustic(t.GetName(0)), c2 = Acoustic(t.GetName(1)), c3 = Acoustic(t.GetName(2));
        m_pModel->GetMaxClfs(t.GetName(1), t.GetName(2), max23.data(), n, TRUE);
        CHSEAClfFunction* pClf23 = AllPositive(max23, n) ? InitClfFromMax(c2, c3, max23.data(), n, pClfs)
                                                         : CalcClf23FromTr(t, pTr, pClfs, pErs);
        m_pModel->GetMaxClfs(t.GetName(0), t.GetName(1), max12.data(), n, TRUE);
        if (AllPositive(max12, n))
            InitClfFromMax(c1, c2, max12.data(), n, pClfs);
        else if (pClf23)
            CalcClf12FromTr(t, pTr, pClf23, pClfs, pErs);
    }
    Notify(kHintReset, nullptr);
    if (!m_pModel->ApplyDataSet(pClfs)) return 0;
    m_pModel->CheckEtaMatrix(FALSE, 0, FALSE);
    pDaq->UpdateExpSEAData(TRUE, TRUE, TRUE);
    m_pModel->ResetMaxClfData(FALSE);
    return 1;
}
