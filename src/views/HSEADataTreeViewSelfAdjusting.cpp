// The data tree's commands on the self-adjusting CLF-ratio and DLF-alpha databases: making the
// project's database, refilling its groups and adding a pair or a subsystem to a group.
#include "app/CommandLogWnd.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/SubsystemChoices.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/CmdUI.h"
#include "update/SelfAdjustingDatabases.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

using namespace datatree;

// Makes the database on first use and selects it in either case. When the project already has one,
// nothing is added, announced or logged and the document is not marked modified; only the
// selection moves.
void CHSEADataTreeView::MakeSelfAdjustingDatabase(BOOL bClf) {
    CHSEAProject* pProject = GetProject();
    if (!pProject || !pProject->GetASEAModelData(FALSE)) return;
    // The two getters return different pointer types, so both branches are cast to the common
    // CMElement base to give the conditional a single type.
    CMElement* pDatabase = bClf ? static_cast<CMElement*>(pProject->GetClfRatioDatabase())
                                : static_cast<CMElement*>(pProject->GetDlfAlphaDatabase());
    if (!pDatabase) {
        COctaveManager* pBands = pProject->GetOctaveManager();
        pDatabase = bClf ? static_cast<CMElement*>(new CHSEAClfRatioDatabase(pProject, pBands))
                         : static_cast<CMElement*>(new CHSEADlfAlphaDatabase(pProject, pBands));
        pProject->AddChild(pDatabase);
        // The database joins the project first, so that whoever responds to the announcement can
        // find it there.
        Announce(kHintElementChanged, pDatabase);
        AddCommandLog(theApp.GetCommandLogWnd(), kLogAddItem, 2, pDatabase->GetName().GetString(),
                      pProject->GetName().GetString());
        if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
    }
    SelectElement(pDatabase);
}

void CHSEADataTreeView::OnClfRatioDatabase() { MakeSelfAdjustingDatabase(TRUE); }

void CHSEADataTreeView::OnDlfAlphaDatabase() { MakeSelfAdjustingDatabase(FALSE); }

// Enabled only while the project has analytical model data and no such database yet, although
// MakeSelfAdjustingDatabase also accepts an existing one and selects it.
void CHSEADataTreeView::OnUpdateClfRatioDatabase(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetASEAModelData(FALSE) && !pProject->GetClfRatioDatabase());
}

void CHSEADataTreeView::OnUpdateDlfAlphaDatabase(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetASEAModelData(FALSE) && !pProject->GetDlfAlphaDatabase());
}

void CHSEADataTreeView::OnUpdateGroups() {
    CHSEAProject* pProject = GetProject();
    if (!pProject || !pProject->GetASEAModelData(FALSE)) return;
    CWaitCursor wait;
    // A failure is reported by the group that failed; the groups refilled before it stay
    // refilled, so the views are told either way.
    if (auto* pClfs = dynamic_cast<CHSEAClfRatioDatabase*>(m_pCurrentElement))
        pClfs->UpdateGroups(pProject);
    else if (auto* pDlfs = dynamic_cast<CHSEADlfAlphaDatabase*>(m_pCurrentElement))
        pDlfs->UpdateGroups(pProject);
    else
        return;
    // Reached only when one of the two databases is selected; any other element has returned above
    // without an announcement or a modified flag.
    Announce(kHintElementChanged, m_pCurrentElement);
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}

void CHSEADataTreeView::OnUpdateUpdateGroups(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetASEAModelData(FALSE) &&
                   (dynamic_cast<CHSEAClfRatioDatabase*>(m_pCurrentElement) ||
                    dynamic_cast<CHSEADlfAlphaDatabase*>(m_pCurrentElement)));
}

// Starts the adding of an entry, which FinishGroupEntry completes with the chosen names. A DLF
// group needs one subsystem and a CLF group a pair, so each has its own picker and its own guard
// against opening a second one.
void CHSEADataTreeView::OnAddGroupEntry() {
    CHSEAProject* pProject = GetProject();
    if (!pProject) return;
    if (auto* pGroup = dynamic_cast<CHSEADlfAlphaGroup*>(m_pCurrentElement)) {
        if (m_pSubsystemPicker) return;
        int nListKind = 0;
        // The group's ID decides what the picker offers: structures for the shell group, cavities
        // for the cavity group. A group with another ID opens no picker.
        if (pGroup->GetID() == CHSEADlfAlphaGroup::kShellID)
            nListKind = kPickStructures;
        else if (pGroup->GetID() == CHSEADlfAlphaGroup::kCavityID)
            nListKind = kPickCavities;
        else
            return;
        auto* pDlg = new CDlgSelectSubsystem(pProject, nListKind, this);
        pDlg->m_bWaveSuffix = 0;
        // The group goes along with the picker because FinishGroupEntry takes its target from
        // there and not from the selection, which may have changed by then.
        ShowSubsystemPicker(pDlg, static_cast<int>(kCmdAddGroupEntry), pGroup);
    } else if (auto* pClfGroup = dynamic_cast<CHSEAClfRatioGroup*>(m_pCurrentElement)) {
        if (m_pPairDialog) return;
        if (pClfGroup->GetID() != CHSEAClfRatioGroup::kLineJunctionID &&
            pClfGroup->GetID() != CHSEAClfRatioGroup::kAreaJunctionID)
            return;
        auto* pDlg = new CDlgSelectSubsystemPair(pProject, kPickAllSubsystems, this);
        pDlg->m_bWaveSuffix = 0;
        ShowPairPicker(pDlg, static_cast<int>(kCmdAddGroupEntry), pClfGroup);
    }
}

void CHSEADataTreeView::OnUpdateAddGroupEntry(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEADlfAlphaGroup*>(m_pCurrentElement) ||
                   dynamic_cast<CHSEAClfRatioGroup*>(m_pCurrentElement));
}

// An empty second name tells the two pickers apart: ("Floor", "") looks up the subsystem picker's
// element, where a DLF group gets one function, and ("Floor", "Wall") the pair picker's element,
// where a CLF group gets a function for the pair.
void CHSEADataTreeView::FinishGroupEntry(const CString& strFirst, const CString& strSecond) {
    CHSEAProject* pProject = GetProject();
    CMElement* pElement = strSecond.IsEmpty() ? GetSubsystemPickerElement() : GetPairPickerElement();
    // The project or the target group may no longer be there when the names arrive; the user is
    // told and nothing is added.
    if (!pProject || !pElement) {
        AfxMessageBox(kMsgDataSetGone, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SelectElement(pElement);
    CMElement* pEntry = nullptr;
    if (auto* pGroup = dynamic_cast<CHSEADlfAlphaGroup*>(pElement))
        pEntry = pGroup->AddDlfFunction(pProject, strFirst);
    else if (auto* pClfGroup = dynamic_cast<CHSEAClfRatioGroup*>(pElement))
        pEntry = pClfGroup->AddClfFunction(pProject, strFirst, strSecond);
    // Without an entry there is nothing to announce, log or mark as modified, but the selection
    // has already moved to the group.
    if (!pEntry) return;
    Announce(kHintElementChanged, pElement);
    AddCommandLog(theApp.GetCommandLogWnd(), kLogAddItem, 2, pEntry->GetName().GetString(),
                  pElement->GetName().GetString());
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}
