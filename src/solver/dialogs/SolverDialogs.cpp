#include "solver/dialogs/SolverDialogs.h"

#include "app/AppSystemContext.h"
#include "solver/dialogs/DlgModelTypeView.h"
#include "solver/dialogs/DlgSolveProgress.h"
#include "update/dialogs/DlgCorrectEtaMatrix.h"

namespace {

int ShowEtaMatrixCorrections(CHSEAData*, const CEtaMatrixCheck& check, BOOL bCancelEnabled) {
    CDlgCorrectEtaMatrix dialog(check, bCancelEnabled);
    return static_cast<int>(dialog.DoModal());
}

// The type of a new analytical model: the user must choose one (no Cancel).
int ChooseModelType(CHSEAData*, int& nType) { return ChooseNewModelType(nType); }

const bool g_bInstalled = [] {
    InstallSolverDialogs();
    return true;
}();

}  // namespace

void InstallSolverDialogs() {
    CAppSystemContext& context = CAppSystemContext::Get();
    context.SetSolveProgressFactory(&CreateSolveProgressWindow);
    context.SetEtaMatrixDialog(&ShowEtaMatrixCorrections);
    context.SetModelTypeDialog(&ChooseModelType);
}
