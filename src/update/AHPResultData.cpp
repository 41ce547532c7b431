/*
 * Reads modal energies, loss factors and dominant paths of one SEA result at one band, and selects
 * subsystems by those values or by their distance from the source. A result and a band have to be
 * set first; the name map also has to be built and attached, because loss-factor and path queries
 * translate the caller's names through it before asking the result or the model. Selections append
 * to or refill a table the caller passes in. The layers are kept in the object instead, so
 * BuildLayers must run before GetLayer has anything to return. The modal-energy part works on its
 * own, with its own result and source.
 */
#include "update/AHPResultData.h"

#include <cstring>
#include <functional>

#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/MElement.h"
#include "core/SystemContext.h"
#include "solver/ExperimentalData.h"
#include "solver/GClfData.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "update/AHPTables.h"
#include "update/SafeUpdate.h"

namespace {

constexpr double kNoResultValue = CGfxCalc::NoValue;
// A global CLF above this is present; 1e-20 marks a present path that carries no energy.
constexpr double kPresentGClf = 9e-21;

// With several inputs only the first one counts as the source; a result without inputs gives an
// empty string.
CString FirstInputSubsystem(CHSEAResultData* pResult) {
    CHSEASubsystemTable sources;
    pResult->GetInputSubsystems(&sources, TRUE);
    return sources.GetCount() > 0 ? sources.GetName(0) : CString();
}

// A null name matches nothing, not even another null, so an unmapped name cannot pair up with an
// unnamed side.
bool SameName(LPCTSTR a, LPCTSTR b) { return a && b && std::strcmp(a, b) == 0; }

}  // namespace

// ---- CSSMgr -----------------------------------------------------------------------------------

void CSSMgr::Build() {
    ISystemContext& context = GetSystemContext();
    CHSEASubsystemTable* pTable = context.GetProjectSubsystems();
    if (!pTable) return;
    for (int i = 0; i < pTable->GetCount(); ++i) {
        CString strName = pTable->GetName(i);
        // The key is copied before strName goes into GetSubsystemType, and the map stores strName
        // as it stands after that call. Keep this order: if the call rewrites the name, lookups
        // still work by the project name.
        const std::string key = strName.str();
        context.GetSubsystemType(strName, TRUE);
        m_Map[key] = strName;
    }
}

// Null for a null or unknown name. The pointer refers to the string held in the map, so it must
// not be used after the manager is gone or after Build has assigned that entry again.
LPCTSTR CSSMgr::Lookup(LPCTSTR lpszName) const {
    if (!lpszName) return nullptr;
    auto it = m_Map.find(lpszName);
    return it == m_Map.end() ? nullptr : it->second.GetString();
}

// ---- CAHPMER ----------------------------------------------------------------------------------

void CAHPMER::SetResultData(CHSEAResultData* pResult) {
    m_pResultData = pResult;
    // A null result also clears the source, unlike CAHPResultData::SetResultData, which keeps the
    // previous one.
    m_strSource = pResult ? FirstInputSubsystem(pResult) : CString();
}

// Returns 0 with the outputs untouched when an argument or the result is missing. A 1 only says
// that the calculation was run, or that target and source are the same subsystem.
int CAHPMER::CalcMERValues(LPCTSTR lpszTarget, double* pCalc, double* pExp, double* pErr) {
    if (!lpszTarget || !pCalc || !pExp || !pErr || !m_pResultData) return 0;
    ISystemContext& context = GetSystemContext();
    // The source against itself is 0 dB whatever the measurement holds.
    if (context.GetNameWithWaveSign(lpszTarget) == context.GetNameWithWaveSign(m_strSource)) {
        *pCalc = *pExp = *pErr = 0.0;
        return 1;
    }
    // The table holds exactly one name because each output pointer stands for a single double,
    // such as the locals of GetCalcMER.
    CHSEASubsystemTable targets;
    targets.Add(lpszTarget);
    m_pResultData->CalcModalEnergyError(m_strSource, &targets, m_nBand, pCalc, pExp, pErr);
    return 1;
}

