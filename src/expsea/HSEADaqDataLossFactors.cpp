// The measured loss factors of the experimental SEA data: the recalculation of the measured
// subsystem list and the CLF/DLF matrix, the averaged Young's modulus, the loss-factor reads of
// the data set, its connection flags, the correction of a CLF by an indirect path, and the
// refresh of the experiments after a change of the analytical model.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "daq/SensorAssignment.h"
#include "expsea/DAQCalculator.h"
#include "expsea/ExpMdFunction.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "measure/DAQExperiment.h"
#include "platform/settings/Registry.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"

namespace HSEADaqDataLossFactors_cpp {
// Returned by the single-value reads when there is no entry, and left in the buffer by
// GetTotalDlfs on failure. It is negative, so callers that test for above 0 reject it;
// GetDirectClfs leaves 0 instead.
constexpr double kNoValue = -3.4028234663852886e38;
constexpr UINT kBandCountMessage = 1018;  // experiment name
constexpr UINT kMatrixNameID = 7323;
constexpr UINT kYoungModulusNameID = 7428;
// Only looked up, never written: a modulus stored under this name is still found when there is
// none under the current name.
constexpr UINT kOldYoungModulusNameID = 7440;
constexpr UINT kClfNameID = 8013;       // source, receiver
constexpr UINT kTotalDlfNameID = 8015;  // subsystem
constexpr int kYoungModulusKind = 63;
constexpr BYTE kConnected = 1;
constexpr BYTE kNotConnected = 16;

// The subsystem table and the matrix hold names in this form. A name that skips this step may not
// be found by Find or GetRowIndex.
CString WithSign(const CString& strName) { return GetSystemContext().GetNameWithWaveSign(strName); }

// "DAQ_PAVE_TDLF" of the options: only a stored 0 switches the averaging of target DLFs off.
bool AveragesTargetDlfs() {
    HKEY hKey = nullptr;
    const CString strPath = GetSystemContext().GetOptionsKeyPath();
    // Without a path or a readable key the averaging stays on.
    if (strPath.IsEmpty() || RegOpenKeyEx(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return true;
    // cbData goes in as the buffer size and comes back as the stored size. Type and size are both
    // checked below, so a value of another type does not count as a stored 0.
    DWORD dwType = 0, dwData = 0, cbData = sizeof dwData;
    const LONG r = RegQueryValueEx(hKey, "DAQ_PAVE_TDLF", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwData), &cbData);
    RegCloseKey(hKey);
    return !(r == ERROR_SUCCESS && dwType == REG_DWORD && cbData == sizeof dwData && dwData == 0);
}

// The first run of the experiment that holds data, or null.
CDAQExperiment* FirstRun(CHSEAExp* pExp, BOOL bAll) {
    std::vector<CDAQExperiment*> runs;
    pExp->GetDAQExperiments(runs, bAll);
    return runs.empty() ? nullptr : runs.front();
}

// The run's averaged Young's modulus (its child by name, else by the older name), or null.
CHSEAVectorFunction* RunYoungModulus(CDAQExperiment* pRun) {
    // The name is the outer loop, so a child with the current name wins over one with the older
    // name, wherever each stands among the children.
    for (UINT nID : {kYoungModulusNameID, kOldYoungModulusNameID}) {
        const CString strName = LoadText(nID);
        for (int i = 0; i < pRun->GetChildCount(); i++) {
            auto* p = DYNAMIC_DOWNCAST(CHSEAVectorFunction, pRun->GetChild(i));
            if (p && p->GetName() == strName) return p;
        }
    }
    return nullptr;
}

// The negated comparison also rejects NaN. An empty range counts as positive.
bool AllPositive(const double* p, int n) {
    for (int i = 0; i < n; i++)
        if (!(p[i] > 0.0)) return false;
    return true;
}

// Stops at the shortest of the requested count, the band table and the target, so differing
// lengths cannot overrun either side.
void CopyCentres(CHSEAFunctionElement* pTarget, COctaveManager* pBands, int nBands) {
    if (!pBands) return;
    for (int k = 0; k < nBands && k < pBands->GetCount() && k < static_cast<int>(pTarget->GetFrequencyCount()); k++)
        *pTarget->GetFrequencyPtr(static_cast<UINT>(k)) = pBands->GetFrequency(k);
}

// The imported model of an analytical model, reported by its getter when missing.
CModelData* ModelDataOf(CHSEAData* pModel) {
    auto* pAnalytical = dynamic_cast<CASEAModelData*>(pModel);
    return pAnalytical ? pAnalytical->GetModelData(TRUE) : nullptr;
}
}  // namespace HSEADaqDataLossFactors_cpp

// ---- recalculation -------------------------------------------------------------------------------

int CHSEADaqData::RecalcExpData() {
    CWaitCursor wait;
    CollectMeasuredSubsystems();
    RefreshSetSpectra();
    CHSEAMatrixFunction* pMatrix = BuildClfDlfMatrix();
    SetConnectionInfo(GetSystemContext().GetProjectSubsystems());
    if (pMatrix) {
        // Must come before CreateExpModalDensity, which looks the modulus up with FindYoungModulus
        // and returns null when there is none.
        if (!BuildAveragedYoungModulus()) return 0;
        if (!CreateExpModalDensity()) return 0;
    }
    return 1;
}

void CHSEADaqData::GetDerivedElements(std::vector<CMElement*>& list) {
    if (CMElement* p = GetMeasuredMatrix()) list.push_back(p);
    for (int i = 0; i < GetChildCount(); i++)
        if (GetChild(i)->GetID() == kKindModalDensity) list.push_back(GetChild(i));
    if (CMElement* p = GetYoungModulus()) list.push_back(p);
}

// Rebuilds the table from experiment kinds 0 to 2. The order in which names first appear fixes
// their indices, and so the rows and columns of the matrix built afterwards.
void CHSEADaqData::CollectMeasuredSubsystems() {
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    pTable->RemoveAll();
    for (int nKind = 0; nKind <= 2; nKind++) {
        std::vector<CHSEAExp*> list;
        GetExperiments(list, nKind, FALSE);
        for (CHSEAExp* pExp : list)
            for (int i = 0; i < pExp->GetSubsystemCount(); i++) {
                const CString strName = HSEADaqDataLossFactors_cpp::WithSign(pExp->GetSubsystemName(i));
                // The signed name is compared, so a subsystem measured in several experiments gets
                // a single entry.
                if (pTable->Find(strName) < 0) pTable->Add(strName);
            }
    }
}

// Returns the band count, or 0 once an experiment disagrees with it; callers take 0 as "do not
// build". Only the DLF of slot 0 in the first run of each kind 0 experiment is compared, and the
// message names the first mismatch only.
int CHSEADaqData::CheckBandCounts() {
    const int n = GetBandCount();
    std::vector<CHSEAExp*> list;
    GetExperiments(list, 0, FALSE);
    for (CHSEAExp* pExp : list) {
        CDAQExperiment* pRun = HSEADaqDataLossFactors_cpp::FirstRun(pExp, FALSE);
        CHSEADlfFunction* pDlf = pRun ? pRun->GetDlf(0) : nullptr;
        if (pDlf && static_cast<int>(pDlf->GetFrequencyCount()) != n) {
            CString strText;
            strText.Format(HSEADaqDataLossFactors_cpp::kBandCountMessage, pExp->GetExpName().GetString());
            GetSystemContext().ShowMessage(HSEADaqDataLossFactors_cpp::kBandCountMessage, strText);
            return 0;
        }
    }
    return n;
}

// Rows are sources and columns are receivers. Off the diagonal stand the CLFs, averaged over the
// experiments; on the diagonal stand the DLFs, as the median for target subsystems when averaging
// is on and as the largest measured value otherwise.
CHSEAMatrixFunction* CHSEADaqData::BuildClfDlfMatrix() {
    using namespace HSEADaqDataLossFactors_cpp;
    const int n = CheckBandCounts();
    if (n == 0) return nullptr;
    std::vector<CHSEAExp*> list;
    GetExperiments(list, 0, FALSE);
    // Tested before the matrix is allocated, so this return has nothing to release.
    if (!ModelDataOf(GetSystemContext().GetAnalyticalModel())) return nullptr;
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    const int m = pTable->GetCount();
    auto* M = new CHSEAMatrixFunction(LoadText(kMatrixNameID), pTable, pTable, static_cast<UINT>(n), this, kKindClfDlfMatrix);
    CopyCentres(M, GetOctaveManager(), n);
    // One count per matrix entry is enough, without a band index, because takeClf accepts a
    // spectrum only as a whole. Entry (i, j) is at i * m + j.
    std::vector<int> counts(static_cast<std::size_t>(m) * m, 0);
    // Per band, the DLFs measured for each target subsystem (its diagonal entry).
    std::vector<std::vector<CMedianEntry>> targetDlfs;
    // An empty targetDlfs marks the averaging as switched off; takeDlf tests exactly that.
    if (AveragesTargetDlfs()) {
        targetDlfs.assign(static_cast<std::size_t>(n), std::vector<CMedianEntry>(static_cast<std::size_t>(m)));
        // Each entry carries its own row and column. Both are i, which places the median on the
        // diagonal.
        for (std::vector<CMedianEntry>& band : targetDlfs)
            for (int i = 0; i < m; i++) band[static_cast<std::size_t>(i)].nColumn = band[static_cast<std::size_t>(i)].nRow = i;
    }

    auto takeClf = [&](const CString& s, const CString& r, const double* p) {
        const int i = pTable->Find(s), j = pTable->Find(r);
        // One band that is not above 0 discards the whole spectrum; otherwise the sum of that band
        // would hold fewer values than the shared count says.
        if (i < 0 || j < 0 || !AllPositive(p, n)) return;
        for (int b = 0; b < n; b++) *M->GetValuePtr(b, i, j) += p[b];
        counts[static_cast<std::size_t>(i) * m + j]++;
    };
    // Target subsystems only collect their values here and get them into the matrix through
    // StoreMedians. All others keep the largest value: DLFs of 0.010 and 0.014 leave 0.014,
    // whatever the order of the experiments.
    auto takeDlf = [&](const CString& s, CHSEADlfFunction* pDlf) {
        const int i = pTable->Find(s);
        if (i < 0 || !pDlf) return;
        // A run with fewer bands than the matrix fills only the bands it has.
        const int nPoints = std::min(n, static_cast<int>(pDlf->GetFrequencyCount()));
        const bool bTarget = !targetDlfs.empty() && GetSystemContext().IsTargetSubsystem(s);
        for (int b = 0; b < nPoints; b++) {
            const double v = *pDlf->GetValuePtr(b);
            if (bTarget) {
                if (v > 0.0) targetDlfs[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)].values.push_back(v);
            } else {
                double& d = *M->GetValuePtr(b, i, i);
                d = std::max(d, v);
            }
        }
    };
    // Each name must be a subsystem of the model; it then carries its wave sign.
    auto modelName = [](const CString& strName, CString& strOut) {
        CString s = strName;
        if (GetSystemContext().GetSubsystemType(s, FALSE) < 0) return false;
        strOut = WithSign(strName);
        return true;
    };

