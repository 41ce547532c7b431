/*
 * Works directly on the live SEA experiment: check boxes and the self-data choice change its flags
 * at once, and SaveState and RestoreState provide the way back. SaveState therefore has to run
 * before the first change, or HasChanged reports nothing and RestoreState does nothing. Nearly
 * every step goes through GetRuns, which lists the children anew, so removed runs drop out by
 * themselves. The file checks load each data file into a temporary experiment and release it
 * again. The symmetric listing finds the mirror experiment, gathers the results of both sides and
 * writes them as tab-separated text.
 */
#include "expsea/ExpDataManagement.h"

#include <cmath>

#include "core/GfxUtil.h"
#include "core/HSEAVectorFunction.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpProject.h"
#include "measure/ExpDocServices.h"

namespace ExpDataManagement_cpp {

// The hint that goes to the views with the run about to be removed.
constexpr LPARAM kHintRemoved = 2003;

}  // namespace ExpDataManagement_cpp

int CExpDataManagement::GetKind() const { return m_pExp ? m_pExp->GetExpType() : -1; }

// Returns a list of its own, so a caller may remove children while going through it. Children that
// are not DAQ experiments are skipped, and without an experiment the list is empty.
std::vector<CDAQExperiment*> CExpDataManagement::GetRuns() const {
    std::vector<CDAQExperiment*> runs;
    for (int i = 0; m_pExp && i < m_pExp->GetChildCount(); i++)
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(m_pExp->GetChild(i))) runs.push_back(pRun);
    return runs;
}

// ---- the saved state ------------------------------------------------------------------------------

void CExpDataManagement::SaveState() {
    // Marks of an earlier save must not mix with the new ones, so the map is emptied first.
    m_enabled.clear();
    if (!m_pExp) return;
    m_bSaved = true;
    m_nSavedSelfData = m_pExp->GetUseSelfData();
    // Flags are compared with FALSE here and in HasChanged, so that any non-zero BOOL counts as
    // the same "on".
    m_bSavedEnabled = m_pExp->IsEnabled() != FALSE;
    m_bSavedBit1 = m_pExp->GetFlagBit1() != FALSE;
    for (CDAQExperiment* pRun : GetRuns()) m_enabled[pRun] = pRun->IsEnabled() != FALSE;
}

bool CExpDataManagement::HasChanged() const {
    if (!m_pExp || !m_bSaved) return false;
    if (m_pExp->GetUseSelfData() != m_nSavedSelfData || (m_pExp->IsEnabled() != FALSE) != m_bSavedEnabled ||
        (m_pExp->GetFlagBit1() != FALSE) != m_bSavedBit1)
        return true;
    // Only measurements still held are compared: one removed meanwhile is not looked at.
    for (CDAQExperiment* pRun : GetRuns()) {
        auto it = m_enabled.find(pRun);
        // A run added since the save has no entry and does not count as a change.
        if (it != m_enabled.end() && it->second != (pRun->IsEnabled() != FALSE)) return true;
    }
    return false;
}

void CExpDataManagement::RestoreState() {
    if (!m_pExp || !m_bSaved) return;
    m_pExp->SetUseSelfData(m_nSavedSelfData);
    m_pExp->SetEnabled(m_bSavedEnabled);
    m_pExp->SetFlagBit1(m_bSavedBit1);
    // Runs without a saved mark keep their present flag. The saved state itself stays, so it can
    // be written back again.
    for (CDAQExperiment* pRun : GetRuns()) {
        auto it = m_enabled.find(pRun);
        if (it != m_enabled.end()) pRun->SetEnabled(it->second);
    }
}

// ---- rows --------------------------------------------------------------------------------------------

CString CExpDataManagement::SerialText(const CDAQExperiment* pRun) {
    CString s;
    s.Format("#%02d", pRun->GetSerialNumber());
    return s;
}

CString CExpDataManagement::DateText(const CDAQExperiment* pRun) { return pRun->GetExpDate().Format("%m/%d/%Y"); }

