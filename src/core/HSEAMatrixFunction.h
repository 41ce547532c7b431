// CHSEAMatrixFunction: one value per band, row subsystem and column subsystem (the loss-factor
// matrix of an SEA model, the eta matrix, energy-ratio and velocity matrices, scratch matrices
// of the solver). Rows and columns are the names of two subsystem tables (often one table for
// both) that the owner keeps; the matrix follows every change of them. A value of exactly 0.0 is
// an empty cell; -1e-20 marks a coupled pair that a merge found uncoupled in its source.
//
// Values are kept band by band and row by row: GetValuePtr(band, row, 0) addresses the row's
// column-count values in a row. In the table view a page is a band.
#pragma once

#include "core/HSEAFunctionElement.h"
#include "core/SubsystemTableBinding.h"

class CHSEASubsystemTable;

class CHSEAMatrixFunction : public CHSEAFunctionElement {
    DECLARE_SERIAL(CHSEAMatrixFunction)
public:
    CHSEAMatrixFunction();
    // Bands zeroed, both tables bound (not owned), zeroed values of their shape.
    CHSEAMatrixFunction(LPCTSTR lpszName, CHSEASubsystemTable* pColTable, CHSEASubsystemTable* pRowTable,
                        UINT nBands, CMElement* pParent, int nID);
    ~CHSEAMatrixFunction() override;

    virtual CHSEASubsystemTable* GetColTable();
    virtual CHSEASubsystemTable* GetRowTable();
    // Binds both tables and makes zeroed values of their shape.
    virtual void SetTables(CHSEASubsystemTable* pRowTable, CHSEASubsystemTable* pColTable);
    // First position of the name (exact, case-sensitive); -1 when absent or unbound.
    virtual int GetColIndex(LPCTSTR lpszName);
    virtual int GetRowIndex(LPCTSTR lpszName);
    // Bind a table (null: none) without clearing: values keep their positions and are cut or
    // padded with zeros to the table's count.
    virtual void AttachColTable(CHSEASubsystemTable* pTable);
    virtual void AttachRowTable(CHSEASubsystemTable* pTable);
    // Names; empty out of range.
    virtual CString GetRowSubsystem(int i);
    virtual CString GetColSubsystem(int i);
    virtual UINT GetRowCount();
    virtual UINT GetColCount();
    virtual double* GetValuePtr(int nBand, int nRow, int nColumn);  // no range check

    void AllocateValues();
    void FreeValues();
    // Band frequencies and values over the shape both matrices have.
    CHSEAMatrixFunction* CopyValues(CHSEAMatrixFunction* pOther);
    void CopyBandValues(CHSEAMatrixFunction* pOther, int nBand);
    // Takes the other's values of bands with the same frequency and pairs with the same
    // names. With bMerge the coupling of this matrix is kept: see the notes in the source.
    // Gives 1.
    int MergeValuesByName(CHSEAMatrixFunction* pOther, BOOL bMerge);
    // Remove the named subsystems from the row (column) table; every spectrum bound to it
    // drops their values.
    void RemoveRows(CHSEASubsystemTable* pNames);
    void RemoveColumns(CHSEASubsystemTable* pNames);

    // ---- table interface ------------------------------------------------------------------------
    void GetCellSubsystems(int nRow, int nColumn, int nPage, CHSEASubsystemTable* pTable) override;
    void SetCellValue(int nPage, int nRow, int nColumn, double dValue, BOOL bRecordUndo, BOOL bLog) override;
    void WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) override;
    void ReadTableText(CArchive& ar, int nPage, const POINT& ptStart) override;
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;

    // Header line, "column\trow" and the bands for each pair with a value, an empty line.
    int WriteText(CStdioFile& file) override;
    // Lines naming a subsystem the tables do not know are skipped and listed in
    // GetSkippedNames.
    int ReadText(CStdioFile& file) override;
    void SyncFrequencies(COctaveManager* pBands) override;

    // The function element part, DWORD rows, DWORD columns, a record per pair with a value
    // (DWORD column, DWORD row, the bands' doubles), two DWORDs 0xFFFFFFFF.
    void Serialize(CArchive& ar) override;

    // The value's address, or null outside the shape.
    double* Cell(int nBand, int nRow, int nColumn);

protected:
    bool HasValues() const;
    void RemapRows(const std::vector<int>& newToOld);
    void RemapColumns(const std::vector<int>& newToOld);
    void SwapRows(int i, int j);
    void SwapColumns(int i, int j);
    static void RemoveNames(CHSEASubsystemTable* pTable, CHSEASubsystemTable* pNames);

    CSubsystemTableBinding m_ColTable;
    CSubsystemTableBinding m_RowTable;
    UINT m_nRows = 0;
    UINT m_nCols = 0;
    std::vector<double> m_Values;  // [band][row][column]
};
