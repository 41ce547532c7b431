/*
 * Holds a grid of values, one row per frequency band and one column per subsystem, and presents it
 * as table cells and as tab-separated text. SetBandCount must come before AttachSubsystems, which
 * sizes the grid from the band count. Typed cells and pasted text both end in SetValue, where
 * logging and undo are handled. In GetCellText row 0 and column 0 are headings, so cell (1, 1) is
 * band 0, subsystem 0. A map from experiment set to network data is served by hooks installed in
 * CHSEAExpSet.
 */
#include "views/data/HSEANetworkData.h"

#include <cstdio>
#include <map>

#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "core/TextFields.h"
#include "expsea/HSEAExpSet.h"
#include "platform/base/Archive.h"
#include "platform/ui/UiTypes.h"
#include "views/data/NetworkDiagram.h"

IMPLEMENT_SERIAL(CHSEANetworkData, CHSEATableData, VERSIONABLE_SCHEMA | 2)

namespace {

// Never destroyed: sets may go during the program's own teardown.
std::map<CObject*, CHSEANetworkData*>& ExpSetMap() {
    static auto* pMap = new std::map<CObject*, CHSEANetworkData*>;
    return *pMap;
}

// Fields of a pasted line, each cut at 255 characters.
std::vector<CString> Fields(const CString& strLine) {
    std::vector<CString> fields;
    SplitTabs(strLine, fields);
    for (CString& f : fields)
        if (f.GetLength() > 255) f = f.Left(255);
    return fields;
}

} // namespace

namespace HSEANetworkData_cpp {

// Experiment sets of older files begin with the element part of a network data, which is kept
// with the set; the sets reach it through these hooks.
BOOL ReadExpSetNetworkData(CObject* pSet, CArchive& ar, CString& strName, int& nID, DWORD& nChildCount) {
    CHSEANetworkData* pData = CHSEANetworkData::CreateExpSetNetworkData(pSet);
    pData->Serialize(ar);
    // Taken only after Serialize, since the new object starts with an empty name and ID -1. The
    // object stays in the map, so the caller has nothing to release.
    strName = pData->GetName();
    nID = pData->GetID();
    nChildCount = pData->GetStoredChildCount();
    return TRUE;
}

const bool g_bExpSetHooksInstalled = [] {
    CHSEAExpSet::NetworkDataHooks().pReadNetworkData = ReadExpSetNetworkData;
    CHSEAExpSet::NetworkDataHooks().pDeleteNetworkData = CHSEANetworkData::DeleteExpSetNetworkData;
    return true;
}();

} // namespace HSEANetworkData_cpp

CHSEANetworkData::CHSEANetworkData() : m_pDiagram(std::make_unique<CNetworkDiagram>()) {}

CHSEANetworkData::CHSEANetworkData(LPCTSTR lpszName, CMElement* pParent, int nID)
    : CHSEATableData(lpszName, pParent, nID), m_pDiagram(std::make_unique<CNetworkDiagram>()) {}

CHSEANetworkData::~CHSEANetworkData() = default;

int CHSEANetworkData::AttachSubsystems(CHSEASubsystemTable* pTable) {
    m_pTable = pTable;
    m_nSubsystems = pTable ? pTable->GetCount() : 0;
    // The grid is rebuilt with zeros and earlier values are lost: 3 bands and a table of 4 give 3
    // rows of 4. Undo records address cells of the old grid by index, so they are dropped with it.
    m_values.assign(static_cast<std::size_t>(m_nBands), std::vector<double>(static_cast<std::size_t>(m_nSubsystems), 0.0));
    ClearUndoRecords();
    return m_nBands;
}

void CHSEANetworkData::SetBandCount(int nBands) {
    // A negative count becomes 0. The value grid keeps its old size until AttachSubsystems runs.
    m_nBands = nBands > 0 ? nBands : 0;
    m_frequencies.assign(static_cast<std::size_t>(m_nBands), 0.0);
}

int CHSEANetworkData::GetBandOf(double dFrequency) const {
    for (int i = 0; i < m_nBands; i++)
        if (m_frequencies[static_cast<std::size_t>(i)] == dFrequency) return i;
    return -1;
}

CString CHSEANetworkData::GetSubsystemName(int i) const { return m_pTable ? m_pTable->GetName(i) : CString(); }

int CHSEANetworkData::GetSubsystemIndex(LPCTSTR lpszName) const { return m_pTable ? m_pTable->Find(lpszName) : -1; }

void CHSEANetworkData::SetValue(int nBand, int nSubsystem, double dValue, BOOL bRecordUndo, BOOL bLog) {
    double& v = Value(nBand, nSubsystem);
    if (v == dValue) return;
    // Log and undo come before the assignment because v refers to the cell itself and must still
    // hold the old value. The flags are compared with 1, so another non-zero value turns nothing
    // on.
    if (bLog == 1) LogValueChange(Frequency(nBand), GetSubsystemName(nSubsystem), "", v, dValue);
    if (bRecordUndo == 1) AddUndoRecord(0, nBand, nSubsystem, v);
    v = dValue;
}

