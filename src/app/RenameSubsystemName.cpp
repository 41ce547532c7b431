/*
 * Replaces subsystem names throughout a project and in the measurement files of its runs, and can
 * take the changes back. The name pairs and elements are given first; Run then renames the files
 * in memory, walks the elements and writes the new files beside the old ones. After that the
 * caller ends with Complete, which moves the new files into place, or with Revert, which deletes
 * them and restores the names. The walk shares a set of visited fields, so that a shared string or
 * table is renamed once, and a journal of undo steps grouped by run, so that one run can be put
 * back alone.
 */
#include "app/RenameSubsystemName.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "core/EnergyRatioFunction.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAData.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAFunction.h"
#include "core/HSEAFunctionElement.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEATableData.h"
#include "core/HSEAVectorFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/StringList.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "daq/DAQLegacyElements.h"
#include "daq/QBXSensorMap.h"
#include "daq/QtuChDB.h"
#include "daq/Sensor.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "import/ModelFace.h"
#include "import/ModelJunction.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "model/HSEAConnection.h"
#include "model/HSEAJunction.h"
#include "model/HSEAModelElement.h"
#include "model/HSEAMultiportAreaJunction.h"
#include "model/HSEAMultiportJunctions.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/resources/Resources.h"
#include "platform/ui/ODModel.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/HSEAResultData.h"
#include "solver/MassLawClfFunction.h"
#include "solver/SEAModelData.h"
#include "solver/TrimMap.h"
#include "solver/UpdateLog.h"
#include "update/HSEAClfRevisionData.h"
#include "views/data/HSEANetwork.h"
#include "views/data/HSEANetworkData.h"
#include "views/data/NetworkDiagram.h"

namespace RenameSubsystemName_cpp {

constexpr UINT kIdReportWritten = 8129;     // the report is in the file %s; go on?
constexpr UINT kIdReportNotWritten = 8130;  // the report is %s; go on?
constexpr const char* kReportFileName = "RenameErrorReport.txt";
// A renamed measurement file waits under its new name with this ending until the project is saved.
constexpr const char* kReadySuffix = ".renamed";

// Sets the renaming flag of the experiments for as long as it lives.
class CRenamingFlag {
public:
    CRenamingFlag() { SetRenamingSubsystems(TRUE); }
    // Runs on each way out of Run, the early return after a stopped renaming included. It sets
    // FALSE and not the earlier value, so two of these objects must not be nested.
    ~CRenamingFlag() { SetRenamingSubsystems(FALSE); }
    CRenamingFlag(const CRenamingFlag&) = delete;
    CRenamingFlag& operator=(const CRenamingFlag&) = delete;
};

// The folder part of a path (with its separator) and the name after it.
void SplitPath(const CString& strPath, CString& strFolder, CString& strName) {
    // ReverseFind gives -1 when there is no separator; the folder is then empty and the name is
    // the whole path. For "data/run.x" the position is 4, which gives "data/" and "run.x".
    const int nSlash = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    strFolder = strPath.Left(nSlash + 1);
    strName = strPath.Mid(nSlash + 1);
}

CString JoinPaths(const std::vector<CString>& paths) {
    CString strText;
    for (const CString& str : paths) {
        if (!strText.IsEmpty()) strText += ", ";
        strText += str;
    }
    return strText;
}

}  // namespace RenameSubsystemName_cpp

CRenameSubsystemName::CRenameSubsystemName() = default;

CRenameSubsystemName::~CRenameSubsystemName() = default;

// Appends to the elements already given. They have to stay alive until Complete or Revert has run,
// because the undo steps hold pointers to them.
void CRenameSubsystemName::SetElements(const CMElementList& list) {
    for (int i = 0; i < list.GetCount(); i++)
        if (CMElement* p = list.GetAt(i)) m_elements.push_back(p);
}

// Refuses an empty old name and one that was already added, so the first pair for a name counts.
// An empty new name is accepted and removes the old one from the texts.
BOOL CRenameSubsystemName::AddName(LPCTSTR lpszOld, LPCTSTR lpszNew) {
    const CString strOld = lpszOld ? lpszOld : "";
    const CString strNew = lpszNew ? lpszNew : "";
    if (strOld.IsEmpty()) return FALSE;
    for (const auto& pair : m_names.pairs)
        if (pair.first == strOld) return FALSE;
    m_names.pairs.emplace_back(strOld, strNew);
    const CString strCleanOld = SanitizeFileName(strOld);
    if (!strCleanOld.IsEmpty()) {
        bool bKnown = false;
        for (const auto& pair : m_sanitized.pairs) bKnown = bKnown || pair.first == strCleanOld;
        // Two old names can have the same file-name form. Only the first is entered, so that a
        // text in that form has one possible replacement.
        if (!bKnown) m_sanitized.pairs.emplace_back(strCleanOld, SanitizeFileName(strNew));
    }
    // Each new pair can affect the shields of the others, so the shields are built again on each
    // call. The walk over the elements to collect the known names is repeated only while that list
    // is empty.
    BuildLongerNameLists(m_knownNames.empty());
    return TRUE;
}

// ---- replacing names in a text ------------------------------------------------------------------

BOOL CRenameSubsystemName::IsShielded(const CString& strText, int nPos, const CString& strOld,
                                      const std::vector<CString>& shields) {
    for (const CString& strShield : shields) {
        // Every place of the old name inside the shield: the shield standing in the text so
        // that this occurrence is that place.
        for (int b = strShield.Find(strOld); b >= 0; b = strShield.Find(strOld, b + 1)) {
            // Example: the old name "Roof" stands at b = 6 in the shield "Front Roof". Found at 6
            // in the text "Front Roof 1", it gives nStart = 0, the ten characters there equal the
            // shield, and the name is left alone. Found at 5 in "Rear Roof", it gives nStart = -1,
            // so this shield cannot stand there.
            const int nStart = nPos - b;
            if (nStart < 0 || nStart + strShield.GetLength() > strText.GetLength()) continue;
            if (strText.Mid(nStart, strShield.GetLength()) == strShield) return TRUE;
        }
    }
    return FALSE;
}

