#include "core/TreeNode.h"

#include <algorithm>

#include "app/OrvaneApp.h"
#include "core/TvData.h"
#include "core/TvDataList.h"
#include "platform/base/Archive.h"

namespace {

int NextDepth(int nDepth) { return nDepth < 0 ? -1 : nDepth - 1; }

// Gives back the reference of an object made by a run-time class that turned out unusable.
void ReleaseObject(CObject* pObject) {
    if (!pObject) return;
    if (pObject->IsKindOf(RUNTIME_CLASS(CCmdTarget)))
        static_cast<CCmdTarget*>(pObject)->InternalRelease();
    else
        delete pObject;
}

// Sets a flag for the lifetime of a scope, also when it is left by an exception.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// CTreeNodeList

IMPLEMENT_SERIAL(CTreeNodeList, CCmdTarget, VERSIONABLE_SCHEMA | 1)

CTreeNodeList::CTreeNodeList() { EnableAutomation(); }

CTreeNodeList::~CTreeNodeList() {
    if (m_bHoldsRefs) DeleteAll();
}

int CTreeNodeList::Add(CTreeNode* pNode) {
    m_nodes.push_back(pNode);
    return GetCount() - 1;
}

void CTreeNodeList::InsertAt(int nIndex, CTreeNode* pNode) {
    nIndex = std::clamp(nIndex, 0, GetCount());
    m_nodes.insert(m_nodes.begin() + nIndex, pNode);
}

void CTreeNodeList::RemoveAt(int nIndex) { m_nodes.erase(m_nodes.begin() + nIndex); }

void CTreeNodeList::RemoveAll() { m_nodes.clear(); }

void CTreeNodeList::DeleteAt(int nIndex) {
    CTreeNode* pNode = GetAt(nIndex);
    RemoveAt(nIndex);
    if (m_bHoldsRefs && pNode) pNode->InternalRelease();
}

void CTreeNodeList::DeleteAll() {
    // Emptied first: releasing a node may run code that looks at this list.
    std::vector<CTreeNode*> nodes;
    nodes.swap(m_nodes);
    if (!m_bHoldsRefs) return;
    for (CTreeNode* pNode : nodes)
        if (pNode) pNode->InternalRelease();
}

void CTreeNodeList::Swap(int i, int j) {
    std::swap(m_nodes[static_cast<std::size_t>(i)], m_nodes[static_cast<std::size_t>(j)]);
}

int CTreeNodeList::FindNode(const CTreeNode* pNode, int nStart) const {
    for (int i = std::max(nStart, 0); i < GetCount(); i++)
        if (GetAt(i) == pNode) return i;
    return -1;
}

int CTreeNodeList::FindKey(LPCTSTR lpszKey, BOOL bIgnoreCase, int nStart) const {
    for (int i = std::max(nStart, 0); i < GetCount(); i++) {
        const CTreeNode* pNode = GetAt(i);
        if (pNode && CTreeNode::KeysEqual(pNode->GetKey(), lpszKey, bIgnoreCase)) return i;
    }
    return -1;
}

CTreeNode* CTreeNodeList::FindByKey(LPCTSTR lpszKey, BOOL bIgnoreCase, int nStart) const {
    int nIndex = FindKey(lpszKey, bIgnoreCase, nStart);
    return nIndex < 0 ? nullptr : GetAt(nIndex);
}

void CTreeNodeList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(1) << static_cast<DWORD>(m_nodes.size());
        for (CTreeNode* pNode : m_nodes) ar << pNode;
        return;
    }
    FlagScope loading(m_bLoading);
    BYTE nVersion;
    DWORD nCount;
    ar >> nVersion >> nCount;
    DeleteAll();
    m_bHoldsRefs = TRUE;
    // Every entry takes at least the two bytes of a tag.
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * 2);
    for (DWORD i = 0; i < nCount; i++) {
        DWORD nMapCount = ar.GetMapCount();
        CTreeNode* pNode = static_cast<CTreeNode*>(ar.ReadObject(RUNTIME_CLASS(CTreeNode)));
        if (pNode) {
            // A node still being read holds this list in its subtree: the entry would close a
            // loop. A node met earlier in the archive gets a reference of its own here; a new
            // one gives its creation reference to the list.
            if (pNode->m_bLoading) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
            if (ar.GetMapCount() == nMapCount) pNode->InternalAddRef();
        }
        m_nodes.push_back(pNode);
    }
}