    for (CHSEAExp* pExp : list) {
        CDAQExperiment* pRun = FirstRun(pExp, FALSE);
        if (!pRun) continue;
        // Selects the slots whose DLF is used: 0 for the first, 1 for the second, 2 for both. With
        // any other value no DLF is taken, but the CLFs of a pair still are.
        const int nUse = pExp->GetUseSelfData();
        const int nSubsystems = pRun->GetSubsystemCount();
        if (nSubsystems == 1) {
            CString s0;
            if (!modelName(pRun->GetSubsystemName(0), s0)) continue;
            if (nUse == 0 || nUse == 2) takeDlf(s0, pRun->GetDlf(0));
        } else if (nSubsystems == 2) {
            CString s0, s1;
            // If one of the two names is not in the model, the whole pair is skipped, including
            // the DLF of the other subsystem.
            if (!modelName(pRun->GetSubsystemName(0), s0) || !modelName(pRun->GetSubsystemName(1), s1)) continue;
            // All n bands are read below, so a CLF function with fewer frequencies must not be
            // used.
            if (CHSEAClfFunction* pClf = pRun->GetClf(); pClf && static_cast<int>(pClf->GetFrequencyCount()) >= n) {
                std::vector<double> v(static_cast<std::size_t>(n));
                // Direction 0 is from slot 0 to slot 1, direction 1 the reverse. Each is accepted
                // or rejected separately, so one bad direction does not cost the other.
                for (int d = 0; d < 2; d++) {
                    for (int b = 0; b < n; b++) v[static_cast<std::size_t>(b)] = *pClf->GetClfValuePtr(b, d);
                    if (d == 0)
                        takeClf(s0, s1, v.data());
                    else
                        takeClf(s1, s0, v.data());
                }
            }
            if (nUse == 0 || nUse == 2) takeDlf(s0, pRun->GetDlf(0));
            if (nUse == 1 || nUse == 2) takeDlf(s1, pRun->GetDlf(1));
        }
    }
    for (int i = 0; i < m; i++)
        for (int j = 0; j < m; j++) {
            const int c = counts[static_cast<std::size_t>(i) * m + j];
            // The diagonal is left alone because it holds maxima or medians, not sums. One value
            // needs no division; two CLFs of 0.002 and 0.004 sum to 0.006 and become 0.003.
            if (i == j || c <= 1) continue;
            for (int b = 0; b < n; b++) *M->GetValuePtr(b, i, j) /= c;
        }
    // The target subsystems' DLFs as their robust medians.
    StoreMedians(M, targetDlfs);
    AddChild(M);
    return M;
}

