/*
 * Keeps one experiment with its measurement runs as children, decides which runs are in use and
 * turns their results into curves. GetDAQExperiments gathers the enabled runs and
 * ValidateDAQSelection drops those without results, if need be enabling another; the energy and
 * ratio curves both start from that list. Serial numbers tie the runs to the experiment, which
 * remembers the highest one. The subsystem names give the experiment ID, and the label is read
 * back from the digits of that ID. Finished curves are stored under the experiment as key, one at
 * a time, and refer to its curve tables, so they must be deleted before the experiment goes.
 */
#include "expsea/HSEAExp.h"

#include "core/GfxUtil.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "platform/base/Archive.h"

// The versionable flag lets objects of an older schema reach Serialize, which reads them by their
// number.
IMPLEMENT_SERIAL(CHSEAExp, CMElement, VERSIONABLE_SCHEMA | 3)

CHSEAExp::CHSEAExp() : CMElement(CString(), nullptr, -1) {}

CHSEAExp::CHSEAExp(LPCTSTR lpszExpName, CMElement* pParent, int nKind)
    : CMElement(lpszExpName, pParent, nKind), m_strExpName(lpszExpName) {}

// The vector kept for the network window refers to the curve tables: it goes first.
CHSEAExp::~CHSEAExp() { DeleteKeyedVectorFunction(this); }

// The type returned is used as an index into the ID prefixes of SetExpID, so the order there must
// match: kind 73 gives type 1 and the prefix "ER". Unknown kinds give -1, which callers have to
// test for.
int CHSEAExp::ExpTypeOfKind(int nKind) {
    switch (nKind) {
    case 24: case 25: case 26: case 27: case 100: return 0;
    case 72: case 73: case 74: case 75: return 1;
    case 29: case 30: return 2;
    default: return -1;
    }
}

int CHSEAExp::GetSourceCount() const {
    switch (GetExpType()) {
    case 0: case 2: return GetSubsystemCount();
    case 1: return 1;
    default: return -1;
    }
}

int CHSEAExp::GetSubsystemCount() const {
    // The same name in both slots counts as one subsystem. Otherwise names are counted up to the
    // first empty slot: ("A", "A") and ("A", "") give 1, ("A", "B") gives 2, and an empty first
    // slot gives 0 even when the second is filled.
    if (!m_strSubsystem[0].IsEmpty() && m_strSubsystem[0] == m_strSubsystem[1]) return 1;
    int n = 0;
    while (n < kMaxSubsystems && !m_strSubsystem[n].IsEmpty()) n++;
    return n;
}

CString CHSEAExp::GetSubsystemName(int i) const {
    return i >= 0 && i < kMaxSubsystems ? m_strSubsystem[i] : CString();
}

void CHSEAExp::SetSubsystemName(int i, LPCTSTR lpszName) {
    if (i >= 0 && i < kMaxSubsystems) m_strSubsystem[i] = lpszName ? lpszName : "";
}

int CHSEAExp::FindSubsystemIndex(LPCTSTR lpszName) const {
    const CString strName(lpszName ? lpszName : "");
    const int n = GetSubsystemCount();
    // Only the counted slots are searched and these are not empty, so a null or empty name gives
    // -1.
    for (int i = 0; i < n; i++)
        if (m_strSubsystem[i] == strName) return i;
    return -1;
}

// An energy function is the sign that a run has been calculated. Null is accepted, so callers may
// pass the result of a failed cast.
BOOL CHSEAExp::HoldsData(const CDAQExperiment* pRun) { return pRun && pRun->GetEnergy() != nullptr; }

CDAQExperiment* CHSEAExp::FindDAQExperiment(int nNumber) const {
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (pRun && pRun->GetSerialNumber() == nNumber) return pRun;
    }
    return nullptr;
}

BOOL CHSEAExp::GetDAQExperiments(std::vector<CDAQExperiment*>& list, BOOL bAll) {
    // bAll lifts only the switch of the experiment itself; runs that are switched off stay out in
    // either case. New runs are added behind what the list already holds, and the result tells
    // whether any were added.
    if (!IsEnabled() && !bAll) return FALSE;
    const std::size_t nBefore = list.size();
    std::vector<CDAQExperiment*> used;
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (pRun && pRun->IsEnabled()) used.push_back(pRun);
    }
    // This may switch on a run that was off, so asking for the list can change the experiment.
    ValidateDAQSelection(used);
    list.insert(list.end(), used.begin(), used.end());
    return list.size() > nBefore;
}

