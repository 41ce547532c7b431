// The measured source data of the experimental SEA data: CHSEADaqSourceData holds the spectra of
// one subsystem pair (the damping loss factor of each subsystem, the coupling loss factor each
// way and the energy of each subsystem), CHSEADaqSourceDataGroup ("DAQ project raw data") holds
// such pairs with the names of the measurement files they came from. Both are made only when a
// project that holds them is read; they show as tables in the data table window and write
// tab-separated text.
#pragma once

#include <vector>

#include "core/HSEAFunctionElement.h"

class CHSEADaqSourceData : public CHSEAFunctionElement {
    DECLARE_SERIAL(CHSEADaqSourceData)
public:
    static constexpr int kID = 102;
    static constexpr int kTableDataType = 4;
    // Spectrum indexes: the DLF of subsystem 0 and 1, the CLF 0 -> 1 and 1 -> 0, the energy of
    // subsystem 0 and 1.
    enum { kDlf0 = 0, kDlf1 = 1, kClf01 = 2, kClf10 = 3, kEnergy0 = 4, kEnergy1 = 5, kSpectra = 6 };

    // For loading: no spectra until the archive gives the points.
    CHSEADaqSourceData();
    // n points; every value the most negative double (no value), nothing set, both selected.
    CHSEADaqSourceData(LPCTSTR lpszName, UINT nCount, CMElement* pParent);

    // i is the subsystem (0 or 1), p a point, k a spectrum index; none is range-checked beyond
    // what keeps memory safe (a value out of range reads as no value and is not stored).
    virtual BOOL HasEnergy(int i) const { return i >= 0 && i < 2 && Flag(m_HasData, kSpectra, 4 + i); }
    virtual BOOL HasClf(int i) const { return i >= 0 && i < 2 && Flag(m_HasData, kSpectra, 2 + i); }
    virtual BOOL HasDlf(int i) const { return i >= 0 && i < 2 && Flag(m_HasData, kSpectra, i); }
    virtual double GetValue(int k, int p) const;
    virtual BOOL IsNameSet(int i) const { return Flag(m_NameSet, 2, i); }
    virtual BOOL IsSelected(int i) const { return Flag(m_Selected, 2, i); }
    virtual void SetSelected(int i, BOOL bFlag);
    virtual double GetEnergy(int i, int p) const { return GetValue(4 + i, p); }
    virtual double GetClf(int i, int p) const { return GetValue(2 + i, p); }
    virtual double GetDlf(int i, int p) const { return GetValue(i, p); }
    virtual CString GetSubsystemName(int i) const;
    virtual void SetEnergy(int i, int p, double dValue) { SetValue(4 + i, p, dValue); }
    virtual void SetClf(int i, int p, double dValue) { SetValue(2 + i, p, dValue); }
    virtual void SetDlf(int i, int p, double dValue) { SetValue(i, p, dValue); }
    virtual void SetSubsystemName(int i, LPCTSTR lpszName, BOOL bFlag);

    // The band synchronisation carries the six values of a point along with it.
    void SyncFrequencies(COctaveManager* pBands) override;

    // ---- table: one page, 7 columns, n + 1 rows ----------------------------------------------
    int GetPageCount() override { return 1; }
    CString GetPageText(int) override { return CString(); }
    int GetTableRowCount(int) override { return static_cast<int>(m_Frequencies.size()) + 1; }
    int GetTableColCount(int) override { return 7; }
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    void WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) override;

    void Serialize(CArchive& ar) override;

private:
    static BOOL Flag(const BYTE* flags, int n, int i) { return i >= 0 && i < n ? flags[i] : FALSE; }
    void SetValue(int k, int p, double dValue);
    void Allocate(std::size_t n, double dValue);

    CString m_strNames[2];
    std::vector<double> m_Spectra[kSpectra];
    BYTE m_HasData[kSpectra] = {};
    BYTE m_NameSet[2] = {};
    BYTE m_Selected[2] = {1, 1};
};

class CHSEADaqSourceDataGroup : public CHSEATableData {
    DECLARE_SERIAL(CHSEADaqSourceDataGroup)
public:
    static constexpr int kID = 102;

    // "DAQ project raw data" without a parent; the reader sets the parent.
    CHSEADaqSourceDataGroup();

    // The index of the first child holding the pair's names in either order (compared exactly);
    // -1 when none. The search stops at the first child that is no source data.
    int FindPair(const CHSEADaqSourceData* pData) const;
    // Empty for an index out of range.
    CString GetFileName(int i) const;
    int GetFileCount() const { return m_nFileCount; }
    // Appends a copy; the new count.
    int AddFileName(LPCTSTR lpszName);

    // ---- table: one page, 2 columns, a row per file name below the heading --------------------
    int GetPageCount() override { return 1; }
    CString GetPageText(int) override { return CString(); }
    int GetTableRowCount(int) override { return m_nFileCount + 1; }
    int GetTableColCount(int) override { return 2; }
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    // The group writes no text.
    void WriteTableText(CArchive&, BOOL, int, const RECT*) override {}

    void Serialize(CArchive& ar) override;

private:
    int m_nFileCount = 0;
    std::vector<CString> m_FileNames;
};
