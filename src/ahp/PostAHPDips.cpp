// The CLF dip removal after the band loop: the direct CLFs of every pair in the transmission-CLF
// data of the project's target subsystems are smoothed over the bands and capped below the
// transmission CLF, the resonant plate CLFs give up what the direct CLF gained, and those
// transmission-CLF data take the new totals. The changes of the model are one update log; the
// transmission-CLF values are staged and written only when the model took that update, and the
// values they replace are kept in a copy under the project.
#include <algorithm>
#include <cmath>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/PostAHP.h"
#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "platform/ui/MessageQueue.h"
#include "solver/HSEAGeneralData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

#define P3_LOG(...)                                                                 \
    do {                                                                            \
        if (P3LogHasRoom()) CDbgFile::TraceTimeCode(&m_logP3, __LINE__, __VA_ARGS__); \
    } while (0)

namespace {

constexpr int kPostAHPDipWindow = 5;
constexpr double kPostAHPDipFloor = 1e-10;
constexpr double kPostAHPPlateStep = 15.0;  // dB: smaller plate changes are not made

// The bands whose 5-band window (held at the ends) holds a band that is not usable.
std::vector<bool> PostAHPDipTouched(const std::vector<bool>& usable) {
    const int n = static_cast<int>(usable.size());
    std::vector<bool> touched(usable.size(), false);
    for (int i = 0; i < n; ++i) {
        const int c = std::clamp(i, 2, n - 3);
        for (int k = c - 2; k <= c + 2; ++k)
            if (k >= 0 && k < n && !usable[static_cast<std::size_t>(k)]) touched[static_cast<std::size_t>(i)] = true;
    }
    return touched;
}

}  // namespace

// One function's direction: the values the transmission-CLF data take once the model took the
// update.
struct CPostAHP::DipStage {
    CHSEAClfFunction* pFunction = nullptr;
    int nDirection = 0;
    std::vector<std::pair<int, double>> values;  // band, new value
};

bool CPostAHP::SmoothLog(std::vector<double>& values) {
    if (static_cast<int>(values.size()) < kPostAHPDipWindow) return false;
    CGfxCalc::MovingAverageHoldEnds(values.data(), static_cast<int>(values.size()), kPostAHPDipWindow);
    return true;
}

int CPostAHP::RemoveClfDips() {
    Prepare();
    Updates().RemoveAllUpdates();
    ClearGroup();
    std::vector<CHSEAClfFunction*> functions;
    m_pAHP->CollectTargetTrClfFunctions(functions);
    std::vector<DipStage> staged;
    for (CHSEAClfFunction* pFunction : functions)
        for (int d = 0; d < 2; ++d)
            if (!RemoveClfDip(pFunction, d, staged)) return 0;
    m_updater.SetResultList(m_allResults);
    if (Updates().GetUpdateCount() > 0 && !ApplyUpdates(Updates(), 1)) {
        m_strFailure.LoadString(IDS_P3_DIPS_REFUSED);
        P3_LOG("(P3)\t%s", m_strFailure.GetString());
        return 0;
    }
    // The data change on the user-interface thread, which shows them; the values they replace
    // stay in a copy under the project.
    AfxCallOnUiThread([&] {
        CHSEAGeneralData* pCopy = nullptr;
        for (const DipStage& s : staged) {
            bool bChanges = false;
            for (const auto& [b, v] : s.values) bChanges = bChanges || *s.pFunction->GetClfValuePtr(b, s.nDirection) != v;
            if (!bChanges) continue;
            if (!pCopy && m_pProject) {
                CString strName;
                strName.Format("Transmission CLFs before dip removal %s", m_pAHP->GetStamp().GetString());
                pCopy = new CHSEAGeneralData(strName, m_pProject, 0, m_pModel ? m_pModel->GetOctaveManager() : nullptr);
                m_pProject->AddChild(pCopy);
            }
            // One copy per function, taken before its first direction is written.
            if (pCopy) {
                const CString& a = s.pFunction->GetPairSubsystemName(0);
                const CString& b = s.pFunction->GetPairSubsystemName(1);
                bool bHave = false;
                for (int i = 0; i < pCopy->GetChildCount() && !bHave; ++i) {
                    auto* f = dynamic_cast<CHSEAClfFunction*>(pCopy->GetChild(i));
                    bHave = f && f->GetPairSubsystemName(0) == a && f->GetPairSubsystemName(1) == b;
                }
                if (!bHave) {
                    const UINT nBands = s.pFunction->GetFrequencyCount();
                    auto* f = new CHSEAClfFunction("", a, b, nBands, pCopy, kKindClf);
                    for (UINT k = 0; k < nBands; ++k) {
                        *f->GetFrequencyPtr(k) = *s.pFunction->GetFrequencyPtr(k);
                        *f->GetClfValuePtr(static_cast<int>(k), 0) = *s.pFunction->GetClfValuePtr(static_cast<int>(k), 0);
                        *f->GetClfValuePtr(static_cast<int>(k), 1) = *s.pFunction->GetClfValuePtr(static_cast<int>(k), 1);
                    }
                    pCopy->AddChild(f);
                }
            }
            for (const auto& [b, v] : s.values) *s.pFunction->GetClfValuePtr(b, s.nDirection) = v;
        }
    });
    return 1;
}

