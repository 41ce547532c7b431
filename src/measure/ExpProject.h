// CExpProject: the measured data of one measurement experiment: the acquisition settings, the
// excitations with their data sets and channel records, the pictures and, after a calculation,
// the SEA results. On disk it is the second half of the experiment's .daq file.
// CMTDAQProject: the projects a measurement document has open; it writes their .daq files.
#pragma once

#include <array>
#include <complex>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "daq/DaqMeasuredProject.h"

class CDAQExperiment;
class CDAQOptions;
class CWnd;
class CDocument;
class CExpData;
class CExpDataSet;
class CExpProject;
class CPicturesFolder;
class CSEAProject;
class COctaveManager;

// One excitation: a source point of a project, its data sets as children. It averages its
// data sets into auto and cross spectra, coherent responses, transfer functions and band values,
// imports data-set blocks from text files and keeps the slots of its loading-point comparison
// and repeat-estimate windows, which the system context makes.
class CExcitation : public CMElement {
    DECLARE_SERIAL(CExcitation)
public:
    enum { kKindTapping = 1, kKindDataSet = 9, kMaxTextColumns = 50 };

    CExcitation();
    CExcitation(LPCTSTR lpszName, CMElement* pParent, int nKind);
    ~CExcitation() override;

    int GetSourceIndex() const { return m_nSource; }
    int GetLocalPoint() const { return m_nLocalPoint; }
    void SetIndexes(int nSource, int nLocalPoint) {
        m_nSource = nSource;
        m_nLocalPoint = nLocalPoint;
    }
    int GetRecordCounter() const { return m_nCounter; }
    void SetRecordCounter(int n) { m_nCounter = n; }
    int GetDataSetCount() const { return GetChildCount(); }
    CExpDataSet* GetDataSet(int i) const;
    CExpProject* GetProject() const;

    // ---- data sets -------------------------------------------------------------------------------
    // A new data set numbered nNumber (the record counter when nNumber <= 0, which is not
    // advanced), named "Tapping #n" (kind 1) or "Data Set #n", with its records of nRows rows of
    // nPerRow samples; null when its records cannot be made.
    CExpDataSet* NewDataSet(int nRows, int nPerRow, int nNumber);
    // Reserves n numbers: the counter grows by n; returns the new counter.
    int AddRecords(int n);
    // The counter becomes the largest number after "#" in the names of the data sets.
    void RecountDataSets();
    // Removes a data set; the repeat-estimate window then recomputes (unless a global lock is
    // held).
    BOOL RemoveChildAt(int nIndex, BOOL bRelease) override;

    // ---- local-point switches ----------------------------------------------------------------------
    // The options' switch of (this source slot and point, k, l); 0 outside the experiment's
    // slots and points.
    int IsLPPairUsed(int k, int l) const;
    void SetLPPairUsed(int k, int l, int nValue);
    // The switch matrix of older files: rows x columns switches, all 1.
    void AllocateSwitchMatrix(int nRows, int nColumns);
    int GetSwitchRows() const { return m_nSwitchRows; }
    int GetSwitchColumns() const { return m_nSwitchColumns; }
    int GetSwitch(int i, int j) const;
    void SetSwitch(int i, int j, int nValue);
    // Writes the switch matrix into the options' switches of this source point and frees it:
    // -1; 0 when there is no matrix.
    int MoveSwitchesToOptions(CDAQOptions* pOptions);

