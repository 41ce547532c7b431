// The data tree's analyses by subsystem and pair (sound pressure, vibration level, energy,
// energy ratio, power contribution and dominant paths of a result; the pair copy and the
// mass-law CLFs of a model) through the modeless pickers, and the result analyses that open
// other windows (the cavity power-contribution view, a row of an error table in the network),
// and the comparison of a result's energies with measured ones.
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/CommandLogWnd.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/SubsystemChoices.h"
#include "app/dialogs/DlgSelectItems.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "core/GfxUtil.h"
#include "core/ElementKinds.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/HSEAResultData.h"
#include "solver/MassLawClfFunction.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeHooks.h"
#include "views/HSEADataTreeView.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "core/SystemContext.h"
#include "update/GCLFDM.h"
#include "solver/dialogs/DlgSelectSPLErrIP.h"
#include "update/dialogs/DlgCavSplErr.h"
#include "update/dialogs/DlgErrTable.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"
#include "platform/ui/FlexGrid.h"
#include "platform/base/StringTable.h"

using namespace datatree;

namespace {

// The picker list of each result command.
int ListKindOf(UINT nID) {
    // A command without a case of its own, such as kCmdEnergy, gets the list of all subsystems. A
    // new result command that makes sense for one kind of subsystem needs a case here, or its
    // picker offers the rest as well.
    switch (nID) {
    case kCmdSoundPressureLevel: return kPickCavities;
    case kCmdVibrationLevel: return kPickStructures;
    default: return kPickAllSubsystems;
    }
}

}  // namespace

// Callers use this just before they add a data set of the same name, so that a repeated command
// replaces its earlier result. The name is searched through the subtree, and one call removes one
// match. FALSE is the normal answer on a first run, and the callers here ignore it.
BOOL CHSEADataTreeView::ReplaceNamed(CMElement* pParent, const CString& strName) {
    CMElement* pOld = pParent ? pParent->FindByName(strName, -1, TRUE) : nullptr;
    // The search can answer with pParent itself when it bears the name; that is no earlier result,
    // and removing it would take away the element the command works on.
    if (!pOld || pOld == pParent) return FALSE;
    // The match may lie deeper than pParent, so the removal goes through its own parent, which is
    // read while pOld still exists.
    CMElement* pOwner = pOld->GetParent();
    // The tree lets go of the items first; the parent's release ends the element.
    Announce(datatree::kHintElementRemoved, pOld);
    // pOld must not be used after this call. An element without a parent is left as it is, and the
    // document is then not marked.
    if (!pOwner || !pOwner->RemoveChild(pOld, TRUE)) return FALSE;
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
    return TRUE;
}

// ---- commands that ask for a subsystem of a result ------------------------------------------

void CHSEADataTreeView::OnResultSubsystemCommand(UINT nID) {
    // The cast also yields null when there is no current element, so one test covers both no
    // selection and the wrong class.
    auto* pResult = dynamic_cast<CHSEAResultData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    // The open picker is tested before a new one is made, because the view has a single slot for
    // it; a second command does nothing until that picker is gone.
    if (!pResult || !pProject || m_pSubsystemPicker) return;
    // The dialog passes to ShowSubsystemPicker, which keeps it or deletes it, so it must not be
    // touched here afterwards. The command id travels with it and selects the branch in
    // FinishSubsystemCommand.
    ShowSubsystemPicker(new CDlgSelectSubsystem(pProject, ListKindOf(nID), this), static_cast<int>(nID), pResult);
}

void CHSEADataTreeView::OnUpdateResultCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAResultData*>(m_pCurrentElement) != nullptr);
}

void CHSEADataTreeView::OnEnergyRatio() {
    auto* pResult = dynamic_cast<CHSEAResultData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pResult || !pProject || m_pPairDialog) return;
    auto* pDlg = new CDlgSelectSubsystemPair(pProject, kPickAllSubsystems, this);
    // Settings go in before ShowPairPicker, because that call makes the window and may already
    // have deleted the dialog when it returns.
    pDlg->m_nReceiverMode = 1;
    ShowPairPicker(pDlg, kCmdEnergyRatio, pResult);
}

