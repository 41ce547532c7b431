/*
 * Stores one double per band, row subsystem and column subsystem in a flat vector ordered band,
 * row, column. Two bound subsystem tables call back with an index map or a swap, and the values
 * are moved to match. HasValues compares the vector's size with the dimensions, and Cell gives
 * null when they disagree. Writers mark bands as changed, one by GetValuePtr or all by
 * ValuesChanged, so fingerprints and nonzero patterns are rebuilt on the next request. Text blocks
 * and archives hold just the pairs with a nonzero value. View cells count from 1, with 0 for
 * headings, while matrix indexes count from 0.
 */
#include "core/HSEAMatrixFunction.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/AutomationArgs.h"
#include "core/ElementKinds.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxUtil.h"
#include "core/SolveStamp.h"
#include "core/SubsystemTable.h"
#include "core/SubsystemNames.h"
#include "core/SystemContext.h"
#include "core/TextFields.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/SafeArray.h"
#include "platform/ui/UiTypes.h"

IMPLEMENT_SERIAL(CHSEAMatrixFunction, CHSEAFunctionElement, VERSIONABLE_SCHEMA | 1)

namespace {
// Ends the list of stored records when read as both column and row. No real index can equal it, as
// CheckStoredShape keeps each dimension at or below 2^28.
constexpr DWORD kEndMarker = 0xFFFFFFFF;
// Being nonzero, it passes the tests against 0.0 below: the pair stays in the band pattern, in
// text blocks and in archives.
constexpr double kUncoupledMark = -1e-20;

// Whether every band fingerprint is taken anew and checked against the kept one.
bool CheckBandStamps() {
    // Read once, at the first call; changing the environment variable afterwards has no effect.
    static const bool s_bCheck = std::getenv("KV_CHECK_BAND_STAMPS") != nullptr;
    return s_bCheck;
}
} // namespace

// The flags are set by whichever thread takes an address, without the mutex; the fingerprints
// are taken and kept under it. A flag array that grows is kept until the matrix goes, since
// another thread may still be setting a flag in it.
struct CHSEAMatrixFunction::CBandStamps {
    // The bits of a band's flag: what is to be taken anew.
    static constexpr unsigned char kStamp = 1, kPattern = 2, kBoth = kStamp | kPattern;

    // Guards the fingerprints, the patterns, nValues and the growth of the flag arrays.
    // BandChanged reads pChanged and nCapacity without it, which is why those two are atomic.
    std::mutex mutex;
    std::atomic<std::atomic<unsigned char>*> pChanged{nullptr};
    std::atomic<std::size_t> nCapacity{0};
    std::vector<std::unique_ptr<std::atomic<unsigned char>[]>> arrays;
    std::vector<std::uint64_t> stamps;  // 0: none kept
    std::vector<std::shared_ptr<const CBandPattern>> patterns;
    std::size_t nValues = 0;            // the size of the values they were taken of

    // Every band counts as changed; at least nBands flags.
    void MarkAll(std::size_t nBands) {
        if (nBands > nCapacity.load(std::memory_order_relaxed)) {
            // At least doubles, so growth stays rare: with 4 flags, a request for 5 makes 8.
            const std::size_t nNew = std::max<std::size_t>(nBands, 2 * nCapacity.load(std::memory_order_relaxed));
            arrays.emplace_back(new std::atomic<unsigned char>[nNew]);
            // The flags are set before the array is published, since another thread may use it
            // from that moment.
            for (std::size_t b = 0; b < nNew; ++b)
                arrays.back()[b].store(kBoth, std::memory_order_relaxed);
            // The pointer is stored before the capacity. BandChanged reads them the other way
            // round, so a thread that sees the new capacity also sees the new array; the opposite
            // order could lead it past the end of the old one.
            pChanged.store(arrays.back().get(), std::memory_order_release);
            nCapacity.store(nNew, std::memory_order_release);
            stamps.resize(nNew, 0);
            patterns.resize(nNew);
        }
        std::atomic<unsigned char>* p = pChanged.load(std::memory_order_relaxed);
        // Covers the whole capacity rather than nBands, since the spare flags may come into use
        // later without another growth.
        for (std::size_t b = 0; b < nCapacity.load(std::memory_order_relaxed); ++b)
            p[b].store(kBoth, std::memory_order_relaxed);
    }
    // Makes the kept forms fit values of that size; gives whether the band has a flag.
    bool Fit(std::size_t nSize, std::size_t nBands, std::size_t nBand) {
        // A different size shows that the bands lie differently, even if nobody marked them. An
        // equal size proves nothing: 2 by 3 turned into 3 by 2 still makes 6 values per band, so a
        // change of shape has to call ValuesChanged.
        if (nValues != nSize || nBand >= nCapacity.load(std::memory_order_relaxed)) {
            MarkAll(nBands);
            nValues = nSize;
        }
        return nBand < nCapacity.load(std::memory_order_relaxed);
    }
    // Clears the bit of the band's flag (before the values are read, so that a change made
    // meanwhile is seen next time); gives whether it was set.
    bool Take(std::size_t nBand, unsigned char nBit) {
        // With the flag at 3, taking kStamp leaves 2 and returns true. The pattern bit survives,
        // so GetBandPattern still learns of the same change.
        return (pChanged.load(std::memory_order_relaxed)[nBand].fetch_and(static_cast<unsigned char>(~nBit)) & nBit) != 0;
    }
};

void CHSEAMatrixFunction::BandChanged(int nBand) {
    CBandStamps& s = *m_pBandStamps;
    // The cast makes a negative band huge, so it is ignored like one beyond the capacity. Nothing
    // is kept for a band without a flag, so no mark is lost.
    if (static_cast<std::size_t>(nBand) < s.nCapacity.load(std::memory_order_acquire))
        s.pChanged.load(std::memory_order_acquire)[nBand].store(CBandStamps::kBoth, std::memory_order_relaxed);
}

void CHSEAMatrixFunction::ValuesChanged() {
    // The mutex is not recursive, so this must not be called by code that holds it. Call it after
    // the points have changed, since their number sets how many flags are needed.
    std::lock_guard<std::mutex> lock(m_pBandStamps->mutex);
    m_pBandStamps->MarkAll(m_Frequencies.size());
}