void CHSEAExp::ValidateDAQSelection(std::vector<CDAQExperiment*>& used) {
    // A run in use without results yet is left out of the list but stays in use, as the user or
    // a client set it, so that it counts once it is calculated; when none is left, the last run
    // that holds results takes its place.
    for (auto it = used.end(); it != used.begin();) {
        --it;
        // Going backwards, erase returns the place after the removed run and the next step moves
        // to the one before it. With runs 1, 2, 3 and no results in 2, the iterator goes from 2 to
        // 3 and then to 1, so no run is missed.
        if (!HoldsData(*it)) it = used.erase(it);
    }
    if (!used.empty()) return;
    for (int i = GetChildCount() - 1; i >= 0; i--) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (HoldsData(pRun)) {
            // The choice is kept in the run itself, so the next call finds it among the enabled
            // runs.
            pRun->SetEnabled(TRUE);
            used.push_back(pRun);
            return;
        }
    }
}

// The first enabled run in child order decides, even when it has no results yet; 0 means that no
// run is enabled.
int CHSEAExp::GetSelectedDAQNumber() const {
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (pRun && pRun->IsEnabled()) return pRun->GetSerialNumber();
    }
    return 0;
}

BOOL CHSEAExp::HasDAQExperiment(const CDAQExperiment* pOther) const {
    if (!pOther) return FALSE;
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        // The experiment name is compared here, not the name of the run; FindSameDAQExperiment
        // below compares the run's own name instead.
        if (pRun && pRun->GetExpDate() == pOther->GetExpDate() && pRun->GetExpID() == pOther->GetExpID() &&
            pRun->GetExpName() == pOther->GetExpName())
            return TRUE;
    }
    return FALSE;
}

CDAQExperiment* CHSEAExp::FindSameDAQExperiment(const CDAQExperiment* pOther) const {
    if (!pOther) return nullptr;
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (pRun && pRun->GetName() == pOther->GetName() && pRun->GetExpID() == pOther->GetExpID() &&
            pRun->GetExpDate() == pOther->GetExpDate())
            return pRun;
    }
    return nullptr;
}

BOOL CHSEAExp::RemoveChildAt(int i, BOOL bRelease) {
    if (i < 0 || i >= GetChildCount()) return FALSE;
    auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
    if (pRun && pRun->IsEnabled()) {
        // Before an enabled run goes, the last other run is switched on, so that the experiment is
        // not left without one in use. This comes before the removal, while index i still refers
        // to the same child.
        for (int k = GetChildCount() - 1; k >= 0; k--) {
            auto* pOther = dynamic_cast<CDAQExperiment*>(GetChild(k));
            if (k != i && pOther) {
                pOther->SetEnabled(TRUE);
                break;
            }
        }
    }
    if (!CMElement::RemoveChildAt(i, bRelease)) return FALSE;
    // A child taken out without being released does not lower the last number. When run 3 of 1, 2,
    // 3 is released, the last number becomes 2.
    if (bRelease) RecountDAQNumbers();
    return TRUE;
}

void CHSEAExp::RemoveAllChildren() {
    CMElement::RemoveAllChildren();
    RecountDAQNumbers();
}

// Gaps do not matter, since the highest number counts: runs 1 and 4 give 4, and no runs give 0.
void CHSEAExp::RecountDAQNumbers() {
    int nLast = 0;
    for (int i = 0; i < GetChildCount(); i++)
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i))) nLast = std::max(nLast, pRun->GetSerialNumber());
    m_nLastDAQNumber = nLast;
}

void CHSEAExp::EnableSerialNumber(int nNumber) {
    // The last number can only rise here.
    if (m_nLastDAQNumber < nNumber) m_nLastDAQNumber = nNumber;
    const int nType = GetExpType();
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (!pRun) continue;
        const BOOL bThis = pRun->GetSerialNumber() == nNumber && HoldsData(pRun);
        // For types 1 and 2 the run joins those already in use. For other types it replaces them:
        // number 2 among runs 1, 2, 3 leaves only run 2 enabled, and a number without a run that
        // holds results switches them all off.
        if (nType == 1 || nType == 2) {
            if (bThis) pRun->SetEnabled(TRUE);
        } else {
            pRun->SetEnabled(bThis);
        }
    }
}

