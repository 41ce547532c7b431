/*
 * Puts the initial-model and 1 W tools behind function hooks, so that the document, the selection
 * and the application context call them by pointer. InstallInitialModelDialogs writes the hooks,
 * and a constant's initialiser runs it at load. The hooked functions check for a project first,
 * then do the work with a tool or dialog object that lives for the one call.
 */
#include "update/dialogs/InitialModelDialogs.h"

#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/MElement.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/PostExpProcess.h"
#include "measure/StLpSelection.h"
#include "platform/ui/View.h"
#include "solver/HSEAModelData.h"
#include "solver/dialogs/DlgSolveWith1W.h"
#include "update/CreateInitModel.h"
#include "update/dialogs/DlgCreateInitModel.h"
#include "update/dialogs/Dlg2ndTrClfWnd.h"

namespace InitialModelDialogs_cpp {

// The document's first view (the data tree), the parent of what the tool shows and announces.
CWnd* FirstView(CDocument* pDoc) {
    if (!pDoc) return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    return pos ? pDoc->GetNextView(pos) : nullptr;
}

// Command 2600 with its merge list, or command 2692's dialog.
CHSEAModelData* CreateInitialModel(COrvaneDoc* pDoc, CMElementList* pMergeList) {
    if (!pDoc || !pDoc->GetProject()) return nullptr;
    // A null list, not an empty one, selects the dialog; an empty list still goes to the tool.
    if (pMergeList) {
        CCreateInitModel tool;
        return tool.CreateAndSolveModel(*pMergeList, FALSE, FALSE);
    }
    CDlgCreateInitModel dialog(FirstView(pDoc));
    // Any answer other than OK yields null.
    if (dialog.DoModal() != IDOK) return nullptr;
    return dialog.GetTool().GetCreatedModel();
}

CHSEAModelData* RunInitialModel(COrvaneDoc* pDoc, BOOL bSimple) {
    if (!pDoc || !pDoc->GetProject()) return nullptr;
    CDlgCreateInitModel dialog;
    return dialog.RunModeless(bSimple, AfxGetMainWnd());
}

BOOL ImportStructuralERs(CMElement* pProjectRoot) {
    // The tool is not told which root to use, so a root other than the current project's is
    // refused.
    if (!pProjectRoot || pProjectRoot != GetSystemContext().GetProject()) return FALSE;
    CCreateInitModel tool;
    return tool.ImportStructuralERs();
}

// The post-experiment ER check refreshes the project's databases first.
int ImportDatabasesForErCheck() {
    if (!GetSystemContext().GetProject()) return 0;
    CCreateInitModel tool;
    return tool.ImportDatabases();
}

BOOL SolveWith1W(CHSEAData* pModel, const CHSEASubsystemTable& names, BOOL bAnnounce, BOOL bQuiet, int nRecalcMode) {
    // The hook passes the base type; a model that is no CSEAModelData gives FALSE before the
    // solver object is made.
    auto* pSEAModel = dynamic_cast<CSEAModelData*>(pModel);
    CHSEAProject* pProject = GetCurrentProject();
    if (!pSEAModel || !pProject) return FALSE;
    CDlgSolveWith1W solver(pProject, pSEAModel, nRecalcMode, FirstView(theApp.GetMainDocument()));
    return solver.Calc1WResults(pSEAModel, names, bAnnounce, bQuiet);
}

// The value is there only for its initialiser, which installs the hooks.
const bool g_initialModelDialogsInstalled = [] {
    InstallInitialModelDialogs();
    return true;
}();

}  // namespace InitialModelDialogs_cpp

void InstallInitialModelDialogs() {
    using namespace InitialModelDialogs_cpp;
    COrvaneDoc::GetWindowHooks().pCreateInitialModel = &CreateInitialModel;
    COrvaneDoc::GetWindowHooks().pRunInitialModel = &RunInitialModel;
    CStLpSelection::Hooks().pImportStructuralERs = &ImportStructuralERs;
    CPostExpProcess::Hooks().pImportDatabases = &ImportDatabasesForErCheck;
    CAppSystemContext::Get().SetOneWattSolver(&SolveWith1W);
    InstallSecondaryTrClfDialog();
}
