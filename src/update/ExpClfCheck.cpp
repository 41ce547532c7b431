/*
 * Lists subsystem pairs that lack a measured CLF, either along the dominant paths into a target or
 * among the target's neighbours. Init gathers the sources, the side to work on and the measured
 * CLFs; each Rebuild then replaces the report list according to the chosen type, bands and
 * sources. Names lose their wave suffix before they form a key, and link and neighbour names are
 * also mapped to one side, so mirrored pairs count as one. The CLF map holds references, given
 * back when it is refilled or the object goes.
 */
#include "update/ExpClfCheck.h"

#include <algorithm>
#include <set>

#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "update/ModelResults.h"

namespace ExpClfCheck_cpp {

constexpr int kExpClfDirect = 1;      // link flag of a direct connection
constexpr int kExpClfIndirect = 16;   // any other link
// Paths are followed until those already taken carry more than this share of the total inflow.
constexpr double kExpClfInflowShare = 0.8;

// The key has a direction: A->B and B->A differ, so a test for a pair in either order needs both.
std::string ExpClfKey(const CString& a, const CString& b) { return (a + "->" + b).str(); }

CString ExpClfPlain(CString strName) {
    CGfxUtil::RemoveWaveSuffix(strName);
    return strName;
}

}  // namespace ExpClfCheck_cpp

using namespace ExpClfCheck_cpp;

CExpClfCheck::CExpClfCheck(CHSEAModelData* pModel) : m_pModel(pModel) {}

CExpClfCheck::~CExpClfCheck() { ClearExpClfs(); }

void CExpClfCheck::Init() {
    CollectSources();
    FindSide();
    CollectExpClfs();
}

int CExpClfCheck::GetBandCount() const {
    COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
    return pBands ? pBands->GetCount() : 0;
}

double CExpClfCheck::GetBandCentre(int nBand) const {
    // Also covers a missing model or octave manager, since the band count is 0 then and the
    // pointers below are not touched.
    if (nBand < 0 || nBand >= GetBandCount()) return 0.0;
    return m_pModel->GetOctaveManager()->GetFrequency(nBand);
}

// ---- initialisation -------------------------------------------------------------------------------

void CExpClfCheck::CollectSources() {
    m_Sources.RemoveAll();
    for (CHSEAResultData* pResult : GetResultsOfModel(m_pModel)) {
        const CString strFirst = GetFirstInputSubsystem(pResult);
        if (!strFirst.IsEmpty()) m_Sources.Add(strFirst);
    }
}

// The side with more network names wins: 3 names on side 0 and 5 on side 1 give 1. A tie gives 0,
// and names on neither side do not count.
void CExpClfCheck::FindSide() {
    CHSEASubsystemTable names;
    GetSystemContext().GetNetworkNames(names);
    int nLeft = 0, nRight = 0;
    for (int i = 0; i < names.GetCount(); i++) {
        const int nSide = CGfxUtil::GetSide(ExpClfPlain(names.GetName(i)));
        nLeft += nSide == 0;
        nRight += nSide == 1;
    }
    m_nSide = nLeft < nRight ? 1 : 0;
}

void CExpClfCheck::ClearExpClfs() {
    // Each function stands in the map under both directions but holds one reference, so the set
    // makes sure that it is released once.
    std::set<CHSEAClfFunction*> held;
    for (auto& [key, pClf] : m_ExpClfs) held.insert(pClf);
    m_ExpClfs.clear();
    for (CHSEAClfFunction* pClf : held) pClf->InternalRelease();
}

void CExpClfCheck::CollectExpClfs() {
    ClearExpClfs();
    auto* pDaq = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    if (!pDaq) return;
    std::vector<CHSEAExp*> experiments;
    pDaq->GetExperiments(experiments, 0, FALSE);
    for (CHSEAExp* pExp : experiments) {
        std::vector<CDAQExperiment*> runs;
        if (!pExp->GetDAQExperiments(runs, FALSE) || runs.empty()) continue;
        // The first run alone speaks for its experiment.
        CHSEAClfFunction* pClf = runs.front()->GetClf();
        if (!pClf) continue;
        const CString a = ExpClfPlain(pClf->GetPairSubsystemName(0)), b = ExpClfPlain(pClf->GetPairSubsystemName(1));
        // The first experiment of a pair is kept; later ones are ignored in either order.
        if (m_ExpClfs.count(ExpClfKey(a, b)) || m_ExpClfs.count(ExpClfKey(b, a))) continue;
        pClf->InternalAddRef();
        m_ExpClfs[ExpClfKey(a, b)] = pClf;
        m_ExpClfs[ExpClfKey(b, a)] = pClf;
    }
}

// Swaps a name of the other side to the chosen one; a name without a side (2) stays as it is.
CString CExpClfCheck::SideMapped(CString strName) const {
    const int nSide = CGfxUtil::GetSide(strName);
    if (nSide != 2 && nSide != m_nSide) CGfxUtil::SwapSideSuffix(strName);
    return strName;
}

