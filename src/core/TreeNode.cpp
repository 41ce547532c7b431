/*
 * Keeps trees of key and value nodes, searches, sorts, copies and archives them, and offers them
 * to automation clients. A node owns its children through a list holding one reference on each;
 * parent pointers are not counted, and the parent's m_backLinks lets it clear them when it is
 * destroyed. A list can also hold plain pointers until EnsureCounted gives it references. Calls
 * from the dispatch map and from the dual interfaces meet in the same methods, where those named
 * Disp convert and check arguments before changing the tree. ConvertTvDataListToTree fills such a
 * tree from a data list.
 */
#include "core/TreeNode.h"

#include <algorithm>

#include "core/AttrAutomation.h"
#include "core/ObjectUtil.h"
#include "core/ExceptionToHResult.h"
#include "core/TvData.h"
#include "core/TvDataList.h"
#include "core/VariantConvert.h"
#include "platform/base/Archive.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"

namespace {

// The depth left for the next level down. Negative means no limit and stays -1. Callers test for 0
// before going down, so a search started with 2 sees the direct children and two levels below
// them.
int NextDepth_TreeNode(int nDepth) { return nDepth < 0 ? -1 : nDepth - 1; }

// Gives back the reference of an object made by a run-time class that turned out unusable.
void ReleaseObject(CObject* pObject) {
    if (!pObject) return;
    // A CCmdTarget is reference counted and must go through InternalRelease; a plain CObject has
    // no count and is deleted.
    if (pObject->IsKindOf(RUNTIME_CLASS(CCmdTarget)))
        static_cast<CCmdTarget*>(pObject)->InternalRelease();
    else
        delete pObject;
}

// Sets a flag for the lifetime of a scope, also when it is left by an exception.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // Sets false, not the value found at the start, so two scopes on the same flag must not nest.
    // Copying is switched off for the same reason: the first copy to end would clear the flag for
    // the other.
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

// ---- argument conversion of the automation members --------------------------------------------

bool BoolArgument(const VARIANT& v, bool bDefault, int nPos) {
    // An omitted argument takes the default, while one that cannot be converted throws a dispatch
    // error carrying nPos, the argument's position counted from 1. The two converters below follow
    // the same pattern.
    if (IsArgMissing(v)) return bDefault;
    bool b = false;
    if (FAILED(VariantToBool(&v, &b, TRUE))) ThrowDispatchError(5, 7610, 0, nPos);
    return b;
}

int IntArgument(const VARIANT& v, int nDefault, int nPos) {
    if (IsArgMissing(v)) return nDefault;
    int n = 0;
    if (FAILED(VariantToInt(&v, &n, TRUE))) ThrowDispatchError(5, 7610, 0, nPos);
    return n;
}

CString StringArgument(const VARIANT& v, int nPos) {
    CString s;
    // There is no default here, so callers with an optional text test IsArgMissing first.
    if (FAILED(VariantToString(&v, &s, TRUE))) ThrowDispatchError(5, 7610, 0, nPos);
    return s;
}

// A class of nodes named by its run-time class name ("CTreeNode" when omitted).
CRuntimeClass* NodeClassArgument(const VARIANT& v, int nPos) {
    CString strName = IsArgMissing(v) ? CString("CTreeNode") : StringArgument(v, nPos);
    CRuntimeClass* pClass = FindRuntimeClass(strName);
    // An unknown name and a class outside the CTreeNode family are refused alike. Whether the
    // class can create objects is not tested here; the callers that create nodes do that.
    if (!pClass || !pClass->IsDerivedFrom(RUNTIME_CLASS(CTreeNode))) ThrowDispatchError(2, 7607, 0, nPos);
    return pClass;
}

void CheckIndex(int nIndex, int nCount, int nPos) {
    // Valid positions run from 0 to nCount - 1. With three entries, 3 is refused, which also means
    // that an insertion through automation cannot append.
    if (nIndex < 0 || nIndex >= nCount) ThrowDispatchError(3, 7608, 0, nPos);
}

VARIANT BoolVariant(bool b) {
    VARIANT var;
    VariantInit(&var);
    var.vt = VT_BOOL;
    // VARIANT_TRUE is -1, so a C++ true, which converts to 1, must not be stored directly.
    var.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return var;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CTreeNodeList

IMPLEMENT_SERIAL(CTreeNodeList, CCmdTarget, VERSIONABLE_SCHEMA | 1)

CTreeNodeList::CTreeNodeList() { EnableAutomation(); }

CTreeNodeList::~CTreeNodeList() {
    // A list of plain pointers leaves its nodes alone, since they belong to someone else.
    if (m_bHoldsRefs) DeleteAll();
}

// Stores the pointer without taking a reference. For a list that holds references, the caller's
// own reference passes to the list, so a caller that wants to keep one adds it first.
int CTreeNodeList::Add(CTreeNode* pNode) {
    m_nodes.push_back(pNode);
    return GetCount() - 1;
}

void CTreeNodeList::InsertAt(int nIndex, CTreeNode* pNode) {
    // Positions outside the list move to the nearest end: in a list of three, -4 becomes 0 and 9
    // becomes 3, which appends. The reference passes as in Add.
    nIndex = std::clamp(nIndex, 0, GetCount());
    m_nodes.insert(m_nodes.begin() + nIndex, pNode);
}

// Neither checks the index nor releases the node: in a list that holds references, that reference
// is now the caller's. RemoveAll treats all entries the same way.
void CTreeNodeList::RemoveAt(int nIndex) { m_nodes.erase(m_nodes.begin() + nIndex); }

void CTreeNodeList::RemoveAll() { m_nodes.clear(); }

void CTreeNodeList::DeleteAt(int nIndex) {
    // The pointer is read before the entry goes, and the release comes last, so that code run by
    // the node's destruction finds the list already without it. nIndex must be valid.
    CTreeNode* pNode = GetAt(nIndex);
    RemoveAt(nIndex);
    if (m_bHoldsRefs && pNode) pNode->InternalRelease();
}

void CTreeNodeList::DeleteAll() {
    // Emptied first: releasing a node may run code that looks at this list.
    std::vector<CTreeNode*> nodes;
    nodes.swap(m_nodes);
    // Without references, emptying the list is all there is to do.
    if (!m_bHoldsRefs) return;
    for (CTreeNode* pNode : nodes)
        if (pNode) pNode->InternalRelease();
}

void CTreeNodeList::Swap(int i, int j) {
    std::swap(m_nodes[static_cast<std::size_t>(i)], m_nodes[static_cast<std::size_t>(j)]);
}

// Compares pointers, not contents. A negative start counts as 0, and a start past the end finds
// nothing.
int CTreeNodeList::FindNode(const CTreeNode* pNode, int nStart) const {
    for (int i = std::max(nStart, 0); i < GetCount(); i++)
        if (GetAt(i) == pNode) return i;
    return -1;
}

int CTreeNodeList::FindKey(LPCTSTR lpszKey, BOOL bIgnoreCase, int nStart) const {
    for (int i = std::max(nStart, 0); i < GetCount(); i++) {
        const CTreeNode* pNode = GetAt(i);
        // Null entries are possible, for example after loading, and never match a key.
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
        // The record is a version byte, a 32-bit count and then the entries in order, null ones
        // included. Loading must read in the same order.
        ar << static_cast<BYTE>(1) << static_cast<DWORD>(m_nodes.size());
        for (CTreeNode* pNode : m_nodes) ar << pNode;
        return;
    }
    FlagScope loading(m_bLoading);
    BYTE nVersion;
    DWORD nCount;
    // nCount is widened to 64 bits before it is doubled below: in 32 bits, 0x80000000 times 2
    // would wrap to 0 and ask for nothing.
    ar >> nVersion >> nCount;
    // The old entries go under the ownership the list had until now. The flag is set before the
    // first entry is read, so if reading throws halfway, the destructor releases the entries taken
    // in so far.
    DeleteAll();
    m_bHoldsRefs = TRUE;
    // Every entry takes at least the two bytes of a tag.
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * 2);
    for (DWORD i = 0; i < nCount; i++) {
        // Reading a new object enlarges the archive's map, a reference back to an earlier one does
        // not. Comparing the count before and after the read tells the two apart.
        DWORD nMapCount = ar.GetMapCount();
        CTreeNode* pNode = static_cast<CTreeNode*>(ar.ReadObject(RUNTIME_CLASS(CTreeNode)));
        if (pNode) {
            // A node still being read holds this list in its subtree: the entry would close a
            // loop. A node met earlier in the archive gets a reference of its own here; a new
            // one gives its creation reference to the list.
            if (pNode->m_bLoading) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
            if (ar.GetMapCount() == nMapCount) pNode->InternalAddRef();
        }
        // Null entries are kept, so every node has the same index as when it was stored.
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
    // Clears the pointers directly, because LinkParent would erase from m_backLinks during this
    // walk. It must happen before the children are released: a child that lives on through another
    // reference then has no parent, and one that is destroyed does not reach back into this node.
    for (CTreeNode* pNode : m_backLinks) pNode->m_pParent = nullptr;
    m_backLinks.clear();
    LinkParent(nullptr);
    DetachChildList();
}

// Serves for values as well as keys; CompareWithValue passes the value texts.
BOOL CTreeNode::KeysEqual(const CString& a, LPCTSTR b, BOOL bIgnoreCase) {
    return bIgnoreCase ? a.CompareNoCase(b) == 0 : a == b;
}

// Keeps both ends of the parent link in step: a node with a parent stands once in that parent's
// m_backLinks. The early return prevents a second entry for the same parent. No reference is
// taken, no child list changes and no loop is looked for; callers must rule loops out first.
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

// The list is made with the first child, so a node that never had one carries a null pointer. It
// is set to hold references before any node goes in, as Add relies on that.
CTreeNodeList* CTreeNode::EnsureChildList() {
    if (!m_pChildren) {
        m_pChildren = new CTreeNodeList;
        m_pChildren->SetHoldsReferences(TRUE);
    }
    return m_pChildren;
}

void CTreeNode::ReleaseChildListIfEmpty() {
    if (m_pChildren && m_pChildren->GetCount() == 0) {
        // The member is cleared before the release, so nothing that runs during it can reach the
        // list through this node.
        CTreeNodeList* pList = m_pChildren;
        m_pChildren = nullptr;
        pList->InternalRelease();
    }
}

void CTreeNode::DetachChildList() {
    if (!m_pChildren) return;
    CTreeNodeList* pList = m_pChildren;
    m_pChildren = nullptr;
    // The children are released here and not left to the list's destructor, because someone else
    // may still hold the list. Such a holder keeps an empty list.
    pList->DeleteAll();
    pList->InternalRelease();
}

CString CTreeNode::GetKey() const { return m_strKey; }
CString CTreeNode::GetValue() const { return m_strValue; }
void CTreeNode::SetKey(LPCTSTR lpszKey) { m_strKey = lpszKey; }
void CTreeNode::SetValue(LPCTSTR lpszValue) { m_strValue = lpszValue; }
CTreeNode* CTreeNode::GetParent() const { return m_pParent; }

// Changes the parent link alone; this node is not entered in the new parent's child list, which is
// what AddChild does. A null parent cuts the link. The new parent may be neither this node nor one
// below it, or walks upwards would never end.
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
    // An index out of range gives null here, whereas the list's own methods leave the check to
    // their callers.
    if (!m_pChildren || nIndex < 0 || nIndex >= m_pChildren->GetCount()) return nullptr;
    return m_pChildren->GetAt(nIndex);
}

// Follows a path of keys one level per call. For "A\B" it finds A among the children and calls
// itself on A with "B". Where several children share a key, the first one is taken. With bCreate,
// a missing part is added with an empty value and the class pClass, so one call can build a whole
// branch.
CTreeNode* CTreeNode::GetNode(LPCTSTR lpszPath, BOOL bIgnoreCase, BOOL bCreate, CRuntimeClass* pClass) {
    CString strPath(lpszPath);
    int nSkip = 0;
    while (nSkip < strPath.GetLength() && strPath[nSkip] == '\\') nSkip++;
    if (nSkip) strPath = strPath.Mid(nSkip);
    int nSep = strPath.Find('\\');
    if (nSep < 0) {
        // An empty path, or one of separators alone, names no node, and none is created for it.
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
    // The walk ends at this part when nothing follows its separator, so "A\" gives A itself.
    if (!strRest.IsEmpty() && strRest[0] != '\\') return pNode->GetNode(strRest, bIgnoreCase, bCreate, pClass);
    return pNode;
}

// The new node's creation reference passes to the child list, so the returned pointer is borrowed
// and lasts as long as the node is held. Existing keys are not looked at: a second child with the
// same key is simply added.
CTreeNode* CTreeNode::AddChild(LPCTSTR lpszKey, LPCTSTR lpszValue, CRuntimeClass* pClass) {
    if (!pClass) pClass = RUNTIME_CLASS(CTreeNode);
    CObject* pObject = pClass->CreateObject();
    // pClass may be any run-time class. An object of another kind is given back, and the caller
    // sees the same exception as when nothing could be created.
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
    // Both directions are tested because parent links and child lists can differ, as SetParent
    // changes the link alone: IsSelfOrAncestor walks up the links from this node, Contains walks
    // down the lists of pNode. With -1 the caller keeps its reference; on success it passes to the
    // list. The child list of an earlier parent is not changed.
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

// Takes the child out without releasing it, so the list's reference becomes the caller's, who
// needs the pointer beforehand. The child's parent link stays as it was. The Delete methods
// release the reference instead.
void CTreeNode::RemoveChildAt(int nIndex) {
    if (!m_pChildren || nIndex < 0 || nIndex >= m_pChildren->GetCount()) return;
    m_pChildren->RemoveAt(nIndex);
    ReleaseChildListIfEmpty();
}

// The references of all children pass to the caller at once, so their pointers must be fetched
// before the call.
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
    // The node is kept aside and released last, once the list is in order or gone, because its
    // destruction can run code that looks at this node. If others still hold it, it lives on.
    CTreeNode* pNode = m_pChildren->GetAt(nIndex);
    m_pChildren->RemoveAt(nIndex);
    ReleaseChildListIfEmpty();
    if (pNode) pNode->InternalRelease();
}

void CTreeNode::DeleteAllChildren() { DetachChildList(); }

BOOL CTreeNode::Compare(const CTreeNode* pNode, BOOL bIgnoreCase) const {
    // Only the two nodes themselves are compared, not their children. A null node equals nothing.
    return CompareWithKey(pNode, bIgnoreCase) && CompareWithValue(pNode, bIgnoreCase);
}

BOOL CTreeNode::CompareWithKey(const CTreeNode* pNode, BOOL bIgnoreCase) const {
    return pNode && KeysEqual(m_strKey, pNode->GetKey(), bIgnoreCase);
}

BOOL CTreeNode::CompareWithValue(const CTreeNode* pNode, BOOL bIgnoreCase) const {
    return pNode && KeysEqual(m_strValue, pNode->GetValue(), bIgnoreCase);
}

// The walk ends because SetParent, AddChild and Serialize refuse links that would close a loop.
CTreeNode* CTreeNode::GetRoot() {
    CTreeNode* pNode = this;
    while (pNode->m_pParent) pNode = pNode->m_pParent;
    return pNode;
}

const CTreeNode* CTreeNode::GetRoot() const { return const_cast<CTreeNode*>(this)->GetRoot(); }

CTreeNode* CTreeNode::FindParent(const CRuntimeClass* pClass) const {
    // Starts above this node, so the node itself is never the answer. Derived classes match too,
    // and a null class matches nothing.
    for (CTreeNode* p = m_pParent; p; p = p->m_pParent)
        if (pClass && p->IsKindOf(pClass)) return p;
    return nullptr;
}

CTreeNode* CTreeNode::FindParent(LPCTSTR lpszKey, BOOL bIgnoreCase) const {
    for (CTreeNode* p = m_pParent; p; p = p->m_pParent)
        if (KeysEqual(p->m_strKey, lpszKey, bIgnoreCase)) return p;
    return nullptr;
}

// Searches each child's whole branch before the next sibling, so a match deep under the first
// child wins over a direct second child. Depth 0 looks at the direct children only, a negative
// depth at all levels.
CTreeNode* CTreeNode::FindChild(const CRuntimeClass* pClass, int nDepth) const {
    for (int i = 0; i < GetChildCount(); i++) {
        CTreeNode* pChild = m_pChildren->GetAt(i);
        if (!pChild) continue;
        if (pClass && pChild->IsKindOf(pClass)) return pChild;
        if (nDepth != 0)
            if (CTreeNode* p = pChild->FindChild(pClass, NextDepth_TreeNode(nDepth))) return p;
    }
    return nullptr;
}

// The same walk by key. The overload without a depth looks at direct children only.
CTreeNode* CTreeNode::FindChild(LPCTSTR lpszKey, BOOL bIgnoreCase, int nDepth) const {
    for (int i = 0; i < GetChildCount(); i++) {
        CTreeNode* pChild = m_pChildren->GetAt(i);
        if (!pChild) continue;
        if (KeysEqual(pChild->m_strKey, lpszKey, bIgnoreCase)) return pChild;
        if (nDepth != 0)
            if (CTreeNode* p = pChild->FindChild(lpszKey, bIgnoreCase, NextDepth_TreeNode(nDepth))) return p;
    }
    return nullptr;
}

// Appends to pList and keeps what it already holds, so the result is the size of the list, not the
// number found: two matches added to a list of three give 5. The nodes are added without
// references, so pList must not be holding any yet.
int CTreeNode::FindChildren(const CRuntimeClass* pClass, CTreeNodeList* pList, int nDepth) const {
    if (!pList) return 0;
    for (int i = 0; i < GetChildCount(); i++) {
        CTreeNode* pChild = m_pChildren->GetAt(i);
        if (!pChild) continue;
        if (pClass && pChild->IsKindOf(pClass)) pList->Add(pChild);
        // Goes on below a matching child too, so a parent and its descendants can all be listed,
        // the parent first.
        if (nDepth != 0) pChild->FindChildren(pClass, pList, NextDepth_TreeNode(nDepth));
    }
    return pList->GetCount();
}

int CTreeNode::FindChildren(LPCTSTR lpszKey, CTreeNodeList* pList, BOOL bIgnoreCase, int nDepth) const {
    if (!pList) return 0;
    for (int i = 0; i < GetChildCount(); i++) {
        CTreeNode* pChild = m_pChildren->GetAt(i);
        if (!pChild) continue;
        if (KeysEqual(pChild->m_strKey, lpszKey, bIgnoreCase)) pList->Add(pChild);
        if (nDepth != 0) pChild->FindChildren(lpszKey, pList, bIgnoreCase, NextDepth_TreeNode(nDepth));
    }
    return pList->GetCount();
}

void CTreeNode::SortChildren(BOOL bAscending, BOOL bIgnoreCase, BOOL bRecursive) {
    int n = GetChildCount();
    for (int i = 0; i < n - 1; i++) {
        for (int j = i + 1; j < n; j++) {
            // Both entries are fetched afresh on each pass, because a swap may have put another
            // node at position i. Null entries keep their places. Nodes with equal keys can change
            // order: b1, b2, a becomes a, b2, b1 when sorted upwards.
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

// Copies the node with its whole branch by writing it to an archive and reading it back. The
// parent link is cut while that runs, so the copy is a root, and is then restored. The caller owns
// the copy; null means that the result was not a node.
CTreeNode* CTreeNode::Duplicate() {
    CTreeNode* pParent = m_pParent;
    LinkParent(nullptr);
    CObject* pObject = CloneObjectThroughArchive(this);
    LinkParent(pParent);
    CTreeNode* pCopy = DYNAMIC_DOWNCAST(CTreeNode, pObject);
    if (!pCopy) ReleaseObject(pObject);
    return pCopy;
}

// Walks down the child lists and counts the node itself as contained. IsSelfOrAncestor is its
// counterpart along the parent links.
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
        // Stays set while the child list below is written, which is how each child sees that its
        // parent's record encloses its own.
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
    // The old link is dropped first, so a failure in the next read leaves a node without a parent
    // and not with its former one.
    LinkParent(nullptr);
    // The parent is stored only as a reference back to the node whose record encloses this one:
    // a new node there would belong to nothing, any other node is no parent of this one.
    auto* pParent = static_cast<CTreeNode*>(ar.ReadObjectReference(RUNTIME_CLASS(CTreeNode)));
    // A stored parent chain that leads back to this node would make every upward walk endless.
    if (pParent && (!pParent->m_bLoading || pParent->IsSelfOrAncestor(this)))
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Linked before the child list is read: each child checks the chain above it, which must be
    // complete by then, and finds m_bLoading still set here.
    LinkParent(pParent);
    DetachChildList();
    DWORD nMapCount = ar.GetMapCount();
    auto* pList = static_cast<CTreeNodeList*>(ar.ReadObject(RUNTIME_CLASS(CTreeNodeList)));
    // Each node owns its own child list; a list met before belongs to another node.
    if (pList && ar.GetMapCount() == nMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // The creation reference of the new list becomes this node's. The list set itself to hold
    // references while it was loading.
    m_pChildren = pList;
}

// ---------------------------------------------------------------------------------------------
// Automation of the nodes

CTreeNode* CTreeNode::NodeArgument(const VARIANT& arg, int nPos, BOOL& bIsObject) {
    // Has three outcomes: an argument that is no object gives null with bIsObject FALSE, so the
    // caller can try other types; a null object or an object that is no node throws; otherwise the
    // node is returned.
    IDispatch* pDispatch = nullptr;
    bIsObject = SUCCEEDED(VariantToDispatch(&arg, &pDispatch, TRUE));
    if (!bIsObject) return nullptr;
    if (!pDispatch) ThrowDispatchError(4, 7609, 0, nPos);
    auto* pNode = static_cast<CTreeNode*>(AttrObjectFromDispatch(pDispatch, RUNTIME_CLASS(CTreeNode)));
    if (!pNode) ThrowDispatchError(2, 7607, 0, nPos);
    return pNode;
}

CTreeNode* CTreeNode::RequiredNode(const VARIANT& arg, int nPos) {
    BOOL bIsObject;
    CTreeNode* pNode = NodeArgument(arg, nPos, bIsObject);
    // For arguments that must be a node, a value of another type is an error as well.
    if (!bIsObject) ThrowDispatchError(5, 7610, 0, nPos);
    return pNode;
}

IDispatch* CTreeNode::DispGetParent() { return AttrDispatchOf(GetParent()); }

void CTreeNode::DispSetParent(IDispatch* pParent) {
    // Stricter than SetParent: a null parent throws, and a loop throws where SetParent would only
    // return FALSE. After these tests SetParent cannot refuse.
    if (!pParent) ThrowDispatchError(4, 7609, 0, 1);
    auto* pNode = static_cast<CTreeNode*>(AttrObjectFromDispatch(pParent, RUNTIME_CLASS(CTreeNode)));
    if (!pNode || pNode->IsSelfOrAncestor(this)) ThrowDispatchError(2, 7607, 0, 1);
    SetParent(pNode);
}

IDispatch* CTreeNode::DispGetChild(const VARIANT& item, const VARIANT& ignoreCase) {
    int nIndex;
    // The conversion to an integer is tried first, so an item that passes it is taken as an index
    // and not as a key.
    if (SUCCEEDED(VariantToInt(&item, &nIndex, TRUE))) {
        CheckIndex(nIndex, GetChildCount(), 1);
        // An index has no use for ignoreCase; it is converted only so that a bad argument still
        // raises its error.
        BoolArgument(ignoreCase, false, 2);
        return AttrDispatchOf(GetChild(nIndex));
    }
    CString strKey;
    if (FAILED(VariantToString(&item, &strKey, TRUE))) ThrowDispatchError(5, 7610, 0, 1);
    bool bIgnoreCase = BoolArgument(ignoreCase, false, 2);
    return AttrDispatchOf(FindChild(strKey, bIgnoreCase));
}

IDispatch* CTreeNode::DispGetRoot() { return AttrDispatchOf(GetRoot()); }

// The type of the result depends on the item: an existing node gives its new index as VT_I4, a key
// gives the created node as VT_DISPATCH. For an existing node, value and className are not looked
// at.
VARIANT CTreeNode::DispAddChild(const VARIANT& item, const VARIANT& value, const VARIANT& className) {
    VARIANT result;
    VariantInit(&result);
    BOOL bIsObject;
    CTreeNode* pNode = NodeArgument(item, 1, bIsObject);
    if (bIsObject) {
        // A node that is this one, above it or holds it would close a loop.
        if (IsSelfOrAncestor(pNode) || pNode->Contains(this)) ThrowDispatchError(2, 7607, 0, 1);
        // AddChild hands a reference over to the list, and the client keeps its own, so one is
        // added first. The test above covers every case in which AddChild would return -1 and
        // leave this reference over.
        pNode->InternalAddRef();
        result.vt = VT_I4;
        result.lVal = AddChild(pNode);
        return result;
    }
    CString strKey;
    if (FAILED(VariantToString(&item, &strKey, TRUE))) ThrowDispatchError(5, 7610, 0, 1);
    CString strValue = IsArgMissing(value) ? CString() : StringArgument(value, 2);
    CRuntimeClass* pClass = NodeClassArgument(className, 3);
    // Tested before anything is added, so that a class without a creation function is reported to
    // the client as such and not as a failed creation inside AddChild.
    if (!pClass->m_pfnCreateObject) ThrowDispatchError(10, 7620, 0);
    CTreeNode* pChild = AddChild(strKey, strValue, pClass);
    result.vt = VT_DISPATCH;
    result.pdispVal = AttrDispatchOf(pChild);
    return result;
}

// Reads the item as an index, then as a key, then as a node. An index out of range throws, while a
// key or node that is not among the direct children gives a false result.
VARIANT CTreeNode::DispDeleteChild(const VARIANT& item, const VARIANT& ignoreCase) {
    int nIndex;
    if (SUCCEEDED(VariantToInt(&item, &nIndex, TRUE))) {
        CheckIndex(nIndex, GetChildCount(), 1);
        BoolArgument(ignoreCase, false, 2);
        DeleteChildAt(nIndex);
        return BoolVariant(true);
    }
    CString strKey;
    if (SUCCEEDED(VariantToString(&item, &strKey, TRUE))) {
        bool bIgnoreCase = BoolArgument(ignoreCase, false, 2);
        return BoolVariant(DeleteChild(strKey, bIgnoreCase));
    }
    CTreeNode* pNode = RequiredNode(item, 1);
    BoolArgument(ignoreCase, false, 2);
    return BoolVariant(DeleteChild(pNode));
}

BOOL CTreeNode::DispCompare(const VARIANT& node, const VARIANT& ignoreCase) {
    // The node is checked before ignoreCase, so when both are bad the error names position 1.
    CTreeNode* pNode = RequiredNode(node, 1);
    return Compare(pNode, BoolArgument(ignoreCase, false, 2));
}

BOOL CTreeNode::DispCompareWithKey(const VARIANT& node, const VARIANT& ignoreCase) {
    CTreeNode* pNode = RequiredNode(node, 1);
    return CompareWithKey(pNode, BoolArgument(ignoreCase, false, 2));
}

BOOL CTreeNode::DispCompareWithValue(const VARIANT& node, const VARIANT& ignoreCase) {
    CTreeNode* pNode = RequiredNode(node, 1);
    return CompareWithValue(pNode, BoolArgument(ignoreCase, false, 2));
}

IDispatch* CTreeNode::DispFindParent(const VARIANT& key, const VARIANT& ignoreCase) {
    CString strKey = StringArgument(key, 1);
    return AttrDispatchOf(FindParent(strKey, BoolArgument(ignoreCase, false, 2)));
}

IDispatch* CTreeNode::DispFindChild(const VARIANT& key, const VARIANT& ignoreCase, const VARIANT& depth) {
    CString strKey = StringArgument(key, 1);
    bool bIgnoreCase = BoolArgument(ignoreCase, false, 2);
    // An omitted depth means all levels; 0 limits the search to direct children.
    int nDepth = IntArgument(depth, -1, 3);
    return AttrDispatchOf(FindChild(strKey, bIgnoreCase, nDepth));
}

IDispatch* CTreeNode::DispFindChildren(const VARIANT& key, const VARIANT& ignoreCase, const VARIANT& depth) {
    CString strKey = StringArgument(key, 1);
    bool bIgnoreCase = BoolArgument(ignoreCase, false, 2);
    int nDepth = IntArgument(depth, -1, 3);
    // Created after all arguments are converted, so that a bad argument leaves no list behind.
    auto* pList = new CTreeNodeList;
    FindChildren(strKey, pList, bIgnoreCase, nDepth);
    // The result holds a reference on each node, so that a client working on it never
    // reaches a released node and its Delete never releases one twice.
    pList->EnsureCounted();
    return pList->GetIDispatch(FALSE);  // the list's one reference goes to the client
}

IDispatch* CTreeNode::DispGetNode(const VARIANT& path, const VARIANT& ignoreCase, const VARIANT& create,
                                  const VARIANT& className) {
    CString strPath = StringArgument(path, 1);
    bool bIgnoreCase = BoolArgument(ignoreCase, false, 2);
    bool bCreate = BoolArgument(create, false, 3);
    // The class name is checked even when nothing is to be created; only the test for a creation
    // function depends on bCreate. Without the create argument the call is a pure search.
    CRuntimeClass* pClass = NodeClassArgument(className, 4);
    if (bCreate && !pClass->m_pfnCreateObject) ThrowDispatchError(10, 7620, 0);
    return AttrDispatchOf(GetNode(strPath, bIgnoreCase, bCreate, pClass));
}

void CTreeNode::DispSortChildren(BOOL bAscending, const VARIANT& ignoreCase, const VARIANT& recursive) {
    bool bIgnoreCase = BoolArgument(ignoreCase, false, 2);
    bool bRecursive = BoolArgument(recursive, false, 3);
    SortChildren(bAscending != 0, bIgnoreCase, bRecursive);
}

// SetNotSupported as the setter makes a property read-only, with an error for clients that try to
// write it. The VTS list of an entry must agree with its handler's parameters, since the arguments
// are passed according to that list.
BEGIN_DISPATCH_MAP(CTreeNode, CCmdTarget)
    DISP_PROPERTY_EX(CTreeNode, "ClassName", GetClassNameText, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CTreeNode, "Key", DispGetKey, DispSetKey, VT_BSTR)
    DISP_PROPERTY_EX(CTreeNode, "Value", DispGetValue, DispSetValue, VT_BSTR)
    DISP_PROPERTY_EX(CTreeNode, "Parent", DispGetParent, DispSetParent, VT_DISPATCH)
    DISP_PROPERTY_EX(CTreeNode, "ChildCount", GetChildCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CTreeNode, "Child", DispGetChild, SetNotSupported, VT_DISPATCH, VTS_VARIANT VTS_VARIANT)
    DISP_PROPERTY_EX(CTreeNode, "Root", DispGetRoot, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CTreeNode, "AddChild", DispAddChild, VT_VARIANT, VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTreeNode, "DeleteChild", DispDeleteChild, VT_VARIANT, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTreeNode, "DeleteAllChildren", DeleteAllChildren, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CTreeNode, "Compare", DispCompare, VT_BOOL, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTreeNode, "CompareWithKey", DispCompareWithKey, VT_BOOL, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTreeNode, "CompareWithValue", DispCompareWithValue, VT_BOOL, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTreeNode, "FindParent", DispFindParent, VT_DISPATCH, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTreeNode, "FindChild", DispFindChild, VT_DISPATCH, VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTreeNode, "FindChildren", DispFindChildren, VT_DISPATCH, VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTreeNode, "GetNode", DispGetNode, VT_DISPATCH, VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTreeNode, "SortChildren", DispSortChildren, VT_EMPTY, VTS_BOOL VTS_VARIANT VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTreeNode, CCmdTarget)
    INTERFACE_PART(CTreeNode, DIID_TreeNode, Dispatch)
    INTERFACE_PART(CTreeNode, IID_ITreeNode, DualTreeNode)
    INTERFACE_PART(CTreeNode, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define KV_DUAL_NODE(body)                                                                           \
    METHOD_PROLOGUE(CTreeNode, DualTreeNode)                                                         \
    return DualCall(IID_ITreeNode, [&] body);
#define KV_NODE_RESULT(ppVal, expr)                                                                  \
    if (!(ppVal)) return E_POINTER;                                                                  \
    *(ppVal) = nullptr;                                                                              \
    KV_DUAL_NODE({ return AttrDualResult(expr, IID_ITreeNode, reinterpret_cast<void**>(ppVal)); })

STDMETHODIMP CTreeNode::XDualTreeNode::get_ClassName(BSTR* pVal) {
    // This test has to stand first, because KV_DUAL_NODE ends the method with its own return. The
    // macro supplies pThis, the node that contains this interface part, and runs the body as a
    // lambda inside DualCall.
    if (!pVal) return E_POINTER;
    // By the COM rules the string belongs to the client, who frees it.
    KV_DUAL_NODE({ *pVal = AfxAllocBstr(pThis->GetClassNameText()); })
}

STDMETHODIMP CTreeNode::XDualTreeNode::get_Key(BSTR* pVal) {
    if (!pVal) return E_POINTER;
    KV_DUAL_NODE({ *pVal = AfxAllocBstr(pThis->GetKey()); })
}

STDMETHODIMP CTreeNode::XDualTreeNode::put_Key(BSTR newVal) { KV_DUAL_NODE({ pThis->SetKey(BstrToString(newVal)); }) }

STDMETHODIMP CTreeNode::XDualTreeNode::get_Value(BSTR* pVal) {
    if (!pVal) return E_POINTER;
    KV_DUAL_NODE({ *pVal = AfxAllocBstr(pThis->GetValue()); })
}

STDMETHODIMP CTreeNode::XDualTreeNode::put_Value(BSTR newVal) { KV_DUAL_NODE({ pThis->SetValue(BstrToString(newVal)); }) }

// KV_NODE_RESULT tests the pointer and sets the result to null before the call, so a failing call
// leaves no stray pointer. The expression is evaluated inside the lambda, so what it throws is
// raised within DualCall.
STDMETHODIMP CTreeNode::XDualTreeNode::get_Parent(ITreeNode** ppVal) { KV_NODE_RESULT(ppVal, pThis->DispGetParent()) }

// The interface pointer is passed on as its base IDispatch, so the same checks apply as for the
// dispatch property.
STDMETHODIMP CTreeNode::XDualTreeNode::put_Parent(ITreeNode* newVal) { KV_DUAL_NODE({ pThis->DispSetParent(newVal); }) }

STDMETHODIMP CTreeNode::XDualTreeNode::get_ChildCount(LONG* pVal) {
    if (!pVal) return E_POINTER;
    KV_DUAL_NODE({ *pVal = pThis->GetChildCount(); })
}

STDMETHODIMP CTreeNode::XDualTreeNode::get_Child(VARIANT item, VARIANT ignoreCase, ITreeNode** ppVal) {
    KV_NODE_RESULT(ppVal, pThis->DispGetChild(item, ignoreCase))
}

STDMETHODIMP CTreeNode::XDualTreeNode::get_Root(ITreeNode** ppVal) { KV_NODE_RESULT(ppVal, pThis->DispGetRoot()) }

STDMETHODIMP CTreeNode::XDualTreeNode::AddChild(VARIANT item, VARIANT value, VARIANT className, VARIANT* pResult) {
    if (!pResult) return E_POINTER;
    KV_DUAL_NODE({ *pResult = pThis->DispAddChild(item, value, className); })
}

STDMETHODIMP CTreeNode::XDualTreeNode::DeleteChild(VARIANT item, VARIANT ignoreCase, VARIANT* pResult) {
    if (!pResult) return E_POINTER;
    KV_DUAL_NODE({ *pResult = pThis->DispDeleteChild(item, ignoreCase); })
}

STDMETHODIMP CTreeNode::XDualTreeNode::DeleteAllChildren() { KV_DUAL_NODE({ pThis->DeleteAllChildren(); }) }

STDMETHODIMP CTreeNode::XDualTreeNode::Compare(VARIANT node, VARIANT ignoreCase, VARIANT_BOOL* pResult) {
    if (!pResult) return E_POINTER;
    // The C++ result is 0 or 1, while automation expects 0 or -1, hence the translation here and
    // in the two methods below.
    KV_DUAL_NODE({ *pResult = pThis->DispCompare(node, ignoreCase) ? VARIANT_TRUE : VARIANT_FALSE; })
}

STDMETHODIMP CTreeNode::XDualTreeNode::CompareWithKey(VARIANT node, VARIANT ignoreCase, VARIANT_BOOL* pResult) {
    if (!pResult) return E_POINTER;
    KV_DUAL_NODE({ *pResult = pThis->DispCompareWithKey(node, ignoreCase) ? VARIANT_TRUE : VARIANT_FALSE; })
}

STDMETHODIMP CTreeNode::XDualTreeNode::CompareWithValue(VARIANT node, VARIANT ignoreCase, VARIANT_BOOL* pResult) {
    if (!pResult) return E_POINTER;
    KV_DUAL_NODE({ *pResult = pThis->DispCompareWithValue(node, ignoreCase) ? VARIANT_TRUE : VARIANT_FALSE; })
}

STDMETHODIMP CTreeNode::XDualTreeNode::FindParent(VARIANT key, VARIANT ignoreCase, ITreeNode** ppVal) {
    KV_NODE_RESULT(ppVal, pThis->DispFindParent(key, ignoreCase))
}

STDMETHODIMP CTreeNode::XDualTreeNode::FindChild(VARIANT key, VARIANT ignoreCase, VARIANT depth, ITreeNode** ppVal) {
    KV_NODE_RESULT(ppVal, pThis->DispFindChild(key, ignoreCase, depth))
}

STDMETHODIMP CTreeNode::XDualTreeNode::FindChildren(VARIANT key, VARIANT ignoreCase, VARIANT depth, ITreeNodeList** ppVal) {
    // Written out because KV_NODE_RESULT is tied to the node interface, and this result is a list.
    if (!ppVal) return E_POINTER;
    *ppVal = nullptr;
    KV_DUAL_NODE({
        return AttrDualResult(pThis->DispFindChildren(key, ignoreCase, depth), IID_ITreeNodeList,
                              reinterpret_cast<void**>(ppVal));
    })
}

STDMETHODIMP CTreeNode::XDualTreeNode::GetNode(VARIANT path, VARIANT ignoreCase, VARIANT create, VARIANT className,
                                              ITreeNode** ppVal) {
    KV_NODE_RESULT(ppVal, pThis->DispGetNode(path, ignoreCase, create, className))
}

STDMETHODIMP CTreeNode::XDualTreeNode::SortChildren(VARIANT_BOOL ascending, VARIANT ignoreCase, VARIANT recursive) {
    // VARIANT_TRUE arrives as -1; DispSortChildren tests it against 0, so any non-zero value sorts
    // upwards.
    KV_DUAL_NODE({ pThis->DispSortChildren(ascending, ignoreCase, recursive); })
}

#undef KV_NODE_RESULT
#undef KV_DUAL_NODE

// ---------------------------------------------------------------------------------------------
// Automation of the node lists

void CTreeNodeList::EnsureCounted() {
    // Turns a list of plain pointers into one that holds references. The early return makes
    // repeated calls harmless: without it every call would add a reference that nothing gives
    // back. The nodes must still be alive at this point.
    if (m_bHoldsRefs) return;
    for (CTreeNode* pNode : m_nodes)
        if (pNode) pNode->InternalAddRef();
    m_bHoldsRefs = TRUE;
}

IDispatch* CTreeNodeList::DispGetItem(LONG nIndex) {
    CheckIndex(nIndex, GetCount(), 1);
    return AttrDispatchOf(GetAt(nIndex));
}

void CTreeNodeList::DispSetItem(LONG nIndex, IDispatch* pNode) {
    CheckIndex(nIndex, GetCount(), 1);
    if (!pNode) ThrowDispatchError(4, 7609, 0, 2);
    auto* pNew = static_cast<CTreeNode*>(AttrObjectFromDispatch(pNode, RUNTIME_CLASS(CTreeNode)));
    if (!pNew) ThrowDispatchError(2, 7607, 0, 2);
    // From here on the old entry carries a reference that can be released below, also when the
    // list held plain pointers before.
    EnsureCounted();
    // The new reference comes before the old one is released: if both are the same node and the
    // list held the last reference, the opposite order would destroy it. The release waits until
    // the slot holds the new node.
    pNew->InternalAddRef();
    CTreeNode* pOld = GetAt(nIndex);
    SetAt(nIndex, pNew);
    if (pOld) pOld->InternalRelease();
}

// There is no enumerator, and the call throws. Clients go through the list by Count and Item.
IUnknown* CTreeNodeList::DispGetNewEnum() { ThrowDispatchError(6, 7611, 0); }

LONG CTreeNodeList::DispAdd(const VARIANT& node) {
    CTreeNode* pNode = CTreeNode::RequiredNode(node, 1);
    // Must come before Add. Called afterwards, it would count the new entry once more on top of
    // the reference taken for it here.
    EnsureCounted();
    pNode->InternalAddRef();
    return Add(pNode);
}

void CTreeNodeList::DispInsert(LONG nIndex, const VARIANT& node) {
    // The position must be that of an existing entry, so the limits set by InsertAt do not come
    // into play; Add is the way to append.
    CheckIndex(nIndex, GetCount(), 1);
    CTreeNode* pNode = CTreeNode::RequiredNode(node, 2);
    EnsureCounted();
    pNode->InternalAddRef();
    InsertAt(nIndex, pNode);
}

// Reads the item in the same order as the node's DispDeleteChild: index, key, node. Here too a bad
// index throws and an item not found gives false. DeleteAt releases the entry only if the list
// holds references.
VARIANT CTreeNodeList::DispDelete(const VARIANT& item, const VARIANT& ignoreCase) {
    int nIndex;
    if (SUCCEEDED(VariantToInt(&item, &nIndex, TRUE))) {
        CheckIndex(nIndex, GetCount(), 1);
        BoolArgument(ignoreCase, false, 2);
        DeleteAt(nIndex);
        return BoolVariant(true);
    }
    CString strKey;
    if (SUCCEEDED(VariantToString(&item, &strKey, TRUE))) {
        nIndex = FindKey(strKey, BoolArgument(ignoreCase, false, 2), 0);
    } else {
        CTreeNode* pNode = CTreeNode::RequiredNode(item, 1);
        BoolArgument(ignoreCase, false, 2);
        nIndex = FindNode(pNode, 0);
    }
    if (nIndex < 0) return BoolVariant(false);
    DeleteAt(nIndex);
    return BoolVariant(true);
}

// Unlike DispDelete, it does not try the item as an index: a text is looked up as a key, anything
// else must be a node. The answer is an index, or -1 when nothing matches from the start position
// on.
LONG CTreeNodeList::DispFind(const VARIANT& item, const VARIANT& ignoreCase, const VARIANT& start) {
    int nStart = IntArgument(start, 0, 3);
    // FindKey and FindNode would take a negative start as 0; a client gets an error instead.
    if (nStart < 0) ThrowDispatchError(3, 7608, 0, 3);
    bool bIgnoreCase = BoolArgument(ignoreCase, false, 2);
    CString strKey;
    if (SUCCEEDED(VariantToString(&item, &strKey, TRUE))) return FindKey(strKey, bIgnoreCase, nStart);
    return FindNode(CTreeNode::RequiredNode(item, 1), nStart);
}

IDispatch* CTreeNodeList::DispGetNode(const VARIANT& key, const VARIANT& ignoreCase, const VARIANT& start) {
    int nStart = IntArgument(start, 0, 3);
    if (nStart < 0) ThrowDispatchError(3, 7608, 0, 3);
    bool bIgnoreCase = BoolArgument(ignoreCase, false, 2);
    CString strKey = StringArgument(key, 1);
    // Gives the first match at or after the start position. To find a second node with the same
    // key, a client starts one past the index that Find returned.
    return AttrDispatchOf(FindByKey(strKey, bIgnoreCase, nStart));
}

BEGIN_DISPATCH_MAP(CTreeNodeList, CCmdTarget)
    DISP_PROPERTY_EX(CTreeNodeList, "ClassName", GetClassNameText, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CTreeNodeList, "Count", GetCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CTreeNodeList, "Item", DispGetItem, DispSetItem, VT_DISPATCH, VTS_I4)
    DISP_PROPERTY_EX(CTreeNodeList, "_NewEnum", DispGetNewEnum, SetNotSupported, VT_UNKNOWN)
    DISP_FUNCTION(CTreeNodeList, "Add", DispAdd, VT_I4, VTS_VARIANT)
    DISP_FUNCTION(CTreeNodeList, "Insert", DispInsert, VT_EMPTY, VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CTreeNodeList, "Delete", DispDelete, VT_VARIANT, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTreeNodeList, "DeleteAll", DeleteAll, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CTreeNodeList, "Find", DispFind, VT_I4, VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTreeNodeList, "GetNode", DispGetNode, VT_DISPATCH, VTS_VARIANT VTS_VARIANT VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTreeNodeList, CCmdTarget)
    INTERFACE_PART(CTreeNodeList, DIID_TreeNodeList, Dispatch)
    INTERFACE_PART(CTreeNodeList, IID_ITreeNodeList, DualTreeNodeList)
    INTERFACE_PART(CTreeNodeList, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define KV_DUAL_LIST(body)                                                                           \
    METHOD_PROLOGUE(CTreeNodeList, DualTreeNodeList)                                                 \
    return DualCall(IID_ITreeNodeList, [&] body);

STDMETHODIMP CTreeNodeList::XDualTreeNodeList::get_ClassName(BSTR* pVal) {
    // The list's methods follow the node's pattern: output pointer first, then the body inside
    // DualCall.
    if (!pVal) return E_POINTER;
    KV_DUAL_LIST({ *pVal = AfxAllocBstr(pThis->GetClassNameText()); })
}

STDMETHODIMP CTreeNodeList::XDualTreeNodeList::get_Count(LONG* pVal) {
    if (!pVal) return E_POINTER;
    KV_DUAL_LIST({ *pVal = pThis->GetCount(); })
}

STDMETHODIMP CTreeNodeList::XDualTreeNodeList::get_Item(LONG index, ITreeNode** ppVal) {
    if (!ppVal) return E_POINTER;
    *ppVal = nullptr;
    KV_DUAL_LIST({ return AttrDualResult(pThis->DispGetItem(index), IID_ITreeNode, reinterpret_cast<void**>(ppVal)); })
}

STDMETHODIMP CTreeNodeList::XDualTreeNodeList::put_Item(LONG index, ITreeNode* newVal) {
    KV_DUAL_LIST({ pThis->DispSetItem(index, newVal); })
}

STDMETHODIMP CTreeNodeList::XDualTreeNodeList::get__NewEnum(IUnknown** ppVal) {
    if (!ppVal) return E_POINTER;
    *ppVal = nullptr;
    // DispGetNewEnum throws, so the assignment is not reached and the client's pointer stays null.
    KV_DUAL_LIST({ *ppVal = pThis->DispGetNewEnum(); })
}

STDMETHODIMP CTreeNodeList::XDualTreeNodeList::Add(VARIANT node, LONG* pIndex) {
    if (!pIndex) return E_POINTER;
    KV_DUAL_LIST({ *pIndex = pThis->DispAdd(node); })
}

STDMETHODIMP CTreeNodeList::XDualTreeNodeList::Insert(LONG index, VARIANT node) {
    KV_DUAL_LIST({ pThis->DispInsert(index, node); })
}

STDMETHODIMP CTreeNodeList::XDualTreeNodeList::Delete(VARIANT item, VARIANT ignoreCase, VARIANT* pResult) {
    if (!pResult) return E_POINTER;
    KV_DUAL_LIST({ *pResult = pThis->DispDelete(item, ignoreCase); })
}

STDMETHODIMP CTreeNodeList::XDualTreeNodeList::DeleteAll() { KV_DUAL_LIST({ pThis->DeleteAll(); }) }

STDMETHODIMP CTreeNodeList::XDualTreeNodeList::Find(VARIANT item, VARIANT ignoreCase, VARIANT start, LONG* pIndex) {
    if (!pIndex) return E_POINTER;
    // An item that is not in the list is reported as -1 in *pIndex and raises no error.
    KV_DUAL_LIST({ *pIndex = pThis->DispFind(item, ignoreCase, start); })
}

STDMETHODIMP CTreeNodeList::XDualTreeNodeList::GetNode(VARIANT key, VARIANT ignoreCase, VARIANT start, ITreeNode** ppVal) {
    if (!ppVal) return E_POINTER;
    *ppVal = nullptr;
    KV_DUAL_LIST({ return AttrDualResult(pThis->DispGetNode(key, ignoreCase, start), IID_ITreeNode, reinterpret_cast<void**>(ppVal)); })
}

#undef KV_DUAL_LIST

// ---------------------------------------------------------------------------------------------

void ConvertTvDataListToTree(CTvDataList* pList, CTreeNode* pRoot) {
    // Adds to whatever pRoot already holds; without a list or a root nothing happens.
    if (!pList || !pRoot) return;
    for (int i = 0; i < pList->GetSize(); i++) {
        CTvData* pData = pList->GetAt(i);
        if (!pData) continue;
        CString strText = FormatTvDataValue(pData);
        // Chooses the branch by the ID alone; only the formatted text is kept in the tree. Items
        // with the IDs 39, 7, 39 put two children under the first branch and one under the second.
        if (pData->GetID() == 39) {
            // With creation on, the first such item builds the branch and later ones find it
            // again, ignoring case. The path is not empty, so a node always comes back. AddChild
            // then makes a new child each time, so equal keys pile up side by side in list order.
            CTreeNode* pNode = pRoot->GetNode("IMPORTED FILE\\UNKNOWN", TRUE, TRUE, nullptr);
            pNode->AddChild("IMPORTED FILE VERSION", strText, nullptr);
        } else {
            CTreeNode* pNode = pRoot->GetNode("UNKNOWN", TRUE, TRUE, nullptr);
            pNode->AddChild("UNKNOWN", strText, nullptr);
        }
    }
}
