// The data tree's file commands: tree-item files (".hti") of data sets and experiment sets,
// measured-data files read into an experiment set, text and ".dat" exports of the selected data
// sets, the text export of the experimental data and the import of Excel or text data.
#include <vector>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/ElementKinds.h"
#include "expsea/HSEADaqData.h"
#include "import/ModelData.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeHooks.h"
#include "views/HSEADataTreeView.h"

using namespace datatree;

namespace {

// Turns the tree's file commands into calls on the functions held in DataTreeHooks() or on the
// document, which do the reading and writing; the handlers themselves only collect paths and check
// conditions. A handler first tests the current element, the project or the hook it depends on and
// leaves when one is missing. The matching OnUpdate handlers grey a command out on similar tests.
// Elements brought in from tree-item files are announced, so that the views follow, and incoming
// experiment sets are followed by a recalculation of the experimental data.
constexpr const char* kTreeItemFilter = "Tree Item Files (*.hti)|*.hti|All Files (*.*)|*.*||";
// A filter alternates the shown label with its pattern, parted by bars, and CFileDialog needs the
// two bars at the end to find where the list stops.
constexpr const char* kTextFilter = "Text File(*.txt)|*.txt|All Files (*.*)|*.*||";

// The class is looked up by its runtime name, so no declaration of it is needed here. A null
// element and a name that isn't registered both give FALSE, while classes derived from it count as
// sets too.
BOOL IsExpSet(const CMElement* p) {
    const CRuntimeClass* pClass = FindRuntimeClass("CHSEAExpSet");
    return p && pClass && p->IsKindOf(pClass);
}

// GetNextPathName returns the path at pos and moves pos on to the next one, or to null after the
// last, which ends the loop. Call this only after DoModal has returned IDOK, because it reads the
// dialog's answer.
std::vector<CString> ChosenPaths(const CFileDialog& dlg) {
    std::vector<CString> paths;
    for (POSITION pos = dlg.GetStartPosition(); pos;) paths.push_back(dlg.GetNextPathName(pos));
    return paths;
}

}  // namespace

void CHSEADataTreeView::OnExportTreeItem() {
    auto* pData = dynamic_cast<CHSEAData*>(m_pCurrentElement);
    CHSEAProject* pProject = GetProject();
    if (!pData || !pProject || !DataTreeHooks().ExportData) return;
    CFileDialog dlg(FALSE, "hti", pData->GetName(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LoadText(kStrTreeItemFilter), this);
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    // OnExportDataSets calls the same hook with FALSE as the last argument; that flag is what
    // parts a tree-item export from a text or ".dat" export.
    DataTreeHooks().ExportData(pProject, dlg.GetPathName(), pData, TRUE);
}

// The channel database: imported from a workbook or text file, or exported as text while Shift,
// Ctrl and Alt are all held.
void CHSEADataTreeView::OnQtuChannelSettings() {
    COrvaneDoc* pDoc = GetDocument();
    CHSEAProject* pProject = GetProject();
    // TRUE asks for the data in the form that tells the user when they are missing, which suits a
    // command. The update handler below passes FALSE, because it runs again and again and has to
    // stay silent.
    if (!pDoc || !pProject || !pProject->GetDAQData(TRUE)) return;
    // GetKeyState is negative while a key is down. All three keys must be down when the command
    // starts, so Shift and Ctrl without Alt still lead to the import.
    const bool bExport = GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) < 0;
    BOOL bResult = FALSE;
    if (bExport) {
        CFileDialog dlg(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        "Text Files(*.txt)|*.txt|All Files(*.*)|*.*||", this);
        if (dlg.DoModal() != IDOK) return;
        CWaitCursor wait;
        bResult = pDoc->ExportQtuChannelSettings(dlg.GetPathName());
    } else {
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                        "Excel Files(*.xls;*.xlsx)|*.xls;*.xlsx|Text Files(*.txt)|*.txt|All Files(*.*)|*.*||", this);
        if (dlg.DoModal() != IDOK) return;
        CWaitCursor wait;
        bResult = pDoc->ImportQtuChannelSettings(dlg.GetPathName());
    }
    // A cancelled dialog has returned by now, so the failure message stands for an import or
    // export that really ran and gave FALSE.
    if (bResult) AfxMessageBox(kMsgQtuChannelsDone, MB_OK | MB_ICONINFORMATION);
    else AfxMessageBox(kMsgQtuChannelsFailed, MB_OK | MB_ICONEXCLAMATION);
}

void CHSEADataTreeView::OnUpdateQtuChannelSettings(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetDAQData(FALSE));
}

void CHSEADataTreeView::OnUpdateExportTreeItem(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAData*>(m_pCurrentElement) && DataTreeHooks().ExportData);
}

