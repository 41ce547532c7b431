/*
 * Keeps at most one check dialog per model in a map that owns the dialogs: registering a new one
 * closes and deletes the one before.
 */
#include "update/DlgModelTables.h"

#include <map>

namespace {

std::map<const CHSEAModelData*, CDlgExpClfCheck*>& ExpClfCheckDialogs() {
    static std::map<const CHSEAModelData*, CDlgExpClfCheck*> dialogs;
    return dialogs;
}

}  // namespace

CDlgExpClfCheck* CDlgExpClfCheck::FindForModel(const CHSEAModelData* pModel) {
    auto it = ExpClfCheckDialogs().find(pModel);
    return it == ExpClfCheckDialogs().end() ? nullptr : it->second;
}

void CDlgExpClfCheck::CloseForModel(const CHSEAModelData* pModel) {
    auto it = ExpClfCheckDialogs().find(pModel);
    if (it == ExpClfCheckDialogs().end()) return;
    CDlgExpClfCheck* pDialog = it->second;
    // The entry goes first, so a lookup made while the window is being destroyed no longer finds
    // the dying dialog.
    ExpClfCheckDialogs().erase(it);
    if (pDialog->GetSafeHwnd()) pDialog->DestroyWindow();
    delete pDialog;
}

void CDlgExpClfCheck::RegisterForModel(const CHSEAModelData* pModel, CDlgExpClfCheck* pDialog) {
    CloseForModel(pModel);
    if (pDialog) ExpClfCheckDialogs()[pModel] = pDialog;
}
