// CPostExpProcess: the check of the experimental energy ratios (ER) after a measurement campaign.
// CheckAndUpdateERs examines the responses in three phases (structure to acoustic radiation,
// structure to structure, structure to acoustic target) and corrects the high-frequency end of
// their measured ER spectra and of the matching spectra of the project's "ER Database" in
// place. BuildReportList lists, for a set of source subsystems, every directly connected
// subsystem and whether a measured ER of the pair exists.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/String.h"

class CEnergyRatioFunction;
class CExcelWrapper;
class CHSEADaqData;
class CHSEASubsystemTable;
class CHSEAVectorFunction;

class CPostExpProcess {
public:
    struct tagReportData {
        CString strSource;     // the source's name as the caller gave it
        CString strConnected;  // the connected subsystem, without its wave sign
        int nHasER = 0;        // 1: the measured ER of the pair at band 0 is above 0
    };
    class CReportList {
    public:
        void Add(const CString& strSource, const CString& strConnected, int nHasER);
        // The first entry of exactly those two names; null when none.
        const tagReportData* Find(const CString& strSource, const CString& strConnected) const;
        int GetCount() const { return static_cast<int>(m_Entries.size()); }
        const tagReportData& GetAt(int i) const { return m_Entries[static_cast<std::size_t>(i)]; }

    private:
        std::vector<tagReportData> m_Entries;
    };

    // One ER spectrum under correction: a column of a measured spectrum, or a database spectrum
    // (column -1).
    struct CErSpectrum {
        CHSEAVectorFunction* pMeasured = nullptr;
        CEnergyRatioFunction* pDatabase = nullptr;
        int nColumn = -1;
        CString strHeader;  // its column header in the report
        int GetBandCount() const;
        double Get(int nBand) const;
        void Set(int nBand, double dValue) const;
    };
    using CSpectra = std::vector<CErSpectrum>;

    // What the updating layer gives the check: the refresh of the project's databases.
    struct CHooks {
        int (*pImportDatabases)() = nullptr;
    };
    static CHooks& Hooks();

    static constexpr double kMaxFlatValue = 0.001;
    static constexpr int kCmdMessageDone = 7555;
    static constexpr int kCmdMessageFailed = 7559;

    // Works on the data (not owned); null data give entries whose flag is never set.
    explicit CPostExpProcess(CHSEADaqData* pData);
    virtual ~CPostExpProcess();
    CPostExpProcess(const CPostExpProcess&) = delete;
    CPostExpProcess& operator=(const CPostExpProcess&) = delete;

    // The three phases; 1 when all completed, 0 when one failed or the user cancelled (the
    // changes made so far stay). With the report on, every corrected response gets a block of
    // the template in the workbook at the path (null: a new workbook saved where the user
    // chooses); a workbook that cannot be prepared fails before anything changes.
    int CheckAndUpdateERs(int nReport, const char* lpszPath);
    // Appends, for each source of the table in its order, each subsystem that the analytical
    // model connects directly to it (once per source) with its ER flag. When the project
    // measures one side only, names of the other side are taken to the dominant side.
    void BuildReportList(CHSEASubsystemTable* pSources);

    // ---- the corrections, on a list of spectra ---------------------------------------------------
    // The band averages (kind 2) of the measured spectra of the list over d bands.
    static std::vector<double> BandAverages(const CSpectra& spectra, int d);
    // The least-squares slope of log10(ave) over log10(fc) of the first n bands with ave > 0;
    // -1 (falling) with fewer than two points.
    static double TrendSlope(const std::vector<double>& ave, const std::vector<double>& fc, int n);
    // The first band of the smallest average (values at or above the largest float excluded);
    // -1 when none qualifies.
    static int FindMinimumBand(const std::vector<double>& ave);
    // Every band above f of the spectrum takes its value at f, at most 0.001; a spectrum without
    // band f is left as it is.
    static void FlattenAbove(const CErSpectrum& spectrum, int f);
    // The bands from e up take the 5-band centred moving average of the spectrum in dB.
    static void SmoothFrom(const CErSpectrum& spectrum, int e);

    // The report template's file name and where it is looked for: beside the program, then in
    // the installed data folder; empty when neither holds it.
    static constexpr const char* kTemplateFile = "KELVOR_ExpErCheckTemp.xls";
    static CString FindTemplate();
    // The text of a spectrum value in the report: "%e" from 1e-19 up, else empty.
    static CString ValueText(double dValue);

    CReportList m_ReportList;

private:
    // ---- the workbook report (only with the report on; with it off each succeeds at once) ----
    int PrepareExcel(const char* lpszPath);
    int OpenReportWorkbook(const char* lpszPath);
    int PrepareSheet(LPCTSTR lpszName);
    // The first row of block k: blocks are pasted and written with one stride.
    int BlockRow(int k) const;
    void CopyTemplateBlock(int k);
    void WriteERBlock(int k, int c, LPCTSTR lpszChart, const CString& strTitle, const CSpectra& spectra);
    void WriteAverageBlock(int k, LPCTSTR lpszChart, const CString& strTitle, const std::vector<double>& oldAve,
                           const std::vector<double>& newAve, int n);
    int SetBlockChart(int k, LPCTSTR lpszChart, int r1, int c1, int r2, int c2, const CString& strTitle);
    // The old ERs of response j of n in block k, then its new ERs and band averages.
    void ReportOld(int k, int j, int n, const CString& strResponse, const CSpectra& spectra);
    void ReportNew(int k, int j, int n, const CString& strResponse, const CSpectra& spectra,
                   const std::vector<double>& oldAve);
    void CloseExcel();

    void FillTables();
    // Gathers the measured spectra of the response from the sources; FALSE when none.
    using CNames = std::vector<CString>;
    BOOL GatherMeasured(const CString& strResponse, const CNames& sources, CSpectra& spectra);
    void AppendDatabase(const CString& strResponse, const CNames& sources, CSpectra& spectra);
    int CheckPair(const CString& strResponse, const CNames& sources, int k, int j, int n);
    int CheckRadiation(const CString& strTarget, int e, int k, int j, int n);
    // Runs the check over the responses (sources: the input subsystems; none: the radiation
    // check with each target's own sources); 0 when cancelled.
    int RunLoop(const CNames& responses, const CNames* pSources, int e);
    std::vector<double> CentreFrequencies() const;

    CHSEADaqData* m_pData;
    CNames m_Inputs;
    CNames m_Others;
    CNames m_Targets;
    int m_nReport = 0;
    BOOL m_bProgressOpen = FALSE;
    std::unique_ptr<CExcelWrapper> m_pExcel;
    int m_nTemplateRow = 0, m_nBlockHeight = 0, m_nTemplateCol = 0;
};