// Averages the Young's modulus of each subsystem over the first runs of the kind 0 experiments.
// Slots are chosen by the same self-data setting that selects the DLFs in BuildClfDlfMatrix.
CHSEAVectorFunction* CHSEADaqData::BuildAveragedYoungModulus() {
    using namespace HSEADaqDataLossFactors_cpp;
    const int n = CheckBandCounts();
    if (n == 0) return nullptr;
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    const int m = pTable->GetCount();
    auto* Y = new CHSEAVectorFunction(LoadText(kYoungModulusNameID), pTable, static_cast<UINT>(n), this, kYoungModulusKind);
    // Counted per band and subsystem, unlike the CLF counts, because values not above 0 are left
    // out band by band. Values of 2e11, 0 and 4e11 in one band average to 3e11.
    std::vector<int> counts(static_cast<std::size_t>(n) * m, 0);
    bool bCentres = false;
    std::vector<CHSEAExp*> list;
    GetExperiments(list, 0, FALSE);
    for (CHSEAExp* pExp : list) {
        const int nUse = pExp->GetUseSelfData();
        if (nUse == -1) continue;
        CDAQExperiment* pRun = FirstRun(pExp, FALSE);
        CHSEAVectorFunction* pRunY = pRun ? RunYoungModulus(pRun) : nullptr;
        if (!pRunY) continue;
        const int nPoints = std::min(n, static_cast<int>(pRunY->GetFrequencyCount()));
        // The band centres come from the first run that has a modulus; later runs add only values.
        if (!bCentres) {
            for (int b = 0; b < nPoints; b++) *Y->GetFrequencyPtr(static_cast<UINT>(b)) = *pRunY->GetFrequencyPtr(static_cast<UINT>(b));
            bCentres = true;
        }
        const int nSlots = std::min(pRun->GetSubsystemCount(), static_cast<int>(pRunY->GetSubsystemCount()));
        for (int s = 0; s < nSlots; s++) {
            // With a setting of 0 or 1 only the slot of that number counts, with 2 every slot.
            if (nUse != 2 && nUse != s) continue;
            const int i = pTable->Find(WithSign(pRun->GetSubsystemName(s)));
            if (i < 0) continue;
            for (int b = 0; b < nPoints; b++) {
                const double v = *pRunY->GetValuePtr(b, s);
                if (!(v > 0.0)) continue;
                *Y->GetValuePtr(b, i) += v;
                counts[static_cast<std::size_t>(b) * m + i]++;
            }
        }
    }
    for (int b = 0; b < n; b++)
        for (int i = 0; i < m; i++)
            if (const int c = counts[static_cast<std::size_t>(b) * m + i]; c > 0) *Y->GetValuePtr(b, i) /= c;
    AddChild(Y);
    return Y;
}