void CHSEAExp::MarkCurrentDAQExperiment() {
    // In this class the number is read from archives with a schema below 3; 0 means there is
    // nothing to mark. The run is added to those in use and no other is switched off.
    if (m_nCurrentDAQNumber == 0) return;
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (pRun && pRun->GetSerialNumber() == m_nCurrentDAQNumber && HoldsData(pRun)) pRun->SetEnabled(TRUE);
    }
}

BOOL CHSEAExp::IsLocked() const {
    for (int k = 0; k < GetChildCount(); k++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(k));
        if (pRun && pRun->IsLocked()) return TRUE;
    }
    return FALSE;
}

BOOL CHSEAExp::IsPlanViewOn() const {
    // The nearest experimental data element above this one decides; without one the plan view
    // counts as off.
    for (CMElement* p = GetParent(); p; p = p->GetParent())
        if (auto* pData = dynamic_cast<CHSEADaqData*>(p)) return pData->GetPlanViewFlag() != 0;
    return FALSE;
}

int CHSEAExp::GetSideFlag(int i) const {
    // In the plan view the experiment's own marks count and the runs are not asked; otherwise one
    // run reporting the side is enough, enabled or not.
    if (IsPlanViewOn()) return i >= 0 && i < kMaxSubsystems && m_nSideMarks[i] ? 1 : 0;
    for (int k = 0; k < GetChildCount(); k++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(k));
        if (pRun && pRun->GetDAQStatus(i)) return 1;
    }
    return 0;
}

int CHSEAExp::AreBothSideFlagsSet() const {
    if (IsPlanViewOn()) return m_nSideMarks[0] && m_nSideMarks[1] ? 1 : 0;
    for (int k = 0; k < GetChildCount(); k++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(k));
        // Outside the plan view a single run has to report that it is finished; two runs that each
        // cover one side do not add up to both.
        if (pRun && pRun->IsDAQFinished()) return 1;
    }
    return 0;
}

void CHSEAExp::SetDAQDataFolders(int nMode) {
    for (int k = 0; k < GetChildCount(); k++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(k));
        if (!pRun) continue;
        // In mode 1 the serial number decides: with a split of 3, runs 1 to 3 go to folder 0 and
        // later ones to folder 1. Any other mode is itself used as the folder for every run.
        if (nMode == 1)
            pRun->SetDataFolder(pRun->GetSerialNumber() > m_nFolderSplit ? 1 : 0);
        else
            pRun->SetDataFolder(nMode);
    }
}

// A given text is taken as it stands. Without one the ID is built from type and table indexes:
// type 0 with indexes 4 and 12 gives "CD004012", and in a CIEExpSet numbered 2 "-2" is added.
void CHSEAExp::SetExpID(LPCTSTR lpszText) {
    if (lpszText && *lpszText) {
        m_strExpID = lpszText;
        return;
    }
    static const char* const kPrefixes[] = {"CD", "ER", "IE"};
    const int nType = GetExpType();
    m_strExpID = nType >= 0 ? kPrefixes[nType] : "";
    CHSEASubsystemTable* pTable = GetSystemContext().GetProjectSubsystems();
    for (int i = 0; i < kMaxSubsystems && pTable; i++) {
        const int nIndex = m_strSubsystem[i].IsEmpty() ? -1 : pTable->Find(m_strSubsystem[i]);
        // The first empty or unknown name ends the digits, so the ID is then shorter. The
        // three-digit fields are what GetLabel relies on, which holds for indexes up to 999.
        if (nIndex < 0) break;
        CString strIndex;
        strIndex.Format("%03u", static_cast<unsigned>(nIndex));
        m_strExpID += strIndex;
    }
    if (auto* pSet = dynamic_cast<CIEExpSet*>(GetParent())) {
        CString strNumber;
        strNumber.Format("-%d", pSet->GetNumber());
        m_strExpID += strNumber;
    }
}

void CHSEAExp::RenewExpID() {
    // An ID that was set by hand is replaced by the built one, and the element's name is then
    // formed from it, for example "CD004012-Name".
    SetExpID(nullptr);
    CString strName;
    strName.Format("%s-%s", m_strExpID.GetString(), m_strExpName.GetString());
    SetName(strName);
}

