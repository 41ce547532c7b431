// The secondary transmission CLFs without a window, as the automatic process uses them on its
// worker thread: CalcTrClfs turns the transmission CLF 1 -> 3 into a secondary CLF 1 -> 2 (and
// raises the CLF 2 -> 3 where the secondary CLF hits its maximum); ProcessTrClfFunctions brings
// the model's transmissions between cavities in line with every transmission CLF of the project.
#include <algorithm>
#include <cmath>

#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/MessageQueue.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/UpdateLog.h"
#include "update/Dlg2ndTrClf.h"
#include "update/Dlg2ndTrClfSupport.h"

using namespace tr2nd;

namespace Dlg2ndTrClfProcess_cpp {

constexpr int kDirectClf = 0;  // update type of a direct CLF

// Offers the log to the model: an empty log is discarded (TRUE); one the model refuses is
// released (FALSE).
BOOL OfferLog(CHSEAModelData* pModel, CUpdateLog* pLog) {
    if (pLog->GetUpdateCount() == 0) {
        pLog->ExternalRelease();
        return TRUE;
    }
    // A log the model accepts is not touched again here: it stays with the model, so releasing it
    // as well would be one release too many.
    if (pModel->ApplyUpdateLog(pLog)) return TRUE;
    pLog->ExternalRelease();
    return FALSE;
}

}  // namespace Dlg2ndTrClfProcess_cpp

using namespace Dlg2ndTrClfProcess_cpp;

// ---- the secondary CLF 1 -> 2 -----------------------------------------------------------------------

CHSEAClfFunction* CDlg2ndTrClf::FindOrAddSecondary(const C2ndTrCav& triple, BOOL bExact) {
    // The spectrum lives in the data set found under the name of the middle cavity. With bExact
    // FALSE one stored for the reversed pair is accepted too, which is why values are written by
    // source name (WritePair, ValueFrom) and not by a fixed direction.
    CHSEAGeneralData* pData = GetTrClfData(triple.GetName(1));
    if (!pData) return nullptr;
    CString a = Acoustic(triple.GetName(0)), b = Acoustic(triple.GetName(1));
    if (CHSEAClfFunction* F = FindPairFunction(pData, a, b, bExact)) {
        Notify(kHintAdded, F);
        return F;
    }
    CHSEAClfFunction* F = nullptr;
    const BOOL bWorker = !m_pDocument && !AfxIsUiThread();
    // Adding a spectrum runs on the user-interface thread. F is captured by reference and read
    // right afterwards, so the call has to be finished when it returns.
    RunWhereTheTreeIs([&] {
        F = pData->FindOrAddClfFunction(a, b, nullptr, TRUE);
        if (F && bWorker) GetSystemContext().UpdateViews(kHintAdded, F);
    });
    if (F) Notify(kHintAdded, F);
    return F;
}

// A negative m_nBand means the whole spectrum. Both calculations return 0 at once for a null pTr,
// so a triple without a transmission CLF is passed over and the method still returns 1.
int CDlg2ndTrClf::CalcTrClfs() {
    if (!m_pProject || !m_pModel) return 0;
    for (int i = 0; i < m_Triples.GetCount(); ++i) {
        const C2ndTrCav& t = *m_Triples.GetAt(i);
        CHSEAClfFunction* pTr = FindTransmission(t);
        if (m_nBand < 0)
            CalcTrClf(t, pTr);
        else
            CalcTrClfAtBand(t, pTr, m_nBand);
    }
    return 1;
}