// Second half of the subsystem commands, run when the picker has an answer. The branches are
// ordered by what they work on: group entries, experiment sets and spectra come first because
// their element need not be a result, and the cast to CHSEAResultData further down would turn them
// away with the message for a missing data set.
void CHSEADataTreeView::FinishSubsystemCommand(UINT nCommand) {
    CDlgSelectSubsystem* pDlg = m_pSubsystemPicker;
    if (!pDlg) return;
    if (nCommand == kCmdAddGroupEntry) {
        FinishGroupEntry(pDlg->m_strResult, CString());
        return;
    }
    if (nCommand == kCmdAddPickedExpSet) {
        // An empty answer adds nothing and raises no message.
        if (COrvaneDoc* pDoc = GetDocument(); pDoc && !pDlg->m_strResult.IsEmpty()) pDoc->AddExpSet(pDlg->m_strResult);
        return;
    }
    if (nCommand == kCmdSubsystemSpectrum || nCommand == kCmdDlfSpectrum) {
        // The element is asked for again instead of taken from the current selection: the picker
        // is modeless, so the user may have selected something else or deleted the data set in the
        // meantime.
        if (CMElement* pElement = GetSubsystemPickerElement())
            FinishSpectrumCommand(nCommand, pElement, pDlg->m_strResult);
        else
            AfxMessageBox(kMsgDataSetGone, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The picker's result counts only while it is still in the project.
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetSubsystemPickerElement());
    if (!pResult) {
        AfxMessageBox(kMsgDataSetGone, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const CString strName = pDlg->m_strResult;
    // MakeDominantPath selects, announces and marks the document itself, so the branch returns
    // before the common steps below would do this a second time.
    if (nCommand == kCmdDominantPath) {
        MakeDominantPath();
        return;
    }
    // The selection may have moved while the modeless picker was open; it is brought back to the
    // result the command was given for.
    SelectElement(pResult);
    CMElement* pNew = nullptr;
    switch (nCommand) {
    case kCmdSoundPressureLevel:
        pNew = pResult->CalcSoundPressureLevel(strName, TRUE);
        break;
    case kCmdVibrationLevel:
        pNew = pResult->CalcVibrationLevel(strName, TRUE);
        break;
    case kCmdEnergy:
        pNew = pResult->CalcEnergy(strName, TRUE);
        break;
    case kCmdPowerContribution: {
        CWaitCursor wait;
        // The earlier data set is found by its name alone, so this pattern has to give the same
        // name that the calculation gives its data. It must go before the calculation, since
        // afterwards the search could find the new one.
        ReplaceNamed(pResult, FormatText(kStrPowerContributionName, strName));
        pNew = pResult->CalcPowerContribution(strName, TRUE);
        break;
    }
    default:
        return;
    }
    // Without a new element the tree and the modified flag stay as they are.
    if (!pNew) return;
    Announce(datatree::kHintElementChanged, pNew);
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}

// Reads the picker and its element anew instead of taking them as arguments, so it relies on the
// picker still being open and leaves quietly when either is gone.
void CHSEADataTreeView::MakeDominantPath() {
    CDlgSelectSubsystem* pDlg = m_pSubsystemPicker;
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetSubsystemPickerElement());
    if (!pDlg || !pResult) return;
    SelectElement(pResult);
    CWaitCursor wait;
    const CString strBase = pDlg->m_strResult;
    // As with the power contribution, the old paths of this base subsystem leave before new ones
    // are calculated under the same name.
    ReplaceNamed(pResult, FormatText(kStrDominantPathName, strBase));
    CHSEADominantPathData* pPaths = pResult->CalcDominantPath(strBase, TRUE, -1);
    if (!pPaths) return;
    // The report is written for the new data before the tree hears of it. It has a heading per
    // band even when no path loops, so the output also shows that the bands were examined.
    theApp.Output(MakeLoopReport(pPaths));
    Announce(datatree::kHintElementChanged, pPaths);
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}

// The loop report: for every band the line of the base subsystem, then a line for each rank
// whose path runs into a loop (the path from the base back, the subsystem where it loops).
CString CHSEADataTreeView::MakeLoopReport(CHSEADominantPathData* pPaths) {
    CString strReport;
    if (!pPaths) return strReport;
    const int nBands = static_cast<int>(pPaths->GetFrequencyCount());
    for (int b = 0; b < nBands; ++b) {
        CString strCentre;
        // The %g format drops trailing zeros: a centre of 31.5 prints as 31.5 and one of 1000 as
        // 1000. From a million upwards it changes to exponent form, 1e+06.
        strCentre.Format("%g", *pPaths->GetFrequencyPtr(static_cast<UINT>(b)));
        CString strLine;
        strLine.Format("\r\nLoop detection:\t%sHz\t%s\r\n", strCentre.GetString(), pPaths->GetBaseSubsystem().GetString());
        strReport += strLine;
        // Ranks count from 0 here and from 1 in the report. If in a band only r = 1 loops, over
        // the nodes A, B, C with B as the looped subsystem, the band gets the single line "Rank
        // #2:", then "A <- B <- C", then "(B)", parted by tabs.
        for (int r = 0; r < pPaths->GetRankCount(); ++r) {
            if (!pPaths->IsLooped(b, r)) continue;
            CString strPath;
            for (int n = 0; n < pPaths->GetPathLength(b, r); ++n) {
                // The arrow goes before each node but the first, so a path of one node prints
                // without an arrow.
                if (n) strPath += " <- ";
                strPath += pPaths->GetNodeName(b, r, n);
            }
            strLine.Format("Rank #%d:\t%s\t(%s)\r\n", r + 1, strPath.GetString(),
                           pPaths->GetLoopedSubsystem(b, r).GetString());
            strReport += strLine;
        }
    }
    return strReport;
}

// ---- commands that ask for a pair of a model -----------------------------------------------------

void CHSEADataTreeView::OnCopySubsystemPair() {
    auto* pModel = dynamic_cast<CSEAModelData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pModel || !pProject || m_pPairDialog) return;
    auto* pDlg = new CDlgSelectSubsystemPair(pProject, kPickAllSubsystems, this);
    pDlg->m_bWaveSuffix = 0;
    pDlg->m_bSameName = 0;
    ShowPairPicker(pDlg, kCmdCopySubsystemPair, pModel);
}

void CHSEADataTreeView::OnUpdateCopySubsystemPair(CCmdUI* pCmdUI) {
    // The copying itself is supplied through a hook. While none is installed the command is
    // disabled, whatever element is current.
    pCmdUI->Enable(DataTreeHooks().CopySubsystemPair != nullptr && dynamic_cast<CSEAModelData*>(m_pCurrentElement) != nullptr);
}

void CHSEADataTreeView::OnMassLawClf() {
    auto* pModel = dynamic_cast<CSEAModelData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pModel || !pProject || m_pPairDialog) return;
    auto* pDlg = new CDlgSelectSubsystemPair(pProject, kPickCavities, this, "Mass Law Clf");
    pDlg->m_bWaveSuffix = 0;
    pDlg->m_bSameName = 0;
    ShowPairPicker(pDlg, kCmdMassLawClf, pModel);
}