double CAHPMER::GetCalcMER(LPCTSTR lpszTarget) {
    // The locals start as "no value", so a refused call needs no check of the return code here.
    // Each of the three getters runs the whole calculation; a caller that wants more than one
    // figure should call CalcMERValues once.
    double c = kNoResultValue, e = kNoResultValue, r = kNoResultValue;
    CalcMERValues(lpszTarget, &c, &e, &r);
    return c;
}

double CAHPMER::GetExpMER(LPCTSTR lpszTarget) {
    double c = kNoResultValue, e = kNoResultValue, r = kNoResultValue;
    CalcMERValues(lpszTarget, &c, &e, &r);
    return e;
}

double CAHPMER::GetMERError(LPCTSTR lpszTarget) {
    double c = kNoResultValue, e = kNoResultValue, r = kNoResultValue;
    CalcMERValues(lpszTarget, &c, &e, &r);
    return r;
}

// ---- CAHPResultData: reads ------------------------------------------------------------------

CAHPResultData::CAHPResultData()
    : m_pProject(GetSystemContext().GetProject()), m_pExpData(GetProjectExperimentalData()) {}

CAHPResultData::~CAHPResultData() = default;

void CAHPResultData::SetResultData(CHSEAResultData* pResult) {
    m_pResultData = pResult;
    // The model is cached here for the maximum searches and the layers, so a new result must come
    // in through this method to keep the two in step. A null result drops the model but leaves the
    // source name as it was.
    m_pModel = pResult ? pResult->GetSEAModelData(FALSE) : nullptr;
    if (pResult) m_strSource = FirstInputSubsystem(pResult);
}

// Null both when no map is attached and when the map does not know the name.
LPCTSTR CAHPResultData::Map(LPCTSTR lpszName) const { return m_pMap ? m_pMap->Lookup(lpszName) : nullptr; }

double CAHPResultData::GetDClf(LPCTSTR lpszFrom, LPCTSTR lpszTo) {
    if (!m_pResultData || !m_pResultData->GetSEAModelData(FALSE)) return kNoResultValue;
    return m_pResultData->GetDirectClf(Map(lpszFrom), Map(lpszTo), m_nBand);
}

double CAHPResultData::GetGClfOfKind(LPCTSTR lpszFrom, LPCTSTR lpszTo, int nKind) {
    if (!m_pResultData) return kNoResultValue;
    const double d = m_pResultData->GetGlobalClf(Map(lpszFrom), Map(lpszTo), m_nBand, nKind, nullptr);
    return d;
}

double CAHPResultData::GetIntrinsicDlf(LPCTSTR lpszSubsystem) {
    if (!m_pResultData || !m_pResultData->GetSEAModelData(FALSE)) return kNoResultValue;
    return m_pResultData->GetIntrinsicDlf(Map(lpszSubsystem), m_nBand);
}

double CAHPResultData::GetTotalDlf(LPCTSTR lpszSubsystem) {
    if (!m_pResultData || !m_pResultData->GetSEAModelData(FALSE)) return kNoResultValue;
    return m_pResultData->GetTotalDlf(Map(lpszSubsystem), m_nBand);
}

// Reads the diagonal element of the measured matrix, where the total DLF of a subsystem stands. A
// missing row, a band outside the matrix and a value of zero or below all come back as "no value".
double CAHPResultData::GetExpTotalDlf(LPCTSTR lpszSubsystem) {
    if (!m_pExpData || !lpszSubsystem || m_nBand < 0) return kNoResultValue;
    // This copy must be given back with ExternalRelease, so code added below must not return
    // before that call.
    CHSEAMatrixFunction* pMatrix = m_pExpData->CopyClfDlfMatrix();
    if (!pMatrix) return kNoResultValue;
    double d = kNoResultValue;
    const CString strBase = CGfxUtil::WithoutWaveSuffix(lpszSubsystem);
    int i = pMatrix->GetRowIndex(strBase);
    // The base name is tried first, then the mapped name. The column is looked up from the name of
    // the row that was found, which keeps the read on the diagonal even if rows and columns are
    // ordered differently.
    if (i < 0) i = pMatrix->GetRowIndex(Map(lpszSubsystem) ? Map(lpszSubsystem) : "");
    const int j = i >= 0 ? pMatrix->GetColIndex(pMatrix->GetRowSubsystem(i)) : -1;
    if (i >= 0 && j >= 0 && static_cast<UINT>(m_nBand) < pMatrix->GetFrequencyCount()) {
        const double v = *pMatrix->GetValuePtr(m_nBand, i, j);
        if (v > 0) d = v;
    }
    pMatrix->ExternalRelease();
    return d;
}

