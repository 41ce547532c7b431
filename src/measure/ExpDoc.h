// CExpDoc: the document of the measurement window. While the window is open it holds the
// measured projects of one or more experiments (one CExpProject per CDAQExperiment shown),
// saves them into their experiments' .daq files, computes their SEA parameters on request and,
// when the window closes, hands the results over to the experiments and derives the
// energy-ratio experiments of measured pairs.
//
// The document has no file of its own. Code that writes or reads .daq files also makes a bare
// one, without views, as the document of the archive.
//
// The windows of the measurement (its tree, the options and property sheets, the selection
// and picture dialogs, the data management dialog) and the application's services (the
// acquisition box, the sensor window, the recalculation of the project's experimental data)
// come through Hooks(); a hook left empty ends its command as a cancelled dialog would.
#pragma once

#include <memory>
#include <vector>

#include "measure/ExpOptions.h"
#include "measure/ExpProject.h"
#include "platform/ui/Document.h"

class CBaseDAQInterface;
class CDAQExperiment;
class CHSEASubsystemTable;
class CPictureElement;
class CPicturesFolder;
namespace ExpDocServices {
struct CReplacedRun;
}

class CExpDoc : public CDocument {
    DECLARE_DYNCREATE(CExpDoc)
public:
    // Hints of the measurement window's views: an element added (the element), an element
    // about to leave the tree (the element), the tree rebuilt (0), the tree cleared with every
    // side window and panel that shows a measured element (before projects are released).
    enum : LPARAM { kHintRebuild = 0, kHintAdded = 2002, kHintRemoved = 2003, kHintClearTree = 2004 };
    // Messages to the tree view: the parameter graph panel hides.
    enum : UINT { kMsgHideGraphPanel = 0x2407 };
    // Commands of the document.
    enum : UINT {
        kCmdSensorWindow = 2150,
        kCmdSubsystemPictures = 2579,
        kCmdCloseWindow = 2635,
        kCmdCalcSEAParameters = 2012,
        kCmdEditOptions = 2084,
        kCmdExportTransferFunctions = 2648,
        kCmdExportAutoSpectra = 2717,
        kCmdExportCrossSpectra = 2718,
    };

    // A modal sheet of the windows layer over one experiment (the options sheet, the property
    // sheets): run, then what it changed and how to apply it.
    class IExpSheet {
    public:
        virtual ~IExpSheet() = default;
        virtual INT_PTR DoModal() = 0;
        // Whether a page reports a change of the settings.
        virtual BOOL HasChanges() = 0;
        // Applies the pages' changes to the experiment.
        virtual void Apply() = 0;
        // The packed info text the sheet ended with (property sheets).
        virtual CString GetInfoText() { return CString(); }
    };

    struct CHooks {
        // The element selected in the measurement tree; null when none.
        CMElement* (*pGetCurrentElement)(CExpDoc* pDoc) = nullptr;
        // A check-list selection titled with the string id over the names; IDOK with the chosen
        // indexes, IDCANCEL otherwise.
        INT_PTR (*pSelectItems)(UINT nTitleID, const std::vector<CString>& names, std::vector<int>& chosen) = nullptr;
        // The options sheet (mode 0 editable, 1 read-only) and the property sheets (bIE: the IE
        // experiment's sheet) over the project's experiment.
        std::unique_ptr<IExpSheet> (*pCreateOptionsSheet)(CExpDoc* pDoc, CExpProject* pProject, int nMode) = nullptr;
        std::unique_ptr<IExpSheet> (*pCreatePropertySheet)(CExpDoc* pDoc, CDAQExperiment* pExperiment,
                                                           BOOL bIE) = nullptr;
        // The sensor property dialog over a channel's sensor copy; TRUE after OK (the record
        // edited in place).
        BOOL (*pEditSensor)(CExpData* pRecord) = nullptr;
        // The subsystem chooser and then the picture dialog over the names (command 2579).
        void (*pShowSubsystemPictures)(CExpDoc* pDoc, const CHSEASubsystemTable& names) = nullptr;
        // The data management dialog: run modally over an SEA experiment (mode 1; pFromRun, when
        // not null, the measured run whose energy ratios that experiment holds), close the
        // modeless one, refresh the modeless one.
        void (*pRunDataManagement)(CMElement* pSEAExperiment, int nMode, CDAQExperiment* pFromRun) = nullptr;
        void (*pCloseDataManagement)() = nullptr;
        void (*pRefreshDataManagement)() = nullptr;
        // The energy-ratio reference chooser of an IE experiment: the chosen slot or -1.
        int (*pChooseERatioSubsystem)(CDAQExperiment* pExperiment) = nullptr;
        // The sensor window of the project (command 2150).
        void (*pOpenSensorView)(CExpDoc* pDoc) = nullptr;
        // The application's acquisition box: make sure it is connected (FALSE on failure) and
        // its interface.
        BOOL (*pEnsureDAQConnection)() = nullptr;
        CBaseDAQInterface* (*pGetDAQInterface)() = nullptr;
        // The document's windows that close with it (data check, repeat-estimate list).
        void (*pCloseWindows)(CExpDoc* pDoc) = nullptr;
        // The project document after the window closed: recalculate its experimental data, update
        // its views and mark it modified.
        void (*pRefreshProjectDocument)(CDocument* pProjectDoc) = nullptr;
    };
    static CHooks& Hooks();