CHSEAVectorFunction* CHSEADaqData::FindYoungModulus() {
    using namespace HSEADaqDataLossFactors_cpp;
    // The current name is searched first. A hit on this object itself, or on an element of another
    // class, does not end the search.
    for (UINT nID : {kYoungModulusNameID, kOldYoungModulusNameID}) {
        CMElement* p = FindByName(LoadText(nID), 1);
        if (p && p != static_cast<CMElement*>(this))
            if (auto* pY = DYNAMIC_DOWNCAST(CHSEAVectorFunction, p)) return pY;
    }
    return nullptr;
}

// ---- loss-factor reads --------------------------------------------------------------------------

double CHSEADaqData::GetDirectClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    CHSEAMatrixFunction* M = GetMeasuredMatrix();
    if (!M || nBand < 0 || nBand >= static_cast<int>(M->GetFrequencyCount()) || !lpszSource || !lpszReceiver)
        return HSEADaqDataLossFactors_cpp::kNoValue;
    // The source selects the row and the receiver the column; swapping them reads the CLF of the
    // opposite direction.
    const int r = M->GetRowIndex(lpszSource), c = M->GetColIndex(lpszReceiver);
    return r < 0 || c < 0 ? HSEADaqDataLossFactors_cpp::kNoValue : *M->GetValuePtr(nBand, r, c);
}

