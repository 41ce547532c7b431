/*
 * Keeps at most one dialog per model in a function-local static map whose entries own their
 * dialogs. Registering first destroys the model's earlier dialog; destroying erases the entry
 * before the window closes, so lookups made during teardown find nothing.
 */
#include "ahp/DlgAutoHP.h"

#include <map>

namespace {

std::map<const CHSEAModelData*, CDlgAutoHP*>& RunDialogs() {
    static std::map<const CHSEAModelData*, CDlgAutoHP*> dialogs;
    return dialogs;
}

}  // namespace

CDlgAutoHP* CDlgAutoHP::FindForModel(const CHSEAModelData* pModel) {
    auto it = RunDialogs().find(pModel);
    return it == RunDialogs().end() ? nullptr : it->second;
}

void CDlgAutoHP::RegisterForModel(const CHSEAModelData* pModel, CDlgAutoHP* pDialog) {
    DestroyForModel(pModel);
    if (pDialog) RunDialogs()[pModel] = pDialog;
}

void CDlgAutoHP::DestroyForModel(const CHSEAModelData* pModel) {
    auto it = RunDialogs().find(pModel);
    if (it == RunDialogs().end()) return;
    CDlgAutoHP* pDialog = it->second;
    RunDialogs().erase(it);
    if (pDialog->GetSafeHwnd()) pDialog->DestroyWindow();
    delete pDialog;
}
