/*
 * Keeps a spectrum per subsystem in one flat array, band after band, each band holding its values
 * in the order of a bound subsystem table. The binding calls back when that table changes, and the
 * remap and swap methods move the values along, so a position means the same subsystem in table
 * and array. Undo records name cells by position and are therefore dropped whenever positions
 * move. Table view, text blocks, archive and automation mostly go through Cell, which gives null
 * outside the shape. A separate map at the end lets callers keep vectors under a key of their own.
 */
#include "core/HSEAVectorFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "core/AutomationArgs.h"
#include "core/ElementKinds.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/SubsystemNames.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "core/TextFields.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/ui/UiTypes.h"

IMPLEMENT_SERIAL(CHSEAVectorFunction, CHSEAFunctionElement, VERSIONABLE_SCHEMA | 1)

namespace {
// Cannot be taken for a subsystem index: an index is below a DWORD count, so it is at most
// 0xFFFFFFFE.
constexpr DWORD kVectorEndMarker = 0xFFFFFFFF;

bool ShowDecibels() { return GetSystemContext().IsShowingDecibels() != FALSE; }
} // namespace

// The binding keeps callbacks that hold this object's address, through which table changes reach
// the values. The vector starts without a table and with no subsystems; loading or attaching gives
// it its shape.
CHSEAVectorFunction::CHSEAVectorFunction()
    : m_Table([this](const std::vector<int>& map) { RemapSubsystems(map); },
              [this](int i, int j) { SwapSubsystems(i, j); }) {
    m_nTableDataType = typeVector;
}

CHSEAVectorFunction::CHSEAVectorFunction(LPCTSTR lpszName, CHSEASubsystemTable* pTable, UINT nBands,
                                         CMElement* pParent, int nID)
    : CHSEAFunctionElement(lpszName, nBands, pParent, nID),
      m_Table([this](const std::vector<int>& map) { RemapSubsystems(map); },
              [this](int i, int j) { SwapSubsystems(i, j); }) {
    m_nTableDataType = typeVector;
    // Bind, count, allocate, in this order: the count is read from the bound table, and
    // AllocateValues sizes the array from it and the number of frequencies.
    m_Table.Bind(pTable);
    m_nSubsystems = static_cast<UINT>(m_Table.GetTableCount());
    AllocateValues();
}

// Unbinds while the members still exist, so that no later change of the table calls back into a
// destroyed vector.
CHSEAVectorFunction::~CHSEAVectorFunction() { m_Table.Bind(nullptr); }

// ---- subsystems -------------------------------------------------------------------------------

void CHSEAVectorFunction::SetSubsystemTable(CHSEASubsystemTable* pTable) {
    // Freed first because AllocateValues fills only an empty array; otherwise the old numbers
    // would stay, in the size of the old table. In contrast to AttachSubsystemTable, nothing of
    // the old values survives.
    FreeValues();
    m_Table.Bind(pTable);
    m_nSubsystems = static_cast<UINT>(m_Table.GetTableCount());
    AllocateValues();
    ClearUndoRecords();
}

int CHSEAVectorFunction::GetSubsystemIndex(LPCTSTR lpszName) { return m_Table.Index(lpszName); }

UINT CHSEAVectorFunction::AttachSubsystemTable(CHSEASubsystemTable* pTable) {
    m_Table.Bind(pTable);
    int nNew = m_Table.GetTableCount();
    // A table of the same count leaves values and undo records alone, whatever its names are.
    // Otherwise an identity map resizes the array: going from 3 to 5 subsystems gives 0, 1, 2, 3,
    // 4, where 3 and 4 lie past the old shape and become zeros; going from 3 to 2 cuts the third.
    if (static_cast<UINT>(nNew) != m_nSubsystems) {
        std::vector<int> map(static_cast<std::size_t>(nNew));
        for (int k = 0; k < nNew; k++) map[static_cast<std::size_t>(k)] = k;
        RemapSubsystems(map);
    }
    return m_nSubsystems;
}

