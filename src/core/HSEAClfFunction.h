// CHSEAClfFunction: the coupling-loss-factor spectrum of one pair of subsystems, for every band
// the CLF from the source to the receiver (direction 0) and back (direction 1). A value of 0.0
// or below is an empty cell. The table shows bands as rows and the two directions as columns.
#pragma once

#include "core/HSEAFunctionElement.h"

inline constexpr IID IID_IClfFunc = MakeGuid("{84ACD384-28AD-4631-8F9C-E67DBC880B4F}");
inline constexpr IID DIID_ClfFunc = MakeGuid("{D5F24FB0-D814-49F6-A8E1-D2402839B55F}");

class IClfFunc : public IDispatch {
public:
    STDMETHOD(get_Subsystem)(LONG index, BSTR* pName) PURE;
    STDMETHOD(put_Subsystem)(LONG index, BSTR name) PURE;
    STDMETHOD(get_Value)(LONG band, LONG direction, double* pValue) PURE;
    STDMETHOD(put_Value)(LONG band, LONG direction, double value) PURE;
    STDMETHOD(GetSubsystemIndex)(BSTR name, LONG* pIndex) PURE;

protected:
    ~IClfFunc() = default;
};

class CHSEAClfFunction : public CHSEAFunctionElement {
    DECLARE_SERIAL(CHSEAClfFunction)
public:
    CHSEAClfFunction();
    CHSEAClfFunction(LPCTSTR lpszName, LPCTSTR lpszSource, LPCTSTR lpszReceiver, UINT nBands, CMElement* pParent,
                     int nID);
    ~CHSEAClfFunction() override;

    // Direction 0 source to receiver, 1 back. Values of one direction lie band after band.
    virtual double* GetClfValuePtr(int nBand, int nDirection);  // no range check
    // 0 the source, 1 the receiver.
    virtual CString& GetPairSubsystemName(int nIndex);

    // 0 for the source name, 1 for the receiver name, -1 otherwise (case counts).
    int GetSubsystemIndex(LPCTSTR lpszName);
    // Replaces each direction by the power law a f^b fitted to it by least absolute deviation
    // in log-log coordinates; every change is logged and can be undone. Bands whose value or
    // frequency is not above 0 take no part in the fit; a direction with fewer than two other
    // bands is left as it is. TRUE when a direction was fitted.
    BOOL FitPowerLaw();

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

    // Header line, then per direction "origin\tother" and the bands.
    int WriteText(CStdioFile& file) override;
    int ReadText(CStdioFile& file) override;
    void SyncFrequencies(COctaveManager* pBands) override;

    // The function element part, the two names, then per band both directions' doubles.
    void Serialize(CArchive& ar) override;

protected:
    // ---- automation (IClfFunc) ------------------------------------------------------------------
    CString AutoGetSubsystem(LONG nIndex);
    // The name must be a subsystem of the current project.
    void AutoSetSubsystem(LONG nIndex, LPCTSTR lpszName);
    double AutoGetValue(LONG nBand, LONG nDirection);
    void AutoSetValue(LONG nBand, LONG nDirection, double dValue);
    LONG AutoGetSubsystemIndex(LPCTSTR lpszName);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEAClfFunction, IClfFunc)
        STDMETHOD(get_Subsystem)(LONG index, BSTR* pName) override;
        STDMETHOD(put_Subsystem)(LONG index, BSTR name) override;
        STDMETHOD(get_Value)(LONG band, LONG direction, double* pValue) override;
        STDMETHOD(put_Value)(LONG band, LONG direction, double value) override;
        STDMETHOD(GetSubsystemIndex)(BSTR name, LONG* pIndex) override;
    END_DUAL_INTERFACE_PART(DualHSEAClfFunction)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IClfFunc)

private:
    double* Cell(int nBand, int nDirection);

    CString m_strNames[2];
    std::vector<double> m_Values;  // [direction][band]
};
