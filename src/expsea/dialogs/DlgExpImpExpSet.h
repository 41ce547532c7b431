// CDlgExpImpExpSet: the experiment-set dialog (template 5314, modeless). It lets the user pick
// the experiment sets, and the SEA experiments in each, that take part in an export to or an
// import from an experiment-set file (CExpSetIO), and shows the file's two texts; in mode 2 it
// is the read-only property view of one set. One dialog exists per owner (the data tree for
// export and import, the set for its property view). OK, Cancel and the close box hide it,
// send message 5314 to the parent (wParam 1 OK, 2 Cancel; lParam the mode) and destroy it; the
// dialog then leaves the owner register and deletes itself. In import mode it owns the sets
// read until the parent takes them (TakeSets); what is left is released with the dialog.
#pragma once

#include <vector>

#include "core/MElement.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CHSEADaqData;
class CHSEAExp;
class CHSEAExpSet;

class CDlgExpImpExpSet : public CDialog {
public:
    enum {
        IDD = 5314,
        IDC_COMMENT = 4112,    // text 1
        IDC_SOURCE = 4850,     // text 2
        IDC_EXPERIMENTS = 4851,
        IDC_SETS = 4852,
        IDC_DIVIDER = 4853,
        IDC_UPDATE = 4854,
        IDC_MERGE = 4855,
        IDC_ALL_SETS = 4773,
        IDC_ALL_EXPERIMENTS = 4775,
    };
    enum { kModeExport = 0, kModeImport = 1, kModeProperties = 2 };
    static constexpr UINT kMsgResult = 5314;
    static constexpr WPARAM kResultOK = 1, kResultCancel = 2;
    // The data tree's commands that open the dialog.
    static constexpr UINT kCmdExport = 2632, kCmdImport = 2633, kCmdProperties = 2634;

    // One SEA experiment of a set and its check.
    struct CItem {
        CHSEAExp* pExp = nullptr;
        int bChecked = 1;
    };
    // One experiment set, its check and its experiments.
    struct CItemList {
        CHSEAExpSet* pSet = nullptr;
        int bChecked = 1;
        std::vector<CItem> items;
    };
    using CItemListSet = std::vector<CItemList>;

    // A new dialog recorded for the owner, not yet a window; null when the owner has one.
    static CDlgExpImpExpSet* OpenForOwner(const void* pOwner, CWnd* pParent);
    static CDlgExpImpExpSet* FindForOwner(const void* pOwner);
    // Deletes the owner's dialog (its window too); FALSE when there is none.
    static BOOL CloseForOwner(const void* pOwner);

    // ---- the data tree's use ------------------------------------------------------------------
    // Commands 2632 (export the sets of the experimental data), 2633 (import: asks for the file)
    // and 2634 (property view of pSet) of the tree window pTree. pExpData: the project's
    // experimental SEA data; lpszProjectPath: the project document's path. TRUE when a dialog
    // was opened.
    static BOOL RunTreeCommand(UINT nCmd, CWnd* pTree, CHSEADaqData* pExpData, CHSEAExpSet* pSet,
                               LPCTSTR lpszProjectPath);
    // Message 5314 that the tree receives: exports or imports the checked sets after OK, drops
    // the read sets after Cancel of an import. Returns 0.
    static LRESULT OnTreeResult(CWnd* pTree, WPARAM wParam, LPARAM lParam);

    ~CDlgExpImpExpSet() override;

    // The window from template 5314 with the parent given to OpenForOwner, shown.
    BOOL Create();

    CString m_strCaption;
    int m_nMode = kModeExport;
    CString m_strText1;  // comment
    CString m_strText2;  // source project
    int m_bUpdate = 1;   // check 4854
    int m_bMerge = 0;    // check 4855
    // The sets handed in; in import mode owned (released with the dialog unless taken).
    CMElementList m_sets;

    CItemListSet& GetEntries() { return m_entries; }
    int GetCurrentSet() const { return m_nCurrentSet; }
    CListCtrl& GetSetList() { return m_SetList; }
    CListCtrl& GetExperimentList() { return m_ExpList; }

    // For every checked set a deep copy keeping only its checked SEA experiments (matched by
    // name), appended to the list; the caller releases them.
    void CollectCheckedSets(CMElementList& result);
    // Drops unchecked sets and experiments from the entries, last first; with bDelete they are
    // also removed from their parents and released (or released when they have none). The set
    // list is rebuilt from what remains.
    void KeepCheckedSets(BOOL bDelete);
    // Hands the sets over to the caller (who releases them); the dialog keeps none.
    void TakeSets(CMElementList& result);

protected:
    CDlgExpImpExpSet(CWnd* pParent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnSetChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnExperimentChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAllSets();
    afx_msg void OnAllExperiments();
    DECLARE_MESSAGE_MAP()

private:
    void BuildEntries();
    void FillSetList();
    void FillExperimentList();
    void Finish(WPARAM wResult);
    void ReleaseOwnedSets();

    CWnd* m_pParentWnd = nullptr;
    const void* m_pOwner = nullptr;
    CItemListSet m_entries;
    int m_nCurrentSet = 0;
    BOOL m_bSetsFilled = FALSE;
    BOOL m_bExpsFilled = FALSE;
    BOOL m_bFilling = FALSE;
    CListCtrl m_SetList;
    CListCtrl m_ExpList;
};
