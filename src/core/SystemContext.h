// ISystemContext: what the lower layers (core, import, solver and the engines above them) ask
// of the application and of its current project: the project's data sets and subsystems,
// options, folders and log paths, messages, progress, dialogs and view notifications. The
// application implements it and installs it once per process; tests install a small fake. A
// lower layer asks this context and never reaches up for the application, the project or a
// window.
//
// Before anything is installed, the default answers stand: no project, no folders, messages
// in the window system's message box, no progress window, no dialogs (they cancel).
#pragma once

#include <cstdarg>
#include <functional>

#include "platform/base/String.h"

class CCmdTarget;
class CEtaMatrixCheck;
class CEditLogWnd;
class CHSEAAnalyticalDataFiles;
class CHSEAData;
class CHSEASubsystemTable;
class CMElement;
class CMElementList;
class CObject;
class COctaveManager;
class CSolveProgress;
class CStdioFile;
class CUpdateLog;
class CWnd;
struct CPresetModelSource;

// The pages of the result-file wizard, in their order. A check of the files the wizard names
// answers kResultFilesRead when it read them, else the page whose files failed.
enum EResultFilePage {
    kResultFilesRead = -1,
    kEtaFilePage = 0,
    kModalDensityPage = 1,
    kWaveNumberPage = 2,
    kMassVolumePage = 3,
};
// Reads the files named in the set (its messages shown on failure): an EResultFilePage.
using ResultFileCheck = std::function<int(CHSEAAnalyticalDataFiles& files)>;

// The windows that belong to a model, one of each kind: its modeless table windows, the run
// dialog of the automatic hybrid process and the experimental CLF check.
enum class EModelWindow { GClfTable, ErrTable, LoopTable, ClfDipTable, AutoHPRun, ExpClfCheck, UpdateLog };
// The modeless windows of an excitation of a measured project: its loading-point comparison and
// its repeat-count estimate.
enum class EExcitationWindow { LPComparison, RepeatEstimate };

class ISystemContext {
public:
    virtual ~ISystemContext() = default;

