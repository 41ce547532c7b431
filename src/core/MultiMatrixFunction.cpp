/*
 * Implements matrix and vector functions that own the subsystem tables they are bound to. CopyFrom
 * rebuilds names, frequencies and values from another function into tables held by the copy.
 * Serialize writes the base part first and the tables after it, so loading keeps the stored values
 * aside until the tables have been read. Wherever tables are replaced or released they are unbound
 * first, and one table serving as both rows and columns is released once.
 */
#include "core/MultiMatrixFunction.h"

#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"
#include "platform/ui/UiTypes.h"

IMPLEMENT_SERIAL(CMultiMatrixFunction, CHSEAMatrixFunction, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CMultiVectorFunction, CHSEAVectorFunction, VERSIONABLE_SCHEMA | 1)

namespace {
// Replaces the table's content. Names are added in index order, so that entry i belongs to row,
// column or subsystem i of the source.
void FillNames(CHSEASubsystemTable* pTable, int nCount, const std::function<CString(int)>& name) {
    pTable->RemoveAll();
    for (int i = 0; i < nCount; i++) pTable->Add(name(i));
}
} // namespace

// ---- CMultiMatrixFunction ---------------------------------------------------------------------

CMultiMatrixFunction::CMultiMatrixFunction() = default;

CMultiMatrixFunction::CMultiMatrixFunction(LPCTSTR lpszName, CHSEASubsystemTable* pColTable,
                                           CHSEASubsystemTable* pRowTable, UINT nBands, CMElement* pParent, int nID)
    : CHSEAMatrixFunction(lpszName, pColTable, pRowTable, nBands, pParent, nID) {}

CMultiMatrixFunction::~CMultiMatrixFunction() { ReleaseTables(); }

// Both pointers are fetched before unbinding because they are still needed for the release.
// Unbinding comes first so that neither binding refers to a table already given back.
void CMultiMatrixFunction::ReleaseTables() {
    CHSEASubsystemTable* pCol = m_ColTable.GetTable();
    CHSEASubsystemTable* pRow = m_RowTable.GetTable();
    m_ColTable.Bind(nullptr);
    m_RowTable.Bind(nullptr);
    if (pCol) pCol->ExternalRelease();
    // A table used in both roles carries one ownership, so a second release would be one too many.
    if (pRow && pRow != pCol) pRow->ExternalRelease();
}

CMultiMatrixFunction* CMultiMatrixFunction::CopyFrom(CHSEAMatrixFunction* pOther) {
    // Copying from itself must stop here: the steps below empty the tables and free the values
    // they would then read.
    if (!pOther || pOther == this) return this;
    SetID(pOther->GetID());
    SetName(pOther->GetName());
    SetParent(pOther->GetParent());
    m_bCanEditName = pOther->CanEditName();
    m_bCanDelete = pOther->CanDelete();
    m_nTableDataType = pOther->GetTableDataType();
    // The frequencies come before the values, since the copy loops below run over
    // GetFrequencyCount.
    m_Frequencies.assign(pOther->GetFrequencyPtr(0), pOther->GetFrequencyPtr(0) + pOther->GetFrequencyCount());
    m_bHasFrequencies = true;

    // Filled while unbound, so that the values are not moved name by name on the way.
    CHSEASubsystemTable* pCol = m_ColTable.GetTable();
    CHSEASubsystemTable* pRow = m_RowTable.GetTable();
    m_ColTable.Bind(nullptr);
    m_RowTable.Bind(nullptr);
    // True when the source uses one table for both its rows and its columns.
    const bool bOtherShared = pOther->GetColTable() && pOther->GetColTable() == pOther->GetRowTable();
    if (!pCol) pCol = new CHSEASubsystemTable;
    // If this function shares one table but the source has two, the rows get a new one; otherwise
    // the row names would overwrite the column names. Two separate tables here stay separate even
    // if the source shares one.
    if (!pRow || (pRow == pCol && !bOtherShared)) pRow = new CHSEASubsystemTable;
    const int nCols = static_cast<int>(pOther->GetColCount()), nRows = static_cast<int>(pOther->GetRowCount());
    FillNames(pCol, nCols, [pOther](int i) { return pOther->GetColSubsystem(i); });
    // A shared table already holds its names from the column pass.
    if (pRow != pCol) FillNames(pRow, nRows, [pOther](int i) { return pOther->GetRowSubsystem(i); });
    m_ColTable.Bind(pCol);
    m_RowTable.Bind(pRow);
    // The dimensions must be set before AllocateValues and the loops that follow.
    m_nCols = static_cast<UINT>(pCol->GetCount());
    m_nRows = static_cast<UINT>(pRow->GetCount());

    FreeValues();
    AllocateValues();
    for (UINT b = 0; b < GetFrequencyCount(); b++)
        for (UINT r = 0; r < m_nRows; r++)
            for (UINT c = 0; c < m_nCols; c++) {
                double* pTo = Cell(static_cast<int>(b), static_cast<int>(r), static_cast<int>(c));
                double* pFrom = pOther->Cell(static_cast<int>(b), static_cast<int>(r), static_cast<int>(c));
                // A cell missing on either side is skipped, leaving the new value as
                // AllocateValues made it.
                if (pTo && pFrom) *pTo = *pFrom;
            }
    // Earlier undo records would describe values that the copy has replaced.
    ClearUndoRecords();
    return this;
}

