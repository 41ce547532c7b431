// CHSEAVectorFunction: one value per band and per subsystem (the modal energies of a result, the
// input powers, measured energies, modal densities of all subsystems). The subsystems are the
// names of a CHSEASubsystemTable that the owner keeps and may share among many spectra; the
// vector follows every change of that table, so its values always stay under their names.
// A value of exactly 0.0 means nothing: storage and text skip all-zero subsystems.
//
// Values are kept band by band: GetValuePtr(band, 0) addresses the band's subsystem-count
// values in a row.
//
// Keyed vectors: a process-wide register (separate from the plain spectra's) that gives an
// owner object one vector that belongs to it without being one of its children.
#pragma once

#include "core/HSEAFunctionElement.h"
#include "core/SubsystemTableBinding.h"

class CHSEASubsystemTable;
class ISubsystemTable;

inline constexpr IID IID_IVectorFunc = MakeGuid("{4B129149-FCDA-42D2-B24A-AC7B892EA587}");
inline constexpr IID DIID_VectorFunc = MakeGuid("{3BEF4F46-65B7-4586-967C-2C13A8CE6F95}");

class IVectorFunc : public IDispatch {
public:
    STDMETHOD(get_SubsystemCount)(LONG* pCount) PURE;
    STDMETHOD(get_Subsystem)(LONG index, BSTR* pName) PURE;
    STDMETHOD(get_Value)(LONG band, LONG subsystem, double* pValue) PURE;
    STDMETHOD(put_Value)(LONG band, LONG subsystem, double value) PURE;
    STDMETHOD(get_Subsystems)(ISubsystemTable** ppTable) PURE;
    STDMETHOD(GetSubsystemIndex)(BSTR name, LONG* pIndex) PURE;

protected:
    ~IVectorFunc() = default;
};

class CHSEAVectorFunction : public CHSEAFunctionElement {
    DECLARE_SERIAL(CHSEAVectorFunction)
public:
    CHSEAVectorFunction();
    // Bands zeroed, the table bound (it is not owned), zeroed values of bands x its count.
    CHSEAVectorFunction(LPCTSTR lpszName, CHSEASubsystemTable* pTable, UINT nBands, CMElement* pParent, int nID);
    ~CHSEAVectorFunction() override;

    // Binds the table and makes zeroed values of its shape.
    virtual void SetSubsystemTable(CHSEASubsystemTable* pTable);
    // The first position of the name in the table (exact, case-sensitive); -1 when absent or
    // no table is bound.
    virtual int GetSubsystemIndex(LPCTSTR lpszName);
    // Binds the table (null: none) without clearing: the values keep their positions and are
    // cut or padded with zeros to the table's count, which becomes the subsystem count. Owners
    // use it after loading. Gives the new count.
    virtual UINT AttachSubsystemTable(CHSEASubsystemTable* pTable);
    virtual CHSEASubsystemTable* GetSubsystemTable();
    // The name at a position; empty out of range.
    virtual CString GetSubsystemName(int i);
    virtual UINT GetSubsystemCount();
    virtual double* GetValuePtr(int nBand, int nSubsystem);  // no range check
    // The band's values, for reading; null outside the bands or without values.
    const double* GetBandValues(int nBand) const;
    // Removes each named subsystem from the bound table; every spectrum bound to the table
    // (this one included) drops its values.
    virtual void RemoveSubsystems(CHSEASubsystemTable* pNames);

    void AllocateValues();
    void FreeValues();
    void ClearValues();
    // Band frequencies and values position by position, over the shape both have.
    CHSEAVectorFunction* CopyValues(CHSEAVectorFunction* pOther);
    CHSEAVectorFunction* AddValues(CHSEAVectorFunction* pOther);
    // The other's values of the bands (same frequency) and subsystems (same name) this vector
    // has too; everything else stays. Gives 1.
    int MergeValuesByName(CHSEAVectorFunction* pOther);

    // ---- table interface: one page, rows are bands, columns subsystems ------------------------
    void GetCellSubsystems(int nRow, int nColumn, int nPage, CHSEASubsystemTable* pTable) override;
    void SetCellValue(int nPage, int nRow, int nColumn, double dValue, BOOL bRecordUndo, BOOL bLog) override;
    void WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) override;
    void ReadTableText(CArchive& ar, int nPage, const POINT& ptStart) override;
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;

    // Header line, one line per subsystem with a value (name, then the bands), an empty line.
    int WriteText(CStdioFile& file) override;
    // Lines of subsystems the table does not know are skipped and listed in GetSkippedNames.
    int ReadText(CStdioFile& file) override;
    void SyncFrequencies(COctaveManager* pBands) override;

    // The function element part, DWORD subsystem count, a record per subsystem with a value
    // (DWORD index, the bands' doubles), DWORD 0xFFFFFFFF. The table is not stored.
    void Serialize(CArchive& ar) override;

    // The value's address, or null outside the shape.
    double* Cell(int nBand, int nSubsystem);

protected:
    // The stored count and records, read apart from laying them out (as the matrix does).
    struct CStoredVector {
        DWORD nCount = 0;
        CStoredBlocks blocks;
    };
    void ReadStoredVector(CArchive& ar, CStoredVector& stored);
    void TakeStoredVector(const CArchive& ar, const CStoredVector& stored);

    // ---- automation (IVectorFunc) ---------------------------------------------------------------
    LONG AutoGetSubsystemCount();
    CString AutoGetSubsystem(LONG nIndex);
    double AutoGetValue(LONG nBand, LONG nSubsystem);
    // Stores directly, without log or undo.
    void AutoSetValue(LONG nBand, LONG nSubsystem, double dValue);
    // The bound table with a reference for the client; null when none.
    IDispatch* AutoGetSubsystems();
    // The name must be a subsystem of the current project.
    LONG AutoGetSubsystemIndex(LPCTSTR lpszName);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEAVectorFunction, IVectorFunc)
        STDMETHOD(get_SubsystemCount)(LONG* pCount) override;
        STDMETHOD(get_Subsystem)(LONG index, BSTR* pName) override;
        STDMETHOD(get_Value)(LONG band, LONG subsystem, double* pValue) override;
        STDMETHOD(put_Value)(LONG band, LONG subsystem, double value) override;
        STDMETHOD(get_Subsystems)(ISubsystemTable** ppTable) override;
        STDMETHOD(GetSubsystemIndex)(BSTR name, LONG* pIndex) override;
    END_DUAL_INTERFACE_PART(DualHSEAVectorFunction)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IVectorFunc)

    // Moves the values with the table's names (see CSubsystemTableBinding).
    void RemapSubsystems(const std::vector<int>& newToOld);
    void SwapSubsystems(int i, int j);

    CSubsystemTableBinding m_Table;
    UINT m_nSubsystems = 0;
    std::vector<double> m_Values;  // [band][subsystem]
};

CHSEAVectorFunction* CreateKeyedVectorFunction(const void* pKey, LPCTSTR lpszName, CHSEASubsystemTable* pTable,
                                               UINT nBands, CMElement* pParent, int nID);
CHSEAVectorFunction* FindKeyedVectorFunction(const void* pKey);
void DeleteKeyedVectorFunction(const void* pKey);