void CHSEADataTreeView::OnUpdateMassLawClf(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CSEAModelData*>(m_pCurrentElement) != nullptr);
}

// ---- loss-factor spectra of a model or the experimental data ------------------------------------

namespace {

BOOL IsDataOfKind(CMElement* pElement, std::initializer_list<int> kinds) {
    // The cast fails for null as well as for other classes, so GetID is reached only with a real
    // element. Both tests count: the class makes the later casts to CHSEAData succeed, the kind
    // narrows the command to certain data sets.
    if (!dynamic_cast<CHSEAData*>(pElement)) return FALSE;
    for (int nKind : kinds)
        if (pElement->GetID() == nKind) return TRUE;
    return FALSE;
}

}  // namespace

void CHSEADataTreeView::OnClfSpectrum() {
    auto* pData = dynamic_cast<CHSEAData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pData || !pProject || m_pPairDialog) return;
    CHSEASubsystemTable* pNames = pData->GetSubsystemTable();
    if (!pNames) return;
    // The choice comes from the data set's own subsystem table, not from the project as for the
    // energy ratio, so the pairs offered are those of names this data set holds.
    ShowPairPicker(new CDlgSelectSubsystemPair(pProject, *pNames, this), kCmdClfSpectrum, pData);
}

void CHSEADataTreeView::OnUpdateClfSpectrum(CCmdUI* pCmdUI) {
    pCmdUI->Enable(IsDataOfKind(m_pCurrentElement, {kKindAnalyticalModel, kKindExperimentalData, kKindHybridModel}));
}

