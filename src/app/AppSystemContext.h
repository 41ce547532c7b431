// CAppSystemContext: the application's answer to what the lower layers ask (ISystemContext):
// the current project's data sets, subsystems and options, the application's folders and log
// paths, the command log and output pane, the main frame's progress, the project's views and
// the windows kept per model. The application object installs it when it is constructed.
//
// The dialogs that the windows above the application offer (the model-information dialog, the
// result-file wizard, the replace-model confirmation, the solve progress window, the eta-matrix
// correction list) are installed here by the windows layer; without them a preset model file
// still imports, and the rest cancel or show nothing.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "core/SystemContext.h"

class CAppSystemContext : public ISystemContext {
public:
    CAppSystemContext();
    ~CAppSystemContext() override;

    // The installed application context.
    static CAppSystemContext& Get();

    // ---- the model source ---------------------------------------------------------------------
    // Set by automation before a new project or a model replacement (and by tests): the import
    // then takes this source without asking. Cleared by ClearPresetModelSource.
    void SetPresetModelSource(const CPresetModelSource& source);
    void ClearPresetModelSource();

    // ---- the dialogs the windows install --------------------------------------------------------
    // The model-information dialog. With bAsk it runs modally, otherwise the source it is given
    // (a preset sibling project) is acquired without showing it. IDOK with the model file to read
    // in the source.
    using ModelInformationDialog = int (*)(CPresetModelSource& source, BOOL bAsk);
    using ResultFileWizard = int (*)(CHSEAAnalyticalDataFiles& files, LPCTSTR lpszBasePath, BOOL bViewOnly,
                                     const ResultFileCheck& check);
    // The replace-model confirmation: the names only the new model has and those only the old one
    // has. IDOK with the choice (0 replace the old model, 1 keep it) or IDCANCEL.
    using ReplaceModelConfirmation = int (*)(const CHSEASubsystemTable& added, const CHSEASubsystemTable& removed,
                                             int& nChoice);
    using SolveProgressFactory = CSolveProgress* (*)(int nBands, CWnd* pParent, int nCancelEnabled);
    using EtaMatrixDialog = int (*)(CHSEAData* pModel, const CEtaMatrixCheck& check, BOOL bCancelEnabled);
    // The model type of a new analytical model (the project document asks it of a user): IDOK
    // with the type in nType, IDCANCEL to leave the type.
    using ModelTypeDialog = int (*)(CHSEAData* pModel, int& nType);
    ModelInformationDialog SetModelInformationDialog(ModelInformationDialog pDialog);
    ResultFileWizard SetResultFileWizard(ResultFileWizard pWizard);
    SolveProgressFactory SetSolveProgressFactory(SolveProgressFactory pFactory);
    EtaMatrixDialog SetEtaMatrixDialog(EtaMatrixDialog pDialog);
    ReplaceModelConfirmation SetReplaceModelConfirmation(ReplaceModelConfirmation pConfirmation);
    // Asks whether a new analytical model replaces the old one (see ReplaceModelConfirmation).
    // Without a confirmation installed: IDOK, replace.
    int ConfirmModelReplacement(const CHSEASubsystemTable& added, const CHSEASubsystemTable& removed, int& nChoice);
    ModelTypeDialog SetModelTypeDialog(ModelTypeDialog pDialog);
    ModelTypeDialog GetModelTypeDialog() const { return m_pModelTypeDialog; }
    // The excitation's windows (the repeat estimate, the comparison) that the windows layer
    // makes; a kind without a maker gives no window.
    struct CExcitationWindows {
        CWnd* (*pCreate)(CMElement* pExcitation, EExcitationWindow nKind, CWnd* pParent, BOOL bOptionsEditable) = nullptr;
        void (*pShow)(CWnd* pWindow, BOOL bShow) = nullptr;
        void (*pActivate)(CWnd* pWindow) = nullptr;
        void (*pRefresh)(CWnd* pWindow) = nullptr;
        void (*pDestroy)(CWnd* pWindow) = nullptr;
    };
    CExcitationWindows& ExcitationWindows() { return m_excitationWindows; }

    // ---- the 1 W solves the windows install ----------------------------------------------------
    // The unit-power solver of the windows (the 1 W solve dialog's engine, without its window),
    // which Calc1WResults runs on the current project.
    using OneWattSolver = BOOL (*)(CHSEAData* pModel, const CHSEASubsystemTable& names, BOOL bAnnounce,
                                   BOOL bQuiet, int nRecalcMode);
    OneWattSolver SetOneWattSolver(OneWattSolver pSolver);

