
/*
 * Answers the requests that lower layers make through the system context by passing them to the
 * current project, its options, the application object, the main document or a window. The project
 * is looked up anew at each request, and without one a neutral value comes back, such as null,
 * FALSE or an emptied table. Dialogs reach this layer as installed callbacks, with a fixed answer
 * while none is installed. Work on the main document for saving, copying and the check after a run
 * is carried to the user interface thread, and its result comes back through captured references.
 */
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/AppSystemContext.h"

#include "app/CommandLogWnd.h"
#include "app/DlgWarningBox.h"
#include "app/EditLogWnd.h"
#include "app/DlgProgress.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneDoc.h"
#include "app/MainProgress.h"
#include "app/ModelWindows.h"
#include "app/ModuleFileInfo.h"
#include "app/ProjectHistory.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "import/ModelData.h"
#include "expsea/HSEADaqData.h"
#include "import/ModelSubsystem.h"
#include "platform/base/Archive.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CrtFormat.h"
#include "platform/base/File.h"
#include "platform/settings/Registry.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageQueue.h"
#include "views/data/HSEANetwork.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "solver/ASEAModelData.h"
#include "solver/SEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "update/GClfGenerator.h"
#include "update/ClfsCorrection.h"
#include "update/TrClf.h"
#include "update/MultiIPCreator.h"
#include "update/MultiExpClfsUpdater.h"

namespace {

// Null without a current project, which leaves the choice of a default to the caller; the option
// getters below do not all choose the same one.
CHSEAOptions* ProjectOptions() {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject ? pProject->GetOptions() : nullptr;
}

}  // namespace

CAppSystemContext::CAppSystemContext() = default;
CAppSystemContext::~CAppSystemContext() = default;

CAppSystemContext& CAppSystemContext::Get() {
    // Built at the first call and shared from then on; the language makes this first construction
    // happen once even when several threads arrive together.
    static CAppSystemContext context;
    return context;
}

// ---- the model source ---------------------------------------------------------------------------

void CAppSystemContext::SetPresetModelSource(const CPresetModelSource& source) {
    std::lock_guard<std::mutex> lock(m_presetMutex);
    // Keeps a copy, so the caller's source may go away afterwards. A second preset replaces the
    // first, and it stays in force for later choices until ClearPresetModelSource, since
    // ChooseModelSource does not use it up.
    m_pPreset = std::make_unique<CPresetModelSource>(source);
}

void CAppSystemContext::ClearPresetModelSource() {
    std::lock_guard<std::mutex> lock(m_presetMutex);
    m_pPreset.reset();
}

// Fills the source and answers IDOK or the dialog's result. A preset is copied out first; one that
// names a model file is complete and needs no dialog, while any other goes to the dialog as its
// starting value. With neither a usable preset nor an installed dialog the answer is IDCANCEL.
int CAppSystemContext::ChooseModelSource(CPresetModelSource& source) {
    bool bPreset = false;
    {
        // The lock covers just the copy. Held on while the dialog runs, it would block other
        // threads that set or clear the preset, and a call of IsModelSourcePreset from the dialog
        // would lock the same non-recursive mutex twice.
        std::lock_guard<std::mutex> lock(m_presetMutex);
        if (m_pPreset) {
            source = *m_pPreset;
            bPreset = true;
        }
    }
    if (bPreset && source.nKind == CPresetModelSource::sourceModelFile)
        return IDOK;
    // A preset sibling project is acquired by the dialog's acquisition, without asking.
    return m_pModelInformationDialog ? m_pModelInformationDialog(source, bPreset ? FALSE : TRUE) : IDCANCEL;
}

BOOL CAppSystemContext::IsModelSourcePreset() {
    std::lock_guard<std::mutex> lock(m_presetMutex);
    return m_pPreset != nullptr;
}

// ---- the dialogs the windows install ------------------------------------------------------------

CAppSystemContext::ModelInformationDialog CAppSystemContext::SetModelInformationDialog(ModelInformationDialog pDialog) {
    // The callback in place until now is handed back, so a caller can install its own for a while
    // and then restore the earlier one. Null is allowed and brings back the fixed answer. The
    // other setters built on std::exchange work the same way.
    return std::exchange(m_pModelInformationDialog, pDialog);
}

CAppSystemContext::ResultFileWizard CAppSystemContext::SetResultFileWizard(ResultFileWizard pWizard) {
    return std::exchange(m_pResultFileWizard, pWizard);
}

CAppSystemContext::SolveProgressFactory CAppSystemContext::SetSolveProgressFactory(SolveProgressFactory pFactory) {
    return std::exchange(m_pSolveProgressFactory, pFactory);
}

CAppSystemContext::EtaMatrixDialog CAppSystemContext::SetEtaMatrixDialog(EtaMatrixDialog pDialog) {
    return std::exchange(m_pEtaMatrixDialog, pDialog);
}

CAppSystemContext::ReplaceModelConfirmation CAppSystemContext::SetReplaceModelConfirmation(
    ReplaceModelConfirmation pConfirmation) {
    return std::exchange(m_pReplaceModelConfirmation, pConfirmation);
}

