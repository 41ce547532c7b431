// Automation of update logs: the dispatch members and the IUpdateLog dual interface.
#include <cmath>

#include "core/AttrAutomation.h"
#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/SubsystemNames.h"
#include "core/SystemContext.h"
#include "platform/base/OleDateTime.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleVariant.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

constexpr WORD kDispErrNoOwner = 10;  // 7620: the log has no owner model
constexpr UINT kIdsNoOwner = 7620;

// Item fields.
enum { kFieldName1 = 0, kFieldName2, kFieldType, kFieldBand, kFieldValue, kFieldCount };

} // namespace

// DYNAMIC_DOWNCAST checks the class of the target behind the dispatch pointer, so an object of
// another class gives null rather than a wrongly typed pointer. Callers must test the result.
CUpdateLog* CUpdateLog::FromDispatch(IDispatch* pDispatch) {
    return DYNAMIC_DOWNCAST(CUpdateLog, TargetFromDispatch(pDispatch));
}

// Throws when there is no owner model instead of returning 0, so a caller learns that the model is
// missing and doesn't get a misleading range error. AutoAdd and AutoIndex call it after testing
// for a negative band, so band -1 is a range error even in a log without an owner.
int CUpdateLog::OwnerBandCount() const {
    if (!m_pOwnerModel) ThrowDispatchError(kDispErrNoOwner, kIdsNoOwner, 0);
    return m_pOwnerModel->GetBandCount();
}

CString CUpdateLog::AutoGetClassName() { return GetClassName(); }

LONG CUpdateLog::AutoGetSerialNumber() { return m_nUpdateNumber; }

void CUpdateLog::AutoSetSerialNumber(LONG nNumber) {
    // Zero is accepted; a negative number is refused before the member changes, so the old number
    // survives a bad call.
    if (nNumber < 0) ThrowArgumentError(kDispErrBadValue, 1);
    m_nUpdateNumber = nNumber;
}

DATE CUpdateLog::AutoGetTime() { return COleDateTime(m_Time); }

void CUpdateLog::AutoSetTime(DATE time) {
    // The stamp is stored in 32 bits: a date it cannot hold is refused rather than cut.
    COleDateTime date(time);
    // The tests run in this order because each one needs the one before: GetAsTime is reached only
    // for a finite date, and t is read only once GetAsTime has filled it. The largest stamp let
    // through is 4294967295 seconds after the start of 1970, which falls in February 2106; one
    // second more is refused.
    CTime t;
    if (!std::isfinite(time) || !date.GetAsTime(t) || t.GetTime() < 0 || t.GetTime() > 0xFFFFFFFFLL)
        ThrowArgumentError(kDispErrBadValue, 1);
    // Reached only when each test has passed, so a refused date leaves the stored stamp as it was.
    m_Time = t;
}

CString CUpdateLog::AutoGetComment() { return m_strComments; }

void CUpdateLog::AutoSetComment(LPCTSTR lpszComment) { m_strComments = lpszComment; }

LONG CUpdateLog::AutoGetCount() { return GetUpdateCount(); }

// Reads one field of one record as a VARIANT. The index is tested before the field, so when both
// are wrong the error names argument 2. Detach hands the content over to the caller, who must
// clear it; without it the temporary COleVariant would free the name string on its way out.
VARIANT CUpdateLog::AutoGetItem(LONG nField, LONG nIndex) {
    if (nIndex < 0 || nIndex >= GetUpdateCount()) ThrowArgumentError(kDispErrRange, 2);
    if (nField < 0 || nField >= kFieldCount) ThrowArgumentError(kDispErrBadValue, 1);
    const UPDATE* p = GetUpdate(nIndex);
    switch (nField) {
        case kFieldName1: return COleVariant(p->Name1).Detach();
        case kFieldName2: return COleVariant(p->Name2).Detach();
        case kFieldType: return COleVariant(static_cast<LONG>(p->Type)).Detach();
        case kFieldBand: return COleVariant(static_cast<LONG>(p->Band)).Detach();
        // The range test above leaves kFieldValue as the one field that can arrive here.
        default: return COleVariant(p->NewValue).Detach();
    }
}