// Returns 1 only when every band is above 0. With a band at 0 the result is 0, yet the values read
// stay in the buffer, so callers that judge band by band can still use them.
int CHSEADaqData::GetDirectClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount) {
    if (!pValues || nCount <= 0) return 0;
    std::fill(pValues, pValues + nCount, 0.0);
    CHSEAMatrixFunction* M = GetMeasuredMatrix();
    // The count must equal that of the matrix exactly; a shorter or longer buffer gets zeros and a
    // result of 0.
    if (!M || nCount != static_cast<int>(M->GetFrequencyCount()) || !lpszSource || !lpszReceiver) return 0;
    const int r = M->GetRowIndex(lpszSource), c = M->GetColIndex(lpszReceiver);
    if (r < 0 || c < 0) return 0;
    for (int b = 0; b < nCount; b++) pValues[b] = *M->GetValuePtr(b, r, c);
    return HSEADaqDataLossFactors_cpp::AllPositive(pValues, nCount) ? 1 : 0;
}

CHSEAClfFunction* CHSEADaqData::CreateDirectClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
    CHSEAMatrixFunction* M = GetMeasuredMatrix();
    const CString s(lpszSource ? lpszSource : ""), r(lpszReceiver ? lpszReceiver : "");
    // Equal names would address the diagonal, which holds DLFs and not CLFs.
    if (!M || s == r) return nullptr;
    const int n = static_cast<int>(M->GetFrequencyCount());
    std::vector<double> forward(static_cast<std::size_t>(n)), backward(static_cast<std::size_t>(n));
    // The results are not checked: a direction that was not measured simply shows as zeros in the
    // function.
    GetDirectClfs(s, r, forward.data(), n);
    GetDirectClfs(r, s, backward.data(), n);
    CString strName;
    strName.Format(HSEADaqDataLossFactors_cpp::kClfNameID, s.GetString(), r.GetString());
    // A function of this name made by an earlier call is refreshed in place, so repeated calls do
    // not add duplicates to the tree.
    auto* pFunction = DYNAMIC_DOWNCAST(CHSEAClfFunction, FindByName(strName, -1));
    if (!pFunction) {
        pFunction = new CHSEAClfFunction(strName, s, r, static_cast<UINT>(n), this, kKindClf);
        AddChild(pFunction);
    }
    // A function found by name may come from a time with another band count, hence the smaller of
    // the two.
    const int nPoints = std::min(n, static_cast<int>(pFunction->GetFrequencyCount()));
    for (int b = 0; b < nPoints; b++) {
        *pFunction->GetFrequencyPtr(static_cast<UINT>(b)) = *M->GetFrequencyPtr(static_cast<UINT>(b));
        *pFunction->GetClfValuePtr(b, 0) = forward[static_cast<std::size_t>(b)];
        *pFunction->GetClfValuePtr(b, 1) = backward[static_cast<std::size_t>(b)];
    }
    return pFunction;
}