int CAppSystemContext::ConfirmModelReplacement(const CHSEASubsystemTable& added, const CHSEASubsystemTable& removed,
                                               int& nChoice) {
    // With no confirmation installed the replacement goes ahead with choice 0, where the model
    // source dialog and the result file wizard answer IDCANCEL instead. nChoice is set here so
    // that the caller does not read an unset value after IDOK.
    if (!m_pReplaceModelConfirmation) {
        nChoice = 0;
        return IDOK;
    }
    return m_pReplaceModelConfirmation(added, removed, nChoice);
}

int CAppSystemContext::RunResultFileWizard(CHSEAAnalyticalDataFiles& files, LPCTSTR lpszBasePath, BOOL bViewOnly,
                                           const ResultFileCheck& check) {
    return m_pResultFileWizard ? m_pResultFileWizard(files, lpszBasePath, bViewOnly, check) : IDCANCEL;
}

void CAppSystemContext::AddProjectHistory(CMElement* pEntry) {
    CHSEAProject* pProject = GetCurrentProject();
    CMElement* pHistory = pProject ? pProject->GetHistory() : nullptr;
    // An entry that is already in the history is left alone; adding it again would take a second
    // reference and list it twice.
    if (!pHistory || !pEntry || pHistory->GetChildList().FindIndex(pEntry) >= 0)
        return;
    // The reference is taken before the entry is linked in, so the history's list does not hold an
    // entry that it has no reference to. The parent link completes the pair: the history lists the
    // entry, and the entry points back to it.
    pEntry->ExternalAddRef();
    pHistory->AddChild(pEntry);
    pEntry->SetParent(pHistory);
}

CAppSystemContext::ModelTypeDialog CAppSystemContext::SetModelTypeDialog(ModelTypeDialog pDialog) {
    return std::exchange(m_pModelTypeDialog, pDialog);
}

CSolveProgress* CAppSystemContext::CreateSolveProgress(int nBands, CWnd* pParent, int nCancelEnabled) {
    // Null is a regular answer here, meaning that no progress display is installed, so the caller
    // has to test the pointer before using it.
    return m_pSolveProgressFactory ? m_pSolveProgressFactory(nBands, pParent, nCancelEnabled) : nullptr;
}

int CAppSystemContext::ShowEtaMatrixCorrections(CHSEAData* pModel, const CEtaMatrixCheck& check,
                                                BOOL bCancelEnabled) {
    // Without a dialog the corrections count as accepted, so a solve that has no windows goes on
    // instead of stopping at this question.
    return m_pEtaMatrixDialog ? m_pEtaMatrixDialog(pModel, check, bCancelEnabled) : IDOK;
}

// ---- the current project ------------------------------------------------------------------------

CMElement* CAppSystemContext::GetProject() { return GetCurrentProject(); }

COctaveManager* CAppSystemContext::GetProjectBands() {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject ? pProject->GetOctaveManager() : nullptr;
}

CHSEASubsystemTable* CAppSystemContext::GetProjectSubsystems() {
    CHSEAProject* pProject = GetCurrentProject();
    // Points into the project itself, not to a copy: changes through it change the project, and
    // the pointer must not be kept beyond the project's life.
    return pProject ? &pProject->GetSubsystemTable() : nullptr;
}

int CAppSystemContext::GetSubsystemType(CString& strName, BOOL bAppend) {
    CHSEAProject* pProject = GetCurrentProject();
    // -1 stands for no current project, as 0 could be taken for a type.
    return pProject ? pProject->GetSubsystemType(strName, bAppend) : -1;
}

// The leading :: is needed. Inside the class the plain name finds this member first, which would
// call itself without end. The same holds for the other forwards to a free function of the same
// name.
BOOL CAppSystemContext::IsProjectSubsystem(LPCTSTR lpszName) { return ::IsProjectSubsystem(lpszName); }

CString CAppSystemContext::GetNameWithWaveSign(LPCTSTR lpszName) { return ::GetNameWithWaveSign(lpszName); }

BOOL CAppSystemContext::IsInputSubsystem(LPCTSTR lpszName) {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject && pProject->IsInputSubsystem(lpszName);
}

BOOL CAppSystemContext::IsTargetSubsystem(LPCTSTR lpszName) {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject && pProject->IsTargetSubsystem(lpszName);
}

void CAppSystemContext::GetInputSubsystemList(CHSEASubsystemTable* pTable, BOOL bWithWaveSigns) {
    CHSEAProject* pProject = GetCurrentProject();
    // A null table is refused before the project is looked at, because the branch without a
    // project writes to the table too.
    if (!pTable) return;
    if (!pProject) {
        // Emptied so that names from an earlier call are not taken for the inputs of a project
        // that is no longer there.
        pTable->RemoveAll();
        return;
    }
    pProject->GetInputSubsystemList(*pTable, bWithWaveSigns);
}

BOOL CAppSystemContext::IsConnected(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject && pProject->IsConnected(lpszFirst, lpszSecond);
}

int CAppSystemContext::CorrectModelClfs(CHSEAData* pModel, int nBand, LPCTSTR lpszTracePath) {
    // The cast turns a model of another type into null, and this null is passed on; the called
    // function has to deal with it, as nothing is tested here. CalcTransmissionClfs and
    // UpdateMultiExpClfs do the same.
    return CorrectClfsOfModel(dynamic_cast<CSEAModelData*>(pModel), nBand, lpszTracePath);
}

