// CMElement: the element every project object is made of (kind code, name, parent link, an
// ordered child list that holds the children's references, searches, sorts, deep copy and the
// shared part of the archive form). CMElementList: the ordered list of element pointers used as
// child list, search result and automation collection.
//
// References: a new element holds one reference, owned by its creator until it is attached and
// by the parent's child list afterwards. Lists take no references themselves; a child list
// holds one per child, a search result none. A list handed to automation clients holds one per
// entry (SetHoldsReferences), so a client never reaches a freed element through it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"
#include "platform/com/AutomationDecl.h"
#include "platform/com/Variant.h"

class CArchive;
class CMElement;
class IApplication;
class IElementList;

// ---- dual interfaces --------------------------------------------------------------------------

inline constexpr IID IID_IElement = MakeGuid("{20FBA927-F79C-46FF-AA1E-E1D89A2AAD82}");
inline constexpr IID DIID_Element = MakeGuid("{CE850782-CFA8-40AD-A937-CAC1346A71F2}");
inline constexpr IID IID_IElementList = MakeGuid("{EA981361-B8B0-41FF-BF22-1E3DC413426E}");
inline constexpr IID DIID_ElementList = MakeGuid("{F114E31D-A7B6-4198-B5C9-13BDAE4FF592}");
inline constexpr IID IID_IApplication = MakeGuid("{1FF5E992-BF26-4DA7-A730-C1F88B8458A4}");

// Object parameters are taken as IDispatch; an IElement or IElementList pointer may be passed.
class IElement : public IDispatch {
public:
    STDMETHOD(get_Name)(BSTR* pName) PURE;
    STDMETHOD(put_Name)(BSTR name) PURE;
    STDMETHOD(get_ID)(LONG* pID) PURE;
    STDMETHOD(put_ID)(LONG id) PURE;
    STDMETHOD(get_Root)(IElement** ppRoot) PURE;
    STDMETHOD(get_Parent)(IElement** ppParent) PURE;
    STDMETHOD(put_Parent)(IDispatch* pParent) PURE;
    STDMETHOD(get_Child)(LONG index, IElement** ppChild) PURE;
    STDMETHOD(get_ChildCount)(LONG* pCount) PURE;
    STDMETHOD(get_CanEditName)(VARIANT_BOOL* pCan) PURE;
    STDMETHOD(get_CanDelete)(VARIANT_BOOL* pCan) PURE;
    STDMETHOD(get_Application)(IApplication** ppApp) PURE;
    STDMETHOD(AddChild)(IDispatch* pChild) PURE;
    STDMETHOD(DeleteChild)(VARIANT item) PURE;
    STDMETHOD(DeleteAll)() PURE;
    STDMETHOD(FindChildren)(LONG type, VARIANT value, VARIANT depth, IElementList** ppList) PURE;
    STDMETHOD(FindChild)(LONG type, VARIANT value, VARIANT depth, IElement** ppElement) PURE;
    STDMETHOD(FindParent)(LONG type, VARIANT value, IElement** ppElement) PURE;
    STDMETHOD(SortChildren)(LONG kind) PURE;
    STDMETHOD(Duplicate)(IElement** ppCopy) PURE;
    STDMETHOD(Do)(BSTR command, VARIANT p1, VARIANT p2, VARIANT p3, VARIANT p4, VARIANT p5, VARIANT p6, VARIANT p7,
                  VARIANT p8, VARIANT p9, VARIANT p10, VARIANT p11, VARIANT p12, VARIANT p13, VARIANT p14,
                  VARIANT p15, VARIANT p16, VARIANT p17, VARIANT p18, VARIANT p19, VARIANT p20,
                  VARIANT* pResult) PURE;

protected:
    ~IElement() = default;
};