// For serial number 7, UseSelfData 2 gives "[#07]12" and UseSelfData 0 gives "[#07]1"; with -1 the
// row shows plain "#07".
CString CExpDataManagement::MarkText(const CDAQExperiment* pRun) const {
    const int n = m_pExp ? m_pExp->GetUseSelfData() : -1;
    // The range test also protects the index into kSuffix, which has entries for 0 to 2 only.
    if (GetKind() == 0 && n >= 0 && n <= 2 && pRun->IsEnabled()) {
        static const char* const kSuffix[] = {"1", "2", "12"};
        CString s;
        s.Format("[#%02d]%s", pRun->GetSerialNumber(), kSuffix[n]);
        return s;
    }
    return SerialText(pRun);
}

// ---- changes -------------------------------------------------------------------------------------------

void CExpDataManagement::SetChecked(CDAQExperiment* pRun, BOOL bChecked) {
    if (!pRun) return;
    // Kinds other than CD allow several runs in use, so only this run's flag changes.
    if (GetKind() != 0) {
        pRun->SetEnabled(bChecked ? TRUE : FALSE);
        return;
    }
    // A CD experiment uses exactly the measurement last set.
    if (!bChecked) return;
    // All flags are cleared before the one is set, so that no second run stays in use whatever the
    // state was before.
    for (CDAQExperiment* p : GetRuns()) p->SetEnabled(FALSE);
    pRun->SetEnabled(TRUE);
}

BOOL CExpDataManagement::SetSelfDataItem(const CDAQExperiment* pSelected, int nItem) {
    if (!m_pExp || !pSelected || !pSelected->IsEnabled()) return FALSE;
    // Item 0 means no self data and is stored as -1, the same as no selection; items 1, 2 and 3
    // are stored as 0, 1 and 2.
    const short n = static_cast<short>(nItem < 0 ? -1 : nItem - 1);
    // An unchanged choice returns FALSE, so the caller can tell whether there is anything to
    // update.
    if (n == m_pExp->GetUseSelfData()) return FALSE;
    m_pExp->SetUseSelfData(n);
    return TRUE;
}

int CExpDataManagement::GetSelfDataItem(const CDAQExperiment* pSelected) const {
    if (GetKind() != 0 || !pSelected || !pSelected->IsEnabled() || !m_pExp) return 0;
    // The reverse of the mapping in SetSelfDataItem: a stored -1 shows item 0, a stored 2 shows
    // item 3.
    return m_pExp->GetUseSelfData() + 1;
}

UINT CExpDataManagement::CheckOK() const {
    // An experiment that is disabled or has flag bit 1 set passes without any run being looked at.
    if (!m_pExp || !m_pExp->IsEnabled() || m_pExp->GetFlagBit1()) return 0;
    // The flags are read as the user left them (the experiment's own selection would put a
    // measurement back into use).
    for (CDAQExperiment* pRun : GetRuns())
        if (pRun->IsEnabled() && CHSEAExp::HoldsData(pRun)) return 0;
    return IDS_NO_MEASUREMENT;
}

// ---- data files --------------------------------------------------------------------------------------

BOOL CExpDataManagement::HasDataFile(CDAQExperiment* pRun) { return pRun && !pRun->FindDAQFile(FALSE).IsEmpty(); }

// Loads the file on every call and keeps no result, so its cost grows with the number of rows that
// ask.
BOOL CExpDataManagement::IsFileReadable(CDAQExperiment* pRun) {
    if (!pRun) return FALSE;
    const CString strPath = pRun->FindDAQFile(FALSE);
    if (strPath.IsEmpty()) return FALSE;
    CDAQExperiment* pRead = CHSEAExp::ReadDAQFileFor(strPath, pRun->GetParent());
    if (!pRead) return FALSE;
    // The temporary experiment gives up its project first and then its own reference; without both
    // calls each check would leave objects behind.
    pRead->ReleaseProject();
    pRead->InternalRelease();
    return TRUE;
}