int CAppSystemContext::CalcTransmissionClfs(CHSEAData* pModel, LPCTSTR lpszFirst, LPCTSTR lpszSecond,
                                            CStdioFile* pFile) {
    return WriteTransmissionClfReport(dynamic_cast<CSEAModelData*>(pModel), lpszFirst, lpszSecond, pFile);
}

void CAppSystemContext::GetConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table) {
    // Emptied first, so without a project the caller gets an empty table and not its old content.
    // For the same reason lpszName must not point at a name held by this table: it would be gone
    // before the project reads it.
    table.RemoveAll();
    if (CHSEAProject* pProject = GetCurrentProject()) pProject->GetConnectedSubsystems(lpszName, table, 255);
}

void CAppSystemContext::GetDirectlyConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table) {
    table.RemoveAll();
    // The same project query as in GetConnectedSubsystems, which passes 255 here; the last
    // argument is the one difference between the two methods.
    if (CHSEAProject* pProject = GetCurrentProject()) pProject->GetConnectedSubsystems(lpszName, table, 1);
}

void CAppSystemContext::GetNetworkNames(CHSEASubsystemTable& table) {
    table.RemoveAll();
    if (CHSEAProject* pProject = GetCurrentProject()) pProject->GetNetworkNames(table, FALSE);
}

BOOL CAppSystemContext::IsShownInNetworkWindow(const CMElement* pData) {
    CHSEAProject* pProject = GetCurrentProject();
    if (!pProject || !pData) return FALSE;
    for (int i = 0; i < pProject->GetNetworkCount(); i++) {
        const CHSEANetwork* pNetwork = pProject->GetNetwork(i);
        // A network counts when it has a frame and its current data is this very object. Addresses
        // are compared, so another object with equal content does not match, and neither does a
        // network that holds the data without a frame.
        if (pNetwork->GetFrame() && pNetwork->GetCurrentData() == pData) return TRUE;
    }
    return FALSE;
}

BOOL CAppSystemContext::UsesFlexuralWaveNames() {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject && pProject->UsesFlexuralWaveNames();
}

CMElement* CAppSystemContext::FindModelSubsystem(CString& strName, BOOL bReport, BOOL bWriteBack) {
    CHSEAProject* pProject = GetCurrentProject();
    // strName goes to the project by reference, so the caller's string may come back changed; pass
    // a copy where the original is still needed.
    return pProject ? pProject->FindModelSubsystem(strName, bReport, bWriteBack) : nullptr;
}

CHSEAData* CAppSystemContext::FindSEAModel(int nSerialNumber) {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject ? pProject->FindSEAModel(nSerialNumber, FALSE) : nullptr;
}

CHSEAData* CAppSystemContext::GetAnalyticalModel() {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject ? pProject->GetASEAModelData(FALSE) : nullptr;
}

CHSEAData* CAppSystemContext::GetExperimentalData() {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject ? pProject->GetDAQData(FALSE) : nullptr;
}

// ---- options ------------------------------------------------------------------------------------

BOOL CAppSystemContext::IsShowingDecibels() {
    CHSEAOptions* pOptions = ProjectOptions();
    return pOptions && pOptions->m_nShowDB != 0;
}

BOOL CAppSystemContext::KeepsClfReciprocity() {
    CHSEAOptions* pOptions = ProjectOptions();
    return pOptions ? pOptions->m_bKeepClfReciprocity : FALSE;
}

BOOL CAppSystemContext::CopiesSymmetrically() {
    CHSEAOptions* pOptions = ProjectOptions();
    // TRUE without options, unlike KeepsClfReciprocity just above, which answers FALSE in that
    // case.
    return pOptions ? pOptions->m_bSymmetricCopy : TRUE;
}

BOOL CAppSystemContext::IgnoresZeroClfs() {
    CHSEAOptions* pOptions = ProjectOptions();
    // Without options zero CLFs are ignored. With them, the || reduces any nonzero setting to 1,
    // so the result can be compared with TRUE.
    return !pOptions || pOptions->m_nIgnoreZeroClfs;
}

int CAppSystemContext::GetERMeasurement() {
    CHSEAOptions* pOptions = ProjectOptions();
    // The default is 1, not 0, so a caller cannot tell a missing project from a project whose
    // setting is 1.
    return pOptions ? pOptions->m_nERMeasurement : 1;
}

// The single progress window: line 1 the title, line 2 the phase, line 3 the message.
void CAppSystemContext::OpenProgressWindow() { CDlgProgress::ShowInstance(nullptr); }

void CAppSystemContext::SetProgressWindowRange(int nLower, int nUpper, int nStep) {
    // Does nothing until OpenProgressWindow has made the window, and nothing again after
    // CloseProgressWindow. The text, step and cancel calls test the instance in the same way, so
    // code that reports progress can run with or without the window.
    if (CDlgProgress* pDlg = CDlgProgress::GetInstance()) pDlg->Begin(nLower, nUpper, nStep);
}