    // ---- ISystemContext -----------------------------------------------------------------------
    CMElement* GetProject() override;
    COctaveManager* GetProjectBands() override;
    CHSEASubsystemTable* GetProjectSubsystems() override;
    int GetSubsystemType(CString& strName, BOOL bAppend) override;
    BOOL IsProjectSubsystem(LPCTSTR lpszName) override;
    CString GetNameWithWaveSign(LPCTSTR lpszName) override;
    BOOL IsInputSubsystem(LPCTSTR lpszName) override;
    BOOL IsTargetSubsystem(LPCTSTR lpszName) override;
    void GetInputSubsystemList(CHSEASubsystemTable* pTable, BOOL bWithWaveSigns) override;
    BOOL IsConnected(LPCTSTR lpszFirst, LPCTSTR lpszSecond) override;
    void GetConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table) override;
    void GetDirectlyConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table) override;
    void GetNetworkNames(CHSEASubsystemTable& table) override;
    BOOL IsShownInNetworkWindow(const CMElement* pData) override;
    // The CLF correction of a model against its maximum CLFs (CClfsCorrection).
    int CorrectModelClfs(CHSEAData* pModel, int nBand, LPCTSTR lpszTracePath) override;
    BOOL HasClfCorrection() override { return TRUE; }
    // The transmission-CLF breakdown (CTrClf).
    int CalcTransmissionClfs(CHSEAData* pModel, LPCTSTR lpszFirst, LPCTSTR lpszSecond, CStdioFile* pFile) override;
    BOOL UsesFlexuralWaveNames() override;
    CMElement* FindModelSubsystem(CString& strName, BOOL bReport, BOOL bWriteBack) override;
    CHSEAData* FindSEAModel(int nSerialNumber) override;
    CHSEAData* GetAnalyticalModel() override;
    CHSEAData* GetExperimentalData() override;

    BOOL IsShowingDecibels() override;
    BOOL KeepsClfReciprocity() override;
    BOOL CopiesSymmetrically() override;
    BOOL IgnoresZeroClfs() override;
    int GetERMeasurement() override;
    int GetProcessMethod(int nBand) override;
    // The text registry value (string 7601) below "Software\<maker>\MatrixSolver" when it is
    // wholly a finite number; 1e-50 otherwise.
    double GetSolverTolerance() override;
    int GetDaqMaxChannels() override;
    void SetDaqMaxChannels(int nChannels) override;
    CString GetOptionsKeyPath() override;

    CString GetLogFilesFolder() override;
    CString GetUpdateLogPath() override;
    CString GetErrorLogPath() override;
    CString GetCurrentTempFilesFolder() override;
    CString GetExpDataFolder(int nIndex) override;
    CString GetProjectPathName() override;
    CString GetProgramVersion() override;
    CString GetAppVersionText() override;
    CString GetProductVersion() override;
    long long GetProgramFileTime() override;
    CString GetProgramFileName() override;

    // The DC markers of the global-CLF generator over the project's experimental data.
    CHSEAData* GenerateMeasuredGlobalClfs(CHSEAData* pModel) override;
    // Model updates through the current project (CHSEAProject::UpdateModel); the generator's
    // IDC method and marker regeneration over a Hybrid SEA model.
    BOOL UpdateModel(CHSEAData* pModel, CUpdateLog* pLog, BOOL bApply, BOOL bRecalc) override;
    BOOL RecalcModelResults(CHSEAData* pModel, BOOL bMultiInputPower) override;
    int CalcIdcGclf(CHSEAData* pModel, LPCTSTR lpszSource, LPCTSTR lpszTarget, int n, double* pGclf) override;
    int RegenerateGlobalClfMarkers(CHSEAData* pModel, const int* pFlags, int nCount) override;
    // The multiple-input-power creator of the updating tools on the result.
    int CreateMultipleInputPowers(CHSEAData* pResult, const int* pMask, int nBands) override;

    // The multi-experiment CLF update (CMultiExpClfsUpdater) and the document's subsystem
    // positions of the SEA experiments that it renews before recomputing the experimental data.
    int UpdateMultiExpClfs(CHSEAData* pModel, int nBand, BOOL bUpdateResults, LPCTSTR lpszTracePath) override;
    void UpdateExpSubsystemIndex() override;

    // During a quiet automation request the text goes to the output pane: a box would hold the
    // request (and its client) until someone answers it.
    void ShowMessage(UINT nID, const CString& strText) override;
    void ShowErrorMessage(UINT nID, const CString& strText) override;
    int ShowWarningBox(LPCTSTR lpszMessage, BOOL bWithCancel, LPCTSTR lpszCaption) override;
    void Output(const CString& strText) override;
    void ClearOutput() override;
    void EchoToWindow(CEditLogWnd* pWnd, const CString& strText) override;
    CEditLogWnd* GetOutputLogWnd() override;
    void AddCommandLogV(int nCommand, int nCount, va_list ap) override;

    void SetMainProgressRange(int nLower, int nUpper) override;
    void BeginMainProgress() override;
    void SetMainProgressText(LPCTSTR lpszText) override;
    void StepMainProgress() override;
    void EndMainProgress() override;
    void UpdateViews(LPARAM lHint, CObject* pHint) override;
    CSolveProgress* CreateSolveProgress(int nBands, CWnd* pParent, int nCancelEnabled) override;
    void OpenProgressWindow() override;
    void SetProgressWindowRange(int nLower, int nUpper, int nStep) override;
    void SetProgressWindowTitle(LPCTSTR lpszText) override;
    void SetProgressWindowPhase(LPCTSTR lpszText) override;
    void SetProgressWindowMessage(LPCTSTR lpszText, BOOL bRefresh) override;
    BOOL IsProgressWindowCancelled() override;
    void StepProgressWindow() override;
    void CloseProgressWindow() override;
    int ChooseModelSource(CPresetModelSource& source) override;
    BOOL IsModelSourcePreset() override;
    int RunResultFileWizard(CHSEAAnalyticalDataFiles& files, LPCTSTR lpszBasePath, BOOL bViewOnly,
                            const ResultFileCheck& check) override;
    // Adds a reference of the entry to the current project's history.
    void AddProjectHistory(CMElement* pEntry) override;
    BOOL ShowModelWindow(CObject* pModel, EModelWindow nKind, CWnd* pParent, CMElement* pData) override;
    BOOL CloseModelWindow(CObject* pModel, EModelWindow nKind) override;
    LRESULT SendModelWindowMessage(CObject* pModel, EModelWindow nKind, UINT message, WPARAM wParam) override;
    void CloseWindowsOf(CObject* pModel) override;
    int ShowEtaMatrixCorrections(CHSEAData* pModel, const CEtaMatrixCheck& check, BOOL bCancelEnabled) override;
    CWnd* CreateExcitationWindow(CMElement* pExcitation, EExcitationWindow nKind, CWnd* pParent,
                                 BOOL bOptionsEditable) override;
    void ShowExcitationWindow(CWnd* pWindow, BOOL bShow) override;
    void ActivateExcitationWindow(CWnd* pWindow) override;
    void RefreshExcitationWindow(CWnd* pWindow) override;
    void DestroyExcitationWindow(CWnd* pWindow) override;

    CCmdTarget* GetApplicationObject() override;

    // ---- the automatic hybrid process ----
    // The main document saved under its path on the user-interface thread; a document without
    // a path is not saved (nothing asks for one).
    int SaveProjectQuietly(CString& strFailure) override;
    int WriteProjectCopy(LPCTSTR lpszPath, CString& strFailure) override;
    // Message 9230 to the main document's data tree: the model's check opened, its target set
    // (the document's window hook) and the check run.
    int CheckModelAfterRun(CHSEAData* pModel, LPCTSTR lpszTarget) override;
    // The options key's string value named by the string (ReadRegOptionString).
    CString ReadOptionString(UINT nNameID) override;

    // The initial-model tool on the current project and the main document.
    CMElement* ImportProjectTextData(LPCTSTR lpszPath) override;
    CHSEAData* CreateModelFromDataSets(CMElementList* pList, BOOL bAsk) override;
    CMElement* CalcMultiExpClfs(LPCTSTR lpszTarget, CHSEASubsystemTable* pPartners, BOOL bReverse) override;
    CMElement* CalcMultiExpERs(CHSEASubsystemTable* pInputs, CHSEASubsystemTable* pExclude) override;
    void GetTargetSubsystems(CHSEASubsystemTable& table) override;
    void GetStructureInputSubsystems(CHSEASubsystemTable& table) override;
    void GetAcousticInputSubsystems(CHSEASubsystemTable& table) override;
    int GetStructureInputGroupCount() override;
    void GetStructureInputGroup(int nGroup, CHSEASubsystemTable& table) override;
    void GetConnectedSubsystemsOfType(LPCTSTR lpszName, CHSEASubsystemTable& table, int nFilter) override;
    BOOL GetMassLawPlates(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEASubsystemTable& table) override;
    BOOL ReadRegistryOption(LPCTSTR lpszName, int& nValue) override;
    double GetSmallValue() override;
    void SetSmallValue(double dValue) override;
    BOOL GetSrcAcCoupling() override;
    BOOL RecalcExpData() override;
    void SetProjectModified() override;
    BOOL SaveProjectDocument(BOOL bQuiet) override;
    BOOL Calc1WResults(CHSEAData* pModel, const CHSEASubsystemTable& names, BOOL bAnnounce, BOOL bQuiet,
                       int nRecalcMode) override;

private:
    std::mutex m_presetMutex;
    std::unique_ptr<CPresetModelSource> m_pPreset;
    ModelInformationDialog m_pModelInformationDialog = nullptr;
    ResultFileWizard m_pResultFileWizard = nullptr;
    SolveProgressFactory m_pSolveProgressFactory = nullptr;
    EtaMatrixDialog m_pEtaMatrixDialog = nullptr;
    ReplaceModelConfirmation m_pReplaceModelConfirmation = nullptr;
    ModelTypeDialog m_pModelTypeDialog = nullptr;
    CExcitationWindows m_excitationWindows;
    OneWattSolver m_pOneWattSolver = nullptr;
};