// Goes through the text once from left to right and collects the result in a second string, so
// replaced text is not searched again. That lets two names change places: with A to B and B to A,
// "AB" becomes "BA". The result tells whether an old name occurs, not whether the text changed.
BOOL CRenameSubsystemName::ReplaceNames(CString& strText, const CNameMap& map) {
    if (strText.IsEmpty() || map.pairs.empty()) return FALSE;
    BOOL bFound = FALSE;
    CString strOut;
    const int nLength = strText.GetLength();
    int i = 0;
    while (i < nLength) {
        // The longest old name that stands here as a whole name.
        int nBest = -1;
        for (std::size_t k = 0; k < map.pairs.size(); k++) {
            const CString& strOld = map.pairs[k].first;
            const int nOld = strOld.GetLength();
            if (nOld > nLength - i || strText.Mid(i, nOld) != strOld) continue;
            // Set before the shield test, so a text in which the name is only part of a longer
            // known name also counts as found. RenameText then does not go on to the file-name
            // forms.
            bFound = TRUE;
            if (IsShielded(strText, i, strOld, map.shields[k])) continue;
            // With "Roof" and "Roof Left" both in the map, the text "Roof Left" is replaced by the
            // second pair as a whole and not by the first with " Left" kept behind it.
            if (nBest < 0 || nOld > map.pairs[static_cast<std::size_t>(nBest)].first.GetLength())
                nBest = static_cast<int>(k);
        }
        if (nBest >= 0) {
            const auto& pair = map.pairs[static_cast<std::size_t>(nBest)];
            strOut += pair.second;
            i += pair.first.GetLength();
        } else {
            // Moves on by one character, so a name is looked for at each position. What counts as
            // a whole name is decided by the shields, not by spaces or word ends: "Roof" inside
            // "Roofing" is replaced unless "Roofing" is a known name.
            strOut += strText[i];
            i++;
        }
    }
    strText = strOut;
    return bFound;
}

// The file-name forms are tried only when none of the names occurs as written. TRUE can be
// returned for an unchanged text, which is why RenameString, RenameValue and RenameTable compare
// the texts themselves.
BOOL CRenameSubsystemName::RenameText(CString& strText) const {
    if (ReplaceNames(strText, m_names)) return TRUE;
    return ReplaceNames(strText, m_sanitized);
}

// Gathers the names that can become shields. Duplicates are left in; BuildLongerNameLists removes
// them.
void CRenameSubsystemName::CollectKnownNames(std::vector<CString>& names) const {
    auto addTable = [&names](const CHSEASubsystemTable* pTable) {
        if (!pTable) return;
        for (int i = 0; i < pTable->GetCount(); i++) names.push_back(pTable->GetName(i));
    };
    if (CHSEAProject* pProject = GetCurrentProject()) {
        addTable(&pProject->GetSubsystemTable());
        addTable(pProject->GetAddedSubsystems());
        addTable(pProject->GetRemovedSubsystems());
    }
    // The subsystems the experiments measured count as well: a subsystem that left the model
    // can still be named next to one that is renamed. (Data sets name the same subsystems with
    // their wave signs, which are no names of their own.)
    auto addBare = [&names](CString strName) {
        // Works on its own copy of the name, so stripping the wave sign does not touch the
        // experiment.
        CGfxUtil::RemoveWaveSuffix(strName);
        if (!strName.IsEmpty()) names.push_back(strName);
    };
    for (CMElement* pElement : m_elements) {
        if (auto* pProject = dynamic_cast<CHSEAProject*>(pElement)) addTable(&pProject->GetSubsystemTable());
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(pElement))
            for (int i = 0; i < CDAQExperiment::kSlotCount; i++) addBare(pRun->GetSubsystemName(i));
        if (auto* pExp = dynamic_cast<CHSEAExp*>(pElement))
            for (int i = 0; i < CHSEAExp::kMaxSubsystems; i++) addBare(pExp->GetSubsystemName(i));
    }
}

