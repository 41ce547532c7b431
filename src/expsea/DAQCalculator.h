// CDAQCalculator: the batch recalculation of measured experiments. For every experiment of its
// work list it finds and reads the experiment's .daq file, optionally refreshes the sensor
// sensitivities of the measured channels from the sensor database, imposes a common set of
// calculation options, recomputes the SEA parameters, derives the ER experiments of a measured
// pair (CCD2ERConverter) and unloads the measured data again. Experiments whose file cannot be
// used are collected in report lists, which CDAQCalcReport writes into the output pane or a text.
//
// The calculator is a short-lived object on the stack of a command; all of it runs on the
// user-interface thread.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CDAQExperiment;
class CDAQOptions;
class CExpData;
class CHSEADaqData;
class CMElement;
class CMElementList;
class CSensorProject;

class CDAQCalculator {
public:
    struct tagCalcCDPair {
        CDAQExperiment* pExperiment = nullptr;
        CDAQExperiment* pPartner = nullptr;
    };
    struct CHooks {
        // The project document: recalculate the experimental data, update every view (hint 0)
        // and mark it modified.
        void (*pMarkDocumentModified)() = nullptr;
    };
    static CHooks& Hooks();

    // The current project's experimental data and its sensor database; empty lists, both
    // modes 0.
    CDAQCalculator();
    virtual ~CDAQCalculator();
    CDAQCalculator(const CDAQCalculator&) = delete;
    CDAQCalculator& operator=(const CDAQCalculator&) = delete;

    // Appends the DAQ experiments of the list, and for each SEA experiment its runs in use
    // holding data (all of them when it has none such and bFlag is set); other elements are
    // ignored.
    void AddExperiments(const CMElementList& list, BOOL bFlag);
    void AddExperiments(const std::vector<CMElement*>& list, BOOL bFlag);
    // Appends one experiment; null is ignored.
    void AddExperiment(CDAQExperiment* pExperiment);
    // The options every experiment must use (not owned); null keeps each experiment's own.
    void SetDAQOptions(CDAQOptions* pOptions) { m_pImposedOptions = pOptions; }
    // Every run of the SEA experiments of kinds 1 and then 0, then Run.
    int RecalcAllExperiments(BOOL bFlag);
    // The recalculation of the work list: 0 when it is empty, else 1.
    int Run();
    // The project document recalculates its experimental data, updates its views and is marked
    // modified.
    void MarkDocumentModified();

    const std::vector<CDAQExperiment*>& GetWorkList() const { return m_work; }
    const std::vector<CDAQExperiment*>& GetNotFound() const { return m_notFound; }
    const std::vector<CDAQExperiment*>& GetTwoFiles() const { return m_twoFiles; }
    const std::vector<CDAQExperiment*>& GetUnreadable() const { return m_unreadable; }
    // Experiments whose .daq file could not be written again after a sensor refresh.
    const std::vector<CDAQExperiment*>& GetUnwritten() const { return m_unwritten; }
    // Experiments whose calculation failed for a reason it gave, and those reasons, in order.
    const std::vector<CDAQExperiment*>& GetFailed() const { return m_failed; }
    const std::vector<CString>& GetFailureReasons() const { return m_failureReasons; }
    CHSEADaqData* GetExpData() const { return m_pExpData; }

    // ---- steps, also used by the conversion of measured pairs ----------------------------------
    // Whether the experiment's options differ from the imposed ones in a field its kind uses.
    static BOOL OptionsDiffer(const CDAQExperiment& exp, const CDAQOptions& imposed);
    // Copies those fields of the imposed options into the experiment's options.
    static void CopyOptions(CDAQExperiment& exp, const CDAQOptions& imposed);
    // Carries the ER experiment's options over to its CD partner.
    static void PropagateOptionsToPair(CDAQExperiment* pExperiment, CDAQExperiment* pPartner);
    // Writes the experiment and its measured project into its .daq file (replaced in one step,
    // so a failed write keeps the old file); FALSE on failure, with the path in strFailed.
    static BOOL SaveDAQFile(CDAQExperiment* pExperiment, CString* pFailedPath = nullptr);
    // The mass (structural) or volume (acoustic) of each slot from the model.
    static void RefreshMassVolume(CDAQExperiment* pExperiment, BOOL bRecalculate);

    int m_nPairMode = 0;
    // 0: no sensor refresh; 1: refresh and recalculate only changed experiments; other: refresh
    // and recalculate all.
    int m_nSensorRefreshMode = 0;

protected:
    // Reads the measured project of the experiment; FALSE when nothing was loaded (the
    // experiment then stands in a report list, unless its parent is no SEA experiment).
    BOOL LoadMeasuredData(CDAQExperiment* pExperiment);
    // 0 ends the experiment's recalculation here.
    int RefreshSensorInfo(CDAQExperiment* pExperiment);
    void PrepareForRecalc(CDAQExperiment* pExperiment);
    void ConvertToER(CDAQExperiment* pExperiment, BOOL bOptionsChanged);

private:
    // The report lists hold a reference to each run they name.
    void Report(std::vector<CDAQExperiment*>& list, CDAQExperiment* pExp);
    void ClearReport();
    void CollectSensorInfo(const std::vector<CExpData*>& records, std::vector<CString>& names,
                           std::vector<const CExpData*>& matched, std::vector<float>& sensitivities);

    CHSEADaqData* m_pExpData = nullptr;
    CSensorProject* m_pSensorProject = nullptr;
    CDAQOptions* m_pImposedOptions = nullptr;
    std::vector<CDAQExperiment*> m_work;
    std::vector<CDAQExperiment*> m_notFound;
    std::vector<CDAQExperiment*> m_twoFiles;
    std::vector<CDAQExperiment*> m_unreadable;
    std::vector<CDAQExperiment*> m_unwritten;
    std::vector<CDAQExperiment*> m_failed;
    std::vector<CString> m_failureReasons;
};

// The report of a calculator's last run: sections "File not found", "Two or more files",
// "Failed to read the file" (flags 1, 2, 4), the rewrites that failed after a sensor refresh
// (flag 8) and the calculations that failed (flag 16), each a "###" header and one "Set - Exp"
// line per experiment (followed by ": " and the reason for a failed calculation).
class CDAQCalcReport {
public:
    enum { kNotFound = 1, kTwoFiles = 2, kUnreadable = 4, kUnwritten = 8, kFailed = 16, kAllSections = 31 };
    explicit CDAQCalcReport(const CDAQCalculator& calculator) : m_calculator(calculator) {}
    // Shows the output pane and appends the chosen sections; 1 when any section had an entry.
    int ShowInOutputWindow(int nFlags);
    // Appends the same sections to the text; the same result.
    int GetReportText(CString& strText, int nFlags) const;

private:
    const CDAQCalculator& m_calculator;
};