// Solves CLF13 = CLF12 * (CLF23 + S) / TDLF2 for CLF12, where S is the plate sum. With CLF13 =
// 0.001, TDLF2 = 0.02, CLF23 = 0.004 and S = 0.001 the result is 0.001 * 0.02 / 0.005 = 0.004. The
// read-outs that can end the method come before FindOrAddSecondary, so their failure adds no
// spectrum.
int CDlg2ndTrClf::CalcTrClf(const C2ndTrCav& triple, CHSEAClfFunction* pTrClf) {
    if (!pTrClf || !m_pModel) return 0;
    const CString c1 = Acoustic(triple.GetName(0)), c2 = Acoustic(triple.GetName(1)), c3 = Acoustic(triple.GetName(2));
    const int n = BandCount(pTrClf, m_pModel->GetBandCount());
    if (n <= 0) return 0;
    CHSEASubsystemTable plates;
    GetCavityPlates(c2, c3, plates);
    std::vector<double> d23(n), t2(n), n1(n), n2(n);
    if (!m_pModel->GetDirectClfs(c2, c3, d23.data(), n) || !m_pModel->GetTotalDlfs(c2, t2.data(), n)) return 0;
    const std::vector<double> sum = PlateSum(m_pModel, c2, c3, plates, n);
    m_pModel->GetModalDensities(c1, n1.data(), n);
    m_pModel->GetModalDensities(c2, n2.data(), n);
    CHSEAClfFunction* F = FindOrAddSecondary(triple, FALSE);
    if (!F) return 0;
    // The secondary spectrum can be shorter than the transmission CLF; the cap at n keeps k inside
    // the arrays read above.
    const int m = BandCount(F, n);
    std::vector<bool> written(m, false);
    for (int k = 0; k < m; ++k) {
        const double d = d23[k] + sum[k];
        if (!(d > 0)) continue;  // no path 2 -> 3 in this band: the secondary CLF stays as it is
        WritePair(F, c1, k, *pTrClf->GetClfValuePtr(k, 0) * t2[k] / d, n1[k], n2[k]);
        written[k] = true;
    }
    // A skipped band keeps its old value and must not be lowered either. d23 and sum are still the
    // values the secondary CLF was computed from, read before LimitTrClf changes the model.
    for (int k = 0; k < m; ++k)
        if (written[k]) LimitTrClf(F, c1, c2, sum[k], d23[k], c3, k);
    return 1;
}

// Same formula for one band, but stricter than CalcTrClf: the direct CLF 2 -> 3 itself must be
// positive, where CalcTrClf is content with a positive plate sum, and a spectrum of the reversed
// pair is not accepted.
int CDlg2ndTrClf::CalcTrClfAtBand(const C2ndTrCav& triple, CHSEAClfFunction* pTrClf, int nBand) {
    if (!pTrClf || !m_pModel || nBand < 0 || nBand >= BandCount(pTrClf, m_pModel->GetBandCount())) return 0;
    const CString c1 = Acoustic(triple.GetName(0)), c2 = Acoustic(triple.GetName(1)), c3 = Acoustic(triple.GetName(2));
    CHSEASubsystemTable plates;
    GetCavityPlates(c2, c3, plates);
    const double d23 = m_pModel->GetDirectClf(c2, c3, nBand);
    if (!(d23 > 0)) return 0;
    const double t2 = m_pModel->GetTotalDlf(c2, nBand);
    if (!(t2 > 0)) return 0;
    double sum = 0.0;
    for (int i = 0; i < plates.GetCount(); ++i) {
        const CString p = plates.GetName(i);
        const double pb = m_pModel->GetDirectClf(p, c3, nBand);
        const double ap = m_pModel->GetDirectClf(c2, p, nBand);
        const double tp = m_pModel->GetTotalDlf(p, nBand);
        if (pb > 0 && ap > 0 && tp > 0) sum += ap * pb / tp;
    }
    const double n1 = m_pModel->GetModalDensity(c1, nBand), n2 = m_pModel->GetModalDensity(c2, nBand);
    CHSEAClfFunction* F = FindOrAddSecondary(triple, TRUE);
    if (!F || nBand >= static_cast<int>(F->GetFrequencyCount())) return 0;
    WritePair(F, c1, nBand, *pTrClf->GetClfValuePtr(nBand, 0) * t2 / (d23 + sum), n1, n2);
    LimitTrClf(F, c1, c2, sum, d23, c3, nBand);
    return 1;
}