    CExpDoc();
    ~CExpDoc() override;
    CExpDoc(const CExpDoc&) = delete;
    CExpDoc& operator=(const CExpDoc&) = delete;

    // ---- what the opener sets ---------------------------------------------------------------
    void SetIdle(int n) { m_nIdle = n; }
    int IsIdle() const { return m_nIdle; }
    void SetProjectDocument(CDocument* p) { m_pProjectDoc = p; }
    CDocument* GetProjectDocument() const { return m_pProjectDoc; }
    void SetExpData(CMElement* p) { m_pExpData = p; }
    CMElement* GetExpData() const { return m_pExpData; }
    void SetOpenMode(int n) { m_nOpenMode = n; }
    int GetOpenMode() const { return m_nOpenMode; }

    // Empties the project list and appends the measured project of every experiment, in order;
    // sets the experiments' band sets from the project and decides whether the window may
    // measure and whether each project's options may be edited.
    void SetProjects(const std::vector<CDAQExperiment*>& experiments);
    // The name of the source subsystem the experiments share; null for none.
    void SetSharedSubsystem(LPCTSTR lpszName);
    const CString& GetSharedSubsystem() const { return m_strSharedSubsystem; }
    // The shared subsystem is named and the window holds more than one project.
    BOOL IsSharedMode() const;
    // Each project's band range from the project's band set.
    void InitBandRanges();

    // ---- projects -------------------------------------------------------------------------------
    CMTDAQProject& GetProjects() { return m_projects; }
    int GetProjectCount() const { return m_projects.GetCount(); }
    // Index below 0: the current project (the first without a current element); an index at or
    // beyond the count: the first project. Null without projects.
    CExpProject* GetProject(int nIndex);
    // The project an element of the measurement tree belongs to; the first project for any
    // other element (null included).
    CExpProject* FindProjectOf(CMElement* pElement);
    CMElement* GetCurrentElement();
    CPicturesFolder* GetPicturesFolder();
    // A picture of the file in the current project's "Pictures" folder (made when missing);
    // null for a null path or without a project.
    CPictureElement* AddPicture(LPCTSTR lpszPath);

    // ---- acquisition ----------------------------------------------------------------------------
    // The acquisition interface; null (message 7356 first when bReport) when none is connected.
    CBaseDAQInterface* GetDAQInterface(BOOL bReport);
    // Connects the acquisition box when the window may measure; message 7521 when it fails.
    int ConnectAcquisition();
    int IsMeasuringAllowed() const { return m_bMeasuringAllowed; }
    // The position within the project's excitations of the excitation the global acquisition
    // index addresses (in shared mode the shared subsystem's excitations come first).
    int GetExcitationIndex(CExpProject* pProject, int n) const;
    // The number of excitations an acquisition run steps through; -1 without projects, or in
    // shared mode when the first project has no slot of the shared subsystem.
    int GetExcitationTotal() const;
    // Adds k to the record counter of the excitation n addresses in every project; the last new
    // value (0 when none was found).
    int CountRecords(int n, int k);
    void RefreshRepeatEstimates();

