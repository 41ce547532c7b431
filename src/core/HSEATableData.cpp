/*
 * Supplies the defaults of a table element, an empty table without pages, rows or columns, and the
 * services that derived tables share: undo, paste reports, the log line and the automation entry
 * points. An edit arrives through the virtual SetCellValue; an override keeps the old value with
 * AddUndoRecord, and Undo sends it back through the same method. Window link, undo list and paste
 * report sit in one view state made on first need, so code that only asks tests the pointer first.
 * Automation calls check their arguments here and then use the virtual methods, so one override
 * serves window and scripts.
 */
#include "core/HSEATableData.h"

#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/SystemContext.h"
#include "platform/com/Bstr.h"
#include "platform/base/Archive.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_SERIAL(CHSEATableData, CMElement, VERSIONABLE_SCHEMA | 1)

CHSEATableData::CHSEATableData() = default;

CHSEATableData::CHSEATableData(LPCTSTR lpszName, CMElement* pParent, int nID) : CMElement(lpszName, pParent, nID) {}

CHSEATableData::~CHSEATableData() {
    if (!m_pViewState) return;
    // SendMessage returns only after the window has handled WM_CLOSE, so the window can still use
    // this element while it closes. The derived parts are gone by now: virtual calls made during
    // the close reach the empty-table defaults of this class.
    if (CWnd* pWnd = m_pViewState->pViewWnd) pWnd->SendMessage(WM_CLOSE);
    m_pViewState->pViewWnd = nullptr;
    m_pViewState->undoList.clear();
}

CHSEATableData::SViewState& CHSEATableData::ViewState() {
    // Makes the state on the first call. Queries such as GetUndoCount and GetViewWindow test
    // m_pViewState instead, so that asking costs an element no memory.
    if (!m_pViewState) m_pViewState = std::make_unique<SViewState>();
    return *m_pViewState;
}

int CHSEATableData::GetCellColor(int, int, int) { return 0; }

void CHSEATableData::GetCellSubsystems(int, int, int, CHSEASubsystemTable*) {}

CHSEAUndoData* CHSEATableData::GetUndoRecord(int i) {
    // The unsigned cast covers both ends in one test: -1 becomes 4294967295 and fails against the
    // count. Without a view state the count is 0, so the next line never meets a null pointer.
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(GetUndoCount())) return nullptr;
    return m_pViewState->undoList[static_cast<std::size_t>(i)].get();
}

int CHSEATableData::GetUndoCount() { return m_pViewState ? static_cast<int>(m_pViewState->undoList.size()) : 0; }

int CHSEATableData::Undo(BOOL bLog) {
    if (GetUndoCount() == 0) return -1;
    // Taken off the list first: SetCellValue must not see it, and a reshape it causes may
    // clear the list.
    std::unique_ptr<CHSEAUndoData> pRecord = std::move(m_pViewState->undoList.back());
    m_pViewState->undoList.pop_back();
    // FALSE for the undo flag keeps the put-back from adding a record of its own; with it,
    // repeated calls would swap the same two values instead of walking back through the edits.
    SetCellValue(pRecord->GetPage(), pRecord->GetRow(), pRecord->GetColumn(), pRecord->GetOldValue(), FALSE, bLog);
    return pRecord->GetPage();
}

void CHSEATableData::SetCellValue(int, int, int, double, BOOL, BOOL) {}

int CHSEATableData::SetTableDataType(int nType) {
    // Stored without a range check; the check against the enum stands in AutoSetTableDataType.
    m_nTableDataType = nType;
    return nType;
}

int CHSEATableData::GetTableDataType() { return m_nTableDataType; }

void CHSEATableData::WriteTableText(CArchive&, BOOL, int, const RECT*) {}

void CHSEATableData::ReadTableText(CArchive&, int, const POINT&) {}

CHSEATableData::CPasteReport CHSEATableData::PasteText(CArchive& ar, int nPage, const POINT& ptStart) {
    // A fresh report for each paste, so that counts of an earlier one do not carry over. An
    // override of ReadTableText that does not fill it in leaves nTaken at -1.
    ViewState().paste = CPasteReport();
    ReadTableText(ar, nPage, ptStart);
    return ViewState().paste;
}

