#include "ahp/dialogs/DlgAutoHP.h"

#include "app/ModelWindows.h"
#include "solver/HSEAModelData.h"

CDlgAutoHP* CDlgAutoHP::FindForModel(const CHSEAModelData* pModel) {
    return static_cast<CDlgAutoHP*>(CModelWindows::Find(pModel, EModelWindow::AutoHPRun));
}

void CDlgAutoHP::RegisterForModel(const CHSEAModelData* pModel, CDlgAutoHP* pDialog) {
    CModelWindows::Register(pModel, EModelWindow::AutoHPRun, pDialog);
}

void CDlgAutoHP::DestroyForModel(const CHSEAModelData* pModel) { CModelWindows::Close(pModel, EModelWindow::AutoHPRun); }
