// COrvaneDoc: the project document, the one document of the "KELVOR" template. It owns the
// project root (CHSEAProject), reads and writes the project file (".orv"), makes new projects,
// keeps the application's project name and folders in step with the file's path, and opens the
// project's other windows (data tables, networks, 3D model windows, text pads, containers,
// sensors), closing them all when it closes.
//
// File form: "ORV", 0x00, four version characters of the program's product version, two DWORDs
// (written 0; loading sets the data-set serial counter to the larger), then the project root as
// one archive object. A file that does not start with "ORV" and 0x00 is no project file.
#pragma once

#include <memory>
#include <vector>

#include "platform/com/AutomationDecl.h"
#include "platform/com/Variant.h"
#include "platform/ui/Document.h"

class CASEAModelData;
class CCmdUI;
class CMDIFrameWnd;
class CHSEAData;
class CHSEAExpSet;
class CHSEAGeneralData;
class CHSEAModelData;
class CHSEAOptions;
class CHSEAResultData;
class CHSEASubsystemTable;
class CMElementList;
class COctaveManager;
class CSEAModelData;
class CHSEAProject;
class CMElement;
class CHSEATableData;
class CHSEATextPad;
class CHSEADocCntr;
class CHSEANetwork;
class CHSEADaqData;
class CHSEAExp;
class CHSEAExpSet;
class CIEExpSet;
class CDAQExperiment;
class CSensorGroup;
class CTime;
class CWnd;
class CProjectLock;
class COleDocument;
class COrvaneCntrItem;
class CView;

inline constexpr IID IID_IProjectFile = MakeGuid("{169835A9-6202-4A4E-B707-AA45CE56ED6A}");
class IProject;  // the project root's dual interface (HSEAProject.h)

// The project document's dual interface, in its slot order after IDispatch.
class IProjectFile : public IDispatch {
public:
    STDMETHOD(get_Path)(BSTR* pPath) PURE;
    STDMETHOD(put_Path)(BSTR path) PURE;
    STDMETHOD(get_Title)(BSTR* pTitle) PURE;
    STDMETHOD(put_Title)(BSTR title) PURE;
    STDMETHOD(get_Modified)(VARIANT_BOOL* pModified) PURE;
    STDMETHOD(put_Modified)(VARIANT_BOOL modified) PURE;
    STDMETHOD(get_Project)(IProject** ppProject) PURE;
    STDMETHOD(Save)() PURE;
    STDMETHOD(SaveAs)(BSTR path) PURE;
    STDMETHOD(Close)() PURE;

protected:
    ~IProjectFile() = default;
};

// The version characters of the project file's header from a product version text: "%c.%c.%c"
// into "0000" (the third only when its "." follows the second character directly).
void MakeProjectFileVersion(LPCTSTR lpszProductVersion, char szVersion[4]);

class COrvaneDoc : public CDocument {
    DECLARE_DYNCREATE(COrvaneDoc)
public:
    COrvaneDoc();
    // Closes the project version window, tells the main window (1747) and releases the project.
    ~COrvaneDoc() override;

    CHSEAProject* GetProject() const { return m_pProject; }
    // The runtime class name, "COrvaneDoc".
    virtual CString ClassName() const;