// ---- measured CLFs -------------------------------------------------------------------------------

BOOL CExpClfCheck::HasExpClf(const CString& a, const CString& b) const {
    return m_ExpClfs.count(ExpClfKey(a, b)) || m_ExpClfs.count(ExpClfKey(b, a));
}

// 0.0 stands for an unknown pair and for a band beyond the function's own frequencies.
// AddLinkReport relies on this and treats it as not measured.
double CExpClfCheck::GetExpClf(const CString& a, const CString& b, int nBand) const {
    const auto it = m_ExpClfs.find(ExpClfKey(a, b));
    if (it == m_ExpClfs.end()) return 0.0;
    CHSEAClfFunction* pClf = it->second;
    if (nBand < 0 || nBand >= static_cast<int>(pClf->GetFrequencyCount())) return 0.0;
    // Both keys lead to the same function, so the direction follows from which of its two
    // subsystems a is: 0 for the first, 1 for the second.
    const int nDirection = ExpClfPlain(pClf->GetPairSubsystemName(0)) == a ? 0 : 1;
    return *pClf->GetClfValuePtr(nBand, nDirection);
}

// ---- choices and reports -------------------------------------------------------------------------

void CExpClfCheck::SelectBands(int nItem) {
    m_Bands.clear();
    const int nBands = GetBandCount();
    if (nItem >= nBands) {
        for (int b = 0; b < nBands; b++) m_Bands.push_back(b);
    } else if (nItem >= 0) {
        m_Bands.push_back(nItem);
    }
}

// Same rule as SelectBands, applied to the source names.
void CExpClfCheck::SelectSources(int nItem) {
    m_SelectedSources.clear();
    const int nSources = m_Sources.GetCount();
    if (nItem >= nSources) {
        for (int s = 0; s < nSources; s++) m_SelectedSources.push_back(m_Sources.GetName(s));
    } else if (nItem >= 0) {
        m_SelectedSources.push_back(m_Sources.GetName(nItem));
    }
}

int CExpClfCheck::CountReports(int nType) const {
    return static_cast<int>(std::count_if(m_Reports.begin(), m_Reports.end(),
                                          [nType](const CExpClfReport& r) { return r.nType == nType; }));
}

// The selections are made before the checks because CheckPathLinks reads them; CheckNeighbourPairs
// uses only the target. Any other type leaves the list empty.
void CExpClfCheck::Rebuild(int nType, int nBandItem, int nSourceItem) {
    SelectBands(nBandItem);
    SelectSources(nSourceItem);
    m_nType = nType;
    m_Reports.clear();
    m_nPathComputations = 0;
    if (nType == 0 || nType == 1)
        CheckPathLinks(nType);
    else if (nType == 2)
        CheckNeighbourPairs();
}

void CExpClfCheck::CheckPathLinks(int nType) {
    // The target as a link's end without its wave sign (a picked name may carry one), and with
    // its type sign for the paths.
    const CString strTarget = ExpClfPlain(m_strTarget);
    CString strSigned = strTarget;
    GetSystemContext().GetSubsystemType(strSigned, TRUE);
    // The paths of every chosen source over all bands, computed once for the whole rebuild.
    std::vector<CHSEADominantPathData*> paths;
    for (const CString& s : m_SelectedSources) {
        CHSEADominantPathData* pPaths = nullptr;
        if (CHSEAResultData* pResult = FindResultOfSource(m_pModel, s)) {
            m_nPathComputations++;
            // A path source, when set, takes the place of the calculation. Its paths are released
            // below like calculated ones, so it has to hand over a reference.
            pPaths = m_PathSource ? m_PathSource(pResult, strSigned) : pResult->CalcDominantPath(strSigned, FALSE, -1);
        }
        // A null is stored too, so that paths[k] always belongs to m_SelectedSources[k].
        paths.push_back(pPaths);
    }
    for (const int b : m_Bands) {
        // Shared by all sources of a band, so a link is reported once per band, under the first
        // source whose paths contain it.
        std::set<std::string> handled;
        for (std::size_t k = 0; k < m_SelectedSources.size(); k++) {
            CHSEADominantPathData* d = paths[k];
            if (!d) continue;
            const CString& s = m_SelectedSources[k];
            const int n = d->FindMarkedPath(b);
            double dTotal = 0.0;
            for (int p = 0; p < n; p++)
                if (d->GetPathLength(b, p) > 0) dTotal += *d->GetNodeValuePtr(b, p, 0);
            double dCumulated = 0.0;
            for (int p = 0; p < n; p++) {
                const int nLength = d->GetPathLength(b, p);
                // Tested before the path's own inflow is added: with inflows 50, 35, 10 and 5 the
                // limit is 80, so the first two are followed and the third stops at 85. An empty
                // path also ends the search.
                if (nLength == 0 || kExpClfInflowShare * dTotal < dCumulated) break;
                dCumulated += *d->GetNodeValuePtr(b, p, 0);
                int nPrevious = 0;
                // Runs from the far end towards the target, so nPrevious describes the link one
                // step farther out. It starts at 0, neither flag, so a path's outermost link never
                // gives a branch report.
                for (int F = nLength - 1; F >= 0; F--) {
                    // A marker node (input, loop, dead end) is no subsystem: the link is skipped.
                    if (d->GetNodeMarker(b, p, F) != DP_NODE_SUBSYSTEM ||
                        (F > 0 && d->GetNodeMarker(b, p, F - 1) != DP_NODE_SUBSYSTEM))
                        continue;
                    const CString C = SideMapped(ExpClfPlain(d->GetNodeName(b, p, F)));
                    // Node 0 is next to the target, so the last link ends at the target itself.
                    const CString D = SideMapped(F > 0 ? ExpClfPlain(d->GetNodeName(b, p, F - 1)) : strTarget);
                    const int f = GetSystemContext().IsConnected(C, D) ? kExpClfDirect : kExpClfIndirect;
                    if (handled.insert(ExpClfKey(C, D)).second) {
                        if (nType == 0)
                            AddLinkReport(s, C, D, b, p, F);
                        else
                            AddBranchReports(s, C, D, b, p, F, f, nPrevious);
                    }
                    // Updated for links already handled too, because the next link's branch test
                    // depends on it.
                    nPrevious = f;
                }
            }
        }
    }
    for (CHSEADominantPathData* d : paths)
        if (d) d->ExternalRelease();
}