    // ---- the current project ------------------------------------------------------------------
    // The project's root element; null when no project is open.
    virtual CMElement* GetProject() { return nullptr; }
    // The project's own band set; null without a project.
    virtual COctaveManager* GetProjectBands() { return nullptr; }
    // The project's subsystem table ("Subsystems"); null without a project.
    virtual CHSEASubsystemTable* GetProjectSubsystems() { return nullptr; }
    // The type of the subsystem of the imported model that the name (with any wave suffix)
    // names; -1 when it names none. bAppend appends the wave sign the project gives the
    // subsystem to a name without one.
    virtual int GetSubsystemType(CString& strName, BOOL bAppend) { return -1; }
    // Whether the name, with any wave suffix removed, is a subsystem of the imported model.
    virtual BOOL IsProjectSubsystem(LPCTSTR lpszName) { return FALSE; }
    // The name with the wave sign the project gives the subsystem; the name itself when it has
    // a wave suffix already or names no subsystem of the project.
    virtual CString GetNameWithWaveSign(LPCTSTR lpszName) { return CString(lpszName); }
    // Whether the subsystem is one of the project's input subsystems.
    virtual BOOL IsInputSubsystem(LPCTSTR lpszName) { return FALSE; }
    // Whether the subsystem is one of the project's target subsystems.
    virtual BOOL IsTargetSubsystem(LPCTSTR lpszName) { return FALSE; }
    // Fills the table with every input subsystem of the project (all groups of both input
    // lists), with the wave signs the project gives them when asked; empty without a project.
    virtual void GetInputSubsystemList(CHSEASubsystemTable* pTable, BOOL bWithWaveSigns) {}
    // Whether the imported model joins the two subsystems.
    virtual BOOL IsConnected(LPCTSTR lpszFirst, LPCTSTR lpszSecond) { return FALSE; }
    // Fills the table with the subsystems the imported model joins to the named one, in the
    // project's order; empty without a project.
    virtual void GetConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table) {}
    // The same for the subsystems joined directly (a direct connection, no transmission path);
    // by default those GetConnectedSubsystems gives.
    virtual void GetDirectlyConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table) {
        GetConnectedSubsystems(lpszName, table);
    }
    // Fills the table with the names of the project's networks, without wave signs; empty
    // without a project.
    virtual void GetNetworkNames(CHSEASubsystemTable& table) {}
    // Whether a network diagram of the project is open in a window with the data set as its
    // current data.
    virtual BOOL IsShownInNetworkWindow(const CMElement* pData) { return FALSE; }
    // Whether the project names structural subsystems with their flexural wave suffix.
    virtual BOOL UsesFlexuralWaveNames() { return FALSE; }
    // The subsystem element of the imported model that the name (with any wave suffix) names;
    // null when none (bReport: with a message). bWriteBack gives the name its wave sign.
    virtual CMElement* FindModelSubsystem(CString& strName, BOOL bReport, BOOL bWriteBack) { return nullptr; }
    // The project's SEA model with the serial number; null when none.
    virtual CHSEAData* FindSEAModel(int nSerialNumber) { return nullptr; }
    // The project's analytical SEA model and experimental SEA data; null when none (nothing is
    // created).
    virtual CHSEAData* GetAnalyticalModel() { return nullptr; }
    virtual CHSEAData* GetExperimentalData() { return nullptr; }

    // ---- options ------------------------------------------------------------------------------
    // Spectra show levels in decibels.
    virtual BOOL IsShowingDecibels() { return FALSE; }
    // The SEA model options of the project: keep CLF reciprocity, copy symmetrically, ignore
    // zero CLFs; the defaults without a project.
    virtual BOOL KeepsClfReciprocity() { return FALSE; }
    virtual BOOL CopiesSymmetrically() { return TRUE; }
    virtual BOOL IgnoresZeroClfs() { return TRUE; }
    // The project option ERMeasurement: 0 when energy ratios are measured on one side only
    // (1 without a project).
    virtual int GetERMeasurement() { return 1; }
    // The process method of the band (0 without one).
    virtual int GetProcessMethod(int nBand) { return 0; }
    // The convergence tolerance of the matrix solver.
    virtual double GetSolverTolerance() { return 1e-50; }
    // The acquisition channel limit of the project's options (the registry default, 64,
    // without a project).
    virtual int GetDaqMaxChannels() { return 64; }
    // Sets the channel limit of the project's options in memory (the registry is not written);
    // nothing without a project.
    virtual void SetDaqMaxChannels(int nChannels) {}
    // The application's option key below HKEY_CURRENT_USER, where the user's defaults live
    // (without an application: the key of the maker's default registry name).
    virtual CString GetOptionsKeyPath() { return CString("Software\\Tarvelle and Associates\\KELVOR2\\Settings"); }

    // ---- folders and log files ----------------------------------------------------------------
    // The project's log-files folder (empty: no logs are written) and its update and error
    // logs ("_upd.log", "_err.log").
    virtual CString GetLogFilesFolder() { return CString(); }
    virtual CString GetUpdateLogPath() { return CString(); }
    virtual CString GetErrorLogPath() { return CString(); }
    // The temporary-files folder where the tools write their traces; empty: no traces. While a
    // run has fixed it (FixTempFilesFolder) it is the run's folder, whatever the context holds
    // meanwhile; any thread may ask.
    CString GetTempFilesFolder();
    // The experimental data folder of entry nIndex of the project's folder list; the default
    // experimental data folder for an index outside the list; empty when there is none.
    virtual CString GetExpDataFolder(int nIndex) { return CString(); }
    // The path of the project document; empty without one.
    virtual CString GetProjectPathName() { return CString(); }
    // The program's version text ("%d.%d.%d build(%d)") and the modification time of its file
    // (seconds since 1970); empty and 0 when unknown.
    virtual CString GetProgramVersion() { return CString(); }
    // The program's version text as the headers of its text files carry it: the file
    // description and the build string; empty when unknown.
    virtual CString GetAppVersionText() { return CString(); }
    // The product version of the program, "%d.%d.%d build(%d)"; empty when it has none.
    virtual CString GetProductVersion() { return CString(); }
    virtual long long GetProgramFileTime() { return 0; }
    // The program file's name with its extension; empty when unknown.
    virtual CString GetProgramFileName() { return CString(); }

    // ---- messages and logs --------------------------------------------------------------------
    // A message for the user (nID the text's resource id, 0 for a plain text), already
    // formatted. The default shows it in the window system's message box.
    virtual void ShowMessage(UINT nID, const CString& strText);
    // The same for an error: the default's message box carries the error icon.
    virtual void ShowErrorMessage(UINT nID, const CString& strText);
    // A warning with OK (and Cancel when asked); the button's id. The default uses the window
    // system's message box.
    virtual int ShowWarningBox(LPCTSTR lpszMessage, BOOL bWithCancel, LPCTSTR lpszCaption);
    // Appends the text at the end of the output pane (nothing without one).
    virtual void Output(const CString& strText) {}
    // Empties the output pane (nothing without one).
    virtual void ClearOutput() {}
    // Appends the text to an output window the caller was given (a log file's echo window).
    virtual void EchoToWindow(CEditLogWnd* pWnd, const CString& strText) {}
    // The output pane as a log file's echo window; null without one.
    virtual CEditLogWnd* GetOutputLogWnd() { return nullptr; }
    // Records a line of the command log: the command and nCount texts (LPCTSTR) in ap.
    virtual void AddCommandLogV(int nCommand, int nCount, va_list ap) {}
    void AddCommandLog(int nCommand, int nCount, ...);

    // ---- windows, dialogs and progress --------------------------------------------------------
    // The main frame's progress of a long operation: range, begin, text, step, end. Reports from
    // threads other than the user-interface thread go nowhere.
    virtual void SetMainProgressRange(int nLower, int nUpper) {}
    virtual void BeginMainProgress() {}
    virtual void SetMainProgressText(LPCTSTR lpszText) {}
    virtual void StepMainProgress() {}
    virtual void EndMainProgress() {}
    // Tells the project's views of a change (hint and object).
    virtual void UpdateViews(LPARAM lHint, CObject* pHint) {}
    // The progress window of a solve (band count, parent, cancel enabled); null for none.
    virtual CSolveProgress* CreateSolveProgress(int nBands, CWnd* pParent, int nCancelEnabled) { return nullptr; }
    // The single progress window with its Cancel button: open (or keep) it, its range and step,
    // its title, phase and message lines, the user's cancel (answered once), a step, close it.
    // Without a window nothing is shown and nothing is cancelled.
    virtual void OpenProgressWindow() {}
    virtual void SetProgressWindowRange(int nLower, int nUpper, int nStep) {}
    virtual void SetProgressWindowTitle(LPCTSTR lpszText) {}
    virtual void SetProgressWindowPhase(LPCTSTR lpszText) {}
    virtual void SetProgressWindowMessage(LPCTSTR lpszText, BOOL bRefresh) {}
    virtual BOOL IsProgressWindowCancelled() { return FALSE; }
    virtual void StepProgressWindow() {}
    virtual void CloseProgressWindow() {}
    // Where a new analytical model comes from: a preset source (automation, tests) or the
    // model-information dialog. IDOK with the source filled in (a project of the sibling
    // application is acquired first: the source then names the model file it exported),
    // IDCANCEL otherwise.
    virtual int ChooseModelSource(CPresetModelSource& source);
    // Whether the model source was preset (no dialog asks the user).
    virtual BOOL IsModelSourcePreset() { return FALSE; }
    // The result-file wizard filling the data-file set; IDCANCEL when there is none. A wizard
    // given a check runs it on OK and stays open on the page at fault until the check reads the
    // files (a wizard without one leaves the reading to the caller).
    virtual int RunResultFileWizard(CHSEAAnalyticalDataFiles& files, LPCTSTR lpszBasePath, BOOL bViewOnly,
                                    const ResultFileCheck& check);
    // Adds the history of the project a model came from to the current project's history (the
    // entry gets a reference of its own); nothing without a project.
    virtual void AddProjectHistory(CMElement* pEntry) {}
    // Shows the model's table window of that kind (made when none is open; pData for the error
    // table); FALSE when it cannot be made.
    virtual BOOL ShowModelWindow(CObject* pModel, EModelWindow nKind, CWnd* pParent, CMElement* pData) { return FALSE; }
    // Closes the model's window of that kind; FALSE when none was open.
    virtual BOOL CloseModelWindow(CObject* pModel, EModelWindow nKind) { return FALSE; }
    // Closes every window that belongs to the model (it is being destroyed).
    virtual void CloseWindowsOf(CObject* pModel) {}
    // Sends a message to the model's window of that kind and waits for its handling, also from
    // a worker thread (the window's thread handles it); 0 when none is open.
    virtual LRESULT SendModelWindowMessage(CObject* pModel, EModelWindow nKind, UINT message, WPARAM wParam) {
        return 0;
    }
    // A new modeless window of that kind for the excitation (the comparison with the project's
    // options-editable flag), made and refreshed but not shown; null when none can be made.
    virtual CWnd* CreateExcitationWindow(CMElement* pExcitation, EExcitationWindow nKind, CWnd* pParent,
                                         BOOL bOptionsEditable) {
        return nullptr;
    }
    // Shows or hides, activates, recomputes and destroys a window made above.
    virtual void ShowExcitationWindow(CWnd* pWindow, BOOL bShow) {}
    virtual void ActivateExcitationWindow(CWnd* pWindow) {}
    virtual void RefreshExcitationWindow(CWnd* pWindow) {}
    virtual void DestroyExcitationWindow(CWnd* pWindow) {}
    // Lists the eta-matrix corrections of a model per band (cancel enabled or not); IDOK or
    // IDCANCEL. The default accepts without asking.
    virtual int ShowEtaMatrixCorrections(CHSEAData* pModel, const CEtaMatrixCheck& check, BOOL bCancelEnabled);

    // ---- the updating tools -------------------------------------------------------------------
    // The global CLFs of the measured pairs that the measured energy ratios give for the model
    // (the global-CLF generator's data pass): a data set of CLF spectra with one reference for
    // the caller; null when there are none or no generator is installed.
    virtual CHSEAData* GenerateMeasuredGlobalClfs(CHSEAData* pModel) { return nullptr; }
    // The CLF correction of the updating tools over the model in the band (-1 all bands), with
    // its trace written to the path when one is given: 1 when nothing needed correcting or the
    // corrections were applied, 0 when applying them failed. Without a correction tool nothing
    // needs correcting.
    virtual int CorrectModelClfs(CHSEAData* pModel, int nBand, LPCTSTR lpszTracePath) { return 1; }
    // Whether a correction tool is installed, so that CorrectModelClfs does correct.
    virtual BOOL HasClfCorrection() { return FALSE; }
    // The transmission-CLF breakdown of the cavity pair (names) written to the open text file:
    // 1 when it was computed and written, 0 when it does not apply (no transmission CLF of the
    // pair, no structure shared by the two) or without the tool.
    virtual int CalcTransmissionClfs(CHSEAData* pModel, LPCTSTR lpszFirst, LPCTSTR lpszSecond, CStdioFile* pFile) {
        return 0;
    }

    // ---- the initial-model tool -------------------------------------------------------------
    // What the initial-model tool asks of the project and its document. Without a project each
    // answers nothing (no element, no model, empty tables, FALSE).
    // A data set read from a text data file of the project's format and added to the project
    // (logged); null when the file cannot be read.
    virtual CMElement* ImportProjectTextData(LPCTSTR lpszPath) { return nullptr; }
    // A new Hybrid SEA model from the list (the first entry the base, the others merged in
    // order), connected by the project's subsystem table, computed (bAsk: its eta-matrix check
    // may ask), added to the project and logged; null when the list is empty or the model cannot
    // be built.
    virtual CHSEAData* CreateModelFromDataSets(CMElementList* pList, BOOL bAsk) { return nullptr; }
    // The multi-experiment CLFs of the target from the partners (a data set of kind 95 added to
    // the project; bReverse: the reverse CLFs too), and the multi-experiment ERs of the inputs
    // with the excluded sources left out (kind 93, added); null when the calculation fails.
    virtual CMElement* CalcMultiExpClfs(LPCTSTR lpszTarget, CHSEASubsystemTable* pPartners, BOOL bReverse = FALSE) {
        return nullptr;
    }
    virtual CMElement* CalcMultiExpERs(CHSEASubsystemTable* pInputs, CHSEASubsystemTable* pExclude) { return nullptr; }
    // The project's target subsystems, its structural and acoustic input subsystems (all
    // groups), and its structural input groups one by one; each empties the table first.
    virtual void GetTargetSubsystems(CHSEASubsystemTable& table) {}
    virtual void GetStructureInputSubsystems(CHSEASubsystemTable& table) {}
    virtual void GetAcousticInputSubsystems(CHSEASubsystemTable& table) {}
    virtual int GetStructureInputGroupCount() { return 0; }
    virtual void GetStructureInputGroup(int nGroup, CHSEASubsystemTable& table) {}
    // The subsystems the imported model joins to the named one, by type: filter 5 drops type 6,
    // 8 keeps type 6 only, another value t keeps type t only.
    virtual void GetConnectedSubsystemsOfType(LPCTSTR lpszName, CHSEASubsystemTable& table, int nFilter) {}
    // The plates (shell names) of the area junctions that carry the mass law between the two
    // subsystems in the imported model; FALSE when there is no imported model.
    virtual BOOL GetMassLawPlates(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEASubsystemTable& table) { return FALSE; }
    // A DWORD value of the program's options key; FALSE when it is missing.
    virtual BOOL ReadRegistryOption(LPCTSTR lpszName, int& nValue) { return FALSE; }
    // The project options' small value (default 1e-10) and its source-to-acoustic coupling.
    virtual double GetSmallValue() { return 1e-10; }
    virtual void SetSmallValue(double dValue) {}
    virtual BOOL GetSrcAcCoupling() { return FALSE; }
    // The document recalculates the experimental data (views told; failure reported): TRUE
    // when it did.
    virtual BOOL RecalcExpData() { return FALSE; }
    // Marks the project document modified.
    virtual void SetProjectModified() {}
    // Saves the project document as its save command does. bQuiet (automation): a project that
    // has no file yet is not saved, so no Save As dialog holds the caller. TRUE when saved.
    virtual BOOL SaveProjectDocument(BOOL bQuiet) { return FALSE; }
    // One result of the model per name (1 W at that subsystem), each solved and added to the
    // project: with bAnnounce told to the views and logged, without bQuiet with the main
    // window's progress, nRecalcMode 0 solved with Update, 1 with Recalc. FALSE when it cannot
    // run (no model, no names, no solver installed).
    virtual BOOL Calc1WResults(CHSEAData* pModel, const CHSEASubsystemTable& names, BOOL bAnnounce, BOOL bQuiet,
                               int nRecalcMode) {
        return FALSE;
    }

    // ---- model updates and the global-CLF generator ---------------------------------------------
    // Hands the update log of the model to the project: applied record by record (with bApply;
    // else only kept), written to the command log and, with bRecalc, the model's results
    // recalculated. TRUE when the model holds the log; on FALSE the caller still owns it.
    // Without a project nothing takes the log.
    virtual BOOL UpdateModel(CHSEAData* pModel, CUpdateLog* pLog, BOOL bApply, BOOL bRecalc) { return FALSE; }
    // The project recalculates the model's results whose automatic recalculation is on, each
    // with its multiple-input-power method set to bMultiInputPower first. FALSE when a solve
    // failed or there is no project.
    virtual BOOL RecalcModelResults(CHSEAData* pModel, BOOL bMultiInputPower) { return FALSE; }
    // The IDC method of the global-CLF generator over the model for the pair (names as listed):
    // 1 with the global CLFs of n bands, 0 (values untouched) when the source has no result of
    // the model, equation a fails or no generator is installed.
    virtual int CalcIdcGclf(CHSEAData* pModel, LPCTSTR lpszSource, LPCTSTR lpszTarget, int n, double* pGclf) {
        return 0;
    }
    // The generator's marker regeneration over the model in the flagged bands (flags[k] == 1),
    // handed to the project as one update log: the number of records applied, 0 when nothing
    // changed, the project refused the log or no generator is installed.
    virtual int RegenerateGlobalClfMarkers(CHSEAData* pModel, const int* pFlags, int nCount) { return 0; }

    // ---- the automatic hybrid process -----------------------------------------------------------
    // Saves the project document on the user-interface thread without asking (the caller
    // waits): 1 saved, 0 not saved because the project has no file yet (or there is none), -1
    // when the save failed, with strFailure then saying why (the file and the cause; the file
    // on disk keeps its last complete save).
    virtual int SaveProjectQuietly(CString& strFailure) {
        strFailure.Empty();
        return 0;
    }
    // Writes the project as it stands, in memory, to a file of its own on the user-interface
    // thread (the caller waits), as a save would write it but leaving the document, its file,
    // its path and its modified flag as they are: 1 written, 0 when there is no project
    // document, -1 when the file could not be written, with strFailure saying why.
    virtual int WriteProjectCopy(LPCTSTR /*lpszPath*/, CString& strFailure) {
        strFailure.Empty();
        return 0;
    }
    // The model check after a run, on the user-interface thread (the caller waits): the data
    // tree opens the model's experimental CLF check (message 9230, WPARAM 0) and, when it is
    // open, the check gets the target and runs (WPARAM 1). 1 when the check ran, 0 when none.
    virtual int CheckModelAfterRun(CHSEAData* pModel, LPCTSTR lpszTarget) { return 0; }
    // The text of the program option whose value name is the text of the string; empty when the
    // option is missing.
    virtual CString ReadOptionString(UINT nNameID) { return CString(); }

    // ---- multiple input powers ------------------------------------------------------------------
    // The input powers of a result of a Hybrid SEA model rewritten for the couples of its source
    // in the masked bands (nBands entries, 1 solves a band; null: every band) by the updating
    // tools: kMultipleInputPowersSet when the powers were rewritten, kMultipleInputPowersSolved
    // when the modal energies of the masked bands were written with them too (no band solve is
    // left to do), kMultipleInputPowersNone when no tool is installed (nothing changed).
    enum { kMultipleInputPowersNone = 0, kMultipleInputPowersSet = 1, kMultipleInputPowersSolved = 2 };
    virtual int CreateMultipleInputPowers(CHSEAData* pResult, const int* pMask, int nBands) {
        return kMultipleInputPowersNone;
    }

    // ---- the multi-experiment CLF update -------------------------------------------------------
    // Brings the model's direct CLFs in line with the recomputed transmission-CLF data of the
    // project for the band (-1 all bands), its debug trace written to the path when one is
    // given, and recalculates the model's results when asked: 1 when the model took the
    // changes, 0 when there was nothing to change, the user stopped the run or the model
    // refused them. Without the updating tools nothing is changed (0).
    virtual int UpdateMultiExpClfs(CHSEAData* pModel, int nBand, BOOL bUpdateResults, LPCTSTR lpszTracePath) { return 0; }
    // The document gives every SEA experiment its subsystem positions in the experimental data
    // anew (before RecalcExpData); nothing without a project document.
    virtual void UpdateExpSubsystemIndex() {}
    // A question with Yes and No (nID the text's resource id, the text already formatted), with
    // a warning icon: IDYES or IDNO. The default asks through the window system's message box.
    virtual int AskYesNo(UINT nID, const CString& strText);

    // ---- automation ---------------------------------------------------------------------------
    // The application automation object; null when there is none.
    virtual CCmdTarget* GetApplicationObject() { return nullptr; }

protected:
    // The temporary-files folder the context holds now (GetTempFilesFolder answers it when no
    // run has fixed one).
    virtual CString GetCurrentTempFilesFolder() { return CString(); }
};

// The installed context, or the default one.
ISystemContext& GetSystemContext();

// A run of the automatic hybrid process fixes the temporary-files folder at its start (a copy
// of the context's folder then) and lets it go at its end: the run writes all its logs and
// tables into one folder, and no thread of it reads the context's folder while another
// reassigns it.
void FixTempFilesFolder(const CString& strFolder);
void ReleaseTempFilesFolder();
// Installs the context (null: the default); returns the previous one (null for the default).
// Not owned.
ISystemContext* SetSystemContext(ISystemContext* pContext);

// Installs a context for the lifetime of a scope, then puts the previous one back (tests).
class CScopedSystemContext {
public:
    explicit CScopedSystemContext(ISystemContext* pContext) : m_pPrevious(SetSystemContext(pContext)) {}
    ~CScopedSystemContext() { SetSystemContext(m_pPrevious); }
    CScopedSystemContext(const CScopedSystemContext&) = delete;
    CScopedSystemContext& operator=(const CScopedSystemContext&) = delete;

private:
    ISystemContext* m_pPrevious;
};
