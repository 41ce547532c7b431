// The data tree's measurement and experiment commands: the experimental data and its sets, the
// measurement runs of SEA experiments and IE sets, and the answers of the experiment property
// sheets.
#include <vector>

#include "app/CommandLogWnd.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/dialogs/DlgAddExp.h"
#include "expsea/dialogs/DlgAutoDaqRecalc.h"
#include "expsea/dialogs/DlgCompearExpSpl.h"
#include "expsea/dialogs/DlgExpSectionalSPL.h"
#include "expsea/PostExpProcess.h"
#include "expsea/dialogs/DlgPostExpProcess.h"
#include "expsea/dialogs/DlgExpImpExpSet.h"
#include "expsea/dialogs/DlgSelectDataByVD.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/SubsystemChoices.h"
#include "measure/dialogs/sheets/DlgExpDataManagement.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/sheets/DlgExpProperty.h"
#include "measure/dialogs/sheets/DlgExpProperty2.h"
#include "measure/dialogs/sheets/DlgIEProperty.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

using namespace datatree;

namespace HSEADataTreeViewMeasure_cpp {

// The project holds the analytical model made from its imported model.
BOOL HasAnalyticalModel(CHSEAProject* pProject) { return pProject && pProject->GetASEAModelData(FALSE); }

}  // namespace HSEADataTreeViewMeasure_cpp

// ---- the experimental data and its sets -------------------------------------------------------------

void CHSEADataTreeView::OnCreateExpData() {
    CHSEAProject* pProject = GetProject();
    // Existing experimental data are left alone, so the command creates them at most once per
    // project. FALSE keeps the lookup silent, as missing data are the expected case here.
    if (!pProject || pProject->GetDAQData(FALSE)) return;
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->GetOrCreateDAQData();
}

void CHSEADataTreeView::OnUpdateCreateExpData(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && !pProject->GetDAQData(FALSE));
}

void CHSEADataTreeView::OnAddExpSet(UINT nID) {
    COrvaneDoc* pDoc = GetDocument();
    if (!pDoc || !HSEADataTreeViewMeasure_cpp::HasAnalyticalModel(GetProject())) return;
    // One handler serves several command ids. Only kCmdAddIEExpSet makes an IE set; every other id
    // routed here adds a numbered one.
    if (nID == kCmdAddIEExpSet)
        pDoc->AddIEExpSet();
    else
        pDoc->AddNumberedExpSet();
}

void CHSEADataTreeView::OnUpdateAddExpSet(CCmdUI* pCmdUI) {
    pCmdUI->Enable(HSEADataTreeViewMeasure_cpp::HasAnalyticalModel(GetProject()));
}

void CHSEADataTreeView::OnAddPickedExpSet() {
    CHSEAProject* pProject = GetProject();
    // A picker that is still open blocks a second one: m_pSubsystemPicker is non-null for as long
    // as an answer may still come.
    if (!pProject || m_pSubsystemPicker || !HSEADataTreeViewMeasure_cpp::HasAnalyticalModel(pProject)) return;
    const CString strCaption = LoadText(kStrExpSetSubsystem);
    // The picker is made on the heap because it has to outlive this handler. ShowSubsystemPicker
    // receives it along with the command id and the element that was current when the command
    // started.
    auto* pDlg = new CDlgSelectSubsystem(pProject, kPickAllSubsystems, this, strCaption);
    // A set is named after the bare subsystem, as the network window and FindExpSet look for it.
    pDlg->m_bWaveSuffix = 0;
    ShowSubsystemPicker(pDlg, static_cast<int>(kCmdAddPickedExpSet), m_pCurrentElement);
}

// ---- reviewing measurements -----------------------------------------------------------------------------

void CHSEADataTreeView::OnExpDataManagement() {
    // Casting a null m_pCurrentElement gives null as well, so "nothing selected" and "wrong kind
    // of element" are both covered by this one test. The same idiom guards most handlers below.
    if (auto* pExp = dynamic_cast<CHSEAExp*>(m_pCurrentElement)) CDlgExpDataManagement::OpenModeless(pExp, this);
}

void CHSEADataTreeView::OnUpdateExpDataManagement(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<const CHSEAExp*>(m_pCurrentElement) != nullptr);
}

void CHSEADataTreeView::OnSelectDataByVD() {
    if (dynamic_cast<CHSEADaqData*>(m_pCurrentElement)) CDlgSelectDataByVD::Open(this);
}