// ---------------------------------------------------------------------------------------------
// CTreeNode

IMPLEMENT_SERIAL(CTreeNode, CCmdTarget, VERSIONABLE_SCHEMA | 1)

CTreeNode::CTreeNode() { EnableAutomation(); }

CTreeNode::CTreeNode(LPCTSTR lpszKey, LPCTSTR lpszValue) : m_strKey(lpszKey), m_strValue(lpszValue) {
    EnableAutomation();
}

CTreeNode::~CTreeNode() {
    for (CTreeNode* pNode : m_backLinks) pNode->m_pParent = nullptr;
    m_backLinks.clear();
    LinkParent(nullptr);
    DetachChildList();
}

BOOL CTreeNode::KeysEqual(const CString& a, LPCTSTR b, BOOL bIgnoreCase) {
    return bIgnoreCase ? a.CompareNoCase(b) == 0 : a == b;
}

void CTreeNode::LinkParent(CTreeNode* pParent) {
    if (pParent == m_pParent) return;
    if (m_pParent) {
        auto& links = m_pParent->m_backLinks;
        auto it = std::find(links.begin(), links.end(), this);
        if (it != links.end()) links.erase(it);
    }
    m_pParent = pParent;
    if (pParent) pParent->m_backLinks.push_back(this);
}

CTreeNodeList* CTreeNode::EnsureChildList() {
    if (!m_pChildren) {
        m_pChildren = new CTreeNodeList;
        m_pChildren->SetHoldsReferences(TRUE);
    }
    return m_pChildren;
}

void CTreeNode::ReleaseChildListIfEmpty() {
    if (m_pChildren && m_pChildren->GetCount() == 0) {
        CTreeNodeList* pList = m_pChildren;
        m_pChildren = nullptr;
        pList->InternalRelease();
    }
}

void CTreeNode::DetachChildList() {
    if (!m_pChildren) return;
    CTreeNodeList* pList = m_pChildren;
    m_pChildren = nullptr;
    pList->DeleteAll();
    pList->InternalRelease();
}

CString CTreeNode::GetKey() const { return m_strKey; }
CString CTreeNode::GetValue() const { return m_strValue; }
void CTreeNode::SetKey(LPCTSTR lpszKey) { m_strKey = lpszKey; }
void CTreeNode::SetValue(LPCTSTR lpszValue) { m_strValue = lpszValue; }
CTreeNode* CTreeNode::GetParent() const { return m_pParent; }

BOOL CTreeNode::SetParent(CTreeNode* pParent) {
    if (pParent && pParent->IsSelfOrAncestor(this)) return FALSE;
    LinkParent(pParent);
    return TRUE;
}

int CTreeNode::GetChildCount() const { return m_pChildren ? m_pChildren->GetCount() : 0; }

CTreeNode* CTreeNode::FindChild(LPCTSTR lpszKey, BOOL bIgnoreCase) const {
    return m_pChildren ? m_pChildren->FindByKey(lpszKey, bIgnoreCase, 0) : nullptr;
}

CTreeNode* CTreeNode::GetChild(int nIndex) const {
    if (!m_pChildren || nIndex < 0 || nIndex >= m_pChildren->GetCount()) return nullptr;
    return m_pChildren->GetAt(nIndex);
}

