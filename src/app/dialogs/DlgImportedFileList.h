// CDlgImportedFileList (dialog 20514): what the project's data sets recorded about the files
// imported into them (the "IMPORTED FILE" branches of their attribute trees), as one tree under
// an "IMPORTED FILE" item, with the value of the selected entry below. Known keys are shown by
// their display names (strings 7640-7664).
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/TreeCtrl.h"

class CMElement;
class CTreeNode;

class CDlgImportedFileList : public CDialog {
public:
    enum { IDD = 20514 };
    enum { IDC_TREE = 4759, IDC_VALUE = 4731 };

    CDlgImportedFileList(CMElement* pRoot, CWnd* pParent = nullptr);
    ~CDlgImportedFileList() override;

    // The display name of a key: the text of its string when the key is one of the known keys
    // (without regard to case), else the key itself.
    static CString DisplayName(const CString& strKey);

    // Collects copies of the children of each "IMPORTED FILE" node of the root's descendants
    // (depth first, each element before its children) under the collecting node.
    void BuildImportedFileTree();
    CTreeNode* GetCollectedTree() const { return m_pCollected; }
    CTreeCtrl& GetTree() { return m_tree; }
    const CString& GetValueText() const { return m_strValue; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void FillTree();
    void InsertNode(CTreeNode* pNode, HTREEITEM hParent);

    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);

    CTreeCtrl m_tree;
    CString m_strValue;
    CMElement* m_pRoot;
    CTreeNode* m_pCollected;  // one reference

    DECLARE_MESSAGE_MAP()
};
