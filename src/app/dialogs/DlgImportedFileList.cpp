#include "app/dialogs/DlgImportedFileList.h"

#include <vector>

#include "core/MElement.h"
#include "core/TreeNode.h"
#include "platform/ui/DataExchange.h"

namespace {

LPCTSTR const kImportedFile = "IMPORTED FILE";

struct KeyName {
    LPCTSTR key;
    UINT nID;
};
constexpr KeyName kKeyNames[] = {
    {"IMPORTED FILE", 7640},          {"IMPORT LOCAL POINT TABLE", 7641}, {"IMPORT DATA", 7662},
    {"AHP SETTING", 7642},            {"READ BEND COEFF", 7643},          {"ASEA MODEL BY QUICK SCRIPT", 7644},
    {"GCLF PARAMETERS", 7645},        {"TEXT DATA", 7646},                {"QTU CHANNEL SETTING", 7647},
    {"HSEA MODEL", 7648},             {"SENSOR CONFIG", 7649},            {"VDC PARAMETERS", 7650},
    {"SEA MODEL BATCH UPDATE", 7659}, {"AHP VERSION", 7652},              {"IMPORTED FILE VERSION", 7651},
    {"IMPORTED FILE PATH", 7653},     {"IMPORTED FILE DATE", 7654},       {"MACRO FILE VERSION", 7655},
    {"MACRO FILE PATH", 7656},        {"MACRO FILE DATE", 7657},          {"RESULT STATUS", 7658},
    {"IMPORTED DATE", 7660},          {"IMPORTED ITEM", 7664},
};

// The element and its descendants, each before its children, in child order (no recursion: a
// deep tree costs no stack).
void CollectDepthFirst(CMElement* pRoot, std::vector<CMElement*>& out) {
    std::vector<CMElement*> stack{pRoot};
    while (!stack.empty()) {
        CMElement* p = stack.back();
        stack.pop_back();
        out.push_back(p);
        for (int i = p->GetChildCount() - 1; i >= 0; --i) stack.push_back(p->GetChild(i));
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgImportedFileList, CDialog)
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, &CDlgImportedFileList::OnSelChanged)
END_MESSAGE_MAP()

CDlgImportedFileList::CDlgImportedFileList(CMElement* pRoot, CWnd* pParent)
    : CDialog(IDD, pParent), m_pRoot(pRoot), m_pCollected(new CTreeNode(kImportedFile, "")) {}

CDlgImportedFileList::~CDlgImportedFileList() { m_pCollected->ExternalRelease(); }

CString CDlgImportedFileList::DisplayName(const CString& strKey) {
    for (const KeyName& k : kKeyNames) {
        if (strKey.CompareNoCase(k.key) != 0) continue;
        CString strName;
        return strName.LoadString(k.nID) ? strName : strKey;
    }
    return strKey;
}

void CDlgImportedFileList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TREE, m_tree);
    DDX_Text(pDX, IDC_VALUE, m_strValue);
}

BOOL CDlgImportedFileList::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tree.DeleteAllItems();
    BuildImportedFileTree();
    FillTree();
    return TRUE;
}

void CDlgImportedFileList::BuildImportedFileTree() {
    m_pCollected->DeleteAllChildren();
    m_pCollected->SetKey(kImportedFile);
    m_pCollected->SetValue("");
    if (!m_pRoot) return;
    std::vector<CMElement*> elements;
    CollectDepthFirst(m_pRoot, elements);
    for (CMElement* pElement : elements) {
        auto* pAccessor = dynamic_cast<ITreeNodeAccessor*>(pElement);
        CTreeNode* pTree = pAccessor ? pAccessor->GetTreeNode() : nullptr;
        CTreeNode* pFiles = pTree ? pTree->GetNode(kImportedFile, TRUE, FALSE, nullptr) : nullptr;
        if (!pFiles) continue;
        for (int i = 0; i < pFiles->GetChildCount(); ++i)
            if (CTreeNode* pCopy = pFiles->GetChild(i)->Duplicate()) m_pCollected->AddChild(pCopy);
    }
}

void CDlgImportedFileList::FillTree() {
    m_tree.DeleteAllItems();
    InsertNode(m_pCollected, TVI_ROOT);
}

void CDlgImportedFileList::InsertNode(CTreeNode* pNode, HTREEITEM hParent) {
    // Breadth of the stored trees is what the files hold; their depth is bounded by the archive.
    HTREEITEM hItem = m_tree.InsertItem(DisplayName(pNode->GetKey()), hParent, TVI_LAST);
    if (!hItem) return;
    m_tree.SetItemData(hItem, reinterpret_cast<DWORD_PTR>(pNode));
    for (int i = 0; i < pNode->GetChildCount(); ++i) InsertNode(pNode->GetChild(i), hItem);
}

void CDlgImportedFileList::OnSelChanged(NMHDR*, LRESULT* pResult) {
    HTREEITEM hItem = m_tree.GetSelectedItem();
    auto* pNode = hItem ? reinterpret_cast<CTreeNode*>(m_tree.GetItemData(hItem)) : nullptr;
    m_strValue = pNode ? pNode->GetValue() : CString();
    UpdateData(FALSE);
    if (pResult) *pResult = 0;
}
