// CTreeNode: a key/value pair of strings with a parent and an ordered list of children, the
// information tree that data sets keep about their imported files ("ROOT" at the top).
// CTreeNodeList: a node's child list, and the result list of the searches.
//
// References: a new node holds one reference. A child list holds one reference on each child
// and the node holds the one reference of its child list; the Delete operations release what
// they remove, the Remove operations only take it out. A list made for a search holds no
// references unless it is marked as counted (SetHoldsReferences), as the lists handed to
// automation clients and the lists read from an archive are; a counted list gives its
// references back when it is destroyed.
//
// The parent link is a plain back pointer that holds no reference; it is cleared when the
// parent is destroyed, so it never dangles. Operations that would make a node its own
// ancestor, or put it into its own subtree, are refused.
#pragma once

#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"

class CArchive;
class CTreeNode;
class CTvDataList;

// ---------------------------------------------------------------------------------------------
class CTreeNodeList : public CCmdTarget {
    DECLARE_SERIAL(CTreeNodeList)
public:
    CTreeNodeList();
    ~CTreeNodeList() override;

    int GetCount() const { return static_cast<int>(m_nodes.size()); }
    int GetSize() const { return GetCount(); }
    // No range checks below; callers check the index.
    CTreeNode* GetAt(int nIndex) const { return m_nodes[static_cast<std::size_t>(nIndex)]; }
    void SetAt(int nIndex, CTreeNode* pNode) { m_nodes[static_cast<std::size_t>(nIndex)] = pNode; }
    // Appends without taking a reference; returns the index.
    int Add(CTreeNode* pNode);
    void InsertAt(int nIndex, CTreeNode* pNode);
    void RemoveAt(int nIndex);  // releases nothing
    void RemoveAll();           // releases nothing
    // Release the removed nodes when the list holds references (a child list does).
    void DeleteAt(int nIndex);
    void DeleteAll();
    void Swap(int i, int j);

    // First entry at or after nStart; -1 when none (a negative start counts as 0).
    int FindNode(const CTreeNode* pNode, int nStart = 0) const;
    int FindKey(LPCTSTR lpszKey, BOOL bIgnoreCase, int nStart = 0) const;
    CTreeNode* FindByKey(LPCTSTR lpszKey, BOOL bIgnoreCase, int nStart = 0) const;

    void SetHoldsReferences(BOOL bHolds) { m_bHoldsRefs = bHolds; }
    BOOL HoldsReferences() const { return m_bHoldsRefs; }

    // BYTE version 1, DWORD count, the node references. Loading gives the list one reference
    // per entry and refuses entries that would close a loop.
    void Serialize(CArchive& ar) override;

private:
    std::vector<CTreeNode*> m_nodes;
    BOOL m_bHoldsRefs = FALSE;
    bool m_bLoading = false;
    friend class CTreeNode;
};

// ---------------------------------------------------------------------------------------------
class CTreeNode : public CCmdTarget {
    DECLARE_SERIAL(CTreeNode)
public:
    CTreeNode();  // empty key and value
    CTreeNode(LPCTSTR lpszKey, LPCTSTR lpszValue);
    ~CTreeNode() override;

