// Choosing any number of named items with check boxes (template 5315). The caller fills the item
// list (name, check state, its own data pointer) and a caption before the modal run and reads
// the check states after OK. Each row of the list carries the address of its record, so rows
// follow their records when names change.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CDlgSelectItem : public CDialog {
public:
    enum { IDD = 5315, IDC_ITEMS = 4641, IDC_CHECK_ALL = 4773, IDC_UNCHECK_ALL = 4774 };

    class CCheckListBoxEx : public CCheckListBox {};

    struct CItem {
        CString strName;
        int nCheck = 0;        // 1 marked, 0 not
        void* pData = nullptr; // the caller's
    };

    class CItemList {
    public:
        int Add(const CItem& item);
        int Add(LPCTSTR lpszName, int nCheck, void* pData) { return Add(CItem{lpszName, nCheck, pData}); }
        int GetCount() const { return static_cast<int>(m_Items.size()); }
        CItem& GetAt(int i) { return m_Items.at(static_cast<std::size_t>(i)); }
        const CItem& GetAt(int i) const { return m_Items.at(static_cast<std::size_t>(i)); }
        void RemoveAll() { m_Items.clear(); }
        // Empties the array and appends the data of every marked record, in order; the count.
        int GetCheckedData(std::vector<void*>& data) const;

    private:
        std::vector<CItem> m_Items;
    };

    explicit CDlgSelectItem(CWnd* pParent = nullptr);

    // Brings the rows in line with the records: a record without a row gets one after the row of
    // the record before it, a row whose text is no longer its record's name is made again in
    // place; checks and row data are set from the records.
    void RefreshList();

    CCheckListBoxEx m_List;
    CItemList m_Items;     // the records stay where they are while the dialog runs
    CString m_strCaption;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    afx_msg void OnCheckAll();
    afx_msg void OnUncheckAll();
    afx_msg void OnCheckChange();
    int FindRow(const CItem* pItem) const;
    DECLARE_MESSAGE_MAP()
};
