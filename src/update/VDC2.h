// CVDC2: the second velocity-data consistency check. It takes SEA experiments, finds below them
// the enabled DAQ experiments of two structural subsystems (parent kind 25) that hold a velocity
// matrix, and for every excitation of a directly measured source decides through the source-side
// and response-side flow charts which local points are suspect. Each experiment gets a process
// log in a dated "_vdc2_<stamp>" folder; Apply writes the decisions into the experiments'
// local-point calculation switches, so that the next calculation leaves suspect pairs out.
//
// Everything runs on the user-interface thread; the log file, the folder and the trace counter
// are process-wide and assume one run at a time.
#pragma once

#include <cstdarg>
#include <memory>
#include <vector>

#include "core/MElement.h"
#include "platform/base/String.h"

class CDAQExperiment;
class COctaveManager;
class CStdioFile;

// What a caller hands to CVDC2::SetInput; the list's elements are not owned.
struct tagVDC2INPUT {
    COctaveManager* pBands = nullptr;
    CMElementList list;
    ~tagVDC2INPUT() { list.RemoveAll(); }
};

class CVDC2 : public CObject {
public:
    class CErr {
    public:
        virtual ~CErr() = default;
    };

    // One experiment's velocity data [source][driving point][subsystem][point][band] and its
    // flags [source][driving point][subsystem][point] (1 consistent, 0 suspect).
    class CPair {
    public:
        using Data = std::vector<std::vector<std::vector<std::vector<std::vector<double>>>>>;
        using Flags = std::vector<std::vector<std::vector<std::vector<BYTE>>>>;

        CPair(CDAQExperiment* pExperiment, CErr* pErr) : m_pErr(pErr), m_pExperiment(pExperiment) {}
        virtual ~CPair() = default;

        // Reads the velocity matrix into the data (cells outside the matrix read 0); the flags
        // take the same shape, every byte 1.
        void PrepareData();
        // Creates "<folder><parent>_<experiment>.txt" (sanitised) and writes its header; FALSE
        // when the file cannot be created (every later write is then skipped).
        BOOL OpenLog(const CString& strFolder);
        void WriteVelocityData(const COctaveManager* pBands);
        void WriteResult();
        void FreeData() { m_data.clear(); }
        // Traces the source's IPMI option; true unless it is 1 (indirectly measured).
        bool IsDirectSource(int j);
        // Every flag into the experiment's switches (grown to hold them when too small).
        void ApplyToExperiment();
        CDAQExperiment* GetExperiment() const { return m_pExperiment; }
        CErr* GetErr() const { return m_pErr; }
        const Data& GetData() const { return m_data; }
        const Flags& GetFlags() const { return m_flags; }
        // Ignored outside the flags.
        void SetFlag(int i, int d, int x, int k, BYTE nValue);

    private:
        CErr* m_pErr;
        CDAQExperiment* m_pExperiment;
        Flags m_flags;
        Data m_data;
    };

    // What one side decision works on: one excitation (ss, d) of a pair and the subsystem x
    // whose points it judges.
    struct CContext {
        const COctaveManager* pBands = nullptr;
        CPair* pPair = nullptr;
        int ss = 0;
        int d = 0;
        int x = 0;
    };

    class CBase;
    class CSrcSide;
    class CResSide;

    // The base folder (null or empty: the temporary-files folder) gets the dated log folder.
    explicit CVDC2(LPCTSTR lpszBaseFolder);
    ~CVDC2() override;

    // 0 for null; otherwise takes the bands and a copy of the list. 1.
    int SetInput(const tagVDC2INPUT* pInput);
    // 1 when the run took place; 0 for an empty input, an element that is no SEA experiment,
    // or when no DAQ experiment qualifies (nothing changes then).
    int Run();
    // Writes every pair's flags into its experiment's switches. 1.
    int Apply();

    const CString& GetFolder() const { return s_strFolder; }
    const std::vector<std::unique_ptr<CPair>>& GetPairs() const { return m_pairs; }