CHSEASubsystemTable* CHSEAVectorFunction::GetSubsystemTable() { return m_Table.GetTable(); }

CString CHSEAVectorFunction::GetSubsystemName(int i) { return m_Table.GetName(i); }

UINT CHSEAVectorFunction::GetSubsystemCount() { return m_nSubsystems; }

double* CHSEAVectorFunction::GetValuePtr(int nBand, int nSubsystem) {
    // No range check; Cell is the checked way. With 5 subsystems, band 2 and subsystem 3 lie at 2
    // * 5 + 3 = 13. The address is good only until the array is laid out anew, as a remap, a new
    // table or a load does.
    return m_Values.data() + static_cast<std::ptrdiff_t>(nBand) * m_nSubsystems + nSubsystem;
}

const double* CHSEAVectorFunction::GetBandValues(int nBand) const {
    // Also null while the array does not fit the frequencies, so a caller that gets an address can
    // read m_nSubsystems values from it.
    if (nBand < 0 || static_cast<std::size_t>(nBand) >= m_Frequencies.size() ||
        m_Values.size() != m_Frequencies.size() * m_nSubsystems || m_Values.empty())
        return nullptr;
    return m_Values.data() + static_cast<std::ptrdiff_t>(nBand) * m_nSubsystems;
}

double* CHSEAVectorFunction::Cell(int nBand, int nSubsystem) {
    if (nBand < 0 || nSubsystem < 0 || static_cast<UINT>(nSubsystem) >= m_nSubsystems ||
        static_cast<std::size_t>(nBand) >= m_Frequencies.size())
        return nullptr;
    std::size_t i = static_cast<std::size_t>(nBand) * m_nSubsystems + static_cast<std::size_t>(nSubsystem);
    // The frequencies belong to the base class and can change in number before the values follow,
    // so a position inside the shape may still lie past the end of the array.
    return i < m_Values.size() ? &m_Values[i] : nullptr;
}

void CHSEAVectorFunction::RemoveSubsystems(CHSEASubsystemTable* pNames) {
    CHSEASubsystemTable* pTable = m_Table.GetTable();
    if (!pNames || !pTable) return;
    std::vector<CString> names;  // pNames may be the bound table itself
    for (int i = 0; i < pNames->GetCount(); i++) names.push_back(pNames->GetAt(i));
    for (const CString& name : names) {
        // Looked up anew for each name, because every removal shifts the positions behind it. A
        // name the table does not hold is passed over. The table may be shared, so its other users
        // see the removal too.
        int nPos = pTable->Index(name, 0);
        if (nPos >= 0) pTable->RemoveAt(nPos);  // the binding drops the values
    }
}

// Entry k of the map is the old position of what is now at position k; a negative or too large
// entry stands for a new subsystem and gets zeros. With old values A, B, C in a band, the map 2,
// -1, 0 gives C, 0, A.
void CHSEAVectorFunction::RemapSubsystems(const std::vector<int>& newToOld) {
    const std::size_t nBands = m_Frequencies.size();
    const std::size_t nOld = m_nSubsystems, nNew = newToOld.size();
    // An array that does not fit the old shape cannot be read by position, so the new one is then
    // all zeros.
    const bool bHadValues = m_Values.size() == nBands * nOld;
    std::vector<double> values(nBands * nNew, 0.0);
    if (bHadValues)
        for (std::size_t b = 0; b < nBands; b++)
            for (std::size_t k = 0; k < nNew; k++) {
                int nFrom = newToOld[k];
                if (nFrom >= 0 && static_cast<std::size_t>(nFrom) < nOld) values[b * nNew + k] = m_Values[b * nOld + static_cast<std::size_t>(nFrom)];
            }
    // The new array is complete before it replaces the old one; the count follows at once so that
    // Cell indexes by the new width.
    m_Values.swap(values);
    m_nSubsystems = static_cast<UINT>(nNew);
    // The records hold old positions and would put their values back into other subsystems.
    ClearUndoRecords();
}