// ---- measurement runs ----------------------------------------------------------------------------------

void CHSEADataTreeView::OnCreateDAQExperiment() {
    COrvaneDoc* pDoc = GetDocument();
    CHSEAProject* pProject = GetProject();
    if (!pDoc || !pProject) return;
    // The command means two things. For an experiment the document does everything, starting from
    // this window; for an IE set the property sheet below collects the runs first.
    if (auto* pExp = dynamic_cast<CHSEAExp*>(m_pCurrentElement)) {
        pDoc->CreateDAQExperiment(pExp, this);
        return;
    }
    auto* pSet = dynamic_cast<CHSEAExpSet*>(m_pCurrentElement);
    // The class alone isn't enough, since SEA experiment sets may have it too; the id is what
    // marks the IE set.
    if (!pSet || pSet->GetID() != CHSEADaqData::kIESetID) return;
    // The dialog lives inside modal and dlg is only a reference to it, so modal must stay in scope
    // until the last member has been read, in the AddIEExperiments call.
    CDlgIEProperty::CModal modal(this);
    CDlgIEProperty& dlg = modal.GetDialog();
    // The context has to be set before DoModal, as the sheet needs its project and set when it
    // comes up.
    dlg.SetContext(0, pProject, nullptr, 0, pSet);
    if (dlg.DoModal() != IDOK) return;
    CHSEASubsystemTable names;
    std::vector<int> numbers;
    std::vector<const CSensorGroup*> groups;
    // The second condition keeps i within the sheet's kSlots places, whatever the count says. With
    // a count of 2, slots 0 and 1 are read, and each adds its name, group number and group in the
    // same pass.
    for (int i = 0; i < dlg.m_nSubsystemCount && i < CDlgIEProperty::kSlots; i++) {
        const auto k = static_cast<std::size_t>(i);
        names.Add(dlg.m_strSubsystem[k]);
        numbers.push_back(dlg.m_nResultGroupNumber[k]);
        groups.push_back(dlg.m_pResultGroup[k]);
    }
    // The run is dated as the sheet showed it: the time the sheet was made.
    pDoc->AddIEExperiments(pSet, names, numbers, groups, dlg.m_strExpID, dlg.m_strComment, &dlg.m_CreationTime);
}

void CHSEADataTreeView::OnUpdateCreateDAQExperiment(CCmdUI* pCmdUI) {
    const CMElement* p = m_pCurrentElement;
    // The id is tested on the plain element, without a cast to the set class; p is checked first
    // because GetID is called through it.
    pCmdUI->Enable(p && (dynamic_cast<const CHSEAExp*>(p) || p->GetID() == CHSEADaqData::kIESetID));
}

// ---- the answers of the experiment property sheets ------------------------------------------------------

LRESULT CHSEADataTreeView::OnExpPropertyAnswer(WPARAM wParam, LPARAM lParam) {
    COrvaneDoc* pDoc = GetDocument();
    auto* pRun = reinterpret_cast<CDAQExperiment*>(lParam);
    CHSEAProject* pProject = GetProject();
    // The run arrives as a bare pointer in a message and may have left the project in the
    // meantime. Contains is asked before the handler goes on to use anything of the run.
    if (!pDoc || !pRun || !pProject || !pProject->Contains(pRun)) return 0;
    if (wParam == 1) {
        // The sheet is found through the run's parent, the experiment, and not through the run
        // itself. If it has been closed already, the answer is dropped.
        CDlgExpProperty* pSheet = CDlgExpProperty::FindFor(pRun->GetParent());
        if (!pSheet) return 0;
        // The sheet's changes and the comment go into the run before its table is opened at the
        // end, so the table shows the new values.
        pSheet->ApplyChanges();
        pRun->SetInfoText(pSheet->m_strComment);
        pDoc->SetModifiedFlag(TRUE);
        pDoc->OpenDAQExperiments(std::vector<CMElement*>{pRun}, 0, "");
    } else if (wParam == 2) {
        // A null sender leaves no view out of the update, so this tree drops the run as well.
        pDoc->UpdateAllViews(nullptr, kHintElementRemoved, pRun);
    }
    return 0;
}