void CAppSystemContext::SetProgressWindowTitle(LPCTSTR lpszText) {
    if (CDlgProgress* pDlg = CDlgProgress::GetInstance()) pDlg->SetMessage(lpszText, TRUE);
}

void CAppSystemContext::SetProgressWindowPhase(LPCTSTR lpszText) {
    if (CDlgProgress* pDlg = CDlgProgress::GetInstance()) pDlg->SetMessage2(lpszText, TRUE);
}

void CAppSystemContext::SetProgressWindowMessage(LPCTSTR lpszText, BOOL bRefresh) {
    if (CDlgProgress* pDlg = CDlgProgress::GetInstance()) pDlg->SetMessage3(lpszText, bRefresh);
}

BOOL CAppSystemContext::IsProgressWindowCancelled() {
    CDlgProgress* pDlg = CDlgProgress::GetInstance();
    // With no window there is nobody to cancel, so the answer is FALSE and a loop that polls this
    // method runs to its end.
    return pDlg && pDlg->CheckCancel() ? TRUE : FALSE;
}

void CAppSystemContext::StepProgressWindow() {
    if (CDlgProgress* pDlg = CDlgProgress::GetInstance()) pDlg->StepIt();
}

void CAppSystemContext::CloseProgressWindow() { CDlgProgress::CloseInstance(); }

int CAppSystemContext::GetProcessMethod(int nBand) {
    CHSEAOptions* pOptions = ProjectOptions();
    // Without options each band gets method 0, whatever nBand is; the band number is not checked
    // here but handed on as it comes.
    return pOptions ? pOptions->GetProcessMethod(nBand) : 0;
}

int CAppSystemContext::GetDaqMaxChannels() { return ::GetDaqMaxChannels(); }

void CAppSystemContext::SetDaqMaxChannels(int nChannels) {
    CHSEAProject* pProject = GetCurrentProject();
    // Without a project or its options the number is dropped silently, so a caller that depends on
    // it has to read it back with GetDaqMaxChannels.
    if (pProject && pProject->GetOptions()) pProject->GetOptions()->m_nDaqMaxCh = nChannels;
}

CString CAppSystemContext::GetOptionsKeyPath() { return CHSEARegOptions::GetOptionsKeyPath(); }

// Reads the tolerance from a text value below the application's registry key of the current user.
// An empty application key, a missing registry key, an absent value or one of another type gives
// 1e-50, without a message. This is not the value that GetSmallValue answers, which comes from the
// project's options.
double CAppSystemContext::GetSolverTolerance() {
    const double dDefault = 1e-50;
    const CString strKey = theApp.GetRegistryKey();
    if (strKey.IsEmpty())
        return dDefault;
    CString strName;
    strName.LoadString(7601);
    HKEY hKey = nullptr;
    // The application key is part of the path, which is why an empty one was turned away above: it
    // would give the path Software\\MatrixSolver with no application in it.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, CString(CrtFormat("Software\\%s\\MatrixSolver", strKey.GetString())),
                     0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return dDefault;
    double dResult = dDefault;
    BYTE buffer[256] = {};
    DWORD nType = 0;
    // One byte less than the buffer is offered, and the buffer starts out zeroed, so strtod finds
    // an end even when the stored text brings no terminator.
    DWORD nSize = sizeof(buffer) - 1;  // keeps a terminating 0
    // Only a text value that is wholly a finite number is taken.
    if (RegQueryValueEx(hKey, strName, nullptr, &nType, buffer, &nSize) == ERROR_SUCCESS && nType == REG_SZ) {
        const char* psz = reinterpret_cast<const char*>(buffer);
        char* pEnd = nullptr;
        // strtod stops at the first character it cannot use, and the test below looks at what is
        // left. For "1e-40 " the blank is skipped, the end is reached and 1e-40 is taken; for
        // "1e-40x" the x remains and the default stays. The text "inf" parses to its end but fails
        // isfinite.
        const double d = std::strtod(psz, &pEnd);
        while (pEnd && (*pEnd == ' ' || *pEnd == '\t')) ++pEnd;
        if (pEnd != psz && pEnd && *pEnd == '\0' && std::isfinite(d)) dResult = d;
    }
    RegCloseKey(hKey);
    return dResult;
}

// ---- folders and log files ----------------------------------------------------------------------

CString CAppSystemContext::GetLogFilesFolder() { return theApp.GetLogFilesFolder(); }
CString CAppSystemContext::GetUpdateLogPath() { return theApp.GetUpdateLogPath(); }
CString CAppSystemContext::GetErrorLogPath() { return theApp.GetErrorLogPath(); }
// This is the state's temporal files folder, which a project can set, and not the temporary folder
// of the system. It also differs from the log-files folder, although CAppState reads it through
// GetLogFolder.
CString CAppSystemContext::GetCurrentTempFilesFolder() { return GetTempFolder(); }

CString CAppSystemContext::GetExpDataFolder(int nIndex) { return theApp.GetExpDataFolder(nIndex); }
CString CAppSystemContext::GetProjectPathName() { return ::GetProjectPathName(); }
CString CAppSystemContext::GetProgramVersion() { return CModuleFileInfo().GetVersion(); }
CString CAppSystemContext::GetAppVersionText() { return ::GetAppVersionText(); }
CString CAppSystemContext::GetProductVersion() { return CModuleFileInfo().GetProductVersion(); }

