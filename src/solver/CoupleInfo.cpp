/*
 * Holds couples, each made of a main subsystem name, a sub subsystem name and a band index, and an
 * ordered list that owns them through reference counts. The plain C++ methods clamp or ignore a
 * bad index, while the Auto methods check names, bands and indexes, throw argument errors and then
 * work on the same data. Automation clients reach the Auto methods by name through the dispatch
 * maps or through the dual interfaces, whose wrappers convert the strings and run inside DualCall.
 * Both classes also store themselves in an archive.
 */
#include "solver/CoupleInfo.h"

#include <algorithm>

#include "core/AttrAutomation.h"
#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SubsystemNames.h"
#include "core/SystemContext.h"
#include "import/ModelElement.h"
#include "platform/base/Archive.h"
#include "platform/com/Bstr.h"

IMPLEMENT_SERIAL(CCoupleInfo, CCmdTarget, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CCoupleInfoArray, CCmdTarget, VERSIONABLE_SCHEMA | 0)

namespace {

// A band argument must be a band index of the current project.
void CheckBand(LONG nBand, int nPosition) {
    COctaveManager* pBands = GetSystemContext().GetProjectBands();
    // Without project bands the count is 0, so every band index is refused. nPosition says which
    // argument the error refers to, counted from 1.
    const int nCount = pBands ? pBands->GetCount() : 0;
    if (nBand < 0 || nBand >= nCount) ThrowArgumentError(kDispErrRange, nPosition);
}

}  // namespace

// =============================================================================================
// CCoupleInfo

CCoupleInfo::CCoupleInfo() { EnableAutomation(); }

CCoupleInfo::CCoupleInfo(LPCTSTR lpszMain, LPCTSTR lpszSub, int nBand)
    : m_strMain(lpszMain), m_strSub(lpszSub), m_nBand(nBand) {
    // Neither constructor calls the other, so each has to enable automation itself.
    EnableAutomation();
}

CCoupleInfo::~CCoupleInfo() = default;

// Takes the values unchecked; the checks on names and bands are in the AutoSet methods.
void CCoupleInfo::Set(LPCTSTR lpszMain, LPCTSTR lpszSub, int nBand) {
    m_strMain = lpszMain;
    m_strSub = lpszSub;
    m_nBand = nBand;
}

BOOL CCoupleInfo::IsEqual(LPCTSTR lpszMain, LPCTSTR lpszSub, int nBand) const {
    return m_nBand == nBand && m_strMain == lpszMain && m_strSub == lpszSub;
}

void CCoupleInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The reading branch must keep this order and these widths. The band travels as a DWORD,
        // so a band of -1 is written as 0xFFFFFFFF and comes back as -1.
        ar << static_cast<BYTE>(0) << m_strMain << m_strSub << static_cast<DWORD>(m_nBand);
        return;
    }
    BYTE nVersion = 0;
    DWORD nBand = 0;
    // The version has to be read to get past its byte; its value does not change how the rest is
    // read.
    ar >> nVersion >> m_strMain >> m_strSub >> nBand;
    m_nBand = static_cast<int>(nBand);
}

// The array's automation methods take a null result to mean an object of the wrong kind and turn
// it into an argument error.
CCoupleInfo* CCoupleInfo::FromDispatch(IDispatch* pDispatch) {
    return static_cast<CCoupleInfo*>(AttrObjectFromDispatch(pDispatch, RUNTIME_CLASS(CCoupleInfo)));
}

CString CCoupleInfo::AutoGetMain() { return m_strMain; }
void CCoupleInfo::AutoSetMain(LPCTSTR lpszName) {
    // Throws on a bad name before the member is touched, so the couple keeps its old value.
    CheckSubsystemName(lpszName, 1);
    m_strMain = lpszName;
}
CString CCoupleInfo::AutoGetSub() { return m_strSub; }
void CCoupleInfo::AutoSetSub(LPCTSTR lpszName) {
    CheckSubsystemName(lpszName, 1);
    m_strSub = lpszName;
}
LONG CCoupleInfo::AutoGetFreq() { return m_nBand; }
void CCoupleInfo::AutoSetFreq(LONG nBand) {
    CheckBand(nBand, 1);
    m_nBand = static_cast<int>(nBand);
}