const double* CHSEAMatrixFunction::GetBandValues(int nBand) const {
    // Read access that leaves the band's flag alone, unlike GetValuePtr and Cell, so a kept
    // fingerprint or pattern stays valid. Null also covers a matrix without rows or columns.
    if (nBand < 0 || static_cast<std::size_t>(nBand) >= m_Frequencies.size() || !HasValues() || m_Values.empty())
        return nullptr;
    return m_Values.data() + static_cast<std::ptrdiff_t>(nBand) * m_nRows * m_nCols;
}

std::uint64_t CHSEAMatrixFunction::GetBandValueStamp(int nBand) {
    const double* pValues = GetBandValues(nBand);
    if (!pValues)
        return 0;
    CBandStamps& s = *m_pBandStamps;
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::size_t b = static_cast<std::size_t>(nBand);
    if (!s.Fit(m_Values.size(), m_Frequencies.size(), b))
        return 0;
    // Take stands first so that it runs in any case and clears the bit. A stored 0 counts as no
    // fingerprint, so such a band is computed again.
    const bool bChanged = s.Take(b, CBandStamps::kStamp) || s.stamps[b] == 0;
    if (!bChanged && !CheckBandStamps())
        return s.stamps[b];
    CSolveStamp stamp;
    stamp.Add(pValues, static_cast<std::size_t>(m_nRows) * m_nCols);
    const std::uint64_t nStamp = stamp.Get();
    // Reached with bChanged false just when the check is switched on: no flag was set, yet the
    // values give another fingerprint. This happens when code keeps an address from GetValuePtr
    // across a fingerprint and writes through it afterwards.
    if (!bChanged && nStamp != s.stamps[b]) {
        std::fprintf(stderr, "%s: band %d was changed through an address taken before its last fingerprint\n",
                     GetName().GetString(), nBand);
        std::abort();
    }
    s.stamps[b] = nStamp;
    return nStamp;
}

std::shared_ptr<const CHSEAMatrixFunction::CBandPattern> CHSEAMatrixFunction::GetBandPattern(int nBand) {
    const double* pValues = GetBandValues(nBand);
    if (!pValues)
        return nullptr;
    CBandStamps& s = *m_pBandStamps;
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::size_t b = static_cast<std::size_t>(nBand);
    if (!s.Fit(m_Values.size(), m_Frequencies.size(), b))
        return nullptr;
    // A kept pattern is handed out as the same shared object. A rebuild makes a new object and
    // replaces the pointer, so a pattern still held elsewhere does not change under its user.
    if (!s.Take(b, CBandStamps::kPattern) && s.patterns[b])
        return s.patterns[b];
    auto pPattern = std::make_shared<CBandPattern>();
    pPattern->rowStart.reserve(m_nRows + 1);
    // Compressed rows: the rows {0, 5}, {0, 0} and {7, 0} give rowStart 0, 1, 1, 2 with cols 1, 0
    // and values 5, 7. An empty row shows as two equal starts.
    for (UINT r = 0; r < m_nRows; ++r) {
        pPattern->rowStart.push_back(static_cast<int>(pPattern->cols.size()));
        const double* pRow = pValues + static_cast<std::size_t>(r) * m_nCols;
        for (UINT c = 0; c < m_nCols; ++c)
            if (pRow[c] != 0.0) {
                pPattern->cols.push_back(static_cast<int>(c));
                pPattern->values.push_back(pRow[c]);
            }
    }
    // The closing entry lets the last row be read like the others, from rowStart[r] up to
    // rowStart[r + 1].
    pPattern->rowStart.push_back(static_cast<int>(pPattern->cols.size()));
    s.patterns[b] = pPattern;
    return pPattern;
}

// The callbacks capture this, which ties the bindings to this very object; a copied callback would
// still act on the old one.
CHSEAMatrixFunction::CHSEAMatrixFunction()
    : m_ColTable([this](const std::vector<int>& map) { RemapColumns(map); }, [this](int i, int j) { SwapColumns(i, j); }),
      m_RowTable([this](const std::vector<int>& map) { RemapRows(map); }, [this](int i, int j) { SwapRows(i, j); }),
      m_pBandStamps(new CBandStamps) {
    m_nTableDataType = typePaged;
}

CHSEAMatrixFunction::CHSEAMatrixFunction(LPCTSTR lpszName, CHSEASubsystemTable* pColTable,
                                         CHSEASubsystemTable* pRowTable, UINT nBands, CMElement* pParent, int nID)
    : CHSEAFunctionElement(lpszName, nBands, pParent, nID),
      m_ColTable([this](const std::vector<int>& map) { RemapColumns(map); }, [this](int i, int j) { SwapColumns(i, j); }),
      m_RowTable([this](const std::vector<int>& map) { RemapRows(map); }, [this](int i, int j) { SwapRows(i, j); }),
      m_pBandStamps(new CBandStamps) {
    m_nTableDataType = typePaged;
    // The order matters: the counts come from the bound tables, and the allocation needs both
    // counts as well as the points made by the base constructor.
    m_ColTable.Bind(pColTable);
    m_RowTable.Bind(pRowTable);
    m_nCols = static_cast<UINT>(m_ColTable.GetTableCount());
    m_nRows = static_cast<UINT>(m_RowTable.GetTableCount());
    AllocateValues();
}

CHSEAMatrixFunction::~CHSEAMatrixFunction() {
    // The callbacks reach into this object's values, so the tables are let go before the members
    // are destroyed.
    m_ColTable.Bind(nullptr);
    m_RowTable.Bind(nullptr);
}

// ---- tables -----------------------------------------------------------------------------------

CHSEASubsystemTable* CHSEAMatrixFunction::GetColTable() { return m_ColTable.GetTable(); }

CHSEASubsystemTable* CHSEAMatrixFunction::GetRowTable() { return m_RowTable.GetTable(); }

void CHSEAMatrixFunction::SetTables(CHSEASubsystemTable* pRowTable, CHSEASubsystemTable* pColTable) {
    // Freed first because AllocateValues fills nothing while values exist. All values become 0.0
    // here, whereas AttachColTable and AttachRowTable carry them over.
    FreeValues();
    m_RowTable.Bind(pRowTable);
    m_ColTable.Bind(pColTable);
    m_nRows = static_cast<UINT>(m_RowTable.GetTableCount());
    m_nCols = static_cast<UINT>(m_ColTable.GetTableCount());
    AllocateValues();
    ClearUndoRecords();
}