    // ---- options and results ----------------------------------------------------------------
    // Copies the window-wide options of the project's experiment into every other project's.
    void PropagateOptions(CExpProject* pProject);
    // Removes the project's SEA results and the result elements of its experiment.
    void ClearSEAResults(CExpProject* pProject);
    // Command 2012: the SEA parameters of one or more chosen projects.
    void CalcSEAParameters();
    int HasMadeResults() const { return m_bResultsMade; }
    // Hands the measurement over to the experiment and releases its project (see the .cpp).
    void ApplyMeasurement(CDAQExperiment* pExperiment, BOOL bOpenManagement);
    // Command 2084 and 2071 on an element of the tree.
    void EditOptions(CMElement* pElement);
    void ShowProperties(CMElement* pElement);
    // Whether ShowProperties has a window for the element: the sensor dialog for a channel
    // record, the property sheet for any element of a project with an experiment.
    BOOL CanShowProperties(CMElement* pElement);
    // Tree command 2599: the transfer functions of every impact source of the current project,
    // per band and local-point pair, and their band averages, appended to the output pane.
    void ReportTransferFunctions();
    // The report's text (what ReportTransferFunctions appends).
    CString MakeTransferFunctionReport(CExpProject* pProject);

    // ---- DLF moving-average database ----------------------------------------------------------
    // "DlfMovingAveDB.hti" in the system folder.
    static CString GetDlfDBPath();
    // Reads the database; a missing file gives a new empty one. A file that cannot be read is
    // left as it is and not written back; the user is told once.
    void LoadDlfMovingAveDB();
    // Writes the held database unless it replaced an unreadable file; FALSE when nothing was
    // written.
    BOOL SaveDlfMovingAveDB();
    CMElement* GetDlfDB() const { return m_pDlfDB; }

    // ---- document overrides ---------------------------------------------------------------------
    // Writes every project's .daq file; on failure names the file, keeps the modified flag and
    // returns FALSE.
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    // Asks whether to compute the SEA parameters (message 7394): No returns FALSE, Yes computes
    // them and returns whether the save they begin with succeeded.
    BOOL DoFileSave() override;
    BOOL SaveModified() override;
    BOOL CanCloseFrame(CFrameWnd* pFrame) override;
    // WM_INITIALUPDATE to every view: the window starts again with the projects it keeps.
    void SendInitialUpdate();
    void OnCloseDocument() override;

    // The display settings of the window's plots.
    CExpOptions& GetExpOptions() { return m_expOptions; }

    // Whether the last OnSaveDocument failed.
    BOOL HasSaveFailed() const { return m_bSaveFailed; }

protected:
    afx_msg void OnSensorWindow();
    afx_msg void OnUpdateSensorWindow(CCmdUI* pCmdUI);
    afx_msg void OnSubsystemPictures();
    afx_msg void OnCloseWindow();
    afx_msg void OnCalcSEAParameters();
    afx_msg void OnEditOptions();
    afx_msg void OnUpdateEditOptions(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCalcSEAParameters(CCmdUI* pCmdUI);
    afx_msg void OnExportTransferFunctions();
    afx_msg void OnExportAutoSpectra();
    afx_msg void OnExportCrossSpectra();
    void Export(int nKind);
    DECLARE_MESSAGE_MAP()

private:
    // Announces the element to the project document's views as removed, then takes it out of
    // its parent and releases it.
    void RemoveFromProject(CMElement* pElement);
    // Removes an element of the measurement tree: announced to this document's views, then
    // released by its parent.
    void RemoveFromTree(CMElement* pElement);
    // Asks the projects to release on closing; FALSE when the user cancels.
    BOOL ChooseProjects(UINT nTitleID, BOOL bCompleteOnly, std::vector<CExpProject*>& chosen);
    void RemoveProject(CExpProject* pProject);
    // Names the runs whose measured values the new run replaces and asks whether it takes their
    // place (Yes/No); TRUE for Yes.
    static BOOL AskReplace(CDAQExperiment* pExp, const std::vector<ExpDocServices::CReplacedRun>& replaced);

    int m_nIdle = 0;
    CDocument* m_pProjectDoc = nullptr;
    CMElement* m_pExpData = nullptr;
    CBaseDAQInterface* m_pDAQInterface = nullptr;
    int m_bResultsMade = 0;
    CMElement* m_pDlfDB = nullptr;
    BOOL m_bDlfDBReadOnly = FALSE;
    CMTDAQProject m_projects;
    int m_bSavedModified = 0;
    int m_bOptionsChanged = 0;
    int m_bMeasuringAllowed = 1;
    int m_nOpenMode = -1;
    int m_bShared = 0;
    CString m_strSharedSubsystem;
    BOOL m_bSaveFailed = FALSE;
    CExpOptions m_expOptions;
};
