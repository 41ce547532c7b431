/*
 * Fills the controls of the solve dialogs from the project tree and turns a chosen name back into
 * a model. The functions walk the project's children or collect its data sets, and keep only
 * objects of the class they need. SetUpCheckedList has to run before FillInputPowerSetList,
 * because it creates the column and the check boxes that the filled rows use. The rows carry plain
 * pointers to the data sets, so a list must not outlive the sets it shows.
 */
#include "solver/dialogs/SolveDialogSupport.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "core/ElementKinds.h"
#include "core/SystemContext.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiHost.h"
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
        // Orders of 0 and below (a new model's -1) all leave the model out of a merge, so only a
        // model that was in one changes the project.
        if (pModel->GetMergeOrder() != 0) {
            if (pModel->GetMergeOrder() > 0) bOrderChanged = true;
            pModel->SetMergeOrder(0);
        }
        if (pCombo) pCombo->AddString(pModel->GetName());
        // Compared as unsigned: a serial number of -1 would count as 4294967295, above the
        // positive ones, and the cast in the last line turns it back into -1 for the lookup.
        nLargest = std::max(nLargest, static_cast<unsigned int>(pModel->GetSerialNumber()));
    }
    if (bOrderChanged) GetSystemContext().SetProjectModified();
    if (nLargest == 0) return nullptr;
    return pProject->FindSEAModel(static_cast<int>(nLargest), TRUE);
}

BOOL HasSEAModelToSolve(CHSEAProject* pProject) {
    if (pProject)
        for (int i = 0; i < pProject->GetChildCount(); i++)
            if (dynamic_cast<CSEAModelData*>(pProject->GetChild(i))) return TRUE;
    AfxMessageBox(kMsgNoSEAModelToSolve, MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

std::vector<CHSEAGeneralData*> SolvableInputPowerSets(CHSEAProject* pProject) {
    std::vector<CHSEAGeneralData*> solvable;
    if (!pProject) return solvable;
    CMElementList sets;
    pProject->CollectByID(kKindInputPowerData, sets, 1);
    for (int i = 0; i < sets.GetCount(); i++)
        if (auto* pSet = dynamic_cast<CHSEAGeneralData*>(sets.GetAt(i)); pSet && pSet->FindByID(kKindInputPower, 1))
            solvable.push_back(pSet);
    return solvable;
}

CSEAModelData* FindModelToSolve(CHSEAProject* pProject, const CString& strName) {
    auto* pModel = pProject ? dynamic_cast<CSEAModelData*>(pProject->FindByName(strName, 1, TRUE)) : nullptr;
    // A null project ends here too, so the user gets the message in that case as well.
    if (!pModel) {
        CString strText;
        strText.Format(kMsgNoSuchSEAModel, strName.GetString());
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    }
    return pModel;
}

void FillInputPowerSetList(CListCtrl* pList, CHSEAProject* pProject) {
    if (!pList) return;
    pList->DeleteAllItems();
    for (CHSEAGeneralData* pSet : SolvableInputPowerSets(pProject)) {
        // Each insertion at row 0 moves the earlier rows down: the sets A, B, C end up as C, B, A.
        // The check and the item data therefore go to the row that InsertItem returns, not to the
        // loop's position.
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
    // The column is first sized to its text so that its width can be read back as a measurement.
    // With a text width of 120, a client width of 300 and a scroll bar of 17, 140 are needed and
    // 279 are shown, so the column becomes 279 wide.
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
    // The check-box style is added to the styles already set, which would be lost if it were
    // passed alone.
    pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_CHECKBOXES);
    pList->InsertColumn(0, "", LVCFMT_LEFT, 500);
}

void CheckAllRows(CListCtrl* pList, BOOL bCheck) {
    if (!pList) return;
    for (int i = 0; i < pList->GetItemCount(); i++) pList->SetCheck(i, bCheck);
}