int CHSEAMatrixFunction::GetColIndex(LPCTSTR lpszName) { return m_ColTable.Index(lpszName); }

int CHSEAMatrixFunction::GetRowIndex(LPCTSTR lpszName) { return m_RowTable.Index(lpszName); }

namespace {
std::vector<int> Identity(int n) {
    std::vector<int> map(static_cast<std::size_t>(n));
    for (int k = 0; k < n; k++) map[static_cast<std::size_t>(k)] = k;
    return map;
}
} // namespace

void CHSEAMatrixFunction::AttachColTable(CHSEASubsystemTable* pTable) {
    m_ColTable.Bind(pTable);
    // Values are kept by position, not by name. With 2 stored columns and a table of 3, the map is
    // 0, 1, 2; index 2 lies beyond the old columns, so the third column becomes 0.0. With equal
    // counts nothing moves.
    if (static_cast<UINT>(m_ColTable.GetTableCount()) != m_nCols) RemapColumns(Identity(m_ColTable.GetTableCount()));
}

void CHSEAMatrixFunction::AttachRowTable(CHSEASubsystemTable* pTable) {
    m_RowTable.Bind(pTable);
    // Works like the columns: a shorter table cuts off the last rows in each band, a longer one
    // adds rows of zeros.
    if (static_cast<UINT>(m_RowTable.GetTableCount()) != m_nRows) RemapRows(Identity(m_RowTable.GetTableCount()));
}

CString CHSEAMatrixFunction::GetRowSubsystem(int i) { return m_RowTable.GetName(i); }

CString CHSEAMatrixFunction::GetColSubsystem(int i) { return m_ColTable.GetName(i); }

UINT CHSEAMatrixFunction::GetRowCount() { return m_nRows; }

UINT CHSEAMatrixFunction::GetColCount() { return m_nCols; }

double* CHSEAMatrixFunction::GetValuePtr(int nBand, int nRow, int nColumn) {
    // The caller may write through the address, so the band counts as changed from here on. After
    // a fingerprint or pattern has been taken, a new address is needed for further writes, because
    // a write through the old one sets no flag.
    BandChanged(nBand);
    // The indexes are not checked. With 4 rows and 5 columns, band 1, row 2, column 3 lies at (1 *
    // 4 + 2) * 5 + 3 = 33.
    return m_Values.data() + (static_cast<std::ptrdiff_t>(nBand) * m_nRows + nRow) * m_nCols + nColumn;
}

bool CHSEAMatrixFunction::HasValues() const {
    // Turns false when points are added, removed or loaded without the values following. An empty
    // matrix compares 0 with 0 and counts as having values, which is why GetBandValues also tests
    // for empty.
    return m_Values.size() == m_Frequencies.size() * m_nRows * m_nCols;
}

double* CHSEAMatrixFunction::Cell(int nBand, int nRow, int nColumn) {
    if (nBand < 0 || nRow < 0 || nColumn < 0 || static_cast<std::size_t>(nBand) >= m_Frequencies.size() ||
        static_cast<UINT>(nRow) >= m_nRows || static_cast<UINT>(nColumn) >= m_nCols || !HasValues())
        return nullptr;
    // Goes through GetValuePtr, so even a read by way of Cell marks the band as changed.
    return GetValuePtr(nBand, nRow, nColumn);
}

// newToOld names, for each new row, the old row it comes from; a negative or too large index gives
// a row of zeros. {0, 2} drops row 1, and {0, -1, 1} puts an empty row between the first two.
// Values that did not fit the old shape are replaced by zeros.
void CHSEAMatrixFunction::RemapRows(const std::vector<int>& newToOld) {
    const std::size_t nBands = m_Frequencies.size(), nOld = m_nRows, nNew = newToOld.size(), nCols = m_nCols;
    const bool bHad = HasValues();
    std::vector<double> values(nBands * nNew * nCols, 0.0);
    if (bHad)
        for (std::size_t b = 0; b < nBands; b++)
            for (std::size_t k = 0; k < nNew; k++) {
                int nFrom = newToOld[k];
                if (nFrom < 0 || static_cast<std::size_t>(nFrom) >= nOld) continue;
                std::copy_n(m_Values.begin() + static_cast<std::ptrdiff_t>((b * nOld + static_cast<std::size_t>(nFrom)) * nCols),
                            nCols, values.begin() + static_cast<std::ptrdiff_t>((b * nNew + k) * nCols));
            }
    // Values and row count change together, so HasValues holds again before the bands are marked.
    // Undo records name cells by index, and an index may now mean another row.
    m_Values.swap(values);
    m_nRows = static_cast<UINT>(nNew);
    ValuesChanged();
    ClearUndoRecords();
}

void CHSEAMatrixFunction::RemapColumns(const std::vector<int>& newToOld) {
    const std::size_t nBands = m_Frequencies.size(), nRows = m_nRows, nOld = m_nCols, nNew = newToOld.size();
    const bool bHad = HasValues();
    std::vector<double> values(nBands * nRows * nNew, 0.0);
    // Band and row run together as br, since the columns move alike in each stored row: with 4
    // rows, row 2 of band 1 is br = 6. A column is not contiguous, so values are copied singly
    // rather than in runs as in RemapRows.
    if (bHad)
        for (std::size_t br = 0; br < nBands * nRows; br++)
            for (std::size_t k = 0; k < nNew; k++) {
                int nFrom = newToOld[k];
                if (nFrom >= 0 && static_cast<std::size_t>(nFrom) < nOld)
                    values[br * nNew + k] = m_Values[br * nOld + static_cast<std::size_t>(nFrom)];
            }
    m_Values.swap(values);
    m_nCols = static_cast<UINT>(nNew);
    ValuesChanged();
    ClearUndoRecords();
}

void CHSEAMatrixFunction::SwapRows(int i, int j) {
    // Negative indexes become large in the cast and are refused with the others.
    if (static_cast<UINT>(i) >= m_nRows || static_cast<UINT>(j) >= m_nRows) return;
    // GetValuePtr marks each band it touches, so no ValuesChanged is needed here.
    if (HasValues())
        for (std::size_t b = 0; b < m_Frequencies.size(); b++)
            std::swap_ranges(GetValuePtr(static_cast<int>(b), i, 0), GetValuePtr(static_cast<int>(b), i, 0) + m_nCols,
                             GetValuePtr(static_cast<int>(b), j, 0));
    ClearUndoRecords();
}