BOOL CExpDataManagement::IsUnmeasuredRun(CDAQExperiment* pRun, BOOL bReadFile) {
    // The cheap tests on the run in memory come first: an open window or any child already settles
    // the answer without touching the disk.
    if (!pRun || pRun->GetExpWindow() || pRun->GetChildCount() > 0) return FALSE;
    for (int i = 0; i < CHSEAExp::kMaxSubsystems; i++)
        if (pRun->GetDAQStatus(i)) return FALSE;
    if (!bReadFile) return TRUE;
    const CString strPath = pRun->FindDAQFile(FALSE);
    // No file means there are no records that could contradict the empty state found in memory.
    if (strPath.IsEmpty()) return TRUE;
    CDAQExperiment* pRead = CHSEAExp::ReadDAQFileFor(strPath, pRun->GetParent());
    // A file that cannot be read is kept for the user to look at: the run is not taken as empty.
    if (!pRead) return FALSE;
    auto* pProject = dynamic_cast<CExpProject*>(pRead->GetProject());
    // Must be evaluated before ReleaseProject, because pProject belongs to the temporary
    // experiment. A file whose project is not a CExpProject gives FALSE, so the run does not count
    // as empty.
    const BOOL bEmpty = pProject && !pProject->HasMeasuredData();
    pRead->ReleaseProject();
    pRead->InternalRelease();
    return bEmpty;
}

CExpDataManagement::EFileMark CExpDataManagement::GetFileMark(CDAQExperiment* pRun, BOOL bProjectHasExpDataFolders) {
    if (!IsFileReadable(pRun)) return kFileUnreadable;
    // The own-folder mark needs both conditions: the project has data folders, and IsNewerThanSet
    // denies the run. Every other readable file gets the plain mark.
    return bProjectHasExpDataFolders && !ExpDocServices::IsNewerThanSet(pRun) ? kFileReadableOwnFolder : kFileReadable;
}

CString CExpDataManagement::FileMarkText(EFileMark nMark) {
    switch (nMark) {
        case kFileReadableOwnFolder: return CString("*M");
        case kFileReadable: return CString("*");
        default: return CString();
    }
}

int CExpDataManagement::RemoveMissing(std::vector<CString>& unreadable) {
    int nRemoved = 0;
    // The loop runs over the copied list, so RemoveChild below does not disturb it; with no
    // experiment it is empty and m_pExp is never used.
    for (CDAQExperiment* pRun : GetRuns()) {
        if (HasDataFile(pRun)) {
            // A file that exists but cannot be read (locked, damaged, an unreachable folder) is
            // not taken for a missing one: the measurement stays and is named.
            if (!IsFileReadable(pRun)) unreadable.push_back(pRun->GetName());
            continue;
        }
        // The saved state is keyed by address, so the entry must go before the run does; otherwise
        // a later run at the same address could take over its mark.
        Forget(pRun);
        // The views are told while the run still exists, because the hint carries its pointer;
        // after RemoveChild it may no longer be valid.
        GetSystemContext().UpdateViews(ExpDataManagement_cpp::kHintRemoved, pRun);
        m_pExp->RemoveChild(pRun, TRUE);
        nRemoved++;
    }
    return nRemoved;
}

// ---- the symmetric listing ------------------------------------------------------------------------

void CExpDataManagement::CollectResults(CHSEAExp* pExp, int nKind, std::vector<CHSEAVectorFunction*>& results,
                                        std::vector<CDAQExperiment*>& runs) {
    for (int i = 0; pExp && i < pExp->GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(i));
        if (!pRun || !pRun->IsEnabled()) continue;
        for (int j = 0; j < pRun->GetChildCount(); j++) {
            CMElement* pChild = pRun->GetChild(j);
            auto* pFunction = dynamic_cast<CHSEAVectorFunction*>(pChild);
            if (pFunction && pChild->GetID() == nKind) {
                // Both vectors grow together, so results[i] always belongs to runs[i]. A run
                // without such a child adds to neither, which keeps the column heads in step with
                // the cells.
                results.push_back(pFunction);
                runs.push_back(pRun);
                // One result per run is enough: a second child of the same kind would give the run
                // two columns.
                break;
            }
        }
    }
}

