// The data tree's project commands: the analytical model read anew, Hybrid SEA model files
// imported into the project or into a model, Save As into a new project folder, the list of
// imported files, the project-wide subsystem rename and the global-CLF items shown or hidden.
#include "app/HSEAProject.h"
#include "expsea/DAQCalculator.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/ProjectHistory.h"
#include "app/dialogs/DlgImportedFileList.h"
#include "app/dialogs/DlgRenameSubsystems.h"
#include "automation/server/DlgImportHSEAModel.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UiHost.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"
#include "app/dialogs/DlgFreqInfo.h"
#include "core/OctaveManager.h"

using namespace datatree;

// Asks before it replaces anything: a missing model ends the command with a notice, and any answer
// other than OK leaves the document untouched.
void CHSEADataTreeView::OnReloadAnalyticalModel() {
    COrvaneDoc* pDoc = GetDocument();
    if (!pDoc || !GetProject()) return;
    // Only a model that is there can be read again.
    if (!GetProject()->GetASEAModelData(FALSE)) {
        AfxMessageBox(kMsgNoAnalyticalModelToReload, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfxMessageBox(kMsgAskReload, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    // The document announces the replaced model, the reset and the end itself.
    pDoc->ReplaceAnalyticalModel(TRUE, TRUE);
}

// Imports the chosen text files one after another through the document. A project without
// analytical model data ends the command before the dialog opens, the same condition under which
// OnUpdateImportHSEAModelFile disables it.
void CHSEADataTreeView::OnImportHSEAModelFile() {
    COrvaneDoc* pDoc = GetDocument();
    CHSEAProject* pProject = GetProject();
    if (!pDoc || !pProject || !pProject->GetASEAModelData(FALSE)) return;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT, LoadText(kStrTextFilter), this);
    const CString strTitle = LoadText(kStrModelFileTitle);
    // The dialog structure keeps only the pointer, so the title sits in a named string that lives
    // until DoModal has returned; a temporary would be gone by then.
    dlg.m_ofn.lpstrTitle = strTitle;
    if (dlg.DoModal() != IDOK) return;
    for (POSITION pos = dlg.GetStartPosition(); pos;) {
        const CString strPath = dlg.GetNextPathName(pos);
        BOOL bDone = FALSE;
        {
            CWaitCursor wait;
            bDone = pDoc->ImportModelDataFile(strPath);
        }
        // Each file gets its own result, and a failure does not stop the loop: with three files
        // chosen and the second failing, three boxes appear and the third file is still tried.
        AfxMessageBox(bDone ? kMsgProcessDone : kMsgProcessFailed, MB_OK);
    }
}

void CHSEADataTreeView::OnUpdateImportHSEAModelFile(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetASEAModelData(FALSE));
}

// The target is the selected element, taken before any dialog opens. The cast gives null for no
// selection as well as for another kind of element, and both end the command without a message.
void CHSEADataTreeView::OnImportIntoModel() {
    COrvaneDoc* pDoc = GetDocument();
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    if (!pDoc || !pModel) return;
    // The first filter takes a model out of another project file, the second reads a model
    // text file.
    CString strFilter = LoadText(kStrHSEAModelFilter);
    // A filter string ends in a double bar, which would cut off whatever follows it. With the
    // closing bars trimmed, "A|*.a||" and "T|*.t||" join to "A|*.a|T|*.t||", two entries in one
    // list.
    strFilter.TrimRight('|');
    strFilter += "|" + LoadText(kStrTextFilter);
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_HIDEREADONLY, strFilter, this);
    const CString strTitle = LoadText(kStrModelFileTitle);
    dlg.m_ofn.lpstrTitle = strTitle;
    if (dlg.DoModal() != IDOK) return;
    BOOL bDone = FALSE;
    // nFilterIndex counts from 1, so the order in which the filters were joined above decides the
    // branch; swapping them there means swapping the branches here.
    if (dlg.m_ofn.nFilterIndex == 1) {
        // The exported files live as long as the dialog object; it ends the second instance.
        CDlgImportHSEAModel import(this);
        import.m_strPath = dlg.GetPathName();
        if (import.DoModal() != IDOK) return;
        CWaitCursor wait;
        bDone = pDoc->ImportExpDataIntoModel(import.GetModelFile(), pModel);
        // The history is added to the system context only after a successful import. The reference
        // taken over from the dialog is released on both outcomes, and last, because the pointer
        // must not be used afterwards.
        if (CProjectHistory* pHistory = import.DetachHistory()) {
            if (bDone) GetSystemContext().AddProjectHistory(pHistory);
            pHistory->ExternalRelease();
        }
    } else {
        CWaitCursor wait;
        bDone = pDoc->ImportExpDataIntoModel(dlg.GetPathName(), pModel);
    }
    AfxMessageBox(bDone ? kMsgProcessDone : kMsgProcessFailed, MB_OK);
}

void CHSEADataTreeView::OnUpdateImportIntoModel(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAModelData*>(m_pCurrentElement) != nullptr);
}

void CHSEADataTreeView::OnSaveAsNewProject() {
    if (COrvaneDoc* pDoc = GetDocument(); pDoc && GetProject()) pDoc->SaveProjectAs();
}

void CHSEADataTreeView::OnUpdateSaveAsNewProject(CCmdUI* pCmdUI) { pCmdUI->Enable(GetProject() != nullptr); }

void CHSEADataTreeView::OnImportedFileList() {
    CHSEAProject* pProject = GetProject();
    if (!pProject) return;
    CDlgImportedFileList dlg(pProject, this);
    dlg.DoModal();
}

