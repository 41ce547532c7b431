// CExpProject: the measured data of one measurement experiment: the acquisition settings, the
// excitations with their data sets and channel records, the pictures and, after a calculation,
// the SEA results. On disk it is the second half of the experiment's .daq file.
// CMTDAQProject: the projects a measurement document has open; it writes their .daq files.
#pragma once

#include <memory>
#include <vector>

#include "core/MElement.h"
#include "daq/DaqMeasuredProject.h"

class CDAQExperiment;
class CDocument;
class CExpData;
class CExpDataSet;
class CPicturesFolder;
class CSEAProject;
class COctaveManager;

// A message text of the measurement resources, or the fallback when none is loaded.
CString MeasureText(UINT nID, LPCTSTR lpszFallback);

// One excitation: a source point of a project, its data sets as children.
class CExcitation : public CMElement {
    DECLARE_SERIAL(CExcitation)
public:
    CExcitation();
    CExcitation(LPCTSTR lpszName, CMElement* pParent, int nKind);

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

    void Serialize(CArchive& ar) override;

private:
    int m_nSource = 0;
    int m_nLocalPoint = 0;
    int m_nCounter = 0;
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
    int DoFFT(CMElement* pElement, BOOL bConvert, BOOL bProgress);
    void InvalidateSpectra();
    void ClearSpectra();
    BOOL BuildBandLineTables(const CExpData* pRecord);
    const int* GetBandFirstLine() const { return m_pBandFirstLine.get(); }
    const int* GetBandLineCount() const { return m_pBandLineCount.get(); }
    int GetFirstBand() const;
    int GetLastBand() const;
    int GetBandCount() const { return GetLastBand() - GetFirstBand() + 1; }
    int GetBandDomain() const;

    // ---- SEA results and pictures -------------------------------------------------------------
    CSEAProject* GetSEAProject() const;
    BOOL HasSEAResultsData() const;
    CSEAProject* BuildSEAResults();
    CSEAProject* CreateSEAResults();
    // The calculation log beside the .daq file.
    static CString CalcLogPath(const CString& strDaqPath);
    CPicturesFolder* GetPicturesFolder() const;
    CPicturesFolder* CreatePicturesFolder();
    BOOL AddPicture(LPCTSTR lpszPath);

    // ---- mirrored copies ---------------------------------------------------------------------------
    // Exchanges local points p and q of the named slot: the excitations and every record named
    // after either point take the other's name (and excitations its local point).
    void SwapLocalPoints(LPCTSTR lpszSubsystem, int p, int q);

    void Serialize(CArchive& ar) override;

    // ---- IDaqMeasuredProject -------------------------------------------------------------------------
    CDaqProjectSettings& GetDaqSettings() override;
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
    // Copies the settings the dialogs changed back into the project's fields.
    void ApplyDaqSettings();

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
    void SerializeCurrent(CArchive& ar, int nVersion);

    CDAQExperiment* m_pExperiment = nullptr;
    std::unique_ptr<int[]> m_pBandFirstLine;
    std::unique_ptr<int[]> m_pBandLineCount;
    CDaqProjectSettings m_settings;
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