CString CExpDataManagement::WriteSymmetricTable(LPCTSTR lpszLabel, const std::vector<CHSEAVectorFunction*>& left,
                                                const std::vector<CDAQExperiment*>& leftRuns,
                                                const std::vector<CHSEAVectorFunction*>& right,
                                                const std::vector<CDAQExperiment*>& rightRuns, bool bDecibels) {
    CString text;
    if (left.empty() || right.empty()) return text;
    // The first left result sets the rows and the number of tables for all columns. The other
    // functions are read by band index and not matched by frequency.
    const int B = static_cast<int>(left[0]->GetFrequencyCount());
    const int V = static_cast<int>(left[0]->GetSubsystemCount());
    auto header = [&](CString& s, const std::vector<CDAQExperiment*>& runs, const char* side) {
        for (const CDAQExperiment* pRun : runs) {
            CString c;
            c.Format("%s_%s#%d\t", DateText(pRun).GetString(), side, pRun->GetSerialNumber());
            s += c;
        }
    };
    auto cell = [&](CString& s, CHSEAVectorFunction* f, int k, int e) {
        // A function with fewer bands or subsystems leaves an empty cell. The tab is still
        // written, so the following columns keep their place.
        if (k >= static_cast<int>(f->GetFrequencyCount()) || e >= static_cast<int>(f->GetSubsystemCount())) {
            s += "\t";
            return;
        }
        double v = *f->GetValuePtr(k, e);
        if (bDecibels) {
            // The logarithm needs a positive value; written this way the test also catches a NaN.
            // A value of 100 is printed as 20.00, while 0 leaves the cell empty.
            if (!(v > 0.0)) {
                s += "\t";
                return;
            }
            v = 10.0 * std::log10(v);
        }
        CString c;
        c.Format("%7.2f\t", v);
        s += c;
    };
    // e counts from 1, so names and cells are read at e - 1.
    for (int e = 1; e <= V; e++) {
        CString s;
        s.Format("\r\n%s\r\nL: %s\r\nR: %s\r\n", lpszLabel, left[0]->GetSubsystemName(e - 1).GetString(),
                 e - 1 < static_cast<int>(right[0]->GetSubsystemCount()) ? right[0]->GetSubsystemName(e - 1).GetString()
                                                                         : "");
        text += s;
        text += "Freq.[Hz]\t";
        header(text, leftRuns, "L");
        header(text, rightRuns, "R");
        text += "\r\n";
        for (int k = 0; k < B; k++) {
            CString f;
            f.Format("%g\t", *left[0]->GetFrequencyPtr(static_cast<UINT>(k)));
            text += f;
            for (CHSEAVectorFunction* p : left) cell(text, p, k, e - 1);
            // Left cells come before right cells, in the same order as the two header calls above.
            for (CHSEAVectorFunction* p : right) cell(text, p, k, e - 1);
            text += "\r\n";
        }
    }
    return text;
}

CString CExpDataManagement::ListSymmetric(CHSEADaqData* pData) const {
    CString text;
    if (!m_pExp || !pData || GetKind() != 1) return text;
    CString a = m_pExp->GetSubsystemName(0), b = m_pExp->GetSubsystemName(1);
    // From here on a and b are the mirrored names, so they describe the experiment looked for and
    // not m_pExp.
    CGfxUtil::MirrorNamePairNoCross(a, b);
    std::vector<CHSEAExp*> found;
    pData->FindExperiments(a, b, found, GetKind(), TRUE, TRUE);
    // With several matches there is no telling which one is the counterpart, so nothing is listed.
    if (found.size() != 1) return text;
    const int nSideA = CGfxUtil::GetSide(a), nSideB = CGfxUtil::GetSide(b);
    // The first name decides when its side is 0; when its side is 2 the second name decides. For
    // sides (2, 0) the found experiment goes left, for (2, 2) or (1, 0) it goes right.
    const bool bFoundIsLeft = nSideA == 0 || (nSideA == 2 && nSideB == 0);
    CHSEAExp* pLeft = bFoundIsLeft ? found[0] : m_pExp;
    CHSEAExp* pRight = bFoundIsLeft ? m_pExp : found[0];
    static const struct {
        const char* label;
        int kind;
        // The energy ratio and the energy are listed in decibels, the coherence as it is stored.
        bool dB;
    } kTables[] = {{"[Symmetric ER]", kKindEnergyRatio, true},
                   {"[Symmetric E]", kKindEnergy, true},
                   {"[Symmetric Coherence]", kKindCoherence, false}};
    for (const auto& t : kTables) {
        std::vector<CHSEAVectorFunction*> L, R;
        std::vector<CDAQExperiment*> LRuns, RRuns;
        CollectResults(pLeft, t.kind, L, LRuns);
        CollectResults(pRight, t.kind, R, RRuns);
        // A kind that is missing on either side adds no text, so the listing can hold fewer than
        // three sections.
        text += WriteSymmetricTable(t.label, L, LRuns, R, RRuns, t.dB);
    }
    return text;
}