// Works out for each old name the longer names in which it must not be replaced. With bCollect the
// known names are gathered anew; without it the last collection is used again.
void CRenameSubsystemName::BuildLongerNameLists(BOOL bCollect) {
    if (bCollect) {
        m_knownNames.clear();
        CollectKnownNames(m_knownNames);
        // Sorted because std::unique removes only equal neighbours.
        std::sort(m_knownNames.begin(), m_knownNames.end(),
                  [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
        m_knownNames.erase(std::unique(m_knownNames.begin(), m_knownNames.end()), m_knownNames.end());
    }
    const std::vector<CString>& known = m_knownNames;
    // File names hold the cleaned forms of the names, so the shields for that map are cleaned in
    // the same way.
    std::vector<CString> knownClean;
    for (const CString& str : known) knownClean.push_back(SanitizeFileName(str));

    auto build = [](CNameMap& map, const std::vector<CString>& names) {
        // One shield list for each pair, at the same index; ReplaceNames reads both with one
        // index, so pairs and shields have to keep the same length.
        map.shields.assign(map.pairs.size(), {});
        for (std::size_t k = 0; k < map.pairs.size(); k++) {
            const CString& strOld = map.pairs[k].first;
            std::vector<CString>& shields = map.shields[k];
            for (const CString& str : names)
                if (str != strOld && str.Find(strOld) >= 0) shields.push_back(str);
            // The new names are shields too, the pair's own included. With "Roof" renamed to
            // "Front Roof", a field that already reads "Front Roof" would become "Front Front
            // Roof" when it is reached again.
            for (const auto& other : map.pairs)
                if (other.second != strOld && other.second.Find(strOld) >= 0) shields.push_back(other.second);
        }
    };
    build(m_names, known);
    build(m_sanitized, knownClean);
}

// ---- the measurement files ------------------------------------------------------------------------

BOOL CRenameSubsystemName::UsesRenamedName(const CDAQExperiment* pRun) const {
    // Compares whole names, unlike the search in RenameText. The file of a run is therefore
    // rewritten only when one of its counted subsystems is itself renamed, not when a name merely
    // contains an old one.
    for (int i = 0; i < pRun->GetSubsystemCount(); i++) {
        const CString strName = pRun->GetSubsystemName(i);
        for (const auto& pair : m_names.pairs)
            if (pair.first == strName) return TRUE;
    }
    return FALSE;
}

std::vector<CString> CRenameSubsystemName::ListDaqFiles(CDAQExperiment* pRun) {
    // Looking for the files fills an empty stored file name with the default pattern; the run
    // is left as it was.
    const CString strStored = pRun->GetDAQFileName();
    CStringList list;
    pRun->FindDAQFiles(list);
    pRun->SetDAQFileName(strStored);
    std::vector<CString> paths;
    for (POSITION pos = list.GetHeadPosition(); pos;) paths.push_back(list.GetNext(pos));
    return paths;
}

// A look ahead that changes neither names nor files: TRUE when each run that uses a renamed name
// has exactly one file. Its findings go into the report lists, which Run empties again at its
// start.
BOOL CRenameSubsystemName::CheckDaqFiles() {
    ClearReport();
    BuildLongerNameLists(TRUE);
    for (CMElement* pElement : m_elements) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(pElement);
        if (!pRun || !UsesRenamedName(pRun)) continue;
        const std::vector<CString> paths = ListDaqFiles(pRun);
        if (paths.empty()) {
            const CString strStored = pRun->GetDAQFileName();
            // Nothing was found, so the report shows what was searched for: the stored file name
            // or, when that is empty, the default pattern.
            CString strPattern = strStored.IsEmpty() ? pRun->GetDefaultDAQFilePattern() : strStored;
            m_notFound.push_back({pRun, PathJoin(PathFromWindows(pRun->GetDataFolder()), strPattern)});
        } else if (paths.size() > 1) {
            m_severalFound.push_back({pRun, RenameSubsystemName_cpp::JoinPaths(paths)});
        }
    }
    return m_notFound.empty() && m_severalFound.empty();
}

// Leaves the disk alone. The result noFile lets the run be renamed, as there is no file it could
// disagree with; failed makes Run keep the run's names; ready means that the renamed file waits in
// m_prepared.
CRenameSubsystemName::EPrepared CRenameSubsystemName::PrepareDaqFile(CDAQExperiment* pRun) {
    const std::vector<CString> paths = ListDaqFiles(pRun);
    if (paths.empty()) {
        const CString strStored = pRun->GetDAQFileName();
        CString strPattern = strStored.IsEmpty() ? pRun->GetDefaultDAQFilePattern() : strStored;
        m_notFound.push_back({pRun, PathJoin(PathFromWindows(pRun->GetDataFolder()), strPattern)});
        return EPrepared::noFile;
    }
    if (paths.size() > 1) {
        m_severalFound.push_back({pRun, RenameSubsystemName_cpp::JoinPaths(paths)});
        return EPrepared::failed;
    }
    const CString& strPath = paths.front();
    // A file its owner made read-only is not rewritten.
    CFileStatus status;
    if (!CFile::GetStatus(strPath, status) || (status.m_attribute & CFile::readOnly)) {
        m_saveFailed.push_back({pRun, strPath});
        return EPrepared::failed;
    }

    // The run read from the file is a separate object from pRun. It has to be released on each
    // path from here on, together with its project.
    CDAQExperiment* pFileRun = CHSEAExp::ReadDAQFileFor(strPath, pRun->GetParent());
    auto* pMeasured = pFileRun ? dynamic_cast<CExpProject*>(pFileRun->GetProject()) : nullptr;
    // The file must name the same subsystems in the same slots as the run. One that differs is
    // reported as not loaded and stays untouched, and its run keeps its names.
    bool bSame = pFileRun && pFileRun->GetSubsystemCount() == pRun->GetSubsystemCount();
    for (int i = 0; bSame && i < pRun->GetSubsystemCount(); i++)
        bSame = pFileRun->GetSubsystemName(i) == pRun->GetSubsystemName(i);
    if (!pMeasured || !bSame) {
        if (pFileRun) {
            pFileRun->ReleaseProject();
            pFileRun->InternalRelease();
        }
        m_loadFailed.push_back({pRun, strPath});
        return EPrepared::failed;
    }

    // The file's names are renamed as the project's are (through the measured project's step,
    // which renames its run); the file is kept in memory until the project has followed.
    CMElementList list;
    pMeasured->CollectByClass(RUNTIME_CLASS(CMElement), list, -1);
    // Nothing of the file is put back, and what it visited is forgotten with it.
    const BOOL bJournal = m_bJournal;
    // Undo steps recorded here would point into the run read from the file, which is released at
    // the end of this method. Carrying them out later would write to freed memory.
    m_bJournal = FALSE;
    std::set<const void*> visited;
    // The walk starts with an empty set, and the old one comes back afterwards. Addresses of the
    // released objects may be used again by new ones; left in the set, they would make a project
    // field at such an address look already renamed.
    visited.swap(m_visited);
    RenameElements(list);
    m_visited.swap(visited);
    m_bJournal = bJournal;

    CPreparedFile prepared{pRun, strPath, {}};
    BOOL bWritten = FALSE;
    try {
        CExpDoc doc;
        prepared.image = CMTDAQProject::WriteImage(pMeasured, &doc);
        bWritten = TRUE;
    } catch (CException&) {
        bWritten = FALSE;
    }
    // The image holds the complete bytes by now, so the run can go whether or not the writing
    // worked.
    pFileRun->ReleaseProject();
    pFileRun->InternalRelease();
    if (!bWritten) {
        m_saveFailed.push_back({pRun, strPath});
        return EPrepared::failed;
    }
    m_prepared.push_back(std::move(prepared));
    return EPrepared::ready;
}

// Called after the project has been renamed, so a stored file name read here is already the new
// one, and the result has to match what the run will look for.
CString CRenameSubsystemName::NewDaqFileName(CDAQExperiment* pRun, const CString& strOldName) const {
    // The project looks for the run's file by its pattern (the stored name, else the default
    // one); the new name is the old one renamed when the pattern finds it, else the pattern.
    const CString strStored = pRun->GetDAQFileName();
    const CString strPattern = strStored.IsEmpty() ? pRun->GetDefaultDAQFilePattern() : strStored;
    CString strName = strOldName;
    RenameText(strName);
    if (WildcardMatch(strName.GetString(), strPattern.GetString())) return strName;
    strName = strPattern;
    // Turns the pattern into a usable file name: "Roof*.dat" becomes "Roof.dat".
    strName.Remove('*');
    return strName;
}

BOOL CRenameSubsystemName::WriteDaqFile(CPreparedFile& file) {
    using namespace RenameSubsystemName_cpp;
    CString strFolder, strOldName;
    SplitPath(file.strOldPath, strFolder, strOldName);
    file.strNewPath = strFolder + NewDaqFileName(file.pRun, strOldName);
    // Another file of that name is never replaced.
    if (file.strNewPath != file.strOldPath && PathFileExists(file.strNewPath.GetString())) return FALSE;
    // Written in the folder of the final file, so that Complete only has to rename it there:
    // "run.x" waits as "run.x.renamed".
    file.strReady = file.strNewPath + kReadySuffix;
    const BOOL bWritten = WriteFileAtomically(file.strReady.GetString(), file.image.data(), file.image.size());
    // Removes what a failed write may have left behind.
    if (!bWritten) std::remove(file.strReady.GetString());
    file.image.clear();
    return bWritten;
}

// The last step, once the project has been saved with the new names. Each file is handled on its
// own, so one that fails does not hold up the others.
void CRenameSubsystemName::Complete() {
    for (const CPreparedFile& file : m_written) {
        if (std::rename(file.strReady.GetString(), file.strNewPath.GetString()) != 0) {
            std::remove(file.strReady.GetString());
            m_renameFailed.push_back(file.strOldPath);
            // The old file is still there under the old names, so the run goes back to them. The
            // saved project no longer agrees with the one in memory, which m_bProjectChanged tells
            // the caller.
            PutBack(file.pRun);
            m_bProjectChanged = TRUE;
            continue;
        }
        // With equal paths there is no old file left, and the removal below would delete the
        // renamed one.
        if (file.strNewPath == file.strOldPath) continue;
        // An old file that cannot be removed is reported but undoes nothing, because the renamed
        // file is already in place.
        if (std::remove(file.strOldPath.GetString()) != 0) m_leftInPlace.push_back(file.strOldPath);
        // The run's calculation log follows its file.
        const CString strOldLog = CExpProject::CalcLogPath(file.strOldPath);
        const CString strNewLog = CExpProject::CalcLogPath(file.strNewPath);
        // A log that already exists under the new name is not replaced: the test stops before the
        // rename, and the old log is reported as left in place.
        if (strOldLog != strNewLog && PathFileExists(strOldLog.GetString()) &&
            (PathFileExists(strNewLog.GetString()) || std::rename(strOldLog.GetString(), strNewLog.GetString()) != 0))
            m_leftInPlace.push_back(strOldLog);
    }
    m_written.clear();
    // From here on the renaming cannot be undone.
    m_journal.clear();
}

// The other way to end, for a project that was not saved. Run has not touched the old files, so
// deleting the waiting ones and putting the names back restores the earlier state.
void CRenameSubsystemName::Revert() {
    for (const CPreparedFile& file : m_written) std::remove(file.strReady.GetString());
    m_written.clear();
    PutBackAll();
    m_journal.clear();
}

// ---- the run ------------------------------------------------------------------------------------------

BOOL CRenameSubsystemName::Run() {
    // Clears what an earlier run left behind; the name pairs and the elements stay.
    ClearReport();
    m_keptRuns.clear();
    m_visited.clear();
    m_journal.clear();
    m_prepared.clear();
    m_written.clear();
    m_bProjectChanged = FALSE;
    // Has to come before any renaming, because the old names are still in the tables and the
    // experiments now.
    BuildLongerNameLists(TRUE);
    RenameSubsystemName_cpp::CRenamingFlag flag;

    // 1. The files, renamed in memory; a run whose file cannot follow keeps its names.
    for (CMElement* pElement : m_elements) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(pElement);
        if (!pRun || !UsesRenamedName(pRun)) continue;
        try {
            // Only failed keeps the names. A run without a file is listed in the report but
            // renamed all the same.
            if (PrepareDaqFile(pRun) == EPrepared::failed) m_keptRuns.insert(pRun);
        } catch (CException&) {
            // The path is not known at this point, so the report names only the run and its
            // parent.
            m_loadFailed.push_back({pRun, CString()});
            m_keptRuns.insert(pRun);
        }
    }

    // 2. The project; what lies inside the runs comes last, so that what a run shares with
    // the rest of the project is not put back with the run.
    m_bJournal = TRUE;
    try {
        CMElementList outside, inside;
        for (CMElement* pElement : m_elements) (OwningRun(pElement) ? inside : outside).Add(pElement);
        // A string shared with a run is renamed here, while no run is current, and its undo step
        // is filed with the rest of the project. Putting that run back later leaves the string
        // renamed.
        RenameElements(outside);
        RenameElements(inside);
    } catch (CException& e) {
        char szError[512] = {};
        e.GetErrorMessage(szError, sizeof szError);
        m_strStopped = szError;
    } catch (std::exception& e) {
        m_strStopped = e.what();
    }
    if (!m_strStopped.IsEmpty()) {
        // Nothing is half done: every name goes back and no file is touched.
        PutBackAll();
        m_bJournal = FALSE;
        m_prepared.clear();
        return FALSE;
    }

    // 3. The files written beside the old ones, ready for their new names; a file that cannot be
    //    written puts its run back. The old files stay until the project is saved (Complete).
    for (CPreparedFile& file : m_prepared) {
        if (WriteDaqFile(file)) {
            // Moved only after WriteDaqFile has filled in the new and the waiting path, which
            // Complete and Revert need.
            m_written.push_back(std::move(file));
            continue;
        }
        m_renameFailed.push_back(file.strOldPath);
        // Keeps the run and its file in step: both stay with the old names, while the rest of the
        // project remains renamed.
        PutBack(file.pRun);
    }
    m_bJournal = FALSE;
    m_prepared.clear();
    // FALSE does not mean that nothing was renamed. A single run without a file counts as a
    // problem although the names have been changed.
    return GetProblemCount() == 0;
}