int CAHPResultData::IsConnected(LPCTSTR lpszFrom, LPCTSTR lpszTo) {
    if (!m_pResultData) return 0;
    return m_pResultData->IsConnected(Map(lpszFrom), Map(lpszTo), m_nBand);
}

// ---- selections -------------------------------------------------------------------------------

int CAHPResultData::SelectByGClf(LPCTSTR lpszSubsystem, CHSEASubsystemTable& candidates,
                                 CHSEASubsystemTable& output, int nPresent, int nKind) {
    // nPresent is compared for equality, so it must be exactly 1 (take candidates with a global
    // CLF) or 0 (take those without). Output is extended, not cleared, and the result tells
    // whether this call added something.
    if (!lpszSubsystem || candidates.GetCount() == 0) return 0;
    int nAdded = 0;
    for (int i = 0; i < candidates.GetCount(); ++i) {
        const CString strName = candidates.GetName(i);
        // Any other kind makes every candidate count as absent, so nPresent 0 then selects them
        // all. With a known kind, 1e-20 is above the 9e-21 limit and counts as present, while 0
        // does not.
        const bool bKnownKind = nKind == -1 || nKind == 82 || nKind == 83;
        const int bPresent = bKnownKind && GetGClfOfKind(lpszSubsystem, strName, nKind) > kPresentGClf ? 1 : 0;
        if (bPresent == nPresent) {
            output.Add(strName);
            ++nAdded;
        }
    }
    return nAdded > 0 ? 1 : 0;
}

namespace {

// The global-CLF spectra of the kind (both kinds, 82 first, for a kind of 0 or below) below the
// model's global-CLF data.
std::vector<CHSEAClfFunction*> GlobalClfFunctions(CSEAModelData* pModel, int nKind) {
    std::vector<CHSEAClfFunction*> out;
    // The cast also yields null for a null model, so callers get an empty list and find no
    // maximum.
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(pModel);
    CGClfData* pData = pHybrid ? pHybrid->GetGClfData() : nullptr;
    if (!pData) return out;
    std::vector<int> kinds;
    if (nKind <= 0)
        kinds = {kKindConnectedClf, kKindIndirectClf};
    else
        kinds = {nKind};
    for (int k : kinds) {
        // Descends through containers of any depth but not into a CLF function, whether its kind
        // matches or not. The collected pointers still belong to the model's element tree.
        std::function<void(CMElement*)> walk = [&](CMElement* pParent) {
            for (int i = 0; i < pParent->GetChildCount(); ++i) {
                CMElement* pChild = pParent->GetChild(i);
                if (auto* f = dynamic_cast<CHSEAClfFunction*>(pChild)) {
                    if (f->GetID() == k) out.push_back(f);
                } else {
                    walk(pChild);
                }
            }
        };
        walk(pData);
    }
    return out;
}

double ClfAt(CHSEAClfFunction* f, int nBand, int nDirection) {
    if (nBand < 0 || static_cast<UINT>(nBand) >= f->GetFrequencyCount()) return kNoResultValue;
    return *f->GetClfValuePtr(nBand, nDirection);
}

}  // namespace