    // ---- averages over the data sets ----------------------------------------------------------
    // Record (k, l) of a data set is its response of slot k, local point l; k < 0 or l < 0 is
    // its source record. A limit 0 < nLimit < data sets averages the first nLimit only. Lines
    // nFirst .. nFirst + nCount - 1. FALSE when no data set contributes.
    BOOL AverageAutoSpectrum(int k, int l, double* pOut, int nFirst, int nCount, int nLimit) const;
    BOOL AverageCrossSpectrum(int k, int l, std::complex<double>* pOut, int nFirst, int nCount, int nLimit) const;
    // |G| / sqrt(Gss): the response coherent with the source (0 where the source has no power).
    BOOL CoherentResponse(int k, int l, double* pOut, int nFirst, int nCount, int nLimit) const;
    // The same from the source's averaged auto spectrum over the lines (AverageAutoSpectrum of
    // -1, -1), computed once for the responses of several points.
    BOOL CoherentResponseOf(const double* pSourceAuto, int k, int l, double* pOut, int nFirst, int nCount,
                            int nLimit) const;
    double MaxCoherentResponse(int k, int l, int nFirst, int nCount, int nLimit) const;
    // conj(G / Gss): the response over the source (0 where the source has no power).
    BOOL TransferFunction(int k, int l, std::complex<double>* pOut, int nFirst, int nCount, int nLimit) const;
    // The same averages over the listed data sets only.
    BOOL AverageAutoSpectrumOf(int k, int l, double* pOut, int nFirst, int nCount, const std::vector<int>& sets) const;
    BOOL AverageCrossSpectrumOf(int k, int l, std::complex<double>* pOut, int nFirst, int nCount,
                                const std::vector<int>& sets) const;
    // One band value of the coherent response (relative band b over nLineCount lines from
    // nFirstLine) by the options' band averaging method; 0 when it cannot be computed.
    // While the project's band-value memory is on (a calculation run, whose spectra stay fixed),
    // each value is computed once and then read back.
    double GetBandValue(int k, int l, int b, int nFirstLine, int nLineCount, int nLimit) const;
    // The band value computed, not remembered (it reads only the spectra and this excitation's
    // kept source spectrum); and a value computed so, remembered while the memory is on.
    double CalcBandValue(int k, int l, int b, int nFirstLine, int nLineCount, int nLimit) const;
    void RememberBandValue(int k, int l, int b, int nFirstLine, int nLineCount, int nLimit, double dValue) const;
    void ClearBandValueMemory() {
        m_bandValues.clear();
        m_sourceAuto.clear();
        m_sourceAuto.shrink_to_fit();
        m_bSourceAutoKept = FALSE;
    }
    // While the band-value memory is on: computes the source's averaged auto spectrum over
    // lines 0 .. nLines - 1 once (of every data set), which the averages of the source over those
    // lines then read back. Not to be called while another thread reads this excitation.
    void KeepSourceAutoSpectrum(int nLines) const;
    // One band value per band of the options' band range into pOut, over every data set; FALSE
    // when the project has no band line tables yet (DoFFT builds them).
    BOOL GetBandValues(int k, int l, double* pOut) const;
    // The line count of the first processed record below this excitation; -1 when none.
    int GetFirstLineCount() const;

    // ---- text import ------------------------------------------------------------------------------
    // Imports one data-set block of a text file (rate, time, data type, then one row per sample
    // with one tab-separated column per record): TRUE with a new data set. A rate or time other
    // than the project's shows message 1081 or 1082.
    BOOL ReadDataSetText(CArchive& ar);

    // ---- windows ------------------------------------------------------------------------------------
    CWnd* OpenComparison(CWnd* pParent);
    void CloseComparison();
    CWnd* GetComparison() const { return m_pComparison; }
    // The comparison window's own slot: a window that closes itself clears it (null).
    void SetComparison(CWnd* pWindow) { m_pComparison = pWindow; }
    CWnd* ShowRepeatEstimate(CWnd* pParent, BOOL bShow);
    void HideRepeatEstimate();
    void RefreshRepeatEstimate();
    CWnd* GetRepeatEstimate() const { return m_pRepeatEstimate; }
    // The window's own slot: a window that closes itself clears it (null) before it goes.
    void SetRepeatEstimate(CWnd* pWindow) { m_pRepeatEstimate = pWindow; }

    // Renames every record after the mirrored side of its subsystem when that side is one of
    // the four names.
    void RenameMirroredRecords(LPCTSTR lpszName0, LPCTSTR lpszName1, LPCTSTR lpszName2, LPCTSTR lpszName3);

    void Serialize(CArchive& ar) override;

