// The data tree's commands on SEA models: the solve dialogs, merging by merge order and of two
// Hybrid SEA models, the model's update type, the exterior model, the automatic hybrid process,
// the model's inspection tables and the merged data set.
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/SubsystemChoices.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "core/ElementKinds.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/TrimDatabase.h"
#include "solver/dialogs/DlgMergeSeaModel.h"
#include "solver/dialogs/DlgModifyTrim.h"
#include "solver/dialogs/DlgModelTypeView.h"
#include "solver/dialogs/DlgSolve.h"
#include "solver/dialogs/DlgSolveWith1W.h"
#include "app/IPSSList.h"
#include "core/SubsystemTable.h"
#include "expsea/dialogs/DlgCalcMultiExpERs.h"
#include "measure/dialogs/review/DlgExpDataCheck.h"
#include "update/dialogs/DlgErrTable.h"
#include "update/dialogs/DlgExpClfCheck.h"
#include "update/dialogs/DlgModClfSetting.h"
#include "update/dialogs/DlgSelectSlaveExpPairs.h"
#include "app/HSEAOptions.h"
#include "solver/ModClf.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeHooks.h"
#include "views/HSEADataTreeView.h"

using namespace datatree;

namespace {

// Serves the commands on SEA models: most handlers cast m_pCurrentElement to the model class they
// need, leave quietly when it doesn't fit, and pass the work to a dialog, the model or the
// document. Trims and CLF modifiers are edited as copies, so Cancel leaves the model's own lists
// alone. New data sets are announced to the views, while longer processes report with a message.
// Where a model pointer is kept across a dialog for the CLF check, the modifiers or the experiment
// pairs, LiveElement confirms it before it is used again.
int CountHybridModels(CHSEAProject* pProject) {
    int nCount = 0;
    if (pProject)
        for (int i = 0; i < pProject->GetChildCount(); ++i)
            if (pProject->GetChild(i)->GetID() == kKindHybridModel) ++nCount;
    return nCount;
}

// The data sets of new trims: the radiation CLFs, mass-law CLFs and intrinsic DLFs that the
// edited trims bring to the model, added to the project when the model could apply them; the
// first of them, or null.
CHSEAGeneralData* CreateTrimData(COrvaneDoc* pDoc, CSEAModelData* pModel, CTrimDatabase* pTrims, BOOL bFine) {
    CHSEAProject* pProject = pDoc ? pDoc->GetProject() : nullptr;
    if (!pProject || !pModel || !pTrims) return nullptr;
    CHSEAGeneralData* pRadiation = pDoc->CreateGeneralData("Radiation CLFs for New Trims", 2);
    CHSEAGeneralData* pMassLaw = pDoc->CreateGeneralData("Mass Law CLFs for New Trims", 2);
    CHSEAGeneralData* pIntrinsic = pDoc->CreateGeneralData("Intrinsic Dlfs for New Trim", 4);
    // Gathering the three sets in an array lets the loop below settle them in the same way,
    // whether or not they could all be made.
    CHSEAGeneralData* sets[] = {pRadiation, pMassLaw, pIntrinsic};
    // The && chain stops at the first null, so ApplyTrims is called only with three existing sets.
    // If the mass-law set is missing, the model isn't touched and bApplied is FALSE.
    const BOOL bApplied =
        pRadiation && pMassLaw && pIntrinsic && pModel->ApplyTrims(pTrims, pRadiation, pMassLaw, pIntrinsic, bFine);
    // Every set that was made gets an owner or is released: all go to the project on success, none
    // on failure. If only the second could not be made, the first and third are released here.
    for (CHSEAGeneralData* pData : sets) {
        if (!pData) continue;
        if (bApplied)
            pProject->AddChild(pData);
        else
            pData->ExternalRelease();
    }
    if (!bApplied) return nullptr;
    // Only reached when the sets have joined the project; a failed attempt leaves the document's
    // modified state as it was.
    pDoc->SetModifiedFlag(TRUE);
    return pRadiation;
}

}  // namespace