// The search starts at 0 with a strict comparison, so values of zero or below are never found and
// the first of equal values wins. dValue is reset even on failure, whereas strName changes only
// when something is found.
int CAHPResultData::GetMaxGClfFrom(LPCTSTR lpszSubsystem, CString& strName, double& dValue, int nKind) {
    dValue = 0.0;
    LPCTSTR lpszName = Map(lpszSubsystem);
    if (!lpszName) return 0;
    bool bFound = false;
    for (CHSEAClfFunction* f : GlobalClfFunctions(m_pModel, nKind)) {
        // The direction index is the position of the source in the pair. If the name is at
        // position 1, the value of direction 1 is read and the partner is the name at position 0.
        int nDirection = -1;
        if (SameName(f->GetPairSubsystemName(0), lpszName))
            nDirection = 0;
        else if (SameName(f->GetPairSubsystemName(1), lpszName))
            nDirection = 1;
        if (nDirection < 0) continue;
        const double v = ClfAt(f, m_nBand, nDirection);
        if (v > dValue) {
            dValue = v;
            strName = f->GetPairSubsystemName(1 - nDirection);
            bFound = true;
        }
    }
    return bFound ? 1 : 0;
}

int CAHPResultData::GetMaxGClf(CString& strFrom, CString& strTo, double& dValue, int nKind) {
    dValue = 0.0;
    bool bFound = false;
    for (CHSEAClfFunction* f : GlobalClfFunctions(m_pModel, nKind)) {
        // Both directions of a pair compete separately, since the CLF from first to second can
        // differ from the one back.
        for (int nDirection = 0; nDirection < 2; ++nDirection) {
            const double v = ClfAt(f, m_nBand, nDirection);
            if (v > dValue) {
                dValue = v;
                strFrom = f->GetPairSubsystemName(nDirection);
                strTo = f->GetPairSubsystemName(1 - nDirection);
                bFound = true;
            }
        }
    }
    return bFound ? 1 : 0;
}

int CAHPResultData::SelectByMaxClf(LPCTSTR lpszSubsystem, CHSEASubsystemTable& candidates,
                                   CHSEASubsystemTable& output, int nPositive) {
    if (!lpszSubsystem) return 0;
    // A local helper with messages switched off works directly on the cached model, so scanning
    // many candidates does not disturb the user.
    CSafeUpdate safe;
    safe.SetShowMessages(0);
    safe.SetFreqIndex(m_nBand);
    safe.SetModelData(m_pModel);
    safe.SetResultData(nullptr);
    int nAdded = 0;
    for (int i = 0; i < candidates.GetCount(); ++i) {
        const CString strName = candidates.GetName(i);
        // Unconnected candidates are left out for either value of nPositive; asking for 0
        // therefore gives connected subsystems without a positive maximum, not all the rest.
        if (!IsConnected(lpszSubsystem, strName)) continue;
        const int bPositive = safe.GetMaxClf(Map(lpszSubsystem), Map(strName)) > 0 ? 1 : 0;
        if (bPositive == nPositive) {
            output.Add(strName);
            ++nAdded;
        }
    }
    return nAdded > 0 ? 1 : 0;
}

// ---- dominant paths ---------------------------------------------------------------------------

CHSEADominantPathData* CAHPResultData::CalcPaths(LPCTSTR lpszSubsystem, int& nReal) {
    // The rank of the marked path serves as the number of real paths before it: a mark at rank 3
    // gives nReal 3, that is ranks 0 to 2. A negative answer becomes 0. The caller must release
    // the returned data.
    nReal = 0;
    LPCTSTR lpszName = Map(lpszSubsystem);
    if (!lpszName || !m_pResultData) return nullptr;
    CHSEADominantPathData* pPaths = m_pResultData->CalcDominantPath(lpszName, FALSE, m_nBand);
    if (!pPaths) return nullptr;
    nReal = pPaths->FindMarkedPath(m_nBand);
    if (nReal < 0) nReal = 0;
    return pPaths;
}

