#include "solver/dialogs/SolveDialogSupport.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "core/ElementKinds.h"
#include "core/SystemContext.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"
#include "solver/HSEAGeneralData.h"
#include "solver/SEAModelData.h"

CSEAModelData* FillSEAModelCombo(CComboBox* pCombo, CHSEAProject* pProject) {
    if (pCombo) pCombo->ResetContent();
    if (!pProject) return nullptr;
    unsigned int nLargest = 0;
    bool bOrderChanged = false;
    for (int i = 0; i < pProject->GetChildCount(); i++) {
        auto* pModel = dynamic_cast<CSEAModelData*>(pProject->GetChild(i));
        if (!pModel) continue;
        // The merge order is stored with the project: a change of it is a change of the document.
        if (pModel->GetMergeOrder() != 0) {
            pModel->SetMergeOrder(0);
            bOrderChanged = true;
        }
        if (pCombo) pCombo->AddString(pModel->GetName());
        nLargest = std::max(nLargest, static_cast<unsigned int>(pModel->GetSerialNumber()));
    }
    if (bOrderChanged) GetSystemContext().SetProjectModified();
    if (nLargest == 0) return nullptr;
    return pProject->FindSEAModel(static_cast<int>(nLargest), TRUE);
}

void FillInputPowerSetList(CListCtrl* pList, CHSEAProject* pProject) {
    if (!pList) return;
    pList->DeleteAllItems();
    if (!pProject) return;
    CMElementList sets;
    pProject->CollectByID(kKindInputPowerData, sets, 1);
    for (int i = 0; i < sets.GetCount(); i++) {
        auto* pSet = dynamic_cast<CHSEAGeneralData*>(sets.GetAt(i));
        if (!pSet || !pSet->FindByID(kKindInputPower, 1)) continue;
        const int nRow = pList->InsertItem(0, pSet->GetName());
        pList->SetCheck(nRow, TRUE);
        pList->SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pSet));
    }
    FitCheckedListColumn(pList);
}

void FitCheckedListColumn(CListCtrl* pList) {
    if (!pList || !pList->GetSafeHwnd()) return;
    // The longest name beside its check box.
    constexpr int kCheckBox = 20;
    pList->SetColumnWidth(0, LVSCW_AUTOSIZE);
    const int nNeeded = pList->GetColumnWidth(0) + kCheckBox;
    CRect rc;
    pList->GetClientRect(&rc);
    // A few pixels to spare for a host whose list frame is wider than the window's border.
    constexpr int kSpare = 4;
    const int nShown = static_cast<int>(rc.Width()) - GetSystemMetrics(SM_CXVSCROLL) - kSpare;
    pList->SetColumnWidth(0, std::max(nNeeded, nShown));
}

void SetUpCheckedList(CListCtrl* pList) {
    if (!pList) return;
    pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_CHECKBOXES);
    pList->InsertColumn(0, "", LVCFMT_LEFT, 500);
}

void CheckAllRows(CListCtrl* pList, BOOL bCheck) {
    if (!pList) return;
    for (int i = 0; i < pList->GetItemCount(); i++) pList->SetCheck(i, bCheck);
}
