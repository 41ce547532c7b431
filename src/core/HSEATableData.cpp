#include "core/HSEATableData.h"

#include "app/OrvaneApp.h"
#include "app/CommandLogWnd.h"
#include "platform/base/Archive.h"
#if __has_include("platform/ui/Wnd.h")
#include "platform/ui/Wnd.h"
#define KV_HAS_WND 1
#endif

IMPLEMENT_SERIAL(CHSEATableData, CMElement, VERSIONABLE_SCHEMA | 1)

CHSEATableData::CHSEATableData() = default;

CHSEATableData::CHSEATableData(LPCTSTR lpszName, CMElement* pParent, int nID) : CMElement(lpszName, pParent, nID) {}

CHSEATableData::~CHSEATableData() {
#ifdef KV_HAS_WND
    if (m_pViewWnd) m_pViewWnd->SendMessage(WM_CLOSE);
#endif
    m_pViewWnd = nullptr;
    m_UndoList.clear();
}

int CHSEATableData::GetCellColor(int, int, int) { return 0; }

void CHSEATableData::GetCellSubsystems(int, int, int, CHSEASubsystemTable*) {}

CHSEAUndoData* CHSEATableData::GetUndoRecord(int i) {
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(GetUndoCount())) return nullptr;
    return m_UndoList[static_cast<std::size_t>(i)].get();
}

int CHSEATableData::GetUndoCount() { return static_cast<int>(m_UndoList.size()); }

int CHSEATableData::Undo(BOOL bLog) {
    if (m_UndoList.empty()) return -1;
    // Taken off the list first: SetCellValue must not see it, and a reshape it causes may
    // clear the list.
    std::unique_ptr<CHSEAUndoData> pRecord = std::move(m_UndoList.back());
    m_UndoList.pop_back();
    SetCellValue(pRecord->GetPage(), pRecord->GetRow(), pRecord->GetColumn(), pRecord->GetOldValue(), FALSE, bLog);
    return pRecord->GetPage();
}

void CHSEATableData::SetCellValue(int, int, int, double, BOOL, BOOL) {}

int CHSEATableData::SetTableDataType(int nType) {
    m_nTableDataType = nType;
    return nType;
}

int CHSEATableData::GetTableDataType() { return m_nTableDataType; }

void CHSEATableData::WriteTableText(CArchive&, BOOL, int, const RECT*) {}

void CHSEATableData::ReadTableText(CArchive&, int, const POINT&) {}

CWnd* CHSEATableData::SetViewWindow(CWnd* pWnd) {
    m_pViewWnd = pWnd;
    return pWnd;
}

CWnd* CHSEATableData::GetViewWindow() { return m_pViewWnd; }

CString CHSEATableData::GetPageText(int) { return CString(); }

CString CHSEATableData::GetCellText(int, int, int, int) { return CString(); }

int CHSEATableData::GetTableRowCount(int) { return 0; }

int CHSEATableData::GetTableColCount(int) { return 0; }

int CHSEATableData::GetPageCount() { return 0; }

void CHSEATableData::AddUndoRecord(int nPage, int nRow, int nColumn, double dOldValue) {
    m_UndoList.push_back(std::make_unique<CHSEAUndoData>(nPage, nRow, nColumn, dOldValue));
}

void CHSEATableData::ClearUndoRecords() { m_UndoList.clear(); }

void CHSEATableData::Serialize(CArchive& ar) { CMElement::Serialize(ar); }

void CHSEATableData::LogValueChange(double dFrequency, LPCTSTR lpszRowText, LPCTSTR lpszColText, double dOld,
                                    double dNew) {
    CString strParent;
    if (CMElement* pParent = GetParent()) strParent = pParent->GetName();
    CString strFrequency, strOld, strNew;
    strFrequency.Format("%9.2f", dFrequency);
    strOld.Format("%e", dOld);
    strNew.Format("%e", dNew);
    AddCommandLog(theApp.GetCommandLogWnd(), 2, 7, GetName().GetString(), strParent.GetString(),
                  strFrequency.GetString(), lpszRowText ? lpszRowText : "", lpszColText ? lpszColText : "",
                  strOld.GetString(), strNew.GetString());
}