CString CHSEAExp::GetLabel() const {
    // Skips the two-letter prefix and reads the first index from the next three digits and the
    // second from the last three: "CD004012" gives 4 and 12. With a single index both read the
    // same digits.
    const int a = atoi(m_strExpID.Mid(2, 3).GetString());
    const int b = m_strExpID.GetLength() >= 3 ? atoi(m_strExpID.Right(3).GetString()) : 0;
    CString strLabel;
    switch (GetExpType()) {
    case 0: {
        const char* pszFormat = "%d--%d";
        // A star marks a side that has data: "4--12" for none, "4*-12" for the first, "4-*12" for
        // the second and "4**12" for both. Both is tested first, since the tests of a single side
        // would hide it.
        if (AreBothSideFlagsSet())
            pszFormat = "%d**%d";
        else if (GetSideFlag(0))
            pszFormat = "%d*-%d";
        else if (GetSideFlag(1))
            pszFormat = "%d-*%d";
        strLabel.Format(pszFormat, a, b);
        break;
    }
    case 1:
        strLabel.Format("%d", b);
        break;
    default:
        break;
    }
    return strLabel;
}

// ---- results for the network window -------------------------------------------------------------

CHSEAClfFunction* CHSEAExp::GetClfFunction() const {
    // The first enabled run decides alone, without averaging. It may have no results yet, so
    // callers must expect null even when a run is in use.
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (pRun && pRun->IsEnabled()) return pRun->GetClf();
    }
    return nullptr;
}

CHSEADlfFunction* CHSEAExp::GetDlfFunction(int nSlot) const {
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(GetChild(i));
        if (pRun && pRun->IsEnabled()) return pRun->GetDlf(nSlot);
    }
    return nullptr;
}

// Averages the energy of the runs in use, band by band and curve by curve, over the bands of the
// project. Null is returned when there is no run with results, no band list or no function could
// be made.
CHSEAVectorFunction* CHSEAExp::GetAveragedEnergy() {
    std::vector<CDAQExperiment*> runs;
    if (!GetDAQExperiments(runs, FALSE)) return nullptr;
    COctaveManager* pBands = GetSystemContext().GetProjectBands();
    if (!pBands) return nullptr;
    const int nBands = pBands->GetCount();
    const int n = static_cast<int>(runs.size());
    CString strName;
    strName.Format("Energy%s", n == 1 ? "" : " (Average)");
    CHSEAVectorFunction* pFirst = runs.front()->GetEnergy();
    m_EnergyCurves.RemoveAll();
    // The curve names, two at most, come from the first run, so a curve of another run is matched
    // by its index and not by its name.
    for (int k = 0; k < 2 && pFirst && k < static_cast<int>(pFirst->GetSubsystemCount()); k++)
        m_EnergyCurves.Add(pFirst->GetSubsystemName(k));
    // The function kept under this key is deleted before a new one is made. GetEnergyRatioFunction
    // uses the same key, so a pointer returned by either method must not be used after calling the
    // other.
    DeleteKeyedVectorFunction(this);
    CHSEAVectorFunction* pOut =
        CreateKeyedVectorFunction(this, strName, &m_EnergyCurves, static_cast<UINT>(nBands), nullptr, 5);
    if (!pOut) return nullptr;
    const int nCurves = m_EnergyCurves.GetCount();
    for (int b = 0; b < nBands; b++) {
        *pOut->GetFrequencyPtr(static_cast<UINT>(b)) = pBands->GetFrequency(b);
        double* pRow = pOut->GetValuePtr(b, 0);
        for (int c = 0; c < nCurves; c++) {
            double dSum = 0.0;
            for (CDAQExperiment* pRun : runs) {
                CHSEAVectorFunction* pEnergy = pRun->GetEnergy();
                // A run over fewer bands or curves adds nothing where it has no value.
                if (!pEnergy || b >= static_cast<int>(pEnergy->GetFrequencyCount()) ||
                    c >= static_cast<int>(pEnergy->GetSubsystemCount()))
                    continue;
                dSum += *pEnergy->GetValuePtr(b, c);
            }
            // n is at least 1, because an empty selection has already returned null above. Two
            // runs with 1.0 and 3.0 give 2.0.
            pRow[c] = dSum / n;
        }
    }
    return pOut;
}