void CHSEAVectorFunction::SwapSubsystems(int i, int j) {
    const std::size_t nBands = m_Frequencies.size();
    // The cast turns a negative position into a large number, so one test refuses both ends.
    if (static_cast<UINT>(i) >= m_nSubsystems || static_cast<UINT>(j) >= m_nSubsystems) return;
    if (m_Values.size() == nBands * m_nSubsystems)
        for (std::size_t b = 0; b < nBands; b++)
            std::swap(m_Values[b * m_nSubsystems + static_cast<std::size_t>(i)],
                      m_Values[b * m_nSubsystems + static_cast<std::size_t>(j)]);
    ClearUndoRecords();
}

// ---- values -----------------------------------------------------------------------------------

void CHSEAVectorFunction::AllocateValues() {
    // Does nothing when values are present, so it never overwrites them; callers who want zeros
    // free the array first. Without frequencies the array stays empty.
    if (m_Values.empty() && !m_Frequencies.empty()) m_Values.assign(m_Frequencies.size() * m_nSubsystems, 0.0);
}

void CHSEAVectorFunction::FreeValues() {
    m_Values.clear();
    // clear alone would keep the capacity; this asks for the memory to be given back.
    m_Values.shrink_to_fit();
}

// Zeroes in place: the shape stays, and so do the undo records.
void CHSEAVectorFunction::ClearValues() { std::fill(m_Values.begin(), m_Values.end(), 0.0); }

// Copies by position, not by name, over the part both shapes have: with 3 subsystems here and 5
// there, the first 3 are taken. The band frequencies are copied too, while bands and subsystems
// beyond the common part keep what they had. MergeValuesByName is the one to use when the tables
// differ.
CHSEAVectorFunction* CHSEAVectorFunction::CopyValues(CHSEAVectorFunction* pOther) {
    if (!pOther) return this;
    UINT nBands = std::min(GetFrequencyCount(), pOther->GetFrequencyCount());
    int nSubs = static_cast<int>(std::min(m_nSubsystems, pOther->m_nSubsystems));
    for (UINT b = 0; b < nBands; b++) {
        m_Frequencies[b] = pOther->m_Frequencies[b];
        for (int s = 0; s < nSubs; s++) {
            double* pTo = Cell(static_cast<int>(b), s);
            double* pFrom = pOther->Cell(static_cast<int>(b), s);
            if (pTo && pFrom) *pTo = *pFrom;
        }
    }
    return this;
}

// Band n is added to band n without comparing frequencies, and the frequencies here stay as they
// are. Both spectra should therefore have the same bands and the same subsystem order.
CHSEAVectorFunction* CHSEAVectorFunction::AddValues(CHSEAVectorFunction* pOther) {
    if (!pOther) return this;
    UINT nBands = std::min(GetFrequencyCount(), pOther->GetFrequencyCount());
    int nSubs = static_cast<int>(std::min(m_nSubsystems, pOther->m_nSubsystems));
    for (UINT b = 0; b < nBands; b++)
        for (int s = 0; s < nSubs; s++) {
            double* pTo = Cell(static_cast<int>(b), s);
            double* pFrom = pOther->Cell(static_cast<int>(b), s);
            if (pTo && pFrom) *pTo += *pFrom;
        }
    return this;
}