void CHSEAMatrixFunction::SwapColumns(int i, int j) {
    if (static_cast<UINT>(i) >= m_nCols || static_cast<UINT>(j) >= m_nCols) return;
    if (HasValues())
        for (std::size_t br = 0; br < m_Frequencies.size() * m_nRows; br++)
            std::swap(m_Values[br * m_nCols + static_cast<std::size_t>(i)], m_Values[br * m_nCols + static_cast<std::size_t>(j)]);
    // The loop above writes to m_Values directly, which sets no flags.
    ValuesChanged();
    ClearUndoRecords();
}

void CHSEAMatrixFunction::RemoveNames(CHSEASubsystemTable* pTable, CHSEASubsystemTable* pNames) {
    if (!pTable || !pNames) return;
    std::vector<CString> names;  // pNames may be the table itself
    for (int i = 0; i < pNames->GetCount(); i++) names.push_back(pNames->GetAt(i));
    for (const CString& name : names) {
        // Looked up anew for each name, because a removal shifts the positions behind it; names
        // the table lacks are passed over. The values are not touched here: moving them is left to
        // the callbacks given to the bindings.
        int nPos = pTable->Index(name, 0);
        if (nPos >= 0) pTable->RemoveAt(nPos);
    }
}

void CHSEAMatrixFunction::RemoveRows(CHSEASubsystemTable* pNames) { RemoveNames(m_RowTable.GetTable(), pNames); }

void CHSEAMatrixFunction::RemoveColumns(CHSEASubsystemTable* pNames) { RemoveNames(m_ColTable.GetTable(), pNames); }

// ---- values -----------------------------------------------------------------------------------

void CHSEAMatrixFunction::AllocateValues() {
    if (m_Values.empty() && !m_Frequencies.empty())
        m_Values.assign(m_Frequencies.size() * m_nRows * m_nCols, 0.0);
    ValuesChanged();
}

void CHSEAMatrixFunction::FreeValues() {
    m_Values.clear();
    // clear alone keeps the capacity; this asks for the memory to be given back.
    m_Values.shrink_to_fit();
    ValuesChanged();
}

CHSEAMatrixFunction* CHSEAMatrixFunction::CopyValues(CHSEAMatrixFunction* pOther) {
    if (!pOther || pOther == this) return this;
    // Bands are paired by position and their frequencies are copied along. Bands beyond the
    // shorter list keep both frequency and values. MergeValuesByName pairs bands by frequency
    // instead.
    UINT nBands = std::min(GetFrequencyCount(), pOther->GetFrequencyCount());
    for (UINT b = 0; b < nBands; b++) {
        m_Frequencies[b] = pOther->m_Frequencies[b];
        CopyBandValues(pOther, static_cast<int>(b));
    }
    return this;
}

void CHSEAMatrixFunction::CopyBandValues(CHSEAMatrixFunction* pOther, int nBand) {
    if (!pOther || pOther == this) return;
    // Rows and columns pair by position too: from a 2 by 5 matrix into a 3 by 4 one, rows 0 to 1
    // and columns 0 to 3 are copied, and row 2 keeps its values.
    int nRows = static_cast<int>(std::min(m_nRows, pOther->m_nRows));
    int nCols = static_cast<int>(std::min(m_nCols, pOther->m_nCols));
    for (int r = 0; r < nRows; r++)
        for (int c = 0; c < nCols; c++) {
            double* pTo = Cell(nBand, r, c);
            double* pFrom = pOther->Cell(nBand, r, c);
            if (pTo && pFrom) *pTo = *pFrom;
        }
}

// Without bMerge every pair both matrices have takes the other's value. With bMerge the
// other's values go in only where both agree that the pair is coupled, since this matrix
// decides which pairs are coupled:
//  - both name the pair, diagonal: the other's value;
//  - both name the pair, off the diagonal: this 0.0 stays 0.0; a nonzero value that the other
//    has at 0.0 becomes -1e-20 (coupled, value unknown); otherwise the other's value;
//  - the other lacks a name: the diagonal stays; off it a nonzero value becomes -1e-20.
// Names are looked up once per row and column rather than once per cell and band; the results
// are those of a lookup per cell.
int CHSEAMatrixFunction::MergeValuesByName(CHSEAMatrixFunction* pOther, BOOL bMerge) {
    if (!pOther || pOther == this) return 1;
    std::vector<int> rowMap(m_nRows), colMap(m_nCols);
    // A negative entry stands for a name the other matrix does not have.
    for (UINT r = 0; r < m_nRows; r++) rowMap[r] = pOther->GetRowIndex(GetRowSubsystem(static_cast<int>(r)));
    for (UINT c = 0; c < m_nCols; c++) colMap[c] = pOther->GetColIndex(GetColSubsystem(static_cast<int>(c)));
    const bool bOtherHas = pOther->HasValues();
    for (UINT b = 0; b < GetFrequencyCount(); b++) {
        // Bands are matched by exact frequency; one the other matrix lacks stays as it is, in
        // merge mode too.
        int ob = pOther->FindFrequency(m_Frequencies[b]);
        if (ob < 0 || !HasValues()) continue;
        for (UINT r = 0; r < m_nRows; r++) {
            double* pRow = GetValuePtr(static_cast<int>(b), static_cast<int>(r), 0);
            const int oi = rowMap[r];
            // Null when the other matrix lacks the row or its values do not fit its dimensions.
            // The cells of the row are then treated as if the name were missing.
            const double* pOtherRow = (oi >= 0 && bOtherHas) ? pOther->GetValuePtr(ob, oi, 0) : nullptr;
            for (UINT c = 0; c < m_nCols; c++) {
                double& v = pRow[c];
                const int oj = colMap[c];
                const bool bBoth = pOtherRow && oj >= 0;
                if (!bMerge) {
                    if (bBoth) v = pOtherRow[oj];
                    continue;
                }
                if (bBoth) {
                    // Off the diagonal, 0.2 against 0.7 becomes 0.7, 0.0 against 0.7 stays 0.0,
                    // and 0.2 against 0.0 becomes -1e-20.
                    const double ov = pOtherRow[oj];
                    // The diagonal goes by position, so it pairs a name with itself where the row
                    // and column tables list their names in the same order.
                    if (r == c)
                        v = ov;
                    else if (v == 0.0 && ov != 0.0)
                        v = 0.0;
                    else if (v != 0.0 && ov == 0.0)
                        v = kUncoupledMark;
                    else
                        v = ov;
                } else if (r != c && v != 0.0) {
                    v = kUncoupledMark;
                }
            }
        }
    }
    return 1;
}

