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
#include "platform/com/AutomationDecl.h"
#include "platform/com/Variant.h"

class CArchive;
class CTreeNode;
class CTvDataList;

// The dual interfaces of the nodes and node lists.
class ITreeNodeList;
class ITreeNode : public IDispatch {
public:
    STDMETHOD(get_ClassName)(BSTR* pVal) PURE;
    STDMETHOD(get_Key)(BSTR* pVal) PURE;
    STDMETHOD(put_Key)(BSTR newVal) PURE;
    STDMETHOD(get_Value)(BSTR* pVal) PURE;
    STDMETHOD(put_Value)(BSTR newVal) PURE;
    STDMETHOD(get_Parent)(ITreeNode** ppVal) PURE;
    STDMETHOD(put_Parent)(ITreeNode* newVal) PURE;
    STDMETHOD(get_ChildCount)(LONG* pVal) PURE;
    STDMETHOD(get_Child)(VARIANT item, VARIANT ignoreCase, ITreeNode** ppVal) PURE;
    STDMETHOD(get_Root)(ITreeNode** ppVal) PURE;
    STDMETHOD(AddChild)(VARIANT item, VARIANT value, VARIANT className, VARIANT* pResult) PURE;
    STDMETHOD(DeleteChild)(VARIANT item, VARIANT ignoreCase, VARIANT* pResult) PURE;
    STDMETHOD(DeleteAllChildren)() PURE;
    STDMETHOD(Compare)(VARIANT node, VARIANT ignoreCase, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(CompareWithKey)(VARIANT node, VARIANT ignoreCase, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(CompareWithValue)(VARIANT node, VARIANT ignoreCase, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(FindParent)(VARIANT key, VARIANT ignoreCase, ITreeNode** ppVal) PURE;
    STDMETHOD(FindChild)(VARIANT key, VARIANT ignoreCase, VARIANT depth, ITreeNode** ppVal) PURE;
    STDMETHOD(FindChildren)(VARIANT key, VARIANT ignoreCase, VARIANT depth, ITreeNodeList** ppVal) PURE;
    STDMETHOD(GetNode)(VARIANT path, VARIANT ignoreCase, VARIANT create, VARIANT className, ITreeNode** ppVal) PURE;
    STDMETHOD(SortChildren)(VARIANT_BOOL ascending, VARIANT ignoreCase, VARIANT recursive) PURE;

protected:
    ~ITreeNode() = default;
};

class ITreeNodeList : public IDispatch {
public:
    STDMETHOD(get_ClassName)(BSTR* pVal) PURE;
    STDMETHOD(get_Count)(LONG* pVal) PURE;
    STDMETHOD(get_Item)(LONG index, ITreeNode** ppVal) PURE;
    STDMETHOD(put_Item)(LONG index, ITreeNode* newVal) PURE;
    STDMETHOD(get__NewEnum)(IUnknown** ppVal) PURE;
    STDMETHOD(Add)(VARIANT node, LONG* pIndex) PURE;
    STDMETHOD(Insert)(LONG index, VARIANT node) PURE;
    STDMETHOD(Delete)(VARIANT item, VARIANT ignoreCase, VARIANT* pResult) PURE;
    STDMETHOD(DeleteAll)() PURE;
    STDMETHOD(Find)(VARIANT item, VARIANT ignoreCase, VARIANT start, LONG* pIndex) PURE;
    STDMETHOD(GetNode)(VARIANT key, VARIANT ignoreCase, VARIANT start, ITreeNode** ppVal) PURE;

protected:
    ~ITreeNodeList() = default;
};

inline constexpr IID IID_ITreeNode = MakeGuid("{273DC8B0-9D3A-49B8-9A6D-EC5D3564CE73}");
inline constexpr IID DIID_TreeNode = MakeGuid("{B088B4AB-5B1A-4AF6-B28D-DD40CED290DC}");
inline constexpr IID IID_ITreeNodeList = MakeGuid("{B6121942-99B1-4CA5-B7F7-0B283F039788}");
inline constexpr IID DIID_TreeNodeList = MakeGuid("{ADE3E8BE-08CF-423C-9268-371D07A4EF5D}");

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

    // ---- automation (arguments are checked before anything changes; object results carry a
    // reference for the client; the list keeps one reference per entry it is given) -------------
    CString GetClassNameText() const { return GetRuntimeClass()->m_lpszClassName; }
    IDispatch* DispGetItem(LONG nIndex);
    void DispSetItem(LONG nIndex, IDispatch* pNode);
    IUnknown* DispGetNewEnum();
    LONG DispAdd(const VARIANT& node);
    void DispInsert(LONG nIndex, const VARIANT& node);
    VARIANT DispDelete(const VARIANT& item, const VARIANT& ignoreCase);
    LONG DispFind(const VARIANT& item, const VARIANT& ignoreCase, const VARIANT& start);
    IDispatch* DispGetNode(const VARIANT& key, const VARIANT& ignoreCase, const VARIANT& start);

private:
    // Makes the list hold a reference on each entry (automation members store with one).
    void EnsureCounted();

    std::vector<CTreeNode*> m_nodes;
    BOOL m_bHoldsRefs = FALSE;
    bool m_bLoading = false;
    friend class CTreeNode;

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

    BEGIN_DUAL_INTERFACE_PART(DualTreeNodeList, ITreeNodeList)
        STDMETHOD(get_ClassName)(BSTR* pVal) override;
        STDMETHOD(get_Count)(LONG* pVal) override;
        STDMETHOD(get_Item)(LONG index, ITreeNode** ppVal) override;
        STDMETHOD(put_Item)(LONG index, ITreeNode* newVal) override;
        STDMETHOD(get__NewEnum)(IUnknown** ppVal) override;
        STDMETHOD(Add)(VARIANT node, LONG* pIndex) override;
        STDMETHOD(Insert)(LONG index, VARIANT node) override;
        STDMETHOD(Delete)(VARIANT item, VARIANT ignoreCase, VARIANT* pResult) override;
        STDMETHOD(DeleteAll)() override;
        STDMETHOD(Find)(VARIANT item, VARIANT ignoreCase, VARIANT start, LONG* pIndex) override;
        STDMETHOD(GetNode)(VARIANT key, VARIANT ignoreCase, VARIANT start, ITreeNode** ppVal) override;
    END_DUAL_INTERFACE_PART(DualTreeNodeList)

    DECLARE_SUPPORT_ERROR_INFO_PART(IID_ITreeNodeList)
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

    // ---- automation (arguments are checked first to last before anything changes; object
    // results carry a reference for the client) ---------------------------------------------------
    CString GetClassNameText() const { return GetRuntimeClass()->m_lpszClassName; }
    CString DispGetKey() { return GetKey(); }
    void DispSetKey(LPCTSTR lpszKey) { SetKey(lpszKey); }
    CString DispGetValue() { return GetValue(); }
    void DispSetValue(LPCTSTR lpszValue) { SetValue(lpszValue); }
    IDispatch* DispGetParent();
    // Links the node as parent (no list changes, no reference: the link is cleared when the
    // parent goes); a link that would make this node its own ancestor is refused.
    void DispSetParent(IDispatch* pParent);
    IDispatch* DispGetChild(const VARIANT& item, const VARIANT& ignoreCase);
    IDispatch* DispGetRoot();
    VARIANT DispAddChild(const VARIANT& item, const VARIANT& value, const VARIANT& className);
    VARIANT DispDeleteChild(const VARIANT& item, const VARIANT& ignoreCase);
    BOOL DispCompare(const VARIANT& node, const VARIANT& ignoreCase);
    BOOL DispCompareWithKey(const VARIANT& node, const VARIANT& ignoreCase);
    BOOL DispCompareWithValue(const VARIANT& node, const VARIANT& ignoreCase);
    IDispatch* DispFindParent(const VARIANT& key, const VARIANT& ignoreCase);
    IDispatch* DispFindChild(const VARIANT& key, const VARIANT& ignoreCase, const VARIANT& depth);
    // A new list holding a reference on each node it lists.
    IDispatch* DispFindChildren(const VARIANT& key, const VARIANT& ignoreCase, const VARIANT& depth);
    IDispatch* DispGetNode(const VARIANT& path, const VARIANT& ignoreCase, const VARIANT& create, const VARIANT& className);
    void DispSortChildren(BOOL bAscending, const VARIANT& ignoreCase, const VARIANT& recursive);

private:
    // The node an argument names, after the null and class tests at nPos; the argument is
    // no object at all when bIsObject comes back false.
    static CTreeNode* NodeArgument(const VARIANT& arg, int nPos, BOOL& bIsObject);
    static CTreeNode* RequiredNode(const VARIANT& arg, int nPos);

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

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

    BEGIN_DUAL_INTERFACE_PART(DualTreeNode, ITreeNode)
        STDMETHOD(get_ClassName)(BSTR* pVal) override;
        STDMETHOD(get_Key)(BSTR* pVal) override;
        STDMETHOD(put_Key)(BSTR newVal) override;
        STDMETHOD(get_Value)(BSTR* pVal) override;
        STDMETHOD(put_Value)(BSTR newVal) override;
        STDMETHOD(get_Parent)(ITreeNode** ppVal) override;
        STDMETHOD(put_Parent)(ITreeNode* newVal) override;
        STDMETHOD(get_ChildCount)(LONG* pVal) override;
        STDMETHOD(get_Child)(VARIANT item, VARIANT ignoreCase, ITreeNode** ppVal) override;
        STDMETHOD(get_Root)(ITreeNode** ppVal) override;
        STDMETHOD(AddChild)(VARIANT item, VARIANT value, VARIANT className, VARIANT* pResult) override;
        STDMETHOD(DeleteChild)(VARIANT item, VARIANT ignoreCase, VARIANT* pResult) override;
        STDMETHOD(DeleteAllChildren)() override;
        STDMETHOD(Compare)(VARIANT node, VARIANT ignoreCase, VARIANT_BOOL* pResult) override;
        STDMETHOD(CompareWithKey)(VARIANT node, VARIANT ignoreCase, VARIANT_BOOL* pResult) override;
        STDMETHOD(CompareWithValue)(VARIANT node, VARIANT ignoreCase, VARIANT_BOOL* pResult) override;
        STDMETHOD(FindParent)(VARIANT key, VARIANT ignoreCase, ITreeNode** ppVal) override;
        STDMETHOD(FindChild)(VARIANT key, VARIANT ignoreCase, VARIANT depth, ITreeNode** ppVal) override;
        STDMETHOD(FindChildren)(VARIANT key, VARIANT ignoreCase, VARIANT depth, ITreeNodeList** ppVal) override;
        STDMETHOD(GetNode)(VARIANT path, VARIANT ignoreCase, VARIANT create, VARIANT className, ITreeNode** ppVal) override;
        STDMETHOD(SortChildren)(VARIANT_BOOL ascending, VARIANT ignoreCase, VARIANT recursive) override;
    END_DUAL_INTERFACE_PART(DualTreeNode)

    DECLARE_SUPPORT_ERROR_INFO_PART(IID_ITreeNode)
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