// Begins with the element itself, so a run is its own owner. Null for an element that lies in no
// run.
CDAQExperiment* CRenameSubsystemName::OwningRun(const CMElement* pElement) {
    for (const CMElement* p = pElement; p; p = p->GetParent())
        if (auto* pRun = dynamic_cast<const CDAQExperiment*>(p)) return const_cast<CDAQExperiment*>(pRun);
    return nullptr;
}

void CRenameSubsystemName::RenameElements(const CMElementList& list) {
    for (int i = 0; i < list.GetCount(); i++)
        if (CMElement* p = list.GetAt(i)) RenameElement(p);
}

void CRenameSubsystemName::RenameElement(CMElement* pElement) {
    CDAQExperiment* pRun = OwningRun(pElement);
    // Skips the run and all that lies below it, so its parts do not get names that its file does
    // not have.
    if (pRun && m_keptRuns.count(pRun)) return;
    // Saved and restored because the run and measured project branches come back into this method
    // for other elements. Without it, later undo steps would be filed under the wrong run.
    CDAQExperiment* pGroup = m_pGroup;
    m_pGroup = pRun;

    // The first test that fits decides, so the test for a derived class has to stand before the
    // one for its base.
    if (auto* pThisRun = dynamic_cast<CDAQExperiment*>(pElement)) {
        RenameRun(pThisRun);
    } else if (auto* pSubsystem = dynamic_cast<CDAQSubsystem*>(pElement)) {
        RenameString(pSubsystem->m_strSubsystem);
    } else if (auto* pMeasured = dynamic_cast<CExpProject*>(pElement)) {
        RenameMeasuredProject(pMeasured);
    } else if (dynamic_cast<CHSEAData*>(pElement)) {
        RenameDataSet(pElement);
    } else if (auto* pExp = dynamic_cast<CHSEAExp*>(pElement)) {
        RenameValue(pExp->GetExpName(), [pExp](const CString& s) { pExp->SetExpName(s); });
        for (int i = 0; i < CHSEAExp::kMaxSubsystems; i++)
            RenameValue(pExp->GetSubsystemName(i), [pExp, i](const CString& s) { pExp->SetSubsystemName(i, s); });
    } else if (dynamic_cast<CHSEAProject*>(pElement)) {
        RenameProject(pElement);
    } else if (dynamic_cast<CHSEATableData*>(pElement)) {
        RenameTableData(pElement);
    } else if (auto* pSet = dynamic_cast<CModelSubsystemSet*>(pElement)) {
        for (int i = 0; i < pSet->GetFaceCount(); i++) {
            CModelFace* pFace = pSet->GetFace(i);
            if (!pFace) continue;
            RenameValue(pFace->GetPositiveTrimName(), [pFace](const CString& s) { pFace->SetPositiveTrimName(s); });
            RenameValue(pFace->GetNegativeTrimName(), [pFace](const CString& s) { pFace->SetNegativeTrimName(s); });
        }
    }
    // Done for each kind of element, after the branch for its own fields. Names of materials or
    // cross-sections that contain an old name change here as well.
    RenameValue(pElement->GetName(), [pElement](const CString& s) { pElement->SetName(s); });
    m_pGroup = pGroup;
}