// ---- table interface --------------------------------------------------------------------------

void CHSEAMatrixFunction::GetCellSubsystems(int nRow, int nColumn, int, CHSEASubsystemTable* pTable) {
    if (!pTable) return;
    // The view's heading row and column shift its cells by one against the table indexes.
    pTable->Add(GetColSubsystem(nColumn - 1));
    pTable->Add(GetRowSubsystem(nRow - 1));
}

void CHSEAMatrixFunction::SetCellValue(int nPage, int nRow, int nColumn, double dValue, BOOL bRecordUndo, BOOL bLog) {
    // Takes matrix indexes counted from 0, not view cells. Outside the matrix, or when the value
    // would not change, neither a log entry nor an undo record is made.
    double* pCell = Cell(nPage, nRow, nColumn);
    if (!pCell || *pCell == dValue) return;
    // Log and undo both need the old value, so they come before the store.
    if (bLog)
        LogValueChange(m_Frequencies[static_cast<std::size_t>(nPage)], GetColSubsystem(nColumn), GetRowSubsystem(nRow),
                       *pCell, dValue);
    if (bRecordUndo) AddUndoRecord(nPage, nRow, nColumn, *pCell);
    *pCell = dValue;
}

void CHSEAMatrixFunction::WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) {
    int nLeft, nRight, nTop, nBottom, nFirstPage = nPage, nLastPage = nPage;
    // Ranges are in view cells, where 0 is the heading; the defaults start at 1 and so cover the
    // values alone.
    GetRangeColumns(pRange, 1, static_cast<int>(m_nCols), nLeft, nRight);
    GetRangeRows(pRange, 1, static_cast<int>(m_nRows), nTop, nBottom);
    // Without a range all pages are written, divided by blank lines; with one, the output stays on
    // the given page.
    if (!pRange) {
        nFirstPage = 0;
        nLastPage = GetPageCount() - 1;
    }
    CString strLine;
    for (int p = nFirstPage; p <= nLastPage; p++) {
        if (p > nFirstPage) ar.WriteString("\r\n");
        if (bHeadings) {
            // The corner cell holds the page's frequency, so the heading line has one field more
            // than there are columns, matching the row heading that starts each later line.
            strLine = GetCellText(0, 0, p, 0);
            for (int c = nLeft; c <= nRight; c++) strLine.AppendFormat("\t%s", GetCellText(0, c, p, 0).GetString());
            strLine += "\r\n";
            ar.WriteString(strLine);
        }
        WriteTableRows(ar, bHeadings, p, nTop, nBottom, nLeft, nRight);
    }
}

void CHSEAMatrixFunction::ReadTableText(CArchive& ar, int nPage, const POINT& ptStart) {
    PasteTableText(ar, nPage, ptStart, [this, nPage](int nRow, int nCol, double d) {
        // From view cells to matrix indexes: view row 3, column 2 sets row 2, column 1. A paste
        // that starts on a heading yields -1 there, for which Cell gives null and nothing is
        // stored.
        SetCellValue(nPage, nRow - 1, nCol - 1, d, TRUE, TRUE);
    });
}

CString CHSEAMatrixFunction::GetPageText(int nPage) {
    if (nPage < 0 || static_cast<std::size_t>(nPage) >= m_Frequencies.size()) return CString();
    return CGfxUtil::FormatFrequency(m_Frequencies[static_cast<std::size_t>(nPage)]);
}

CString CHSEAMatrixFunction::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    if (nRow < 0 || nColumn < 0) return CString();
    if (nRow == 0 && nColumn == 0) return GetPageText(nPage);
    if (nRow == 0) return static_cast<UINT>(nColumn - 1) < m_nCols ? GetColSubsystem(nColumn - 1) : CString();
    if (nColumn == 0) return static_cast<UINT>(nRow - 1) < m_nRows ? GetRowSubsystem(nRow - 1) : CString();
    double* pCell = Cell(nPage, nRow - 1, nColumn - 1);
    if (!pCell) return CString();
    // An exact zero is shown plainly, while a tiny value such as -1e-20 goes on to the number
    // formats.
    if (*pCell == 0.0) return "0";
    CString strText;
    if (GetID() == kKindGraphSheet)
        CGfxUtil::FormatNumber(strText, *pCell, nPrecision);
    else
        CGfxUtil::FormatExponent(strText, *pCell, nPrecision);
    return strText;
}

// One more than the values for the heading row. PasteTableText uses this as the end of the view
// rows, so the last row that takes values is m_nRows.
int CHSEAMatrixFunction::GetTableRowCount(int) { return static_cast<int>(m_nRows) + 1; }

int CHSEAMatrixFunction::GetTableColCount(int) { return static_cast<int>(m_nCols) + 1; }

// There is at least one page, even without bands; its value cells come out as empty text.
int CHSEAMatrixFunction::GetPageCount() { return m_Frequencies.empty() ? 1 : static_cast<int>(m_Frequencies.size()); }

// ---- text blocks ------------------------------------------------------------------------------