// The total DLF is the diagonal entry, so row and column are looked up with the same name.
double CHSEADaqData::GetTotalDlf(LPCTSTR lpszSubsystem, int nBand) {
    CHSEAMatrixFunction* M = GetMeasuredMatrix();
    if (!M || !lpszSubsystem || nBand < 0 || nBand >= static_cast<int>(M->GetFrequencyCount()))
        return HSEADaqDataLossFactors_cpp::kNoValue;
    const int r = M->GetRowIndex(lpszSubsystem), c = M->GetColIndex(lpszSubsystem);
    return r < 0 || c < 0 ? HSEADaqDataLossFactors_cpp::kNoValue : *M->GetValuePtr(nBand, r, c);
}

// Unlike GetDirectClfs, this returns 1 whenever the subsystem is in the matrix, even if some
// values are 0. Callers that divide by a DLF must test each band.
int CHSEADaqData::GetTotalDlfs(LPCTSTR lpszSubsystem, double* pValues, int nCount) {
    if (!pValues || nCount <= 0) return 0;
    std::fill(pValues, pValues + nCount, HSEADaqDataLossFactors_cpp::kNoValue);
    CHSEAMatrixFunction* M = GetMeasuredMatrix();
    if (!M || !lpszSubsystem || nCount != static_cast<int>(M->GetFrequencyCount())) return 0;
    const int r = M->GetRowIndex(lpszSubsystem), c = M->GetColIndex(lpszSubsystem);
    if (r < 0 || c < 0) return 0;
    for (int b = 0; b < nCount; b++) pValues[b] = *M->GetValuePtr(b, r, c);
    return 1;
}

CHSEADlfFunction* CHSEADaqData::CreateTotalDlfFunction(LPCTSTR lpszSubsystem) {
    CHSEAMatrixFunction* M = GetMeasuredMatrix();
    if (!M) return nullptr;
    const int n = static_cast<int>(M->GetFrequencyCount());
    std::vector<double> values(static_cast<std::size_t>(std::max(n, 1)));
    // Also covers a null name: GetTotalDlfs returns 0 for it, so the name is formatted below only
    // when it exists.
    if (!GetTotalDlfs(lpszSubsystem, values.data(), n)) return nullptr;
    CString strName;
    strName.Format(HSEADaqDataLossFactors_cpp::kTotalDlfNameID, lpszSubsystem);
    auto* pFunction = DYNAMIC_DOWNCAST(CHSEADlfFunction, FindByName(strName, -1));
    if (!pFunction) {
        pFunction = new CHSEADlfFunction(strName, lpszSubsystem, static_cast<UINT>(n), this, kKindTotalDlf);
        AddChild(pFunction);
    }
    const int nPoints = std::min(n, static_cast<int>(pFunction->GetFrequencyCount()));
    for (int b = 0; b < nPoints; b++) {
        *pFunction->GetFrequencyPtr(static_cast<UINT>(b)) = *M->GetFrequencyPtr(static_cast<UINT>(b));
        *pFunction->GetValuePtr(b) = values[static_cast<std::size_t>(b)];
    }
    return pFunction;
}

// ---- connection flags ---------------------------------------------------------------------------

BOOL CHSEADaqData::SetConnectionInfo(CHSEASubsystemTable* pTable) {
    // The sensor assignment is rebuilt from the new table before the base class takes the table
    // over.
    if (pTable && m_pAssignment) m_pAssignment->Rebuild(pTable);
    return CHSEAData::SetConnectionInfo(pTable);
}

