// The project document's loading-point commands: 2709 the optimal loading-point selection, 2710
// the case table (closed with the document), 2697 the target local points followed by the
// recalculation of the experiments whose switches changed.
#include <memory>

#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneDoc.h"
#include "core/SubsystemTable.h"
#include "daq/dialogs/ExpDataTools.h"
#include "expsea/HSEADaqData.h"
#include "measure/dialogs/acquisition/DlgDaqOptStTable.h"
#include "measure/dialogs/acquisition/DlgDaqSelectLp.h"
#include "measure/dialogs/acquisition/DlgOptStLp.h"
#include "measure/dialogs/acquisition/StLpDocProject.h"
#include "platform/ui/UiHost.h"

CMElement* CStLpDocProject::GetProjectRoot() { return m_pDoc ? m_pDoc->GetProject() : nullptr; }

CHSEADaqData* CStLpDocProject::GetExpData() {
    CHSEAProject* pProject = m_pDoc ? m_pDoc->GetProject() : nullptr;
    return pProject ? pProject->GetDAQData(FALSE) : nullptr;
}

COctaveManager* CStLpDocProject::GetBands() {
    CHSEAProject* pProject = m_pDoc ? m_pDoc->GetProject() : nullptr;
    return pProject ? pProject->GetOctaveManager() : nullptr;
}

// Gives a pointer into the project's own group list, not a copy. With two groups, i = 0 and 1 give
// a table and i = 2 gives null, as does a document without project or groups.
const CHSEASubsystemTable* CStLpDocProject::GetStructureGroup(int i) {
    CHSEAProject* pProject = m_pDoc ? m_pDoc->GetProject() : nullptr;
    CHSEAProject::CIPSSList* pGroups = pProject ? pProject->GetInputGroups() : nullptr;
    if (!pGroups || i < 0 || i >= pGroups->GetStructureGroupCount()) return nullptr;
    return &pGroups->GetStructureGroup(i);
}

// The table is emptied first, so a caller without a document, project or groups gets an empty
// table and not its earlier contents.
void CStLpDocProject::GetTargetSubsystems(CHSEASubsystemTable& table) {
    table.RemoveAll();
    CHSEAProject* pProject = m_pDoc ? m_pDoc->GetProject() : nullptr;
    if (pProject && pProject->GetInputGroups()) pProject->GetInputGroups()->GetTargetSubsystems(table);
}

void CStLpDocProject::GetStructureInputSubsystems(CHSEASubsystemTable& table) {
    table.RemoveAll();
    CHSEAProject* pProject = m_pDoc ? m_pDoc->GetProject() : nullptr;
    if (pProject && pProject->GetInputGroups()) pProject->GetInputGroups()->GetStructureInputSubsystems(table);
}

void CStLpDocProject::SetModified() {
    if (m_pDoc) m_pDoc->SetModifiedFlag();
}

BOOL CStLpDocProject::Save() { return m_pDoc && m_pDoc->DoFileSave(); }

namespace LoadingPointCommands_cpp {

constexpr UINT IDS_RECALC_CHANGED = 7429;

// The table window gets a shared adapter because a local one would be gone when this function
// returns. The selection dialog can use a local adapter: DoModal returns only once the dialog has
// ended, and the adapter, declared first, is destroyed last.
BOOL RunLoadingPointTool(UINT nCommand, COrvaneDoc* pDoc, CHSEADaqData*, LPCTSTR) {
    if (nCommand == COrvaneDoc::kCmdDaqOptionTable) {
        CDlgDaqOptStTable::Open(std::make_shared<CStLpDocProject>(pDoc), AfxGetMainWnd());
        return TRUE;
    }
    CStLpDocProject project(pDoc);
    CDlgOptStLp dialog(&project);
    dialog.m_selectSource = [pDoc] { return pDoc->SelectSource(); };
    dialog.DoModal();
    return TRUE;
}

// FALSE when the selection dialog is cancelled. Declining the recalculation question still gives
// TRUE, since the selection itself was confirmed; otherwise the result is that of the
// recalculation, which receives just the experiments the dialog reports as changed.
BOOL RecalcLoadingPoints(COrvaneDoc* pDoc, const CHSEASubsystemTable& targets) {
    CStLpDocProject project(pDoc);
    CDlgDaqSelectLp dialog;
    dialog.SetExpData(project.GetExpData());
    dialog.SetSubsystems(targets);
    if (dialog.DoModal() != IDOK) return FALSE;
    if (AfxMessageBox(IDS_RECALC_CHANGED, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return TRUE;
    return RecalcDAQExperiments(&project, dialog.GetChanged());
}

// The initialiser's side effects are what count here: it registers the commands, the recalculation
// hook and the close function at program start, without an explicit call. Both command numbers
// share one handler, which tells them apart by nCommand.
const bool g_bInstalled = [] {
    AddExpDataTool({COrvaneDoc::kCmdOptimalLoadingPoints, COrvaneDoc::kCmdDaqOptionTable}, &RunLoadingPointTool);
    COrvaneDoc::GetWindowHooks().pRecalcLoadingPoints = &RecalcLoadingPoints;
    COrvaneDoc::RegisterSingleInstanceClose(&CDlgDaqOptStTable::CloseInstance);
    return true;
}();

}  // namespace LoadingPointCommands_cpp