int CHSEAMatrixFunction::WriteText(CStdioFile& file) {
    if (!CHSEAFunctionElement::WriteText(file)) return 0;
    try {
        const CString strFormat = GetValueFormat();
        // When the values do not fit the dimensions, the band count is taken as 0. No pair then
        // counts as nonzero, and the block is just the header and the closing empty line.
        const UINT nBands = HasValues() ? GetFrequencyCount() : 0;
        for (UINT c = 0; c < m_nCols; c++)
            for (UINT r = 0; r < m_nRows; r++) {
                // One nonzero band is enough for the pair to be written, and then all its bands go
                // out, zeros included, because the reader assigns fields to bands by position.
                bool bAny = false;
                for (UINT b = 0; b < nBands && !bAny; b++)
                    bAny = *GetValuePtr(static_cast<int>(b), static_cast<int>(r), static_cast<int>(c)) != 0.0;
                if (!bAny) continue;
                CString strLine;
                strLine.Format("%s\t%s", GetColSubsystem(static_cast<int>(c)).GetString(),
                               GetRowSubsystem(static_cast<int>(r)).GetString());
                for (UINT b = 0; b < nBands; b++)
                    strLine.AppendFormat(strFormat, *GetValuePtr(static_cast<int>(b), static_cast<int>(r), static_cast<int>(c)));
                strLine += "\n";
                file.WriteString(strLine);
            }
        // Closes the block; ReadText reports a failure when the file ends without it.
        file.WriteString("\n");
        return 1;
    } catch (CFileException&) {
        return 0;
    }
}

int CHSEAMatrixFunction::ReadText(CStdioFile& file) {
    // The block holds no frequencies, so points and tables must be in place beforehand: values go
    // to the bands in order, and names are looked up in the bound tables.
    if (!CHSEAFunctionElement::ReadText(file)) return 0;
    try {
        CString strLine;
        std::vector<CString> fields;
        const UINT nBands = GetFrequencyCount();
        for (;;) {
            if (!ReadTextLine(file, strLine)) {
                // Lines already read have been stored by now and stay in the matrix.
                FailReadText("The block ends without its closing empty line.");
                return 0;
            }
            if (strLine.IsEmpty()) return 1;
            SplitTabs(strLine, fields);
            const CString strCol = fields[0];
            const CString strRow = fields.size() > 1 ? fields[1] : CString();
            int c = GetColIndex(strCol);
            int r = GetRowIndex(strRow);
            // An unknown name drops its line but does not end the read. When neither name is
            // known, both are noted.
            if (c < 0 || r < 0) {
                if (c < 0) SkipName(strCol);
                if (r < 0) SkipName(strRow);
                continue;
            }
            // Fields 0 and 1 are the names, so band b reads field b + 2. With 3 bands, a line
            // holding 1.5 and 2 after the names sets 1.5, 2 and 0.0; surplus fields are ignored.
            // Pairs without a line keep the value they had.
            for (UINT b = 0; b < nBands; b++)
                if (double* p = Cell(static_cast<int>(b), r, c)) *p = b + 2 < fields.size() ? std::atof(fields[b + 2]) : 0.0;
        }
    } catch (CFileException& e) {
        FailReadTextOnFile(e);
        return 0;
    }
}

void CHSEAMatrixFunction::SyncFrequencies(COctaveManager* pBands) {
    // SyncBandBlocks expects one block per point, so values that do not fit are first replaced by
    // zeros.
    if (!HasValues()) m_Values.assign(m_Frequencies.size() * m_nRows * m_nCols, 0.0);
    // A block here is a whole band, rows times columns, which moves with its point.
    SyncBandBlocks(pBands, m_Values, static_cast<std::size_t>(m_nRows) * m_nCols);
    // Bands may now stand at other indexes, while fingerprints and patterns are kept by index.
    ValuesChanged();
}

// ---- archive ----------------------------------------------------------------------------------

void CHSEAMatrixFunction::Serialize(CArchive& ar) {
    // The points are loaded here, and their number sets the length of each record below, so it
    // must not be asked for earlier.
    CHSEAFunctionElement::Serialize(ar);
    const UINT nBands = GetFrequencyCount();
    if (ar.IsStoring()) {
        // The dimensions go rows first, but each record below starts with its column; the reader
        // keeps to the same order.
        ar << static_cast<DWORD>(m_nRows) << static_cast<DWORD>(m_nCols);
        const bool bHas = HasValues();
        std::vector<double> band(nBands);
        for (UINT c = 0; c < m_nCols && bHas; c++)
            for (UINT r = 0; r < m_nRows; r++) {
                bool bAny = false;
                for (UINT b = 0; b < nBands; b++) {
                    // The values of one pair lie a whole band apart in memory, so they are
                    // gathered into one run for writing.
                    band[b] = *GetValuePtr(static_cast<int>(b), static_cast<int>(r), static_cast<int>(c));
                    bAny = bAny || band[b] != 0.0;
                }
                if (!bAny) continue;
                ar << static_cast<DWORD>(c) << static_cast<DWORD>(r);
                ar.Write(band.data(), static_cast<UINT>(nBands * sizeof(double)));
            }
        ar << kEndMarker << kEndMarker;
    } else {
        // Reading and taking over are separate steps: damaged records throw while the data is
        // still in this local, before the values or dimensions of the matrix change.
        CStoredMatrix stored;
        ReadStoredMatrix(ar, stored);
        TakeStoredMatrix(ar, stored);
    }
}

void CHSEAMatrixFunction::ReadStoredMatrix(CArchive& ar, CStoredMatrix& stored) {
    const UINT nBands = GetFrequencyCount();
    ar >> stored.nRows >> stored.nCols;
    CheckStoredShape(stored.nRows, stored.nCols, nBands);
    for (;;) {
        DWORD c, r;
        ar >> c >> r;
        if (c == kEndMarker && r == kEndMarker) break;
        // Both indexes are checked here because LayOutStoredBlocks uses the resulting position
        // unchecked. A record with just one end marker also fails here.
        if (c >= stored.nCols || r >= stored.nRows) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        // The place of the pair within one band: row 2, column 3 with 5 columns gives 13.
        ReadStoredBlock(ar, stored.blocks, static_cast<std::size_t>(r) * stored.nCols + c, nBands);
    }
}

void CHSEAMatrixFunction::TakeStoredMatrix(const CArchive& ar, const CStoredMatrix& stored) {
    const UINT nBands = GetFrequencyCount();
    // Comes before the dense values are allocated, since an archive can state a large shape while
    // holding hardly any records.
    CheckStoredNames(ar, stored.nRows, stored.nCols, nBands);
    m_Values = LayOutStoredBlocks(stored.blocks, static_cast<std::size_t>(stored.nRows) * stored.nCols, nBands);
    // The table bindings are not touched. Attaching a table afterwards adjusts the values if its
    // count differs.
    m_nRows = stored.nRows;
    m_nCols = stored.nCols;
    ValuesChanged();
    ClearUndoRecords();
}