void CHSEADataTreeView::OnNewTrims() {
    auto* pModel = dynamic_cast<CSEAModelData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pModel || !pProject) return;
    CModelData* pModelData = pProject->GetModelData(TRUE);
    if (!pModelData) return;
    CTrimDatabase* pTrims = pModel->GetTrimDatabase();
    // On first use the model has no trim database yet, so one is made from the model data and
    // announced. It stays with the model even if the dialog is then cancelled.
    if (!pTrims) {
        pTrims = pModel->CreateTrimDatabase(pModelData);
        if (!pTrims) return;
        Announce(kHintElementChanged, pTrims);
    }
    // The dialog edits a copy; the model's database stays as it is.
    CMElement* pCopy = pTrims->Duplicate(nullptr);
    // Duplicate returns a plain element. When the cast fails pEdited is null, so the copy has to
    // be released through pCopy or it would be lost.
    auto* pEdited = dynamic_cast<CTrimDatabase*>(pCopy);
    if (!pEdited) {
        if (pCopy) pCopy->ExternalRelease();
        return;
    }
    CDlgModifyTrim dlg(pEdited, pModelData, this);
    if (dlg.DoModal() == IDOK) {
        CHSEAGeneralData* pData = nullptr;
        {
            CWaitCursor wait;
            // The data sets are computed from the edited copy and not from pTrims, so the model's
            // stored trims are not what the new CLFs describe.
            pData = CreateTrimData(GetDocument(), pModel, pEdited, dlg.m_bFlag);
        }
        // Null means that the trims could not be applied and nothing was added. Otherwise three
        // sets have appeared at once, so the tree is rebuilt instead of being told of one element.
        if (pData) Announce(kHintRebuild, nullptr);
    }
    // OK and Cancel both come through here, which makes this the one release of the copy once it
    // has reached the dialog.
    pEdited->ExternalRelease();
}

void CHSEADataTreeView::OnUpdateNewTrims(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CSEAModelData*>(m_pCurrentElement) != nullptr);
}

void CHSEADataTreeView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(GetProject() != nullptr); }

// ---- solving ---------------------------------------------------------------------------------------

void CHSEADataTreeView::OnSolve() {
    // A project without anything to solve says what is missing instead of an empty dialog.
    if (!GetProject() || !CDlgSolve::CanSolve(GetProject())) return;
    // The dialog announces the model and its results itself.
    CDlgSolve dlg(GetDocument(), this);
    dlg.DoModal();
}

void CHSEADataTreeView::OnSolveWith1W() {
    CHSEAProject* pProject = GetProject();
    if (!pProject || !CDlgSolveWith1W::CanSolve(pProject)) return;
    // The cast gives null when the current element isn't an SEA model, and the dialog is opened
    // all the same, with no model proposed.
    CDlgSolveWith1W dlg(pProject, dynamic_cast<CSEAModelData*>(m_pCurrentElement), 0, this);
    dlg.DoModal();
}

// ---- merging ----------------------------------------------------------------------------------------

// Whatever is current: an SEA model is proposed to the merge-order dialog, otherwise the user
// picks the model there.
void CHSEADataTreeView::OnMergeByMergeOrder() {
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->MergeByMergeOrder(dynamic_cast<CSEAModelData*>(m_pCurrentElement));
}

void CHSEADataTreeView::OnMergeSeaModels() {
    CHSEAProject* pProject = GetProject();
    COrvaneDoc* pDoc = GetDocument();
    // A merge needs a target and a source, so fewer than two Hybrid SEA models end the command.
    // The update handler makes the same test, written as "> 1".
    if (!pProject || !pDoc || CountHybridModels(pProject) < 2) return;
    CMElementList models;
    for (int i = 0; i < pProject->GetChildCount(); ++i) {
        CMElement* pChild = pProject->GetChild(i);
        if (pChild->GetID() != kKindHybridModel) continue;
        models.Add(pChild);
    }
    CDlgMergeSeaModel dlg(this);
    // The dialog is given the address of the list, so models must stay in scope until DoModal has
    // returned.
    dlg.SetCandidates(&models);
    if (dlg.DoModal() != IDOK) return;
    BOOL bMerged = FALSE;
    {
        CWaitCursor wait;
        // The dialog answers with the names of target and source and the chosen bands, not with
        // pointers, and the document merges on that basis.
        bMerged = pDoc->MergeSEAModels(dlg.GetTargetName(), dlg.GetSourceName(), dlg.GetBands());
    }
    if (bMerged)
        AfxMessageBox(kMsgMerged, MB_OK | MB_ICONINFORMATION);
    else
        AfxMessageBox(kMsgMergeFailed, MB_OK);
}