    // The process log: Print writes the text as it stands (0 when no log is open), Trace one
    // line "%08x\t%08x\t%05d\t%s" of sequence number, millisecond clock, trace point and text.
    // The sequence number grows at every trace point, also while no log is open.
    static int Print(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
    static void Trace(int nPoint, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    static void CloseLog();
    static DWORD GetTraceSequence();

    // A candidate: parent kind 25, enabled, with a velocity matrix among its children.
    static BOOL IsCandidate(CDAQExperiment* pExperiment);
    // The local-point count of slot i (its sensor group's members); 0 without one.
    static int GetLPCount(const CDAQExperiment* pExperiment, int i);
    // The name of the experiment's parent element (the SEA experiment); empty without one.
    static CString GetParentName(const CDAQExperiment* pExperiment);

private:
    BOOL CheckInput() const;
    int BuildPairs();

    static CString s_strFolder;

    COctaveManager* m_pBands = nullptr;
    CMElementList m_input;
    std::unique_ptr<CErr> m_pErr;
    std::vector<std::unique_ptr<CPair>> m_pairs;
};

// The side decisions of one excitation: measures over the context's spectra and the flow
// charts of the source side and the response side. A negative source, driving-point or side
// argument stands for the context's.
class CVDC2::CBase : public CObject {
public:
    explicit CBase(const CVDC2::CContext& context) : m_c(context) {}

    virtual int Run() { return 1; }
    virtual double GetMeanResponse(int k, int s, int d, int x, int bDB);
    virtual double GetWeightedSum(int k, int s, int d, int x, int bDB);
    virtual void GetPeakBand(int k, int& nBand, double& dValue, int s, int d, int x, int bDB);
    virtual void FindMaxSumLP(int& nLP, double& dValue, int s, int d, int x, int nExclude, int bDB);
    virtual void FindNearestLP(int n, int& nLP, double& dDiff, int s, int d, int x);
    virtual double GetMeanAbsDiff(int s, int d, int x, int a, int b);
    virtual double GetMeanRatio(int a, int b, int s, int d, int x);
    virtual double GetWeight(int h);
    virtual int CountBandsOver(int s1, int d1, int x1, int k1, int s2, int d2, int x2, int k2,
                               double dThreshold, int nMode);
    virtual void SetFlag(int k, BYTE nValue, int s, int d, int x);
    void FindPeakLP(int& nLP, double& dValue, int s, int d, int x, int bDB);

protected:
    // The spectrum of point k (empty when the pair holds none) and its point count.
    const std::vector<double>& Spectrum(int s, int d, int x, int k) const;
    int PointCount(int s, int d, int x) const;
    int ExcitationCount(int s) const;
    double Frequency(int h) const;
    // The point of the largest value in band h above dMax (which it raises), skipping nSkip;
    // -1 when none is larger.
    int LargestInBand(int s, int d, int x, std::size_t h, int nSkip, double& dMax) const;
    void Resolve(int& s, int& d, int& x) const {
        if (s < 0) s = m_c.ss;
        if (d < 0) d = m_c.d;
        if (x < 0) x = m_c.x;
    }

    CVDC2::CContext m_c;
};

// The source side: S(2), S(3), S(4), S(5) and S(9) on the points of the source subsystem.
class CVDC2::CSrcSide : public CVDC2::CBase {
public:
    using CBase::CBase;
    int Run() override;
};

// The response side: R(1) to R(16) on the points of the other subsystem.
class CVDC2::CResSide : public CVDC2::CBase {
public:
    using CBase::CBase;
    int Run() override;

private:
    // Part A: R(1), R(4) to R(7)a; the point it marked, -1 when none.
    int RunPartA();
    // Part B: R(10) on.
    void RunPartB(int nMarkedA);
    // R(12): whether the loudest point of every other excitation is lp2; marks it otherwise.
    void Step12(int nLP2);
};

// Traces the entry and the exit of a named scope with the nesting depth as dashes.
class CTraceScope {
public:
    explicit CTraceScope(LPCTSTR lpszName);
    ~CTraceScope();
    static CString GetIndent();

private:
    CString m_strName;
};

// The dated log folder "<base>/<prefix><%m.%d.%y_%H.%M.%S>/" of a checking tool, created with
// its missing levels; the base is the given folder, else the temporary-files folder, else the
// system's temporary folder. When it cannot be created the message is shown and the path is
// still returned (the tool's logs then fail to open).
CString MakeDatedLogFolder(LPCTSTR lpszBase, LPCTSTR lpszPrefix, LPCTSTR lpszFailure);
// "%m/%d/%y (%H:%M:%S)" of now, as the log headers give the time.
CString GetLogHeaderTime();
// The formatted text into a tool's log file: 0 when the file is null or the write failed.
int WriteLogTextV(CStdioFile* pFile, const char* pszFormat, va_list ap);
// Closes and drops a tool's log file (nothing when there is none); a failed close is ignored.
void CloseLogFile(std::unique_ptr<CStdioFile>& pFile);