int CAHPResultData::ListDominantPaths(LPCTSTR lpszSubsystem, CString& strName) {
    int nReal = 0;
    CHSEADominantPathData* pPaths = CalcPaths(lpszSubsystem, nReal);
    if (!pPaths) return -1;
    int nRank = -1;
    // Ranks are tried in order, and the first path that does not begin at an input or at a node
    // without inflow wins. If none does, -1 is returned and strName is left alone.
    for (int r = 0; r < nReal && pPaths->GetPathLength(m_nBand, r) > 0; ++r) {
        const int nMarker = pPaths->GetNodeMarker(m_nBand, r, 0);
        if (nMarker == DP_MARKER_INPUT || nMarker == DP_MARKER_NO_INFLOW) continue;
        strName = CGfxUtil::WithoutWaveSuffix(pPaths->GetNodeName(m_nBand, r, 0));
        nRank = r;
        break;
    }
    pPaths->ExternalRelease();
    return nRank;
}

int CAHPResultData::IsInputPath(LPCTSTR lpszSubsystem, int nRank, CString& strName) {
    int nReal = 0;
    CHSEADominantPathData* pPaths = CalcPaths(lpszSubsystem, nReal);
    if (!pPaths) return -1;
    // -1 means there is no path to judge, 0 an ordinary path and 1 an input path. strName is
    // filled for both 0 and 1.
    int nResult = -1;
    if (nReal > 0 && pPaths->GetPathLength(m_nBand, nRank) > 0) {
        strName = CGfxUtil::WithoutWaveSuffix(pPaths->GetNodeName(m_nBand, nRank, 0));
        nResult = pPaths->GetNodeMarker(m_nBand, nRank, 0) == DP_MARKER_INPUT ? 1 : 0;
    }
    pPaths->ExternalRelease();
    return nResult;
}

int CAHPResultData::SelectByPathShare(const PathShareSelection& s) {
    if (!s.Output) return 0;
    s.Output->RemoveAll();
    int nReal = 0;
    CHSEADominantPathData* pPaths = CalcPaths(s.Subsystem, nReal);
    if (!pPaths) return 0;
    const int nRanks = pPaths->GetRankCount();
    double dTotal = 0.0;
    int nPaths = 0;
    // The total runs over all ranks up to the first empty one, not just the real paths, and
    // includes the input paths that are skipped below. Those still raise the threshold although
    // they can't be selected.
    for (; nPaths < nRanks && pPaths->GetPathLength(m_nBand, nPaths) > 0; ++nPaths)
        dTotal += *pPaths->GetNodeValuePtr(m_nBand, nPaths, 0);
    const double t = dTotal * s.Fraction;
    for (int r = 0; r < nPaths; ++r) {
        const int nMarker = pPaths->GetNodeMarker(m_nBand, r, 0);
        if (nMarker == DP_MARKER_INPUT || nMarker == DP_MARKER_NO_INFLOW || nMarker == DP_MARKER_ERROR) continue;
        const double v = *pPaths->GetNodeValuePtr(m_nBand, r, 0);
        CString strName = pPaths->GetNodeName(m_nBand, r, 0);
        if (s.StripSuffix) strName = CGfxUtil::WithoutWaveSuffix(strName);
        // With values 5, 3 and 2 and a Fraction of 0.25 the threshold is 2.5: AtLeast takes 5 and
        // 3, otherwise only 2 is taken. Find is needed because stripping the suffix can turn two
        // wave types into one name; their shares are not added up.
        if ((s.AtLeast ? v >= t : v <= t) && s.Output->Find(strName) < 0) s.Output->Add(strName);
    }
    pPaths->ExternalRelease();
    return s.Output->GetCount() > 0 ? 1 : 0;
}

int CAHPResultData::IsMutualDominantPair(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    // The subsystem the strongest real path into the name comes from, without wave suffix.
    auto strongest = [this](LPCTSTR lpszName, CString& strFrom) {
        int nReal = 0;
        CHSEADominantPathData* pPaths = CalcPaths(lpszName, nReal);
        if (!pPaths) return false;
        const bool bOk = nReal > 0 && pPaths->GetPathLength(m_nBand, 0) > 0;
        if (bOk) strFrom = CGfxUtil::WithoutWaveSuffix(pPaths->GetNodeName(m_nBand, 0, 0));
        pPaths->ExternalRelease();
        return bOk;
    };
    CString strIntoFirst, strIntoSecond;
    if (!lpszFirst || !lpszSecond || !strongest(lpszFirst, strIntoFirst) || !strongest(lpszSecond, strIntoSecond))
        return 0;
    // The names found have lost their wave suffix while the arguments are compared as passed, so
    // callers need to pass names without one.
    return strIntoFirst == lpszSecond && strIntoSecond == lpszFirst ? 1 : 0;
}