LRESULT CHSEADataTreeView::OnNewExpSheetAnswer(WPARAM wParam, LPARAM lParam) {
    COrvaneDoc* pDoc = GetDocument();
    // The value in lParam serves only as a key for finding the sheet. A sheet that is no longer
    // there gives null, and its late answer is ignored.
    CDlgExpProperty2* pSheet = CDlgExpProperty2::FindFor(reinterpret_cast<const void*>(lParam));
    if (!pDoc || !pSheet) return 0;
    // A reference, not a copy: both branches work on the sheet's own lists, and the cancel branch
    // passes them on for the removal of the runs.
    CDlgExpProperty2::CSetup& setup = pSheet->GetSetup();
    if (wParam == CDlgExpProperty2::kResultOK) {
        // The edits are applied before anything is logged or opened, so the log and the tables see
        // the runs with their final data.
        pSheet->GetDlgData().Apply();
        // The runs made for the sheet are kept now: the command log records them.
        for (CDAQExperiment* pRun : setup.m_NewExperiments)
            AddCommandLog(theApp.GetCommandLogWnd(), kLogAddItem, 2, pRun->GetName().GetString(),
                          pRun->GetParent() ? pRun->GetParent()->GetName().GetString() : "");
        pDoc->SetModifiedFlag(TRUE);
        // The log above took m_NewExperiments, while the tables are opened for m_Experiments, the
        // sheet's other list. It is copied because OpenDAQExperiments takes a vector of CMElement
        // pointers.
        std::vector<CMElement*> runs(setup.m_Experiments.begin(), setup.m_Experiments.end());
        pDoc->OpenDAQExperiments(runs, 0, setup.m_strCommonSubsystem);
    } else if (wParam == CDlgExpProperty2::kResultCancel) {
        // The runs made for the sheet go again: the views drop them, then their experiments
        // release them.
        CDlgExpProperty2::RemoveNewExperiments(
            setup, [pDoc](CMElement* pRun) { pDoc->UpdateAllViews(nullptr, kHintElementRemoved, pRun); });
    }
    return 0;
}

// ---- recalculation and new experiments ------------------------------------------------------------------

void CHSEADataTreeView::OnRecalcExperiments() {
    auto* pExpData = dynamic_cast<CHSEADaqData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    // The current element must be the very object the project holds as its experimental data;
    // belonging to the right class isn't enough.
    if (!pExpData || !pProject || pProject->GetDAQData(FALSE) != pExpData) return;
    CDlgAutoDaqRecalc dlg(pExpData, this);
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    CDAQCalculator calculator;
    // Experiments and options have to be in place before Run. The calculator must also stay alive
    // after it, because the report reads the outcome from it.
    calculator.AddExperiments(dlg.GetResult(), FALSE);
    calculator.SetDAQOptions(dlg.GetImposedOptions());
    calculator.Run();
    calculator.MarkDocumentModified();
    // The combined flags choose which kinds of problem the report lists; a kind that isn't named
    // here isn't asked for.
    CDAQCalcReport(calculator).ShowInOutputWindow(CDAQCalcReport::kNotFound | CDAQCalcReport::kTwoFiles |
                                                  CDAQCalcReport::kUnreadable | CDAQCalcReport::kUnwritten |
                                                      CDAQCalcReport::kFailed);
}

void CHSEADataTreeView::OnUpdateCurrentIsExpData(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEADaqData*>(m_pCurrentElement) != nullptr);
}

void CHSEADataTreeView::OpenAddExperimentDialog(CMElement* pElement) {
    auto* pSet = dynamic_cast<CHSEAExpSet*>(pElement);
    // Only one dialog may be open. A second request is ignored, so the open dialog keeps the set
    // it was started with.
    if (CDlgAddExp::GetInstance() || !pSet) return;
    // The dialog's answers (5016) come to this view, which adds each chosen experiment.
    CDlgAddExp::Open(this, GetProject(), pSet);
}

void CHSEADataTreeView::OnAddExperiment() { OpenAddExperimentDialog(m_pCurrentElement); }

void CHSEADataTreeView::OnUpdateAddExperiment(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAExpSet*>(m_pCurrentElement) != nullptr);
}

LRESULT CHSEADataTreeView::OnAddExperimentAnswer(WPARAM wParam, LPARAM) {
    CDlgAddExp* pDlg = CDlgAddExp::GetInstance();
    // The two return values differ: -1 means that the dialog is gone, while 0 means that the
    // answer was taken, even when no experiment was added.
    if (!pDlg) return -1;
    CHSEAProject* pProject = GetProject();
    // The set may have left the project while the dialog was open.
    if (wParam == 1 && pProject && pProject->Contains(pDlg->GetExpSet())) pDlg->AddChosenExperiment();
    return 0;
}