// ---- automation -------------------------------------------------------------------------------

LONG CHSEAMatrixFunction::AutoGetRowSubsystemCount() { return static_cast<LONG>(m_nRows); }

LONG CHSEAMatrixFunction::AutoGetColSubsystemCount() { return static_cast<LONG>(m_nCols); }

CString CHSEAMatrixFunction::AutoGetRowSubsystem(LONG nIndex) {
    if (nIndex < 0 || static_cast<UINT>(nIndex) >= m_nRows) ThrowArgumentError(kDispErrRange, 1);
    return GetRowSubsystem(nIndex);
}

CString CHSEAMatrixFunction::AutoGetColSubsystem(LONG nIndex) {
    if (nIndex < 0 || static_cast<UINT>(nIndex) >= m_nCols) ThrowArgumentError(kDispErrRange, 1);
    return GetColSubsystem(nIndex);
}

namespace {
void CheckCell(LONG nBand, LONG nRow, LONG nColumn, UINT nBands, UINT nRows, UINT nCols) {
    // The last number is the position of the failing argument, so the client learns whether band,
    // row or column was out of range.
    if (nBand < 0 || static_cast<UINT>(nBand) >= nBands) ThrowArgumentError(kDispErrRange, 1);
    if (nRow < 0 || static_cast<UINT>(nRow) >= nRows) ThrowArgumentError(kDispErrRange, 2);
    if (nColumn < 0 || static_cast<UINT>(nColumn) >= nCols) ThrowArgumentError(kDispErrRange, 3);
}

// The array of doubles a VARIANT holds, directly or by reference; null for anything else.
SAFEARRAY* DoubleArrayOf(const VARIANT& value) {
    const VARIANT* p = &value;
    // Follows references from VARIANT to VARIANT. The limit of 64 ends a chain that leads back to
    // itself; p is then still such a reference and the result is null.
    for (int nDepth = 0; nDepth < 64 && p && p->vt == (VT_BYREF | VT_VARIANT); nDepth++) p = p->pvarVal;
    if (!p) return nullptr;
    // The array still belongs to the VARIANT, so the caller must not destroy it.
    if (p->vt == (VT_ARRAY | VT_R8)) return p->parray;
    if (p->vt == (VT_ARRAY | VT_R8 | VT_BYREF)) return p->pparray ? *p->pparray : nullptr;
    return nullptr;
}
} // namespace

double CHSEAMatrixFunction::AutoGetValue(LONG nBand, LONG nRow, LONG nColumn) {
    CheckCell(nBand, nRow, nColumn, GetFrequencyCount(), m_nRows, m_nCols);
    double* p = Cell(nBand, nRow, nColumn);
    // 0.0 stands in when the indexes are in range but the values do not fit the dimensions.
    return p ? *p : 0.0;
}

void CHSEAMatrixFunction::AutoSetValue(LONG nBand, LONG nRow, LONG nColumn, double dValue) {
    CheckCell(nBand, nRow, nColumn, GetFrequencyCount(), m_nRows, m_nCols);
    // Stores without an undo record or log entry, unlike SetCellValue.
    if (double* p = Cell(nBand, nRow, nColumn)) *p = dValue;
}

IDispatch* CHSEAMatrixFunction::AutoGetRowSubsystems() {
    CHSEASubsystemTable* pTable = m_RowTable.GetTable();
    // TRUE asks for a reference that goes with the returned pointer. Without a bound table the
    // result is null.
    return pTable ? pTable->GetIDispatch(TRUE) : nullptr;
}

IDispatch* CHSEAMatrixFunction::AutoGetColSubsystems() {
    CHSEASubsystemTable* pTable = m_ColTable.GetTable();
    return pTable ? pTable->GetIDispatch(TRUE) : nullptr;
}

// A project subsystem's row or column, named with or without its wave sign.
LONG CHSEAMatrixFunction::AutoGetRowSubsystemIndex(LPCTSTR lpszName) {
    return ProjectSubsystemIndex(lpszName, 1, [this](LPCTSTR n) { return GetRowIndex(n); });
}

LONG CHSEAMatrixFunction::AutoGetColSubsystemIndex(LPCTSTR lpszName) {
    return ProjectSubsystemIndex(lpszName, 1, [this](LPCTSTR n) { return GetColIndex(n); });
}

VARIANT CHSEAMatrixFunction::AutoGetArrayValue(LONG nBand) {
    if (nBand < 0 || static_cast<UINT>(nBand) >= GetFrequencyCount()) ThrowArgumentError(kDispErrRange, 1);
    SAFEARRAYBOUND bounds[2] = {{m_nRows, 0}, {m_nCols, 0}};
    SAFEARRAY* psa = SafeArrayCreate(VT_R8, 2, bounds);
    if (!psa) AfxThrowMemoryException();
    for (LONG r = 0; r < static_cast<LONG>(m_nRows); r++)
        for (LONG c = 0; c < static_cast<LONG>(m_nCols); c++) {
            LONG index[2] = {r, c};
            double* p = Cell(nBand, r, c);
            double d = p ? *p : 0.0;
            // A SAFEARRAY lays out its first dimension contiguously, the matrix its columns, so
            // values are put one at a time by index instead of copied as a block.
            SafeArrayPutElement(psa, index, &d);
        }
    VARIANT v;
    VariantInit(&v);
    // The array passes to the receiver with the VARIANT, which frees it through VariantClear.
    v.vt = VT_ARRAY | VT_R8;
    v.parray = psa;
    return v;
}