// Writes one field of one record, with the same index and field tests as AutoGetItem.
void CUpdateLog::AutoSetItem(LONG nField, LONG nIndex, const VARIANT& value) {
    if (nIndex < 0 || nIndex >= GetUpdateCount()) ThrowArgumentError(kDispErrRange, 2);
    if (nField < 0 || nField >= kFieldCount) ThrowArgumentError(kDispErrBadValue, 1);
    UPDATE* p = GetUpdate(nIndex);
    // Conversions go into these locals and are copied to the record only on success, so a value
    // that can't be converted leaves the record untouched.
    CString str;
    LONG n = 0;
    double d = 0;
    switch (nField) {
        case kFieldName1:
        case kFieldName2:
            if (FAILED(VariantToString(&value, &str, TRUE))) ThrowArgumentError(kDispErrConvert, 3);
            (nField == kFieldName1 ? p->Name1 : p->Name2) = str;
            break;
        case kFieldType:
        case kFieldBand:
            if (FAILED(VariantToLong(&value, &n, TRUE))) ThrowArgumentError(kDispErrConvert, 3);
            (nField == kFieldType ? p->Type : p->Band) = n;
            break;
        default:
            if (FAILED(VariantToDouble(&value, &d, TRUE))) ThrowArgumentError(kDispErrConvert, 3);
            p->NewValue = d;
            break;
    }
}

// The number passed with each error is the one-based position of the argument at fault. All tests
// come before AddUpdate, so a refused call adds nothing. The band is tested against the owner
// model, which means a log without one can't take records through this method.
LONG CUpdateLog::AutoAdd(LPCTSTR lpszName1, LPCTSTR lpszName2, LONG nType, LONG nBand, double dValue) {
    CString strName1 = CheckedSubsystemName(lpszName1, 1);
    CString strName2 = CheckedSubsystemName(lpszName2, 2);
    if (nType < 0 || nType >= UPDATE_TYPE_COUNT) ThrowArgumentError(kDispErrBadValue, 3);
    if (nBand < 0 || nBand >= OwnerBandCount()) ThrowArgumentError(kDispErrRange, 4);
    AddUpdate(strName1, strName2, nType, nBand, dValue);
    // The index of the last record after the add: if the log held 3 records and now holds 4, the
    // result is 3.
    return GetUpdateCount() - 1;
}

void CUpdateLog::AutoDelete(LONG nIndex) {
    // Valid indices run from 0 to count - 1, so an empty log refuses every index.
    if (nIndex < 0 || nIndex >= GetUpdateCount()) ThrowArgumentError(kDispErrRange, 1);
    RemoveUpdate(nIndex);
}

void CUpdateLog::AutoDeleteAll() { RemoveAllUpdates(); }

