// CASEAModelData: the analytical SEA model (kind 1, "Analytical SEA Model"), the SEA model that
// the program builds from an imported model. It owns the imported model (kind 21) and fills its
// loss-factor matrix, modal densities and wave numbers from the quick-script file beside the
// model file or from the result files of the outside SEA program, whose names it keeps in an
// analytical data-file set. Update logs are never applied to it.
//
// The quick-script file (".dat") is line-oriented text with tab-separated fields; a line is
// classified by its tag: "#@" version, "<Shell>", "<Cavity>", "<Modal Density", "<Wave Number>",
// "<Intrinsic DLF", "<CLF>"; other lines are ignored. Each CLF line enters the coupling of a
// pair in both directions with the consistency rule, f = n_s·η_sr on both off-diagonal and both
// diagonal entries.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/ElementKinds.h"
#include "solver/SEAModelData.h"

class CHSEAAnalyticalData;
class CHSEAAnalyticalDataFiles;
class CMElement;
class CModelData;
class CStdioFile;

// Where the model comes from. The system context gives it (ISystemContext::ChooseModelSource):
// preset by automation before a new project or a model replacement (and by tests), or chosen
// in the model-information dialog. A preset import runs without the dialog and, for the
// result-file route, without the result-file wizard.
struct CPresetModelSource {
    enum { sourceSiblingProject = 0, sourceModelFile = 1 };
    CString strPath;
    int nKind = sourceModelFile;
    BOOL bReport = FALSE;
    // Read the result files named in the data-file set instead of the quick-script file. The
    // set's names stand as given; its enable flags are set from the imported model. Without a
    // set the result-file wizard names the files.
    BOOL bResultFiles = FALSE;
    std::shared_ptr<CHSEAAnalyticalDataFiles> pDataFiles;
    // What an acquired sibling project hands over: its history, added to the project's history
    // once the import has succeeded, and the owner of the exported model files, which removes
    // them when the last copy of the source goes (after the import).
    std::shared_ptr<CMElement> pHistory;
    std::shared_ptr<void> pAcquiredFiles;
};
inline constexpr IID DIID_ASEAModelData = MakeGuid("{1E25F4A8-B673-44D5-9799-A7740F5133BC}");
inline constexpr IID IID_IASEAModelData = MakeGuid("{911772F1-D98F-4883-A117-C11D0D88D89B}");

// The analytical model's own dual interface: its IDispatch members are those of the object.
class IASEAModelData : public IDispatch {
public:
    // Not supported: always the dispatch error 6.
    STDMETHOD(get_ModelData)(IDispatch** ppModel) PURE;

protected:
    ~IASEAModelData() = default;
};

class CASEAModelData : public CSEAModelData {
    DECLARE_SERIAL(CASEAModelData)
public:
    enum { nKind = kKindAnalyticalModel };
    CASEAModelData();  // for loading
    explicit CASEAModelData(CMElement* pOwner);
    ~CASEAModelData() override;

    // The imported model: the first direct child of kind 21 when it is one; null, with message
    // 7520 when asked, when there is none, and with message 7368 whatever was asked when that
    // child is a legacy Model Information document.
    CModelData* GetModelData(BOOL bReport);
    // Takes over an older project's analytical data set: its bands, subsystem table, loss-factor
    // matrix, modal densities and wave numbers (copied), a copy of its result-file record, and
    // its imported model (moved here), whose frequency range then gives the bands. Nothing for
    // null; without an imported model (message 7520, or 7368 for a legacy document) the rest is
    // still taken over, and a legacy document is moved here in the model's place.
    void ConvertFromAnalyticalData(CHSEAAnalyticalData* pLegacy);
    // The import: source, model file, band check against the project, bands, values, report. 1
    // on success; after a failure the caller deletes the model.
    int CreateFromModelData();
    // Reads the model file into a new imported model added as a child; null (message 7548) when
    // it cannot be read.
    CModelData* LoadModelData(LPCTSTR lpszPath);
    // 1 when no left/right asymmetry was found in the first band's couplings.
    int ReportAsymmetricSubsystems();
    // Shows the stored data-file set in the result-file wizard, view only.
    void ShowAnalyticalDataFiles();
    CHSEAAnalyticalDataFiles* GetAnalyticalDataFiles() const { return m_pDataFiles.get(); }

    // ---- quick-script file ----------------------------------------------------------------------
    int ReadQuickScript(CModelData* pModel);
    int PrepareFromModelData(CModelData* pModel);
    // The quick-script path of a model file: its extension, compared without regard to case,
    // replaced by ".dat"; empty when the path has no extension or is a ".dat" file itself.
    static CString GetQuickScriptPath(const CString& strModelPath);
    int ReadShellLine(const std::vector<CString>& fields, CModelData* pModel);
    int ReadCavityLine(const std::vector<CString>& fields, CModelData* pModel);
    int ReadSpectrumLine(const std::vector<CString>& fields, CHSEAVectorFunction* pVector);
    int ReadIntrinsicDlfLine(const std::vector<CString>& fields, CHSEAMatrixFunction* pMatrix,
                             CHSEAVectorFunction* pDensity);
    int ReadClfLine(const std::vector<CString>& fields, CHSEAMatrixFunction* pMatrix, CHSEAVectorFunction* pDensity);
    // The text output: the quick-script sections, then the imported model file of the same base
    // name. Always 1.
    BOOL WriteTextHeader(CStdioFile& file) override;