void CHSEADataTreeView::OnSubsystemSpectrum(UINT nID) {
    auto* pData = dynamic_cast<CHSEAData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pData || !pProject || m_pSubsystemPicker) return;
    CDlgSelectSubsystem* pDlg = nullptr;
    if (nID == kCmdSubsystemSpectrum) {
        pDlg = new CDlgSelectSubsystem(pProject, kPickAllSubsystems, this);
    } else {
        CHSEASubsystemTable* pNames = pData->GetSubsystemTable();
        // This exit comes before the dialog is made, so nothing has to be released.
        if (!pNames) return;
        // The total loss factor is offered for the names in the data set's table, while the
        // intrinsic one above offers the project's full list.
        pDlg = new CDlgSelectSubsystem(pProject, *pNames, this);
    }
    ShowSubsystemPicker(pDlg, static_cast<int>(nID), pData);
}

void CHSEADataTreeView::OnUpdateSubsystemSpectrum(CCmdUI* pCmdUI) {
    // Experimental data is left out here, unlike in OnUpdateDlfSpectrum: the intrinsic spectrum is
    // offered for the two kinds of model alone.
    pCmdUI->Enable(IsDataOfKind(m_pCurrentElement, {kKindAnalyticalModel, kKindHybridModel}));
}

void CHSEADataTreeView::OnUpdateDlfSpectrum(CCmdUI* pCmdUI) {
    pCmdUI->Enable(IsDataOfKind(m_pCurrentElement, {kKindAnalyticalModel, kKindExperimentalData, kKindHybridModel}));
}

void CHSEADataTreeView::FinishSpectrumCommand(UINT nCommand, CMElement* pElement, const CString& strName) {
    auto* pData = dynamic_cast<CHSEAData*>(pElement);
    if (!pData) return;
    SelectElement(pData);
    // This one flag chooses both the name to be replaced and the function to be made. The two
    // choices must stay in step: kCmdDlfSpectrum gives FALSE, hence kStrTotalDlfName with
    // GetDlfFunction. Mixed up, a command would remove the other spectrum and leave its own old
    // one standing.
    const BOOL bIntrinsic = nCommand == kCmdSubsystemSpectrum;
    ReplaceNamed(pData, FormatText(bIntrinsic ? kStrIntrinsicDlfName : kStrTotalDlfName, strName));
    CMElement* pNew = bIntrinsic ? pData->GetSubsystemFunction(strName) : pData->GetDlfFunction(strName);
    if (!pNew) return;
    Announce(datatree::kHintElementChanged, pNew);
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}

void CHSEADataTreeView::OnLeakClf() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pModel || !pProject || m_pPairDialog) return;
    auto* pDlg = new CDlgSelectSubsystemPair(pProject, kPickCavities, this, "Leak Clf");
    pDlg->m_bSameName = 0;
    ShowPairPicker(pDlg, kCmdLeakClf, pModel);
}

void CHSEADataTreeView::OnUpdateLeakClf(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAModelData*>(m_pCurrentElement) != nullptr);
}