class IElementList : public IDispatch {
public:
    STDMETHOD(get_Count)(LONG* pCount) PURE;
    STDMETHOD(put_Count)(LONG count) PURE;
    STDMETHOD(get_Item)(LONG index, IElement** ppElement) PURE;
    STDMETHOD(put_Item)(LONG index, IDispatch* pElement) PURE;
    STDMETHOD(get__NewEnum)(IUnknown** ppEnum) PURE;
    STDMETHOD(Add)(IDispatch* pElement, LONG* pIndex) PURE;
    STDMETHOD(Append)(IDispatch* pList, LONG* pIndex) PURE;
    STDMETHOD(Insert)(LONG index, IDispatch* pElement) PURE;
    STDMETHOD(Delete)(VARIANT item) PURE;
    STDMETHOD(DeleteAll)() PURE;
    STDMETHOD(Find)(LONG type, VARIANT value, VARIANT start, LONG* pIndex) PURE;

protected:
    ~IElementList() = default;
};

// ---------------------------------------------------------------------------------------------
class CMElementList : public CCmdTarget {
    DECLARE_DYNCREATE(CMElementList)
    friend class CMElement;
public:
    explicit CMElementList(int nInitialSize = 0);
    ~CMElementList() override;

    int Add(CMElement* pElement);
    // Appends what pList holds at the call; returns the old count.
    int Append(const CMElementList& list);
    // Below the count: inserts; at or beyond: grows to nIndex + 1 (new entries null).
    void InsertAt(int nIndex, CMElement* pElement);
    // No range check. bRelease gives the entry's reference back first.
    void RemoveAt(int nIndex, BOOL bRelease);
    void RemoveAll();   // releases nothing
    void ReleaseAll();  // gives back every entry's reference and nulls it; the length stays

    int GetCount() const { return static_cast<int>(m_array.size()); }
    int GetSize() const { return GetCount(); }
    // Grows by one at every change of the entries (an addition, a removal, a replacement, a
    // swap; one for a whole Append), so that a cache of the list tells when it is out of date.
    std::uint64_t GetChangeCount() const { return m_nChanges; }
    BOOL IsEmpty() const { return m_array.empty(); }
    CMElement* GetAt(int nIndex) const { return m_array[static_cast<std::size_t>(nIndex)]; }
    // The entry may be written through the reference, so the membership index is dropped.
    CMElement*& ElementAt(int nIndex);
    CMElement* operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, CMElement* pElement);
    // Grows with null entries or shrinks without releasing.
    void SetSize(int nNewSize);
    void Swap(int i, int j);  // no range check
    // The first position of the element; -1 when it is not in the list.
    int FindIndex(const CMElement* pElement) const;
    // Keeps a count of the entries by element from now on, so that FindIndex answers "not in
    // the list" without a scan (child lists, whose additions each check for a duplicate).
    void IndexMembers();
    int Find(const CMElement* pElement) const { return FindIndex(pElement); }

    // A counted list holds one reference per non-null entry; its automation members keep that
    // true and its destructor gives them back.
    void SetHoldsReferences(BOOL bHolds) { m_bHoldsRefs = bHolds; }
    BOOL HoldsReferences() const { return m_bHoldsRefs; }
    // Appends with a reference added when the list is counted.
    int AddCounted(CMElement* pElement);

    virtual BSTR GetClassName();

    // The list behind an IDispatch (or a dual pointer) of this program; null for any other.
    static CMElementList* FromDispatch(IDispatch* pDispatch);

protected:
    // ---- automation ---------------------------------------------------------------------------
    LONG AutoGetCount();
    void AutoSetCount(LONG nCount);
    IDispatch* AutoGetItem(LONG nIndex);
    void AutoSetItem(LONG nIndex, IDispatch* pElement);
    IUnknown* AutoGetNewEnum();
    LONG AutoAdd(IDispatch* pElement);
    LONG AutoAppend(IDispatch* pList);
    void AutoInsert(LONG nIndex, IDispatch* pElement);
    void AutoDelete(const VARIANT& item);
    void AutoDeleteAll();
    LONG AutoFind(LONG nType, const VARIANT& value, const VARIANT& start);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualMElementList, IElementList)
        STDMETHOD(get_Count)(LONG* pCount) override;
        STDMETHOD(put_Count)(LONG count) override;
        STDMETHOD(get_Item)(LONG index, IElement** ppElement) override;
        STDMETHOD(put_Item)(LONG index, IDispatch* pElement) override;
        STDMETHOD(get__NewEnum)(IUnknown** ppEnum) override;
        STDMETHOD(Add)(IDispatch* pElement, LONG* pIndex) override;
        STDMETHOD(Append)(IDispatch* pList, LONG* pIndex) override;
        STDMETHOD(Insert)(LONG index, IDispatch* pElement) override;
        STDMETHOD(Delete)(VARIANT item) override;
        STDMETHOD(DeleteAll)() override;
        STDMETHOD(Find)(LONG type, VARIANT value, VARIANT start, LONG* pIndex) override;
    END_DUAL_INTERFACE_PART(DualMElementList)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IElementList)