// Lowers CLF 1 -> 2 by a factor f and makes up for it on the second leg, so that CLF12 * (CLF23 +
// plate sum), and with it the transmission 1 -> 3, is kept as far as the limits on CLF 2 -> 3
// allow.
void CDlg2ndTrClf::LimitTrClf(CHSEAClfFunction* F, LPCTSTR lpszCavity1, LPCTSTR lpszCavity2, double dPlateSum,
                              double dClf23, LPCTSTR lpszCavity3, int nBand) {
    if (!F || !m_pModel) return;
    const double m12 = m_pModel->GetMaxClf(lpszCavity1, lpszCavity2, nBand, TRUE);
    if (!(m12 > 0)) return;
    // A secondary CLF at or above its maximum comes down to 0.99 of it; one below it stays.
    double& v = ValueFrom(F, lpszCavity1, nBand);
    if (v < m12) return;
    // For m12 = 0.01 and v = 0.02 this gives f = 0.495, and v comes down to 0.0099.
    const double f = kShare * m12 / v;
    // Both directions, so that the reverse CLF stays the reciprocal of the lowered one.
    v *= f;
    ValueFrom(F, lpszCavity2, nBand) *= f;
    if (!(dClf23 > 0)) return;
    const double h = dPlateSum / dClf23;
    // Chosen so that x + sum = (CLF23 + sum) / f. With CLF23 = 0.004, sum = 0.001 and f = 0.5, h
    // is 0.25 and x = 0.004 * (2.5 - 0.25) = 0.009; 0.009 + 0.001 is twice the old 0.005.
    double x = dClf23 * ((h + 1) / f - h);
    const double m23 = m_pModel->GetMaxClf(lpszCavity2, lpszCavity3, nBand, TRUE);
    if (m23 > 0 && x >= m23) x = kShare * m23;
    SetDirectClfKeepIdlf(lpszCavity2, lpszCavity3, dClf23, x, nBand);
}

// Treats the total DLF of the first subsystem as fixed, so a rise of the CLF is taken from the
// intrinsic DLF, which must keep kIdlfFloor * t. With i = 0.005, a floor of 0.001 and a CLF going
// from 0.004 to 0.009 nothing would be left; the rise is cut to 0.004 and the CLF becomes 0.008.
void CDlg2ndTrClf::SetDirectClfKeepIdlf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dOld, double dNew, int nBand) {
    if (!m_pModel) return;
    const double t = m_pModel->GetTotalDlf(lpszFirst, nBand);
    const double i = m_pModel->GetIntrinsicDlf(lpszFirst, nBand);
    if (i + dOld - dNew < kIdlfFloor * t) dNew = dOld + std::max(i - kIdlfFloor * t, 0.0);
    auto* pLog = new CUpdateLog(m_pModel);
    // A NaN passes the comparison above unchanged and is stopped here; the log then stays empty
    // and OfferLog discards it.
    if (dNew > 0 && std::isfinite(dNew)) pLog->AddUpdate(lpszFirst, lpszSecond, kDirectClf, nBand, dNew);
    OfferLog(m_pModel, pLog);
}

// ---- the model's transmissions between cavities ------------------------------------------------------

CDlg2ndTrClf::CPath::CPath(LPCTSTR lpszA, LPCTSTR lpszB, const CHSEASubsystemTable& table, int nBands)
    : strA(lpszA), strB(lpszB) {
    for (int i = 0; i < table.GetCount(); ++i) plates.push_back(table.GetName(i));
    const std::size_t n = static_cast<std::size_t>(std::max(nBands, 0));
    values.assign(n * plates.size(), 0.0);
    direct.assign(n, 0.0);
    idlfA.assign(n, 0.0);
}

int CDlg2ndTrClf::ProcessTrClfFunctions() {
    if (!m_pProject || !m_pModel) return 0;
    CMElementList sets;
    m_pProject->CollectByID(kKindMultiExpClfData, sets, -1);
    for (int i = 0; i < sets.GetCount(); ++i) {
        CMElement* pSet = sets.GetAt(i);
        for (int k = 0; k < pSet->GetChildCount(); ++k)
            if (auto* F = dynamic_cast<CHSEAClfFunction*>(pSet->GetChild(k))) ProcessTrClfFunction(F);
    }
    return 1;
}

int CDlg2ndTrClf::ProcessTrClfFunction(CHSEAClfFunction* E) {
    if (!E || !m_pModel) return 0;
    const CString a = E->GetPairSubsystemName(0), b = E->GetPairSubsystemName(1);
    // A pair whose names are not both of wave type 3 is left alone and counts as done.
    if (CGfxUtil::GetWaveType(a, TRUE) != 3 || CGfxUtil::GetWaveType(b, TRUE) != 3) return 1;
    const int n = BandCount(E, m_pModel->GetBandCount());
    if (n <= 0) return 1;
    CHSEASubsystemTable plates;
    GetCavityPlates(a, b, plates);
    CPath path(a, b, plates, n);
    // The result needs no check: without measured data or a direct CLF the path holds zeros, the
    // computed sum is 0 and the loop skips the bands.
    CalcPathClfs(path);
    m_pModel->GetIntrinsicDlfs(a, path.idlfA.data(), n);
    auto* pLog = new CUpdateLog(m_pModel);
    const int nFirst = m_nBand >= 0 ? m_nBand : 0;
    // A band beyond the spectrum gives an empty loop: m_nBand = 5 with n = 3 would run from 5 to
    // 3.
    const int nEnd = m_nBand >= 0 ? std::min(m_nBand + 1, n) : n;
    for (int k = nFirst; k < nEnd; ++k) {
        const double target = *E->GetClfValuePtr(k, 0);
        const double computed = SumPathClfs(path, k);
        if (!(target > 0) || !(computed > 0)) continue;
        if (target > computed)
            RaiseDirectClf(target, computed, k, path, pLog);
        else if (target < computed)
            ScaleModifiableClfs(target, computed, k, path, pLog);
    }
    return OfferLog(m_pModel, pLog) ? 1 : 0;
}