    // ---- the file -------------------------------------------------------------------------------
    void Serialize(CArchive& ar) override;
    // A new project (CreateNewProject) saved to its file; the command log records it and starts
    // a new temporary copy. FALSE without the application object, when the dialog is cancelled or
    // anything on the way fails (nothing is recorded then).
    BOOL OnNewDocument() override;
    // Reads the project; a file that cannot be read leaves the document without a project. While
    // the application starts up nothing is read. Afterwards the main frame lists the networks,
    // the command log reloads, and (for a user) the version window shows a version difference.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // The project's name and folders follow the path, then the file is replaced in one step (a
    // failed save leaves the old file whole, says so and puts the old path back); the command log
    // is written beside it.
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    // Closes the project's other windows and the command log's temporary copy, then the document
    // itself; the document goes when no automation client holds it any more.
    void OnCloseDocument() override;
    // Refused (with a message) while the automatic hybrid process runs on a model of the project.
    BOOL SaveModified() override;
    // Modified also when automation calls since the document was last clean changed the project
    // (app/AutomationChangeWatch.h); every setting of the flag is told to that watch.
    BOOL IsModified() override;
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    // Saves the project under its path without a box: a failure's reason (the file and the
    // cause) goes into strFailure, and the file on disk keeps its last complete save.
    BOOL SaveWithoutBox(CString& strFailure);
    // Opened while another program holds the project (its mark beside the file): saves under
    // the project's path are refused, with ReadOnlyText saying who holds it.
    BOOL IsReadOnly() const { return m_bReadOnly; }
    CString ReadOnlyText() const;
    // The title is the file's name, with "(read-only)" while another program holds the project
    // (string IDS_READ_ONLY_TITLE, %s the file's name).
    void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    enum : UINT { IDS_READ_ONLY_TITLE = 9694 };
    // For the opens while the scope lives: a project another program holds opens read-only
    // instead of being refused (a request of another program that asked for it).
    class CReadOnlyOpenScope {
    public:
        CReadOnlyOpenScope(bool bAllow) : m_bOuter(s_bOpenReadOnly) { s_bOpenReadOnly = bAllow; }
        ~CReadOnlyOpenScope() { s_bOpenReadOnly = m_bOuter; }
        CReadOnlyOpenScope(const CReadOnlyOpenScope&) = delete;
        CReadOnlyOpenScope& operator=(const CReadOnlyOpenScope&) = delete;

    private:
        bool m_bOuter;
    };
    void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;
    // While a run of the automatic hybrid process is under way the document's own commands and
    // saving, closing and the save's command wait for its end: disabled, and refused with the
    // run's message when sent. The run saves the project itself.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Whether the automatic hybrid process runs on a model of this project.
    BOOL IsAHPRunOfProject() const;
    void OnFinalRelease() override;

    // The new-project dialog (or, in quiet mode, the application's name and folder), the folders,
    // the project root, the analytical model from the imported model, the model type, and the
    // first save. FALSE when any step fails.
    BOOL CreateNewProject();
    // The project root takes the path as name; the application's project folder (and, when empty,
    // its name) and its four folders follow the path; missing folders are made (reported when that
    // fails).
    void SetProjectPath(LPCTSTR lpszPathName);
    // Save As into a new project folder (new-project dialog in mode 1): the old folder joins the
    // project's measurement folders, each experiment's runs so far stay below its folder split,
    // and the measured files of every folder the runs read from are copied into the new project's
    // data folder, which the list then names in their place. A failed copy (reported) or save
    // puts the experiments and the list back.
    BOOL SaveProjectAs();
    // After a new or replaced analytical model: with more than one input subsystem and update
    // model type 2 (and the user's OK unless quiet), the couplings are aligned and the pairs of
    // the interior models reset.
    void CheckModelType();
    // Shows the output bar's "Output" pane and appends the text; bFlag has no effect.
    void ShowOutputText(LPCTSTR lpszText, BOOL bFlag = TRUE);

    // ---- the project's windows (null when the template, document or frame cannot be made) -----
    // The "DataTable" window of a table element (brought back when open); the window that asked
    // for it, if any, is told of pastes into the table.
    CFrameWnd* OpenDataTable(CMElement* pElement, int nDisplayMode, CWnd* pNotifyWnd = nullptr);
    // The "NetworkView" window of a network (brought back when open).
    CFrameWnd* OpenNetworkView(CHSEANetwork* pNetwork);
    // The 3D model window of the imported model ("ModelView2" for a model read from the XML
    // model file, else "ModelView"); one of each.
    CFrameWnd* OpenModelView();
    // The "TextPad" window of a text pad element (brought back when open).
    CFrameWnd* OpenTextPad(CHSEATextPad* pTextPad);
    // The "SensorView" window of the experimental data; one at a time.
    CFrameWnd* OpenSensorView(CHSEADaqData* pExpData);
    // The "DAQSystem" measurement window over the experiments (CDAQExperiment elements) in mode
    // 0 (new measurement), 1, 2 (open measured data) or 3; lpszShared names the source subsystem
    // the experiments share (used with two or more). Null without the analytical model (with its
    // message) or the experimental data, when the window cannot be made, or when an experiment of
    // mode 0 or 1 has no measured project to measure into.
    CFrameWnd* OpenDAQExperiments(const std::vector<CMElement*>& experiments, int nMode, LPCTSTR lpszShared);
    // OpenDAQExperiments with the one experiment and no shared name.
    CFrameWnd* OpenDAQWindow(CMElement* pExperiment, int nMode);
    // Reads the experiment's measured data file and opens it in mode 2; null for a null
    // experiment, one whose window is open, or a file that cannot be read.
    CFrameWnd* OpenDAQExperiment(CMElement* pExperiment);
    // The coherence table of the experiment kind (0 loss factors, 1 target energies) over the
    // runs of the project's experiments of that kind; nothing when it is open. FALSE when it
    // cannot be opened (no experimental data, no coherence data: reported).
    BOOL OpenCoherenceTable(int nKind, CWnd* pParent);
    // The first data tree view of the document, else the last view; null without views.
    CView* FindDataTreeView();