CHSEATableData::CPasteReport& CHSEATableData::PasteReport() { return ViewState().paste; }

CWnd* CHSEATableData::SetViewWindow(CWnd* pWnd) {
    // Clearing the link of an element that has no view state makes none. The return value is the
    // window passed in, not the one linked before.
    if (pWnd || m_pViewState) ViewState().pViewWnd = pWnd;
    return pWnd;
}

CWnd* CHSEATableData::GetViewWindow() { return m_pViewState ? m_pViewState->pViewWnd : nullptr; }

CString CHSEATableData::GetPageText(int) { return CString(); }

CString CHSEATableData::GetCellText(int, int, int, int) { return CString(); }

int CHSEATableData::GetTableRowCount(int) { return 0; }

int CHSEATableData::GetTableColCount(int) { return 0; }

int CHSEATableData::GetPageCount() { return 0; }

void CHSEATableData::AddUndoRecord(int nPage, int nRow, int nColumn, double dOldValue) {
    ViewState().undoList.push_back(std::make_unique<CHSEAUndoData>(nPage, nRow, nColumn, dOldValue));
}

void CHSEATableData::ClearUndoRecords() {
    if (m_pViewState) m_pViewState->undoList.clear();
}

void CHSEATableData::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    // The records hold positions and values from before the load, so undoing one would write an
    // old number into the loaded data.
    if (ar.IsLoading()) ClearUndoRecords();
}

void CHSEATableData::LogValueChange(double dFrequency, LPCTSTR lpszRowText, LPCTSTR lpszColText, double dOld,
                                    double dNew) {
    CString strParent;
    // An element without a parent logs an empty parent name.
    if (CMElement* pParent = GetParent()) strParent = pParent->GetName();
    CString strFrequency, strOld, strNew;
    // For example 1000 gives "1000.00" padded on the left to nine characters, and an old value of
    // 0.05 gives "5.000000e-02".
    strFrequency.Format("%9.2f", dFrequency);
    strOld.Format("%e", dOld);
    strNew.Format("%e", dNew);
    GetSystemContext().AddCommandLog(2, 7, GetName().GetString(), strParent.GetString(),
                  strFrequency.GetString(), lpszRowText ? lpszRowText : "", lpszColText ? lpszColText : "",
                  strOld.GetString(), strNew.GetString());
}

// ---- automation -------------------------------------------------------------------------------

namespace {
// An omitted argument takes the default; one that cannot be read as a number gives a conversion
// error and a negative one a range error. nPosition is the argument's place in the call, counted
// from 1, and goes into the error.
LONG OptionalNonNegative(const VARIANT& v, LONG nDefault, int nPosition) {
    if (!IsArgumentGiven(v)) return nDefault;
    LONG n = 0;
    if (FAILED(VariantToLong(&v, &n, TRUE))) ThrowArgumentError(kDispErrConvert, nPosition);
    if (n < 0) ThrowArgumentError(kDispErrRange, nPosition);
    return n;
}

void CheckNonNegative(LONG n, int nPosition) {
    if (n < 0) ThrowArgumentError(kDispErrRange, nPosition);
}
} // namespace

LONG CHSEATableData::AutoGetTableDataType() { return GetTableDataType(); }

void CHSEATableData::AutoSetTableDataType(LONG nType) {
    // Codes 0 to 5 pass; -1 or 6 throws before anything is stored.
    if (nType < typePlain || nType > typeClf) ThrowArgumentError(kDispErrBadValue, 1);
    SetTableDataType(nType);
}

LONG CHSEATableData::AutoGetTableIndexCount() { return GetPageCount(); }

// Only the sign of the page is checked here. What a page past the last one gives is up to the
// override of GetTableRowCount.
LONG CHSEATableData::AutoGetTableRowCount(const VARIANT& page) { return GetTableRowCount(OptionalNonNegative(page, 0, 1)); }

LONG CHSEATableData::AutoGetTableColCount(const VARIANT& page) { return GetTableColCount(OptionalNonNegative(page, 0, 1)); }