int CHSEAVectorFunction::MergeValuesByName(CHSEAVectorFunction* pOther) {
    // Merging a vector with itself would change nothing, so it counts as done.
    if (!pOther || pOther == this) return 1;
    // Each of the other's subsystems looked up here once, not once per band.
    std::vector<int> map(pOther->m_nSubsystems);
    for (UINT s = 0; s < pOther->m_nSubsystems; s++)
        map[s] = GetSubsystemIndex(pOther->GetSubsystemName(static_cast<int>(s)));
    for (UINT ob = 0; ob < pOther->GetFrequencyCount(); ob++) {
        // Bands are matched by frequency, so the two sets may differ in length and order. Bands
        // and subsystems found on one side only leave the values here unchanged; a matched zero
        // does overwrite. If the other table repeats a name, both copies land in one cell and the
        // later one stays.
        int b = FindFrequency(pOther->m_Frequencies[ob]);
        if (b < 0) continue;
        for (UINT s = 0; s < pOther->m_nSubsystems; s++) {
            if (map[s] < 0) continue;
            double* pTo = Cell(b, map[s]);
            double* pFrom = pOther->Cell(static_cast<int>(ob), static_cast<int>(s));
            if (pTo && pFrom) *pTo = *pFrom;
        }
    }
    return 1;
}

// ---- table interface --------------------------------------------------------------------------

void CHSEAVectorFunction::GetCellSubsystems(int, int nColumn, int, CHSEASubsystemTable* pTable) {
    // The column counts from 1 in the view, so the subsystem is one less; the frequency column
    // adds an empty name.
    if (pTable) pTable->Add(nColumn > 0 ? GetSubsystemName(nColumn - 1) : CString());
}

void CHSEAVectorFunction::SetCellValue(int, int nRow, int nColumn, double dValue, BOOL bRecordUndo, BOOL bLog) {
    double* pCell = Cell(nRow, nColumn);
    // Storing the value already there ends here, so a paste over equal numbers leaves neither log
    // lines nor undo records.
    if (!pCell || *pCell == dValue) return;
    // Log and undo record both need the old value, so they come before the store. The subsystem
    // goes in as the row text and the column text stays empty, since a vector has only one
    // subsystem per cell.
    if (bLog)
        LogValueChange(m_Frequencies[static_cast<std::size_t>(nRow)], GetSubsystemName(nColumn), "", *pCell, dValue);
    if (bRecordUndo) AddUndoRecord(0, nRow, nColumn, *pCell);
    *pCell = dValue;
}

void CHSEAVectorFunction::WriteTableText(CArchive& ar, BOOL bHeadings, int, const RECT* pRange) {
    int nLeft, nRight, nTop, nBottom;
    // View cells, in which values begin at row and column 1; the frequency column 0 is not part of
    // this range.
    GetRangeColumns(pRange, 1, static_cast<int>(m_nSubsystems), nLeft, nRight);
    GetRangeRows(pRange, 1, static_cast<int>(GetFrequencyCount()), nTop, nBottom);
    CString strLine;
    if (bHeadings) {
        // The top left heading is the element's name, as GetCellText gives it for row 0 and column
        // 0.
        strLine = GetCellText(0, 0, 0, 0);
        for (int c = nLeft; c <= nRight; c++) strLine.AppendFormat("\t%s", GetCellText(0, c, 0, 0).GetString());
        strLine += "\r\n";
        ar.WriteString(strLine);
    }
    WriteTableRows(ar, bHeadings, 0, nTop, nBottom, nLeft, nRight);
}

void CHSEAVectorFunction::ReadTableText(CArchive& ar, int nPage, const POINT& ptStart) {
    // Levels shown in decibels are pasted back as the pressures they stand for.
    const bool bLevels = GetID() == kKindPressure && ShowDecibels();
    PasteTableText(ar, nPage, ptStart, [this, bLevels](int nRow, int nCol, double d) {
        // The inverse of the level formula with a reference of 0.00002: 0 dB gives 0.00002 and 94
        // dB about 1.0.
        if (bLevels) d = 0.00002 * std::pow(10.0, d / 20.0);
        // The paste counts view cells from 1 and SetCellValue from 0, hence the two subtractions.
        // Each pasted value is logged and can be undone on its own.
        SetCellValue(0, nRow - 1, nCol - 1, d, TRUE, TRUE);
    });
}

CString CHSEAVectorFunction::GetPageText(int) { return CString(); }

