// CHSEAClfFunction: the coupling-loss-factor spectrum of one pair of subsystems, for every band
// the CLF from the source to the receiver (direction 0) and back (direction 1). A value of 0.0
// or below is an empty cell. The table shows bands as rows and the two directions as columns.
#pragma once

#include "core/HSEAFunctionElement.h"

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

private:
    double* Cell(int nBand, int nDirection);

    CString m_strNames[2];
    std::vector<double> m_Values;  // [direction][band]
};
