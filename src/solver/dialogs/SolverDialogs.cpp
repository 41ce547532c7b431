/*
 * Connects the solver's and the data tree's requests for a window with the dialogs that answer
 * them. InstallSolverDialogs stores the functions in the application context and in the tree's
 * hooks, and a static initializer calls it at load time. Each hook builds its dialog on the stack,
 * runs it modally and hands back a plain pointer, or null when the user does not confirm.
 */
#include "solver/dialogs/SolverDialogs.h"

#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/dialogs/DlgModelTypeView.h"
#include "solver/dialogs/DlgPropResult.h"
#include "solver/dialogs/DlgSelectResult.h"
#include "solver/dialogs/DlgSelectSEAModel.h"
#include "solver/dialogs/DlgSolveProgress.h"
#include "update/dialogs/DlgCorrectEtaMatrix.h"
#include "views/DataTreeHooks.h"

namespace {

int ShowEtaMatrixCorrections(CHSEAData*, const CEtaMatrixCheck& check, BOOL bCancelEnabled) {
    CDlgCorrectEtaMatrix dialog(check, bCancelEnabled);
    return static_cast<int>(dialog.DoModal());
}

// The type of a new analytical model: the user must choose one (no Cancel).
int ChooseModelType(CHSEAData*, int& nType) { return ChooseNewModelType(nType); }

// The bool exists only for its initializer, which makes the call.
const bool g_solverDialogsBInstalled = [] {
    InstallSolverDialogs();
    return true;
}();

}  // namespace

void InstallSolverDialogs() {
    CAppSystemContext& context = CAppSystemContext::Get();
    context.SetSolveProgressFactory(&CreateSolveProgressWindow);
    context.SetEtaMatrixDialog(&ShowEtaMatrixCorrections);
    context.SetModelTypeDialog(&ChooseModelType);

    // The data tree's pickers and the result properties.
    CDataTreeHooks& hooks = DataTreeHooks();
    hooks.SelectResult = [](CHSEAProject* pProject, CMElement* pFirst, CWnd* pParent) -> CMElement* {
        CDlgSelectResult dialog(pParent);
        dialog.m_pProject = pProject;
        // A first element that is not a result becomes null here.
        dialog.m_pResult = dynamic_cast<CHSEAResultData*>(pFirst);
        // m_pResult starts as the caller's first element, so it counts only after IDOK; otherwise
        // a cancelled dialog would look like a choice of that element.
        return dialog.DoModal() == IDOK ? dialog.m_pResult : nullptr;
    };
    hooks.SelectSEAModel = [](CHSEAProject* pProject, LPCTSTR lpszCaption, CWnd* pParent) -> CMElement* {
        CDlgSelectSEAModel dialog(pProject, lpszCaption, pParent);
        return dialog.DoModal() == IDOK ? dialog.GetSelectedModel() : nullptr;
    };
    hooks.ShowResultProperties = [](CMElement* pResult, CWnd* pParent) {
        if (auto* pData = dynamic_cast<CHSEAResultData*>(pResult)) {
            CDlgPropResult dialog(pData, pParent);
            dialog.DoModal();
        }
    };
}