int CPostAHP::RemoveClfDip(CHSEAClfFunction* pFunction, int d, std::vector<DipStage>& staged) {
    if (g_bAHPAbort.load()) return 0;
    const CString strFrom = pFunction->GetPairSubsystemName(d);
    const CString strTo = pFunction->GetPairSubsystemName(1 - d);
    if (!GetSystemContext().IsConnected(strFrom, strTo)) return 1;
    m_pAHP->ShowMessage("CLF Dip Processing...\n\n[Source] %s\n[Target] %s", strFrom.GetString(), strTo.GetString());
    const int nBands = std::min(m_pModel ? m_pModel->GetBandCount() : 0, static_cast<int>(pFunction->GetFrequencyCount()));
    if (nBands <= 0) return 1;
    std::vector<double> A(static_cast<std::size_t>(nBands), 0.0);
    if (!m_pModel->GetDirectClfs(Canonical(strFrom), Canonical(strTo), A.data(), nBands)) return 1;
    std::vector<double> T(A.size());
    for (int i = 0; i < nBands; ++i) T[static_cast<std::size_t>(i)] = *pFunction->GetClfValuePtr(i, d);

    // The pair's records are dropped again when its plates cannot be known.
    const int nFirstRecord = Updates().GetUpdateCount();
    std::vector<double> B, C;
    SmoothDirectClf(A, T, B, strFrom, strTo);
    CHSEASubsystemTable plates;
    CString a = strFrom, b = strTo;
    CGfxUtil::RemoveWaveSuffix(a);
    CGfxUtil::RemoveWaveSuffix(b);
    if (!GetSystemContext().GetMassLawPlates(a, b, plates)) {
        P3_LOG("(P3)\tNo plates known [%s->%s]: the pair is left", a.GetString(), b.GetString());
        while (Updates().GetUpdateCount() > nFirstRecord) Updates().RemoveUpdate(Updates().GetUpdateCount() - 1);
        return 1;
    }
    RescalePlateClfs(strFrom, strTo, A, B, C);

    DipStage stage;
    stage.pFunction = pFunction;
    stage.nDirection = d;
    for (int i = 0; i < nBands; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Bands without a transmission CLF are left as they are.
        if (!(T[k] > 0)) continue;
        const double v = B[k] + C[k];
        if (std::isfinite(v)) stage.values.emplace_back(i, v);
    }
    staged.push_back(std::move(stage));
    return 1;
}

void CPostAHP::SmoothDirectClf(const std::vector<double>& A, const std::vector<double>& T, std::vector<double>& B,
                               LPCTSTR lpszFrom, LPCTSTR lpszTo) {
    const std::size_t n = A.size();
    std::vector<double> r(n), l(n);
    for (std::size_t i = 0; i < n; ++i) {
        r[i] = A[i] > kPostAHPDipFloor ? A[i] : kPostAHPDipFloor;
        l[i] = std::log10(r[i]);
    }
    if (!SmoothLog(l)) P3_LOG("(P3)\tFewer than %d bands: no smoothing [%s -> %s]", kPostAHPDipWindow, lpszFrom, lpszTo);
    B.assign(n, 0.0);
    const CString strFrom = Canonical(lpszFrom), strTo = Canonical(lpszTo);
    for (std::size_t i = 0; i < n; ++i) {
        // Without a transmission CLF at the band there is nothing to stay below.
        if (!(T[i] > 0)) {
            B[i] = A[i];
            continue;
        }
        const double v = (std::pow(10.0, l[i]) + r[i]) * 0.5;
        B[i] = std::min(0.9 * T[i], v);
        if (B[i] > 0 && B[i] != A[i] && std::isfinite(B[i]))
            AddRecord(Updates(), UPDATE_DIRECT_CLF, strFrom, strTo, B[i], "", static_cast<int>(i));
        else
            B[i] = A[i];
    }
}