    // ---- the channel database of the experimental data ----------------------------------------
    // Reads the channel database from a text file or workbook; after a successful read the
    // experimental data records the file's version under "IMPORTED FILE\\QTU CHANNEL SETTING".
    // The run's report goes to the output pane either way. FALSE without experimental data.
    BOOL ImportQtuChannelSettings(LPCTSTR lpszPath);
    // Writes the channel database as text, titled with the time and the program's version; the
    // report goes to the output pane.
    BOOL ExportQtuChannelSettings(LPCTSTR lpszPath);
    // With an analytical model every network frame gets message 9216 (the data set, 0); without
    // one every network window is closed.
    void RefreshNetworkViews(CObject* pDataSet);

    // ---- experiment sets (OrvaneDocExpSet.cpp) --------------------------------------------------
    // The experiment set of the subsystem in the experimental data, both made when missing (an
    // empty name asks the subsystem picker), announced with hint 2002; null when none results.
    CHSEAExpSet* AddExpSet(LPCTSTR lpszSubsystem);

    // ---- experimental data (OrvaneDocExpData.cpp) -------------------------------------------------
    // The project's experimental data; made when missing (with the project's bands and subsystem
    // table, added and announced with hint 2002). Null without a project.
    CHSEADaqData* GetOrCreateDAQData();
    // A new experiment set named from string 8100 with the first free number; hint 2002.
    CHSEAExpSet* AddNumberedExpSet();
    // A new numbered IE experiment set; hint 2002.
    CIEExpSet* AddIEExpSet();
    // The experimental data recalculated: its derived elements announced with 2003, then the
    // data itself with 2002 on success; on failure message 7281 when bReport. FALSE without
    // experimental data (its message) or when the recalculation failed.
    BOOL RecalcExpData(BOOL bReport);
    // Lists in the output pane the measurement runs of the experimental data whose measured data
    // files are missing (after notice 7409): the count listed, -1 when there is no experimental
    // data (its message) or the notice was not confirmed.
    int CheckExpData();