// ---- experiment-set files -----------------------------------------------------------------------------

void CHSEADataTreeView::OnExpSetFile(UINT nID) {
    CHSEAProject* pProject = GetProject();
    COrvaneDoc* pDoc = GetDocument();
    if (!pProject || !pDoc) return;
    auto* pSet = dynamic_cast<CHSEAExpSet*>(m_pCurrentElement);
    // Only the properties command depends on a current set. Export and import go on with pSet null
    // when something else is selected.
    if (nID == CDlgExpImpExpSet::kCmdProperties && !pSet) return;
    // Export and import need the experimental data (their message when missing).
    CHSEADaqData* pExpData = nID == CDlgExpImpExpSet::kCmdProperties ? pProject->GetDAQData(FALSE)
                                                                     : pProject->GetDAQData(TRUE);
    // A null pExpData stops export and import, but the properties command passes it on and works
    // from the set.
    if (!pExpData && nID != CDlgExpImpExpSet::kCmdProperties) return;
    CDlgExpImpExpSet::RunTreeCommand(nID, this, pExpData, pSet, pDoc->GetPathName());
}

void CHSEADataTreeView::OnUpdateExpSetProperties(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAExpSet*>(m_pCurrentElement) != nullptr);
}

LRESULT CHSEADataTreeView::OnExpSetFileAnswer(WPARAM wParam, LPARAM lParam) {
    // The dialog class handles its own answers, just as RunTreeCommand starts its commands; the
    // view only forwards the message values and the result.
    return CDlgExpImpExpSet::OnTreeResult(this, wParam, lParam);
}

// ---- measured sound pressure levels and the post-experiment process ------------------------------------

void CHSEADataTreeView::OnCompareExpSpl() {
    if (CHSEAProject* pProject = GetProject()) CDlgCompearExpSpl::CompareFor(pProject, this);
}

void CHSEADataTreeView::OnUpdateHasExpData(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetDAQData(FALSE));
}

void CHSEADataTreeView::OnCheckMissingDaqFiles() {
    CHSEAProject* pProject = GetProject();
    // The data are looked up silently, so without them the command simply does nothing.
    if (COrvaneDoc* pDoc = GetDocument(); pDoc && pProject && pProject->GetDAQData(FALSE)) pDoc->CheckExpData();
}

void CHSEADataTreeView::OnRecalcExpData() {
    COrvaneDoc* pDoc = GetDocument();
    if (!pDoc || !dynamic_cast<CHSEADaqData*>(m_pCurrentElement)) return;
    const int nAnswer = AfxMessageBox(kMsgAskRecalcExpData, MB_YESNOCANCEL | MB_ICONQUESTION);
    CWaitCursor wait;
    if (nAnswer == IDCANCEL) return;
    // Yes renews the subsystem index first, so that the recalculation after it works with the new
    // one. No goes straight to the recalculation, and Cancel has already left with nothing
    // changed.
    if (nAnswer == IDYES) pDoc->UpdateExpSubsystemIndex();
    pDoc->RecalcExpData(TRUE);
    AfxMessageBox(kMsgDone, MB_OK | MB_ICONINFORMATION);
}

void CHSEADataTreeView::OnListExperiments() {
    COrvaneDoc* pDoc = GetDocument();
    if (!pDoc || !dynamic_cast<CHSEADaqData*>(m_pCurrentElement)) return;
    CString strTable;
    {
        // The wait cursor covers only the building of the table; it is gone again when the text is
        // shown.
        CWaitCursor wait;
        pDoc->BuildLoadingPointTable(strTable);
    }
    pDoc->ShowOutputText(strTable);
}

void CHSEADataTreeView::OnRunProjectMacro() {
    if (COrvaneDoc* pDoc = GetDocument(); pDoc && dynamic_cast<CHSEADaqData*>(m_pCurrentElement))
        pDoc->ImportLpTableByMacro();
}

void CHSEADataTreeView::OnUpdateRunProjectMacro(CCmdUI* pCmdUI) {
    // The macro runner is asked of the class, not of a project object, so this test needs no null
    // check of the project.
    pCmdUI->Enable(dynamic_cast<CHSEADaqData*>(m_pCurrentElement) && CHSEAProject::HasExternalMacroRunner());
}