void CPostAHP::RescalePlateClfs(LPCTSTR lpszFrom, LPCTSTR lpszTo, const std::vector<double>& A,
                                const std::vector<double>& B, std::vector<double>& C) {
    const std::size_t n = A.size();
    C.assign(n, 0.0);
    CString strFrom(lpszFrom), strTo(lpszTo);
    CGfxUtil::RemoveWaveSuffix(strFrom);
    CGfxUtil::RemoveWaveSuffix(strTo);
    CHSEASubsystemTable plates;
    GetSystemContext().GetMassLawPlates(strFrom, strTo, plates);
    const std::size_t nPlates = static_cast<std::size_t>(plates.GetCount());
    const CString strReceiver = Canonical(strTo + "-");
    std::vector<std::vector<double>> R(nPlates, std::vector<double>(n)), ER(nPlates, std::vector<double>(n));
    std::vector<double> F(n, 0.0);
    for (std::size_t p = 0; p < nPlates; ++p) {
        const CString strPlate = Canonical(plates.GetName(static_cast<int>(p)) + "-F");
        for (std::size_t i = 0; i < n; ++i) {
            R[p][i] = m_pModel->GetDirectClf(strPlate, strReceiver, static_cast<int>(i));
            double er = 0;
            ExpERAt(strFrom, plates.GetName(static_cast<int>(p)), static_cast<int>(i), &er);
            ER[p][i] = std::max(0.0, er);
            F[i] += er * R[p][i];
        }
    }
    for (std::size_t p = 0; p < nPlates; ++p) {
        const CString strPlate = Canonical(plates.GetName(static_cast<int>(p)) + "-F");
        // Stage 2 for one plate: the share of what stage 1 added to the direct CLF.
        std::vector<double> E(n);
        std::vector<bool> usable(n, true);
        for (std::size_t i = 0; i < n; ++i) {
            const double k = 1.0 - (B[i] - A[i]) / F[i];
            E[i] = std::min(R[p][i], R[p][i] * k);
            usable[i] = F[i] != 0 && std::isfinite(F[i]) && R[p][i] > 0 && E[i] > 0 && std::isfinite(E[i]);
        }
        std::vector<double> l(n);
        for (std::size_t i = 0; i < n; ++i) l[i] = usable[i] ? std::log10(E[i]) : 0.0;
        const bool bSmoothed = SmoothLog(l);
        if (!bSmoothed) P3_LOG("(P3)\tFewer than %d bands: no smoothing [%s -> %s]", kPostAHPDipWindow, strPlate.GetString(),
                               strReceiver.GetString());
        const std::vector<bool> touched = bSmoothed ? PostAHPDipTouched(usable) : std::vector<bool>(n, false);
        for (std::size_t i = 0; i < n; ++i) {
            if (!usable[i] || touched[i]) {
                E[i] = R[p][i];
                continue;
            }
            double s = std::pow(10.0, l[i]);
            const double m = m_pModel->GetMaxClf(strPlate, strReceiver, static_cast<int>(i), TRUE);
            if (m > 0) s = std::min(s, 0.9 * m);
            E[i] = std::fabs(10.0 * std::log10(s / R[p][i])) < kPostAHPPlateStep ? R[p][i] : s;
            if (E[i] > 0 && E[i] != R[p][i] && std::isfinite(E[i]))
                AddRecord(Updates(), UPDATE_DIRECT_CLF, strPlate, strReceiver, E[i], "", static_cast<int>(i));
            else
                E[i] = R[p][i];
        }
        for (std::size_t i = 0; i < n; ++i)
            if (std::isfinite(E[i]) && E[i] > 0) C[i] += std::max(0.0, ER[p][i] * E[i]);
    }
}