// Only a direct link without a positive CLF from C to D at this band is reported. Positions count
// from 1 with the target first: F = 0 gives 2 and 1, F = 2 gives 4 and 3.
void CExpClfCheck::AddLinkReport(const CString& s, const CString& C, const CString& D, int b, int p, int F) {
    if (C == D || GetExpClf(C, D, b) > 0.0) return;
    if (!GetSystemContext().IsConnected(C, D)) return;
    m_Reports.push_back({0, b, s, p + 1, {F + 2, F + 1, 0}, {C, D, CString()}});
}

// Stripping and side mapping can turn different table entries into the same name, so callers have
// to skip duplicates.
std::vector<CString> CExpClfCheck::DirectNeighbours(const CString& strName) const {
    CHSEASubsystemTable table;
    GetSystemContext().GetDirectlyConnectedSubsystems(strName, table);
    std::vector<CString> names;
    for (int i = 0; i < table.GetCount(); i++) names.push_back(SideMapped(ExpClfPlain(table.GetName(i))));
    return names;
}

// D is not compared, so the same C and E reached through another link of this source and band are
// not reported again.
BOOL CExpClfCheck::HasBranchReport(const CString& s, const CString& C, const CString& E, int b) const {
    return std::any_of(m_Reports.begin(), m_Reports.end(), [&](const CExpClfReport& r) {
        return r.strSource == s && r.strNames[0] == C && r.strNames[2] == E && r.nBand == b;
    });
}

void CExpClfCheck::AddBranchReports(const CString& s, const CString& C, const CString& D, int b, int p, int F,
                                    int f, int nPrevious) {
    // Only the place where a path changes from an indirect link to a direct one matters; C is the
    // node between the two.
    if (f != kExpClfDirect || nPrevious != kExpClfIndirect) return;
    std::vector<CString> taken;
    for (const CString& E : DirectNeighbours(C)) {
        // E can equal C once a mirrored neighbour has been mapped to the chosen side.
        if (E == C || std::find(taken.begin(), taken.end(), E) != taken.end() || HasBranchReport(s, C, E, b)) continue;
        taken.push_back(E);
        // One measured CLF in either direction is enough here, whatever the band, unlike the
        // per-band test in AddLinkReport.
        if (HasExpClf(C, E)) continue;
        m_Reports.push_back({1, b, s, p + 1, {F + 3, F + 2, F + 1}, {C, D, E}});
    }
}

// Goes two steps out: the target's neighbours S, then their neighbours T. The pair of S and the
// target itself comes up only when the target is among S's neighbours.
void CExpClfCheck::CheckNeighbourPairs() {
    std::vector<CString> visited;
    std::set<std::string> handled;
    for (const CString& S : DirectNeighbours(ExpClfPlain(m_strTarget))) {
        if (std::find(visited.begin(), visited.end(), S) != visited.end()) continue;
        visited.push_back(S);
        for (const CString& T : DirectNeighbours(S)) {
            // Pairs have no order here, so S->T and T->S give one report.
            if (handled.count(ExpClfKey(S, T)) || handled.count(ExpClfKey(T, S))) continue;
            handled.insert(ExpClfKey(S, T));
            if (HasExpClf(S, T)) continue;
            // Band -1, no source and path 0, because the report depends on neither bands nor
            // paths.
            m_Reports.push_back({2, -1, CString(), 0, {0, 0, 0}, {S, T, CString()}});
        }
    }
}