// Clears all flags and sets them again from the kind 0 experiments, so a connection whose
// experiment has gone does not linger.
BOOL CHSEADaqData::Recompute() {
    CHSEASubsystemTable* pTable = GetConnectionTable();
    const int n = GetConnectionCount(), nBands = GetConnectionBandCount();
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            for (int b = 0; b < nBands; b++) SetConnectionFlag(i, j, b, 0);
    if (!pTable || n == 0) return TRUE;
    std::vector<CHSEAExp*> list;
    GetExperiments(list, 0, TRUE);
    for (CHSEAExp* pExp : list) {
        const CString s = pExp->GetSubsystemName(0), r = pExp->GetSubsystemName(1);
        const int i = pTable->Find(s), j = pTable->Find(r);
        // The flags cover n subsystems, so an index from the table must be checked against n as
        // well as for "not found".
        if (i < 0 || j < 0 || i >= n || j >= n) continue;
        // Under the plan view the marks of the plans count, whether or not runs hold results.
        std::vector<CDAQExperiment*> runs;
        if (!m_nPlanView && !pExp->GetDAQExperiments(runs, FALSE)) continue;
        const BYTE c = GetSystemContext().IsConnected(s, r) ? HSEADaqDataLossFactors_cpp::kConnected
                                                             : HSEADaqDataLossFactors_cpp::kNotConnected;
        // Side flag 0 marks the direction i to j and side flag 1 the reverse; the two diagonal
        // entries are marked only when both are set. With side 0 alone on an unconnected pair,
        // just (i, j) gets kNotConnected.
        const bool bSide0 = pExp->GetSideFlag(0) != 0, bSide1 = pExp->GetSideFlag(1) != 0;
        for (int b = 0; b < nBands; b++) {
            if (bSide0) SetConnectionFlag(i, j, b, c);
            if (bSide1) SetConnectionFlag(j, i, b, c);
            if (bSide0 && bSide1) {
                SetConnectionFlag(i, i, b, HSEADaqDataLossFactors_cpp::kConnected);
                SetConnectionFlag(j, j, b, HSEADaqDataLossFactors_cpp::kConnected);
            }
        }
    }
    return TRUE;
}

// ---- corrections --------------------------------------------------------------------------------

int CHSEADaqData::SubtractIndirectClf(LPCTSTR lpszA, LPCTSTR lpszB, LPCTSTR lpszC, int* pnChanged) {
    using HSEADaqDataLossFactors_cpp::WithSign;
    // Reduces the CLF from A to B, in the matrix itself, by an indirect part: the energy ratio
    // from A to C times the entry in row B, column C. The change lasts until the matrix is
    // rebuilt, and another call starts from the reduced values.
    if (pnChanged) *pnChanged = 0;
    const CString a = WithSign(lpszA ? lpszA : ""), b = WithSign(lpszB ? lpszB : ""), c = WithSign(lpszC ? lpszC : "");
    CHSEAMatrixFunction* M = GetMeasuredMatrix();
    if (!M) return 0;
    const int ia = M->GetRowIndex(a), ib = M->GetRowIndex(b), ic = M->GetRowIndex(c);
    if (ia < 0 || ib < 0 || ic < 0) return 0;
    const int jb = M->GetColIndex(b), jc = M->GetColIndex(c);
    if (jb < 0 || jc < 0) return 0;
    const int n = static_cast<int>(M->GetFrequencyCount());
    std::vector<double> E(static_cast<std::size_t>(std::max(n, 1)), 0.0);
    // E starts at zeros, so an energy ratio that cannot be read gives B = 0 in the first band, and
    // the method then returns 0.
    GetEnergyRatio(a, c, E.data(), n, FALSE, 0);
    for (int k = 0; k < n; k++) {
        double& L = *M->GetValuePtr(k, ia, jb);
        const double B = E[static_cast<std::size_t>(k)] * *M->GetValuePtr(k, ib, jc);
        // The remaining CLF must stay above 0. With L = 0.005, a ratio of 0.2 and an entry of
        // 0.01, B is 0.002 and L becomes 0.003; an entry of 0.03 would give 0.006 and end the
        // loop. Bands before that one stay reduced, and pnChanged tells how many there are.
        if (!(B > 0.0) || !(B < L)) return 0;
        L -= B;
        if (pnChanged) ++*pnChanged;
    }
    return 1;
}

// ---- analytical-model changes -------------------------------------------------------------------

