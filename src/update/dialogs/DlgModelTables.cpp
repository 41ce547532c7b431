#include "update/dialogs/DlgModelTables.h"

#include "app/ModelWindows.h"
#include "solver/HSEAModelData.h"

namespace {

// Makes the model's table window of one class; null when the window cannot be created.
template <class Dialog>
CWnd* MakeTable(CObject* pModel, CWnd* pParent, CMElement* pData) {
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(pModel);
    if (!pHybrid) return nullptr;
    auto* pDialog = new Dialog(pHybrid, pParent);
    if (!pDialog->CreateTable()) {
        delete pDialog;
        return nullptr;
    }
    return pDialog;
}

// The table windows are made by the registry when a model shows one.
const bool g_bModelTablesRegistered = [] {
    CModelWindows::SetFactory(EModelWindow::GClfTable, &MakeTable<CDlgGClfTable>);
    CModelWindows::SetFactory(EModelWindow::ClfDipTable, &MakeTable<CDlgClfDipTable>);
    return true;
}();

}  // namespace