CString CHSEAVectorFunction::GetCellText(int nRow, int nColumn, int, int nPrecision) {
    if (nRow < 0 || nColumn < 0) return CString();
    if (nRow == 0) {
        if (nColumn == 0) return GetName();
        if (!m_Table.GetTable()) return CString();
        return static_cast<UINT>(nColumn - 1) < m_nSubsystems ? GetSubsystemName(nColumn - 1) : CString();
    }
    if (static_cast<std::size_t>(nRow - 1) >= m_Frequencies.size()) return CString();
    if (nColumn == 0) return CGfxUtil::FormatFrequency(m_Frequencies[static_cast<std::size_t>(nRow - 1)]);
    double* pCell = Cell(nRow - 1, nColumn - 1);
    if (!pCell) return CString();
    const double v = *pCell;
    // An exact zero is "0" in every kind, decided before the switch, so the cases below need not
    // deal with it.
    if (v == 0.0) return "0";
    CString strText;
    switch (GetID()) {
    case kKindVibrationLevel:
    case kKindSoundPressureLevel:
    case kKindLevel:
        // HUGE_VAL is not a level that can be printed, so dashes stand in its place.
        if (v == HUGE_VAL) return "---";
        CGfxUtil::FormatNumber(strText, v, nPrecision);
        break;
    case kKindModalEnergy:
        if (v < 0) return "---";
        CGfxUtil::FormatExponent(strText, v, nPrecision);
        break;
    case kKindPressure:
        // Written as !(v > 0) so that NaN is caught along with negative values; a logarithm has no
        // result for them.
        if (v == HUGE_VAL || !(v > 0)) return "----";
        if (ShowDecibels())
            CGfxUtil::FormatNumber(strText, CGfxCalc::SoundPressureLevel(v), nPrecision);
        else
            CGfxUtil::FormatExponent(strText, v, nPrecision);
        break;
    default:
        CGfxUtil::FormatExponent(strText, v, nPrecision);
        break;
    }
    return strText;
}

int CHSEAVectorFunction::GetTableRowCount(int) { return static_cast<int>(GetFrequencyCount()) + 1; }

int CHSEAVectorFunction::GetTableColCount(int) { return static_cast<int>(m_nSubsystems) + 1; }

int CHSEAVectorFunction::GetPageCount() { return 1; }

// ---- text blocks ------------------------------------------------------------------------------

int CHSEAVectorFunction::WriteText(CStdioFile& file) {
    if (!CHSEAFunctionElement::WriteText(file)) return 0;
    try {
        const CString strFormat = GetValueFormat();
        const UINT nBands = GetFrequencyCount();
        for (UINT s = 0; s < m_nSubsystems; s++) {
            // A subsystem whose values are all zero gets no line, which keeps blocks of sparse
            // spectra short. The scan stops at the first non-zero band.
            bool bAny = false;
            for (UINT b = 0; b < nBands && !bAny; b++) {
                double* p = Cell(static_cast<int>(b), static_cast<int>(s));
                bAny = p && *p != 0.0;
            }
            if (!bAny) continue;
            CString strLine;
            strLine.Format("%s", GetSubsystemName(static_cast<int>(s)).GetString());
            for (UINT b = 0; b < nBands; b++) {
                double* p = Cell(static_cast<int>(b), static_cast<int>(s));
                // The format has to bring its own separator: nothing else here puts a tab between
                // the numbers, and ReadText splits the line at tabs.
                strLine.AppendFormat(strFormat, p ? *p : 0.0);
            }
            strLine += "\n";
            file.WriteString(strLine);
        }
        // The empty line is the end mark that ReadText waits for, so it is written even when no
        // subsystem had a line.
        file.WriteString("\n");
        return 1;
    } catch (CFileException&) {
        return 0;
    }
}

