// CHSEAPowerContribution: where the power of one subsystem of a solved model (the target) comes
// from and where it goes, band by band. Column j < n is subsystem j of the result's subsystem
// table, column n the input power injected into the target. Per band and column it holds the
// net power into the target (positive an inflow, negative an outflow), the part of it carried
// by the leak coupling and its share in percent of the band's larger total; per band the inflow
// and outflow totals and the columns ranked by size.
//
// The subsystem table is the result's; the element keeps a reference to it, so that an element
// handed to an automation client stays sound when the result goes.
#pragma once

#include <vector>

#include "core/ElementKinds.h"
#include "core/HSEAFunctionElement.h"

class CHSEASubsystemTable;

inline constexpr IID IID_IPcData = MakeGuid("{1E25F4A8-B673-44D5-9799-A7740F5133BC}");
inline constexpr IID DIID_PcData = MakeGuid("{856DC755-4C29-4082-BC32-BCE6F68AE8EE}");
inline constexpr IID IID_PcDataErrorInfo = MakeGuid("{71F79F76-20CA-4581-9DA6-F28FF2B02B81}");

class IPcData : public IDispatch {
public:
    STDMETHOD(get_Subsystem)(LONG index, BSTR* pName) PURE;
    STDMETHOD(put_Subsystem)(LONG index, BSTR name) PURE;
    STDMETHOD(get_SubsystemCount)(LONG* pCount) PURE;
    STDMETHOD(get_InflowSubsystemCount)(LONG band, LONG* pCount) PURE;
    STDMETHOD(get_OutflowSubsystemCount)(LONG band, LONG* pCount) PURE;
    STDMETHOD(get_Value)(LONG band, LONG subsystem, LONG kind, double* pValue) PURE;
    STDMETHOD(put_Value)(LONG band, LONG subsystem, LONG kind, double value) PURE;
    STDMETHOD(get_InflowPower)(LONG band, double* pPower) PURE;
    STDMETHOD(put_InflowPower)(LONG band, double power) PURE;
    STDMETHOD(get_OutflowPower)(LONG band, double* pPower) PURE;
    STDMETHOD(put_OutflowPower)(LONG band, double power) PURE;
    STDMETHOD(SubsystemIndex)(BSTR name, LONG* pIndex) PURE;
    STDMETHOD(InflowSubsystemIndex)(LONG band, LONG place, LONG* pIndex) PURE;
    STDMETHOD(OutflowSubsystemIndex)(LONG band, LONG place, LONG* pIndex) PURE;

protected:
    ~IPcData() = default;
};

// The Windows colour (red in the low byte) of step 0..15 of the rate scale of the contribution
// tables; steps outside are clamped.
DWORD GetRateScaleColor(int nStep);
// The step of a rate against the top rate of its list: trunc(|rate| × 15 / |top|), clamped to
// 0..15; -1 when the top is not above 0 or the ratio is not finite (the cell gets no colour).
int GetRateScaleStep(double dRate, double dTop);

// A subsystem node of a 3D model window's tree that a contribution marks: the node is shown
// highlighted, and filled in the colour given (red, green, blue from 0 to 1) or in its own.
class IContributionMarkNode {
public:
    virtual void MarkWithColor(const float rgb[3]) = 0;
    virtual void MarkHighlighted() = 0;

protected:
    ~IContributionMarkNode() = default;
};

class CHSEAPowerContribution : public CHSEAFunctionElement {
    DECLARE_SERIAL(CHSEAPowerContribution)
public:
    enum { nKind = kKindContribution };
    enum { kindPower = 0, kindLeak = 1, kindRate = 2 };

    CHSEAPowerContribution();  // for loading: no tables, no subsystem table, n = 0
    // Named by string 8002 with the target; n = the table's count; zeroed tables for nBands.
    CHSEAPowerContribution(const CString& strTarget, CHSEASubsystemTable* pTable, int nBands, CMElement* pParent);
    ~CHSEAPowerContribution() override;

