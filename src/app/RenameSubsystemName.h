// CRenameSubsystemName: one renaming of subsystems (Plate1 to Roof, ...) across a project: every
// name-bearing field of the elements it is given (subsystem tables, data sets, spectra,
// matrices, update logs, experiments, network diagrams, imported-model and legacy model
// elements, the project's input groups) and the measurement files (".daq") of the runs that
// measured a renamed subsystem, which are read, renamed inside and written under their new name.
//
// A name is replaced where it stands as a whole: an occurrence that lies inside a longer name
// the project knows (Plate1 in Plate10) or inside one of the new names is left alone, so
// renaming a text twice changes nothing more. A text in which no name is found is tried again
// with the names as they appear in file names (SanitizeFileName).
//
// The files follow the project, and only together with it: every file is read, renamed and made
// ready in memory first; a run whose file cannot be found twice over, read or written keeps its
// old names (the project then still finds the file), the project's elements are renamed next,
// and then the files are written beside the old ones, ready to take their new names. A file that
// cannot be written puts the names of its run back. Once the project is saved with the new names,
// Complete gives the files their new names (the old ones go, a run's calculation log follows);
// when it cannot be saved, Revert puts every name back and removes what was written, so that the
// project and its files always agree on disk. Every problem is listed, with its path, in the
// error report.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/MElement.h"
#include "platform/base/String.h"

class CDAQExperiment;
class CExpProject;
class CHSEADaqData;
class CHSEASubsystemTable;
class CODComponent;
class CHSEANetwork;

class CRenameSubsystemName : public CObject {
public:
    CRenameSubsystemName();
    ~CRenameSubsystemName() override;
    CRenameSubsystemName(const CRenameSubsystemName&) = delete;
    CRenameSubsystemName& operator=(const CRenameSubsystemName&) = delete;

    // Appends the elements of the list (no references are taken; they must outlive the job).
    void SetElements(const CMElementList& list);
    // Stores the pair and its file-name form; FALSE (nothing stored) when the old name is
    // empty or has a pair already.
    BOOL AddName(LPCTSTR lpszOld, LPCTSTR lpszNew);

    // The measurement files of the runs that measured a renamed subsystem: TRUE when each has
    // exactly one. Changes nothing (the lists of the report are filled from empty).
    BOOL CheckDaqFiles();
    // The renaming of the project in memory, the renamed files written ready beside the old
    // ones. TRUE when every field and every file followed; FALSE when the report lists problems
    // (what could not follow kept its old names, files included). Complete or Revert follows.
    BOOL Run();
    // Whether Run stopped before it renamed anything (everything was put back).
    BOOL WasStopped() const { return !m_strStopped.IsEmpty(); }
    // After the project was saved with the new names: the written files take their new names, the
    // old files and calculation logs follow them. What cannot follow joins the report.
    void Complete();
    // After the project could not be saved: every name goes back and the written files go, so
    // that the files on disk are as they were.
    void Revert();
    // Whether Complete had to put names back: the project no longer is what was saved.
    BOOL HasChangedSinceSaved() const { return m_bProjectChanged; }

    // The report text; empty when there is nothing to report.
    CString GetErrorReport() const;
    // Writes the report to "RenameErrorReport.txt" in the log folder and asks whether to go
    // on (OK/Cancel); TRUE for OK.
    BOOL ConfirmErrorReport();
    // Appends the report, under its header, to the output pane ("No Error." when empty).
    void ShowErrorReport();

    // Renames the names inside one text in place; TRUE when any old name was found in it
    // (renamed or left inside a longer name).
    BOOL RenameText(CString& strText) const;