    // ---- automation ---------------------------------------------------------------------------------
    LONG AutoGetRepeatCount();
    IDispatch* AutoGetExpDataSet(LONG i);
    DECLARE_DISPATCH_MAP()

private:
    // Visits the data sets that take part in an average (the first nLimit, or the listed ones).
    template <class F>
    void ForEachDataSet(int nLimit, const std::vector<int>* pSets, F&& f) const;
    BOOL AverageAuto(int k, int l, double* pOut, int nFirst, int nCount, int nLimit, const std::vector<int>* pSets) const;
    BOOL AverageCross(int k, int l, std::complex<double>* pOut, int nFirst, int nCount, int nLimit,
                      const std::vector<int>* pSets) const;

    mutable std::map<std::array<int, 6>, double> m_bandValues;
    mutable std::vector<double> m_sourceAuto;
    mutable BOOL m_bSourceAutoKept = FALSE;
    mutable BOOL m_bSourceAutoFound = FALSE;
    int m_nSource = -1;
    int m_nLocalPoint = -1;
    int m_nCounter = 0;
    int m_nSwitchRows = -1;
    int m_nSwitchColumns = -1;
    std::vector<int> m_switches;
    CWnd* m_pComparison = nullptr;
    CWnd* m_pRepeatEstimate = nullptr;
};

inline constexpr IID IID_IExpProject = MakeGuid("{F70957E6-9524-4EED-B161-CD1F2261C422}");

// The automation interface of a measured project; the dispatch members of the same names.
class IExpProject : public IDispatch {
public:
    STDMETHOD(get_DAQExp)(IDispatch** ppExperiment) PURE;
    STDMETHOD(get_SamplingRate)(float* pValue) PURE;
    STDMETHOD(get_SamplingTime)(float* pValue) PURE;
    STDMETHOD(get_SourceSubsystemCount)(LONG* pCount) PURE;
    STDMETHOD(get_LocalPointCount)(LONG i, LONG* pCount) PURE;
    STDMETHOD(get_ExcitationData)(LONG i, LONG j, IDispatch** ppExcitation) PURE;
    STDMETHOD(DoFFT)(LONG* pResult) PURE;

protected:
    ~IExpProject() = default;
};

class CExpProject : public CMElement, public IDaqMeasuredProject {
    DECLARE_SERIAL(CExpProject)
public:
    enum { kKind = 0, kBandTableSize = 50 };

    CExpProject();
    CExpProject(LPCTSTR lpszName, CDAQExperiment* pExperiment, CMElement* pParent);
    ~CExpProject() override;

    // Installs the factory by which experiments create their measured project.
    static void InstallFactory();

    CDAQExperiment* GetExperiment() const { return m_pExperiment; }
    void SetExperiment(CDAQExperiment* p) { m_pExperiment = p; }

    // ---- settings --------------------------------------------------------------------------------
    CString m_strSourceSensor;
    int m_nSourceChannel = -1;
    int m_nRepeatCount = 0;
    int m_nInterfaceSetting = 0;
    float m_fSamplingRate = 0.0f;
    float m_fSamplingTime = 0.0f;
    float m_fSourceSetting = 0.0f;
    std::vector<float> m_inputRanges;
    int m_bOptionsEditable = 1;
    int m_bLegacyProcessing = 0;
    int m_nImpactUpperBand = -1;
    // The selected point of a single-source series (-1 none); not stored. While one is selected,
    // applying the results to the experiment adds its per-point response quotient.
    int m_nSelectedPoint = -1;

    int GetInputRangeCount() const { return static_cast<int>(m_inputRanges.size()); }
    // Keeps the values, new entries 1.0; 0 when the size does not change, else the new size.
    int SetInputRangeCount(int n);

    // ---- excitations -----------------------------------------------------------------------------
    CExcitation* AddExcitation(int i, int j);
    CExcitation* GetExcitation(int nIndex) const;
    CExcitation* FindExcitation(int i, int j) const;
    CString ExcitationName(int i, int j) const;
    int GetMaxDataSetCount() const;
    BOOL HasMeasuredData() const;
    BOOL IsSourceComplete(int i) const;
    BOOL IsComplete() const;
    int GetChannel(int nSlot, int j) const;
    int GetSubsystemIndex(LPCTSTR lpszName) const;
    CString GetSubsystemName(int nSlot) const override;
    CString GetDataFileName() const;