int CHSEAVectorFunction::ReadText(CStdioFile& file) {
    if (!CHSEAFunctionElement::ReadText(file)) return 0;
    try {
        CString strLine;
        std::vector<CString> fields;
        const UINT nBands = GetFrequencyCount();
        for (;;) {
            // Running out of lines is an error: only the empty line ends a block, so a file cut
            // short is not taken for a complete one. Lines read before the failure have already
            // been stored.
            if (!ReadTextLine(file, strLine)) {
                FailReadText("The block ends without its closing empty line.");
                return 0;
            }
            if (strLine.IsEmpty()) return 1;
            SplitTabs(strLine, fields);
            int s = GetSubsystemIndex(fields[0]);
            // An unknown subsystem is noted and skipped and does not stop the read, so a block
            // written for a larger table can still be used.
            if (s < 0) {
                SkipName(fields[0]);
                continue;
            }
            // Field 0 is the name, so band b is field b + 1. A short line is filled up with zeros
            // and surplus fields are ignored: with three bands, a name followed by 1.5 and 2 gives
            // 1.5, 2 and 0. Text that atof cannot read counts as 0.
            for (UINT b = 0; b < nBands; b++)
                if (double* p = Cell(static_cast<int>(b), s)) *p = b + 1 < fields.size() ? std::atof(fields[b + 1]) : 0.0;
        }
    } catch (CFileException& e) {
        FailReadTextOnFile(e);
        return 0;
    }
}

void CHSEAVectorFunction::SyncFrequencies(COctaveManager* pBands) {
    // A vector without frequencies of its own has no bands to match against the set and is left
    // alone.
    if (!m_bHasFrequencies) return;
    // SyncBandBlocks works on blocks of m_nSubsystems values per band, so the array must fit that
    // shape first; one that does not is replaced by zeros.
    if (m_Values.size() != m_Frequencies.size() * m_nSubsystems) m_Values.assign(m_Frequencies.size() * m_nSubsystems, 0.0);
    SyncBandBlocks(pBands, m_Values, m_nSubsystems);
}

// ---- archive ----------------------------------------------------------------------------------

void CHSEAVectorFunction::Serialize(CArchive& ar) {
    // The base part comes first: on loading, the band count it brings decides how many doubles
    // each record below holds.
    CHSEAFunctionElement::Serialize(ar);
    const UINT nBands = GetFrequencyCount();
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nSubsystems);
        std::vector<double> band(nBands);
        for (UINT s = 0; s < m_nSubsystems; s++) {
            bool bAny = false;
            for (UINT b = 0; b < nBands; b++) {
                double* p = Cell(static_cast<int>(b), static_cast<int>(s));
                // One subsystem's values lie m_nSubsystems apart in the array, so they are
                // gathered into a run before they can be written as one block.
                band[b] = p ? *p : 0.0;
                bAny = bAny || band[b] != 0.0;
            }
            if (!bAny) continue;
            // A record is the index and a double per band: with 10 bands, 4 + 80 = 84 bytes.
            // All-zero subsystems have no record and come back as zeros.
            ar << static_cast<DWORD>(s);
            ar.Write(band.data(), static_cast<UINT>(nBands * sizeof(double)));
        }
        ar << kVectorEndMarker;
    } else {
        CStoredVector stored;
        // Reading fills only the local structure; the values of this object are replaced in the
        // second step. A bad index thus throws while the old values are still in place.
        ReadStoredVector(ar, stored);
        TakeStoredVector(ar, stored);
    }
}

void CHSEAVectorFunction::ReadStoredVector(CArchive& ar, CStoredVector& stored) {
    const UINT nBands = GetFrequencyCount();
    ar >> stored.nCount;
    // The shape is checked before any record is read, as the count is used below to judge each
    // index.
    CheckStoredShape(stored.nCount, nBands);
    for (;;) {
        DWORD nIndex;
        ar >> nIndex;
        if (nIndex == kVectorEndMarker) break;
        // An index at or past the count has no place in the array, so the load ends with an
        // archive exception.
        if (nIndex >= stored.nCount) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        ReadStoredBlock(ar, stored.blocks, nIndex, nBands);
    }
}