void CHSEADataTreeView::OnUpdateMergeSeaModels(CCmdUI* pCmdUI) { pCmdUI->Enable(CountHybridModels(GetProject()) > 1); }

// The command depends on the merge-order dialog being available, not on the current element, which
// matches a handler that also runs without a model.
void CHSEADataTreeView::OnUpdateMergeByMergeOrder(CCmdUI* pCmdUI) { pCmdUI->Enable(COrvaneDoc::HasMergeOrderDialog()); }

// Merging data sets depends on the same dialog, hence the same test as for merging by merge order.
void CHSEADataTreeView::OnUpdateMergeDataSets(CCmdUI* pCmdUI) { pCmdUI->Enable(COrvaneDoc::HasMergeOrderDialog()); }

void CHSEADataTreeView::OnMergeDataSets() {
    COrvaneDoc* pDoc = GetDocument();
    if (!pDoc) return;
    // The document announces the merged data set to every view and checks its energies.
    pDoc->CreateMergedResult(dynamic_cast<CSEAModelData*>(m_pCurrentElement));
}

// ---- the model's settings -------------------------------------------------------------------------

void CHSEADataTreeView::OnModelType() {
    auto* pModel = dynamic_cast<CSEAModelData*>(m_pCurrentElement);
    if (!pModel) return;
    // Without the flag file the dialog only shows the type.
    if (CDlgModelTypeView::ShowForModel(pModel, this))
        if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}

void CHSEADataTreeView::OnUpdateModelType(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CSEAModelData*>(m_pCurrentElement) != nullptr);
}

// The pair from the model's subsystems (base names), then the report file; 7555 only when the
// report was written, 7559 when the file could not be made or the pair has no transmission CLF
// or no structure joined to both.
void CHSEADataTreeView::OnDebugTrClfs() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    COrvaneDoc* pDoc = GetDocument();
    if (!pModel || !pProject || !pDoc) return;
    CDlgSelectSubsystemPair pair(pProject, *pModel->GetSubsystemTable(), this);
    // Both options have to be set before DoModal, as they shape what the dialog offers and
    // returns.
    pair.m_bWaveSuffix = 0;
    pair.m_bSameName = 0;
    if (pair.DoModal() != IDOK) return;
    CFileDialog file(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kTrClfReportFilter, this);
    if (file.DoModal() != IDOK) return;
    BOOL bWritten = FALSE;
    {
        // The block ends the wait cursor before either message box opens, while bWritten carries
        // the result out of it.
        CWaitCursor wait;
        bWritten = pDoc->WriteTrClfReport(file.GetPathName(), pModel, pair.m_strSourceResult, pair.m_strReceiverResult);
    }
    if (bWritten)
        AfxMessageBox(kMsgDone, MB_OK | MB_ICONINFORMATION);
    else
        AfxMessageBox(kMsgFailed, MB_OK);
}

void CHSEADataTreeView::OnUpdateDebugTrClfs(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAModelData*>(m_pCurrentElement) != nullptr);
}