// ---- layers -----------------------------------------------------------------------------------

int CAHPResultData::GetLayerSubsystems(LPCTSTR lpszSubsystem, int nLayer, CHSEASubsystemTable& output) {
    // Breadth-first search from the subsystem, where layer 0 holds its direct neighbours. In a
    // chain S-A-B, layer 0 of S is A, layer 1 is B and layer 2 is empty. The return value counts
    // the whole output table, including names that were there before the call.
    CHSEASubsystemTable* pProject = GetSystemContext().GetProjectSubsystems();
    if (!lpszSubsystem || !pProject || !m_pModel || nLayer < 0) return output.GetCount();
    const CString strSelf = CGfxUtil::WithoutWaveSuffix(lpszSubsystem);
    // The start subsystem is left out with all its wave types, so the search cannot come back to
    // it.
    std::vector<CString> pool;
    for (int i = 0; i < pProject->GetCount(); ++i)
        if (CGfxUtil::WithoutWaveSuffix(pProject->GetName(i)) != strSelf) pool.push_back(pProject->GetName(i));
    std::vector<CString> frontier{CString(lpszSubsystem)};
    for (int r = 0; r <= nLayer; ++r) {
        std::vector<CString> next;
        for (const CString& f : frontier) {
            // Running backwards keeps the remaining indices valid when an entry is erased. Erasing
            // each reached name puts it in its nearest layer only.
            for (int p = static_cast<int>(pool.size()) - 1; p >= 0; --p) {
                const CString strP = pool[static_cast<std::size_t>(p)];
                if (!(m_pModel->IsConnected(f, strP, 0) & 1)) continue;
                if (r == nLayer) {
                    if (output.Find(strP) < 0) output.Add(strP);
                } else {
                    next.push_back(strP);
                }
                pool.erase(pool.begin() + p);
            }
        }
        frontier = std::move(next);
    }
    return output.GetCount();
}

int CAHPResultData::BuildLayers(CHSEASubsystemTable* pFilter) {
    m_Layers.clear();
    for (int nLayer = 0;; ++nLayer) {
        auto pLayer = std::make_unique<CSSTbl1D>();
        // The end test comes before the filter. A layer emptied by the filter therefore stays in
        // the list, and the index of a layer remains its distance from the source.
        if (GetLayerSubsystems(m_strSource, nLayer, *pLayer) == 0) break;
        if (m_nLayerFilter && pFilter) {
            for (int i = pLayer->GetCount() - 1; i >= 0; --i)
                if (pFilter->Find(pLayer->GetName(i)) < 0) pLayer->RemoveAt(i);
        }
        // Errors are loaded after filtering, so only the subsystems that remain get them.
        CAHPErrTbl errors(m_strSource, m_nBand);
        errors.LoadInto(*pLayer);
        m_Layers.push_back(std::move(pLayer));
    }
    return GetLayerCount();
}

// The layer stays owned by this object, and the next BuildLayers destroys it; callers must not
// keep the pointer across a rebuild.
CSSTbl1D* CAHPResultData::GetLayer(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetLayerCount()) return nullptr;
    return m_Layers[static_cast<std::size_t>(nIndex)].get();
}

BOOL CAHPResultData::RecalcResult(int nMip) {
    if (!m_pResultData) return FALSE;
    // Only 1 switches the multi-input calculation on; any other value switches it off. The setting
    // is made on the result itself and is not restored after the update.
    m_pResultData->SetMultiInputPowerCalc(nMip == 1 ? TRUE : FALSE);
    return m_pResultData->Update(FALSE);
}