    // ---- spectra ---------------------------------------------------------------------------------
    // Processes the records below pElement (null: every excitation of every source); the line
    // count of the last record processed, -1 when none was.
    // The records are independent: they are processed side by side, on as many threads as the
    // machine has cores (at most the count set below), with the results of one thread.
    int DoFFT(CMElement* pElement, BOOL bConvert, BOOL bProgress);
    // The most threads DoFFT uses; 0 (the default): one per core.
    static void SetMaxProcessingThreads(int nThreads);
    static int GetMaxProcessingThreads();
    // Calls work(i) for every i below n on the processing threads (as many as DoFFT uses); each
    // item must touch only what is its own and read only what does not change meanwhile. An
    // exception of an item is thrown again here once every thread has ended.
    static void ForEachSideBySide(std::size_t n, const std::function<void(std::size_t)>& work);
    void InvalidateSpectra();
    void ClearSpectra();
    BOOL BuildBandLineTables(const CExpData* pRecord);
    // The excitations remember their band values while on (a calculation run: the spectra do
    // not change); turning it off forgets them.
    void SetBandValueMemory(BOOL bOn);
    BOOL IsBandValueMemoryOn() const { return m_bBandValueMemory; }
    const int* GetBandFirstLine() const { return m_pBandFirstLine.get(); }
    const int* GetBandLineCount() const { return m_pBandLineCount.get(); }
    // The lines [nLo, nHi) that bands nFirstBand .. nLastBand of the tables hold below nLines
    // (a band's lines from nLines on are left out); [0, 1) when they hold none.
    void GetBandLineSpan(int nFirstBand, int nLastBand, int nLines, int& nLo, int& nHi) const;
    int GetFirstBand() const;
    int GetLastBand() const;
    int GetBandCount() const { return GetLastBand() - GetFirstBand() + 1; }
    int GetBandDomain() const;
    // Takes the project's band set as the experiment's and sets the options' band domain and
    // range to it (first = the standard index of its first centre, last = first + count - 1);
    // FALSE without a project band set or experiment (nothing changed) or without options (the
    // band set taken).
    BOOL InitBandRange();
    // The standard bands between the first and the last centre of the experiment's band set,
    // with their standard edges (built on first use).
    const COctaveManager& GetExactBands();
    // The band values of the coherent response at (k, l) of excitation (i, j) into pOut, one
    // per band of the options' range; FALSE when there is no such excitation.
    BOOL GetBandResponse(int i, int j, int k, int l, double* pOut) const;

    // ---- SEA results and pictures -------------------------------------------------------------
    CSEAProject* GetSEAProject() const;
    BOOL HasSEAResultsData() const;
    CSEAProject* BuildSEAResults();
    CSEAProject* CreateSEAResults();
    // Why the last CreateSEAResults made no results when its calculation gave a reason (a drive
    // point of reversed polarity, say); empty otherwise.
    const CString& GetCalcError() const { return m_strCalcError; }
    // The calculation log beside the .daq file.
    static CString CalcLogPath(const CString& strDaqPath);
    CPicturesFolder* GetPicturesFolder() const;
    CPicturesFolder* CreatePicturesFolder();
    BOOL AddPicture(LPCTSTR lpszPath);

    // ---- mirrored copies ---------------------------------------------------------------------------
    // Exchanges local points p and q of the named slot: the excitations and every record named
    // after either point take the other's name (and excitations its local point).
    void SwapLocalPoints(LPCTSTR lpszSubsystem, int p, int q);
    // Renames every excitation after the given name of its source slot and every record after
    // the mirrored side of its subsystem (the four names of the slots).
    void RenameMirrored(LPCTSTR lpszName0, LPCTSTR lpszName1, LPCTSTR lpszName2, LPCTSTR lpszName3);

    // ---- loading-point check (ExpProjectLPCheck.cpp) ----------------------------------------------
    // Computes the spectra, then writes one line per source slot and local point to the output
    // pane: ID, the slot's subsystem, its partner slot's subsystem, the point number, then the
    // marks of the source group (nSourceColumns) and of the other group ("\to", "\tx", or "\t"
    // for no such point). nOption and nOtherColumns are not used.
    void WriteLPCheckReport(int nOption, int nSourceColumns, int nOtherColumns);

    void Serialize(CArchive& ar) override;