void CMultiMatrixFunction::WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) {
    // The pair layout covers the whole matrix of this one kind; a range or any other kind takes
    // the base layout.
    if (GetID() != kKindVelocityMatrix || pRange) {
        CHSEAMatrixFunction::WriteTableText(ar, bHeadings, nPage, pRange);
        return;
    }
    // Without values the lines are still written, just with no value columns.
    const UINT nBands = HasValues() ? GetFrequencyCount() : 0;
    CString strLine;
    if (bHeadings) {
        strLine = "Src SS - Src LP\tRes SS - Res LP";
        for (UINT b = 0; b < GetFrequencyCount(); b++)
            strLine.AppendFormat("\t%s", CGfxUtil::FormatFrequency(m_Frequencies[b]).GetString());
        strLine += "\r\n";
        ar.WriteString(strLine);
    }
    // The row is the outer loop: 2 rows and 3 columns give 6 lines, the first three for row 0.
    for (UINT r = 0; r < m_nRows; r++)
        for (UINT c = 0; c < m_nCols; c++) {
            strLine.Empty();
            if (bHeadings)
                strLine.Format("%s\t%s", GetRowSubsystem(static_cast<int>(r)).GetString(),
                               GetColSubsystem(static_cast<int>(c)).GetString());
            for (UINT b = 0; b < nBands; b++)
                strLine.AppendFormat("\t%e", *GetValuePtr(static_cast<int>(b), static_cast<int>(r), static_cast<int>(c)));
            strLine += "\r\n";
            ar.WriteString(strLine);
        }
}

void CMultiMatrixFunction::ReadTableText(CArchive& ar, int nPage, const POINT& ptStart) {
    // Returns before touching the archive, so the text stays unread.
    if (GetID() == kKindVelocityMatrix) return;
    CHSEAMatrixFunction::ReadTableText(ar, nPage, ptStart);
}

void CMultiMatrixFunction::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CHSEAMatrixFunction::Serialize(ar);
        ar.WriteObject(m_ColTable.GetTable());
        ar.WriteObject(m_RowTable.GetTable());
    } else {
        // The values are laid out once the tables stored after them are read.
        CHSEAFunctionElement::Serialize(ar);
        CStoredMatrix stored;
        ReadStoredMatrix(ar, stored);
        // The present tables are given up only after the stored matrix has been read; a throw
        // before this point leaves them bound.
        ReleaseTables();
        // Both tables are owned: each is new, or the row table is the column table again.
        auto* pCol = static_cast<CHSEASubsystemTable*>(ar.ReadNewObject(RUNTIME_CLASS(CHSEASubsystemTable)));
        CHSEASubsystemTable* pRow = nullptr;
        try {
            // Reading a new object enlarges the archive's map, while a back reference leaves the
            // count unchanged. The only back reference accepted is the one to the column table,
            // because any other object met earlier in the archive is not this function's to own.
            const DWORD nBefore = ar.GetMapCount();
            pRow = static_cast<CHSEASubsystemTable*>(ar.ReadObject(RUNTIME_CLASS(CHSEASubsystemTable)));
            if (pRow && pRow != pCol && ar.GetMapCount() == nBefore)
                AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        } catch (...) {
            // The column table is not attached yet, so no destructor would release it.
            if (pCol) pCol->ExternalRelease();
            throw;
        }
        try {
            // Until the attach calls below, both tables are held by local pointers alone, so a
            // failure here has to release them, a shared one once.
            TakeStoredMatrix(ar, stored);
        } catch (...) {
            if (pCol) pCol->ExternalRelease();
            if (pRow && pRow != pCol) pRow->ExternalRelease();
            throw;
        }
        // The stored values keep their positions; a table of another length cuts or pads them.
        AttachColTable(pCol);
        AttachRowTable(pRow);
    }
}