void CRenameSubsystemName::RenameRun(CDAQExperiment* pRun) {
    // Every slot, also those past the count: the count depends on the names.
    for (int i = 0; i < CDAQExperiment::kSlotCount; i++)
        RenameValue(pRun->GetSubsystemName(i), [pRun, i](const CString& s) { pRun->SetSubsystemName(i, s); });
    RenameValue(pRun->GetExpName(), [pRun](const CString& s) { pRun->SetExpName(s); });
    // The stored file name, so that the run finds its renamed file.
    RenameValue(pRun->GetDAQFileName(), [pRun](const CString& s) { pRun->SetDAQFileName(s); });
    for (int i = 0; i < CDAQExperiment::kResultTableCount; i++) RenameTable(pRun->GetResultTable(i));
    // Measured data held in memory follow the file.
    if (auto* pMeasured = dynamic_cast<CExpProject*>(pRun->GetProject())) {
        // A project that RenameMeasuredProject is already walking is not collected again; the two
        // methods would otherwise call each other without end.
        if (!m_walkingProjects.count(pMeasured)) {
            CMElementList list;
            pMeasured->CollectByClass(RUNTIME_CLASS(CMElement), list, -1);
            RenameElements(list);
        }
    }
}

// Renames a measured project through the run it holds: first the elements below the run, then the
// run's own fields.
void CRenameSubsystemName::RenameMeasuredProject(CExpProject* pMeasured) {
    CDAQExperiment* pRun = pMeasured->GetExperiment();
    if (!pRun || m_walkingProjects.count(pMeasured)) return;
    // Marks the project as being walked, so that reaching it again from one of its elements
    // returns at once. The mark is taken away at the end.
    m_walkingProjects.insert(pMeasured);
    CMElementList list;
    pRun->CollectByClass(RUNTIME_CLASS(CMElement), list, -1);
    CMElementList rest;
    // The run and the project are left out because RenameElements would lead from them back to
    // this walk.
    for (int i = 0; i < list.GetCount(); i++)
        if (list.GetAt(i) != pRun && list.GetAt(i) != pMeasured) rest.Add(list.GetAt(i));
    RenameElements(rest);
    // The run was left out of the list above, so its names are renamed here. RenameRun is not used
    // because it would go into the run's project again.
    for (int i = 0; i < CDAQExperiment::kSlotCount; i++)
        RenameValue(pRun->GetSubsystemName(i), [pRun, i](const CString& s) { pRun->SetSubsystemName(i, s); });
    RenameValue(pRun->GetExpName(), [pRun](const CString& s) { pRun->SetExpName(s); });
    RenameValue(pRun->GetDAQFileName(), [pRun](const CString& s) { pRun->SetDAQFileName(s); });
    for (int i = 0; i < CDAQExperiment::kResultTableCount; i++) RenameTable(pRun->GetResultTable(i));
    m_walkingProjects.erase(pMeasured);
}

void CRenameSubsystemName::RenameDataSet(CMElement* pElement) {
    // The cast relies on the test in RenameElement, which comes here only for this class.
    auto* pData = static_cast<CHSEAData*>(pElement);
    if (auto* pDaq = dynamic_cast<CHSEADaqData*>(pData)) {
        for (CHSEAMatrixFunction* pMatrix : {static_cast<CHSEAMatrixFunction*>(pDaq->GetErMatrix()),
                                             pDaq->GetErFlagMatrix()}) {
            if (!pMatrix) continue;
            // Rows and columns may share one table; RenameTable then changes it once.
            RenameTable(pMatrix->GetRowTable());
            RenameTable(pMatrix->GetColTable());
        }
        RenameMeasurementSetup(pDaq);
        CQtuChDB* pChannels = pDaq->GetQtuChDB();
        if (CQtuChDB::CItemList* pItems = pChannels ? pChannels->GetItemList() : nullptr)
            for (int i = 0; i < pItems->GetCount(); i++) {
                CQtuChDB::CItem* pItem = pItems->GetAt(i);
                if (pItem)
                    RenameValue(pItem->GetSubsystem(), [pItem](const CString& s) { pItem->SetSubsystem(s); });
            }
    } else if (auto* pRevision = dynamic_cast<CHSEAClfRevisionData*>(pData)) {
        // Its column and row labels are no subsystem names (its children name them too); its
        // power-distribution names are.
        for (CHSEASubsystemTable* pLabels :
             {pRevision->GetComparisonColumns(), pRevision->GetErrorColumns(), pRevision->GetTargetNames(),
              pRevision->GetComparisonNames(), pRevision->GetAssessmentNames()})
            m_visited.insert(pLabels);
        // This table is not among those marked as visited above. The mark makes RenameTable pass
        // over the label tables when they are reached later through a child.
        RenameTable(pRevision->GetPowerDistributionNames());
    } else if (auto* pResult = dynamic_cast<CHSEAResultData*>(pData)) {
        for (CString& str : pResult->GetLegacyNames()) RenameString(str);
        RenameValue(pResult->GetSourceSubsystem(),
                    [pResult](const CString& s) { pResult->SetMainInputPowerSubsystem(s); });
    } else if (auto* pModel = dynamic_cast<CSEAModelData*>(pData)) {
        // Handles what only the derived class has; the solver matrix and the update logs below are
        // handled for both classes.
        if (auto* pHybrid = dynamic_cast<CHSEAModelData*>(pModel)) {
            if (CHSEAStringList* pList = pHybrid->GetMergeDataList())
                for (int i = 0; i < pList->GetCount(); i++) RenameString(pList->ElementAt(i));
            CCoupleInfoList& couples = pHybrid->GetCoupleList();
            for (int i = 0; i < couples.GetCount(); i++) {
                RenameString(couples.ElementAt(i).strMain);
                RenameString(couples.ElementAt(i).strSub);
            }
        }
        if (CHSEAMatrixFunction* pMatrix = pModel->GetSolverMatrix("")) {
            RenameTable(pMatrix->GetRowTable());
            RenameTable(pMatrix->GetColTable());
        }
        for (int i = 0; i < pModel->GetUpdateLogCount(); i++) {
            CUpdateLog* pLog = pModel->GetUpdateLog(i);
            // The null test stands in the loop condition, so a missing log is passed over.
            for (int k = 0; pLog && k < pLog->GetUpdateCount(); k++) {
                UPDATE* pUpdate = pLog->GetUpdate(k);
                RenameString(pUpdate->Name1);
                RenameString(pUpdate->Name2);
                RenameString(pUpdate->Name3);
            }
        }
    }
    // Reached for each data set, after the fields of its own class.
    RenameTable(pData->GetSubsystemTable());
    RenameTable(pData->GetConnectionTable());
}