namespace HSEADaqDataLossFactors_cpp {
// Each slot's mass (shell) or volume (cavity) from the model's imported model data.
void TakeMassesAndVolumes(CDAQExperiment* pRun, CModelData* pModel, BOOL bRecalc) {
    if (!pModel) return;
    for (int s = 0; s < pRun->GetSubsystemCount() && s < CDAQExperiment::kSlotCount; s++) {
        CString strName = CGfxUtil::WithoutWaveSuffix(pRun->GetSubsystemName(s));
        CModelSubsystem* pSub = pModel->FindSubsystem(strName, FALSE, FALSE);
        // A name that is not found gives a null pointer, on which both casts fail. The slot then
        // keeps the mass or volume it has, just as one of another subsystem type does.
        double v = 0.0;
        if (auto* pShell = dynamic_cast<CModelShell*>(pSub))
            v = pShell->m_dMass;
        else if (auto* pCavity = dynamic_cast<CModelCavity*>(pSub))
            v = pCavity->m_dVolume;
        else
            continue;
        // Update passes FALSE only when the modal densities have not changed and the experiment is
        // neither of type 1 nor of ID 27.
        if (bRecalc)
            pRun->SetMassVolume(s, v);
        else
            pRun->StoreMassVolume(s, v);
    }
}

// Whether the modal density of the subsystem in model A over that in model B leaves (0.99, 1.1)
// in any band.
bool ModalDensityChanged(CHSEAData* pA, CHSEAData* pB, const CString& strName, int nBands) {
    for (int b = 0; b < nBands; b++) {
        const double a = pA->GetModalDensity(strName, b), d = pB->GetModalDensity(strName, b);
        // A ratio of 1.05 counts as unchanged, 0.98 or 1.1 as changed. The negated test also
        // reports a change when the density in model B is 0, since the quotient is then infinite
        // or NaN.
        const double q = a / d;
        if (!(q > 0.99 && q < 1.1)) return true;
    }
    return false;
}
}  // namespace HSEADaqDataLossFactors_cpp

BOOL CHSEADaqData::Update(CHSEAData* pData, int nFlag, CHSEAData* pSecond) {
    using namespace HSEADaqDataLossFactors_cpp;
    // Only an analytical model triggers the refresh; for other data the call goes straight to the
    // base class.
    auto* pModelA = dynamic_cast<CASEAModelData*>(pData);
    if (pModelA) {
        auto* pModelB = dynamic_cast<CASEAModelData*>(pSecond);
        std::vector<CHSEAExp*> list, more;
        GetExperiments(list, 0, TRUE);
        GetExperiments(more, 1, TRUE);
        list.insert(list.end(), more.begin(), more.end());
        ISystemContext& context = GetSystemContext();
        // The range matches the single step taken per experiment at the top of the loop, before
        // any continue.
        context.SetMainProgressRange(0, static_cast<int>(list.size()));
        context.SetMainProgressText("Updating Exp. data....");
        context.BeginMainProgress();
        CModelData* pModel = pModelA->GetModelData(TRUE);
        for (CHSEAExp* pExp : list) {
            context.StepMainProgress();
            std::vector<CDAQExperiment*> runs;
            // Collects all runs among the direct children, not only those GetDAQExperiments would
            // return, so each run receives the new masses and volumes.
            for (int i = 0; i < pExp->GetChildCount(); i++)
                if (auto* pRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(i))) runs.push_back(pRun);
            // Without a second model there is nothing to compare the modal densities with, so
            // every run takes the new values through SetMassVolume.
            if (!pModelB) {
                for (CDAQExperiment* pRun : runs) TakeMassesAndVolumes(pRun, pModel, TRUE);
                continue;
            }
            const int nBands = pModelA->GetBandCount();
            const bool bChanged = ModalDensityChanged(pModelA, pModelB, WithSign(pExp->GetSubsystemName(0)), nBands) ||
                                  ModalDensityChanged(pModelA, pModelB, WithSign(pExp->GetSubsystemName(1)), nBands);
            // These experiments take the new masses and volumes in any case; the comparison of
            // modal densities does not affect them.
            if (pExp->GetExpType() == 1 || pExp->GetID() == 27) {
                for (CDAQExperiment* pRun : runs) TakeMassesAndVolumes(pRun, pModel, TRUE);
            } else if (bChanged) {
                // A new calculator for each experiment keeps the runs of one out of the evaluation
                // of the next. All runs must be added before Run is called.
                CDAQCalculator calculator;
                for (CDAQExperiment* pRun : runs) calculator.AddExperiment(pRun);
                calculator.Run();
            } else {
                for (CDAQExperiment* pRun : runs) TakeMassesAndVolumes(pRun, pModel, FALSE);
            }
        }
        context.EndMainProgress();
    }
    // The base class is called on every path, after the experiments have been brought up to date.
    return CHSEAData::Update(pData, nFlag, pSecond);
}