    // ---- velocity-data consistency checks (OrvaneDocVDC.cpp) ---------------------------------------
    // Each runs over the experimental data with the temporary-files folder for its logs; 1 when
    // the check ran and its switches were applied (the document is then modified), 0 otherwise
    // (also without experimental data).
    // The second check over every SEA experiment and the project's bands.
    int RunVDC2();
    // The majority vote of the switches over every DAQ experiment.
    int RunAutoVDConsistency();
    // The automatic sequence: check, vote, averaging methods and recalculation of what changed.
    int RunAVDCS();
    // The VDC result table of the experimental data in the output pane, followed by the
    // experiments whose velocity data could not be read, when there are any. FALSE without
    // experimental data.
    BOOL ShowVDCReport();
    // The DAQ experiment of the SEA experiment made (or read from its file) and announced; for
    // IE experiments it is returned, for the other kinds the new-experiment sheet (5321) opens
    // over it and null is returned. Null also (message 1022) while a run of the experiment has
    // its measurement window open, when the run cannot be made or there is no parent window.
    CDAQExperiment* CreateDAQExperiment(CHSEAExp* pExp, CWnd* pParent);
    // One new run for each SEA experiment of the list, all in one new-experiment sheet; FALSE
    // when the list is refused, a run's window is open (1022) or nothing could be opened.
    BOOL CreateDAQExperiments(const std::vector<CHSEAExp*>& list, CWnd* pParent);
    // The list's common kind and the subsystem every experiment names; FALSE with message 7669
    // (kinds differ) or 7670 (no common subsystem). An empty list is refused without a message.
    static BOOL CheckExperimentList(const std::vector<CHSEAExp*>& list, int& nKind, CString& strName);
    // The IE experiment of the names in the set (found or made, announced), its run with the
    // sensor groups and group numbers by name, the run's name (when given), info text and date
    // (when given; else the time the run is made).
    CDAQExperiment* AddIEExperiments(CHSEAExpSet* pSet, const CHSEASubsystemTable& names,
                                     const std::vector<int>& groupNumbers,
                                     const std::vector<const CSensorGroup*>& groups, LPCTSTR lpszName,
                                     LPCTSTR lpszInfo, const CTime* pDate = nullptr);
    // A planned IE experiment of the names in the set, its run with the sensor groups and
    // group numbers by name, the setting value (the run's data folder setting) and info text,
    // and the measurement window.
    CDAQExperiment* CreateExperimentFromPlan(CHSEAExpSet* pSet, const CHSEASubsystemTable& names,
                                             const std::vector<int>& groupNumbers,
                                             const std::vector<const CSensorGroup*>& groups, int nSetting,
                                             LPCTSTR lpszInfo);
    // The run's measurement file read again into the run (its settings carried over); the run,
    // or null when no file is found or it cannot be read (why: into *pError when given, else
    // shown).
    CDAQExperiment* ReadDAQExperimentFile(CDAQExperiment* pExperiment, CString* pError = nullptr);
    // Every SEA experiment's UseSelfData set from the subsystems of the experimental data.
    void UpdateExpSubsystemIndex();
    // The modal property dialog of the experiment set (IE property dialog for IE sets).
    void EditExpSetProperties(CHSEAExpSet* pSet, int nPage);
    // The experiment sets of every network's pairs, with the main frame's progress; hint 2230.
    void AddAllExpPairs();
    // The tab-separated table of the loading points each source point of each run measures;
    // empty when no run has calculation options with excitations.
    void BuildLoadingPointTable(CString& strText);
    // The channel table of all runs as text; FALSE without experimental data or runs.
    BOOL ExportChannelTable(LPCTSTR lpszPath);
    // The windows' share of these operations (the new-experiment
    // sheet, the property dialogs, the networks' experiment sets): installed by their owners.
    struct CExpDataHooks {
        // Opens the new-experiment sheet under the key (modeless, template 5321) with page 0,
        // the kind, the common name, the project, the runs and those of them made for the sheet;
        // FALSE when the key has one.
        BOOL (*pOpenNewExpSheet)(const void* pKey, CWnd* pParent, int nKind, LPCTSTR lpszName,
                                 CHSEAProject* pProject, const std::vector<CDAQExperiment*>& runs,
                                 const std::vector<CDAQExperiment*>& newRuns) = nullptr;
        // Closes the sheet of the key.
        void (*pCloseNewExpSheet)(const void* pKey) = nullptr;
        // The modal property dialog of the set (IE sets: the IE property dialog in mode 2).
        void (*pEditExpSetProperties)(CHSEAExpSet* pSet, CHSEAProject* pProject, int nPage, CWnd* pParent) = nullptr;
        // The network's experiment sets of its pairs in the experimental data.
        void (*pCreateNetworkExpSets)(CHSEANetwork* pNetwork, CHSEADaqData* pExpData) = nullptr;
    };
    static CExpDataHooks& GetExpDataHooks();

    // ---- container elements ---------------------------------------------------------------------
    // The container window of the element: brought back when open, made anew for an element
    // without a file (the user picks the document to embed), else opened from its file.
    CFrameWnd* OpenDocCntr(CHSEADocCntr* pElement);
    CFrameWnd* CreateDocCntr(CHSEADocCntr* pElement);
    // The container file in a window; message 8053 when there is no such file.
    CFrameWnd* OpenDocCntrFile(LPCTSTR lpszPathName);
    // The insert dialog, then a new item in the container document; message 700 when the item
    // cannot be made. Null when cancelled or failed.
    COrvaneCntrItem* InsertCntrItem(COleDocument* pContainer);
    // The properties dialog; on OK the element takes the edited path.
    void EditDocCntrProperties(CHSEADocCntr* pElement);
    // The container file of a new container: "<work folder>/<application>~<n>.hdc" with the
    // first number from the container counter on that names no file yet; the counter follows.
    static CString MakeContainerPath(LPCTSTR lpszAppName);