void CHSEADataTreeView::OnClearTinyGlobalClfs() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    if (!pModel) return;
    if (AfxMessageBox(kMsgAskClearTinyGlobalClfs, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Filled inside the block and shown after it, so that the wait cursor has ended before the
    // message box opens. It stays empty when the model changed without adding an update log, and
    // then no message appears.
    CString strDone;
    {
        CWaitCursor wait;
        // The count before the change is what tells a new log from an old one. With 3 logs before
        // and 4 after, the newest is at index 3; with 3 and 3, the last log belongs to an earlier
        // update and must not be reported.
        const int nLogs = pModel->GetUpdateLogCount();
        if (!pModel->ClearTinyGlobalClfs()) {
            strDone.Format(LoadText(kMsgNoTinyGlobalClfs), pModel->GetName().GetString());
        } else {
            // The document is marked as soon as the model reports a change, whether or not a log
            // was added.
            if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
            // The change is an update of the model: the command log says so as for any other update.
            if (pModel->GetUpdateLogCount() > nLogs) {
                CUpdateLog* pLog = pModel->GetUpdateLog(pModel->GetUpdateLogCount() - 1);
                CString strUpdate;
                strUpdate.Format("Update #:%d", pLog->GetUpdateNumber());
                AddCommandLog(theApp.GetCommandLogWnd(), kLogUpdateModel, 2, pModel->GetName().GetString(), strUpdate.GetString());
                strDone.Format(LoadText(kMsgTinyGlobalClfsCleared), pLog->GetUpdateCount(), pModel->GetName().GetString(),
                               pLog->GetUpdateNumber());
            }
        }
    }
    if (!strDone.IsEmpty()) AfxMessageBox(strDone, MB_OK | MB_ICONINFORMATION);
}

// Global-CLF markers from the model's results; 7510 when they were applied, 7511 otherwise. The
// command is always offered: the question comes first, and only a Hybrid SEA model goes on.
void CHSEADataTreeView::OnGClfDataManagement() {
    if (AfxMessageBox(kMsgAskGClfDataManagement, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    // With another element current, the command ends here without a message, although the question
    // was answered with OK.
    if (!pModel || !pProject) return;
    int nResult = 0;
    {
        CWaitCursor wait;
        CMElementList results;
        pProject->GetResultsOfModel(pModel, results);
        CGCLFDM manager(GetSystemContext().GetTempFilesFolder());
        // The results must be handed over before they are filtered, and filtered before the run.
        // The manager lives in this block, so it is gone, along with the wait cursor, before the
        // outcome is shown.
        manager.SetResults(results);
        manager.FilterResults();
        nResult = manager.Run();
    }
    // Success is exactly 1. Any other value, including the initial 0, shows the failure message
    // and leaves the document unmarked.
    if (nResult == 1) {
        if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
        AfxMessageBox(kMsgProcessDone, MB_OK | MB_ICONINFORMATION);
    } else {
        AfxMessageBox(kMsgProcessFailed, MB_OK);
    }
}

void CHSEADataTreeView::OnUpdateClearTinyGlobalClfs(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAModelData*>(m_pCurrentElement) != nullptr);
}

// Second half of the pair commands, the counterpart of FinishSubsystemCommand. After the shared
// check that the element is still in the project, each case casts it to the class its command
// needs and leaves quietly when it does not fit.
void CHSEADataTreeView::FinishPairCommand(UINT nCommand) {
    CDlgSelectSubsystemPair* pDlg = m_pPairDialog;
    if (!pDlg) return;
    if (nCommand == kCmdAddGroupEntry) {
        FinishGroupEntry(pDlg->m_strSourceResult, pDlg->m_strReceiverResult);
        return;
    }
    CMElement* pElement = GetPairPickerElement();
    if (!pElement) {
        AfxMessageBox(kMsgDataSetGone, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Both names are copied out of the dialog, so the cases below do not depend on its fields
    // while message boxes and calculations run.
    const CString strSource = pDlg->m_strSourceResult;
    const CString strReceiver = pDlg->m_strReceiverResult;
    COrvaneDoc* pDoc = GetDocument();
    switch (nCommand) {
    case kCmdEnergyRatio: {
        auto* pResult = dynamic_cast<CHSEAResultData*>(pElement);
        if (!pResult) return;
        SelectElement(pResult);
        if (CMElement* pRatio = pResult->CalcEnergyRatio(strSource, strReceiver)) {
            Announce(datatree::kHintElementChanged, pRatio);
            if (pDoc) pDoc->SetModifiedFlag(TRUE);
        }
        break;
    }
    case kCmdCopySubsystemPair: {
        auto* pModel = dynamic_cast<CSEAModelData*>(pElement);
        if (!pModel) return;
        SelectElement(pModel);
        // The comparison is exact and takes case into account. It comes before the question, so
        // the user is not asked to confirm a copy that is then refused.
        if (strSource == strReceiver) {
            AfxMessageBox(kMsgSamePair, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (AfxMessageBox(kMsgAskCopyPair, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        // The hook is tested again because the enabling in OnUpdateCopySubsystemPair happened
        // before the picker opened, which may be long ago.
        if (!DataTreeHooks().CopySubsystemPair) return;
        CWaitCursor wait;
        // The document is marked only when the hook reports success; no element is announced from
        // here.
        if (DataTreeHooks().CopySubsystemPair(pModel, strSource, strReceiver) && pDoc) pDoc->SetModifiedFlag(TRUE);
        break;
    }
    case kCmdClfSpectrum: {
        auto* pData = dynamic_cast<CHSEAData*>(pElement);
        if (!pData) return;
        SelectElement(pData);
        if (CMElement* pFunction = pData->GetClfFunction(strSource, strReceiver)) {
            Announce(datatree::kHintElementChanged, pFunction);
            if (pDoc) pDoc->SetModifiedFlag(TRUE);
        }
        break;
    }
    case kCmdLeakClf: {
        auto* pModel = dynamic_cast<CHSEAModelData*>(pElement);
        if (!pModel) return;
        if (CMElement* pFunction = pModel->CalcLeakClf(strSource, strReceiver)) {
            Announce(datatree::kHintElementChanged, pFunction);
            if (pDoc) pDoc->SetModifiedFlag(TRUE);
        }
        break;
    }
    case kCmdMassLawClf: {
        auto* pModel = dynamic_cast<CSEAModelData*>(pElement);
        if (!pModel) return;
        // The name holds source and receiver in that order, so the function from A to B and the
        // one from B to A are different elements and do not replace each other.
        ReplaceNamed(pModel, FormatText(kStrMassLawClfName, strSource, strReceiver));
        CMassLawClfFunction* pFunction = nullptr;
        {
            CWaitCursor wait;
            pFunction = pModel->CreateMassLawClfFunction(strSource, strReceiver);
        }
        if (!pFunction) return;
        // The created function is not yet part of the tree of elements; it has to be added to the
        // model before the announcement, which names the model as the changed element.
        pModel->AddChild(pFunction);
        Announce(datatree::kHintElementChanged, pModel);
        if (pDoc) pDoc->SetModifiedFlag(TRUE);
        break;
    }
    default:
        break;
    }
}

// ---- result analyses that open other windows ------------------------------------------------------

void CHSEADataTreeView::OnCavityPowerContribution(UINT nID) {
    auto* pResult = dynamic_cast<CHSEAResultData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pResult || !pProject || !DataTreeHooks().OpenCavityPowerContribution) return;
    CDlgSelectSubsystem dlg(pProject, kPickCavities, this);
    if (dlg.DoModal() != IDOK) return;
    // The picker was modal: the result may have gone meanwhile only if something else ran.
    if (!LiveElement(pResult)) return;
    // The two commands share this handler and differ in this flag: 1 for
    // kCmdInputContributionView, 0 for the other.
    DataTreeHooks().OpenCavityPowerContribution(pResult, dlg.m_strResult, nID == kCmdInputContributionView ? 1 : 0,
                                                this);
}

void CHSEADataTreeView::OnUpdateCavityPowerContribution(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAResultData*>(m_pCurrentElement) && DataTreeHooks().OpenCavityPowerContribution);
}

// Calculated against experimental energies: a subsystem is picked, then one of the measured
// data that hold it (the IE experiment sets, and the energies of the runs excited at the result's
// source); the comparison replaces an earlier one of the same subsystem under the result.
void CHSEADataTreeView::OnCompareWithExperiment() {
    auto* pResult = dynamic_cast<CHSEAResultData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pResult || !pProject) return;
    CHSEADaqData* pExpData = pProject->GetDAQData(TRUE);
    if (!pExpData) return;
    CDlgSelectSubsystem picker(pProject, kPickAllSubsystems, this);
    if (picker.DoModal() != IDOK || picker.m_strResult.IsEmpty()) return;
    const CString strSubsystem = picker.m_strResult;
    std::vector<CMElement*> candidates;
    // Only direct children of the experimental data are looked at, so an experiment set nested
    // deeper is not offered.
    for (int i = 0; i < pExpData->GetChildCount(); ++i)
        if (pExpData->GetChild(i)->GetID() == kKindIEExpSet) candidates.push_back(pExpData->GetChild(i));
    if (CString strSource = pResult->GetSourceSubsystem(); !strSource.IsEmpty()) {
        // The suffix is cut from a copy. The experiments are looked up by the bare names, while
        // MakeEnergyComparison below still gets the subsystem exactly as picked.
        CString strName = strSubsystem;
        CGfxUtil::RemoveWaveSuffix(strSource);
        CGfxUtil::RemoveWaveSuffix(strName);
        pExpData->CollectExperimentsFor(strSource, strName, candidates);
    }
    CDlgSelectItems items(this);
    // Candidates that are neither an experiment set nor an energy with a parent are passed over.
    // An energy is labelled by where it comes from: run "Run 2" in the set "Floor" reads "Floor -
    // Run 2", and a run without a parent reads " - Run 2".
    for (CMElement* pCandidate : candidates) {
        if (pCandidate->GetID() == kKindIEExpSet) {
            items.AddItem(pCandidate->GetName(), pCandidate);
        } else if (pCandidate->GetID() == kKindEnergy && pCandidate->GetParent()) {
            CMElement* pRun = pCandidate->GetParent();
            CString strLabel;
            strLabel.Format("%s - %s", pRun->GetParent() ? pRun->GetParent()->GetName().GetString() : "",
                            pRun->GetName().GetString());
            items.AddItem(strLabel, pCandidate);
        }
    }
    if (items.DoModal() != IDOK) return;
    // The answer is the element pointer given to AddItem, so the cast must name the same type that
    // was stored there.
    auto* pChosen = static_cast<CMElement*>(items.GetResultData());
    // The dialogs were modal: the result and the chosen data count only while still in the project.
    if (!pChosen || !LiveElement(pResult) || !LiveElement(pChosen)) return;
    CMultiVectorFunction* pComparison = pResult->MakeEnergyComparison(strSubsystem, pChosen);
    if (!pComparison) return;
    // The new comparison is not yet a child of the result at this point, so the search by its name
    // can only find an earlier one. Adding it first would let this call remove the new data.
    ReplaceNamed(pResult, pComparison->GetName());
    pResult->AddChild(pComparison);
    Announce(datatree::kHintElementChanged, pComparison);
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}

// Cavity SPL error of input powers: the load cases of a Hybrid SEA model are chosen (each with a
// solved result), then the one SPL error table shows the target cavity for them.
void CHSEADataTreeView::OnCavitySplError() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    if (!pModel) return;
    CDlgSelectSPLErrIP dlg(GetDocument(), this);
    // The model's name has to be set before DoModal, since the dialog runs from start to end
    // inside that call.
    dlg.m_strModel = pModel->GetName();
    if (dlg.DoModal() != IDOK) return;
    CDlgCavSplErr* pTable = CDlgCavSplErr::OpenInstance(this);
    if (!pTable) return;
    CString strCavity = dlg.m_strTarget;
    // The table is given the bare cavity name; the suffix is cut from a copy, and the dialog's own
    // target keeps it.
    CGfxUtil::RemoveWaveSuffix(strCavity);
    pTable->SetCavity(strCavity);
    pTable->SetData(dlg.m_SetList, dlg.m_ResultList);
}

void CHSEADataTreeView::OnUpdateCavitySplError(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAModelData*>(m_pCurrentElement) != nullptr);
}

// Sent by an error table with itself in wParam and the result in lParam; the table must exist
// until the answer returns. The answer is -1 when no network view could be reached, else 0.
LRESULT CHSEADataTreeView::OnShowInNetwork(WPARAM wParam, LPARAM lParam) {
    auto* pResult = reinterpret_cast<CHSEAResultData*>(lParam);
    auto* pSender = reinterpret_cast<CDlgErrTable*>(wParam);
    CHSEAProject* pProject = GetProject();
    COrvaneDoc* pDoc = GetDocument();
    // The result came as a bare number in a message, so it is looked up in the project before its
    // first use. Contains must stay ahead of the calls on pResult below.
    if (!pResult || !pSender || !pProject || !pDoc || !pProject->Contains(pResult)) return -1;
    CHSEASubsystemTable inputs;
    pResult->GetInputSubsystems(&inputs, TRUE);
    if (inputs.GetCount() == 0) return -1;
    // The network is chosen by the first input subsystem alone, tried by its full name first and
    // without the suffix second. A result with several inputs therefore opens the network of the
    // first.
    CHSEANetwork* pNetwork = pProject->FindNetwork(inputs.GetName(0));
    if (!pNetwork) {
        // Networks are named after their source without its wave-type suffix.
        CString strSource = inputs.GetName(0);
        CGfxUtil::RemoveWaveSuffix(strSource);
        pNetwork = pProject->FindNetwork(strSource);
    }
    if (!pNetwork) return -1;
    pDoc->OpenNetworkView(pNetwork);
    // The frame is asked for after OpenNetworkView, which is what brings the view up; before that
    // the network may have no window.
    auto* pFrame = dynamic_cast<CNetworkFrame*>(pNetwork->GetFrameWnd());
    if (!pFrame) return -1;
    CMSFlexGrid& grid = pSender->GetGrid();
    // The name is taken from column 0 of the grid's current row. A grid without a window gives an
    // empty name.
    const CString strName = grid.GetSafeHwnd() ? grid.GetTextMatrix(grid.GetRow(), 0) : CString();
    pFrame->SelectBand(pSender->GetBand());
    // SendMessage returns after the frame has handled the result, so the diagram read below is the
    // one that follows the change.
    pFrame->SendMessage(kMsgDataChanged, reinterpret_cast<WPARAM>(pResult), 0);
    auto* pNetworkDoc = dynamic_cast<CNetworkDoc*>(pFrame->GetActiveDocument());
    CNetworkDiagram* pDiagram = pNetworkDoc ? pNetworkDoc->GetDiagram() : nullptr;
    CHSEASubsystemTable* pShown = pDiagram ? pDiagram->GetSubsystemTable() : nullptr;
    // The diagram names subsystems without their wave-type suffixes.
    CString strBase = strName;
    CGfxUtil::RemoveWaveSuffix(strBase);
    // A non-null pShown implies a non-null pNetworkDoc, because each pointer above comes from the
    // one before; that is why the document is used below without a test of its own.
    if (pShown && (pShown->Find(strName) >= 0 || pShown->Find(strBase) >= 0)) {
        CHSEASubsystemTable names;
        // The full name wins when the diagram has it, otherwise the bare one is selected.
        names.Add(pShown->Find(strName) >= 0 ? strName : strBase);
        pNetworkDoc->SelectSubsystems(names);
    } else {
        AfxMessageBox(FormatText(kStrNotInDiagram, strName), MB_OK | MB_ICONINFORMATION);
    }
    // Also reached after the message that the subsystem is not in the diagram: the network is open
    // at the right band by then, so the request counts as answered.
    return 0;
}
