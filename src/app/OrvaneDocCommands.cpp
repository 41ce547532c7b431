// The main window's commands that reach the project document when the active view leaves them:
// the checks, questions, wait cursors, view hints and modified flags around the dialogs and tools
// they open.
#include <algorithm>
#include <memory>

#include "app/DlgProjVerCheck.h"
#include "app/DlgProjectHistory.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/ElementKinds.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAModelData.h"

namespace {

// Handles the main window's commands for the project document, with an enabling rule beside most
// of them. A command typically returns quietly without a project or experimental data, asks its
// question or opens its dialog, and only then does the work, so cancelling changes nothing.
// Dialogs and measurement tools are reached through the function pointers in GetWindowHooks,
// tested for null before they are called. Work shared with automation, such as
// CopySymmetricExpData, sits in methods without questions, and the command handlers put the
// questions and messages around it.
constexpr UINT IDS_ADD_ALL_EXP_PAIRS = 7337;
constexpr UINT IDS_IMPORT_EXP_PLAN = 7348;
constexpr UINT IDS_OTHER_INSTANCE = 7400;
constexpr UINT IDS_TEXT_FILE_FILTER = 7544;
constexpr UINT IDS_DONE = 7555;
constexpr UINT IDS_EXP_PLAN_FAILED = 7559;
constexpr UINT IDS_SYMMETRIC_COPY = 7693;
constexpr int kListKindDaqPicture = 9;
// Pairs of shown text and pattern separated by bars, closed by a double bar. The first pair offers
// *.xls and the second all files.
const char kExcelFilter[] = "Excel File (*.xls)|*.xls|All Files (*.*)|*.*||";

// A file name from the save or open dialog; empty when cancelled.
CString AskFile(BOOL bOpen, LPCTSTR lpszExt, LPCTSTR lpszFilter) {
    // Opening insists on an existing file, saving asks before it overwrites one.
    const DWORD dwFlags = OFN_HIDEREADONLY | (bOpen ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    CFileDialog dialog(bOpen, lpszExt, nullptr, dwFlags, lpszFilter);
    // The empty string is the only sign of a cancelled dialog, so callers must test for it before
    // they use the path.
    if (dialog.DoModal() != IDOK) return CString();
    return dialog.GetPathName();
}

}  // namespace

// One table for all documents, built on the first call and returned by reference so that other
// code can fill it in. Being static, its plain pointers start as null, which is why callers test a
// hook before they use it.
COrvaneDoc::CWindowHooks& COrvaneDoc::GetWindowHooks() {
    static CWindowHooks hooks;
    return hooks;
}

// The entries with ON_COMMAND_RANGE and the same identifier twice are deliberate: the range form
// passes the command identifier to the handler, which OnExpDataDialog needs to tell its commands
// apart, while plain ON_COMMAND passes none.
BEGIN_MESSAGE_MAP(COrvaneDoc, CDocument)
    ON_COMMAND(kCmdSensorView, &COrvaneDoc::OnSensorView)
    ON_UPDATE_COMMAND_UI(kCmdSensorView, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND(kCmdOptions, &COrvaneDoc::OnOptions)
    ON_COMMAND(kCmdExportExpDataText, &COrvaneDoc::OnExportExpDataText)
    ON_UPDATE_COMMAND_UI(kCmdExportExpDataText, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND(kCmdCreateInitialModelMerged, &COrvaneDoc::OnCreateInitialModelMerged)
    ON_UPDATE_COMMAND_UI(kCmdCreateInitialModelMerged, &COrvaneDoc::OnUpdateCreateInitialModelMerged)
    ON_COMMAND(kCmdCreateHSEAModel, &COrvaneDoc::OnCreateHSEAModel)
    ON_UPDATE_COMMAND_UI(kCmdCreateHSEAModel, &COrvaneDoc::OnUpdateCreateHSEAModel)
    ON_COMMAND(kCmdDaqPicture, &COrvaneDoc::OnDaqPicture)
    ON_UPDATE_COMMAND_UI(kCmdDaqPicture, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND(kCmdSelectSource, &COrvaneDoc::OnSelectSource)
    ON_UPDATE_COMMAND_UI(kCmdSelectSource, &COrvaneDoc::OnUpdateProjectRule)
    ON_COMMAND(kCmdAddAllExpPairs, &COrvaneDoc::OnAddAllExpPairs)
    ON_UPDATE_COMMAND_UI(kCmdAddAllExpPairs, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND(kCmdCreateInitialModel, &COrvaneDoc::OnCreateInitialModel)
    ON_UPDATE_COMMAND_UI(kCmdCreateInitialModel, &COrvaneDoc::OnUpdateCreateInitialModel)
    ON_COMMAND(kCmdSymmetricExpCopy, &COrvaneDoc::OnSymmetricExpCopy)
    ON_UPDATE_COMMAND_UI(kCmdSymmetricExpCopy, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND(kCmdRecalcLoadingPoints, &COrvaneDoc::OnRecalcLoadingPoints)
    ON_UPDATE_COMMAND_UI(kCmdRecalcLoadingPoints, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND(kCmdProjectVersion, &COrvaneDoc::OnProjectVersion)
    ON_UPDATE_COMMAND_UI(kCmdProjectVersion, &COrvaneDoc::OnUpdateProjectRule)
    ON_COMMAND_RANGE(kCmdRegisterTerminalUnits, kCmdRegisterTerminalUnits, &COrvaneDoc::OnExpDataDialog)
    ON_UPDATE_COMMAND_UI(kCmdRegisterTerminalUnits, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND_RANGE(kCmdAssignSensors, kCmdAssignSensors, &COrvaneDoc::OnExpDataDialog)
    ON_UPDATE_COMMAND_UI(kCmdAssignSensors, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND_RANGE(kCmdExpPlanListEdit, kCmdExpPlanListEdit, &COrvaneDoc::OnExpDataDialog)
    ON_UPDATE_COMMAND_UI(kCmdExpPlanListEdit, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND_RANGE(kCmdExpPlanListSelect, kCmdExpPlanListSelect, &COrvaneDoc::OnExpDataDialog)
    ON_UPDATE_COMMAND_UI(kCmdExpPlanListSelect, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND(kCmdProjectHistory, &COrvaneDoc::OnProjectHistory)
    ON_UPDATE_COMMAND_UI(kCmdProjectHistory, &COrvaneDoc::OnUpdateProjectRule)
    ON_COMMAND_RANGE(kCmdOptimalLoadingPoints, kCmdOptimalLoadingPoints, &COrvaneDoc::OnExpDataDialog)
    ON_UPDATE_COMMAND_UI(kCmdOptimalLoadingPoints, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND_RANGE(kCmdDaqOptionTable, kCmdDaqOptionTable, &COrvaneDoc::OnExpDataDialog)
    ON_UPDATE_COMMAND_UI(kCmdDaqOptionTable, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND(kCmdAddInManager, &COrvaneDoc::OnAddInManager)
    ON_COMMAND(kCmdExportExpPlan, &COrvaneDoc::OnExportExpPlan)
    ON_UPDATE_COMMAND_UI(kCmdExportExpPlan, &COrvaneDoc::OnUpdateExpDataTool)
    ON_COMMAND(kCmdImportExpPlan, &COrvaneDoc::OnImportExpPlan)
    ON_UPDATE_COMMAND_UI(kCmdImportExpPlan, &COrvaneDoc::OnUpdateExpDataTool)
END_MESSAGE_MAP()

// ---- the enabling rules ---------------------------------------------------------------------------------

void COrvaneDoc::OnUpdateProjectRule(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pProject != nullptr); }

// Enables a command when both its tool and its data are there. By default the tool counts as
// present if the experimental data hook exists and reports that it knows this command; the switch
// replaces or narrows that for commands served in another way. For example, kCmdAssignSensors
// takes the default, while kCmdExportExpDataText needs no hook at all.
void COrvaneDoc::OnUpdateExpDataTool(CCmdUI* pCmdUI) {
    const CWindowHooks& hooks = GetWindowHooks();
    BOOL bTool = hooks.pExpDataCommand && hooks.pHasExpDataCommand && hooks.pHasExpDataCommand(pCmdUI->m_nID);
    switch (pCmdUI->m_nID) {
    case kCmdSensorView:
        // The sensor view depends on a registered document template and not on a hook, so the
        // default answer is overwritten.
        bTool = theApp.GetDocTemplate("SensorView") != nullptr;
        break;
    case kCmdDaqPicture:
        // The picture command needs two hooks, one to choose the subsystem and one to run the
        // command, so this narrows the default answer and does not replace it.
        bTool = bTool && hooks.pSelectSubsystem;
        break;
    case kCmdExportExpDataText:
        bTool = TRUE;
        break;
    case kCmdSymmetricExpCopy:
        bTool = TRUE;
        break;
    case kCmdRecalcLoadingPoints:
        bTool = hooks.pRecalcLoadingPoints != nullptr;
        break;
    case kCmdAddAllExpPairs:
        // The networks make their experiment sets through their owner's hook.
        bTool = m_pProject && (m_pProject->GetNetworkCount() == 0 || GetExpDataHooks().pCreateNetworkExpSets);
        break;
    default:
        break;
    }
    // Adding pairs only needs a project, as it can start without experimental data. The other
    // commands under this rule need data to work on.
    const BOOL bData = pCmdUI->m_nID == kCmdAddAllExpPairs ? m_pProject != nullptr
                                                           : m_pProject && m_pProject->GetDAQData(FALSE);
    pCmdUI->Enable(bData && bTool);
}

void COrvaneDoc::OnUpdateCreateInitialModelMerged(CCmdUI* pCmdUI) {
    BOOL bEnable = m_pProject && m_pProject->GetASEAModelData(FALSE) && m_pProject->GetDAQData(FALSE) &&
                   HasMergeOrderDialog() && GetWindowHooks().pCreateInitialModel;
    // One existing hybrid model among the direct children is enough to disable the command.
    // Testing bEnable in the loop condition stops at the first one and also keeps a null
    // m_pProject from being used, since bEnable is then already false.
    for (int i = 0; bEnable && i < m_pProject->GetChildCount(); ++i)
        if (m_pProject->GetChild(i)->GetID() == kKindHybridModel) bEnable = FALSE;
    pCmdUI->Enable(bEnable);
}

void COrvaneDoc::OnUpdateCreateHSEAModel(CCmdUI* pCmdUI) {
    BOOL bEnable = FALSE;
    // The project is tested in the loop condition, so without one the loop never runs and the
    // command stays disabled. The search ends at the first analytical model.
    for (int i = 0; m_pProject && !bEnable && i < m_pProject->GetChildCount(); ++i)
        bEnable = m_pProject->GetChild(i)->GetID() == kKindAnalyticalModel;
    pCmdUI->Enable(bEnable && HasMergeOrderDialog());
}

void COrvaneDoc::OnUpdateCreateInitialModel(CCmdUI* pCmdUI) {
    // Unlike the merged variant, this rule does not look for existing hybrid models, so the
    // command stays available after one has been made.
    pCmdUI->Enable(m_pProject && m_pProject->GetASEAModelData(FALSE) && m_pProject->GetDAQData(FALSE) &&
                   GetWindowHooks().pCreateInitialModel);
}

// ---- the commands ---------------------------------------------------------------------------------------

void COrvaneDoc::OnSensorView() {
    if (!m_pProject) return;
    if (CHSEADaqData* pExpData = m_pProject->GetDAQData(TRUE)) OpenSensorView(pExpData);
}

void COrvaneDoc::OnOptions() {
    if (!m_pProject) return;
    auto pSheet = GetWindowHooks().pOptionsSheet;
    if (!pSheet) return;
    std::vector<int> processChanges;
    BOOL bDaqChanged = FALSE;
    // Leaving the sheet with anything but OK ends here, before the document is marked modified or
    // anything is recalculated.
    if (pSheet(m_pProject->GetOptions(), processChanges, bDaqChanged) != IDOK) return;
    // The options are stored in the project file.
    SetModifiedFlag();
    // Bands whose process setting changed: the measured energy ratios are formed anew, then every
    // Hybrid SEA model's global-CLF markers are made again for those bands.
    if (std::find(processChanges.begin(), processChanges.end(), 1) != processChanges.end()) {
        // With processChanges {0, 1, 0} the search above finds the 1 at index 1 and this block
        // runs once. The generator still gets all three entries, zeros included, because the
        // position in the array identifies the band. A list without a 1 skips the whole block.
        CWaitCursor wait;
        if (m_pProject->GetDAQData(FALSE)) RecalcExpData(FALSE);
        for (int i = 0; i < m_pProject->GetChildCount(); i++)
            if (auto* pModel = dynamic_cast<CHSEAModelData*>(m_pProject->GetChild(i)))
                pModel->RunGClfGenerator(processChanges.data(), static_cast<int>(processChanges.size()));
    }
    // New acquisition settings reach boxes that are connected.
    if (bDaqChanged)
        if (auto* pApp = dynamic_cast<COrvaneApp*>(AfxGetApp())) pApp->ReinitialiseDAQ();
}

void COrvaneDoc::OnExportExpDataText() {
    if (!m_pProject) return;
    // The data is checked before the file dialog opens, so the user is not asked for a file that
    // nothing could fill.
    CHSEADaqData* pExpData = m_pProject->GetDAQData(TRUE);
    if (!pExpData) return;
    CString strFilter;
    strFilter.LoadString(IDS_TEXT_FILE_FILTER);
    const CString strPath = AskFile(FALSE, "txt", strFilter);
    if (strPath.IsEmpty()) return;
    pExpData->ExportExpSetText(strPath);
}

void COrvaneDoc::OnCreateInitialModelMerged() {
    if (!m_pProject) return;
    auto pMergeOrder = GetWindowHooks().pMergeOrder;
    auto pCreate = GetWindowHooks().pCreateInitialModel;
    // The merge order has to be confirmed first, and the list is fetched only afterwards, so that
    // it is read after the dialog has done its work.
    if (!pMergeOrder || pMergeOrder(m_pProject, nullptr, 0, 0, 1, FALSE) != IDOK) return;
    std::unique_ptr<CMElementList> pList(m_pProject->GetMergeList());
    if (pCreate) pCreate(this, pList.get());
    // Sent once the create hook has returned, so the views see the project as the hook left it.
    // The reset hint carries no element.
    UpdateAllViews(nullptr, kHintReset, nullptr);
}

void COrvaneDoc::OnCreateHSEAModel() { CreateHSEAModel(FALSE); }

void COrvaneDoc::OnDaqPicture() {
    if (!m_pProject) return;
    auto pPicker = GetWindowHooks().pSelectSubsystem;
    CString strName;
    // Stops unless a subsystem was confirmed, so strName holds the picker's answer when it is
    // passed on. The last argument of the command hook is a name here, whereas the plan export and
    // import pass a file path in it.
    if (!pPicker || pPicker(m_pProject, kListKindDaqPicture, "", strName) != IDOK) return;
    if (auto pCommand = GetWindowHooks().pExpDataCommand)
        pCommand(kCmdDaqPicture, this, m_pProject->GetDAQData(FALSE), strName);
}

void COrvaneDoc::OnSelectSource() { SelectSource(); }

// TRUE is returned only after the dialog was confirmed and the models were brought up to date, so
// a caller can tell a cancelled choice from a completed one.
BOOL COrvaneDoc::SelectSource() {
    if (!m_pProject) return FALSE;
    auto pDialog = GetWindowHooks().pSelectSource;
    if (!pDialog || pDialog(m_pProject) != IDOK) return FALSE;
    CWaitCursor wait;
    // The order matters: the update flags are set to 0 before CheckModelType and the clearing of
    // the CLFs, and GetUpdatedModels is asked only after both. Resetting the flags later would
    // wipe out marks made by those steps.
    m_pProject->SetModelsUpdateFlag(0);
    CheckModelType();
    m_pProject->ClearNonInputGlobalClfs();
    CMElementList updated;
    // The recalculation is skipped when no model is reported as updated, but the document is
    // marked modified either way, since the choice itself was confirmed.
    if (m_pProject->GetUpdatedModels(updated) > 0) m_pProject->RecalcResults(nullptr);
    SetModifiedFlag();
    return TRUE;
}

void COrvaneDoc::OnAddAllExpPairs() {
    if (!m_pProject) return;
    // The question belongs to the menu only; AutoAddAllExpPair calls AddAllExpPairs directly, so
    // an automation client is not stopped by a message box.
    if (AfxMessageBox(IDS_ADD_ALL_EXP_PAIRS, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    AddAllExpPairs();
}

void COrvaneDoc::OnCreateInitialModel() {
    if (!m_pProject) return;
    // The null list sets this apart from OnCreateInitialModelMerged, which passes the project's
    // merge list to the same hook.
    if (auto pCreate = GetWindowHooks().pCreateInitialModel) pCreate(this, nullptr);
}

void COrvaneDoc::OnSymmetricExpCopy() {
    if (!m_pProject) return;
    CHSEADaqData* pExpData = m_pProject->GetDAQData(TRUE);
    if (!pExpData) return;
    if (AfxMessageBox(IDS_SYMMETRIC_COPY, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    {
        // The inner block ends the wait cursor before the closing message appears; without it the
        // hourglass would still be set while the user has to click OK.
        CWaitCursor wait;
        CopySymmetricExpData(pExpData);
    }
    AfxMessageBox(IDS_DONE, MB_OK | MB_ICONINFORMATION);
}

// Shared by the menu command and AutoCopySymmetricExpData. It tests neither m_pProject nor
// pExpData, so both callers check them first.
void COrvaneDoc::CopySymmetricExpData(CHSEADaqData* pExpData) {
    // The local points of the first target subsystem are the ones mirrored in place.
    CHSEASubsystemTable targets, table;
    // Only the first target is passed on: with targets "A" and "B" the table holds just "A". With
    // no targets the table stays empty and the copy still runs.
    m_pProject->GetInputGroups()->GetTargetSubsystems(targets);
    if (targets.GetCount() > 0) table.Add(targets.GetName(0));
    pExpData->CopySymmetricExpData(table);
    // The copied runs' values reach the set spectra, the CLF/DLF matrix and the modal densities.
    RecalcExpData(FALSE);
    // Views are refreshed after the recalculation, so they draw the new values. The zero hint with
    // no element is a general update, as nothing was added or removed.
    UpdateAllViews(nullptr, 0, nullptr);
    SetModifiedFlag();
}

void COrvaneDoc::OnRecalcLoadingPoints() {
    if (!m_pProject) return;
    // Only the presence of the data matters here, the pointer is not kept: the hook receives the
    // document and the target subsystems.
    if (!m_pProject->GetDAQData(TRUE)) return;
    CHSEASubsystemTable targets;
    m_pProject->GetInputGroups()->GetTargetSubsystems(targets);
    // The selection dialog, the question (message 7429) and the batch recalculation are the
    // measurement side's.
    if (auto pRecalc = GetWindowHooks().pRecalcLoadingPoints) pRecalc(this, targets);
}

void COrvaneDoc::OnProjectVersion() {
    if (!m_pProject) return;
    // A shared window that is shown and not run as a modal dialog, so this returns while it is
    // still open. The check comes before ShowWindow, so its results are in place when the window
    // appears.
    if (CDlgProjVerCheck* pCheck = CDlgProjVerCheck::GetInstance(nullptr)) {
        pCheck->CheckProject(m_pProject);
        pCheck->ShowWindow(SW_SHOW);
    }
}

// Serves each command mapped with ON_COMMAND_RANGE. The identifier goes on to the hook, which
// picks the tool; the last argument is null because these commands bring neither a name nor a file
// path.
void COrvaneDoc::OnExpDataDialog(UINT nID) {
    if (!m_pProject) return;
    CHSEADaqData* pExpData = m_pProject->GetDAQData(TRUE);
    if (!pExpData) return;
    if (auto pCommand = GetWindowHooks().pExpDataCommand) pCommand(nID, this, pExpData, nullptr);
}

void COrvaneDoc::OnProjectHistory() {
    if (!m_pProject) return;
    CDlgProjectHistory dialog(m_pProject->GetHistory());
    dialog.DoModal();
}

void COrvaneDoc::OnAddInManager() {
    // Refused with a message while another instance runs. No project is needed, which fits the
    // message map: this command has no enabling rule.
    if (IsOtherInstanceRunning()) {
        AfxMessageBox(IDS_OTHER_INSTANCE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (auto pManager = GetWindowHooks().pAddInManager) pManager();
}

void COrvaneDoc::OnExportExpPlan() {
    if (!m_pProject) return;
    CHSEADaqData* pExpData = m_pProject->GetDAQData(TRUE);
    if (!pExpData) return;
    const CString strPath = AskFile(FALSE, "xls", kExcelFilter);
    if (strPath.IsEmpty()) return;
    auto pCommand = GetWindowHooks().pExpDataCommand;
    // A missing hook is reported with the same failure message as an export that went wrong, so
    // the user gets an answer in each case once a file was chosen.
    if (pCommand && pCommand(kCmdExportExpPlan, this, pExpData, strPath))
        AfxMessageBox(IDS_DONE, MB_OK | MB_ICONINFORMATION);
    else
        AfxMessageBox(IDS_EXP_PLAN_FAILED, MB_OK | MB_ICONEXCLAMATION);
}

void COrvaneDoc::OnImportExpPlan() {
    if (!m_pProject) return;
    CHSEADaqData* pExpData = m_pProject->GetDAQData(TRUE);
    if (!pExpData) return;
    // The question comes before the file dialog, so a user who declines never has to choose a
    // file.
    if (AfxMessageBox(IDS_IMPORT_EXP_PLAN, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const CString strPath = AskFile(TRUE, "xls", kExcelFilter);
    if (strPath.IsEmpty()) return;
    auto pCommand = GetWindowHooks().pExpDataCommand;
    if (pCommand && pCommand(kCmdImportExpPlan, this, pExpData, strPath)) {
        // Set only after a successful import and before the message box, so the document already
        // counts as modified while the box is open. When the hook reports failure, the flag is
        // left as it was.
        SetModifiedFlag();
        AfxMessageBox(IDS_DONE, MB_OK | MB_ICONINFORMATION);
    } else {
        AfxMessageBox(IDS_EXP_PLAN_FAILED, MB_OK | MB_ICONEXCLAMATION);
    }
}
