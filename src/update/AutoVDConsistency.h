// CAutoVDConsistency harmonises the local-point calculation switches of the DAQ experiments: it
// groups the experiments by (source subsystem, response subsystem) name pair and sets every
// switch of a group to the majority of its experiments, with a report per group in a dated
// "_vdconsistency_<stamp>" folder. CAVDCS is the automatic sequence: it remembers every
// experiment's switches and averaging methods, switches every pair on, lets CVDC2 switch suspect
// pairs off, harmonises them, sets the averaging methods by subsystem type and recalculates
// exactly the experiments that changed. A sequence that fails puts every experiment back.
//
// Both live on the stack of one command on the user-interface thread.
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "measure/DAQOptions.h"
#include "platform/base/String.h"

class CDAQExperiment;
class CMElement;
class CStdioFile;

class CAutoVDConsistency {
public:
    class CVDData {
    public:
        CVDData(LPCTSTR lpszSource, LPCTSTR lpszResponse);
        virtual ~CVDData();
        // Names, result and experiment list; the report stays this object's.
        CVDData& operator=(const CVDData& other);
        CVDData(const CVDData&) = delete;

        // Creates the report "[source]-[response].txt" (sanitised names) in the folder and writes
        // its header; FALSE when it cannot be created (its writes are then skipped).
        BOOL OpenReport(const CString& strFolder, const CString& strFileName);
        void CloseReport();
        // printf-style into the report; 0 while it is closed.
        int Write(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
        void WriteStates();
        void WriteResult();
        // The majority of every switch over the experiments that have the point pair (a tie
        // gives 0, a pair no experiment has stays 1), with the old states and the vote reported.
        void Vote();
        // Every experiment that has a point pair takes the vote's value; the new states are
        // reported.
        void ApplyResult();
        void SizeResult();
        void GetMaxLPCounts(int& nSource, int& nResponse) const;
        void CountSwitches(int a, int b, int& nOn, int& nOff) const;
        void SetResult(int a, int b, BYTE nValue);
        BYTE GetResult(int a, int b) const;
        void AddExperiment(CDAQExperiment* pExperiment);

        const CString& GetSourceName() const { return m_strSource; }
        const CString& GetResponseName() const { return m_strResponse; }
        const std::vector<CDAQExperiment*>& GetExperiments() const { return m_experiments; }

    private:
        // The slots of the pair's names in the experiment; FALSE when it lacks either.
        BOOL GetSlots(const CDAQExperiment* pExperiment, int& nSource, int& nResponse) const;

        CString m_strSource;
        CString m_strResponse;
        std::vector<CDAQExperiment*> m_experiments;
        std::vector<std::vector<BYTE>> m_result;
        std::unique_ptr<CStdioFile> m_pReport;
    };

    class CVDDataList {
    public:
        // The pair with exactly these names (case-sensitive); -1 when none.
        int Find(LPCTSTR lpszSource, LPCTSTR lpszResponse) const;
        void SizeResults();
        int GetCount() const { return static_cast<int>(m_pairs.size()); }
        CVDData& operator[](int i) const { return *m_pairs[static_cast<std::size_t>(i)]; }
        CVDData& Add(LPCTSTR lpszSource, LPCTSTR lpszResponse);
        void RemoveAll() { m_pairs.clear(); }

    private:
        std::vector<std::unique_ptr<CVDData>> m_pairs;
    };

    // The base folder (null or empty: the temporary-files folder) gets the dated folder.
    explicit CAutoVDConsistency(LPCTSTR lpszBaseFolder);
    virtual ~CAutoVDConsistency();

    void SetExperiments(const std::vector<CDAQExperiment*>& list) { m_experiments = list; }
    // Keeps the enabled experiments of kind 0 or 1 with two subsystems.
    void FilterExperiments();
    // 0 for an empty list; else groups the pairs and writes the reports: 1 when both did.
    int Run();
    // 0 without pairs; else every pair's vote goes into its experiments. 1.
    int ApplyAll();

    int GroupPairs();
    int WriteReports();
    const CVDDataList& GetPairs() const { return m_pairs; }
    const std::vector<CDAQExperiment*>& GetExperiments() const { return m_experiments; }
    static const CString& GetFolder();

private:
    std::vector<CDAQExperiment*> m_experiments;
    CVDDataList m_pairs;
};

class CAVDCS {
public:
    // The averaging methods (one byte per slot) and the switches of one experiment.
    class COptions {
    public:
        COptions() = default;
        explicit COptions(const CDAQOptions& options);
        COptions(const COptions& other);
        COptions& operator=(const COptions&) = delete;
        bool operator==(const COptions& other) const;
        // Whether the options still hold the remembered methods and switches.
        bool Matches(const CDAQOptions& options) const;
        // Puts the remembered methods and switches back into the options.
        void Restore(CDAQOptions& options) const;

    private:
        std::array<BYTE, 4> m_methods{};
        CCalcLPOption m_switches;
    };

    // The folder is the temporary-files folder.
    CAVDCS();
    virtual ~CAVDCS();

    // The seven steps in order: 0 at the first that fails (every experiment then gets its
    // remembered options back and nothing is recalculated), else 1.
    int Run();

    int SnapshotOptions();
    int ResetSwitches();
    int RunVDC2();
    int RunAutoVDConsistency();
    int SetAveragingMethods();
    int CollectChanged();
    int Recalculate();
    // Every remembered experiment gets its options back.
    void RestoreOptions();

    const std::vector<CDAQExperiment*>& GetChangedExperiments() const { return m_changed; }

private:
    // The enabled experiments of kind 0 or 1 below the experimental data.
    static std::vector<CDAQExperiment*> CollectExperiments();

    std::vector<std::pair<CDAQExperiment*, std::unique_ptr<COptions>>> m_snapshots;
    std::vector<CDAQExperiment*> m_changed;
    CString m_strFolder;
};