    // ---- conversions of older files (ExpProjectLegacy.cpp) ---------------------------------------
    // The conversions after loading a section of experiment version v, in order.
    void ConvertAfterLoading(int nVersion);
    // Every excitation of a source slot found by name gets that slot and its local point.
    void AssignSourceIndexes();
    // Single-excitation files of element codes 26, 74 and 75 get one excitation per local point;
    // the SEA results are dropped.
    void ConvertLegacyExcitations();
    // Moves each data set of excitation (0, 0) to the local point of slot 0 with the largest
    // positive peak response.
    void DistributeTaps();
    void MoveLPSwitches();
    // The microphone response at a data-set excitation's own point becomes its driving point.
    void MarkDrivingPointResponses();

    // ---- IDaqMeasuredProject -------------------------------------------------------------------------
    CDaqProjectSettings GetDaqSettings() const override;
    void SetDaqSettings(const CDaqProjectSettings& settings) override;
    int GetSubsystemCount() const override;
    int GetTriggerType(int nSlot) const override;
    int GetMemberCount(int nSlot) const override;
    int GetMemberChannel(int nSlot, int nMember) const override;
    CString GetMemberSensorName(int nSlot, int nMember) const override;
    const CQbxQtuChMgr* GetInventory() const override;
    int GetStartFreqIndex() const override;
    int GetFreqBandType() const override;
    void SetHighPassFreq(double dHz) override;
    double GetFirstBandCentre() const override;

    // ---- automation (ExpProjectAutomation.cpp) ------------------------------------------------------
    IDispatch* AutoGetDAQExp();
    float AutoGetSamplingRate();
    float AutoGetSamplingTime();
    LONG AutoGetSourceSubsystemCount();
    LONG AutoGetLocalPointCount(LONG i);
    IDispatch* AutoGetExcitationData(LONG i, LONG j);
    LONG AutoDoFFT();

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualExpProject, IExpProject)
        STDMETHOD(get_DAQExp)(IDispatch** ppExperiment) override;
        STDMETHOD(get_SamplingRate)(float* pValue) override;
        STDMETHOD(get_SamplingTime)(float* pValue) override;
        STDMETHOD(get_SourceSubsystemCount)(LONG* pCount) override;
        STDMETHOD(get_LocalPointCount)(LONG i, LONG* pCount) override;
        STDMETHOD(get_ExcitationData)(LONG i, LONG j, IDispatch** ppExcitation) override;
        STDMETHOD(DoFFT)(LONG* pResult) override;
    END_DUAL_INTERFACE_PART(DualExpProject)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IExpProject)

private:
    int LoadedVersion() const;
    // The project sections of experiment versions 0 to 3 (ExpProjectLegacy.cpp).
    void SerializeLegacy(CArchive& ar, int nVersion);
    // Refuses, as damaged, a record whose sampling rate is not a positive number, is above the
    // highest the program takes or differs from the project's.
    void CheckRecordRates(CArchive& ar);

    CDAQExperiment* m_pExperiment = nullptr;
    std::unique_ptr<int[]> m_pBandFirstLine;
    std::unique_ptr<int[]> m_pBandLineCount;
    std::unique_ptr<COctaveManager> m_pExactBands;
    BOOL m_bBandValueMemory = FALSE;
    CString m_strCalcError;
};

class CMTDAQProject : public CObject {
public:
    CMTDAQProject() = default;
    ~CMTDAQProject() override { m_projects.clear(); }
    void Add(CExpProject* p) { m_projects.push_back(p); }
    void RemoveAll() { m_projects.clear(); }
    int GetCount() const { return static_cast<int>(m_projects.size()); }
    CExpProject* GetAt(int i) const { return m_projects[static_cast<size_t>(i)]; }
    // Writes each project's .daq file in list order: 1 when all were written, 0 at the first
    // failure (the rest stay unwritten; the file that failed keeps its old content and its path
    // is in strFailedPath).
    int Save(CDocument* pDocument, CString* pFailedPath = nullptr);
    // Writes one experiment with its project as a .daq image.
    static std::vector<BYTE> WriteImage(CExpProject* pProject, CDocument* pDocument);

private:
    std::vector<CExpProject*> m_projects;
};