    // ---- result files ---------------------------------------------------------------------------
    // The result-file route: the files named in the preset set, else those the result-file
    // wizard names (it stays open on the page at fault until they can be read). 1 when read.
    int ImportResultFiles(CModelData* pModel, const CHSEAAnalyticalDataFiles* pPreset = nullptr);
    // Reads the Eta matrix, modal-density, wave-number and mass/volume files of the set and keeps
    // a copy of the set. On failure (its message shown) the children it added are removed again,
    // so the read can be repeated, and *pnFailedPage (when given) is the EResultFilePage of the
    // files at fault. 1 on success.
    int ReadResultFiles(CHSEAAnalyticalDataFiles* pFiles, int* pnFailedPage = nullptr);
    CHSEAMatrixFunction* ReadEtaMatrixFile(CHSEAAnalyticalDataFiles* pFiles);
    int ParseEtaHeader(const CString& strLine, CHSEASubsystemTable* pTable);
    CHSEAVectorFunction* ReadModalDensityFiles(CHSEAAnalyticalDataFiles* pFiles, int nBands);
    CHSEAVectorFunction* ReadWaveNumberFiles(CHSEAAnalyticalDataFiles* pFiles, int nBands);
    int ReadMassVolumeFiles(CHSEAAnalyticalDataFiles* pFiles);

    // ---- overrides ------------------------------------------------------------------------------
    COctaveManager* CopyBands(COctaveManager* pBands) override;
    int IsSameStructure(CSEAModelData* pOther) override;
    // One mass-law CLF spectrum per plate of the function that has a trim map set: the CLF
    // into the receiver through the plate and the trims on the receiver's side. The model's trim
    // database is built from pModel when it has none; FALSE when there is none to be had.
    int CalcRadiationClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, CModelData* pModel,
                          CMassLawClfFunction* pFunction) override;
    // The SEA model part, then the data-file set (or null).
    void Serialize(CArchive& ar) override;

    // The band-kind name of a domain type for messages.
    static CString GetBandKindName(int nDomainType);

protected:
    // ---- automation: "ModelData", whose getter always raises dispatch error 6 ------------------
    IDispatch* AutoGetModelData();
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualASEAModelData, IASEAModelData)
    STDMETHOD(get_ModelData)(IDispatch** ppModel) override;
    END_DUAL_INTERFACE_PART(DualASEAModelData)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IASEAModelData)

private:
    struct CSpectrumBand {
        double dFrequency = 0.0;
        std::vector<double> values;
    };
    CHSEAVectorFunction* ReadSpectrumFiles(CHSEAAnalyticalDataFiles* pFiles, int nBands, BOOL bWaveNumbers);
    int ReadSpectrumFile(const CString& strPath, CStdioFile& file, std::vector<CSpectrumBand>& bands,
                         CHSEASubsystemTable& names, int nKind);
    int ParseSpectrumHeader(const CString& strPath, const CString& strLine, CHSEASubsystemTable& names, int nKind);
    int ReadMassVolumeFile(const CString& strPath, CHSEASubsystemTable& names, std::vector<char>& found);

    // The CLF lines of the quick-script read so far, by pair (smaller index first): the source
    // index and the values entered, so that a pair given again replaces its coupling.
    struct CClfLineRead {
        int nSource = -1;
        std::vector<double> eta;
    };
    std::map<std::pair<int, int>, CClfLineRead> m_ClfLinesRead;
    std::vector<CString> m_RepeatedClfPairs;
    // Number field i (0-based) of a quick-script line: 0 when it is missing or empty; a field
    // that is no finite number reads 0 and is kept in m_nBadQuickScriptField (the first one of the
    // line; -1 for none), which stops the reading.
    double QuickScriptNumber(const std::vector<CString>& fields, std::size_t i);
    int m_nBadQuickScriptField = -1;
    void BuildBands(CModelData* pModel);

    std::unique_ptr<CHSEAAnalyticalDataFiles> m_pDataFiles;
};

// The mass-law CLF from the source into the receiver summed over the plates between them, for
// nCount bands (wave suffixes of the names are ignored). The values are zeroed first; 1 when the
// model's mass-law CLF function could be built with nCount bands, else 0.
int SumMassLawClfSpectrum(CSEAModelData* pModel, LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues,
                          int nCount);

// Writers of the quick-script sections (also used by the model text output).
void WriteShellSection(CStdioFile& file, CModelData* pModel);
void WriteCavitySection(CStdioFile& file, CModelData* pModel);
void WriteSpectrumSection(CStdioFile& file, LPCTSTR lpszTag, CHSEAVectorFunction* pVector);
void WriteIntrinsicDlfSection(CStdioFile& file, CSEAModelData* pModel);
void WriteClfSection(CStdioFile& file, CHSEAMatrixFunction* pMatrix, CHSEAVectorFunction* pDensity);