// ---- CMultiVectorFunction ---------------------------------------------------------------------

CMultiVectorFunction::CMultiVectorFunction() = default;

CMultiVectorFunction::CMultiVectorFunction(LPCTSTR lpszName, CHSEASubsystemTable* pTable, UINT nBands,
                                           CMElement* pParent, int nID)
    : CHSEAVectorFunction(lpszName, pTable, nBands, pParent, nID) {}

CMultiVectorFunction::~CMultiVectorFunction() { ReleaseTable(); }

// Same order as for the matrix: fetch, unbind, release.
void CMultiVectorFunction::ReleaseTable() {
    CHSEASubsystemTable* pTable = m_Table.GetTable();
    m_Table.Bind(nullptr);
    if (pTable) pTable->ExternalRelease();
}

// Works like the matrix copy with a single table. An existing table is reused and refilled; a new
// one is made only when none is bound.
CMultiVectorFunction* CMultiVectorFunction::CopyFrom(CHSEAVectorFunction* pOther) {
    if (!pOther || pOther == this) return this;
    SetID(pOther->GetID());
    SetName(pOther->GetName());
    SetParent(pOther->GetParent());
    m_bCanEditName = pOther->CanEditName();
    m_bCanDelete = pOther->CanDelete();
    m_nTableDataType = pOther->GetTableDataType();
    m_Frequencies.assign(pOther->GetFrequencyPtr(0), pOther->GetFrequencyPtr(0) + pOther->GetFrequencyCount());
    m_bHasFrequencies = true;

    CHSEASubsystemTable* pTable = m_Table.GetTable();
    // Unbound while the names change, so the values are not rearranged for each name.
    m_Table.Bind(nullptr);
    if (!pTable) pTable = new CHSEASubsystemTable;
    const int nCount = static_cast<int>(pOther->GetSubsystemCount());
    FillNames(pTable, nCount, [pOther](int i) { return pOther->GetSubsystemName(i); });
    m_Table.Bind(pTable);
    // AllocateValues and the loops below depend on this count.
    m_nSubsystems = static_cast<UINT>(pTable->GetCount());

    FreeValues();
    AllocateValues();
    for (UINT b = 0; b < GetFrequencyCount(); b++)
        for (UINT s = 0; s < m_nSubsystems; s++) {
            double* pTo = Cell(static_cast<int>(b), static_cast<int>(s));
            double* pFrom = pOther->Cell(static_cast<int>(b), static_cast<int>(s));
            if (pTo && pFrom) *pTo = *pFrom;
        }
    ClearUndoRecords();
    return this;
}

void CMultiVectorFunction::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CHSEAVectorFunction::Serialize(ar);
        ar.WriteObject(m_Table.GetTable());
    } else {
        // The values are laid out once the table stored after them is read; the table is owned.
        CHSEAFunctionElement::Serialize(ar);
        CStoredVector stored;
        ReadStoredVector(ar, stored);
        // Comes after the stored vector is read, so a failed read leaves the old table bound.
        ReleaseTable();
        auto* pTable = static_cast<CHSEASubsystemTable*>(ar.ReadNewObject(RUNTIME_CLASS(CHSEASubsystemTable)));
        try {
            TakeStoredVector(ar, stored);
        } catch (...) {
            // The new table is still unattached here and would otherwise leak.
            if (pTable) pTable->ExternalRelease();
            throw;
        }
        AttachSubsystemTable(pTable);
    }
}
