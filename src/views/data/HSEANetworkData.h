// CHSEANetworkData: a table of values by frequency band (rows) and subsystem (columns) with a
// network diagram. Older project files stored an experiment set's base part in this form; the
// experiment-set readers of those schemas make one per set, and a program-wide map keeps it
// with its set until the set goes.
#pragma once

#include <memory>
#include <vector>

#include "core/HSEATableData.h"

class CNetworkDiagram;

class CHSEANetworkData : public CHSEATableData {
    DECLARE_SERIAL(CHSEANetworkData)
public:
    CHSEANetworkData();
    CHSEANetworkData(LPCTSTR lpszName, CMElement* pParent, int nID);
    ~CHSEANetworkData() override;

    // Takes the table (not owned) and its count and makes band-count rows of zeros; the band
    // count (set before) is returned.
    int AttachSubsystems(CHSEASubsystemTable* pTable);
    void SetSubsystemTable(CHSEASubsystemTable* pTable) { m_pTable = pTable; }
    CHSEASubsystemTable* GetSubsystemTable() const { return m_pTable; }
    // n frequencies of 0.
    void SetBandCount(int nBands);
    int GetBandCount() const { return m_nBands; }
    int GetSubsystemCount() const { return m_nSubsystems; }
    // Callers keep indices within the counts.
    double& Value(int nBand, int nSubsystem) { return m_values[static_cast<std::size_t>(nBand)][static_cast<std::size_t>(nSubsystem)]; }
    double& Frequency(int nBand) { return m_frequencies[static_cast<std::size_t>(nBand)]; }
    // The first band of exactly that frequency, -1 when none.
    int GetBandOf(double dFrequency) const;
    CString GetSubsystemName(int i) const;
    int GetSubsystemIndex(LPCTSTR lpszName) const;
    CNetworkDiagram* GetDiagram() const { return m_pDiagram.get(); }
    // Stores one value; an equal value changes nothing (no log line, no undo record).
    void SetValue(int nBand, int nSubsystem, double dValue, BOOL bRecordUndo, BOOL bLog);

    // ---- table interface --------------------------------------------------------------------
    int GetTableRowCount(int nPage) override { return m_nBands + 1; }
    int GetTableColCount(int nPage) override { return m_nSubsystems + 1; }
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    void GetCellSubsystems(int nRow, int nColumn, int nPage, CHSEASubsystemTable* pTable) override;
    void SetCellValue(int nPage, int nRow, int nColumn, double dValue, BOOL bRecordUndo, BOOL bLog) override;
    void WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) override;
    void ReadTableText(CArchive& ar, int nPage, const POINT& ptStart) override;

    // The network data of an experiment set: made (replacing the map's entry, which is not
    // deleted) and deleted with the set.
    static CHSEANetworkData* CreateExpSetNetworkData(CObject* pExpSet);
    static void DeleteExpSetNetworkData(CObject* pExpSet);
    static CHSEANetworkData* FindExpSetNetworkData(CObject* pExpSet);

    // The element part; a diagram follows only when the pending object schema (an old
    // experiment set's) is 1.
    void Serialize(CArchive& ar) override;

private:
    int m_nBands = 0;
    std::vector<double> m_frequencies;
    CHSEASubsystemTable* m_pTable = nullptr;  // not owned
    int m_nSubsystems = 0;
    std::vector<std::vector<double>> m_values;
    std::unique_ptr<CNetworkDiagram> m_pDiagram;
};
