// CMergeOrderDlg (template 5038): the base SEA model and the order in which the project's other
// data sets are merged into a new Hybrid SEA model, into merged input powers, into a model update
// or into the initial model. The merge order of a data set is -1 (never merged), 0 (not
// selected) or its position k >= 1 in the merge; the base model has order 1.
//
// The dialog works on a copy of the merge orders and writes them into the data sets on OK, so
// Cancel leaves every merge order as it was. The merge caller that runs without the dialog takes
// InitMergeOrders and SelectNewestModel, then StoreMergeOrders.
#pragma once

#include <vector>

#include "app/SXButton.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CHSEAData;
class CHSEAProject;
class CSEAModelData;

class CMergeOrderDlg : public CDialog {
public:
    enum { IDD = 5038 };
    enum { IDC_MODEL = 4539, IDC_MERGE_LIST = 4233, IDC_AVAILABLE_LIST = 4373 };
    enum { IDC_ADD = 4537, IDC_ADD_ALL = 4633, IDC_REMOVE = 4538, IDC_REMOVE_ALL = 4634, IDC_UP = 4535, IDC_DOWN = 4536 };

    // The data sets are the project's children; the base model may be null. When several mode
    // flags are set the title follows the first of input power, update and initial model.
    CMergeOrderDlg(CHSEAProject* pProject, CSEAModelData* pBaseModel, int bUpdate, int bInputPower, int bInitialModel,
                   CWnd* pParent = nullptr);

    // The starting orders: in initial-model mode the analytical model 1, the experimental data 2
    // and the rest 0; otherwise the experimental data leaves the merge and the others close the
    // gap. Then renumbered.
    void InitMergeOrders();
    // Every model 0; the base model, else the newest one (highest number above 0), 1.
    void SelectNewestModel();
    // The data sets with orders k > 0 take 1, 2, 3 ... in the order of k (ties in child order).
    void RenumberMergeOrders();
    // Writes the orders into the data sets.
    void StoreMergeOrders();

    // The order the dialog holds for the data set (its stored order when it is not the project's).
    int GetMergeOrder(const CHSEAData* pData) const;
    CSEAModelData* GetBaseModel() const { return m_pBaseModel; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSelChangeLists();
    afx_msg void OnDblClkAvailable();
    afx_msg void OnDblClkMerge();
    afx_msg void OnAdd();
    afx_msg void OnAddAll();
    afx_msg void OnRemove();
    afx_msg void OnRemoveAll();
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnSelEndOkModel();
    DECLARE_MESSAGE_MAP()

private:
    int IndexOf(const CHSEAData* pData) const;
    int& OrderAt(const CHSEAData* pData);
    // A data set of the lists: not never-merged, no model or result, and of the mode's kind
    // (input power data in input-power mode, anything else otherwise).
    BOOL IsListable(const CHSEAData* pData) const;
    BOOL IsWrongKind(const CHSEAData* pData) const;
    BOOL IsProtected(const CHSEAData* pData) const;
    void FillModelCombo();
    void FillLists();
    void UpdateButtons();
    void RemoveEntry(int nIndex, BOOL bRenumber);
    void SwapEntries(int a, int b);

    CHSEAProject* m_pProject = nullptr;
    CSEAModelData* m_pBaseModel = nullptr;
    int m_bInputPower = 0;
    int m_bUpdate = 0;
    int m_bInitialModel = 0;
    // The project's data sets in child order and the orders the dialog gives them.
    std::vector<CHSEAData*> m_data;
    std::vector<int> m_orders;
    // What the two lists and the combo show.
    std::vector<CHSEAData*> m_merge;
    std::vector<CHSEAData*> m_available;
    std::vector<CSEAModelData*> m_models;

    CComboBox m_Model;
    CListBox m_MergeList;
    CListBox m_AvailableList;
    CSXButton m_btnAdd, m_btnAddAll, m_btnRemove, m_btnRemoveAll, m_btnUp, m_btnDown;
};