void CHSEAVectorFunction::TakeStoredVector(const CArchive& ar, const CStoredVector& stored) {
    const UINT nBands = GetFrequencyCount();
    // Checked before the assignment below, so that a throw here leaves values and count as they
    // were.
    CheckStoredNames(ar, stored.nCount, 1, nBands);
    m_Values = LayOutStoredBlocks(stored.blocks, stored.nCount, nBands);
    // The record holds a count but no names. The owner binds the table afterwards with
    // AttachSubsystemTable, as CHSEATempData does; when the table has this many entries the values
    // stay untouched.
    m_nSubsystems = stored.nCount;
    ClearUndoRecords();
}

// ---- keyed vectors ----------------------------------------------------------------------------

namespace {
// One map for the whole program, made at the first call. Keys are compared as addresses and never
// read through.
std::unordered_map<const void*, CHSEAVectorFunction*>& KeyedVectors() {
    static std::unordered_map<const void*, CHSEAVectorFunction*> map(10);
    return map;
}
} // namespace

CHSEAVectorFunction* CreateKeyedVectorFunction(const void* pKey, LPCTSTR lpszName, CHSEASubsystemTable* pTable,
                                               UINT nBands, CMElement* pParent, int nID) {
    auto& map = KeyedVectors();
    // A key already in use gives null and makes nothing, so the vector stored under it is neither
    // replaced nor lost.
    if (map.count(pKey)) return nullptr;
    auto* pVector = new CHSEAVectorFunction(lpszName, pTable, nBands, pParent, nID);
    map[pKey] = pVector;
    return pVector;
}

CHSEAVectorFunction* FindKeyedVectorFunction(const void* pKey) {
    auto& map = KeyedVectors();
    auto it = map.find(pKey);
    return it == map.end() ? nullptr : it->second;
}

void DeleteKeyedVectorFunction(const void* pKey) {
    auto& map = KeyedVectors();
    auto it = map.find(pKey);
    if (it == map.end()) return;
    CHSEAVectorFunction* pVector = it->second;
    // Taken out of the map before the release, so that a lookup made while the vector goes away
    // cannot find it. A caller's pointer from FindKeyedVectorFunction holds no reference and must
    // not be used after this.
    map.erase(it);
    pVector->ExternalRelease();
}

// ---- automation -------------------------------------------------------------------------------

LONG CHSEAVectorFunction::AutoGetSubsystemCount() { return static_cast<LONG>(m_nSubsystems); }

CString CHSEAVectorFunction::AutoGetSubsystem(LONG nIndex) {
    // An index outside the shape is an error for a script, whereas GetCellText answers the same
    // case with an empty text.
    if (nIndex < 0 || static_cast<UINT>(nIndex) >= m_nSubsystems) ThrowArgumentError(kDispErrRange, 1);
    return GetSubsystemName(nIndex);
}

double CHSEAVectorFunction::AutoGetValue(LONG nBand, LONG nSubsystem) {
    // The band is checked before the subsystem, and the second number names the bad argument: 1
    // for the band, 2 for the subsystem.
    if (nBand < 0 || static_cast<UINT>(nBand) >= GetFrequencyCount()) ThrowArgumentError(kDispErrRange, 1);
    if (nSubsystem < 0 || static_cast<UINT>(nSubsystem) >= m_nSubsystems) ThrowArgumentError(kDispErrRange, 2);
    double* p = Cell(nBand, nSubsystem);
    // Null is still possible after both checks when the array does not fit the shape; the value
    // then reads as 0.
    return p ? *p : 0.0;
}

void CHSEAVectorFunction::AutoSetValue(LONG nBand, LONG nSubsystem, double dValue) {
    if (nBand < 0 || static_cast<UINT>(nBand) >= GetFrequencyCount()) ThrowArgumentError(kDispErrRange, 1);
    if (nSubsystem < 0 || static_cast<UINT>(nSubsystem) >= m_nSubsystems) ThrowArgumentError(kDispErrRange, 2);
    // Goes past SetCellValue, so a script's change leaves no log line and no undo record.
    if (double* p = Cell(nBand, nSubsystem)) *p = dValue;
}

