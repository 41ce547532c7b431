#include "core/MElement.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/GlobalMemory.h"
#include "platform/com/Unknown.h"

// ---------------------------------------------------------------------------------------------
// CMElementList

IMPLEMENT_DYNCREATE(CMElementList, CCmdTarget)

CMElementList::CMElementList(int nInitialSize) {
    if (nInitialSize > 0) m_array.assign(static_cast<std::size_t>(nInitialSize), nullptr);
    EnableAutomation();
    RegisterLockedObject(this);
}

CMElementList::~CMElementList() {
    if (m_bHoldsRefs) {
        std::vector<CMElement*> entries;
        entries.swap(m_array);
        for (CMElement* p : entries) SafeExternalRelease(p);
    }
    UnregisterLockedObject(this);
}

int CMElementList::Add(CMElement* pElement) {
    m_array.push_back(pElement);
    return GetCount() - 1;
}

int CMElementList::AddCounted(CMElement* pElement) {
    if (m_bHoldsRefs) SafeExternalAddRef(pElement);
    return Add(pElement);
}

int CMElementList::Append(const CMElementList& list) {
    int nOld = GetCount();
    // Copy first: the list may be this one.
    std::vector<CMElement*> entries(list.m_array);
    m_array.insert(m_array.end(), entries.begin(), entries.end());
    return nOld;
}

void CMElementList::InsertAt(int nIndex, CMElement* pElement) {
    if (nIndex < 0) nIndex = 0;
    if (nIndex < GetCount()) {
        m_array.insert(m_array.begin() + nIndex, pElement);
    } else {
        m_array.resize(static_cast<std::size_t>(nIndex) + 1, nullptr);
        m_array[static_cast<std::size_t>(nIndex)] = pElement;
    }
}

void CMElementList::RemoveAt(int nIndex, BOOL bRelease) {
    CMElement* p = m_array[static_cast<std::size_t>(nIndex)];
    m_array.erase(m_array.begin() + nIndex);
    if (bRelease) SafeExternalRelease(p);
}

void CMElementList::RemoveAll() { m_array.clear(); }

void CMElementList::ReleaseAll() {
    for (auto& p : m_array) {
        CMElement* q = p;
        p = nullptr;
        SafeExternalRelease(q);
    }
}

void CMElementList::SetSize(int nNewSize) {
    m_array.resize(static_cast<std::size_t>(std::max(nNewSize, 0)), nullptr);
}

void CMElementList::Swap(int i, int j) { std::swap(m_array[static_cast<std::size_t>(i)], m_array[static_cast<std::size_t>(j)]); }

int CMElementList::FindIndex(const CMElement* pElement) const {
    auto it = std::find(m_array.begin(), m_array.end(), pElement);
    return it == m_array.end() ? -1 : static_cast<int>(it - m_array.begin());
}

// ---------------------------------------------------------------------------------------------
// CMElement

CMElement::CMElement() { Construct(); }

CMElement::CMElement(LPCTSTR lpszName, CMElement* pParent, int nID) : m_nID(nID), m_strName(lpszName) {
    Construct();
    SetParent(pParent);
}

void CMElement::Construct() {
    EnableAutomation();
    RegisterLockedObject(this);
}

CMElement::~CMElement() {
    m_SearchList.RemoveAll();
    for (CMElement* p : m_backLinks) p->m_pParent = nullptr;
    m_backLinks.clear();
    SetParent(nullptr);
    CMElement::RemoveAllChildren();
    UnregisterLockedObject(this);
}

void CMElement::SetParent(CMElement* pParent) {
    if (pParent == m_pParent) return;
    if (m_pParent) {
        auto& links = m_pParent->m_backLinks;
        auto it = std::find(links.begin(), links.end(), this);
        if (it != links.end()) links.erase(it);
    }
    m_pParent = pParent;
    if (pParent) pParent->m_backLinks.push_back(this);
}

BOOL CMElement::WouldCreateCycle(const CMElement* pElement) const {
    if (!pElement) return FALSE;
    for (const CMElement* p = this; p; p = p->m_pParent)
        if (p == pElement) return TRUE;
    return pElement->Contains(this);
}

void CMElement::AddChild(CMElement* pElement) {
    if (!pElement || m_Children.FindIndex(pElement) >= 0 || WouldCreateCycle(pElement)) return;
    m_Children.Add(pElement);
    m_nChildCount = static_cast<DWORD>(m_Children.GetCount());
}

BOOL CMElement::RemoveChildAt(int nIndex, BOOL bRelease) {
    if (static_cast<unsigned>(nIndex) >= static_cast<unsigned>(m_Children.GetCount())) return FALSE;
    CMElement* pChild = m_Children.GetAt(nIndex);
    m_Children.RemoveAt(nIndex, FALSE);
    m_nChildCount = static_cast<DWORD>(m_Children.GetCount());
    if (bRelease) SafeExternalRelease(pChild);
    return TRUE;
}

BOOL CMElement::RemoveChild(CMElement* pElement, BOOL bRelease) {
    int nIndex = m_Children.FindIndex(pElement);
    if (nIndex < 0) return FALSE;
    return RemoveChildAt(nIndex, bRelease);
}