void CHSEAMatrixFunction::AutoSetArrayValue(LONG nBand, const VARIANT& value) {
    if (nBand < 0 || static_cast<UINT>(nBand) >= GetFrequencyCount()) ThrowArgumentError(kDispErrRange, 1);
    SAFEARRAY* psa = DoubleArrayOf(value);
    if (!psa || SafeArrayGetDim(psa) != 2) ThrowArgumentError(kDispErrBadValue, 2);
    LONG lower[2], upper[2];
    for (UINT d = 0; d < 2; d++) {
        // These functions count dimensions from 1, the local arrays from 0.
        SafeArrayGetLBound(psa, d + 1, &lower[d]);
        SafeArrayGetUBound(psa, d + 1, &upper[d]);
    }
    const LONG limit[2] = {static_cast<LONG>(m_nRows), static_cast<LONG>(m_nCols)};
    // All bounds are tested before the first value is written, so a refused array changes nothing.
    for (UINT d = 0; d < 2; d++)
        if (lower[d] < 0 || upper[d] >= limit[d]) ThrowArgumentError(kDispErrBadValue, 2);
    // The array's own bounds serve as matrix indexes, so a part of the band can be set: with 4
    // rows, an array running from 1 to 2 leaves rows 0 and 3 as they are.
    for (LONG i = lower[0]; i <= upper[0]; i++)
        for (LONG j = lower[1]; j <= upper[1]; j++) {
            LONG index[2] = {i, j};
            double d = 0;
            if (SUCCEEDED(SafeArrayGetElement(psa, index, &d)))
                if (double* p = Cell(nBand, i, j)) *p = d;
        }
}

// Each index lookup is reachable under two names, with and without Get, and both lead to the same
// method.
BEGIN_DISPATCH_MAP(CHSEAMatrixFunction, CHSEAFunctionElement)
    DISP_PROPERTY_EX(CHSEAMatrixFunction, "RowSubsystemCount", AutoGetRowSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CHSEAMatrixFunction, "ColSubsystemCount", AutoGetColSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CHSEAMatrixFunction, "RowSubsystem", AutoGetRowSubsystem, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_PROPERTY_PARAM(CHSEAMatrixFunction, "ColSubsystem", AutoGetColSubsystem, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_PROPERTY_PARAM(CHSEAMatrixFunction, "Value", AutoGetValue, AutoSetValue, VT_R8, VTS_I4 VTS_I4 VTS_I4)
    DISP_PROPERTY_EX(CHSEAMatrixFunction, "RowSubsystems", AutoGetRowSubsystems, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEAMatrixFunction, "ColSubsystems", AutoGetColSubsystems, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CHSEAMatrixFunction, "RowSubsystemIndex", AutoGetRowSubsystemIndex, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CHSEAMatrixFunction, "GetRowSubsystemIndex", AutoGetRowSubsystemIndex, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CHSEAMatrixFunction, "ColSubsystemIndex", AutoGetColSubsystemIndex, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CHSEAMatrixFunction, "GetColSubsystemIndex", AutoGetColSubsystemIndex, VT_I4, VTS_BSTR)
    DISP_PROPERTY_PARAM(CHSEAMatrixFunction, "ArrayValue", AutoGetArrayValue, AutoSetArrayValue, VT_VARIANT, VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAMatrixFunction, CHSEAFunctionElement)
    INTERFACE_PART(CHSEAMatrixFunction, DIID_MatrixFunc, Dispatch)
    INTERFACE_PART(CHSEAMatrixFunction, IID_IMatrixFunc, DualHSEAMatrixFunction)
    INTERFACE_PART(CHSEAMatrixFunction, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define MATRIX_DUAL(body)                                                                                      \
    METHOD_PROLOGUE(CHSEAMatrixFunction, DualHSEAMatrixFunction)                                               \
    return DualCall(IID_IMatrixFunc, [&] { body; })

STDMETHODIMP CHSEAMatrixFunction::XDualHSEAMatrixFunction::get_RowSubsystemCount(LONG* pCount) {
    MATRIX_DUAL(*pCount = pThis->AutoGetRowSubsystemCount());
}
STDMETHODIMP CHSEAMatrixFunction::XDualHSEAMatrixFunction::get_ColSubsystemCount(LONG* pCount) {
    MATRIX_DUAL(*pCount = pThis->AutoGetColSubsystemCount());
}
STDMETHODIMP CHSEAMatrixFunction::XDualHSEAMatrixFunction::get_RowSubsystem(LONG index, BSTR* pName) {
    // The string is allocated for the client, which frees it with SysFreeString.
    MATRIX_DUAL(*pName = AfxAllocBstr(pThis->AutoGetRowSubsystem(index)));
}
STDMETHODIMP CHSEAMatrixFunction::XDualHSEAMatrixFunction::get_ColSubsystem(LONG index, BSTR* pName) {
    MATRIX_DUAL(*pName = AfxAllocBstr(pThis->AutoGetColSubsystem(index)));
}
STDMETHODIMP CHSEAMatrixFunction::XDualHSEAMatrixFunction::get_Value(LONG band, LONG row, LONG column, double* pValue) {
    MATRIX_DUAL(*pValue = pThis->AutoGetValue(band, row, column));
}
STDMETHODIMP CHSEAMatrixFunction::XDualHSEAMatrixFunction::put_Value(LONG band, LONG row, LONG column, double value) {
    MATRIX_DUAL(pThis->AutoSetValue(band, row, column, value));
}
STDMETHODIMP CHSEAMatrixFunction::XDualHSEAMatrixFunction::get_RowSubsystems(ISubsystemTable** ppTable) {
    // The Auto method gives a plain IDispatch, while the client expects ISubsystemTable, so the
    // result goes through QueryResult with that interface's IID.
    MATRIX_DUAL(QueryResult(pThis->AutoGetRowSubsystems(), IID_ISubsystemTable, reinterpret_cast<void**>(ppTable)));
}
STDMETHODIMP CHSEAMatrixFunction::XDualHSEAMatrixFunction::get_ColSubsystems(ISubsystemTable** ppTable) {
    MATRIX_DUAL(QueryResult(pThis->AutoGetColSubsystems(), IID_ISubsystemTable, reinterpret_cast<void**>(ppTable)));
}
STDMETHODIMP CHSEAMatrixFunction::XDualHSEAMatrixFunction::GetRowSubsystemIndex(BSTR name, LONG* pIndex) {
    // Converted first, as the Auto method shared with the dispatch map takes a plain string rather
    // than a BSTR.
    MATRIX_DUAL(*pIndex = pThis->AutoGetRowSubsystemIndex(BstrToString(name)));
}
STDMETHODIMP CHSEAMatrixFunction::XDualHSEAMatrixFunction::GetColSubsystemIndex(BSTR name, LONG* pIndex) {
    MATRIX_DUAL(*pIndex = pThis->AutoGetColSubsystemIndex(BstrToString(name)));
}