CTreeNode* CTreeNode::GetNode(LPCTSTR lpszPath, BOOL bIgnoreCase, BOOL bCreate, CRuntimeClass* pClass) {
    CString strPath(lpszPath);
    int nSkip = 0;
    while (nSkip < strPath.GetLength() && strPath[nSkip] == '\\') nSkip++;
    if (nSkip) strPath = strPath.Mid(nSkip);
    int nSep = strPath.Find('\\');
    if (nSep < 0) {
        if (strPath.IsEmpty()) return nullptr;
        CTreeNode* pNode = FindChild(strPath, bIgnoreCase);
        if (!pNode && bCreate) pNode = AddChild(strPath, "", pClass);
        return pNode;
    }
    CString strPart = strPath.Left(nSep);
    CTreeNode* pNode = FindChild(strPart, bIgnoreCase);
    if (!pNode) {
        if (!bCreate) return nullptr;
        pNode = AddChild(strPart, "", pClass);
    }
    CString strRest = strPath.Mid(nSep + 1);
    if (!strRest.IsEmpty() && strRest[0] != '\\') return pNode->GetNode(strRest, bIgnoreCase, bCreate, pClass);
    return pNode;
}

CTreeNode* CTreeNode::AddChild(LPCTSTR lpszKey, LPCTSTR lpszValue, CRuntimeClass* pClass) {
    if (!pClass) pClass = RUNTIME_CLASS(CTreeNode);
    CObject* pObject = pClass->CreateObject();
    CTreeNode* pNode = DYNAMIC_DOWNCAST(CTreeNode, pObject);
    if (!pNode) {
        ReleaseObject(pObject);
        AfxThrowMemoryException();
    }
    pNode->m_strKey = lpszKey;
    pNode->m_strValue = lpszValue;
    EnsureChildList()->Add(pNode);
    pNode->LinkParent(this);
    return pNode;
}

int CTreeNode::AddChild(CTreeNode* pNode) {
    if (!pNode || IsSelfOrAncestor(pNode) || pNode->Contains(this)) return -1;
    int nIndex = EnsureChildList()->Add(pNode);
    pNode->LinkParent(this);
    return nIndex;
}

BOOL CTreeNode::RemoveChild(CTreeNode* pNode) {
    int nIndex = m_pChildren ? m_pChildren->FindNode(pNode, 0) : -1;
    if (nIndex < 0) return FALSE;
    RemoveChildAt(nIndex);
    return TRUE;
}

BOOL CTreeNode::RemoveChild(LPCTSTR lpszKey, BOOL bIgnoreCase) {
    int nIndex = m_pChildren ? m_pChildren->FindKey(lpszKey, bIgnoreCase, 0) : -1;
    if (nIndex < 0) return FALSE;
    RemoveChildAt(nIndex);
    return TRUE;
}

void CTreeNode::RemoveChildAt(int nIndex) {
    if (!m_pChildren || nIndex < 0 || nIndex >= m_pChildren->GetCount()) return;
    m_pChildren->RemoveAt(nIndex);
    ReleaseChildListIfEmpty();
}

void CTreeNode::RemoveAllChildren() {
    if (!m_pChildren) return;
    m_pChildren->RemoveAll();
    ReleaseChildListIfEmpty();
}

BOOL CTreeNode::DeleteChild(CTreeNode* pNode) {
    int nIndex = m_pChildren ? m_pChildren->FindNode(pNode, 0) : -1;
    if (nIndex < 0) return FALSE;
    DeleteChildAt(nIndex);
    return TRUE;
}

BOOL CTreeNode::DeleteChild(LPCTSTR lpszKey, BOOL bIgnoreCase) {
    int nIndex = m_pChildren ? m_pChildren->FindKey(lpszKey, bIgnoreCase, 0) : -1;
    if (nIndex < 0) return FALSE;
    DeleteChildAt(nIndex);
    return TRUE;
}

void CTreeNode::DeleteChildAt(int nIndex) {
    if (!m_pChildren || nIndex < 0 || nIndex >= m_pChildren->GetCount()) return;
    CTreeNode* pNode = m_pChildren->GetAt(nIndex);
    m_pChildren->RemoveAt(nIndex);
    ReleaseChildListIfEmpty();
    if (pNode) pNode->InternalRelease();
}

