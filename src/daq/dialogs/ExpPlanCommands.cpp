// The project document's plan commands: 2701 and 2702 show the plan list in selection and in
// edit mode on the document's experimental data; 2714 writes the measurement planning to the
// workbook at the given path, 2715 reads it from there.
#include "app/OrvaneDoc.h"
#include "daq/ExpPlanIO.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "daq/dialogs/DlgExpPlanMap.h"
#include "daq/dialogs/ExpDataTools.h"
#include "platform/base/Exception.h"

namespace ExpPlanCommands_cpp {

bool IsListCommand(UINT nCommand) {
    return nCommand == COrvaneDoc::kCmdExpPlanListSelect || nCommand == COrvaneDoc::kCmdExpPlanListEdit;
}

BOOL RunPlanCommand(UINT nCommand, COrvaneDoc*, CHSEADaqData* pExpData, LPCTSTR lpszArgument) {
    if (IsListCommand(nCommand)) {
        CDlgExpPlanList* pList = CDlgExpPlanList::ShowInstance(nullptr);
        if (!pList) return FALSE;
        pList->SetSelectMode(nCommand == COrvaneDoc::kCmdExpPlanListSelect ? 1 : 0);
        pList->SetDaqData(pExpData);
        return TRUE;
    }
    if (!pExpData || !lpszArgument || !*lpszArgument) return FALSE;
    // A file the workbook engine cannot read or write fails the command (the document reports
    // it); the CExpPlanIO is gone by then, which quits its application.
    try {
        CExpPlanIO io(pExpData);
        if (nCommand == COrvaneDoc::kCmdExportExpPlan) return io.ExportToExcel(lpszArgument);
        if (!io.ImportFromExcel(lpszArgument)) return FALSE;
        // The plans were replaced: the editor holds none of them any more.
        if (CDlgExpPlanMap* pEditor = CDlgExpPlanMap::GetInstance()) pEditor->DetachEditedPlan();
        if (CDlgExpPlanList* pList = CDlgExpPlanList::GetInstance()) pList->RefreshList(TRUE);
        return TRUE;
    } catch (const CException&) {
        return FALSE;
    }
}

// The windows that look into the data go with the project document: the editor and the cable map
// first, since closing the editor updates the plan list.
void ClosePlanWindows() {
    CDlgExpPlanMap::CloseInstance();
    CDlgExpPlanCableMap::CloseInstance();
    if (CDlgExpPlanList* pList = CDlgExpPlanList::GetInstance()) pList->OnCancel();
}

const bool g_bClosesRegistered = (COrvaneDoc::RegisterSingleInstanceClose(&ClosePlanWindows), true);

const bool g_bInstalled = AddExpDataTool({COrvaneDoc::kCmdExpPlanListSelect, COrvaneDoc::kCmdExpPlanListEdit,
                                           COrvaneDoc::kCmdExportExpPlan, COrvaneDoc::kCmdImportExpPlan},
                                          &RunPlanCommand);

} // namespace ExpPlanCommands_cpp