    virtual CString GetKey() const;
    virtual CString GetValue() const;
    virtual void SetKey(LPCTSTR lpszKey);
    virtual void SetValue(LPCTSTR lpszValue);
    virtual CTreeNode* GetParent() const;
    // Sets the link only: no reference, no list changes. A link that would make this node its
    // own ancestor is refused (FALSE).
    virtual BOOL SetParent(CTreeNode* pParent);
    virtual int GetChildCount() const;
    // First direct child with that key.
    virtual CTreeNode* FindChild(LPCTSTR lpszKey, BOOL bIgnoreCase) const;
    // Null when the index is outside 0 to count - 1.
    virtual CTreeNode* GetChild(int nIndex) const;
    // Path lookup with "\" between the keys; with bCreate, missing nodes are added (of pClass,
    // CTreeNode when null) with an empty value.
    virtual CTreeNode* GetNode(LPCTSTR lpszPath, BOOL bIgnoreCase, BOOL bCreate, CRuntimeClass* pClass);
    // Creates a child of pClass (CTreeNode when null); the child list holds its one reference.
    // Throws CMemoryException when the class cannot make a node.
    virtual CTreeNode* AddChild(LPCTSTR lpszKey, LPCTSTR lpszValue, CRuntimeClass* pClass);
    // Appends the node (its reference passes to the list) and points its parent link here;
    // returns its index, or -1 when the node is null, this node, an ancestor of it, or holds
    // this node in its subtree.
    virtual int AddChild(CTreeNode* pNode);
    virtual BOOL RemoveChild(CTreeNode* pNode);
    virtual BOOL RemoveChild(LPCTSTR lpszKey, BOOL bIgnoreCase);
    virtual void RemoveChildAt(int nIndex);  // ignores an invalid index
    virtual void RemoveAllChildren();
    virtual BOOL DeleteChild(CTreeNode* pNode);
    virtual BOOL DeleteChild(LPCTSTR lpszKey, BOOL bIgnoreCase);
    virtual void DeleteChildAt(int nIndex);  // ignores an invalid index
    virtual void DeleteAllChildren();
    virtual BOOL Compare(const CTreeNode* pNode, BOOL bIgnoreCase) const;
    virtual BOOL CompareWithKey(const CTreeNode* pNode, BOOL bIgnoreCase) const;
    virtual BOOL CompareWithValue(const CTreeNode* pNode, BOOL bIgnoreCase) const;
    virtual CTreeNode* GetRoot();
    virtual const CTreeNode* GetRoot() const;
    // Nearest ancestor, starting with the parent.
    virtual CTreeNode* FindParent(const CRuntimeClass* pClass) const;
    virtual CTreeNode* FindParent(LPCTSTR lpszKey, BOOL bIgnoreCase) const;
    // Depth-first in pre-order; depth 0 searches the direct children, a negative depth has no
    // limit.
    virtual CTreeNode* FindChild(const CRuntimeClass* pClass, int nDepth) const;
    virtual CTreeNode* FindChild(LPCTSTR lpszKey, BOOL bIgnoreCase, int nDepth) const;
    // Append the matches in pre-order (no references taken); return the list's count.
    virtual int FindChildren(const CRuntimeClass* pClass, CTreeNodeList* pList, int nDepth) const;
    virtual int FindChildren(LPCTSTR lpszKey, CTreeNodeList* pList, BOOL bIgnoreCase, int nDepth) const;
    // Exchange sort by key; equal keys are exchanged in a descending sort.
    virtual void SortChildren(BOOL bAscending, BOOL bIgnoreCase, BOOL bRecursive);
    // A deep copy through the archive, without parent; the caller receives its one reference.
    // Null when the copy fails.
    virtual CTreeNode* Duplicate();

    // True when pNode is this node or lies in its subtree.
    BOOL Contains(const CTreeNode* pNode) const;
    // True when pNode is this node or one of its ancestors.
    BOOL IsSelfOrAncestor(const CTreeNode* pNode) const;
    // The child list, null while there are no children.
    CTreeNodeList* GetChildList() const { return m_pChildren; }

    void Serialize(CArchive& ar) override;

    static BOOL KeysEqual(const CString& a, LPCTSTR b, BOOL bIgnoreCase);

private:
    void LinkParent(CTreeNode* pParent);
    CTreeNodeList* EnsureChildList();
    void ReleaseChildListIfEmpty();
    void DetachChildList();

    CString m_strKey;
    CString m_strValue;
    CTreeNode* m_pParent = nullptr;
    CTreeNodeList* m_pChildren = nullptr;
    // Nodes whose parent link points here; their links are cleared when this node goes.
    std::vector<CTreeNode*> m_backLinks;

    // Set while the node is written or read: a node being read cannot turn up in its own
    // subtree, and a parent link is written only to a node whose writing encloses this one.
    bool m_bLoading = false;
    bool m_bStoring = false;
    friend class CTreeNodeList;
};

// Gives access to an owner's information tree.
class ITreeNodeAccessor {
public:
    // The root, without a reference taken.
    virtual CTreeNode* GetTreeNode() = 0;

protected:
    ~ITreeNodeAccessor() = default;
};

// Turns an attribute list of the older project format into nodes below pRoot: the version
// attribute (ID 39) becomes an "IMPORTED FILE VERSION" child of "IMPORTED FILE\UNKNOWN", any
// other an "UNKNOWN" child of "UNKNOWN", each with the attribute's value as text.
void ConvertTvDataListToTree(CTvDataList* pList, CTreeNode* pRoot);
