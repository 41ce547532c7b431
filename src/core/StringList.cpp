#include "core/StringList.h"

#include <cstring>

#include "core/AttrAutomation.h"
#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "platform/base/Archive.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"

IMPLEMENT_SERIAL(CHSEAStringList, CCmdTarget, VERSIONABLE_SCHEMA | 1)

// The list does not enable automation and is not registered as a locked object.
CHSEAStringList::CHSEAStringList() = default;

CHSEAStringList::~CHSEAStringList() { m_strings.clear(); }

void CHSEAStringList::AppendText(std::string&& text, std::vector<CSpan>&& lines) {
    if (GetCount() == 0) {
        m_strings.clear();
        m_pText = std::make_unique<CText>();
        m_pText->text = std::move(text);
        m_pText->lines = std::move(lines);
        return;
    }
    Unpack();
    for (const CSpan& span : lines) m_strings.push_back(std::make_unique<CString>(std::string(text, span.nStart, span.nLength)));
}

std::string_view CHSEAStringList::GetLineView(int nIndex) const {
    if (m_pText) {
        const CSpan& span = m_pText->lines[static_cast<std::size_t>(nIndex)];
        return std::string_view(m_pText->text.data() + span.nStart, span.nLength);
    }
    return m_strings[static_cast<std::size_t>(nIndex)]->str();
}

void CHSEAStringList::Unpack() const {
    if (!m_pText) return;
    std::unique_ptr<CText> pText = std::move(m_pText);
    m_strings.clear();
    m_strings.reserve(pText->lines.size());
    for (const CSpan& span : pText->lines)
        m_strings.push_back(std::make_unique<CString>(std::string(pText->text, span.nStart, span.nLength)));
}

BOOL CHSEAStringList::GetNext(CString& str) {
    Unpack();
    if (m_nPosition < static_cast<UINT>(GetCount())) {
        str = *m_strings[m_nPosition++];
        return TRUE;
    }
    m_nPosition = static_cast<UINT>(GetCount());
    return FALSE;
}

int CHSEAStringList::FindNextContaining(LPCTSTR lpszText) {
    Unpack();
    UINT n = static_cast<UINT>(GetCount());
    if (m_nPosition >= n) return -1;
    for (UINT i = m_nPosition; i < n; i++) {
        if (std::strstr(m_strings[i]->GetString(), lpszText ? lpszText : "")) {
            m_nPosition = i;
            return static_cast<int>(i);
        }
    }
    m_nPosition = n;
    return -1;
}

void CHSEAStringList::ResetPosition() { m_nPosition = 0; }

void CHSEAStringList::Remove(LPCTSTR lpszText) {
    Unpack();
    int nIndex = Index(lpszText, 0);
    if (nIndex >= 0) m_strings.erase(m_strings.begin() + nIndex);
}

int CHSEAStringList::Index(LPCTSTR lpszText, int nStart) const {
    int n = GetCount();
    if (static_cast<unsigned>(nStart) >= static_cast<unsigned>(n)) return -1;
    for (int i = nStart; i < n; i++)
        if (GetLineView(i) == std::string_view(lpszText ? lpszText : "")) return i;
    return -1;
}

CString& CHSEAStringList::GetAt(int nIndex) const {
    Unpack();
    return *m_strings[static_cast<std::size_t>(nIndex)];
}

CString& CHSEAStringList::ElementAt(int nIndex) const { return GetAt(nIndex); }

void CHSEAStringList::RemoveAll() {
    m_strings.clear();
    m_pText.reset();
}

int CHSEAStringList::Find(LPCTSTR lpszText) const { return Index(lpszText, 0); }

int CHSEAStringList::GetCount() const {
    return static_cast<int>(m_pText ? m_pText->lines.size() : m_strings.size());
}

int CHSEAStringList::Add(LPCTSTR lpszText) {
    Unpack();
    m_strings.push_back(std::make_unique<CString>(lpszText));
    return GetCount() - 1;
}

int CHSEAStringList::Append(const CHSEAStringList& other) {
    int nOld = GetCount();
    int n = other.GetCount();  // what the other list holds at the call (it may be this one)
    Unpack();
    for (int i = 0; i < n; i++) m_strings.push_back(std::make_unique<CString>(std::string(other.GetLineView(i))));
    return nOld;
}

void CHSEAStringList::InsertAt(int nIndex, LPCTSTR lpszText) {
    if (nIndex < 0) nIndex = 0;
    if (nIndex > GetCount()) nIndex = GetCount();
    Unpack();
    m_strings.insert(m_strings.begin() + nIndex, std::make_unique<CString>(lpszText));
}

void CHSEAStringList::Copy(const CHSEAStringList& other) {
    // A copy from itself changes nothing (emptying first would lose every string).
    if (&other == this) return;
    RemoveAll();
    int n = other.GetCount();
    for (int i = 0; i < n; i++) m_strings.push_back(std::make_unique<CString>(std::string(other.GetLineView(i))));
}

void CHSEAStringList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        DWORD n = static_cast<DWORD>(GetCount());
        ar << n;
        for (DWORD i = 0; i < n; i++) ar << CString(GetLineView(static_cast<int>(i)));
    } else {
        RemoveAll();
        DWORD n = 0;
        ar >> n;
        for (DWORD i = 0; i < n; i++) {
            auto text = std::make_unique<CString>();
            ar >> *text;
            m_strings.push_back(std::move(text));
        }
    }
}

// ---- automation --------------------------------------------------------------------------------

CHSEAStringList* CHSEAStringList::FromDispatch(IDispatch* pDispatch) {
    return DYNAMIC_DOWNCAST(CHSEAStringList, TargetFromDispatch(pDispatch));
}