void CTreeNode::DeleteAllChildren() { DetachChildList(); }

BOOL CTreeNode::Compare(const CTreeNode* pNode, BOOL bIgnoreCase) const {
    return CompareWithKey(pNode, bIgnoreCase) && CompareWithValue(pNode, bIgnoreCase);
}

BOOL CTreeNode::CompareWithKey(const CTreeNode* pNode, BOOL bIgnoreCase) const {
    return pNode && KeysEqual(m_strKey, pNode->GetKey(), bIgnoreCase);
}

BOOL CTreeNode::CompareWithValue(const CTreeNode* pNode, BOOL bIgnoreCase) const {
    return pNode && KeysEqual(m_strValue, pNode->GetValue(), bIgnoreCase);
}

CTreeNode* CTreeNode::GetRoot() {
    CTreeNode* pNode = this;
    while (pNode->m_pParent) pNode = pNode->m_pParent;
    return pNode;
}

const CTreeNode* CTreeNode::GetRoot() const { return const_cast<CTreeNode*>(this)->GetRoot(); }

CTreeNode* CTreeNode::FindParent(const CRuntimeClass* pClass) const {
    for (CTreeNode* p = m_pParent; p; p = p->m_pParent)
        if (pClass && p->IsKindOf(pClass)) return p;
    return nullptr;
}

CTreeNode* CTreeNode::FindParent(LPCTSTR lpszKey, BOOL bIgnoreCase) const {
    for (CTreeNode* p = m_pParent; p; p = p->m_pParent)
        if (KeysEqual(p->m_strKey, lpszKey, bIgnoreCase)) return p;
    return nullptr;
}

CTreeNode* CTreeNode::FindChild(const CRuntimeClass* pClass, int nDepth) const {
    for (int i = 0; i < GetChildCount(); i++) {
        CTreeNode* pChild = m_pChildren->GetAt(i);
        if (!pChild) continue;
        if (pClass && pChild->IsKindOf(pClass)) return pChild;
        if (nDepth != 0)
            if (CTreeNode* p = pChild->FindChild(pClass, NextDepth(nDepth))) return p;
    }
    return nullptr;
}

CTreeNode* CTreeNode::FindChild(LPCTSTR lpszKey, BOOL bIgnoreCase, int nDepth) const {
    for (int i = 0; i < GetChildCount(); i++) {
        CTreeNode* pChild = m_pChildren->GetAt(i);
        if (!pChild) continue;
        if (KeysEqual(pChild->m_strKey, lpszKey, bIgnoreCase)) return pChild;
        if (nDepth != 0)
            if (CTreeNode* p = pChild->FindChild(lpszKey, bIgnoreCase, NextDepth(nDepth))) return p;
    }
    return nullptr;
}

int CTreeNode::FindChildren(const CRuntimeClass* pClass, CTreeNodeList* pList, int nDepth) const {
    if (!pList) return 0;
    for (int i = 0; i < GetChildCount(); i++) {
        CTreeNode* pChild = m_pChildren->GetAt(i);
        if (!pChild) continue;
        if (pClass && pChild->IsKindOf(pClass)) pList->Add(pChild);
        if (nDepth != 0) pChild->FindChildren(pClass, pList, NextDepth(nDepth));
    }
    return pList->GetCount();
}

int CTreeNode::FindChildren(LPCTSTR lpszKey, CTreeNodeList* pList, BOOL bIgnoreCase, int nDepth) const {
    if (!pList) return 0;
    for (int i = 0; i < GetChildCount(); i++) {
        CTreeNode* pChild = m_pChildren->GetAt(i);
        if (!pChild) continue;
        if (KeysEqual(pChild->m_strKey, lpszKey, bIgnoreCase)) pList->Add(pChild);
        if (nDepth != 0) pChild->FindChildren(lpszKey, pList, bIgnoreCase, NextDepth(nDepth));
    }
    return pList->GetCount();
}

