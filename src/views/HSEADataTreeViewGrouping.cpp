// The data tree's commands that open the grouping and checking windows: the local-point switch
// table of the experimental data (2592), the grouping of a self-adjusting database (2102), and
// the choosers of the multi-experiment CLFs (2226) and of the multiple input powers (2703).
#include "app/CommandLogWnd.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAGeneralData.h"
#include "update/SelfAdjustingDatabases.h"
#include "update/dialogs/DlgMultiChoosers.h"
#include "update/dialogs/DlgSelfAdjustingGrouping.h"
#include "update/dialogs/DlgVDConsistTable.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

using namespace datatree;

// These commands open a window or dialog and bring what it yields into the tree. The modal ones
// leave at once on Cancel, before this code creates anything; after OK the new element, or a
// request for a rebuild, is announced and the document is marked modified. The switch table works
// differently: it is a modeless single instance that is either created or shown again, and nothing
// is announced for it here.
void CHSEADataTreeView::OnVDConsistencyTable() {
    if (CDlgVDConsistTable* pTable = CDlgVDConsistTable::CreateInstance(GetProject(), this)) {
        // The table object exists before its window does. When Create fails, CloseInstance takes
        // the object back, so that no instance without a window stays behind.
        if (!pTable->Create(CDlgVDConsistTable::IDD, this)) {
            CDlgVDConsistTable::CloseInstance();
            return;
        }
        pTable->ShowWindow(SW_SHOW);
    } else if (CDlgVDConsistTable* pOpen = CDlgVDConsistTable::GetInstance(); pOpen && pOpen->GetSafeHwnd()) {
        // The open table comes to the front.
        pOpen->ShowWindow(SW_SHOW);
    }
}

void CHSEADataTreeView::OnNewGroup() {
    CHSEAProject* pProject = GetProject();
    if (!pProject) return;
    CMElement* pGroup = nullptr;
    if (auto* pClfs = dynamic_cast<CHSEAClfRatioDatabase*>(m_pCurrentElement)) {
        CDlgClfRatioGrouping dlg(this);
        dlg.m_pProject = pProject;
        dlg.m_pDatabase = pClfs;
        // An index below 0 means that nothing was selected, and it is treated like Cancel, so
        // AddGroup gets an index of 0 or more.
        if (dlg.DoModal() != IDOK || dlg.GetSelectedIndex() < 0) return;
        pGroup = pClfs->AddGroup(dlg.GetMode(), dlg.GetSourceNames(), dlg.GetResponseNames(), dlg.GetSelectedIndex());
    } else if (auto* pDlfs = dynamic_cast<CHSEADlfAlphaDatabase*>(m_pCurrentElement)) {
        CDlgDlfAlphaGrouping dlg(this);
        dlg.m_pProject = pProject;
        dlg.m_pDatabase = pDlfs;
        if (dlg.DoModal() != IDOK || dlg.GetSelectedIndex() < 0) return;
        pGroup = pDlfs->AddGroup(dlg.GetMode(), dlg.GetNames(), dlg.GetSelectedIndex());
    }
    // Null covers two cases: AddGroup made no group, or the current element is neither kind of
    // database and no dialog was shown at all.
    if (!pGroup) return;
    // The database name for the log comes from the group's parent, which ties it to both branches
    // above; a group without a parent is logged with an empty name.
    CMElement* pDatabase = pGroup->GetParent();
    Announce(kHintElementChanged, pGroup);
    AddCommandLog(theApp.GetCommandLogWnd(), kLogAddItem, 2, pGroup->GetName().GetString(),
                  pDatabase ? pDatabase->GetName().GetString() : "");
    if (COrvaneDoc* pDoc = GetDocument()) {
        pDoc->SetModifiedFlag(TRUE);
        pDoc->OpenDataTable(pGroup, 0);
    }
}

void CHSEADataTreeView::OnUpdateNewGroup(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAClfRatioDatabase*>(m_pCurrentElement) ||
                   dynamic_cast<CHSEADlfAlphaDatabase*>(m_pCurrentElement));
}

void CHSEADataTreeView::OnMultiExpClfs() {
    CHSEAProject* pProject = GetProject();
    if (!pProject) return;
    CDlgCalcMultiExpClfs dlg(pProject, this);
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    CHSEAGeneralData* pData = nullptr;
    // pData is filled by the call. The result counts only when the call returns TRUE and pData is
    // set; otherwise the command ends without announcing anything.
    if (!pProject->CalcMultiExpClfs(dlg.m_strTarget, &dlg.m_Sources, dlg.m_nOption, pData, FALSE) || !pData) return;
    Announce(kHintElementChanged, pData);
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}

void CHSEADataTreeView::OnUpdateMultiExpClfs(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetDAQData(FALSE));
}

void CHSEADataTreeView::OnMultiInputPowers() {
    CHSEAProject* pProject = GetProject();
    if (!pProject) return;
    CDlgCalcMutiIP dlg(pProject, this);
    if (dlg.DoModal() != IDOK) return;
    // This dialog hands back no single element, so a rebuild is announced with null, unlike the
    // one set that OnMultiExpClfs can name.
    Announce(kHintRebuild, nullptr);
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}