IDispatch* CHSEAVectorFunction::AutoGetSubsystems() {
    CHSEASubsystemTable* pTable = m_Table.GetTable();
    // TRUE adds a reference, which the caller has to release. An unbound vector gives null.
    return pTable ? pTable->GetIDispatch(TRUE) : nullptr;
}

// A project subsystem named with or without its wave sign.
LONG CHSEAVectorFunction::AutoGetSubsystemIndex(LPCTSTR lpszName) {
    return ProjectSubsystemIndex(lpszName, 1, [this](LPCTSTR n) { return GetSubsystemIndex(n); });
}

// SubsystemIndex and GetSubsystemIndex lead to the same method, so scripts may use either name.
// Value is the one property here that can also be set.
BEGIN_DISPATCH_MAP(CHSEAVectorFunction, CHSEAFunctionElement)
    DISP_PROPERTY_EX(CHSEAVectorFunction, "SubsystemCount", AutoGetSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CHSEAVectorFunction, "Subsystem", AutoGetSubsystem, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_PROPERTY_PARAM(CHSEAVectorFunction, "Value", AutoGetValue, AutoSetValue, VT_R8, VTS_I4 VTS_I4)
    DISP_PROPERTY_EX(CHSEAVectorFunction, "Subsystems", AutoGetSubsystems, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CHSEAVectorFunction, "SubsystemIndex", AutoGetSubsystemIndex, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CHSEAVectorFunction, "GetSubsystemIndex", AutoGetSubsystemIndex, VT_I4, VTS_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAVectorFunction, CHSEAFunctionElement)
    INTERFACE_PART(CHSEAVectorFunction, DIID_VectorFunc, Dispatch)
    INTERFACE_PART(CHSEAVectorFunction, IID_IVectorFunc, DualHSEAVectorFunction)
    INTERFACE_PART(CHSEAVectorFunction, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define VECTOR_DUAL(body)                                                                                      \
    METHOD_PROLOGUE(CHSEAVectorFunction, DualHSEAVectorFunction)                                               \
    return DualCall(IID_IVectorFunc, [&] { body; })

STDMETHODIMP CHSEAVectorFunction::XDualHSEAVectorFunction::get_SubsystemCount(LONG* pCount) {
    // The body runs inside DualCall because the Auto methods throw on bad arguments; DualCall's
    // result is what the COM caller gets.
    VECTOR_DUAL(*pCount = pThis->AutoGetSubsystemCount());
}
STDMETHODIMP CHSEAVectorFunction::XDualHSEAVectorFunction::get_Subsystem(LONG index, BSTR* pName) {
    VECTOR_DUAL(*pName = AfxAllocBstr(pThis->AutoGetSubsystem(index)));
}
STDMETHODIMP CHSEAVectorFunction::XDualHSEAVectorFunction::get_Value(LONG band, LONG subsystem, double* pValue) {
    VECTOR_DUAL(*pValue = pThis->AutoGetValue(band, subsystem));
}
STDMETHODIMP CHSEAVectorFunction::XDualHSEAVectorFunction::put_Value(LONG band, LONG subsystem, double value) {
    VECTOR_DUAL(pThis->AutoSetValue(band, subsystem, value));
}
STDMETHODIMP CHSEAVectorFunction::XDualHSEAVectorFunction::get_Subsystems(ISubsystemTable** ppTable) {
    VECTOR_DUAL(QueryResult(pThis->AutoGetSubsystems(), IID_ISubsystemTable, reinterpret_cast<void**>(ppTable)));
}
STDMETHODIMP CHSEAVectorFunction::XDualHSEAVectorFunction::GetSubsystemIndex(BSTR name, LONG* pIndex) {
    // The name goes through the same lookup as the dispatch call, so both ways of calling agree on
    // an index.
    VECTOR_DUAL(*pIndex = pThis->AutoGetSubsystemIndex(BstrToString(name)));
}
