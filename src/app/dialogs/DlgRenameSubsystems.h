// The rename subsystems dialog (template 5322): the engineer picks subsystems of the current
// project, gives each a new name and collects the (before, after) pairs in a two-column list.
// Every pair is checked when it is added and the whole set on OK (no empty, equal or existing
// new names, no name twice, no chain of renames, "-L" and "-R" halves renamed together); the
// caller then takes the pairs as two parallel subsystem tables.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CHSEAProject;
class CHSEASubsystemTable;

class CDlgRenameSubsystems : public CDialog {
public:
    enum { IDD = 5322, IDC_LIST = 4437, IDC_SUBSYSTEM = 4088, IDC_NEW_NAME = 4860, IDC_ADD = 4004, IDC_REMOVE = 4005 };

    // One pair of names.
    class CItem : public CObject {
    public:
        CItem(LPCTSTR lpszBefore, LPCTSTR lpszAfter) : m_strBefore(lpszBefore), m_strAfter(lpszAfter) {}
        CString m_strBefore;
        CString m_strAfter;
    };
    // The pairs in list order; the list owns them. Comparisons are exact.
    class CItemList {
    public:
        int GetCount() const { return static_cast<int>(m_Items.size()); }
        CItem* GetAt(int i) const { return m_Items.at(static_cast<std::size_t>(i)).get(); }
        void Add(CItem* pItem) { m_Items.emplace_back(pItem); }
        int Find(const CItem* pItem) const;
        int FindBefore(LPCTSTR lpszName) const;
        int FindAfter(LPCTSTR lpszName) const;
        // Deletes nCount items from nIndex on (as many as there are).
        void RemoveAt(int nIndex, int nCount = 1);

    private:
        std::vector<std::unique_ptr<CItem>> m_Items;
    };

    // The current project is taken from the application.
    explicit CDlgRenameSubsystems(CWnd* pParent = nullptr);
    ~CDlgRenameSubsystems() override;

    // Empties both tables, then the before names into the first and the after names into the
    // second, in list order.
    void GetRenamePairs(CHSEASubsystemTable& oldNames, CHSEASubsystemTable& newNames) const;
    const CItemList& GetItems() const { return m_Items; }

    // The first failing rule shows its message and gives FALSE.
    BOOL CheckPair(const CString& strBefore, const CString& strAfter);
    BOOL CheckNotListed(const CString& strBefore, const CString& strAfter);
    BOOL CheckAllPairs();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CListCtrl m_List;
    CComboBox m_Combo;
    CString m_strNewName;

protected:
    void FillList();
    void FillCombo();
    // After a change of the pairs: list and combo box refilled, no selection, no new name.
    void Refresh();
    afx_msg void OnSelEndOkSubsystem();
    afx_msg void OnAdd();
    afx_msg void OnRemove();

    CHSEAProject* m_pProject = nullptr;
    CItemList m_Items;

    DECLARE_MESSAGE_MAP()
};