CHSEAData* CAppSystemContext::GenerateMeasuredGlobalClfs(CHSEAData* pModel) {
    // A model that is not a CHSEAModelData reaches the generator as null and the generator is
    // still run, whereas CalcIdcGclf and RegenerateGlobalClfMarkers return 0 in that case without
    // making one.
    CGClfGenerator generator(dynamic_cast<CHSEAModelData*>(pModel));
    return generator.CreateDcMarkerData();
}

BOOL CAppSystemContext::UpdateModel(CHSEAData* pModel, CUpdateLog* pLog, BOOL bApply, BOOL bRecalc) {
    CHSEAProject* pProject = GetCurrentProject();
    auto* pSEAModel = dynamic_cast<CSEAModelData*>(pModel);
    // FALSE has several causes: no project, a model that is not a CSEAModelData, or an update that
    // the project reports as failed. In the first two the project's update is not started.
    // RecalcModelResults follows the same pattern.
    return pProject && pSEAModel && pProject->UpdateModel(pSEAModel, pLog, bApply, bRecalc);
}

BOOL CAppSystemContext::RecalcModelResults(CHSEAData* pModel, BOOL bMultiInputPower) {
    CHSEAProject* pProject = GetCurrentProject();
    auto* pSEAModel = dynamic_cast<CSEAModelData*>(pModel);
    return pProject && pSEAModel && pProject->RecalcResultsOfModel(pSEAModel, bMultiInputPower);
}

int CAppSystemContext::CalcIdcGclf(CHSEAData* pModel, LPCTSTR lpszSource, LPCTSTR lpszTarget, int n, double* pGclf) {
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(pModel);
    // For any other kind of model the result is 0 and pGclf is not written, so the caller must not
    // read the array then.
    return pHybrid ? CGClfGenerator(pHybrid).CalcIdcGclf(lpszSource, lpszTarget, n, pGclf) : 0;
}

int CAppSystemContext::RegenerateGlobalClfMarkers(CHSEAData* pModel, const int* pFlags, int nCount) {
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(pModel);
    return pHybrid ? CGClfGenerator(pHybrid).RegenerateMarkers(pFlags, nCount) : 0;
}

int CAppSystemContext::CreateMultipleInputPowers(CHSEAData* pResult, const int* pMask, int nBands) {
    auto* pData = dynamic_cast<CHSEAResultData*>(pResult);
    // This one expects result data, not the model: a model passed by mistake fails the cast and
    // gives kMultipleInputPowersNone, with no sign of the mistake.
    return pData ? CMultiIPCreator::RunForSolve(pData, pMask, nBands) : kMultipleInputPowersNone;
}

int CAppSystemContext::UpdateMultiExpClfs(CHSEAData* pModel, int nBand, BOOL bUpdateResults, LPCTSTR lpszTracePath) {
    return UpdateMultiExpClfsOfModel(dynamic_cast<CSEAModelData*>(pModel), nBand, bUpdateResults, lpszTracePath);
}

long long CAppSystemContext::GetProgramFileTime() {
    return static_cast<long long>(CModuleFileInfo().GetModifiedTime().GetTime());
}
CString CAppSystemContext::GetProgramFileName() { return CModuleFileInfo().GetFileName(); }

// ---- messages and logs --------------------------------------------------------------------------

int CAppSystemContext::ShowWarningBox(LPCTSTR lpszMessage, BOOL bWithCancel, LPCTSTR lpszCaption) {
    CDlgWarningBox dlg(AfxGetMainWnd());
    // A null message is shown as an empty text. A null caption, in contrast, is not passed on
    // below, and the dialog keeps the one it has.
    dlg.SetText(lpszMessage ? lpszMessage : "");
    dlg.SetShowCancel(bWithCancel ? 1 : 0);
    if (lpszCaption)
        dlg.SetCaption(lpszCaption);
    return static_cast<int>(dlg.DoModal());
}

void CAppSystemContext::ShowMessage(UINT nID, const CString& strText) {
    // In quiet mode no box may wait for an answer, so the text goes to the output instead. The
    // message number is lost on this path, so the text alone has to say what happened.
    if (theApp.IsQuiet()) {
        theApp.Output(strText);
        return;
    }
    ISystemContext::ShowMessage(nID, strText);
}

void CAppSystemContext::ShowErrorMessage(UINT nID, const CString& strText) {
    // The quiet path is the same as for ShowMessage: in the output an error looks no different
    // from a plain message unless its text says so.
    if (theApp.IsQuiet()) {
        theApp.Output(strText);
        return;
    }
    ISystemContext::ShowErrorMessage(nID, strText);
}

void CAppSystemContext::Output(const CString& strText) { theApp.Output(strText); }

void CAppSystemContext::ClearOutput() {
    // The pane is set by the main frame and can be null, in which case there is nothing to clear.
    if (CEditLogWnd* pOutput = theApp.GetOutputWnd()) pOutput->SetWindowText("");
}

void CAppSystemContext::EchoToWindow(CEditLogWnd* pWnd, const CString& strText) {
    if (pWnd) pWnd->AppendText(strText);
}

CEditLogWnd* CAppSystemContext::GetOutputLogWnd() { return theApp.GetOutputWnd(); }