void CHSEADataTreeView::OnSectionalSpl() {
    // The dialog is modeless and keeps the element passed to it. OnSectionalSplAnswer reads that
    // element back, so the user may select something else in the meantime.
    if (CDlgExpSectionalSPL::GetInstance() || !dynamic_cast<CHSEADaqData*>(m_pCurrentElement)) return;
    CDlgExpSectionalSPL::Open(this, GetProject(), m_pCurrentElement);
}

LRESULT CHSEADataTreeView::OnSectionalSplAnswer(WPARAM wParam, LPARAM) {
    CDlgExpSectionalSPL* pDlg = CDlgExpSectionalSPL::GetInstance();
    CHSEAProject* pProject = GetProject();
    // Only the answer 1 leads to a calculation; other values, a closed dialog and a missing
    // project end here.
    if (wParam != 1 || !pDlg || !pProject) return 0;
    auto* pData = dynamic_cast<CHSEADaqData*>(pDlg->GetDataElement());
    // The data the dialog was opened on may have left the project meanwhile.
    if (!pData || pProject->GetDAQData(FALSE) != pData) return 0;
    // The selection may have moved while the dialog was open, so the data are made current again
    // before the calculation starts.
    SelectElement(pData);
    pDlg->CalculateChosen();
    return 0;
}

void CHSEADataTreeView::OnPostExpProcess() {
    if (!dynamic_cast<CHSEADaqData*>(m_pCurrentElement)) return;
    // An open dialog isn't opened twice: it gets a message whose number is its own IDD. The
    // message is posted, not sent, so this handler returns without waiting for it to be handled.
    if (CDlgPostExpProcess* pDlg = CDlgPostExpProcess::GetInstance())
        pDlg->PostMessage(CDlgPostExpProcess::IDD, 0, 0);
    else
        CDlgPostExpProcess::Open(GetProject(), this);
}

// The post-experiment ER check with its report in a new workbook; the experimental data are
// recalculated whatever its result, and the message tells whether the check completed.
void CHSEADataTreeView::OnFlattenHighFreqErs() {
    COrvaneDoc* pDoc = GetDocument();
    auto* pData = dynamic_cast<CHSEADaqData*>(m_pCurrentElement);
    if (!pDoc || !pData) return;
    int nResult = 0;
    {
        CWaitCursor wait;
        // The inner block also ends the life of check, so the process object is gone before the
        // recalculation below begins.
        CPostExpProcess check(pData);
        nResult = check.CheckAndUpdateERs(1, nullptr);
    }
    pDoc->RecalcExpData(TRUE);
    AfxMessageBox(nResult == 1 ? kMsgDone : kMsgResultsUnavailable, MB_OK | MB_ICONINFORMATION);
}

// ---- velocity-data consistency checks -------------------------------------------------------------------

void CHSEADataTreeView::OnVDConsistencyCheck(UINT nID) {
    COrvaneDoc* pDoc = GetDocument();
    // Starting from 0 makes a missing document end in the failure message too, because only 1
    // counts as done.
    int nResult = 0;
    {
        CWaitCursor wait;
        if (pDoc) {
            // An id that isn't named here falls through to RunAVDCS, so a further command routed
            // to this handler would need a branch of its own before that.
            if (nID == kCmdVDConsistencyCheck2) nResult = pDoc->RunVDC2();
            else if (nID == kCmdAutoVDConsistency) nResult = pDoc->RunAutoVDConsistency();
            else nResult = pDoc->RunAVDCS();
        }
    }
    // Any value other than 1 is shown as a failure, not just 0; the finer meaning of the result is
    // not passed on to the user.
    if (nResult == 1)
        AfxMessageBox(kMsgProcessDone, MB_OK | MB_ICONINFORMATION);
    else
        AfxMessageBox(kMsgProcessFailed, MB_OK);
}

void CHSEADataTreeView::OnVDCOutput() {
    COrvaneDoc* pDoc = GetDocument();
    if (!pDoc || !dynamic_cast<CHSEADaqData*>(m_pCurrentElement)) return;
    // Any answer other than Yes, closing the box included, leaves without making the report.
    if (AfxMessageBox(kMsgAskVDCOutput, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CWaitCursor wait;
    pDoc->ShowVDCReport();
}