CHSEAVectorFunction* CHSEAExp::GetEnergyRatioFunction() {
    std::vector<CDAQExperiment*> runs;
    // The list of runs decides only whether there is a result and how it is titled; the ratios
    // themselves come from the experimental data element.
    if (!GetDAQExperiments(runs, FALSE)) return nullptr;
    auto* pData = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    COctaveManager* pBands = pData ? pData->GetOctaveManager() : nullptr;
    if (!pBands) return nullptr;
    const int nBands = pBands->GetCount();
    m_RatioCurves.RemoveAll();
    std::vector<std::vector<double>> spectra;
    CString pair[2][2];
    pair[0][0] = m_strSubsystem[0];
    pair[0][1] = m_strSubsystem[1];
    pair[1][0] = m_strSubsystem[0];
    pair[1][1] = m_strSubsystem[1];
    // The second pair is turned into its mirrored names in place. When that succeeds, a second
    // curve is tried for the other side; otherwise only the experiment's own pair is used.
    const bool bMirror = CGfxUtil::MirrorNamePairNoCross(pair[1][0], pair[1][1]) != 0;
    for (int d = 0; d < (bMirror ? 2 : 1); d++) {
        std::vector<double> values(static_cast<std::size_t>(std::max(nBands, 1)), 0.0);
        if (nBands <= 0 || !pData->GetEnergyRatio(pair[d][0], pair[d][1], values.data(), nBands, FALSE, 0)) continue;
        CString strCurve;
        strCurve.Format("[%s]->[%s]", pair[d][0].GetString(), pair[d][1].GetString());
        // The name and the spectrum are added together, after the ratio was obtained, so that
        // curve c belongs to spectra[c]. If only the mirrored pair has a ratio, it becomes curve
        // 0.
        m_RatioCurves.Add(strCurve);
        spectra.push_back(std::move(values));
    }
    if (spectra.empty()) return nullptr;
    DeleteKeyedVectorFunction(this);
    CString strName;
    strName.Format("Energy Ratio%s", runs.size() == 1 ? "" : " (Averaged)");
    CHSEAVectorFunction* pOut =
        CreateKeyedVectorFunction(this, strName, &m_RatioCurves, static_cast<UINT>(nBands), nullptr, 57);
    if (!pOut) return nullptr;
    for (int b = 0; b < nBands; b++) {
        *pOut->GetFrequencyPtr(static_cast<UINT>(b)) = pBands->GetFrequency(b);
        for (std::size_t c = 0; c < spectra.size(); c++) *pOut->GetValuePtr(b, static_cast<int>(c)) = spectra[c][static_cast<std::size_t>(b)];
    }
    return pOut;
}

void CHSEAExp::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        ar << m_nFlags << m_nLastDAQNumber << m_nUseSelfData << m_nFolderSplit << m_strExpID << m_strExpName;
        // A single-subsystem experiment (both slots hold one name) stores that name once.
        const int n = GetSubsystemCount();
        ar << n;
        for (int i = 0; i < n; i++) ar << m_strSubsystem[i];
        SerializeChildren(ar);
        return;
    }
    // The schema is taken once into a local before other reading, since asking the archive for it
    // resets the stored number; it is put back at the end.
    const UINT nSchema = ar.GetObjectSchema();
    CMElement::Serialize(ar);
    ar >> m_nFlags >> m_nLastDAQNumber;
    if (nSchema >= 3) {
        ar >> m_nUseSelfData >> m_nFolderSplit;
    } else {
        // Archives below schema 3 hold the number of the current run in place of the two later
        // fields, which get fixed values instead.
        ar >> m_nCurrentDAQNumber;
        m_nUseSelfData = 2;
        m_nFolderSplit = 0;
    }
    ar >> m_strExpID >> m_strExpName;
    int n = 0;
    ar >> n;
    // The count is checked before the loop, as it decides how many slots of the fixed array are
    // filled.
    if (n < 0 || n > kMaxSubsystems) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Slots beyond the stored count must end up empty, because GetSubsystemCount stops at the
    // first empty one. A name stored once returns in slot 0 only, which still counts as one
    // subsystem.
    for (CString& s : m_strSubsystem) s.Empty();
    for (int i = 0; i < n; i++) ar >> m_strSubsystem[i];
    // A stored object begins with a tag of at least two bytes, so 10 children need at least 20
    // more bytes.
    ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
    ar.SetObjectSchema(nSchema);
}