void CHSEADataTreeView::OnRemoveExteriorModel() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    COrvaneDoc* pDoc = GetDocument();
    // Only an exterior model can be changed to a standard one. The handler repeats the test of its
    // update handler, so it also holds when the command is reached another way.
    if (!pModel || !pDoc || !pModel->m_bExteriorModel) return;
    if (AfxMessageBox(kMsgAskRemoveExterior, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    // The change runs while the message's text is being chosen, so it is complete before the box
    // opens.
    AfxMessageBox(pDoc->ChangeToStandardModel(pModel) ? kMsgDone : kMsgFailed, MB_OK);
}

void CHSEADataTreeView::OnUpdateRemoveExteriorModel(CCmdUI* pCmdUI) {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    pCmdUI->Enable(pModel && pModel->m_bExteriorModel);
}

// ---- the experimental data of the models ----------------------------------------------------------

void CHSEADataTreeView::OnMultiExpERs() {
    CHSEAProject* pProject = GetProject();
    if (!pProject || !pProject->GetDAQData(FALSE)) return;
    CDlgCalcMultiExpERs dlg(pProject, this);
    if (dlg.DoModal() != IDOK) return;
    CHSEAGeneralData* pData = nullptr;
    BOOL bMade = FALSE;
    {
        CWaitCursor wait;
        bMade = pProject->CalcMultiExpERs(&dlg.GetChosen(), pData, nullptr);
    }
    // The call has two answers, its return value and the set it stores in pData. Only when both
    // are good is there an element to announce.
    if (bMade && pData) Announce(kHintElementChanged, pData);
}

void CHSEADataTreeView::OnUpdateMultiExpERs(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetDAQData(FALSE));
}

void CHSEADataTreeView::OnExpDataCheck() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pModel || !pProject || pModel->m_bExteriorModel) return;
    CHSEASubsystemTable table;
    // A project without input groups leaves the table empty, and the dialog then gets an empty
    // list of subsystems.
    if (CHSEAProject::CIPSSList* pInputs = pProject->GetInputGroups()) pInputs->GetAcousticInputSubsystems(table);
    CDlgExpDataCheck* pDlg = CDlgExpDataCheck::Open(this);
    if (!pDlg) return;
    // Open returns a dialog that is already there, so the model and its subsystems are handed over
    // afterwards, the model first.
    pDlg->SetModel(pModel);
    pDlg->SetSubsystems(table);
}

void CHSEADataTreeView::OnUpdateExpDataCheck(CCmdUI* pCmdUI) {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    pCmdUI->Enable(pModel && !pModel->m_bExteriorModel);
}

void CHSEADataTreeView::OnAutoHybridProcess() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    // The hook may be unset, in which case the process can't be opened and the command does
    // nothing.
    if (!pModel || !DataTreeHooks().OpenAutoHybridProcess) return;
    DataTreeHooks().OpenAutoHybridProcess(pModel, this);
}

void CHSEADataTreeView::OnUpdateAutoHybridProcess(CCmdUI* pCmdUI) {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    BOOL bEnable = FALSE;
    if (pModel && pProject && DataTreeHooks().OpenAutoHybridProcess) {
        // The command is offered only for a model that has at least one result in the project;
        // with none the list stays empty and bEnable is FALSE.
        CMElementList results;
        pProject->GetResultsOfModel(pModel, results);
        bEnable = results.GetCount() > 0;
    }
    pCmdUI->Enable(bEnable);
}

// ---- the model's inspection tables -------------------------------------------------------------------

void CHSEADataTreeView::OnModelTable(UINT nID) {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    if (!pModel) return;
    // One handler serves all the inspection tables, and the id picks the table. An id without a
    // case does nothing, so a new table needs a case here as well as its command.
    switch (nID) {
    case kCmdErrorTable:
        CDlgErrTable::OpenForModel(pModel, 0, this);
        break;
    case kCmdGlobalClfTable:
        pModel->ShowGClfTable(this);
        break;
    case kCmdLoopTable:
        pModel->ShowLoopTable(this);
        break;
    case kCmdClfDipTable:
        pModel->ShowClfDipTable(this);
        break;
    default:
        break;
    }
}

// ---- the model's update history ---------------------------------------------------------------------

void CHSEADataTreeView::OnUpdateLogWindow() {
    if (auto* pModel = dynamic_cast<CSEAModelData*>(m_pCurrentElement)) pModel->ShowUpdateLogDlg(this);
}