private:
    struct CMemberIndex;
    // Removes entry nIndex, giving its reference back when the list is counted.
    void DropAt(int nIndex);
    void IndexAdd(const CMElement* pElement);
    void IndexRemove(const CMElement* pElement);

    // The entries. Entries removed from the front are only passed over, until they are as many
    // as the rest: emptying a list from the front (RemoveAt(0) in a loop) costs the count removed,
    // where shifting the array for each would cost its square.
    class CEntries {
    public:
        std::size_t size() const { return m_v.size() - m_nFront; }
        bool empty() const { return size() == 0; }
        CMElement*& operator[](std::size_t i) { return m_v[m_nFront + i]; }
        CMElement* operator[](std::size_t i) const { return m_v[m_nFront + i]; }
        CMElement** begin() { return m_v.data() + m_nFront; }
        CMElement** end() { return m_v.data() + m_v.size(); }
        CMElement* const* begin() const { return m_v.data() + m_nFront; }
        CMElement* const* end() const { return m_v.data() + m_v.size(); }
        void push_back(CMElement* p) { m_v.push_back(p); }
        void assign(std::size_t n, CMElement* p) {
            m_v.assign(n, p);
            m_nFront = 0;
        }
        void clear() {
            m_v.clear();
            m_nFront = 0;
        }
        void resize(std::size_t n, CMElement* p) {
            Compact();
            m_v.resize(n, p);
        }
        void insert(CMElement** pAt, CMElement* p) {
            const std::size_t i = static_cast<std::size_t>(pAt - begin());
            Compact();
            m_v.insert(m_v.begin() + static_cast<std::ptrdiff_t>(i), p);
        }
        void append(CMElement* const* pFirst, CMElement* const* pLast) { m_v.insert(m_v.end(), pFirst, pLast); }
        void erase(CMElement** pAt) {
            const std::size_t i = static_cast<std::size_t>(pAt - begin());
            if (i > 0) {
                m_v.erase(m_v.begin() + static_cast<std::ptrdiff_t>(m_nFront + i));
            } else if (++m_nFront >= size()) {
                Compact();
            }
        }
        // Hands the entries over to v (and takes v's).
        void swap(std::vector<CMElement*>& v) {
            Compact();
            m_v.swap(v);
        }

    private:
        void Compact() {
            m_v.erase(m_v.begin(), m_v.begin() + static_cast<std::ptrdiff_t>(m_nFront));
            m_nFront = 0;
        }
        std::vector<CMElement*> m_v;
        std::size_t m_nFront = 0;
    };
    CEntries m_array;
    std::uint64_t m_nChanges = 0;
    BOOL m_bHoldsRefs = FALSE;
    // Non-null entries by element with their number of places; null until IndexMembers.
    std::unique_ptr<CMemberIndex> m_pIndex;
};

// ---------------------------------------------------------------------------------------------
class CMElement : public CCmdTarget {
    DECLARE_SERIAL(CMElement)
public:
    CMElement();  // for loading: empty name, no parent, kind -1
    CMElement(LPCTSTR lpszName, CMElement* pParent, int nID);
    ~CMElement() override;

