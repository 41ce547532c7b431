/*
 * Keeps a list of VARIANT values for automation clients, who reach it through the dispatch map or
 * the dual interface; both end in the same Auto methods. Values are deep-copied on the way in and
 * on the way out, so no client shares a string or an object reference slot with the list.
 * Positions count from 0. The Auto methods check arguments and make their copy before they touch
 * the list, and report failure by throwing. Since VARIANT is a plain record, whatever removes a
 * value has to call VariantClear on it first.
 */
#include "automation/VariantArray.h"

#include <cstring>

#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleException.h"
#include "platform/com/OleObjectFactory.h"

// The position of an entry in the dispatch map is its DISPID, Item being 1 and Find 8. A new entry
// belongs at the end: placed earlier, it would shift the numbers that existing clients have
// stored.
IMPLEMENT_DYNCREATE(CVariantArray, CCmdTarget)
IMPLEMENT_OLECREATE(CVariantArray, "KELVOR.VariantArray", "{D629F68D-49D0-44A1-91E4-90ED45817D79}")

BEGIN_DISPATCH_MAP(CVariantArray, CCmdTarget)
    DISP_PROPERTY_PARAM(CVariantArray, "Item", AutoGetItem, AutoSetItem, VT_VARIANT, VTS_I4)
    DISP_PROPERTY_EX(CVariantArray, "Count", AutoGetCount, AutoSetCount, VT_I4)
    DISP_PROPERTY_EX(CVariantArray, "_NewEnum", AutoGetNewEnum, SetNotSupported, VT_VARIANT)
    DISP_FUNCTION(CVariantArray, "Add", AutoAdd, VT_I4, VTS_VARIANT)
    DISP_FUNCTION(CVariantArray, "Insert", AutoInsert, VT_EMPTY, VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CVariantArray, "Delete", AutoDelete, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(CVariantArray, "DeleteAll", AutoDeleteAll, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CVariantArray, "Find", AutoFind, VT_I4, VTS_VARIANT VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CVariantArray, CCmdTarget)
    INTERFACE_PART(CVariantArray, DIID_VariantArray, Dispatch)
    INTERFACE_PART(CVariantArray, IID_IVariantArray, DualVariantArray)
    INTERFACE_PART(CVariantArray, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

namespace {

// A copy the array owns (a by-reference value is copied as what it refers to).
VARIANT Copy(const VARIANT& v) {
    // VariantCopyInd clears its destination first, so the record has to be initialised before the
    // call.
    VARIANT out;
    VariantInit(&out);
    const HRESULT hr = VariantCopyInd(&out, &v);
    if (FAILED(hr)) AfxThrowOleException(hr);
    return out;
}

}  // namespace

CVariantArray::CVariantArray() { EnableAutomation(); }

CVariantArray::~CVariantArray() { Clear(); }

void CVariantArray::Clear() {
    // The vector would drop the records without freeing the strings and references they own, so
    // each is cleared first. shrink_to_fit then asks for the storage itself to be given back.
    for (VARIANT& v : m_values) VariantClear(&v);
    m_values.clear();
    m_values.shrink_to_fit();
}

VARIANT CVariantArray::AutoGetItem(LONG nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
    // The caller receives its own copy and may clear it without touching the stored value.
    return Copy(m_values[static_cast<std::size_t>(nIndex)]);
}

void CVariantArray::AutoSetItem(LONG nIndex, const VARIANT& value) {
    if (nIndex < 0 || nIndex >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
    // The copy comes before the slot is cleared: if copying fails, the exception leaves the old
    // value in place.
    VARIANT copy = Copy(value);
    VARIANT& slot = m_values[static_cast<std::size_t>(nIndex)];
    VariantClear(&slot);
    slot = copy;
}

LONG CVariantArray::AutoGetCount() { return GetCount(); }

namespace variant_array {

// Refuses a growth beyond the most values an array holds, saying so.
void CheckRoom(LONG nCount) {
    // Callers pass the count they are about to reach. The limit is 1 << 24 = 16777216, so an Add
    // to a list of that size asks for 16777217 and is refused, while the Add before it passes.
    if (nCount <= CVariantArray::kMaxCount) return;
    CString text;
    text.Format("A variant array holds at most %ld values.", static_cast<long>(CVariantArray::kMaxCount));
    AfxThrowOleDispatchException(kDispErrBadValue, text);
}

}  // namespace variant_array

void CVariantArray::AutoSetCount(LONG nCount) {
    if (nCount < 0) ThrowArgumentError(kDispErrBadValue, 1);
    variant_array::CheckRoom(nCount);
    if (nCount == 0) {
        Clear();
        return;
    }
    // Shrinking from 5 to 2 clears the values at 2, 3 and 4 before resize drops their records.
    // When the count grows, the loop does not run.
    for (std::size_t i = static_cast<std::size_t>(nCount); i < m_values.size(); ++i) VariantClear(&m_values[i]);
    VARIANT empty;
    VariantInit(&empty);
    // Growing fills the new slots with this empty record. Copying it bit by bit is harmless
    // because an empty VARIANT owns nothing.
    m_values.resize(static_cast<std::size_t>(nCount), empty);
}

// Enumeration is refused with an error, so clients walk the list with Count and Item.
VARIANT CVariantArray::AutoGetNewEnum() { ThrowArgumentError(kDispErrNotSupported); }

LONG CVariantArray::AutoAdd(const VARIANT& value) {
    variant_array::CheckRoom(GetCount() + 1);
    VARIANT copy = Copy(value);
    m_values.push_back(copy);
    return GetCount() - 1;
}

void CVariantArray::AutoInsert(LONG nIndex, const VARIANT& value) {
    // An index equal to the count is allowed and appends; Item and Delete refuse that same index.
    if (nIndex < 0 || nIndex > GetCount()) ThrowArgumentError(kDispErrRange, 1);
    variant_array::CheckRoom(GetCount() + 1);
    VARIANT copy = Copy(value);
    m_values.insert(m_values.begin() + nIndex, copy);
}

void CVariantArray::AutoDelete(const VARIANT& index) {
    LONG nIndex = 0;
    // The index arrives as a VARIANT, so a value that cannot become a number is a conversion
    // error, apart from the range error below.
    if (FAILED(VariantToLong(&index, &nIndex, TRUE))) ThrowArgumentError(kDispErrConvert, 1);
    if (nIndex < 0 || nIndex >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
    VariantClear(&m_values[static_cast<std::size_t>(nIndex)]);
    // Later values move down by one: after deleting position 1 of 3, the value from position 2 is
    // at 1. A client deleting in a loop should go from the end.
    m_values.erase(m_values.begin() + nIndex);
}

void CVariantArray::AutoDeleteAll() { Clear(); }

LONG CVariantArray::AutoFind(const VARIANT& value, const VARIANT& start) {
    LONG nStart = 0;
    if (IsArgumentGiven(start)) {
        if (FAILED(VariantToLong(&start, &nStart, TRUE))) ThrowArgumentError(kDispErrConvert, 2);
        if (nStart < 0) ThrowArgumentError(kDispErrRange, 2);
    }
    // A start at or past the end is no error: the loop does not run and the answer is -1. The type
    // tag is part of the comparison, so a VT_I4 of 3 does not match a VT_R8 of 3.0.
    for (LONG i = nStart; i < GetCount(); ++i)
        if (std::memcmp(&m_values[static_cast<std::size_t>(i)], &value, sizeof(VARIANT)) == 0) return i;
    return -1;
}

// ---- the dual interface ---------------------------------------------------------------------

STDMETHODIMP CVariantArray::XDualVariantArray::get_Item(LONG index, VARIANT* pValue) {
    // METHOD_PROLOGUE supplies pThis, the array this interface part is embedded in. The Auto
    // methods throw, and an exception must not cross a COM call, so every method of this interface
    // runs its body inside DualCall.
    METHOD_PROLOGUE(CVariantArray, DualVariantArray)
    return DualCall(IID_IVariantArray, [&] {
        if (!pValue) AfxThrowOleException(E_POINTER);
        *pValue = pThis->AutoGetItem(index);
    });
}

STDMETHODIMP CVariantArray::XDualVariantArray::put_Item(LONG index, VARIANT value) {
    METHOD_PROLOGUE(CVariantArray, DualVariantArray)
    return DualCall(IID_IVariantArray, [&] { pThis->AutoSetItem(index, value); });
}

STDMETHODIMP CVariantArray::XDualVariantArray::get_Count(LONG* pCount) {
    METHOD_PROLOGUE(CVariantArray, DualVariantArray)
    return DualCall(IID_IVariantArray, [&] {
        if (!pCount) AfxThrowOleException(E_POINTER);
        *pCount = pThis->AutoGetCount();
    });
}

STDMETHODIMP CVariantArray::XDualVariantArray::put_Count(LONG count) {
    METHOD_PROLOGUE(CVariantArray, DualVariantArray)
    return DualCall(IID_IVariantArray, [&] { pThis->AutoSetCount(count); });
}

STDMETHODIMP CVariantArray::XDualVariantArray::get__NewEnum(VARIANT* pEnum) {
    METHOD_PROLOGUE(CVariantArray, DualVariantArray)
    return DualCall(IID_IVariantArray, [&] {
        // The pointer is tested first, but AutoGetNewEnum then throws, so nothing is ever stored
        // through it.
        if (!pEnum) AfxThrowOleException(E_POINTER);
        *pEnum = pThis->AutoGetNewEnum();
    });
}

STDMETHODIMP CVariantArray::XDualVariantArray::Add(VARIANT value, LONG* pIndex) {
    METHOD_PROLOGUE(CVariantArray, DualVariantArray)
    return DualCall(IID_IVariantArray, [&] {
        // Tested before AutoAdd runs: a client that passes no place for the index gets an error
        // and the list does not grow.
        if (!pIndex) AfxThrowOleException(E_POINTER);
        *pIndex = pThis->AutoAdd(value);
    });
}

STDMETHODIMP CVariantArray::XDualVariantArray::Insert(LONG index, VARIANT value) {
    METHOD_PROLOGUE(CVariantArray, DualVariantArray)
    return DualCall(IID_IVariantArray, [&] { pThis->AutoInsert(index, value); });
}

STDMETHODIMP CVariantArray::XDualVariantArray::Delete(VARIANT index) {
    METHOD_PROLOGUE(CVariantArray, DualVariantArray)
    return DualCall(IID_IVariantArray, [&] { pThis->AutoDelete(index); });
}

STDMETHODIMP CVariantArray::XDualVariantArray::DeleteAll() {
    METHOD_PROLOGUE(CVariantArray, DualVariantArray)
    return DualCall(IID_IVariantArray, [&] { pThis->AutoDeleteAll(); });
}

STDMETHODIMP CVariantArray::XDualVariantArray::Find(VARIANT value, VARIANT start, LONG* pIndex) {
    METHOD_PROLOGUE(CVariantArray, DualVariantArray)
    return DualCall(IID_IVariantArray, [&] {
        if (!pIndex) AfxThrowOleException(E_POINTER);
        *pIndex = pThis->AutoFind(value, start);
    });
}