    static constexpr UINT kMsgDataChanged = 9216;
    // ---- commands of the main window that reach the document -----------------------------------
    enum : UINT {
        kCmdSensorView = 2150,
        kCmdOptions = 2084,
        kCmdExportExpDataText = 2107,
        kCmdCreateInitialModelMerged = 2600,
        kCmdCreateHSEAModel = 2204,
        kCmdDaqPicture = 2579,
        kCmdSelectSource = 2643,
        kCmdAddAllExpPairs = 2670,
        kCmdCreateInitialModel = 2692,
        kCmdSymmetricExpCopy = 2696,
        kCmdRecalcLoadingPoints = 2697,
        kCmdProjectVersion = 2698,
        kCmdRegisterTerminalUnits = 2699,
        kCmdAssignSensors = 2700,
        kCmdExpPlanListSelect = 2701,
        kCmdExpPlanListEdit = 2702,
        kCmdProjectHistory = 2706,
        kCmdOptimalLoadingPoints = 2709,
        kCmdDaqOptionTable = 2710,
        kCmdAddInManager = 2711,
        kCmdExportExpPlan = 2714,
        kCmdImportExpPlan = 2715,
    };
    // View hints: an element added or changed, removed or recomputed, the views rebuilt, and an
    // element renamed (its label shows the new name; nothing else changes).
    enum : LPARAM { kHintChanged = 2002, kHintRemoved = 2003, kHintReset = 2230, kHintRenamed = 2231 };

    // The dialogs and tools of the windows and of the measurement and updating subsystems that
    // the commands and operations open. The windows install what exists; a missing one makes
    // its command end without changes (a dialog cancelled).
    struct CWindowHooks {
        // The options sheet on the options (string 1064 as title); IDOK after the pages stored
        // their values, with the per-band process-method changes (1: changed) and whether the
        // acquisition settings changed.
        int (*pOptionsSheet)(CHSEAOptions* pOptions, std::vector<int>& processChanges, BOOL& bDaqChanged) = nullptr;
        int (*pSelectSource)(CHSEAProject* pProject) = nullptr;
        // The merge-order dialog (5038) with its three switches; IDOK when the data sets' merge
        // order stands. With bUseDefaults its default order is taken without showing it.
        int (*pMergeOrder)(CHSEAProject* pProject, CHSEAData* pPreselected, int nFirst, int nSecond, int nThird,
                           BOOL bUseDefaults) = nullptr;
        // The energy check of a new result: shown modally when it has negative modal energies.
        void (*pEnergyCheck)(CHSEAResultData* pResult) = nullptr;
        // The subsystem picker (5208) with the list kind and caption; IDOK with the name.
        int (*pSelectSubsystem)(CHSEAProject* pProject, int nListKind, LPCTSTR lpszCaption, CString& strName) = nullptr;
        // The initial SEA model: from the merge list without a dialog, or (null list) through its
        // own dialog. The new model, or null.
        CHSEAModelData* (*pCreateInitialModel)(COrvaneDoc* pDoc, CMElementList* pMergeList) = nullptr;
        // The initial SEA model for automation: its dialog shown modeless as the run's progress
        // window while the creation runs (bSimple: from the databases, with the project saved
        // when it has a file; else the creation with its one retry). The new model, or null.
        CHSEAModelData* (*pRunInitialModel)(COrvaneDoc* pDoc, BOOL bSimple) = nullptr;
        // The measurement side's dialogs and tools on the experimental data, by command id
        // (2107 with a path, 2579 with a subsystem name, 2670 the experiment pairs of every
        // network, 2699 to 2702, 2709, 2710, 2714, 2715 with a path). TRUE when the command did
        // its work.
        BOOL (*pExpDataCommand)(UINT nCommand, COrvaneDoc* pDoc, CHSEADaqData* pExpData, LPCTSTR lpszArgument) = nullptr;
        // TRUE when pExpDataCommand does the work of the command: a command none of the installed
        // tools does stays disabled.
        BOOL (*pHasExpDataCommand)(UINT nCommand) = nullptr;
        // The loading-point selection and the batch recalculation over it (2697).
        BOOL (*pRecalcLoadingPoints)(COrvaneDoc* pDoc, const CHSEASubsystemTable& targets) = nullptr;
        void (*pAddInManager)() = nullptr;
        // Closes the add-in manager, which ends the add-ins started from it.
        void (*pCloseAddInManager)() = nullptr;
        // The coherence table of an experiment kind (0 or 1): whether it is open, and opening
        // it over the measured runs (FALSE, reported, when none has coherence data).
        BOOL (*pIsCoherenceTableOpen)(int nKind) = nullptr;
        BOOL (*pOpenCoherenceTable)(int nKind, const std::vector<CDAQExperiment*>& runs, CWnd* pParent) = nullptr;
        // The target of the model's open experimental CLF check (the model check after a run of
        // the automatic hybrid process); FALSE when the model shows none.
        BOOL (*pSetExpClfCheckTarget)(CHSEAModelData* pModel, LPCTSTR lpszTarget) = nullptr;
        // The secondary transmission-CLF dialog run modally on the document, its project and the
        // model; IDOK when its initialisation was applied (or there was nothing to initialise).
        int (*pSecondaryTrClfs)(COrvaneDoc* pDoc, CHSEAModelData* pModel) = nullptr;
        // The run dialog of the automatic hybrid process opened for the model with the settings
        // workbook imported and the run started: TRUE once the worker runs, FALSE when the
        // model has a dialog already or the run did not start.
        BOOL (*pRunAHP)(CHSEAModelData* pModel, LPCTSTR lpszSettings) = nullptr;
    };
    static CWindowHooks& GetWindowHooks();