    // ---- fields ---------------------------------------------------------------------------
    int GetID() const { return m_nID; }
    void SetID(int nID) { m_nID = nID; }
    const CString& GetName() const { return m_strName; }
    void SetName(LPCTSTR lpszName) { m_strName = lpszName; }
    void SetElementName(LPCTSTR lpszName) { m_strName = lpszName; }
    CMElement* GetParent() const { return m_pParent; }
    // A plain back pointer that holds no reference; it is cleared when the parent is destroyed.
    void SetParent(CMElement* pParent);
    int GetChildCount() const { return m_pFamily ? m_pFamily->children.GetCount() : 0; }
    // The change count of the child list (CMElementList::GetChangeCount); 0 before any child.
    std::uint64_t GetChildChanges() const { return m_pFamily ? m_pFamily->children.GetChangeCount() : 0; }
    BOOL CanEditName() const { return m_bCanEditName; }
    BOOL CanDelete() const { return m_bCanDelete; }
    CMElementList& GetChildList() { return Family().children; }
    // Without children yet: an empty list shared by all such elements.
    const CMElementList& GetChildList() const;

    // ---- children ---------------------------------------------------------------------------
    CMElement* GetChild(int nIndex) const { return m_pFamily ? m_pFamily->children.GetAt(nIndex) : nullptr; }
    // Appends without taking a reference. Nothing changes when the element is already a child,
    // or when attaching it would make an element its own ancestor (see WouldCreateCycle).
    virtual void AddChild(CMElement* pElement);
    // Appends an element that is neither a child nor an ancestor of this one (one just made, as a
    // reader makes them) without AddChild's tests, which for a long list each probe its member
    // index. The member index is dropped; the next AddChild makes it again, all at once.
    void AppendNewChild(CMElement* pElement);
    virtual BOOL RemoveChildAt(int nIndex, BOOL bRelease);
    virtual BOOL RemoveChild(CMElement* pElement, BOOL bRelease);
    virtual void RemoveAllChildren();
    // Whether the child is part of this element's structure (a part it finds by its place and
    // its file form writes in place), which the removal members of automation refuse to take
    // out. None by default.
    virtual BOOL IsStructuralChild(const CMElement* pChild) const { return FALSE; }
    // Whether automation may add children: not to an element whose children are all its structure
    // (its file form writes exactly those). TRUE by default.
    virtual BOOL TakesNewChildren() const { return TRUE; }
    // Refuses (dispatch error 2 with message 9741, naming the child and this element) removing a
    // structural child through automation; pChild null stands for every child.
    void CheckRemovableChild(const CMElement* pChild) const;
    // Moves the element (with its one reference) from its parent to this element.
    BOOL MoveChild(CMElement* pElement);
    // True when attaching pElement below this element would close a loop: pElement is this
    // element, an ancestor of it through Parent, or holds it somewhere in its subtree.
    BOOL WouldCreateCycle(const CMElement* pElement) const;

    // ---- searches (the element itself is level 0; a negative depth has no limit) ------------
    CMElement* FindByName(LPCTSTR lpszText, int nDepth = -1, BOOL bExact = TRUE);
    CMElement* FindByID(int nID, int nDepth = -1);
    CMElement* FindByClass(const CRuntimeClass* pClass, int nDepth = -1);
    void CollectByName(LPCTSTR lpszText, CMElementList& list, int nDepth = -1, BOOL bExact = TRUE);
    void CollectByID(int nID, CMElementList& list, int nDepth = -1);
    void CollectByClass(const CRuntimeClass* pClass, CMElementList& list, int nDepth = -1);
    // nMode: 1 exact, 0 substring, other values match nothing. The list stays valid until the
    // next call on this element.
    CMElementList& FindAllByName(LPCTSTR lpszText, int nDepth, int nMode);
    BOOL Contains(const CMElement* pElement) const;
    CMElement* GetRoot();
    CMElement* FindAncestorByClass(const CRuntimeClass* pClass) const;
    CMElement* FindAncestorByName(LPCTSTR lpszText) const;
    CMElement* FindAncestorByID(int nID) const;

    // Name tests of the searches: exact is ASCII case-insensitive equality, otherwise
    // case-sensitive containment (an empty text is in every name).
    static BOOL MatchName(const CString& strName, LPCTSTR lpszText, BOOL bExact);

