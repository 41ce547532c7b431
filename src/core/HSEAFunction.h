// CHSEAFunction: the plain spectrum, one value per frequency point (a modal density, a loss
// factor, an input power, a measured or computed curve). As a table it has a frequency column
// and a value column; edits are logged and can be undone.
//
// Keyed spectra: a process-wide register that gives an owner object one spectrum that belongs
// to it without being one of its children.
#pragma once

#include "core/HSEAFunctionElement.h"

inline constexpr IID IID_IFunc = MakeGuid("{F154F309-C5C0-4967-9E46-20A66D1E6EB5}");
inline constexpr IID DIID_Func = MakeGuid("{3CD925FB-5591-4FFF-9440-6058927C89F5}");

class IFunc : public IDispatch {
public:
    STDMETHOD(get_Value)(LONG index, double* pValue) PURE;
    STDMETHOD(put_Value)(LONG index, double value) PURE;

protected:
    ~IFunc() = default;
};

class CHSEAFunction : public CHSEAFunctionElement {
    DECLARE_SERIAL(CHSEAFunction)
public:
    CHSEAFunction();
    // nCount zeroed points and values.
    CHSEAFunction(LPCTSTR lpszName, UINT nCount, CMElement* pParent, int nID);
    ~CHSEAFunction() override;

    virtual double* GetValuePtr(int i);  // no range check
    // The values, point 0 first; null when there are none.
    virtual double* GetValueArray();
    // Replaces the values by the power law a f^b fitted to them by least absolute deviation in
    // log-log coordinates; points whose frequency or value is not above 0 take no part. Every
    // change is logged and can be undone. FALSE, nothing changed, with fewer than two other points.
    BOOL FitPowerLaw();

    // ---- table interface: one page, rows are points, column 1 the value -----------------------
    void GetCellSubsystems(int nRow, int nColumn, int nPage, CHSEASubsystemTable* pTable) override;
    void SetCellValue(int nPage, int nRow, int nColumn, double dValue, BOOL bRecordUndo, BOOL bLog) override;
    void WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) override;
    void ReadTableText(CArchive& ar, int nPage, const POINT& ptStart) override;
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;

    void SyncFrequencies(COctaveManager* pBands) override;
    // The function element part, then one double per point.
    void Serialize(CArchive& ar) override;

protected:
    // ---- automation (IFunc) -------------------------------------------------------------------
    double AutoGetValue(LONG nIndex);
    // Stores directly, without log or undo.
    void AutoSetValue(LONG nIndex, double dValue);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEAFunction, IFunc)
        STDMETHOD(get_Value)(LONG index, double* pValue) override;
        STDMETHOD(put_Value)(LONG index, double value) override;
    END_DUAL_INTERFACE_PART(DualHSEAFunction)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IFunc)

    CString FormatValue(double dValue, int nPrecision);

    // For the spectra of one subsystem or a pair (nNames names): cell texts that show values not
    // above 0 as "---", and the text block of the header line and one line "name[\tname]" with
    // the values. Reading takes the names from the line's first fields.
    CString GetPositiveCellText(int nRow, int nColumn, int nPage, int nPrecision);
    int WriteNamedText(CStdioFile& file, const CString* pNames, int nNames);
    int ReadNamedText(CStdioFile& file, CString* pNames, int nNames);

    std::vector<double> m_Values;
};

// Null (and nothing created) when the key already has a spectrum.
CHSEAFunction* CreateKeyedFunction(const void* pKey, LPCTSTR lpszName, UINT nCount, CMElement* pParent, int nID);
CHSEAFunction* FindKeyedFunction(const void* pKey);
// Deletes the key's spectrum, if any, and frees the key.
void DeleteKeyedFunction(const void* pKey);
