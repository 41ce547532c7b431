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

#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"

class CArchive;
class CMElement;
class IUnknown;

// ---------------------------------------------------------------------------------------------
class CMElementList : public CCmdTarget {
    DECLARE_DYNCREATE(CMElementList)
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
    BOOL IsEmpty() const { return m_array.empty(); }
    CMElement* GetAt(int nIndex) const { return m_array[static_cast<std::size_t>(nIndex)]; }
    CMElement*& ElementAt(int nIndex) { return m_array[static_cast<std::size_t>(nIndex)]; }
    CMElement* operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, CMElement* pElement) { m_array[static_cast<std::size_t>(nIndex)] = pElement; }
    // Grows with null entries or shrinks without releasing.
    void SetSize(int nNewSize);
    void Swap(int i, int j);  // no range check
    int FindIndex(const CMElement* pElement) const;
    int Find(const CMElement* pElement) const { return FindIndex(pElement); }

    // A counted list holds one reference per non-null entry; its automation members keep that
    // true and its destructor gives them back.
    void SetHoldsReferences(BOOL bHolds) { m_bHoldsRefs = bHolds; }
    BOOL HoldsReferences() const { return m_bHoldsRefs; }
    // Appends with a reference added when the list is counted.
    int AddCounted(CMElement* pElement);

    virtual CString GetClassNameText() const { return "CMElementList"; }

private:
    std::vector<CMElement*> m_array;
    BOOL m_bHoldsRefs = FALSE;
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
    int GetChildCount() const { return m_Children.GetCount(); }
    BOOL CanEditName() const { return m_bCanEditName; }
    BOOL CanDelete() const { return m_bCanDelete; }
    CMElementList& GetChildList() { return m_Children; }
    const CMElementList& GetChildList() const { return m_Children; }

    // ---- children ---------------------------------------------------------------------------
    CMElement* GetChild(int nIndex) const { return m_Children.GetAt(nIndex); }
    // Appends without taking a reference. Nothing changes when the element is already a child,
    // or when attaching it would make an element its own ancestor (see WouldCreateCycle).
    virtual void AddChild(CMElement* pElement);
    virtual BOOL RemoveChildAt(int nIndex, BOOL bRelease);
    virtual BOOL RemoveChild(CMElement* pElement, BOOL bRelease);
    virtual void RemoveAllChildren();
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

    virtual CString GetClassNameText() const;
    // Adds a reference and gives it back: the count held before the call.
    using CCmdTarget::GetRefCount;
    virtual DWORD GetRefCount();

    void Serialize(CArchive& ar) override;

protected:
    // For classes that keep children: stores each child as an object record, or loads the
    // stored number of children, sets their parent and attaches them.
    void SerializeChildren(CArchive& ar);

    int m_nID = -1;
    CString m_strName;
    // The stored child count between the element part and the child loop of a load; otherwise
    // the child list's length.
    DWORD m_nChildCount = 0;
    BOOL m_bCanEditName = FALSE;
    BOOL m_bCanDelete = FALSE;

private:
    void Construct();
    template <class Pred> CMElement* FindFirst(Pred pred, int nDepth);
    template <class Pred> void Collect(Pred pred, CMElementList& list, int nDepth);
    template <class Less> void ExchangeSort(Less greater);

    CMElementList m_Children;
    CMElement* m_pParent = nullptr;
    // Set while this element reads its children, so that a damaged archive cannot make an
    // element that is still being read a child of its own descendant.
    bool m_bReadingChildren = false;
    // Elements whose parent link points here; their links are cleared when this one goes.
    std::vector<CMElement*> m_backLinks;
    CMElementList m_SearchList;
};

// Null-tolerant reference helpers; -1 for null.
LONG SafeRelease(IUnknown* pUnknown);
LONG SafeExternalAddRef(CCmdTarget* pTarget);
LONG SafeExternalRelease(CCmdTarget* pTarget);

// Locked-object registers. The hooks are called by the automation objects and record nothing.
void RegisterLockedObject(CCmdTarget* pTarget);
void UnregisterLockedObject(CCmdTarget* pTarget);
void ClearLockedObjects();
void DumpLockedObjects(LPCTSTR lpszPath);