    // The handlers of the commands above; each update handler enables its command by the rule
    // of its row (the project rule: a project is open; the experimental-data rule: the project
    // has experimental SEA data).
    afx_msg void OnSensorView();
    afx_msg void OnOptions();
    afx_msg void OnExportExpDataText();
    afx_msg void OnCreateInitialModelMerged();
    afx_msg void OnCreateHSEAModel();
    afx_msg void OnDaqPicture();
    afx_msg void OnSelectSource();
    afx_msg void OnAddAllExpPairs();
    afx_msg void OnCreateInitialModel();
    afx_msg void OnSymmetricExpCopy();
    // The symmetric copy of the experimental data, then their spectra rebuilt and the document
    // marked modified (command 2696 after its question, automation alone).
    void CopySymmetricExpData(CHSEADaqData* pExpData);
    afx_msg void OnRecalcLoadingPoints();
    afx_msg void OnProjectVersion();
    afx_msg void OnExpDataDialog(UINT nID);
    afx_msg void OnProjectHistory();
    afx_msg void OnAddInManager();
    afx_msg void OnExportExpPlan();
    afx_msg void OnImportExpPlan();
    afx_msg void OnUpdateProjectRule(CCmdUI* pCmdUI);
    // The command's own rule (experimental data; 2670 a project) while the tool that does its
    // work is installed: the measurement side's command hook, its symmetric copy or loading-point
    // recalculation, the subsystem picker of 2579, the sensor window's template.
    afx_msg void OnUpdateExpDataTool(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCreateInitialModelMerged(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCreateHSEAModel(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCreateInitialModel(CCmdUI* pCmdUI);
    // The source selection: FALSE when the dialog was not confirmed.
    BOOL SelectSource();

    // ---- operations on models and data sets ----------------------------------------------------
    // The merged result of the data sets in merge order (dialog switches 0, 1, 0); null when
    // cancelled or failed.
    CHSEAResultData* CreateMergedResult(CHSEAData* pPreselected);
    // A Hybrid SEA model merged from the data sets (switches 0, 0, 0); null when cancelled or
    // failed.
    CHSEAModelData* CreateHSEAModel(BOOL bUseDefaults);
    // The SEA model the merge-order dialog (switches 1, 0, 0) proposes, or the one chosen there
    // when pModel is null, takes the data sets in merge order through one update log, and the
    // document is marked modified; TRUE also when cancelled. FALSE (reported) when no merge-order
    // dialog is installed, or when the merge gave no update: nothing was merged.
    BOOL MergeByMergeOrder(CSEAModelData* pModel);
    // The close operations of the single-instance windows that look into the project: the
    // windows' owners register them (once each) and the document runs them when it goes.
    static void RegisterSingleInstanceClose(void (*pClose)());
    // The build number of the program that last saved the project; -1 when it does not tell.
    static int GetProjectBuild(const CHSEAProject* pProject);
    // Whether the merge-order dialog is installed, which the merges by merge order need.
    static BOOL HasMergeOrderDialog() { return GetWindowHooks().pMergeOrder != nullptr; }
    // A new general data set of kind 1 to 6 (not added); null for other kinds.
    CHSEAGeneralData* CreateGeneralData(LPCTSTR lpszName, int nKind);
    // The target model takes the listed data from the source; its update log records the merge.
    BOOL MergeSEAModels(LPCTSTR lpszTarget, LPCTSTR lpszSource, const std::vector<int>& changeTypes);
    CHSEAModelData* MakeExteriorModel(CHSEAModelData* pModel);
    // The model is a standard model again: flag cleared, "(+ Exterior model)" taken out of its
    // name, results recalculated.
    BOOL ChangeToStandardModel(CHSEAModelData* pModel);
    // A new analytical model from the application's model source in place of the project's one
    // (see the project's replacement), then the project is brought in line with it: experimental
    // data, Hybrid SEA models, subsystem tables, networks, children sorted by kind. Gives the
    // project's analytical model afterwards, null when it stopped early.
    CASEAModelData* ReplaceAnalyticalModel(BOOL bAsk, BOOL bReplace);
    BOOL ImportModelDataFile(LPCTSTR lpszPath);
    BOOL ImportExpDataIntoModel(LPCTSTR lpszPath, CHSEAModelData* pModel);
    // The experimental data recalculated (the experiment positions refreshed first with
    // bRefreshFirst) and applied to the model, then the secondary transmission-CLF dialog; on
    // its OK the measured CLFs of the model's Direct modifier records, the model's 1 W results
    // and its global CLFs anew. FALSE when a step fails, the dialog is not installed or it is
    // cancelled (the model then keeps what the steps before it applied).
    BOOL CreateSecondaryTrClfs(CHSEAModelData* pModel, BOOL bRefreshFirst);
    BOOL WriteTrClfReport(LPCTSTR lpszPath, CHSEAModelData* pModel, LPCTSTR lpszFirst, LPCTSTR lpszSecond);
    BOOL ImportLpTableByMacro();
    // The open-file dialog of data files; each file imported (or, with the second filter, handed
    // to the external module). FALSE when cancelled or nothing was read.
    BOOL ImportDataFiles();
    // The project-wide rename of the pairs, saved with the renamed measurement files: 1 done, 0
    // done with runs whose files could not follow (reported), -1 nothing changed (cancelled, or
    // the renaming stopped or the project could not be saved, each told).
    int RenameSubsystems(const CHSEASubsystemTable& oldNames, const CHSEASubsystemTable& newNames);
    // The project takes the bands (its dominant-path and power-contribution elements announced
    // as removed first); the experimental data, when there are any, are recalculated on them.
    void SetBands(COctaveManager* pBands);
    void AnnounceRemoved(CMElementList& list);
    void OpenErrorTable(CHSEAModelData* pModel, CWnd* pParent, CMElement* pValue);
    void OpenLoopTable(CHSEAModelData* pModel, CWnd* pParent);
    void OpenClfDipTable(CHSEAModelData* pModel, CWnd* pParent);
    // Adds or removes the links of the network so that they follow the project's connections.
    void UpdateNetworkLinks(CHSEANetwork* pNetwork);
    void UpdateNetworkLinks();


    // ---- automation (OrvaneDocAutomation.cpp; dispatch-map order gives the DISPIDs 1 to 27) ------
    // Members that need a project return null or FALSE without one; argument errors raise the
    // dispatch errors of core/AutomationArgs.h with the argument's position.
    CString AutoGetClassName();
    CString AutoGetPath();
    void AutoSetPath(LPCTSTR lpszPath);
    CString AutoGetTitle();
    void AutoSetTitle(LPCTSTR lpszTitle);
    BOOL AutoGetModified();
    void AutoSetModified(BOOL bModified);
    IDispatch* AutoGetProject();
    CString AutoGetAppVersion();
    BOOL AutoSave();
    BOOL AutoSaveAs(LPCTSTR lpszPath);
    // Closes the document. A modified project is never dropped silently: SaveChanges TRUE saves
    // it first (a failed save raises error 10 and nothing closes), FALSE discards it; without
    // SaveChanges a modified project of a program a person works in raises error 13 and stays
    // open and modified.
    void AutoClose(const VARIANT& saveChanges);
    IDispatch* AutoAddUserDefineData(LPCTSTR lpszName, short nKind);
    IDispatch* AutoMakeExtriorModel(const VARIANT& model);
    BOOL AutoChangeToStandardModel(const VARIANT& model);
    BOOL AutoRunAHP(const VARIANT& model, LPCTSTR lpszSettings);
    BOOL AutoIsAHPRunning();
    void AutoAbortAHP();
    IDispatch* AutoCalcMultiExpClfs(LPCTSTR lpszSubsystem, const VARIANT& names, LONG nCount, BOOL bOption,
                                    const VARIANT& flag);
    IDispatch* AutoCalcMultiExpERs(const VARIANT& names, LONG nCount, const VARIANT& names2, const VARIANT& count2);
    BOOL AutoDeleteElement(IDispatch* pElement);
    void AutoResetBrowserWindow();
    IDispatch* AutoCreateInitialModel();
    void AutoAddAllExpPair();
    IDispatch* AutoCreateNewHSEAModel();
    IDispatch* AutoCreateSimpleInitialModel();
    IDispatch* RunInitialModel(BOOL bSimple);
    void AutoCopySymmetricExpData();
    IDispatch* AutoImportDaqData(IDispatch* pExperiment, BOOL bOpenWindow);
    BOOL AutoFlattenHighFreqExpErs(const VARIANT& text);
    BOOL AutoReplaceASEAModel(LPCTSTR lpszPath, BOOL bFlag, BOOL bReplace);

protected:
    // Sends the message (wParam, 0) to every network frame of the frame (none without one).
    static void SendToNetworkFrames(CMDIFrameWnd* pMain, UINT nMessage, WPARAM wParam);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualOrvaneDoc, IProjectFile)
        STDMETHOD(get_Path)(BSTR* pPath) override;
        STDMETHOD(put_Path)(BSTR path) override;
        STDMETHOD(get_Title)(BSTR* pTitle) override;
        STDMETHOD(put_Title)(BSTR title) override;
        STDMETHOD(get_Modified)(VARIANT_BOOL* pModified) override;
        STDMETHOD(put_Modified)(VARIANT_BOOL modified) override;
        STDMETHOD(get_Project)(IProject** ppProject) override;
        STDMETHOD(Save)() override;
        STDMETHOD(SaveAs)(BSTR path) override;
        STDMETHOD(Close)() override;
    END_DUAL_INTERFACE_PART(DualOrvaneDoc)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IProjectFile)

    // The model argument of the model members: a name among the project's children (any case)
    // or a Hybrid SEA model object; error 2 for argument 1 otherwise.
    CMElement* HybridModelArgument(const VARIANT& model);

    // The fix-ups after the project was read: the report of negative CLFs, the maximum CLFs of
    // every Hybrid SEA model, the couplings, and the recalculation of updated models' results.
    // The steps after a project was read; nBuild is the build number of the program that last
    // saved it (-1 when the project does not tell), which the fix-ups of older projects need.
    void AfterLoad(int nBuild);
    // Projects of builds up to 15900 whose models name their subsystems by flexural waves, with
    // experimental modal densities: their Hybrid SEA models are not converted from that build's
    // form; they stay as they were read, and the Output pane names them.
    void ConvertOldExpData(int nBuild);

    void ReleaseProject();
    // The frame's window brought back (SW_RESTORE); the frame.
    static CFrameWnd* BringBack(CFrameWnd* pFrame);

    CHSEAProject* m_pProject = nullptr;  // one reference
    BOOL m_bClosed = FALSE;              // the document's own reference was given up
    CString* m_pSaveFailure = nullptr;   // while SaveWithoutBox runs: where its reason goes
    std::unique_ptr<CProjectLock> m_pLock;  // this program's mark of its open project
    BOOL m_bReadOnly = FALSE;               // another program holds the project
    CString m_strHolderPid, m_strHolderHost, m_strHeldPath;  // who, as its mark says, and the file
    static bool s_bOpenReadOnly;
    // Marks the file as open here before it is read; FALSE when it is not to be opened (held
    // elsewhere and the user or the request did not choose read-only).
    BOOL TakeProjectLock(LPCTSTR lpszPathName);
    // A save refused before anything was written: to the caller of SaveWithoutBox, else a box.
    void ReportSaveRefusal(const CString& strText);

    DECLARE_MESSAGE_MAP()
};