CString CHSEANetworkData::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    if (nRow == 0) return nColumn == 0 ? GetName() : GetSubsystemName(nColumn - 1);
    if (nColumn == 0) return CGfxUtil::FormatFrequency(Frequency(nRow - 1));
    const double v = Value(nRow - 1, nColumn - 1);
    if (v == 0) return "0";
    CString str;
    CGfxUtil::FormatExponent(str, v, nPrecision);
    return str;
}

void CHSEANetworkData::GetCellSubsystems(int nRow, int nColumn, int nPage, CHSEASubsystemTable* pTable) {
    if (pTable && nColumn >= 1) pTable->Add(GetSubsystemName(nColumn - 1));
}

void CHSEANetworkData::SetCellValue(int nPage, int nRow, int nColumn, double dValue, BOOL bRecordUndo, BOOL bLog) {
    // Row and column are band and subsystem indices from 0 here, not the coordinates of
    // GetCellText; indices outside the grid are ignored.
    if (nRow < 0 || nRow >= m_nBands || nColumn < 0 || nColumn >= m_nSubsystems) return;
    SetValue(nRow, nColumn, dValue, bRecordUndo, bLog);
}

void CHSEANetworkData::WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) {
    int c0 = 1, c1 = m_nSubsystems, r0 = 1, r1 = m_nBands;
    if (pRange) {
        CRect rc(*pRange);
        // The loops need ascending edges. Right and bottom belong to the range: left 1 and right 3
        // write three columns.
        rc.NormalizeRect();
        c0 = rc.left, c1 = rc.right, r0 = rc.top, r1 = rc.bottom;
    }
    if (bHeadings) {
        CString str = GetCellText(0, 0, nPage, 0);
        for (int c = c0; c <= c1; c++) str += "\t" + GetCellText(0, c, nPage, 0);
        ar.WriteString(str + "\r\n");
    }
    for (int r = r0; r <= r1; r++) {
        CString str;
        if (bHeadings) str = GetCellText(r, 0, nPage, 0) + "\t";
        for (int c = c0; c <= c1; c++) {
            if (c > c0) str += "\t";
            str += GetCellText(r, c, nPage, 0);
        }
        ar.WriteString(str + "\r\n");
    }
}

void CHSEANetworkData::ReadTableText(CArchive& ar, int nPage, const POINT& ptStart) {
    CString strLine;
    if (!ar.ReadString(strLine) || strLine.IsEmpty()) return;
    bool bHeader = false;
    // One field that does not start with a number, even an empty one, makes the line a heading. It
    // is then dropped, and the first field of each later line is skipped as a row heading. A line
    // of Net, Plate, Room followed by 100, 0.5, 0.2, pasted at (1, 1), stores 0.5 and 0.2 in band
    // 0.
    for (const CString& f : Fields(strLine)) {
        float x;
        if (std::sscanf(f.GetString(), "%f", &x) != 1) bHeader = true;
    }
    if (bHeader && !ar.ReadString(strLine)) return;
    const int nRows = GetTableRowCount(nPage), nCols = GetTableColCount(nPage);
    for (int row = ptStart.y; row < nRows;) {
        const std::vector<CString> fields = Fields(strLine);
        int i = ptStart.x;
        for (std::size_t k = bHeader ? 1 : 0; k < fields.size() && i < nCols; k++) {
            double v;
            if (std::sscanf(fields[k].GetString(), "%lf", &v) != 1) continue;
            SetValue(row - 1, i - 1, v, TRUE, TRUE);
            i++;
        }
        if (!ar.ReadString(strLine) || row + 1 >= nRows) break;
        row++;
    }
}

CHSEANetworkData* CHSEANetworkData::CreateExpSetNetworkData(CObject* pExpSet) {
    auto* pData = new CHSEANetworkData("", nullptr, -1);
    // A set read again replaces its earlier data, which would otherwise be lost to every owner.
    CHSEANetworkData*& pEntry = ExpSetMap()[pExpSet];
    if (pEntry) pEntry->InternalRelease();
    pEntry = pData;
    return pData;
}

void CHSEANetworkData::DeleteExpSetNetworkData(CObject* pExpSet) {
    if (!pExpSet) return;
    auto it = ExpSetMap().find(pExpSet);
    if (it == ExpSetMap().end()) return;
    CHSEANetworkData* pData = it->second;
    // Erased before the release, so code that runs during it no longer finds the set in the map.
    ExpSetMap().erase(it);
    pData->InternalRelease();
}

CHSEANetworkData* CHSEANetworkData::FindExpSetNetworkData(CObject* pExpSet) {
    auto it = ExpSetMap().find(pExpSet);
    return it == ExpSetMap().end() ? nullptr : it->second;
}

void CHSEANetworkData::Serialize(CArchive& ar) {
    CHSEATableData::Serialize(ar);
    if (ar.IsStoring()) return;
    const UINT nSchema = ar.GetObjectSchema();
    // GetObjectSchema clears the number in the archive as it returns it, so it is put back for the
    // caller. Reading the diagram can use it up again, hence the second restore below.
    ar.SetObjectSchema(nSchema);
    if (nSchema == 1) {
        m_pDiagram->Serialize(ar);
        ar.SetObjectSchema(1);
    }
}