void CMElement::RemoveAllChildren() {
    CMElementList children;
    children.Append(m_Children);
    m_Children.RemoveAll();
    m_nChildCount = 0;
    for (int i = 0; i < children.GetCount(); i++) {
        SafeExternalRelease(children.GetAt(i));
    }
    children.RemoveAll();
}

BOOL CMElement::MoveChild(CMElement* pElement) {
    if (!pElement) return FALSE;
    CMElement* pOld = pElement->m_pParent;
    if (!pOld || pOld == this || WouldCreateCycle(pElement)) return FALSE;
    pElement->SetParent(this);
    AddChild(pElement);
    return pOld->RemoveChild(pElement, FALSE);
}

// ---- searches --------------------------------------------------------------------------------

BOOL CMElement::MatchName(const CString& strName, LPCTSTR lpszText, BOOL bExact) {
    if (!lpszText) lpszText = "";
    if (bExact) return strName.CompareNoCase(lpszText) == 0;
    return std::strstr(strName.GetString(), lpszText) != nullptr;
}

static int NextDepth(int nDepth) { return nDepth < 0 ? -1 : nDepth - 1; }

template <class Pred>
CMElement* CMElement::FindFirst(Pred pred, int nDepth) {
    if (pred(this)) return this;
    if (nDepth == 0) return nullptr;
    for (int i = 0; i < m_Children.GetCount(); i++) {
        CMElement* pChild = m_Children.GetAt(i);
        if (!pChild) continue;
        if (CMElement* p = pChild->FindFirst(pred, NextDepth(nDepth))) return p;
    }
    return nullptr;
}

template <class Pred>
void CMElement::Collect(Pred pred, CMElementList& list, int nDepth) {
    if (pred(this)) list.Add(this);
    if (nDepth == 0) return;
    for (int i = 0; i < m_Children.GetCount(); i++)
        if (CMElement* pChild = m_Children.GetAt(i)) pChild->Collect(pred, list, NextDepth(nDepth));
}

CMElement* CMElement::FindByName(LPCTSTR lpszText, int nDepth, BOOL bExact) {
    return FindFirst([&](CMElement* p) { return MatchName(p->m_strName, lpszText, bExact); }, nDepth);
}

CMElement* CMElement::FindByID(int nID, int nDepth) {
    return FindFirst([&](CMElement* p) { return p->m_nID == nID; }, nDepth);
}

CMElement* CMElement::FindByClass(const CRuntimeClass* pClass, int nDepth) {
    return FindFirst([&](CMElement* p) { return pClass && p->IsKindOf(pClass); }, nDepth);
}

void CMElement::CollectByName(LPCTSTR lpszText, CMElementList& list, int nDepth, BOOL bExact) {
    Collect([&](CMElement* p) { return MatchName(p->m_strName, lpszText, bExact); }, list, nDepth);
}

void CMElement::CollectByID(int nID, CMElementList& list, int nDepth) {
    Collect([&](CMElement* p) { return p->m_nID == nID; }, list, nDepth);
}

void CMElement::CollectByClass(const CRuntimeClass* pClass, CMElementList& list, int nDepth) {
    Collect([&](CMElement* p) { return pClass && p->IsKindOf(pClass); }, list, nDepth);
}

CMElementList& CMElement::FindAllByName(LPCTSTR lpszText, int nDepth, int nMode) {
    m_SearchList.RemoveAll();
    if ((nMode == 0 || nMode == 1) && MatchName(m_strName, lpszText, nMode == 1)) m_SearchList.Add(this);
    if (nDepth != 0) {
        for (int i = 0; i < m_Children.GetCount(); i++)
            if (CMElement* pChild = m_Children.GetAt(i))
                m_SearchList.Append(pChild->FindAllByName(lpszText, NextDepth(nDepth), nMode));
    }
    return m_SearchList;
}

BOOL CMElement::Contains(const CMElement* pElement) const {
    if (pElement == this) return TRUE;
    for (int i = 0; i < m_Children.GetCount(); i++) {
        const CMElement* pChild = m_Children.GetAt(i);
        if (pChild && pChild->Contains(pElement)) return TRUE;
    }
    return FALSE;
}

CMElement* CMElement::GetRoot() {
    CMElement* p = this;
    while (p->m_pParent) p = p->m_pParent;
    return p;
}

CMElement* CMElement::FindAncestorByClass(const CRuntimeClass* pClass) const {
    for (CMElement* p = m_pParent; p; p = p->m_pParent)
        if (pClass && p->IsKindOf(pClass)) return p;
    return nullptr;
}

CMElement* CMElement::FindAncestorByName(LPCTSTR lpszText) const {
    for (CMElement* p = m_pParent; p; p = p->m_pParent)
        if (p->m_strName == lpszText) return p;
    return nullptr;
}

CMElement* CMElement::FindAncestorByID(int nID) const {
    for (CMElement* p = m_pParent; p; p = p->m_pParent)
        if (p->m_nID == nID) return p;
    return nullptr;
}

// ---- order, names ------------------------------------------------------------------------------