    // ---- order, copies, names -----------------------------------------------------------------
    virtual void SortByID();
    virtual void SortByName();
    // Deep copy through the archive. The copy's parent is pParent, or this element's parent
    // when pParent is null; it is attached nowhere and holds one reference for the caller.
    virtual CMElement* Duplicate(CMElement* pParent);
    void MakeUniqueName(CString& strName);

    // The runtime class name as a new automation string.
    virtual BSTR GetClassName();
    // Adds a reference and gives it back: the count held before the call.
    using CCmdTarget::GetRefCount;
    virtual DWORD GetRefCount();
    // The generic command of automation clients; the base class supports none.
    virtual VARIANT Do(LPCTSTR lpszCommand, VARIANT* p1, VARIANT* p2, VARIANT* p3, VARIANT* p4, VARIANT* p5,
                       VARIANT* p6, VARIANT* p7, VARIANT* p8, VARIANT* p9, VARIANT* p10, VARIANT* p11, VARIANT* p12,
                       VARIANT* p13, VARIANT* p14, VARIANT* p15, VARIANT* p16, VARIANT* p17, VARIANT* p18,
                       VARIANT* p19, VARIANT* p20);

    void Serialize(CArchive& ar) override;

    // The element behind an IDispatch (or a dual pointer) of this program; null for any other.
    static CMElement* FromDispatch(IDispatch* pDispatch);

protected:
    // For classes that keep children: stores each child as an object record, or loads the
    // stored number of children, sets their parent and attaches them.
    void SerializeChildren(CArchive& ar);
    // Called by SerializeChildren after each child was stored or loaded (progress reports).
    virtual void OnChildSerialized() {}

    // ---- automation -----------------------------------------------------------------------------
    LONG AutoGetRefCount();
    CString AutoGetName();
    void AutoSetName(LPCTSTR lpszName);
    LONG AutoGetID();
    void AutoSetID(LONG nID);
    IDispatch* AutoGetRoot();
    IDispatch* AutoGetParent();
    void AutoSetParent(IDispatch* pParent);
    IDispatch* AutoGetChild(LONG nIndex);
    LONG AutoGetChildCount();
    BOOL AutoGetCanEditName();
    BOOL AutoGetCanDelete();
    IDispatch* AutoGetApplication();
    void AutoAddChild(IDispatch* pChild);
    void AutoDeleteChild(const VARIANT& item);
    void AutoDeleteAll();
    IDispatch* AutoFindChildren(LONG nType, const VARIANT& value, const VARIANT& depth);
    IDispatch* AutoFindChild(LONG nType, const VARIANT& value, const VARIANT& depth);
    IDispatch* AutoFindParent(LONG nType, const VARIANT& value);
    void AutoSortChildren(LONG nKind);
    IDispatch* AutoDuplicate(const VARIANT& parent);
    IDispatch* AutoFindOneName(LPCTSTR lpszName, const VARIANT& depth, const VARIANT& exact);
    IDispatch* AutoFindOneID(LONG nID, const VARIANT& depth);
    LONG AutoFindName(LPCTSTR lpszName, IDispatch* pList, const VARIANT& depth, const VARIANT& exact);
    LONG AutoFindID(LONG nID, IDispatch* pList, const VARIANT& depth);
    IDispatch* AutoFindName2(LPCTSTR lpszName, const VARIANT& depth, const VARIANT& exact);
    IDispatch* AutoFindID2(LONG nID, const VARIANT& depth);
    void AutoSortByID();
    void AutoSortByName();
    BOOL AutoRemove(const VARIANT& item, const VARIANT& release);
    void AutoRemoveAll(const VARIANT& release);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualMElement, IElement)
        STDMETHOD(get_Name)(BSTR* pName) override;
        STDMETHOD(put_Name)(BSTR name) override;
        STDMETHOD(get_ID)(LONG* pID) override;
        STDMETHOD(put_ID)(LONG id) override;
        STDMETHOD(get_Root)(IElement** ppRoot) override;
        STDMETHOD(get_Parent)(IElement** ppParent) override;
        STDMETHOD(put_Parent)(IDispatch* pParent) override;
        STDMETHOD(get_Child)(LONG index, IElement** ppChild) override;
        STDMETHOD(get_ChildCount)(LONG* pCount) override;
        STDMETHOD(get_CanEditName)(VARIANT_BOOL* pCan) override;
        STDMETHOD(get_CanDelete)(VARIANT_BOOL* pCan) override;
        STDMETHOD(get_Application)(IApplication** ppApp) override;
        STDMETHOD(AddChild)(IDispatch* pChild) override;
        STDMETHOD(DeleteChild)(VARIANT item) override;
        STDMETHOD(DeleteAll)() override;
        STDMETHOD(FindChildren)(LONG type, VARIANT value, VARIANT depth, IElementList** ppList) override;
        STDMETHOD(FindChild)(LONG type, VARIANT value, VARIANT depth, IElement** ppElement) override;
        STDMETHOD(FindParent)(LONG type, VARIANT value, IElement** ppElement) override;
        STDMETHOD(SortChildren)(LONG kind) override;
        STDMETHOD(Duplicate)(IElement** ppCopy) override;
        STDMETHOD(Do)(BSTR command, VARIANT p1, VARIANT p2, VARIANT p3, VARIANT p4, VARIANT p5, VARIANT p6,
                      VARIANT p7, VARIANT p8, VARIANT p9, VARIANT p10, VARIANT p11, VARIANT p12, VARIANT p13,
                      VARIANT p14, VARIANT p15, VARIANT p16, VARIANT p17, VARIANT p18, VARIANT p19, VARIANT p20,
                      VARIANT* pResult) override;
    END_DUAL_INTERFACE_PART(DualMElement)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IElement)

    int m_nID = -1;
    BOOL m_bCanEditName = FALSE;
    CString m_strName;
    // The stored child count between the element part and the child loop of a load; otherwise
    // the child list's length.
    DWORD m_nChildCount = 0;
    BOOL m_bCanDelete = FALSE;