// These names lead to the same Auto methods as the dual interface below, so a check added to one
// of those holds for both ways in.
BEGIN_DISPATCH_MAP(CCoupleInfo, CCmdTarget)
    DISP_PROPERTY_EX(CCoupleInfo, "Main", AutoGetMain, AutoSetMain, VT_BSTR)
    DISP_PROPERTY_EX(CCoupleInfo, "Sub", AutoGetSub, AutoSetSub, VT_BSTR)
    DISP_PROPERTY_EX(CCoupleInfo, "Freq", AutoGetFreq, AutoSetFreq, VT_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CCoupleInfo, CCmdTarget)
    INTERFACE_PART(CCoupleInfo, IID_ICoupleInfo, DualCoupleInfo)
    INTERFACE_PART(CCoupleInfo, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define COUPLE_DUAL(body)                                                                                      \
    METHOD_PROLOGUE(CCoupleInfo, DualCoupleInfo)                                                               \
    return DualCall(IID_ICoupleInfo, [&] { body; })

STDMETHODIMP CCoupleInfo::XDualCoupleInfo::get_Main(BSTR* pName) { COUPLE_DUAL(*pName = AfxAllocBstr(pThis->AutoGetMain())); }
// COUPLE_DUAL provides the outer object as pThis and runs the body as a lambda inside DualCall,
// whose result is the HRESULT of the method. The Auto methods can therefore report errors by
// throwing.
STDMETHODIMP CCoupleInfo::XDualCoupleInfo::put_Main(BSTR name) { COUPLE_DUAL(pThis->AutoSetMain(BstrToString(name))); }
STDMETHODIMP CCoupleInfo::XDualCoupleInfo::get_Sub(BSTR* pName) { COUPLE_DUAL(*pName = AfxAllocBstr(pThis->AutoGetSub())); }
STDMETHODIMP CCoupleInfo::XDualCoupleInfo::put_Sub(BSTR name) { COUPLE_DUAL(pThis->AutoSetSub(BstrToString(name))); }
STDMETHODIMP CCoupleInfo::XDualCoupleInfo::get_Freq(LONG* pBand) { COUPLE_DUAL(*pBand = pThis->AutoGetFreq()); }
STDMETHODIMP CCoupleInfo::XDualCoupleInfo::put_Freq(LONG band) { COUPLE_DUAL(pThis->AutoSetFreq(band)); }

#undef COUPLE_DUAL

// =============================================================================================
// CCoupleInfoArray

CCoupleInfoArray::CCoupleInfoArray() { EnableAutomation(); }

// Gives up only the references held by the list; a couple that a client still holds lives on.
CCoupleInfoArray::~CCoupleInfoArray() { RemoveAll(); }

// Null can mean an index out of range or an empty slot, so callers have to test the result.
CCoupleInfo* CCoupleInfoArray::GetAt(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_Couples[static_cast<std::size_t>(nIndex)] : nullptr;
}

// Returns the first match from nStart on, or -1. A null name or a negative band matches anything:
// FindCouple(nullptr, nullptr, 3, 2) gives the first couple of band 3 at index 2 or later. A
// negative nStart counts as 0, and one past the end finds nothing.
int CCoupleInfoArray::FindCouple(LPCTSTR lpszMain, LPCTSTR lpszSub, int nBand, int nStart) const {
    for (int i = std::max(nStart, 0); i < GetCount(); i++) {
        const CCoupleInfo* p = m_Couples[static_cast<std::size_t>(i)];
        if (!p) continue;
        if (lpszMain && p->GetMain() != lpszMain) continue;
        if (lpszSub && p->GetSub() != lpszSub) continue;
        if (nBand >= 0 && p->GetBand() != nBand) continue;
        return i;
    }
    return -1;
}

// Returns the new index, or -1 if the list already has this couple.
int CCoupleInfoArray::AddCouple(LPCTSTR lpszMain, LPCTSTR lpszSub, int nBand) {
    return InsertCouple(GetCount(), lpszMain, lpszSub, nBand);
}

// Refuses a couple that is already present with -1, wherever it stands. Otherwise the index is
// clamped, so 9 in a list of 3 appends at 3, and the index really used is returned.
int CCoupleInfoArray::InsertCouple(int nIndex, LPCTSTR lpszMain, LPCTSTR lpszSub, int nBand) {
    if (FindCouple(lpszMain, lpszSub, nBand) >= 0) return -1;
    nIndex = std::clamp(nIndex, 0, GetCount());
    // A new CCmdTarget starts with a reference count of 1. The list takes over that reference, so
    // there is no InternalAddRef here, unlike in AutoSetItem.
    m_Couples.insert(m_Couples.begin() + nIndex, new CCoupleInfo(lpszMain, lpszSub, nBand));
    return nIndex;
}

// Cuts the range at the end of the list: with 5 couples, RemoveAt(3, 10) removes those at 3 and 4.
// A bad index or count does nothing.
void CCoupleInfoArray::RemoveAt(int nIndex, int nCount) {
    if (nIndex < 0 || nCount <= 0 || nIndex >= GetCount()) return;
    const int nEnd = std::min(GetCount(), nIndex + nCount);
    // The pointers are copied and erased before any is released, because a release can destroy the
    // couple; the list never holds a pointer to a destroyed one.
    std::vector<CCoupleInfo*> removed(m_Couples.begin() + nIndex, m_Couples.begin() + nEnd);
    m_Couples.erase(m_Couples.begin() + nIndex, m_Couples.begin() + nEnd);
    for (CCoupleInfo* p : removed)
        if (p) p->InternalRelease();
}

// Looks for this very object, not for one with equal values. A couple that is not in the list is
// ignored.
void CCoupleInfoArray::RemoveCouple(CCoupleInfo* pCouple) {
    auto it = std::find(m_Couples.begin(), m_Couples.end(), pCouple);
    if (it != m_Couples.end()) RemoveAt(static_cast<int>(it - m_Couples.begin()));
}

void CCoupleInfoArray::RemoveAll() { RemoveAt(0, GetCount()); }

// Orders by band, then main name, then sub name, so band 1 with "B" comes before band 2 with "A".
// Couples equal in all three keep their order.
void CCoupleInfoArray::SortCouples() {
    std::stable_sort(m_Couples.begin(), m_Couples.end(), [](const CCoupleInfo* a, const CCoupleInfo* b) {
        // Puts empty slots last. Two empty slots compare as equal, which std::stable_sort needs
        // for a consistent order.
        if (!a || !b) return a && !b;
        if (a->GetBand() != b->GetBand()) return a->GetBand() < b->GetBand();
        if (const int n = a->GetMain().Compare(b->GetMain())) return n < 0;
        return a->GetSub().Compare(b->GetSub()) < 0;
    });
}

void CCoupleInfoArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(0) << static_cast<DWORD>(GetCount());
        for (CCoupleInfo* p : m_Couples) ar.WriteObject(p);
        return;
    }
    // Loading replaces the content, so the present couples are released first.
    RemoveAll();
    BYTE nVersion = 0;
    ar >> nVersion;
    // A couple takes at least its version byte, two string lengths and the band.
    const DWORD nCount = ReadCheckedCount(ar, 7);
    // The minimum of 7 bytes is 1 for the version, 1 for the length of each of the two strings and
    // 4 for the band. Each object read goes into the list, which releases it later in RemoveAt.
    for (DWORD i = 0; i < nCount; i++)
        m_Couples.push_back(static_cast<CCoupleInfo*>(ReadOwnedObject(ar, RUNTIME_CLASS(CCoupleInfo))));
}