template <class Greater>
void CMElement::ExchangeSort(Greater greater) {
    int n = m_Children.GetCount();
    for (int i = 0; i < n - 1; i++)
        for (int j = i + 1; j < n; j++)
            if (greater(m_Children.GetAt(i), m_Children.GetAt(j))) m_Children.Swap(i, j);
}

void CMElement::SortByName() {
    ExchangeSort([](const CMElement* a, const CMElement* b) { return a->m_strName.Compare(b->m_strName) > 0; });
}

void CMElement::SortByID() {
    ExchangeSort([](const CMElement* a, const CMElement* b) {
        if (a->m_nID != b->m_nID) return a->m_nID > b->m_nID;
        return a->m_strName.Compare(b->m_strName) > 0;
    });
}

void CMElement::MakeUniqueName(CString& strName) {
    CString strCandidate = strName;
    for (int n = 1; FindByName(strCandidate, 1, TRUE); n++) strCandidate.Format("%s~%d", strName.GetString(), n);
    strName = strCandidate;
}

CString CMElement::GetClassNameText() const { return GetRuntimeClass()->m_lpszClassName; }

// ---- archive -----------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CMElement, CCmdTarget, VERSIONABLE_SCHEMA | 1)

void CMElement::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_nChildCount = static_cast<DWORD>(m_Children.GetCount());
        ar << m_strName << m_nID << m_nChildCount;
    } else {
        ar >> m_strName >> m_nID >> m_nChildCount;
    }
}

void CMElement::SerializeChildren(CArchive& ar) {
    if (ar.IsStoring()) {
        for (int i = 0; i < m_Children.GetCount(); i++) ar.WriteObject(m_Children.GetAt(i));
        return;
    }
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_bReadingChildren = true};
    DWORD nStored = m_nChildCount;
    for (DWORD i = 0; i < nStored; i++) {
        CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CMElement));
        if (!pOb) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
        auto* pChild = static_cast<CMElement*>(pOb);
        // A child must be an element read here for the first time: a reference back to an
        // element that already has a place (or is still being read) would put one element
        // under two parents or make it its own ancestor.
        if (pChild == this || pChild->m_pParent || pChild->m_bReadingChildren || m_Children.FindIndex(pChild) >= 0)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        pChild->SetParent(this);
        AddChild(pChild);
    }
    m_nChildCount = static_cast<DWORD>(m_Children.GetCount());
}

CMElement* CMElement::Duplicate(CMElement* pParent) {
    CSharedFile file(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, 4096);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.WriteObject(this);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 4096);
    auto* pCopy = static_cast<CMElement*>(ar.ReadObject(RUNTIME_CLASS(CMElement)));
    ar.Close();
    if (!pCopy) return nullptr;
    pCopy->SetParent(pParent ? pParent : m_pParent);
    // A class that stores no children leaves the stored count behind; the copy has none.
    pCopy->m_nChildCount = static_cast<DWORD>(pCopy->m_Children.GetCount());
    return pCopy;
}

DWORD CMElement::GetRefCount() {
    ExternalAddRef();
    return ExternalRelease();
}

// ---------------------------------------------------------------------------------------------
// Reference helpers and locked-object registers

LONG SafeRelease(IUnknown* pUnknown) { return pUnknown ? static_cast<LONG>(pUnknown->Release()) : -1; }

LONG SafeExternalAddRef(CCmdTarget* pTarget) { return pTarget ? static_cast<LONG>(pTarget->ExternalAddRef()) : -1; }

LONG SafeExternalRelease(CCmdTarget* pTarget) { return pTarget ? static_cast<LONG>(pTarget->ExternalRelease()) : -1; }

namespace {
// The registers: created empty at start-up; the hooks record nothing.
std::vector<CString> g_saLockedObjects;
std::vector<CObject*> g_oaLockedObjects;
} // namespace

void RegisterLockedObject(CCmdTarget*) {}
void UnregisterLockedObject(CCmdTarget*) {}

void ClearLockedObjects() {
    g_saLockedObjects.clear();
    g_oaLockedObjects.clear();
}

void DumpLockedObjects(LPCTSTR lpszPath) {
    if (!lpszPath) return;
    std::FILE* f = std::fopen(lpszPath, "wb");
    if (!f) return;
    CString text = "[g_saLockedObjects]\r\n[INDEX]\t[CLASS NAME]\r\n";
    for (std::size_t i = 0; i < g_saLockedObjects.size(); i++)
        text.AppendFormat("%d\t%s\r\n", static_cast<int>(i), g_saLockedObjects[i].GetString());
    text += "\r\n[g_oaLockedObjects]\r\n[INDEX]\t[CLASS NAME]\r\n";
    for (std::size_t i = 0; i < g_oaLockedObjects.size(); i++)
        text.AppendFormat("%d\t%s\r\n", static_cast<int>(i),
                          g_oaLockedObjects[i] ? g_oaLockedObjects[i]->GetRuntimeClass()->m_lpszClassName : "");
    std::fwrite(text.GetString(), 1, static_cast<std::size_t>(text.GetLength()), f);
    std::fclose(f);
}