void CTreeNode::SortChildren(BOOL bAscending, BOOL bIgnoreCase, BOOL bRecursive) {
    int n = GetChildCount();
    for (int i = 0; i < n - 1; i++) {
        for (int j = i + 1; j < n; j++) {
            CTreeNode* a = m_pChildren->GetAt(i);
            CTreeNode* b = m_pChildren->GetAt(j);
            if (!a || !b) continue;
            int nCmp = bIgnoreCase ? a->m_strKey.CompareNoCase(b->m_strKey) : a->m_strKey.Compare(b->m_strKey);
            if (bAscending ? nCmp > 0 : nCmp <= 0) m_pChildren->Swap(i, j);
        }
    }
    if (!bRecursive) return;
    for (int i = 0; i < n; i++)
        if (CTreeNode* pChild = m_pChildren->GetAt(i)) pChild->SortChildren(bAscending, bIgnoreCase, bRecursive);
}

CTreeNode* CTreeNode::Duplicate() {
    CTreeNode* pParent = m_pParent;
    LinkParent(nullptr);
    CObject* pObject = CloneObjectThroughArchive(this);
    LinkParent(pParent);
    CTreeNode* pCopy = DYNAMIC_DOWNCAST(CTreeNode, pObject);
    if (!pCopy) ReleaseObject(pObject);
    return pCopy;
}

BOOL CTreeNode::Contains(const CTreeNode* pNode) const {
    if (pNode == this) return TRUE;
    for (int i = 0; i < GetChildCount(); i++) {
        const CTreeNode* pChild = m_pChildren->GetAt(i);
        if (pChild && pChild->Contains(pNode)) return TRUE;
    }
    return FALSE;
}

BOOL CTreeNode::IsSelfOrAncestor(const CTreeNode* pNode) const {
    for (const CTreeNode* p = this; p; p = p->m_pParent)
        if (p == pNode) return TRUE;
    return FALSE;
}

void CTreeNode::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        FlagScope storing(m_bStoring);
        ar << static_cast<BYTE>(1) << m_strKey << m_strValue;
        // Only a parent whose own record encloses this one is written (as a back reference),
        // so a stored tree never drags in nodes above the one stored.
        ar << ((m_pParent && m_pParent->m_bStoring) ? m_pParent : nullptr);
        ar << m_pChildren;
        return;
    }
    FlagScope loading(m_bLoading);
    BYTE nVersion;
    ar >> nVersion >> m_strKey >> m_strValue;
    LinkParent(nullptr);
    auto* pParent = static_cast<CTreeNode*>(ar.ReadObject(RUNTIME_CLASS(CTreeNode)));
    // A stored parent chain that leads back to this node would make every upward walk endless.
    if (pParent && pParent->IsSelfOrAncestor(this))
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    LinkParent(pParent);
    DetachChildList();
    DWORD nMapCount = ar.GetMapCount();
    auto* pList = static_cast<CTreeNodeList*>(ar.ReadObject(RUNTIME_CLASS(CTreeNodeList)));
    // Each node owns its own child list; a list met before belongs to another node.
    if (pList && ar.GetMapCount() == nMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    m_pChildren = pList;
}

// ---------------------------------------------------------------------------------------------

void ConvertTvDataListToTree(CTvDataList* pList, CTreeNode* pRoot) {
    if (!pList || !pRoot) return;
    for (int i = 0; i < pList->GetSize(); i++) {
        CTvData* pData = pList->GetAt(i);
        if (!pData) continue;
        CString strText = FormatTvDataValue(pData);
        if (pData->GetID() == 39) {
            CTreeNode* pNode = pRoot->GetNode("IMPORTED FILE\\UNKNOWN", TRUE, TRUE, nullptr);
            pNode->AddChild("IMPORTED FILE VERSION", strText, nullptr);
        } else {
            CTreeNode* pNode = pRoot->GetNode("UNKNOWN", TRUE, TRUE, nullptr);
            pNode->AddChild("UNKNOWN", strText, nullptr);
        }
    }
}