// Throws on a bad index, where GetAt would return null.
IDispatch* CCoupleInfoArray::AutoGetItem(LONG nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
    return AttrDispatchOf(GetAt(nIndex));
}

// All checks come before the first change, so a refused call leaves the list and the reference
// counts as they were.
void CCoupleInfoArray::AutoSetItem(LONG nIndex, IDispatch* pDispatch) {
    if (nIndex < 0 || nIndex >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
    if (!pDispatch) ThrowArgumentError(kDispErrNull, 2);
    CCoupleInfo* pCouple = CCoupleInfo::FromDispatch(pDispatch);
    if (!pCouple) ThrowArgumentError(kDispErrBadValue, 2);
    // The new reference is taken before the old one is released. If a couple is put back into its
    // own slot, its count goes from 1 to 2 and back to 1 and never reaches 0.
    pCouple->InternalAddRef();
    CCoupleInfo*& pSlot = m_Couples[static_cast<std::size_t>(nIndex)];
    CCoupleInfo* pOld = pSlot;
    pSlot = pCouple;
    if (pOld) pOld->InternalRelease();
}

LONG CCoupleInfoArray::AutoGetCount() { return GetCount(); }

// The client gets -1, not an error, when the couple is already in the list.
LONG CCoupleInfoArray::AutoAdd(LPCTSTR lpszMain, LPCTSTR lpszSub, LONG nBand) {
    CheckSubsystemName(lpszMain, 1);
    CheckSubsystemName(lpszSub, 2);
    CheckBand(nBand, 3);
    return AddCouple(lpszMain, lpszSub, static_cast<int>(nBand));
}

void CCoupleInfoArray::AutoInsert(LONG nIndex, LPCTSTR lpszMain, LPCTSTR lpszSub, LONG nBand) {
    // Unlike in AutoGetItem, the index may equal the count, which appends.
    if (nIndex < 0 || nIndex > GetCount()) ThrowArgumentError(kDispErrRange, 1);
    CheckSubsystemName(lpszMain, 2);
    CheckSubsystemName(lpszSub, 3);
    CheckBand(nBand, 4);
    // The result is not passed on, so a couple already in the list leaves it unchanged without an
    // error.
    InsertCouple(static_cast<int>(nIndex), lpszMain, lpszSub, static_cast<int>(nBand));
}

// Takes either a couple object or an index.
void CCoupleInfoArray::AutoDelete(const VARIANT& item) {
    IDispatch* pDispatch = nullptr;
    // Dropping VT_BYREF lets an object passed by reference take the same branch as one passed by
    // value.
    const VARTYPE vt = static_cast<VARTYPE>(item.vt & ~VT_BYREF);
    if (vt == VT_DISPATCH) {
        VariantToDispatch(&item, &pDispatch, TRUE);
        if (!pDispatch) ThrowArgumentError(kDispErrNull, 1);
        CCoupleInfo* pCouple = CCoupleInfo::FromDispatch(pDispatch);
        if (!pCouple) ThrowArgumentError(kDispErrBadValue, 1);
        // A couple from outside this list is ignored here, whereas a bad index below is an error.
        RemoveCouple(pCouple);
        return;
    }
    LONG nIndex = 0;
    // Any other variant type must convert to a whole number to serve as the index.
    if (FAILED(VariantToLong(&item, &nIndex, TRUE))) ThrowArgumentError(kDispErrConvert, 1);
    if (nIndex < 0 || nIndex >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
    RemoveAt(static_cast<int>(nIndex));
}

void CCoupleInfoArray::AutoDeleteAll() { RemoveAll(); }

// CheckBand refuses negative bands, so the "any band" search of FindCouple cannot be reached from
// automation.
LONG CCoupleInfoArray::AutoFind(LPCTSTR lpszMain, LPCTSTR lpszSub, LONG nBand, const VARIANT& start) {
    CheckSubsystemName(lpszMain, 1);
    CheckSubsystemName(lpszSub, 2);
    CheckBand(nBand, 3);
    LONG nStart = 0;
    // The start index is optional and is 0 when left out. One past the end is accepted and gives
    // -1.
    if (IsArgumentGiven(start)) {
        if (FAILED(VariantToLong(&start, &nStart, TRUE))) ThrowArgumentError(kDispErrConvert, 4);
        if (nStart < 0) ThrowArgumentError(kDispErrRange, 4);
    }
    return FindCouple(lpszMain, lpszSub, static_cast<int>(nBand), static_cast<int>(nStart));
}

// Takes an argument but ignores it; the order is fixed by SortCouples.
void CCoupleInfoArray::AutoSort(const VARIANT&) { SortCouples(); }

// Count is read-only: its setter is SetNotSupported.
BEGIN_DISPATCH_MAP(CCoupleInfoArray, CCmdTarget)
    DISP_PROPERTY_PARAM(CCoupleInfoArray, "Item", AutoGetItem, AutoSetItem, VT_DISPATCH, VTS_I4)
    DISP_PROPERTY_EX(CCoupleInfoArray, "Count", AutoGetCount, SetNotSupported, VT_I4)
    DISP_FUNCTION(CCoupleInfoArray, "Add", AutoAdd, VT_I4, VTS_BSTR VTS_BSTR VTS_I4)
    DISP_FUNCTION(CCoupleInfoArray, "Insert", AutoInsert, VT_EMPTY, VTS_I4 VTS_BSTR VTS_BSTR VTS_I4)
    DISP_FUNCTION(CCoupleInfoArray, "Delete", AutoDelete, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(CCoupleInfoArray, "DeleteAll", AutoDeleteAll, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CCoupleInfoArray, "Find", AutoFind, VT_I4, VTS_BSTR VTS_BSTR VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CCoupleInfoArray, "Sort", AutoSort, VT_EMPTY, VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CCoupleInfoArray, CCmdTarget)
    INTERFACE_PART(CCoupleInfoArray, IID_ICoupleInfoArray, DualCoupleInfoArray)
    INTERFACE_PART(CCoupleInfoArray, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define COUPLES_DUAL(body)                                                                                     \
    METHOD_PROLOGUE(CCoupleInfoArray, DualCoupleInfoArray)                                                     \
    return DualCall(IID_ICoupleInfoArray, [&] { body; })

STDMETHODIMP CCoupleInfoArray::XDualCoupleInfoArray::get_Item(LONG index, ICoupleInfo** ppCouple) {
    // The commas stand inside call parentheses, so the macro sees one argument. A bare comma in
    // the body would split it and fail to compile.
    COUPLES_DUAL(QueryResult(pThis->AutoGetItem(index), IID_ICoupleInfo, reinterpret_cast<void**>(ppCouple)));
}
STDMETHODIMP CCoupleInfoArray::XDualCoupleInfoArray::put_Item(LONG index, IDispatch* pCouple) {
    COUPLES_DUAL(pThis->AutoSetItem(index, pCouple));
}
STDMETHODIMP CCoupleInfoArray::XDualCoupleInfoArray::get_Count(LONG* pCount) {
    COUPLES_DUAL(*pCount = pThis->AutoGetCount());
}
// A COM interface fixes the order of its methods, so this one keeps its place in the vtable and
// answers with a not-supported error.
STDMETHODIMP CCoupleInfoArray::XDualCoupleInfoArray::get_Reserved(ICoupleInfo**) {
    COUPLES_DUAL(ThrowArgumentError(kDispErrNotSupported));
}
STDMETHODIMP CCoupleInfoArray::XDualCoupleInfoArray::Add(BSTR main, BSTR sub, LONG band, LONG* pIndex) {
    // The temporary strings live until the end of the statement, long enough for the pointers
    // AutoAdd receives. If it throws, *pIndex is not written by this body.
    COUPLES_DUAL(*pIndex = pThis->AutoAdd(BstrToString(main), BstrToString(sub), band));
}
STDMETHODIMP CCoupleInfoArray::XDualCoupleInfoArray::Insert(LONG index, BSTR main, BSTR sub, LONG band) {
    COUPLES_DUAL(pThis->AutoInsert(index, BstrToString(main), BstrToString(sub), band));
}
STDMETHODIMP CCoupleInfoArray::XDualCoupleInfoArray::Delete(VARIANT item) { COUPLES_DUAL(pThis->AutoDelete(item)); }
STDMETHODIMP CCoupleInfoArray::XDualCoupleInfoArray::DeleteAll() { COUPLES_DUAL(pThis->AutoDeleteAll()); }
STDMETHODIMP CCoupleInfoArray::XDualCoupleInfoArray::Find(BSTR main, BSTR sub, LONG band, VARIANT start, LONG* pIndex) {
    COUPLES_DUAL(*pIndex = pThis->AutoFind(BstrToString(main), BstrToString(sub), band, start));
}
STDMETHODIMP CCoupleInfoArray::XDualCoupleInfoArray::Sort(VARIANT unused) { COUPLES_DUAL(pThis->AutoSort(unused)); }

#undef COUPLES_DUAL
