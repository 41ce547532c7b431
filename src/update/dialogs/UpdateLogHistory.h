// The content of a model's update-log window, without the window: for one band, the model's
// update logs that changed that band (entry 0 stands for the state before any update), the rows
// of the log, entry and statistics lists, the error history graph of the model's results and the
// text that Ctrl+C copies. The window fills its controls from it.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CGraphModel;
class CHSEAResultData;
class CMElement;
class CSEAModelData;
class CUpdateLog;

class CUpdateLogHistory {
public:
    // Points the recent history of the graph shows.
    static constexpr int kRecentPoints = 100;

    CUpdateLogHistory(CSEAModelData* pModel, CMElement* pProject);

    // The project's results of the model and their main input-power subsystems.
    void CollectSources();
    int GetResultCount() const { return static_cast<int>(m_Results.size()); }
    const CString& GetSourceName(int i) const { return m_Sources[static_cast<std::size_t>(i)]; }

    int GetBand() const { return m_nBand; }
    // Sets the band and collects its logs; FALSE (band kept, logs unchanged) outside the model's
    // band count.
    BOOL SetBand(int nBand);
    // Entry 0 (null) and every log of the model with a record at the band, in the model's order.
    void CollectLogs();
    int GetLogCount() const { return static_cast<int>(m_Logs.size()); }
    CUpdateLog* GetLog(int i) const;
    // The model's logs made after the last one listed that have a record at the band: appended
    // in the model's order, the index of the first returned; -1 when there is none. Several logs
    // may come between two notices (an update and its correction), and none of them is lost.
    int AddNewLogs();

    // "%d" of the entry and its time (the model's creation time for entry 0).
    CString GetLogNumber(int i) const;
    CString GetLogTime(int i) const;
    // One row per record of the log (all bands): type, band centre, names, old and new value.
    std::vector<std::vector<CString>> GetEntryRows(int i) const;
    // One row per result with an error log for the entry at the band.
    std::vector<std::vector<CString>> GetStatisticsRows(int i) const;
    // The text of Ctrl+C for the selected entries: the header, then each selected log's records
    // at the band; entry 0 adds nothing. Empty when nothing is selected.
    CString GetCopyText(const std::vector<int>& selected) const;

    // The error history: one subset per result; mode 1 every entry, mode 0 the last
    // kRecentPoints entries, scrolling. Each point's label is its entry number.
    void FillGraph(CGraphModel& graph, int nMode) const;
    // Appends entry j to a recent-history graph (the oldest point scrolls out).
    void AppendHistoryPoint(CGraphModel& graph, int j) const;
    // The entry a point of the graph stands for (the number in its label); -1 when none.
    static int EntryOfPoint(const CGraphModel& graph, int nPoint);

private:
    double GetAveragedError(int nResult, int j) const;
    CString CentreText(int nBand) const;

    CSEAModelData* m_pModel;
    CMElement* m_pProject;
    int m_nBand = 0;
    std::vector<CHSEAResultData*> m_Results;  // not owned
    std::vector<CString> m_Sources;
    std::vector<CUpdateLog*> m_Logs;  // the model's; entry 0 null
};