void CRenameSubsystemName::RenameMeasurementSetup(CHSEADaqData* pData) {
    if (CQBXSensorMapList* pPlans = pData->GetSensorMapList())
        for (int i = 0; i < pPlans->GetCount(); i++) {
            CQBXSensorMap* pPlan = pPlans->GetPlan(i);
            if (!pPlan) continue;
            for (INT_PTR k = 0; k < pPlan->m_arrEntries.GetSize(); k++) RenameString(pPlan->m_arrEntries[k].strSubsystem);
            RenameString(pPlan->m_strNetwork);
        }
    if (CSensorAssignment* pAssignment = pData->GetSensorAssignment())
        for (INT_PTR k = 0; k < pAssignment->m_arrAssign.GetSize(); k++) RenameString(pAssignment->m_arrAssign[k].strSubsystem);
    // A new run takes the sensors of the bundle named after its subsystem.
    if (CSensorProject* pSensors = pData->GetSensorProject())
        for (int i = 0; i < pSensors->GetBundleCount(); i++) {
            CSensorBundle* pBundle = pSensors->GetBundle(i);
            // Only a bundle whose whole ID is an old name is renamed. When a bundle with the new
            // name already exists it is left alone, since two bundles would otherwise have the
            // same ID.
            for (const auto& pair : m_names.pairs)
                if (pBundle && pBundle->GetBundleID() == pair.first && !pSensors->FindBundle(pair.second)) {
                    RenameString(pBundle->GetBundleID());
                    // Ends the search after one pair. With A to B and B to C, a bundle just
                    // renamed to B would match the second pair too.
                    break;
                }
        }
}

// Handles the fields that belong to the class of the element; its own name is left to
// RenameElement.
void CRenameSubsystemName::RenameTableData(CMElement* pElement) {
    if (auto* pClf = dynamic_cast<CHSEAClfFunction*>(pElement)) {
        RenameString(pClf->GetPairSubsystemName(0));
        RenameString(pClf->GetPairSubsystemName(1));
    } else if (auto* pPaths = dynamic_cast<CHSEADominantPathData*>(pElement)) {
        RenameString(pPaths->GetBaseSubsystem());
        const int nBands = static_cast<int>(pPaths->GetFrequencyCount());
        for (int b = 0; b < nBands; b++)
            for (int r = 0; r < pPaths->GetRankCount(); r++)
                for (int n = 0; n < pPaths->GetPathLength(b, r); n++) RenameString(pPaths->GetNodeName(b, r, n));
    } else if (dynamic_cast<CHSEAFunction*>(pElement)) {
        if (auto* pRatio = dynamic_cast<CEnergyRatioFunction*>(pElement)) {
            for (int i = 0; i < 2; i++)
                RenameValue(pRatio->GetSubsystemName(i), [pRatio, i](const CString& s) { pRatio->SetSubsystemName(i, s); });
        } else if (auto* pDlf = dynamic_cast<CHSEADlfFunction*>(pElement)) {
            RenameValue(pDlf->GetSubsystemName(), [pDlf](const CString& s) { pDlf->SetSubsystemName(s); });
        } else if (auto* pPower = dynamic_cast<CHSEAInputPowerFunction*>(pElement)) {
            RenameValue(pPower->GetSubsystemName(), [pPower](const CString& s) { pPower->SetSubsystemName(s); });
        }
    } else if (auto* pMatrix = dynamic_cast<CHSEAMatrixFunction*>(pElement)) {
        RenameTable(pMatrix->GetRowTable());
        RenameTable(pMatrix->GetColTable());
    } else if (auto* pContribution = dynamic_cast<CHSEAPowerContribution*>(pElement)) {
        RenameTable(pContribution->GetSubsystemTable());
    } else if (auto* pVector = dynamic_cast<CHSEAVectorFunction*>(pElement)) {
        if (auto* pSet = dynamic_cast<CHSEAExpSet*>(pVector)) {
            RenameValue(pSet->GetSubsystemName(), [pSet](const CString& s) { pSet->SetSubsystemName(s); });
        } else if (auto* pMassLaw = dynamic_cast<CMassLawClfFunction*>(pVector)) {
            RenameValue(pMassLaw->GetSourceName(), [pMassLaw](const CString& s) { pMassLaw->SetSourceName(s); });
            RenameValue(pMassLaw->GetReceiverName(), [pMassLaw](const CString& s) { pMassLaw->SetReceiverName(s); });
        }
        // For all vector functions, after the names that only the two classes above have.
        RenameTable(pVector->GetSubsystemTable());
    } else if (dynamic_cast<CHSEAModelElement*>(pElement)) {
        if (auto* pConnection = dynamic_cast<CHSEAConnection*>(pElement)) {
            RenameString(pConnection->GetSubsystemName());
            RenameString(pConnection->GetJunctionName());
        } else if (auto* pJunction = dynamic_cast<CHSEAJunction*>(pElement)) {
            if (auto* pArea = dynamic_cast<CHSEAMultiportAreaJunction*>(pJunction)) {
                RenameString(pArea->GetCavityName());
                RenameString(pArea->GetShellName());
            } else if (auto* pLine = dynamic_cast<CHSEALineImpedanceJunction*>(pJunction)) {
                if (dynamic_cast<CHSEAMultiportLineJunction*>(pLine) || dynamic_cast<CHSEAMultiportCircleJunction*>(pLine))
                    RenameString(pLine->GetRefSubsystemName());
            }
            // For each kind of junction, after the names that only some kinds have.
            for (int i = 0; i < pJunction->GetConnectedSubsystemCount(); i++)
                RenameString(pJunction->GetConnectedSubsystem(i));
        }
    } else if (auto* pNetworkData = dynamic_cast<CHSEANetworkData*>(pElement)) {
        RenameTable(pNetworkData->GetSubsystemTable());
        if (CNetworkDiagram* pDiagram = pNetworkData->GetDiagram())
            for (int i = 0; i < pDiagram->GetComponentCount(); i++) RenameComponent(pDiagram->GetComponent(i));
    } else if (dynamic_cast<CModelElement*>(pElement)) {
        // The imported model's references to other elements by name follow those elements.
        if (auto* pJunction = dynamic_cast<CModelJunction*>(pElement)) {
            RenameTable(&pJunction->GetConnectedSubsystems());
        } else if (auto* pShell = dynamic_cast<CModelShell*>(pElement)) {
            // The reference goes through the same replacement as the name of the cross-section
            // itself in RenameElement. Changing only one of them would break the link between the
            // two.
            RenameString(pShell->m_strXSection);
        } else if (auto* pCavity = dynamic_cast<CModelCavity*>(pElement)) {
            RenameString(pCavity->m_strFluid);
        } else if (auto* pBeam = dynamic_cast<CModelBeamXSection*>(pElement)) {
            RenameString(pBeam->m_strMaterial);
        } else if (auto* pRibbed = dynamic_cast<CModelRibbedPlateXSection*>(pElement)) {
            RenameString(pRibbed->m_strBasePlate);
            for (CModelRibArray& rib : pRibbed->m_ribs) RenameString(rib.m_strBeam);
        } else if (auto* pSandwich = dynamic_cast<CModelSandwichPlateXSection*>(pElement)) {
            RenameString(pSandwich->m_Skin.m_strMaterial);
            RenameString(pSandwich->m_Core.m_strMaterial);
        } else if (auto* pLayered = dynamic_cast<CModelLayeredXSection*>(pElement)) {
            for (int i = 0; i < pLayered->GetLayerCount(); i++)
                if (CModelLayer* pLayer = pLayered->GetLayer(i)) {
                    RenameString(pLayer->m_strMaterial);
                    RenameString(pLayer->m_strFluid);
                }
        } else if (auto* pPlate = dynamic_cast<CModelUniformPlateXSection*>(pElement)) {
            RenameString(pPlate->m_strMaterial);
        }
    } else if (auto* pTrimMap = dynamic_cast<CTrimMap*>(pElement)) {
        RenameValue(pTrimMap->GetShellName(), [pTrimMap](const CString& s) { pTrimMap->SetShellName(s); });
        RenameValue(pTrimMap->GetCavityName(), [pTrimMap](const CString& s) { pTrimMap->SetCavityName(s); });
    }
}

