// The data tree's hooks on the experimental data, filled from the project document, the
// experimental data and the experiment property sheets; and the project document's share of the
// windows (the new-experiment sheet, the set property dialogs).
#include "views/DataTreeExpOwners.h"

#include <vector>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/TreeItemFile.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/sheets/DlgExpProperty.h"
#include "measure/dialogs/sheets/DlgExpProperty2.h"
#include "measure/dialogs/sheets/DlgIEProperty.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UiHost.h"
#include "views/DataTreeHooks.h"
#include "views/HSEADataTreeView.h"

namespace DataTreeExpOwners_cpp {

constexpr UINT IDS_ASK_EXPORT_WITHOUT_IE = 7029;  // Yes: as they are; No: IE experiments included
constexpr UINT IDS_TEXT_FILTER = 7544;

// The runs an element stands for: a run itself, or an SEA experiment's runs in use.
std::vector<CMElement*> RunsOf(CMElement* pElement) {
    std::vector<CMElement*> runs;
    if (dynamic_cast<CDAQExperiment*>(pElement)) {
        runs.push_back(pElement);
    } else if (auto* pExp = dynamic_cast<CHSEAExp*>(pElement)) {
        std::vector<CDAQExperiment*> used;
        pExp->GetDAQExperiments(used, TRUE);
        runs.assign(used.begin(), used.end());
    }
    return runs;
}

// The experimental data written as text; with bWithIE the IE experiments are switched on for
// the export and off again afterwards, whatever its outcome.
void ExportExpData(COrvaneDoc* pDoc, CMElement* pElement) {
    auto* pExpData = dynamic_cast<CHSEADaqData*>(pElement);
    CHSEAProject* pProject = pDoc ? pDoc->GetProject() : nullptr;
    if (!pExpData || !pProject) return;
    CString strFilter;
    strFilter.LoadString(IDS_TEXT_FILTER);
    CFileDialog dlg(FALSE, "txt", pExpData->GetName(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter);
    if (dlg.DoModal() != IDOK) return;
    const BOOL bWithIE = AfxMessageBox(IDS_ASK_EXPORT_WITHOUT_IE, MB_YESNO | MB_ICONQUESTION) == IDNO;
    if (bWithIE) {
        pExpData->EnableIEExperiments(1);
        pDoc->RecalcExpData(FALSE);
        pExpData->UpdateExpSEAData(1, 1, 0);
    }
    {
        CWaitCursor wait;
        pProject->ExportData(dlg.GetPathName(), pExpData, FALSE);
    }
    if (bWithIE) {
        pExpData->EnableIEExperiments(0);
        pDoc->RecalcExpData(FALSE);
        pExpData->UpdateExpSEAData(1, 1, 1);
    }
}

// After OK a changed info text and the dialog's other changes are kept.
template <class TDialog>
BOOL KeepChanges(TDialog& dlg, CDAQExperiment* pRun) {
    BOOL bChanged = FALSE;
    if (dlg.m_strComment != pRun->GetInfoText()) {
        pRun->SetInfoText(dlg.m_strComment);
        bChanged = TRUE;
    }
    if (dlg.IsChanged()) {
        dlg.ApplyChanges();
        bChanged = TRUE;
    }
    return bChanged;
}

// The modal property dialog of a run (the IE dialog for runs of IE experiments); the changes
// are kept and the project is to be saved.
void ShowExperimentProperties(COrvaneDoc* pDoc, CMElement* pElement) {
    auto* pRun = dynamic_cast<CDAQExperiment*>(pElement);
    CHSEAProject* pProject = pDoc ? pDoc->GetProject() : nullptr;
    if (!pRun || !pProject) return;
    BOOL bChanged = FALSE;
    if (pRun->GetExpType() == 2) {
        CDlgIEProperty::CModal modal(AfxGetMainWnd());
        CDlgIEProperty& dlg = modal.GetDialog();
        dlg.SetContext(1, pProject, pRun, 1, nullptr);
        if (dlg.DoModal() == IDOK) bChanged = KeepChanges(dlg, pRun);
    } else {
        CDlgExpProperty::CModal modal(AfxGetMainWnd());
        CDlgExpProperty& dlg = modal.GetDialog();
        dlg.SetContext(pRun, pProject, 1, 1);
        if (dlg.DoModal() == IDOK) bChanged = KeepChanges(dlg, pRun);
    }
    if (bChanged) {
        pDoc->UpdateAllViews(nullptr, COrvaneDoc::kHintChanged, pRun);
        pDoc->SetModifiedFlag(TRUE);
    }
}

BOOL OpenNewExpSheet(const void* pKey, CWnd* pParent, int nKind, LPCTSTR lpszName, CHSEAProject* pProject,
                     const std::vector<CDAQExperiment*>& runs, const std::vector<CDAQExperiment*>& newRuns) {
    CDlgExpProperty2* pSheet = CDlgExpProperty2::OpenFor(pKey, pParent);
    if (!pSheet) return FALSE;
    CDlgExpProperty2::CSetup& setup = pSheet->GetSetup();
    setup.m_nExisting = 0;
    setup.m_nKind = nKind;
    setup.m_strCommonSubsystem = lpszName ? lpszName : "";
    setup.m_pProject = pProject;
    setup.m_Experiments = runs;
    setup.m_NewExperiments = newRuns;
    if (!pSheet->Create()) {
        CDlgExpProperty2::CloseFor(pKey);
        return FALSE;
    }
    pSheet->ShowWindow(SW_SHOW);
    return TRUE;
}

// The IE property dialog of an IE set in its set mode.
void EditExpSetProperties(CHSEAExpSet* pSet, CHSEAProject* pProject, int, CWnd* pParent) {
    if (pSet->GetID() != CHSEADaqData::kIESetID) return;
    CDlgIEProperty::CModal modal(pParent);
    modal.GetDialog().SetContext(2, pProject, nullptr, 0, pSet);
    modal.GetDialog().DoModal();
}

}  // namespace DataTreeExpOwners_cpp

void InstallDataTreeExpOwners() {
    using namespace DataTreeExpOwners_cpp;
    CDataTreeHooks& hooks = DataTreeHooks();
    hooks.RecalcExpData = [](COrvaneDoc* pDoc, BOOL bReport) -> BOOL { return pDoc && pDoc->RecalcExpData(bReport); };
    hooks.ExportExpDataText = [](COrvaneDoc* pDoc, LPCTSTR lpszPath) -> BOOL {
        CHSEAProject* pProject = pDoc ? pDoc->GetProject() : nullptr;
        CHSEADaqData* pExpData = pProject ? pProject->GetDAQData(FALSE) : nullptr;
        return pExpData && pExpData->ExportExpSetText(lpszPath);
    };
    hooks.ExportExpData = &ExportExpData;
    hooks.ImportDaqFiles = [](CMElement* pSet, const std::vector<CString>& paths) -> CMElement* {
        auto* pExpSet = dynamic_cast<CHSEAExpSet*>(pSet);
        return pExpSet ? pExpSet->ImportDAQFiles(paths, FALSE) : nullptr;
    };
    hooks.OpenDAQExperiments = [](COrvaneDoc* pDoc, CMElement* pExperiment, int nMode) {
        const std::vector<CMElement*> runs = RunsOf(pExperiment);
        if (pDoc && !runs.empty()) pDoc->OpenDAQExperiments(runs, nMode, "");
    };
    hooks.SaveTreeItemFile = [](CMElement* pSet, LPCTSTR lpszPath) -> BOOL { return SaveTreeItemFile(lpszPath, pSet); };
    hooks.LoadTreeItemFile = [](LPCTSTR lpszPath) -> CMElement* { return LoadTreeItemFile(lpszPath); };
    hooks.ShowExperimentProperties = &ShowExperimentProperties;
    hooks.CreateDAQExperiment = [](COrvaneDoc* pDoc, CMElement* pExperiment, CWnd* pParent) {
        if (auto* pExp = dynamic_cast<CHSEAExp*>(pExperiment); pExp && pDoc) pDoc->CreateDAQExperiment(pExp, pParent);
    };
    hooks.OpenDAQExperiment = [](COrvaneDoc* pDoc, CMElement* pExperiment) {
        const std::vector<CMElement*> runs = RunsOf(pExperiment);
        if (pDoc && !runs.empty()) pDoc->OpenDAQExperiment(runs.front());
    };
    hooks.OpenAddExperimentDialog = [](CMElement* pExpSet, CWnd* pParent) {
        if (auto* pView = dynamic_cast<CHSEADataTreeView*>(pParent)) pView->OpenAddExperimentDialog(pExpSet);
    };
    COrvaneDoc::CExpDataHooks& doc = COrvaneDoc::GetExpDataHooks();
    doc.pOpenNewExpSheet = &OpenNewExpSheet;
    doc.pCloseNewExpSheet = [](const void* pKey) { CDlgExpProperty2::CloseFor(pKey); };
    doc.pEditExpSetProperties = &EditExpSetProperties;
}
