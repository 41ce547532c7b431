// CInputContribution: how much of the energy of one subsystem of a solved model (the target)
// each input source produces, band by band: the target's energy when that source alone drives
// the model (column i < m), the overall energy (column m, the sum), each source's share in
// percent and the sources ranked by energy. The rates and the ranking follow from the energies
// (CalculateContributionRate) and are never stored.
#pragma once

#include <vector>

#include "core/ElementKinds.h"
#include "core/HSEAFunctionElement.h"

class CHSEASubsystemTable;

class CInputContribution : public CHSEAFunctionElement {
    DECLARE_SERIAL(CInputContribution)
public:
    enum { nKind = kKindContribution };
    enum { kindEnergy = 0, kindRate = 1 };

    CInputContribution();  // for loading
    // Keeps a copy of the source names; zeroed tables for nBands bands and m + 1 columns.
    CInputContribution(const CString& strName, CHSEASubsystemTable* pSources, int nBands, CMElement* pParent);
    ~CInputContribution() override;

    int GetSourceCount() const { return m_m; }
    // The source table (owned by the element).
    CHSEASubsystemTable* GetSourceTable() const { return m_pSources; }
    // Source i, "O.A." for m, empty beyond.
    CString GetSourceName(int i) const;
    // No range checks.
    double* GetValuePtr(int nBand, int nSource, int nKind);
    // The source at a place of the band's ranking (m at place m).
    int GetOrder(int nBand, int nPlace) const;
    // Overall energies, rates (wave-class factors for cancelling negative energies) and the
    // ranking by energy. A band whose overall energy is 0 gets rates of 0.
    void CalculateContributionRate();

    // ---- table interface: one page per band ---------------------------------------------------
    int GetCellColor(int nRow, int nColumn, int nPage) override;
    void GetCellSubsystems(int nRow, int nColumn, int nPage, CHSEASubsystemTable* pTable) override;
    void WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) override;
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;

    // The energy rows follow the bands (a new band copies its source band's row).
    void SyncFrequencies(COctaveManager* pBands) override;

    // The function element part, the source table object, the energies of every band and
    // column; loading recomputes the rates and the ranking.
    void Serialize(CArchive& ar) override;

protected:
    LONG AutoGetSubsystemCount();
    CString AutoGetSubsystem(LONG nIndex);
    LONG AutoGetSubsystemIndex(LPCTSTR lpszName);
    void AutoCalculateContributionRate();
    double AutoGetValue(LONG nBand, LONG nIndex, short nKind);
    void AutoSetValue(LONG nBand, LONG nIndex, short nKind, double dValue);
    VARIANT AutoGetValuesArray(LONG nBand, short nKind);

    DECLARE_DISPATCH_MAP()

private:
    int GetBandCount() const { return static_cast<int>(m_Frequencies.size()); }
    std::size_t Width() const { return static_cast<std::size_t>(m_m) + 1; }
    void AllocateTables(int nBands);
    void SortSources();
    void SetSourceTable(CHSEASubsystemTable* pTable);

    CHSEASubsystemTable* m_pSources = nullptr;  // owned (one reference)
    int m_m = 0;
    std::vector<double> m_Energy, m_Rate;  // [band][m + 1]
    std::vector<int> m_Order;              // [band][m + 1]
};