// A plate's part is its CLF into strB times the energy ratio found for strA and the plate. That
// refers it to the energy of strA, so SumPathClfs can add it to the direct CLF. A plate with a
// failed read-out keeps the zeros set by the constructor.
int CDlg2ndTrClf::CalcPathClfs(CPath& path) {
    CHSEADaqData* pDaq = GetDaqData(TRUE);
    if (!pDaq || !m_pModel) return 0;
    const int n = path.GetBandCount();
    if (n <= 0 || !m_pModel->GetDirectClfs(path.strA, path.strB, path.direct.data(), n)) {
        std::fill(path.direct.begin(), path.direct.end(), 0.0);
        return 0;
    }
    std::vector<double> x(n), y(n);
    for (std::size_t p = 0; p < path.plates.size(); ++p) {
        if (!m_pModel->GetDirectClfs(path.plates[p], path.strB, x.data(), n) ||
            !pDaq->FindEnergyRatio(path.strA, path.plates[p], y.data(), n))
            continue;
        for (int k = 0; k < n; ++k) path.Value(k, static_cast<int>(p)) = y[k] * x[k];
    }
    return 1;
}

double CDlg2ndTrClf::SumPathClfs(const CPath& path, int nBand) const {
    double d = path.direct[nBand];
    for (std::size_t p = 0; p < path.plates.size(); ++p) d += path.Value(nBand, static_cast<int>(p));
    return d;
}

void CDlg2ndTrClf::RaiseDirectClf(double dTarget, double dComputed, int nBand, const CPath& path, CUpdateLog* pLog) {
    const double d = std::min(dTarget - dComputed, kShare * path.idlfA[nBand]);
    pLog->AddUpdate(path.strA, path.strB, kDirectClf, nBand, path.direct[nBand] + d);
}

void CDlg2ndTrClf::ScaleModifiableClfs(double dTarget, double dComputed, int nBand, const CPath& path,
                                       CUpdateLog* pLog) {
    std::vector<int> modifiable, fixed;
    for (std::size_t p = 0; p < path.plates.size(); ++p)
        (IsModifyDirectClf(path.plates[p], path.strB) ? modifiable : fixed).push_back(static_cast<int>(p));
    if (modifiable.empty()) return;
    const BOOL bDirect = IsModifyDirectClf(path.strA, path.strB);
    const double r = GetScaleRatio(dTarget, dComputed, nBand, fixed, path, bDirect);
    for (int p : modifiable) {
        const CString& plate = path.plates[static_cast<std::size_t>(p)];
        // Scales the model's own CLF, not path.Value, which also contains the energy ratio; with
        // that ratio unchanged the plate's part shrinks by the same r.
        pLog->AddUpdate(plate, path.strB, kDirectClf, nBand, m_pModel->GetDirectClf(plate, path.strB, nBand) * r);
    }
    if (bDirect) pLog->AddUpdate(path.strA, path.strB, kDirectClf, nBand, path.direct[nBand] * r);
}

double CDlg2ndTrClf::GetScaleRatio(double dTarget, double dComputed, int nBand, const std::vector<int>& fixedPlates,
                                   const CPath& path, BOOL bDirectModifiable) const {
    double t = dTarget, c = dComputed;
    for (int p : fixedPlates) {
        t -= path.Value(nBand, p);
        c -= path.Value(nBand, p);
    }
    if (!bDirectModifiable) {
        t -= path.direct[nBand];
        c -= path.direct[nBand];
    }
    return t > 0 && c > 0 ? t / c : dTarget / dComputed;
}

int CDlg2ndTrClf::IsModifyDirectClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const {
    return m_pModel && m_pModel->IsModifyClf(lpszFirst, lpszSecond, 0x01) ? 1 : 0;
}