private:
    // What only a parent needs: most elements of a large model are leaves, so it is made when
    // the element first gets a child, a child link, a search or a caller of its child list.
    struct SFamily {
        CMElementList children;
        // Elements whose parent link points here; their links are cleared when this one goes.
        std::vector<CMElement*> backLinks;
        std::unique_ptr<CMElementList> pSearchList;  // the result of FindAllByName
        // Set while the destructor releases the children: a link to this element is then
        // cleared without the bookkeeping of backLinks, which go all at once.
        bool bReleasing = false;
    };

    void Construct();
    // The destructor's part for a parent: clears the links to it and releases the children.
    void ReleaseFamily();
    template <class Pred> CMElement* FindFirst(Pred pred, int nDepth);
    template <class Pred> void Collect(Pred pred, CMElementList& list, int nDepth);
    template <class Less> void ExchangeSort(Less greater);
    SFamily& Family();
    // The first place of the element among the children; -1 when it is not a child.
    int ChildIndex(const CMElement* pElement) const { return m_pFamily ? m_pFamily->children.FindIndex(pElement) : -1; }

    CMElement* m_pParent = nullptr;
    std::unique_ptr<SFamily> m_pFamily;
    std::uint32_t m_nLinkSlot = 0;  // this element's place in its parent's back links
    // Set while this element reads its children, so that a damaged archive cannot make an
    // element that is still being read a child of its own descendant.
    bool m_bReadingChildren = false;
};

// Sets *ppOut to pDispatch queried for iid (null when pDispatch is null or lacks it) and
// releases pDispatch: how dual methods hand out the objects their members return.
void QueryResult(IDispatch* pDispatch, REFIID iid, void** ppOut);

// Null-tolerant reference helpers; -1 for null.
LONG SafeRelease(IUnknown* pUnknown);
LONG SafeExternalAddRef(CCmdTarget* pTarget);
LONG SafeExternalRelease(CCmdTarget* pTarget);

// Locked-object registers. The hooks are called by the automation objects and record nothing.
void RegisterLockedObject(CCmdTarget* pTarget);
void UnregisterLockedObject(CCmdTarget* pTarget);
void ClearLockedObjects();
void DumpLockedObjects(LPCTSTR lpszPath);