// Linear search that returns the index of the first record meeting all given criteria, or -1. The
// arguments are converted and tested once, before the loop, so a bad one raises an error even when
// the log is empty. To walk through all matches, a caller passes the last result plus 1 as start:
// after a hit at 4 the next search starts at 5.
LONG CUpdateLog::AutoIndex(const VARIANT& name1, const VARIANT& name2, const VARIANT& type, const VARIANT& band,
                           const VARIANT& value, const VARIANT& start) {
    // Every given criterion narrows the search; a missing one matches every record.
    CString strNames[2];
    // Flags are kept apart from the values because the defaults are possible criteria themselves:
    // type 0 and band 0 are valid, so 0 can't stand for "not given".
    bool bNames[2] = {false, false};
    const VARIANT* pNames[2] = {&name1, &name2};
    for (int i = 0; i < 2; i++) {
        if (!IsArgumentGiven(*pNames[i])) continue;
        CString str;
        if (FAILED(VariantToString(pNames[i], &str, TRUE))) ThrowArgumentError(kDispErrConvert, i + 1);
        // The same check that AutoAdd applies, so the search compares names in the form in which
        // AutoAdd hands them to AddUpdate.
        strNames[i] = CheckedSubsystemName(str, i + 1);
        bNames[i] = true;
    }
    LONG nType = 0;
    bool bType = IsArgumentGiven(type);
    if (bType) {
        if (FAILED(VariantToLong(&type, &nType, TRUE))) ThrowArgumentError(kDispErrConvert, 3);
        if (nType < 0 || nType >= UPDATE_TYPE_COUNT) ThrowArgumentError(kDispErrBadValue, 3);
    }
    LONG nBand = 0;
    bool bBand = IsArgumentGiven(band);
    if (bBand) {
        if (FAILED(VariantToLong(&band, &nBand, TRUE))) ThrowArgumentError(kDispErrConvert, 4);
        // The owner model is needed only when a band is given; a search by names, type or value
        // also works in a log without one.
        if (nBand < 0 || nBand >= OwnerBandCount()) ThrowArgumentError(kDispErrRange, 4);
    }
    double dValue = 0;
    bool bValue = IsArgumentGiven(value);
    if (bValue && FAILED(VariantToDouble(&value, &dValue, TRUE))) ThrowArgumentError(kDispErrConvert, 5);
    LONG nStart = 0;
    if (IsArgumentGiven(start)) {
        if (FAILED(VariantToLong(&start, &nStart, TRUE))) ThrowArgumentError(kDispErrBadValue, 6);
        // The search never starts before the first record.
        if (nStart < 0) ThrowArgumentError(kDispErrRange, 6);
    }
    // A start at or beyond the count is no error: the loop doesn't run and the result is -1.
    for (int i = nStart; i < GetUpdateCount(); i++) {
        const UPDATE* p = GetUpdate(i);
        if (bNames[0] && p->Name1 != strNames[0]) continue;
        if (bNames[1] && p->Name2 != strNames[1]) continue;
        if (bType && p->Type != nType) continue;
        if (bBand && p->Band != nBand) continue;
        // Exact comparison of doubles, without a tolerance. A record computed as 0.1 + 0.2 isn't
        // found by searching for 0.3.
        if (bValue && p->NewValue != dValue) continue;
        return i;
    }
    return -1;
}