    virtual void SetSubsystemTable(CHSEASubsystemTable* pTable);
    CHSEASubsystemTable* GetSubsystemTable() const { return m_pTable; }
    virtual int GetSubsystemCount() const { return m_n; }
    // No range checks.
    virtual double* GetValuePtr(int nBand, int nColumn, int nKind);
    virtual double* GetInflowTotalPtr(int nBand) { return &m_InflowTotals[static_cast<std::size_t>(nBand)]; }
    virtual double* GetOutflowTotalPtr(int nBand) { return &m_OutflowTotals[static_cast<std::size_t>(nBand)]; }
    int GetInflowCount(int nBand) const;
    int GetOutflowCount(int nBand) const;
    // The column at a place of the band's list; -1 out of range or at a free place.
    int GetInflowIndex(int nBand, int k) const;
    int GetOutflowIndex(int nBand, int k) const;
    // Subsystem j, the input text (string 7385) for n, empty otherwise.
    virtual CString GetColumnName(int j);
    // Totals, counts, rates and the ranked lists from the power table.
    virtual void CalcTotalsAndRates();
    // Marks in a 3D model window's subsystem tree (the nodes below pRoot, found by name without
    // wave suffix, at any depth) the contributions of the cell's band (page): a name cell
    // (column 1 or 4) highlights the subsystem it names; a power or rate cell (columns 2 and 3
    // the inflows, 5 and 6 the outflows) colours every subsystem of that side's list whose wave
    // type is "-F" or acoustic in the colour of its rate step. The number of nodes marked.
    int MarkInModel(int nRow, int nColumn, int nPage, CMElement* pRoot);

    // ---- table interface: one page per band ---------------------------------------------------
    int GetCellColor(int nRow, int nColumn, int nPage) override;
    void GetCellSubsystems(int nRow, int nColumn, int nPage, CHSEASubsystemTable* pTable) override;
    void WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) override;
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;

    // Rows of removed bands go, a new band takes a copy of the rows of its source band.
    void SyncFrequencies(COctaveManager* pBands) override;

    // The function element part, DWORD n, the power table, the leak table (schema 1: the power
    // table as floats only).
    void Serialize(CArchive& ar) override;

protected:
    // ---- automation (IPcData) ------------------------------------------------------------------
    CString AutoGetSubsystem(LONG nIndex);
    void AutoSetSubsystem(LONG nIndex, LPCTSTR lpszName);
    LONG AutoGetSubsystemCount();
    LONG AutoGetInflowSubsystemCount(LONG nBand);
    LONG AutoGetOutflowSubsystemCount(LONG nBand);
    double AutoGetValue(LONG nBand, LONG nSubsystem, LONG nKind);
    void AutoSetValue(LONG nBand, LONG nSubsystem, LONG nKind, double dValue);
    double AutoGetInflowPower(LONG nBand);
    void AutoSetInflowPower(LONG nBand, double dPower);
    double AutoGetOutflowPower(LONG nBand);
    void AutoSetOutflowPower(LONG nBand, double dPower);
    LONG AutoSubsystemIndex(LPCTSTR lpszName);
    LONG AutoInflowSubsystemIndex(LONG nBand, LONG nPlace);
    LONG AutoOutflowSubsystemIndex(LONG nBand, LONG nPlace);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEAPowerContribution, IPcData)
        STDMETHOD(get_Subsystem)(LONG index, BSTR* pName) override;
        STDMETHOD(put_Subsystem)(LONG index, BSTR name) override;
        STDMETHOD(get_SubsystemCount)(LONG* pCount) override;
        STDMETHOD(get_InflowSubsystemCount)(LONG band, LONG* pCount) override;
        STDMETHOD(get_OutflowSubsystemCount)(LONG band, LONG* pCount) override;
        STDMETHOD(get_Value)(LONG band, LONG subsystem, LONG kind, double* pValue) override;
        STDMETHOD(put_Value)(LONG band, LONG subsystem, LONG kind, double value) override;
        STDMETHOD(get_InflowPower)(LONG band, double* pPower) override;
        STDMETHOD(put_InflowPower)(LONG band, double power) override;
        STDMETHOD(get_OutflowPower)(LONG band, double* pPower) override;
        STDMETHOD(put_OutflowPower)(LONG band, double power) override;
        STDMETHOD(SubsystemIndex)(BSTR name, LONG* pIndex) override;
        STDMETHOD(InflowSubsystemIndex)(LONG band, LONG place, LONG* pIndex) override;
        STDMETHOD(OutflowSubsystemIndex)(LONG band, LONG place, LONG* pIndex) override;
    END_DUAL_INTERFACE_PART(DualHSEAPowerContribution)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_PcDataErrorInfo)

private:
    int GetBandCount() const { return static_cast<int>(m_Frequencies.size()); }
    std::size_t Width() const { return static_cast<std::size_t>(m_n) + 1; }
    void AllocateTables(int nBands);
    // Counts and ranked lists from the power table (totals and rates stay).
    void SortFlows();
    void CheckBand(LONG nBand, int nPosition);

    CHSEASubsystemTable* m_pTable = nullptr;  // one reference, may be null
    int m_n = 0;
    std::vector<double> m_Power, m_Leak, m_Rate;           // [band][n + 1]
    std::vector<double> m_InflowTotals, m_OutflowTotals;   // [band]
    std::vector<int> m_InflowList, m_OutflowList;          // [band][n + 1], -1 at free places
    std::vector<int> m_InflowCounts, m_OutflowCounts;      // [band]
};