void CHSEADataTreeView::OnImportTreeItems() {
    CHSEAProject* pProject = GetProject();
    CDataTreeHooks& hooks = DataTreeHooks();
    if (!pProject || !hooks.ImportData) return;
    CFileDialog dlg(TRUE, "hti", nullptr, OFN_ALLOWMULTISELECT | OFN_EXPLORER, LoadText(kStrTreeItemFilter), this);
    if (dlg.DoModal() != IDOK) return;
    BOOL bExpSet = FALSE;
    for (const CString& strPath : ChosenPaths(dlg)) {
        CMElement* pElement = nullptr;
        {
            // The inner block ends the wait cursor before the message box below can open; pElement
            // is declared outside it because the result is needed afterwards.
            CWaitCursor wait;
            pElement = hooks.ImportData(pProject, strPath, TRUE);
        }
        // A failed file is named and passed over, and the rest of the selection goes on. Of three
        // files with a bad second one, the first and third are announced and one message appears.
        if (!pElement) {
            CString strMessage;
            strMessage.Format(kStrCannotRead, strPath.GetString());
            AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        Announce(kHintElementChanged, pElement);
        if (IsExpSet(pElement)) bExpSet = TRUE;
    }
    // The recalculation waits until the loop is over, so five imported sets cost one pass, and
    // files that held only other data sets cost none.
    if (bExpSet && hooks.RecalcExpData) hooks.RecalcExpData(GetDocument(), FALSE);
}

void CHSEADataTreeView::OnUpdateImportTreeItems(CCmdUI* pCmdUI) { pCmdUI->Enable(DataTreeHooks().ImportData != nullptr); }

void CHSEADataTreeView::OnExportDataSets() {
    CHSEAProject* pProject = GetProject();
    CDataTreeHooks& hooks = DataTreeHooks();
    if (!pProject) return;
    CMElementList list;
    GetSelectedElements(list);
    // The whole selection is worked through, not just m_pCurrentElement, with a file dialog of its
    // own for each set that takes the general export.
    for (int i = 0; i < list.GetCount(); ++i) {
        auto* pData = dynamic_cast<CHSEAData*>(list.GetAt(i));
        if (!pData) continue;
        // Experimental data are also a CHSEAData, so they have to be caught before the general
        // export below. Their hook gets the document and no path, hence no file dialog here.
        if (dynamic_cast<CHSEADaqData*>(pData)) {
            if (hooks.ExportExpData) hooks.ExportExpData(GetDocument(), pData);
            continue;
        }
        if (!hooks.ExportData) continue;
        // The element decides both extension and filter: an analytical model is offered as ".dat",
        // any other data set as ".txt".
        const BOOL bModel = dynamic_cast<CASEAModelData*>(pData) != nullptr;
        CFileDialog dlg(FALSE, bModel ? "dat" : "txt", pData->GetName(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        LoadText(bModel ? kStrModelFilter : kStrTextFilter), this);
        // Cancel skips this one set only; the dialogs for the remaining selected sets still
        // follow.
        if (dlg.DoModal() != IDOK) continue;
        CWaitCursor wait;
        hooks.ExportData(pProject, dlg.GetPathName(), pData, FALSE);
    }
}

void CHSEADataTreeView::OnUpdateExportDataSets(CCmdUI* pCmdUI) {
    BOOL bEnable = FALSE;
    CMElementList list;
    GetSelectedElements(list);
    for (int i = 0; i < list.GetCount(); ++i) {
        CMElement* p = list.GetAt(i);
        // An analytical model has the strictest test: its model data must exist and report a file
        // type of 0 or more, besides the export hook being there.
        if (auto* pAnalytical = dynamic_cast<CASEAModelData*>(p)) {
            CModelData* pModel = pAnalytical->GetModelData(FALSE);
            bEnable = pModel && pModel->GetFileType() >= 0 && DataTreeHooks().ExportData;
        } else if (dynamic_cast<CSEAModelData*>(p) || dynamic_cast<CHSEAGeneralData*>(p)) {
            bEnable = DataTreeHooks().ExportData != nullptr;
        } else if (dynamic_cast<CHSEADaqData*>(p)) {
            bEnable = DataTreeHooks().ExportExpData != nullptr;
        }
    }
    pCmdUI->Enable(bEnable);
}

void CHSEADataTreeView::OnImportDaqFiles() {
    CMElement* pSet = m_pCurrentElement;
    CDataTreeHooks& hooks = DataTreeHooks();
    if (!IsExpSet(pSet) || !hooks.ImportDaqFiles) return;
    // The dialog's m_ofn structure stores bare pointers, so both strings have to live in named
    // variables until DoModal returns. A temporary from LoadText would be gone before the dialog
    // reads it.
    const CString strTitle = LoadText(kStrDaqTitle);
    const CString strFolder = theApp.GetExpDataFolder();
    CFileDialog dlg(TRUE, "daq", nullptr, OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY, LoadText(kStrDaqFilter), this);
    dlg.m_ofn.lpstrTitle = strTitle;
    dlg.m_ofn.lpstrInitialDir = strFolder;
    if (dlg.DoModal() != IDOK) return;
    const std::vector<CString> paths = ChosenPaths(dlg);
    CMElement* pExperiment = hooks.ImportDaqFiles(pSet, paths);
    // Several files end in a single recalculation of the experimental data. One file opens the
    // experiment that the hook returned, if it returned one, and no recalculation is requested
    // here.
    if (paths.size() > 1) {
        if (hooks.RecalcExpData) hooks.RecalcExpData(GetDocument(), FALSE);
    } else if (pExperiment && hooks.OpenDAQExperiments) {
        hooks.OpenDAQExperiments(GetDocument(), pExperiment, 2);
    }
}

void CHSEADataTreeView::OnUpdateImportDaqFiles(CCmdUI* pCmdUI) {
    const CMElement* p = m_pCurrentElement;
    const BOOL bKind = p && (IsExpSet(p) || p->GetID() == 24 || p->GetID() == 25 || p->GetID() == 26);
    pCmdUI->Enable(bKind && DataTreeHooks().ImportDaqFiles);
}

void CHSEADataTreeView::OnSaveExpSet() {
    CMElement* pSet = m_pCurrentElement;
    if (!IsExpSet(pSet) || !DataTreeHooks().SaveTreeItemFile) return;
    CFileDialog dlg(FALSE, "hti", pSet->GetName(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kTreeItemFilter, this);
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    DataTreeHooks().SaveTreeItemFile(pSet, dlg.GetPathName());
}

void CHSEADataTreeView::OnUpdateSaveExpSet(CCmdUI* pCmdUI) {
    pCmdUI->Enable(IsExpSet(m_pCurrentElement) && DataTreeHooks().SaveTreeItemFile);
}

void CHSEADataTreeView::OnLoadExpSets() {
    auto* pExpData = dynamic_cast<CHSEADaqData*>(m_pCurrentElement);
    CDataTreeHooks& hooks = DataTreeHooks();
    if (!pExpData || !hooks.LoadTreeItemFile) return;
    // Asked before any file is chosen, because loading replaces sets of the same name; Cancel here
    // or in the file dialog leaves the tree as it was.
    if (AfxMessageBox(kMsgDeleteTreeItems, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
    CFileDialog dlg(TRUE, "hti", nullptr, OFN_ALLOWMULTISELECT | OFN_EXPLORER, kTreeItemFilter, this);
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    for (const CString& strPath : ChosenPaths(dlg)) {
        CMElement* pLoaded = hooks.LoadTreeItemFile(strPath);
        // The old set is removed only after its replacement has been loaded, so a file that gives
        // nothing leaves the set in the tree untouched.
        if (!pLoaded) continue;
        // A set of the same name goes: its items first, then the set itself.
        for (int i = 0; i < pExpData->GetChildCount(); ++i) {
            CMElement* pOld = pExpData->GetChild(i);
            // Names are compared without regard to case: a loaded "Door" replaces an existing
            // "door".
            if (pOld->GetName().CompareNoCase(pLoaded->GetName()) != 0) continue;
            // The views hear of the removal first, while pOld is still a valid element they can
            // look up and drop.
            Announce(kHintElementRemoved, pOld);
            pExpData->RemoveChild(pOld, TRUE);
            // Leaving the loop at once matters, since RemoveChild has just changed the child list
            // that i runs over.
            break;
        }
        // The set gets its parent and its place in the list before it is announced, so that views
        // reacting to the announcement find it where it belongs.
        pLoaded->SetParent(pExpData);
        pExpData->AddChild(pLoaded);
        Announce(kHintElementChanged, pLoaded);
        if (hooks.RecalcExpData) hooks.RecalcExpData(GetDocument(), FALSE);
    }
}

void CHSEADataTreeView::OnUpdateLoadExpSets(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEADaqData*>(m_pCurrentElement) && DataTreeHooks().LoadTreeItemFile);
}

void CHSEADataTreeView::OnExportExpDataText() {
    CHSEAProject* pProject = GetProject();
    if (!pProject || !pProject->GetDAQData(FALSE) || !DataTreeHooks().ExportExpDataText) return;
    CFileDialog dlg(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kTextFilter, this);
    if (dlg.DoModal() != IDOK) return;
    DataTreeHooks().ExportExpDataText(GetDocument(), dlg.GetPathName());
}

void CHSEADataTreeView::OnUpdateExportExpDataText(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetDAQData(FALSE) && DataTreeHooks().ExportExpDataText);
}

void CHSEADataTreeView::OnImportExcelOrText() {
    // No file dialog is opened here; the hook receives nothing but the document.
    if (GetProject() && DataTreeHooks().ImportExcelOrText) DataTreeHooks().ImportExcelOrText(GetDocument());
}

void CHSEADataTreeView::OnUpdateImportExcelOrText(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetModelData(FALSE) && DataTreeHooks().ImportExcelOrText);
}