void CHSEADataTreeView::OnRenameSubsystems() {
    COrvaneDoc* pDoc = GetDocument();
    CHSEAProject* pProject = GetProject();
    if (!pDoc || !pProject) return;
    if (AfxMessageBox(kMsgAskRename, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
    CDlgRenameSubsystems dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CHSEASubsystemTable oldNames, newNames;
    dlg.GetRenamePairs(oldNames, newNames);
    // Only 1 and 0 lead to messages: 1 reports success and 0 failure, each followed by the same
    // note. Any other result, such as the starting value -1, shows nothing.
    int nResult = -1;
    {
        CWaitCursor wait;
        nResult = pDoc->RenameSubsystems(oldNames, newNames);
    }
    if (nResult == 1) {
        AfxMessageBox(kMsgDone, MB_OK | MB_ICONINFORMATION);
        AfxMessageBox(kMsgRenameNote, MB_OK | MB_ICONINFORMATION);
    } else if (nResult == 0) {
        AfxMessageBox(kMsgRenameFailed, MB_OK);
        AfxMessageBox(kMsgRenameNote, MB_OK | MB_ICONINFORMATION);
    }
}

void CHSEADataTreeView::OnShowGClfItems() {
    // The flag flips before the project check, so the menu's check mark, which
    // OnUpdateShowGClfItems draws from it, changes even when there is no project.
    m_bShowGClfItems = !m_bShowGClfItems;
    CHSEAProject* pProject = GetProject();
    if (!pProject) return;
    CWaitCursor wait;
    ISystemContext& context = GetSystemContext();
    const int nChildren = pProject->GetChildCount();
    for (int i = 0; i < nChildren; ++i) {
        auto* pModel = dynamic_cast<CHSEAModelData*>(pProject->GetChild(i));
        CMElement* pGClf = pModel ? pModel->GetGClfData() : nullptr;
        if (!pGClf) continue;
        if (!m_bShowGClfItems) {
            m_ItemTable.RemoveItem(pGClf);
            // A current element inside the branch just taken out is replaced by the model that
            // owns the branch, so that later commands do not act on a hidden element.
            if (m_pCurrentElement && pGClf->Contains(m_pCurrentElement)) m_pCurrentElement = pModel;
            continue;
        }
        context.SetMainProgressRange(0, pGClf->GetChildCount());
        context.SetMainProgressText(LoadText(7627));
        context.BeginMainProgress();
        // Items go in from the top down, a parent before its children: the data itself, then its
        // children, then their children. The progress range counts the middle level only, so 4
        // children with 10 of their own each insert 44 further items in 4 steps.
        m_ItemTable.InsertItem(pGClf, nullptr, FALSE);
        for (int c = 0; c < pGClf->GetChildCount(); ++c) {
            CMElement* pChild = pGClf->GetChild(c);
            m_ItemTable.InsertItem(pChild, nullptr, FALSE);
            for (int g = 0; g < pChild->GetChildCount(); ++g) m_ItemTable.InsertItem(pChild->GetChild(g), nullptr, FALSE);
            context.StepMainProgress();
        }
        context.EndMainProgress();
    }
}

void CHSEADataTreeView::OnUpdateShowGClfItems(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bShowGClfItems ? 1 : 0); }

// ---- the project's bands --------------------------------------------------------------------------

void CHSEADataTreeView::OnFrequencyBands() {
    CHSEAProject* pProject = GetProject();
    COrvaneDoc* pDoc = GetDocument();
    if (!pProject || !pDoc || !dynamic_cast<CHSEAProject*>(m_pCurrentElement) || !pProject->GetASEAModelData(FALSE)) return;
    CDlgFreqInfo dlg(this);
    dlg.LoadBands();
    // Leaving the dialog with OK but without a change also stops here, so the bands are not
    // replaced and the document is not marked modified for nothing.
    if (dlg.DoModal() != IDOK || !dlg.IsChanged()) return;
    const BOOL bExpData = pProject->GetDAQData(FALSE) != nullptr;
    // The wording depends on whether the project has measured data. Cancel drops the edited bands,
    // while Yes and No both store them; the answer then matters only for the recalculation below.
    const int nAnswer = AfxMessageBox(bExpData ? kMsgAskBandsWithExpData : kMsgAskBandsNoExpData,
                                      MB_YESNOCANCEL | MB_ICONQUESTION);
    if (nAnswer == IDCANCEL) return;
    {
        CWaitCursor wait;
        COctaveManager bands;
        dlg.GetBands(bands);
        pDoc->SetBands(&bands);
        pDoc->SetModifiedFlag(TRUE);
    }
    // Yes recalculates every measured experiment on the new bands.
    if (nAnswer == IDYES && bExpData) {
        // This has to follow SetBands, since the experiments are meant to be calculated on the
        // bands stored there.
        CWaitCursor wait;
        CDAQCalculator calculator;
        calculator.RecalcAllExperiments(FALSE);
        calculator.MarkDocumentModified();
        CDAQCalcReport(calculator).ShowInOutputWindow(CDAQCalcReport::kNotFound | CDAQCalcReport::kTwoFiles |
                                                      CDAQCalcReport::kUnreadable | CDAQCalcReport::kUnwritten |
                                                      CDAQCalcReport::kFailed);
    }
}

void CHSEADataTreeView::OnUpdateFrequencyBands(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && dynamic_cast<CHSEAProject*>(m_pCurrentElement) && pProject->GetASEAModelData(FALSE));
}