void CRenameSubsystemName::RenameProject(CMElement* pElement) {
    auto* pProject = static_cast<CHSEAProject*>(pElement);
    for (int i = 0; i < pProject->GetNetworkCount(); i++) RenameNetwork(pProject->GetNetwork(i));
    RenameTable(&pProject->GetSubsystemTable());
    RenameTable(pProject->GetAddedSubsystems());
    RenameTable(pProject->GetRemovedSubsystems());
    // The input groups and the targets name subsystems too.
    if (CHSEAProject::CIPSSList* pGroups = pProject->GetInputGroups()) {
        for (int i = 0; i < pGroups->GetStructureGroupCount(); i++)
            RenameTable(const_cast<CHSEASubsystemTable*>(&pGroups->GetStructureGroup(i)));
        for (int i = 0; i < pGroups->GetAcousticGroupCount(); i++)
            RenameTable(const_cast<CHSEASubsystemTable*>(&pGroups->GetAcousticGroup(i)));
        CHSEASubsystemTable targets;
        pGroups->GetTargetSubsystems(targets);
        CHSEASubsystemTable renamed;
        // The targets are only given out as a copy, so a second copy is renamed and set as a
        // whole, while the first stays unchanged for the undo step.
        renamed.Copy(targets);
        bool bChanged = false;
        // RenameText stands on the left so that it runs for each entry. The other way round, the
        // || would skip the remaining entries after the first hit.
        for (int i = 0; i < renamed.GetCount(); i++) bChanged = RenameText(renamed.GetAt(i)) || bChanged;
        if (bChanged) {
            pGroups->SetTargetSubsystems(renamed);
            // The undo step outlives this method, so it cannot refer to the local table.
            // std::function may copy its closure, and the shared pointer lets the copies use one
            // kept table.
            auto pKept = std::make_shared<CHSEASubsystemTable>();
            pKept->Copy(targets);
            Record([pGroups, pKept] { pGroups->SetTargetSubsystems(*pKept); });
        }
    }
}

void CRenameSubsystemName::RenameNetwork(CHSEANetwork* pNetwork) {
    if (!pNetwork) return;
    if (CNetworkDiagram* pDiagram = pNetwork->GetDiagram()) {
        for (int i = 0; i < pDiagram->GetComponentCount(); i++) RenameComponent(pDiagram->GetComponent(i));
        RenameTable(pDiagram->GetSubsystemTable());
    }
    RenameValue(pNetwork->GetName(), [pNetwork](const CString& s) { pNetwork->SetName(s); });
    RenameValue(pNetwork->GetDataName(), [pNetwork](const CString& s) { pNetwork->SetDataName(s); });
}

void CRenameSubsystemName::RenameComponent(CODComponent* pComponent) {
    // Labels are components too and are handled by the same method, so the visited set also ends a
    // chain that leads back to an earlier component.
    if (!pComponent || m_visited.count(pComponent)) return;
    m_visited.insert(pComponent);
    if (auto* pLabel = dynamic_cast<CODLabelComponent*>(pComponent)) {
        // Setting the text measures the label again.
        RenameValue(pLabel->GetText(), [pLabel](const CString& s) { pLabel->SetText(s); });
    }
    RenameValue(GetComponentName(pComponent), [pComponent](const CString& s) { pComponent->SetName(s); });
    for (int i = 0; i < pComponent->GetLabelCount(); i++) RenameComponent(pComponent->GetLabel(i));
}

// ---- fields ---------------------------------------------------------------------------------------------

void CRenameSubsystemName::Record(std::function<void()> undo) {
    // Filed under the current run, or under null for what lies outside the runs. The steps of a
    // group stay in the order of the changes, which PutBack relies on.
    if (m_bJournal) m_journal[m_pGroup].push_back(std::move(undo));
}

void CRenameSubsystemName::RenameString(CString& str) {
    // A string reached twice (through owners that share it) is renamed once.
    if (!m_visited.insert(&str).second) return;
    CString strNew = str;
    RenameText(strNew);
    // An unchanged string gets no undo step.
    if (strNew == str) return;
    const CString strOld = str;
    str = strNew;
    // The undo step keeps the address of the string, so the owner must not move or delete it
    // before Complete or Revert, for example by letting its array grow.
    CString* pField = &str;
    Record([pField, strOld] { *pField = strOld; });
}