// This is the enabling half of the pair: OnUpdateLogWindow above, despite how its name begins, is
// the command itself, and this handler greys it out.
void CHSEADataTreeView::OnUpdateUpdateLogWindow(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CSEAModelData*>(m_pCurrentElement) != nullptr);
}

void CHSEADataTreeView::OnUpdateModelTable(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAModelData*>(m_pCurrentElement) != nullptr);
}

// ---- the experimental CLF check and the coherence tables ------------------------------------------

LRESULT CHSEADataTreeView::OnExpClfCheck(WPARAM wParam, LPARAM lParam) {
    // The cast can't check what lParam points to, so the sender must pass a CHSEAModelData that
    // still exists, or null. Null is answered with -1, anything else with 0.
    auto* pModel = reinterpret_cast<CHSEAModelData*>(lParam);
    if (!pModel) return -1;
    if (wParam == kExpClfCheckOpen)
        CDlgExpClfCheck::OpenForModel(pModel, this);
    else if (wParam == kExpClfCheckRefresh)
        CDlgExpClfCheck::RefreshForModel(pModel);
    return 0;
}

void CHSEADataTreeView::OnExpClfCheckCommand() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pModel || !pProject) return;
    CDlgSelectSubsystem picker(pProject, kPickAllSubsystems, this);
    // The picker lets other messages run while it is open, so the model may be gone when it
    // closes. LiveElement is therefore asked after DoModal, just before the pointer goes into a
    // message.
    if (picker.DoModal() != IDOK || picker.m_strResult.IsEmpty() || !LiveElement(pModel)) return;
    // Sent, not posted: the check window has to exist by the time FindForModel looks for it in the
    // next step.
    SendMessage(kMsgExpClfCheck, kExpClfCheckOpen, reinterpret_cast<LPARAM>(pModel));
    if (CDlgExpClfCheck* pCheck = CDlgExpClfCheck::FindForModel(pModel)) {
        // The window was opened before it knew the chosen subsystem, so the target is set now and
        // the second message refreshes the window with it.
        pCheck->SetTargetSubsystem(picker.m_strResult);
        SendMessage(kMsgExpClfCheck, kExpClfCheckRefresh, reinterpret_cast<LPARAM>(pModel));
    }
}

void CHSEADataTreeView::OnUpdateExpClfCheckCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAModelData*>(m_pCurrentElement) != nullptr);
}

// ---- the CLF modification settings ---------------------------------------------------------------

void CHSEADataTreeView::OnModClfSetting() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    if (!pModel || !pModel->GetModClfList()) return;
    // The dialog belongs to modal, and pDialog points into it, so the modifier list can be read
    // back only while modal is in scope.
    CDlgModClfSetting::CModal modal(this);
    CDlgModClfSetting* pDialog = modal.GetDialog();
    pDialog->SetProject(GetProject());
    // The list is emptied before each copy, here and on the way back, so that no earlier entries
    // mix with the copied ones.
    pDialog->GetModClfList()->RemoveAll();
    pDialog->GetModClfList()->Copy(*pModel->GetModClfList());
    // The model could have been removed while the dialog was open. Without the LiveElement test
    // the two lines below would write through a dead pointer.
    if (pDialog->DoModal() != IDOK || !LiveElement(pModel)) return;
    pModel->GetModClfList()->RemoveAll();
    pModel->GetModClfList()->Copy(*pDialog->GetModClfList());
}

void CHSEADataTreeView::OnUpdateModClfSetting(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAModelData*>(m_pCurrentElement) != nullptr);
}

// ---- the experiment pairs that rebuild a model -----------------------------------------------------