    // What the report lists, for the callers that show it otherwise.
    int GetProblemCount() const;

private:
    // The pairs of one map and, per pair, the names an occurrence of the old name may lie in
    // without being renamed: the longer names that contain it and the new names that do.
    struct CNameMap {
        std::vector<std::pair<CString, CString>> pairs;
        std::vector<std::vector<CString>> shields;
    };
    struct CFailure {
        CDAQExperiment* pRun = nullptr;
        CString strDetail;  // the path(s) or the pattern looked for
    };
    struct CPreparedFile {
        CDAQExperiment* pRun = nullptr;
        CString strOldPath;
        std::vector<BYTE> image;
        CString strNewPath;  // once written: the name it takes
        CString strReady;    // and where it waits for it
    };
    enum class EPrepared { ready, noFile, failed };

    static BOOL ReplaceNames(CString& strText, const CNameMap& map);
    static BOOL IsShielded(const CString& strText, int nPos, const CString& strOld, const std::vector<CString>& shields);
    // The shields of both maps from the names the project knows (gathered again with bCollect).
    void BuildLongerNameLists(BOOL bCollect);
    void CollectKnownNames(std::vector<CString>& names) const;
    BOOL UsesRenamedName(const CDAQExperiment* pRun) const;
    static std::vector<CString> ListDaqFiles(CDAQExperiment* pRun);

    // ---- measurement files ----------------------------------------------------------------------
    EPrepared PrepareDaqFile(CDAQExperiment* pRun);
    // Writes the file ready beside the old one; FALSE when another file bears its new name or it
    // cannot be written.
    BOOL WriteDaqFile(CPreparedFile& file);
    CString NewDaqFileName(CDAQExperiment* pRun, const CString& strOldName) const;

    // ---- the walk -------------------------------------------------------------------------------
    void RenameElements(const CMElementList& list);
    void RenameElement(CMElement* pElement);
    void RenameRun(CDAQExperiment* pRun);
    void RenameMeasuredProject(CExpProject* pProject);
    void RenameDataSet(CMElement* pElement);
    // The measurement set-up: the plans' subsystems and networks, the sensor assignment's
    // subsystems, and the sensor bundles that bear a renamed subsystem's name.
    void RenameMeasurementSetup(CHSEADaqData* pData);
    void RenameTableData(CMElement* pElement);
    void RenameProject(CMElement* pElement);
    void RenameNetwork(CHSEANetwork* pNetwork);
    void RenameComponent(CODComponent* pComponent);

    // ---- fields, with what puts them back -------------------------------------------------------
    void RenameString(CString& str);
    void RenameValue(const CString& strValue, std::function<void(const CString&)> setter);
    void RenameTable(CHSEASubsystemTable* pTable);
    void Record(std::function<void()> undo);
    void PutBack(CDAQExperiment* pRun);
    void PutBackAll();

    static CDAQExperiment* OwningRun(const CMElement* pElement);
    void ClearReport();
    static void AppendSection(CString& strText, LPCTSTR lpszHeader, const std::vector<CFailure>& list);

    CNameMap m_names;
    CNameMap m_sanitized;
    std::vector<CMElement*> m_elements;
    std::vector<CString> m_knownNames;  // sorted, unique

    std::vector<CFailure> m_notFound;
    std::vector<CFailure> m_severalFound;
    std::vector<CFailure> m_loadFailed;
    std::vector<CFailure> m_saveFailed;
    std::vector<CString> m_renameFailed;
    std::vector<CString> m_leftInPlace;  // old files that stayed beside the renamed ones
    CString m_strStopped;  // why the walk stopped, when it did

    // State of one run.
    std::set<CDAQExperiment*> m_keptRuns;  // runs left with their old names
    std::set<const void*> m_visited;       // tables and strings renamed in this run
    std::set<const CMElement*> m_walkingProjects;
    std::map<CDAQExperiment*, std::vector<std::function<void()>>> m_journal;
    std::vector<CPreparedFile> m_prepared;
    std::vector<CPreparedFile> m_written;  // ready beside their old files
    CDAQExperiment* m_pGroup = nullptr;
    BOOL m_bJournal = FALSE;
    BOOL m_bProjectChanged = FALSE;
};
