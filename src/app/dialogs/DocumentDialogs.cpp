/*
 * Lets the project document open modal dialogs through a table of function pointers, so the
 * document code need not name the dialog classes. InstallDocumentDialogs fills the table with the
 * local functions, and a constant at namespace scope calls it during static initialisation. The
 * functions build their dialog on the stack, so results are copied out before they return.
 */
#include "app/dialogs/DocumentDialogs.h"

#include "ahp/AHPRunGuard.h"
#include "app/HSEAOptions.h"
#include "app/OrvaneDoc.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/dialogs/PSheetHSEAOptions.h"
#include "expsea/dialogs/MergeOrderDlg.h"
#include "solver/SEAModelData.h"
#include "solver/dialogs/DlgEnergyCheck.h"
#include "solver/dialogs/DlgSelectSrc.h"

namespace {

constexpr UINT IDS_OPTIONS_TITLE = 1064;

// The two output arguments are written only on the IDOK path; after IDCANCEL they hold what the
// caller put there.
int ShowOptionsSheet(CHSEAOptions* pOptions, std::vector<int>& processChanges, BOOL& bDaqChanged) {
    CString strTitle;
    strTitle.LoadString(IDS_OPTIONS_TITLE);
    CPSheetHSEAOptions sheet(strTitle, pOptions);
    if (sheet.DoModal() != IDOK) return IDCANCEL;
    // A run that started while the sheet was open keeps the options it started with.
    if (IsChangeRefusedByAHPRun(true)) return IDCANCEL;
    sheet.ApplyAll();
    processChanges = sheet.m_PageHybridProcess.m_arrMethodChanged;
    bDaqChanged = sheet.m_PageDaqEnv.IsChanged();
    return IDOK;
}

int ShowSelectSource(CHSEAProject* pProject) {
    CDlgSelectSrc dialog(pProject);
    return static_cast<int>(dialog.DoModal());
}

void ShowEnergyCheck(CHSEAResultData* pResult) {
    CDlgEnergyCheck dialog(pResult);
    // The collection runs before any window exists and decides whether there is one: on false the
    // user sees nothing.
    if (dialog.CollectNegativeEnergies()) dialog.DoModal();
}

int ShowSubsystemPicker(CHSEAProject* pProject, int nListKind, LPCTSTR lpszCaption, CString& strName) {
    CDlgSelectSubsystem dialog(pProject, nListKind, nullptr, lpszCaption);
    const int nResult = static_cast<int>(dialog.DoModal());
    // A cancelled picker leaves the caller's name as it was.
    if (nResult == IDOK) strName = dialog.m_strResult;
    return nResult;
}

// The merge order of the project's data sets; with bUseDefaults the starting order and the newest
// model are taken without showing the dialog.
int ShowMergeOrder(CHSEAProject* pProject, CHSEAData* pPreselected, int bUpdate, int bInputPower, int bInitialModel,
                   BOOL bUseDefaults) {
    // The cast gives null for a null pointer and for data of another type, so the dialog then
    // starts without a preselected model.
    CMergeOrderDlg dialog(pProject, dynamic_cast<CSEAModelData*>(pPreselected), bUpdate, bInputPower, bInitialModel);
    if (!bUseDefaults) return static_cast<int>(dialog.DoModal());
    dialog.InitMergeOrders();
    dialog.SelectNewestModel();
    // Storing comes last so that it follows the starting order and the model choice made above.
    dialog.StoreMergeOrders();
    return IDOK;
}

// The value only serves to run the installer during static initialisation, so GetWindowHooks must
// already work at that time.
const bool g_bDocumentDialogsInstalled = [] {
    InstallDocumentDialogs();
    return true;
}();

}  // namespace

// A repeated call is harmless: it assigns the same five pointers again.
void InstallDocumentDialogs() {
    COrvaneDoc::CWindowHooks& hooks = COrvaneDoc::GetWindowHooks();
    hooks.pOptionsSheet = &ShowOptionsSheet;
    hooks.pSelectSource = &ShowSelectSource;
    hooks.pEnergyCheck = &ShowEnergyCheck;
    hooks.pSelectSubsystem = &ShowSubsystemPicker;
    hooks.pMergeOrder = &ShowMergeOrder;
}