// The caller starts ap and must end it with va_end after the call, as that is not done here. Once
// handed on, ap counts as used up; a caller that needs the arguments again has to take a va_copy
// beforehand. nCount has to agree with the arguments really passed, since a va_list does not know
// its own length.
void CAppSystemContext::AddCommandLogV(int nCommand, int nCount, va_list ap) {
    ::AddCommandLogV(theApp.GetCommandLogWnd(), nCommand, nCount, ap);
}

// ---- progress, views and windows ----------------------------------------------------------------

void CAppSystemContext::SetMainProgressRange(int nLower, int nUpper) { ::SetMainProgressRange(nLower, nUpper); }
void CAppSystemContext::BeginMainProgress() { ::BeginMainProgress(); }
void CAppSystemContext::SetMainProgressText(LPCTSTR lpszText) { ::SetMainProgressText(lpszText); }
void CAppSystemContext::StepMainProgress() { ::StepMainProgress(); }
void CAppSystemContext::EndMainProgress() { ::EndMainProgress(); }

void CAppSystemContext::UpdateViews(LPARAM lHint, CObject* pHint) {
    UpdateProjectViews(lHint, pHint);
}

BOOL CAppSystemContext::ShowModelWindow(CObject* pModel, EModelWindow nKind, CWnd* pParent, CMElement* pData) {
    return CModelWindows::Show(pModel, nKind, pParent, pData);
}

BOOL CAppSystemContext::CloseModelWindow(CObject* pModel, EModelWindow nKind) {
    return CModelWindows::Close(pModel, nKind);
}

void CAppSystemContext::CloseWindowsOf(CObject* pModel) { CModelWindows::CloseAll(pModel); }

LRESULT CAppSystemContext::SendModelWindowMessage(CObject* pModel, EModelWindow nKind, UINT message, WPARAM wParam) {
    return CModelWindows::Send(pModel, nKind, message, wParam);
}

// ---- automation ---------------------------------------------------------------------------------

CCmdTarget* CAppSystemContext::GetApplicationObject() { return theApp.GetAppProxy(); }

// ---- the excitation's windows ---------------------------------------------------------------------

CWnd* CAppSystemContext::CreateExcitationWindow(CMElement* pExcitation, EExcitationWindow nKind, CWnd* pParent,
                                                BOOL bOptionsEditable) {
    // Null is returned while no creation callback is installed. The show, activate, refresh and
    // destroy methods below accept null and do nothing, so the result can be passed to them
    // without a test.
    auto pCreate = m_excitationWindows.pCreate;
    return pCreate ? pCreate(pExcitation, nKind, pParent, bOptionsEditable) : nullptr;
}

void CAppSystemContext::ShowExcitationWindow(CWnd* pWindow, BOOL bShow) {
    if (pWindow && m_excitationWindows.pShow) m_excitationWindows.pShow(pWindow, bShow);
}

void CAppSystemContext::ActivateExcitationWindow(CWnd* pWindow) {
    if (pWindow && m_excitationWindows.pActivate) m_excitationWindows.pActivate(pWindow);
}

void CAppSystemContext::RefreshExcitationWindow(CWnd* pWindow) {
    if (pWindow && m_excitationWindows.pRefresh) m_excitationWindows.pRefresh(pWindow);
}

void CAppSystemContext::DestroyExcitationWindow(CWnd* pWindow) {
    // The pointer comes by value and the caller's copy is not cleared; the caller has to reset it,
    // or a later call would pass the null test with a window that is gone.
    if (pWindow && m_excitationWindows.pDestroy) m_excitationWindows.pDestroy(pWindow);
}

// ---- the automatic hybrid process ---------------------------------------------------------------

int CAppSystemContext::SaveProjectQuietly(CString& strFailure) {
    // 0 means that no save was tried, 1 that the project was saved and -1 that saving failed, with
    // the reason in strFailure. The lambda writes to these locals by reference, so the method
    // relies on AfxCallOnUiThread returning after the lambda has finished.
    int nResult = 0;
    strFailure.Empty();
    AfxCallOnUiThread([&nResult, &strFailure] {
        auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
        // The document must hold the current project and already have a path, since a quiet save
        // cannot ask for a file name. The test for a null project comes before the comparison:
        // with no project on either side, two nulls would count as equal.
        if (!pDoc || !pDoc->GetProject() || pDoc->GetProject() != GetCurrentProject() || pDoc->GetPathName().IsEmpty())
            return;
        nResult = pDoc->SaveWithoutBox(strFailure) ? 1 : -1;
    });
    return nResult;
}