CString CHSEATableData::AutoGetTableIndexText(LONG nPage) {
    CheckNonNegative(nPage, 1);
    return GetPageText(nPage);
}

CString CHSEATableData::AutoGetTableCellText(LONG nRow, LONG nColumn, const VARIANT& page, const VARIANT& precision) {
    // Arguments are checked from left to right, so with several bad ones the first is reported.
    // Row and column are view cells, where 0 is the heading and therefore allowed.
    CheckNonNegative(nRow, 1);
    CheckNonNegative(nColumn, 2);
    LONG nPage = OptionalNonNegative(page, 0, 3);
    LONG nPrecision = OptionalNonNegative(precision, 2, 4);
    return GetCellText(nRow, nColumn, nPage, nPrecision);
}

// The type lists must agree with the parameters of the Auto methods, since arguments are passed on
// by them. SetNotSupported stands where a property can only be read.
BEGIN_DISPATCH_MAP(CHSEATableData, CMElement)
    DISP_PROPERTY_EX(CHSEATableData, "TableDataType", AutoGetTableDataType, AutoSetTableDataType, VT_I4)
    DISP_PROPERTY_EX(CHSEATableData, "TableIndexCount", AutoGetTableIndexCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CHSEATableData, "TableRowCount", AutoGetTableRowCount, SetNotSupported, VT_I4, VTS_VARIANT)
    DISP_PROPERTY_PARAM(CHSEATableData, "TableColCount", AutoGetTableColCount, SetNotSupported, VT_I4, VTS_VARIANT)
    DISP_PROPERTY_PARAM(CHSEATableData, "TableIndexText", AutoGetTableIndexText, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_PROPERTY_PARAM(CHSEATableData, "TableCellText", AutoGetTableCellText, SetNotSupported, VT_BSTR,
                        VTS_I4 VTS_I4 VTS_VARIANT VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEATableData, CMElement)
    INTERFACE_PART(CHSEATableData, DIID_TableData, Dispatch)
    INTERFACE_PART(CHSEATableData, IID_ITableData, DualHSEATableData)
    INTERFACE_PART(CHSEATableData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define TABLE_DUAL(body)                                                                                       \
    METHOD_PROLOGUE(CHSEATableData, DualHSEATableData)                                                         \
    return DualCall(IID_ITableData, [&] { body; })

STDMETHODIMP CHSEATableData::XDualHSEATableData::get_TableDataType(LONG* pType) {
    // The Auto methods report bad arguments by throwing, so the body runs as a lambda inside
    // DualCall, whose result is the HRESULT the caller gets.
    TABLE_DUAL(*pType = pThis->AutoGetTableDataType());
}
STDMETHODIMP CHSEATableData::XDualHSEATableData::put_TableDataType(LONG type) {
    TABLE_DUAL(pThis->AutoSetTableDataType(type));
}
STDMETHODIMP CHSEATableData::XDualHSEATableData::get_TableIndexCount(LONG* pCount) {
    TABLE_DUAL(*pCount = pThis->AutoGetTableIndexCount());
}
STDMETHODIMP CHSEATableData::XDualHSEATableData::get_TableRowCount(VARIANT page, LONG* pCount) {
    TABLE_DUAL(*pCount = pThis->AutoGetTableRowCount(page));
}
STDMETHODIMP CHSEATableData::XDualHSEATableData::get_TableColCount(VARIANT page, LONG* pCount) {
    TABLE_DUAL(*pCount = pThis->AutoGetTableColCount(page));
}
STDMETHODIMP CHSEATableData::XDualHSEATableData::get_TableIndexText(LONG page, BSTR* pText) {
    // The text is a newly allocated BSTR, which the caller frees by the COM rules.
    TABLE_DUAL(*pText = AfxAllocBstr(pThis->AutoGetTableIndexText(page)));
}
STDMETHODIMP CHSEATableData::XDualHSEATableData::get_TableCellText(LONG row, LONG column, VARIANT page,
                                                                   VARIANT precision, BSTR* pText) {
    TABLE_DUAL(*pText = AfxAllocBstr(pThis->AutoGetTableCellText(row, column, page, precision)));
}