// For fields that can only be changed through a setter. The setter is kept in the undo step as
// well, together with the object it refers to.
void CRenameSubsystemName::RenameValue(const CString& strValue, std::function<void(const CString&)> setter) {
    CString strNew = strValue;
    RenameText(strNew);
    if (strNew == strValue) return;
    // Copied before the setter is called, because strValue may refer to the very field that the
    // setter changes.
    const CString strOld = strValue;
    setter(strNew);
    Record([setter, strOld] { setter(strOld); });
}

void CRenameSubsystemName::RenameTable(CHSEASubsystemTable* pTable) {
    if (!pTable || !m_visited.insert(pTable).second) return;
    for (int i = 0; i < pTable->GetCount(); i++) {
        CString& str = pTable->GetAt(i);
        CString strNew = str;
        RenameText(strNew);
        if (strNew == str) continue;
        const CString strOld = str;
        str = strNew;
        // Keeps the table and the index rather than the address of the string, and skips an entry
        // that no longer exists when the table has become shorter.
        Record([pTable, i, strOld] {
            if (i < pTable->GetCount()) pTable->GetAt(i) = strOld;
        });
    }
}

void CRenameSubsystemName::PutBack(CDAQExperiment* pRun) {
    auto it = m_journal.find(pRun);
    if (it == m_journal.end()) return;
    // Backwards, so that a field changed more than once ends with its first value: after A to B
    // and B to C, the steps set B and then A.
    for (auto undo = it->second.rbegin(); undo != it->second.rend(); ++undo) (*undo)();
    // Taken out of the journal so that a later PutBackAll does not carry out the same steps again.
    m_journal.erase(it);
}

void CRenameSubsystemName::PutBackAll() {
    // Runs first (they were renamed last), then the rest of the project.
    std::vector<CDAQExperiment*> runs;
    // The runs are copied out first, because PutBack erases entries from the map that is being
    // read here.
    for (const auto& entry : m_journal)
        if (entry.first) runs.push_back(entry.first);
    for (CDAQExperiment* pRun : runs) PutBack(pRun);
    PutBack(nullptr);
}

// ---- the report -----------------------------------------------------------------------------------------

void CRenameSubsystemName::ClearReport() {
    m_notFound.clear();
    m_severalFound.clear();
    m_loadFailed.clear();
    m_saveFailed.clear();
    m_renameFailed.clear();
    m_leftInPlace.clear();
    m_strStopped.Empty();
}

// Counts the entries of all lists, and a stopped renaming as one more: two missing files and a
// stop give 3.
int CRenameSubsystemName::GetProblemCount() const {
    return static_cast<int>(m_notFound.size() + m_severalFound.size() + m_loadFailed.size() + m_saveFailed.size() +
                            m_renameFailed.size() + m_leftInPlace.size()) +
           (m_strStopped.IsEmpty() ? 0 : 1);
}

// An empty list adds nothing, not even its header. A line reads "parent - run: detail", without
// the colon when there is no detail; without a parent it begins with " - ".
void CRenameSubsystemName::AppendSection(CString& strText, LPCTSTR lpszHeader, const std::vector<CFailure>& list) {
    if (list.empty()) return;
    strText += lpszHeader;
    for (const CFailure& failure : list) {
        const CMElement* pParent = failure.pRun ? failure.pRun->GetParent() : nullptr;
        CString strLine;
        strLine.Format("%s - %s", pParent ? pParent->GetName().GetString() : "",
                       failure.pRun ? failure.pRun->GetName().GetString() : "");
        if (!failure.strDetail.IsEmpty()) strLine += ": " + failure.strDetail;
        strText += strLine + "\n";
    }
    strText += "\n";
}

// Gives an empty text when there is no problem, which ShowErrorReport uses to recognise a run
// without errors.
CString CRenameSubsystemName::GetErrorReport() const {
    CString strText;
    AppendSection(strText, "##### DAQ FILE NOT FOUND #####\n", m_notFound);
    AppendSection(strText, "##### SEVERAL DAQ FILES FOUND #####\n", m_severalFound);
    AppendSection(strText, "##### FAILED TO LOAD DAQ FILE #####\n", m_loadFailed);
    AppendSection(strText, "##### FAILED TO SAVE DAQ FILE #####\n", m_saveFailed);
    if (!m_renameFailed.empty()) {
        strText += "##### FAILED TO RENAME DAQ FILE #####\n";
        for (const CString& str : m_renameFailed) strText += str + "\n";
        strText += "\n";
    }
    if (!m_leftInPlace.empty()) {
        strText += "##### OLD FILE LEFT BESIDE THE RENAMED ONE #####\n";
        for (const CString& str : m_leftInPlace) strText += str + "\n";
        strText += "\n";
    }
    if (!m_strStopped.IsEmpty()) {
        strText += "##### RENAMING STOPPED, NOTHING WAS RENAMED #####\n";
        strText += m_strStopped + "\n\n";
    }
    return strText;
}

// Puts the report before the user and asks whether to go on; TRUE only for OK. The report goes
// into a file in the log folder, and the message then names just that file.
BOOL CRenameSubsystemName::ConfirmErrorReport() {
    using namespace RenameSubsystemName_cpp;
    const CString strReport = GetErrorReport();
    CString strFolder = GetAppLogFolder();
    strFolder.TrimRight("\\/");
    BOOL bWritten = FALSE;
    CString strPath;
    if (!strFolder.IsEmpty()) {
        strPath = PathJoin(PathFromWindows(strFolder), kReportFileName);
        try {
            CStdioFile file;
            if (file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
                file.WriteString(strReport);
                file.Close();
                bWritten = TRUE;
            }
        } catch (CException&) {
            // A report that cannot be written is no reason to stop: the message below then holds
            // the whole text instead of the path.
            bWritten = FALSE;
        }
    }
    CString strMessage;
    if (bWritten)
        strMessage.Format(LoadText(kIdReportWritten), strPath.GetString());
    else
        strMessage.Format(LoadText(kIdReportNotWritten), strReport.GetString());
    return AfxMessageBox(strMessage, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void CRenameSubsystemName::ShowErrorReport() {
    CString strReport = GetErrorReport();
    strReport.TrimLeft();
    CString strText = "##### RENAME SUBSYSTEM ERROR REPORT #####\n";
    strText += strReport.IsEmpty() ? CString("No Error.") : strReport;
    // Done last, when the text is complete, so that the title and the lines of the report all get
    // the same line ends.
    strText.Replace("\n", "\r\n");
    GetSystemContext().Output(strText);
}
