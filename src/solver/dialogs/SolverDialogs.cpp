#include "solver/dialogs/SolverDialogs.h"

#include "app/AppSystemContext.h"
#include "solver/dialogs/DlgSolveProgress.h"
#include "update/dialogs/DlgCorrectEtaMatrix.h"

namespace {

int ShowEtaMatrixCorrections(CHSEAData*, const CEtaMatrixCheck& check, BOOL bCancelEnabled) {
    CDlgCorrectEtaMatrix dialog(check, bCancelEnabled);
    return static_cast<int>(dialog.DoModal());
}

const bool g_bInstalled = [] {
    InstallSolverDialogs();
    return true;
}();

}  // namespace

void InstallSolverDialogs() {
    CAppSystemContext& context = CAppSystemContext::Get();
    context.SetSolveProgressFactory(&CreateSolveProgressWindow);
    context.SetEtaMatrixDialog(&ShowEtaMatrixCorrections);
}