// Writes the project to another file and gives the same three results as SaveProjectQuietly,
// though a document without a path is accepted here. The project is serialized to memory first and
// the file is written in one go afterwards, so an error while serializing leaves an existing
// target file untouched.
int CAppSystemContext::WriteProjectCopy(LPCTSTR lpszPath, CString& strFailure) {
    int nResult = 0;
    strFailure.Empty();
    AfxCallOnUiThread([lpszPath, &nResult, &strFailure] {
        auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
        if (!pDoc || !pDoc->GetProject() || pDoc->GetProject() != GetCurrentProject()) return;
        // Set to failure before the work starts, so the early returns below need no result of
        // their own; 0 remains for the case that there was nothing to copy.
        nResult = -1;
        CMemFile mem(64 * 1024);
        try {
            // The archive names no file: the project records no generation for a copy.
            CArchive ar(&mem, CArchive::store | CArchive::bNoFlushOnDelete);
            // Gives the objects being stored a way to their document through the archive.
            ar.m_pDocument = pDoc;
            pDoc->Serialize(ar);
            // Closing flushes the archive's buffer into mem, so it must come before the data is
            // read below. It stays inside the try because the flush can throw too; after an
            // exception, bNoFlushOnDelete keeps the archive's destructor from flushing again.
            ar.Close();
        } catch (CException& e) {
            strFailure = e.what();
            return;
        }
        if (!WriteFileAtomically(lpszPath, mem.GetData(), static_cast<std::size_t>(mem.GetLength()))) {
            // errno is saved at once, since building the exception and its text can make library
            // calls that change it.
            const int nError = errno;
            strFailure = CFileException(CFileException::OsErrorToException(nError), nError, lpszPath).what();
            return;
        }
        nResult = 1;
    });
    return nResult;
}

int CAppSystemContext::CheckModelAfterRun(CHSEAData* pModel, LPCTSTR lpszTarget) {
    // The data tree's message of the experimental CLF check: WPARAM 0 opens, 1 runs it.
    constexpr UINT kMsgModelCheck = 9230;
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(pModel);
    // The check is for hybrid models; any other kind returns 0 without going to the user interface
    // thread.
    if (!pHybrid) return 0;
    int nResult = 0;
    AfxCallOnUiThread([&] {
        auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
        CView* pTree = pDoc ? pDoc->FindDataTreeView() : nullptr;
        if (!pTree) return;
        // The number carries the address of the CHSEAModelData, so the receiver has to cast it
        // back to exactly that type; going through a base class pointer could give a different
        // address.
        const auto lParam = reinterpret_cast<LPARAM>(pHybrid);
        // The order matters: the first message opens the check, the hook then sets its target, and
        // the second message runs it. SendMessage returns after the message is handled, so each
        // step finds the one before it complete.
        pTree->SendMessage(kMsgModelCheck, 0, lParam);
        const COrvaneDoc::CWindowHooks& hooks = COrvaneDoc::GetWindowHooks();
        // Without the hook, or when it refuses the target, the check stays opened but is not run,
        // and the result is 0.
        if (!hooks.pSetExpClfCheckTarget || !hooks.pSetExpClfCheckTarget(pHybrid, lpszTarget)) return;
        pTree->SendMessage(kMsgModelCheck, 1, lParam);
        // 1 says that the check was started with its target, not what it found.
        nResult = 1;
    });
    return nResult;
}

CString CAppSystemContext::ReadOptionString(UINT nNameID) {
    CString strValue;
    // Emptied on failure in case the read left something behind. An option that cannot be read
    // therefore looks the same as one stored as an empty text.
    if (!ReadRegOptionString(nNameID, strValue)) strValue.Empty();
    return strValue;
}

// ---- the initial-model tool -----------------------------------------------------------------------

namespace {

// The main document when it holds the current project.
COrvaneDoc* InitModelDocument() {
    auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    // The middle test is needed: without it a document that has no project would match when there
    // is no current project either, as both pointers are null. The methods below that go through
    // here thus never mark or save a document that holds another project.
    return pDoc && pDoc->GetProject() && pDoc->GetProject() == GetCurrentProject() ? pDoc : nullptr;
}

}  // namespace

CAppSystemContext::OneWattSolver CAppSystemContext::SetOneWattSolver(OneWattSolver pSolver) {
    return std::exchange(m_pOneWattSolver, pSolver);
}

CMElement* CAppSystemContext::ImportProjectTextData(LPCTSTR lpszPath) {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject ? pProject->ImportData(lpszPath, FALSE) : nullptr;
}

CHSEAData* CAppSystemContext::CreateModelFromDataSets(CMElementList* pList, BOOL bAsk) {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject ? pProject->CreateMergedModel(pList, bAsk) : nullptr;
}

CMElement* CAppSystemContext::CalcMultiExpClfs(LPCTSTR lpszTarget, CHSEASubsystemTable* pPartners, BOOL bReverse) {
    CHSEAProject* pProject = GetCurrentProject();
    CHSEAGeneralData* pData = nullptr;
    // The project hands the new data back through pData. It reaches the caller only when the
    // calculation reports success; after a failure null is returned, whatever pData holds.
    // CalcMultiExpERs works the same way.
    if (!pProject || !pProject->CalcMultiExpClfs(lpszTarget, pPartners, bReverse, pData, FALSE)) return nullptr;
    return pData;
}

CMElement* CAppSystemContext::CalcMultiExpERs(CHSEASubsystemTable* pInputs, CHSEASubsystemTable* pExclude) {
    CHSEAProject* pProject = GetCurrentProject();
    CHSEAGeneralData* pData = nullptr;
    if (!pProject || !pProject->CalcMultiExpERs(pInputs, pData, pExclude)) return nullptr;
    return pData;
}