void CHSEADataTreeView::OnSlaveExpPairs() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pModel || !pProject) return;
    // There is one such dialog per view, not per model. If it is open it is only restored, and it
    // goes on working for the model it was given, whichever model is current now.
    if (CDlgSelectSlaveExpPairs* pOpen = CDlgSelectSlaveExpPairs::FindForOwner(this)) {
        if (pOpen->GetSafeHwnd()) pOpen->ShowWindow(SW_RESTORE);
        return;
    }
    CDlgSelectSlaveExpPairs* pDialog = CDlgSelectSlaveExpPairs::CreateForOwner(this, this);
    if (!pDialog) return;
    // The dialog object already exists when the question is asked, so a refusal must remove it, as
    // a failed Create does below. Otherwise FindForOwner would find it next time and the command
    // would stop at an object without a window.
    if (AfxMessageBox(kMsgAskSlaveExpPairs, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        CDlgSelectSlaveExpPairs::RemoveDialog(pDialog);
        return;
    }
    // Project and model are handed over before Create, so the window can use them while it is
    // being set up.
    pDialog->SetProject(pProject);
    pDialog->SetModel(pModel);
    if (!pDialog->Create(CDlgSelectSlaveExpPairs::IDD, this)) {
        CDlgSelectSlaveExpPairs::RemoveDialog(pDialog);
        return;
    }
    pDialog->ShowWindow(SW_SHOW);
}

void CHSEADataTreeView::OnUpdateSlaveExpPairs(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAModelData*>(m_pCurrentElement) != nullptr);
}

LRESULT CHSEADataTreeView::OnSlaveExpPairsDone(WPARAM wParam, LPARAM) {
    auto* pDialog = reinterpret_cast<CDlgSelectSlaveExpPairs*>(wParam);
    // The pointer in wParam is compared with this view's own dialog before it is used. An answer
    // from a dialog that has been removed matches nothing and is dropped.
    if (!pDialog || CDlgSelectSlaveExpPairs::FindForOwner(this) != pDialog) return 0;
    CHSEAProject* pProject = GetProject();
    // The dialog is modeless, so its model may have been deleted since. LiveElement comes before
    // the cast, because the cast itself would already read the object; either test failing leaves
    // pModel null.
    auto* pModel = dynamic_cast<CHSEAModelData*>(LiveElement(pDialog->GetModel()));
    // Without a project or its options the flag is FALSE and the list is built without mirroring.
    const BOOL bMirror = pProject && pProject->GetOptions() && pProject->GetOptions()->m_bSymmetricCopy;
    // The list has to be built before it is copied into the model, where it replaces the old
    // modifiers completely.
    pDialog->BuildModClfList(bMirror);
    if (pModel && pModel->GetModClfList()) {
        pModel->GetModClfList()->RemoveAll();
        pModel->GetModClfList()->Copy(*pDialog->GetModClfList());
    }
    // The list belongs to the dialog, so the dialog is removed only after the copy, and pDialog
    // must not be used from here on. It is removed even when the model has gone, before the return
    // below.
    CDlgSelectSlaveExpPairs::RemoveDialog(pDialog);
    if (!pModel) return 0;
    // The model rebuilt from measurement with its new modifier list: the document's secondary
    // transmission-CLF step (experimental data, cavity triples, modifier and global CLFs).
    BOOL bDone = FALSE;
    if (COrvaneDoc* pDoc = GetDocument()) {
        CWaitCursor wait;
        bDone = pDoc->CreateSecondaryTrClfs(pModel, TRUE);
    }
    // bDone is still FALSE when there is no document, so that case shows the failure text as well;
    // the information icon appears only on success.
    AfxMessageBox(bDone ? kMsgDone : kMsgFailed, bDone ? MB_OK | MB_ICONINFORMATION : MB_OK);
    return 0;
}

void CHSEADataTreeView::OnCoherenceTable(UINT nID) {
    // The CLF command opens table 0; any other id routed here opens table 1.
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->OpenCoherenceTable(nID == kCmdCoherenceTableClf ? 0 : 1, this);
}

void CHSEADataTreeView::OnUpdateCoherenceTable(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    // Besides experimental data, the function that opens the window must have been set in the
    // document's window hooks; otherwise the command stays grey.
    pCmdUI->Enable(pProject && pProject->GetDAQData(FALSE) && COrvaneDoc::GetWindowHooks().pOpenCoherenceTable);
}
