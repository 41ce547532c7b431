// CHSEAMatrixFunction: one value per band, row subsystem and column subsystem (the loss-factor
// matrix of an SEA model, the eta matrix, energy-ratio and velocity matrices, scratch matrices
// of the solver). Rows and columns are the names of two subsystem tables (often one table for
// both) that the owner keeps; the matrix follows every change of them. A value of exactly 0.0 is
// an empty cell; -1e-20 marks a coupled pair that a merge found uncoupled in its source.
//
// Values are kept band by band and row by row: GetValuePtr(band, row, 0) addresses the row's
// column-count values in a row. In the table view a page is a band.
#pragma once

#include <cstdint>
#include <memory>

#include "core/HSEAFunctionElement.h"
#include "core/SubsystemTableBinding.h"

class CHSEASubsystemTable;
class ISubsystemTable;

inline constexpr IID IID_IMatrixFunc = MakeGuid("{59723831-57F4-4FB1-AA6F-0255342307D1}");
inline constexpr IID DIID_MatrixFunc = MakeGuid("{26A7BCDD-58EE-4311-92C0-60DC74E32ED1}");

// ArrayValue and the short index members are reached through IDispatch only.
class IMatrixFunc : public IDispatch {
public:
    STDMETHOD(get_RowSubsystemCount)(LONG* pCount) PURE;
    STDMETHOD(get_ColSubsystemCount)(LONG* pCount) PURE;
    STDMETHOD(get_RowSubsystem)(LONG index, BSTR* pName) PURE;
    STDMETHOD(get_ColSubsystem)(LONG index, BSTR* pName) PURE;
    STDMETHOD(get_Value)(LONG band, LONG row, LONG column, double* pValue) PURE;
    STDMETHOD(put_Value)(LONG band, LONG row, LONG column, double value) PURE;
    STDMETHOD(get_RowSubsystems)(ISubsystemTable** ppTable) PURE;
    STDMETHOD(get_ColSubsystems)(ISubsystemTable** ppTable) PURE;
    STDMETHOD(GetRowSubsystemIndex)(BSTR name, LONG* pIndex) PURE;
    STDMETHOD(GetColSubsystemIndex)(BSTR name, LONG* pIndex) PURE;

protected:
    ~IMatrixFunc() = default;
};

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
    // The address of a cell, for reading or writing (no range check). Handing it out counts as
    // a change of the band (see GetBandValueStamp): it is for the change at hand, and a later
    // change takes the address again. GetBandValues reads without that.
    virtual double* GetValuePtr(int nBand, int nRow, int nColumn);
    // The band's cells row by row, for reading only; null outside the bands or without values.
    const double* GetBandValues(int nBand) const;
    // A fingerprint (CSolveStamp) of the band's cells, taken anew only when the band may have
    // changed since the last one: an address into it was handed out (GetValuePtr, Cell) or the
    // matrix changed its values or shape itself. A value written through an address kept from
    // before the last fingerprint is not seen (with KV_CHECK_BAND_STAMPS set in the environment
    // every fingerprint is taken anew and one that differs from the kept one ends the program).
    // 0 outside the bands or without values.
    std::uint64_t GetBandValueStamp(int nBand);
    // The band's non-zero cells, row by row: row r's columns, ascending, are cols[rowStart[r]]
    // to cols[rowStart[r + 1] - 1], with their values at the same places of values. Taken anew
    // only when the band may have changed, as the fingerprint is; null outside the bands or
    // without values.
    struct CBandPattern {
        std::vector<int> rowStart;
        std::vector<int> cols;
        std::vector<double> values;
    };
    std::shared_ptr<const CBandPattern> GetBandPattern(int nBand);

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
    // The stored shape and records of the values, read apart from laying them out, so that a
    // class storing its own tables after the values checks the shape against them first.
    struct CStoredMatrix {
        DWORD nRows = 0;
        DWORD nCols = 0;
        CStoredBlocks blocks;
    };
    void ReadStoredMatrix(CArchive& ar, CStoredMatrix& stored);
    void TakeStoredMatrix(const CArchive& ar, const CStoredMatrix& stored);

protected:
    // ---- automation (IMatrixFunc) ---------------------------------------------------------------
    LONG AutoGetRowSubsystemCount();
    LONG AutoGetColSubsystemCount();
    CString AutoGetRowSubsystem(LONG nIndex);
    CString AutoGetColSubsystem(LONG nIndex);
    double AutoGetValue(LONG nBand, LONG nRow, LONG nColumn);
    // Stores directly, without log or undo.
    void AutoSetValue(LONG nBand, LONG nRow, LONG nColumn, double dValue);
    IDispatch* AutoGetRowSubsystems();
    IDispatch* AutoGetColSubsystems();
    LONG AutoGetRowSubsystemIndex(LPCTSTR lpszName);
    LONG AutoGetColSubsystemIndex(LPCTSTR lpszName);
    // A two-dimensional VT_R8 array, rows x columns, lower bounds 0.
    VARIANT AutoGetArrayValue(LONG nBand);
    void AutoSetArrayValue(LONG nBand, const VARIANT& value);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEAMatrixFunction, IMatrixFunc)
        STDMETHOD(get_RowSubsystemCount)(LONG* pCount) override;
        STDMETHOD(get_ColSubsystemCount)(LONG* pCount) override;
        STDMETHOD(get_RowSubsystem)(LONG index, BSTR* pName) override;
        STDMETHOD(get_ColSubsystem)(LONG index, BSTR* pName) override;
        STDMETHOD(get_Value)(LONG band, LONG row, LONG column, double* pValue) override;
        STDMETHOD(put_Value)(LONG band, LONG row, LONG column, double value) override;
        STDMETHOD(get_RowSubsystems)(ISubsystemTable** ppTable) override;
        STDMETHOD(get_ColSubsystems)(ISubsystemTable** ppTable) override;
        STDMETHOD(GetRowSubsystemIndex)(BSTR name, LONG* pIndex) override;
        STDMETHOD(GetColSubsystemIndex)(BSTR name, LONG* pIndex) override;
    END_DUAL_INTERFACE_PART(DualHSEAMatrixFunction)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IMatrixFunc)

    bool HasValues() const;
    void RemapRows(const std::vector<int>& newToOld);
    void RemapColumns(const std::vector<int>& newToOld);
    void SwapRows(int i, int j);
    void SwapColumns(int i, int j);
    static void RemoveNames(CHSEASubsystemTable* pTable, CHSEASubsystemTable* pNames);

    // Every band may have changed: the values were laid out anew or changed in place.
    void ValuesChanged();

    CSubsystemTableBinding m_ColTable;
    CSubsystemTableBinding m_RowTable;
    UINT m_nRows = 0;
    UINT m_nCols = 0;
    std::vector<double> m_Values;  // [band][row][column]

private:
    // The bands' fingerprints and whether each band may have changed since its last one.
    struct CBandStamps;
    void BandChanged(int nBand);
    std::unique_ptr<CBandStamps> m_pBandStamps;
};