CString CHSEAStringList::AutoGetItem(LONG nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
    return GetAt(nIndex);
}

void CHSEAStringList::AutoSetItem(LONG nIndex, LPCTSTR lpszText) {
    if (nIndex < 0 || nIndex >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
    GetAt(nIndex) = lpszText;
}

LONG CHSEAStringList::AutoGetCount() { return GetCount(); }

LONG CHSEAStringList::AutoAdd(LPCTSTR lpszText) { return Add(lpszText); }

LONG CHSEAStringList::AutoAppend(IDispatch* pList) {
    if (!pList) ThrowArgumentError(kDispErrNull, 1);
    CHSEAStringList* pOther = FromDispatch(pList);
    if (!pOther) ThrowArgumentError(kDispErrBadValue, 1);
    return Append(*pOther);
}

void CHSEAStringList::AutoInsert(LONG nIndex, LPCTSTR lpszText) {
    if (nIndex < 0 || nIndex > GetCount()) ThrowArgumentError(kDispErrRange, 1);
    InsertAt(nIndex, lpszText);
}

// An integer is an index, a text the string to remove; an index removes the first string
// equal to the one stored there.
void CHSEAStringList::AutoDelete(const VARIANT& item) {
    LONG nIndex = 0;
    CString strText;
    if (SUCCEEDED(VariantToLong(&item, &nIndex, TRUE))) {
        if (nIndex < 0 || nIndex >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
        strText = GetAt(nIndex);
        Remove(strText);
    } else if (SUCCEEDED(VariantToString(&item, &strText, TRUE))) {
        Remove(strText);
    } else {
        ThrowArgumentError(kDispErrConvert, 1);
    }
}

void CHSEAStringList::AutoDeleteAll() { RemoveAll(); }

LONG CHSEAStringList::AutoFind(LPCTSTR lpszText, const VARIANT& start) {
    LONG nStart = 0;
    if (IsArgumentGiven(start)) {
        if (FAILED(VariantToLong(&start, &nStart, TRUE))) ThrowArgumentError(kDispErrConvert, 2);
        if (nStart < 0) ThrowArgumentError(kDispErrRange, 2);
    }
    return Index(lpszText, nStart);
}

BEGIN_DISPATCH_MAP(CHSEAStringList, CCmdTarget)
    DISP_PROPERTY_PARAM(CHSEAStringList, "Item", AutoGetItem, AutoSetItem, VT_BSTR, VTS_I4)
    DISP_PROPERTY_EX(CHSEAStringList, "Count", AutoGetCount, SetNotSupported, VT_I4)
    DISP_FUNCTION(CHSEAStringList, "Add", AutoAdd, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CHSEAStringList, "Append", AutoAppend, VT_I4, VTS_DISPATCH)
    DISP_FUNCTION(CHSEAStringList, "Insert", AutoInsert, VT_EMPTY, VTS_I4 VTS_BSTR)
    DISP_FUNCTION(CHSEAStringList, "Delete", AutoDelete, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(CHSEAStringList, "DeleteAll", AutoDeleteAll, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CHSEAStringList, "Find", AutoFind, VT_I4, VTS_BSTR VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAStringList, CCmdTarget)
    INTERFACE_PART(CHSEAStringList, DIID_StringArray, Dispatch)
    INTERFACE_PART(CHSEAStringList, IID_IStringArray, DualHSEAStringList)
    INTERFACE_PART(CHSEAStringList, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define LIST_DUAL(body)                                                                                        \
    METHOD_PROLOGUE(CHSEAStringList, DualHSEAStringList)                                                       \
    return DualCall(IID_IStringArray, [&] { body; })

STDMETHODIMP CHSEAStringList::XDualHSEAStringList::get_Item(LONG index, BSTR* pText) {
    LIST_DUAL(*pText = AfxAllocBstr(pThis->AutoGetItem(index)));
}
STDMETHODIMP CHSEAStringList::XDualHSEAStringList::put_Item(LONG index, BSTR text) {
    LIST_DUAL(pThis->AutoSetItem(index, BstrToString(text)));
}
STDMETHODIMP CHSEAStringList::XDualHSEAStringList::get_Count(LONG* pCount) { LIST_DUAL(*pCount = pThis->AutoGetCount()); }
// The count cannot be set: the call is accepted and changes nothing.
STDMETHODIMP CHSEAStringList::XDualHSEAStringList::put_Count(LONG) { return S_OK; }
STDMETHODIMP CHSEAStringList::XDualHSEAStringList::Add(BSTR text, LONG* pIndex) {
    LIST_DUAL(*pIndex = pThis->AutoAdd(BstrToString(text)));
}
STDMETHODIMP CHSEAStringList::XDualHSEAStringList::Append(IDispatch* pList, LONG* pIndex) {
    LIST_DUAL(*pIndex = pThis->AutoAppend(pList));
}
STDMETHODIMP CHSEAStringList::XDualHSEAStringList::Insert(LONG index, BSTR text) {
    LIST_DUAL(pThis->AutoInsert(index, BstrToString(text)));
}
STDMETHODIMP CHSEAStringList::XDualHSEAStringList::Delete(VARIANT item) { LIST_DUAL(pThis->AutoDelete(item)); }
STDMETHODIMP CHSEAStringList::XDualHSEAStringList::DeleteAll() { LIST_DUAL(pThis->AutoDeleteAll()); }
STDMETHODIMP CHSEAStringList::XDualHSEAStringList::Find(BSTR text, VARIANT start, LONG* pIndex) {
    LIST_DUAL(*pIndex = pThis->AutoFind(BstrToString(text), start));
}

#undef LIST_DUAL