BEGIN_DISPATCH_MAP(CUpdateLog, CCmdTarget)
    DISP_PROPERTY_EX(CUpdateLog, "ClassName", AutoGetClassName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CUpdateLog, "SerialNumber", AutoGetSerialNumber, AutoSetSerialNumber, VT_I4)
    DISP_PROPERTY_EX(CUpdateLog, "Time", AutoGetTime, AutoSetTime, VT_DATE)
    DISP_PROPERTY_EX(CUpdateLog, "Comment", AutoGetComment, AutoSetComment, VT_BSTR)
    DISP_PROPERTY_EX(CUpdateLog, "Count", AutoGetCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CUpdateLog, "Item", AutoGetItem, AutoSetItem, VT_VARIANT, VTS_I4 VTS_I4)
    DISP_FUNCTION(CUpdateLog, "Add", AutoAdd, VT_I4, VTS_BSTR VTS_BSTR VTS_I4 VTS_I4 VTS_R8)
    DISP_FUNCTION(CUpdateLog, "Delete", AutoDelete, VT_EMPTY, VTS_I4)
    DISP_FUNCTION(CUpdateLog, "DeleteAll", AutoDeleteAll, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CUpdateLog, "Index", AutoIndex, VT_I4,
                  VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CUpdateLog, CCmdTarget)
    INTERFACE_PART(CUpdateLog, IID_IUpdateLog, DualUpdateLog)
    INTERFACE_PART(CUpdateLog, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define LOG_DUAL(body)                                                                                         \
    METHOD_PROLOGUE(CUpdateLog, DualUpdateLog)                                                                 \
    return DualCall(IID_IUpdateLog, [&] { body; })

STDMETHODIMP CUpdateLog::XDualUpdateLog::get_ClassName(BSTR* pName) {
    // LOG_DUAL sets pThis to the enclosing log and returns the result of DualCall, which is given
    // the body as a lambda. The dual methods thus go through the same Auto members as the dispatch
    // map, and both routes apply the same tests. The output is assigned after the Auto member has
    // returned, so an exception thrown there leaves it unwritten. The string allocated here
    // belongs to the caller.
    LOG_DUAL(*pName = AfxAllocBstr(pThis->AutoGetClassName()));
}
STDMETHODIMP CUpdateLog::XDualUpdateLog::get_SerialNumber(LONG* pNumber) {
    LOG_DUAL(*pNumber = pThis->AutoGetSerialNumber());
}
STDMETHODIMP CUpdateLog::XDualUpdateLog::put_SerialNumber(LONG number) { LOG_DUAL(pThis->AutoSetSerialNumber(number)); }
STDMETHODIMP CUpdateLog::XDualUpdateLog::get_Time(DATE* pTime) { LOG_DUAL(*pTime = pThis->AutoGetTime()); }
STDMETHODIMP CUpdateLog::XDualUpdateLog::put_Time(DATE time) { LOG_DUAL(pThis->AutoSetTime(time)); }
STDMETHODIMP CUpdateLog::XDualUpdateLog::get_Comment(BSTR* pComment) {
    LOG_DUAL(*pComment = AfxAllocBstr(pThis->AutoGetComment()));
}
STDMETHODIMP CUpdateLog::XDualUpdateLog::put_Comment(BSTR comment) {
    LOG_DUAL(pThis->AutoSetComment(BstrToString(comment)));
}
STDMETHODIMP CUpdateLog::XDualUpdateLog::get_Count(LONG* pCount) { LOG_DUAL(*pCount = pThis->AutoGetCount()); }
STDMETHODIMP CUpdateLog::XDualUpdateLog::get_Item(LONG field, LONG index, VARIANT* pValue) {
    // A plain structure copy: ownership of the detached content moves to the caller, and whatever
    // *pValue held before isn't cleared.
    LOG_DUAL(*pValue = pThis->AutoGetItem(field, index));
}
STDMETHODIMP CUpdateLog::XDualUpdateLog::put_Item(LONG field, LONG index, VARIANT value) {
    LOG_DUAL(pThis->AutoSetItem(field, index, value));
}
STDMETHODIMP CUpdateLog::XDualUpdateLog::Add(BSTR name1, BSTR name2, LONG type, LONG band, double value,
                                             LONG* pIndex) {
    // LOG_DUAL takes a single macro argument, so commas in a body must stay inside parentheses, as
    // they do in this call.
    LOG_DUAL(*pIndex = pThis->AutoAdd(BstrToString(name1), BstrToString(name2), type, band, value));
}
STDMETHODIMP CUpdateLog::XDualUpdateLog::Delete(LONG index) { LOG_DUAL(pThis->AutoDelete(index)); }
STDMETHODIMP CUpdateLog::XDualUpdateLog::DeleteAll() { LOG_DUAL(pThis->AutoDeleteAll()); }
STDMETHODIMP CUpdateLog::XDualUpdateLog::Index(VARIANT name1, VARIANT name2, VARIANT type, VARIANT band,
                                               VARIANT value, VARIANT start, LONG* pIndex) {
    // The arguments are passed on unconverted, because AutoIndex itself decides which of them were
    // given.
    LOG_DUAL(*pIndex = pThis->AutoIndex(name1, name2, type, band, value, start));
}

#undef LOG_DUAL