void CAppSystemContext::GetTargetSubsystems(CHSEASubsystemTable& table) {
    // Emptied before the project is asked, so that no names of an earlier call remain when there
    // is none; the structure and acoustic variants keep this rule too.
    table.RemoveAll();
    if (CHSEAProject* pProject = GetCurrentProject()) pProject->GetInputGroups()->GetTargetSubsystems(table);
}

void CAppSystemContext::GetStructureInputSubsystems(CHSEASubsystemTable& table) {
    table.RemoveAll();
    if (CHSEAProject* pProject = GetCurrentProject()) pProject->GetInputGroups()->GetStructureInputSubsystems(table);
}

void CAppSystemContext::GetAcousticInputSubsystems(CHSEASubsystemTable& table) {
    table.RemoveAll();
    if (CHSEAProject* pProject = GetCurrentProject()) pProject->GetInputGroups()->GetAcousticInputSubsystems(table);
}

int CAppSystemContext::GetStructureInputGroupCount() {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject ? pProject->GetInputGroups()->GetStructureGroupCount() : 0;
}

void CAppSystemContext::GetStructureInputGroup(int nGroup, CHSEASubsystemTable& table) {
    table.RemoveAll();
    CHSEAProject* pProject = GetCurrentProject();
    // Valid groups run from 0 to the count less one: with three groups, 0 to 2 fill the table and
    // 3 or -1 leave it empty. The caller therefore sees an empty table both for a wrong number and
    // for a group without members.
    if (!pProject || nGroup < 0 || nGroup >= pProject->GetInputGroups()->GetStructureGroupCount()) return;
    const CHSEASubsystemTable& group = pProject->GetInputGroups()->GetStructureGroup(nGroup);
    for (int i = 0; i < group.GetCount(); i++) table.Add(group.GetName(i));
}

void CAppSystemContext::GetConnectedSubsystemsOfType(LPCTSTR lpszName, CHSEASubsystemTable& table, int nFilter) {
    table.RemoveAll();
    if (CHSEAProject* pProject = GetCurrentProject()) pProject->GetConnectedSubsystemsOfType(lpszName, table, nFilter);
}

double CAppSystemContext::GetSmallValue() {
    CHSEAOptions* pOptions = ProjectOptions();
    // Takes the tolerance of the project's options, not the registry value that this class's own
    // GetSolverTolerance reads, although the two methods share a name. Without options the base
    // class supplies the value.
    return pOptions ? pOptions->GetSolverTolerance() : ISystemContext::GetSmallValue();
}

void CAppSystemContext::SetSmallValue(double dValue) {
    // Without options the value is dropped, and GetSmallValue goes on answering the base class's
    // value.
    if (CHSEAOptions* pOptions = ProjectOptions()) pOptions->SetSolverTolerance(dValue);
}

BOOL CAppSystemContext::GetSrcAcCoupling() {
    CHSEAOptions* pOptions = ProjectOptions();
    return pOptions && pOptions->GetSrcAcCoupling() != 0;
}

BOOL CAppSystemContext::RecalcExpData() {
    COrvaneDoc* pDoc = InitModelDocument();
    return pDoc && pDoc->RecalcExpData(TRUE);
}

void CAppSystemContext::UpdateExpSubsystemIndex() {
    if (COrvaneDoc* pDoc = InitModelDocument()) pDoc->UpdateExpSubsystemIndex();
}

void CAppSystemContext::SetProjectModified() {
    if (COrvaneDoc* pDoc = InitModelDocument()) pDoc->SetModifiedFlag();
}

BOOL CAppSystemContext::SaveProjectDocument(BOOL bQuiet) {
    COrvaneDoc* pDoc = InitModelDocument();
    if (!pDoc) return FALSE;
    // Saving a document that has no path would ask for a file name, which a quiet caller must not
    // trigger; a caller that is not quiet goes on to that question.
    if (bQuiet && pDoc->GetPathName().IsEmpty()) return FALSE;
    return pDoc->DoFileSave();
}

BOOL CAppSystemContext::Calc1WResults(CHSEAData* pModel, const CHSEASubsystemTable& names, BOOL bAnnounce,
                                      BOOL bQuiet, int nRecalcMode) {
    // The solver is an installed callback, so FALSE can also mean that none is there. These tests
    // come before it is called, and it can therefore count on a model and a current project.
    if (!m_pOneWattSolver || !pModel || !GetCurrentProject()) return FALSE;
    return m_pOneWattSolver(pModel, names, bAnnounce, bQuiet, nRecalcMode);
}

// ---- mass-law plates and options of the initial-model passes ----------------------------------------

BOOL CAppSystemContext::GetMassLawPlates(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEASubsystemTable& table) {
    CHSEAProject* pProject = GetCurrentProject();
    CModelData* pModelData = pProject ? pProject->GetModelData(TRUE) : nullptr;
    // Without model data the table is left as it was, unlike in the subsystem queries above, which
    // empty it first; the caller should look at the result before using the table.
    return pModelData ? pModelData->GetMassLawPlates(lpszFirst, lpszSecond, table) : FALSE;
}

BOOL CAppSystemContext::ReadRegistryOption(LPCTSTR lpszName, int& nValue) {
    return ::ReadRegistryOption(lpszName, nValue);
}
