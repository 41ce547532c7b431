// CDlg2ndTrClf: secondary transmission CLFs between acoustic cavities. Cavity 1 drives cavity 3
// through cavity 2 between them; the measured transmission CLF 1 -> 3 (the project's
// transmission-CLF data of cavity 3, element kind 95) gives a CLF 2 -> 3 and a CLF 1 -> 2 by the
// energy balance of cavity 2 fed only by cavity 1:
//   TrCLF13 = CLF12 (CLF23 + S) / TDLF(2),  S = sum over the plates p between 2 and 3 of
//   CLF(2 -> p) CLF(p -> 3) / TDLF(p),
// or, normalised to the energy of cavity 1, TrCLF13 = ER12 CLF23 + sum of ER(1, p) CLF(p -> 3).
//
// These are the operations of the secondary transmission-CLF dialog without its window
// (update/dialogs/Dlg2ndTrClfWnd.h shows them): the cavity triples, the initialisation MaxInit
// that the dialog's OK runs, and the windowless use by the automatic process on its worker
// thread (CalcTrClfs, then ProcessTrClfFunctions, at one band or all).
//
// Names: a triple holds plain cavity names; the model and the data sets are asked with the
// acoustic form (the name followed by "-"); plates come with "-F". Every CLF written into a CLF
// spectrum addresses its direction through the spectrum's subsystem index, and the reverse
// direction follows by reciprocity: value(b -> a) = value(a -> b) n(a) / n(b). A band whose
// derivation fails or whose divisor is 0 is written as 0 in both directions, which the model's
// data-set application leaves alone, so the model keeps its CLF there; no spectrum ever holds
// inf or NaN.
//
// The project, its bands, its experimental SEA data and the plates between two subsystems come
// from the system context. With a document set (the dialog) new elements are announced to its
// views (hints 2002, 2003, 2230); the windowless object announces nothing, except that on a
// worker thread an element it must add to the project tree is added on the user-interface
// thread (the worker waits) and announced there with hint 2002, so the data tree stays in step.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/String.h"
#include "solver/SubsystemSet.h"

class CDocument;
class CEnergyRatioFunction;
class CHSEAClfFunction;
class CHSEADaqData;
class CHSEAGeneralData;
class CHSEAModelData;
class CHSEASubsystemTable;
class CMElement;
class CObject;
class CUpdateLog;

// A cavity triple (cavity 1, cavity 2, cavity 3), plain names. Equal when all three names are
// equal (case counts); a key with null names matches any name there. Stored as a byte 0 and the
// three names.
class C2ndTrCav : public CSubsystemSet<3> {
public:
    C2ndTrCav() = default;
    C2ndTrCav(LPCTSTR lpszCavity1, LPCTSTR lpszCavity2, LPCTSTR lpszCavity3);
    const CString& GetName(int i) const { return m_strNames[i]; }
    std::unique_ptr<C2ndTrCav> Clone() const;
    static CDataSetKey<3> Key(LPCTSTR lpszCavity1, LPCTSTR lpszCavity2, LPCTSTR lpszCavity3);
};

// The owning list of triples: Find (first match from a start index, -1 when none), FindAll,
// RemoveAt (a range, deleted), RemoveAll, Copy.
using C2ndTrCavList = CDataSetList<C2ndTrCav, 3>;

class CDlg2ndTrClf {
public:
    enum : unsigned {
        IDS_TR_CLF_DATA_NAME = 8162,  // "%s": the name of a cavity's transmission-CLF data
        IDS_NO_EXP_DATA = 7257,       // the project has no experimental SEA data
    };
    enum : long { kHintAdded = 2002, kHintRemoved = 2003, kHintReset = 2230 };
    static constexpr const char* kMaxInitClfName = "UD MaxInit Tr_CLFs";  // kind 58
    static constexpr const char* kMaxInitErName = "UD MaxInit Tr_ERs";    // kind 91
    // The share of a limit taken (0.99), and the floor of the internal DLF that a raised CLF
    // leaves: 1 - 0.99 of the total DLF (0.010000000000000009 in double precision).
    static constexpr double kShare = 0.99;
    static constexpr double kIdlfFloor = 1.0 - 0.99;

    CDlg2ndTrClf();
    virtual ~CDlg2ndTrClf();
    CDlg2ndTrClf(const CDlg2ndTrClf&) = delete;
    CDlg2ndTrClf& operator=(const CDlg2ndTrClf&) = delete;

    // ---- state: set by the owner before use (none is owned) --------------------------------
    void SetDocument(CDocument* pDocument) { m_pDocument = pDocument; }
    void SetProject(CMElement* pProject) { m_pProject = pProject; }
    void SetModel(CHSEAModelData* pModel) { m_pModel = pModel; }
    // The band the windowless calculation works on; -1 (the default): all bands.
    void SetBand(int nBand) { m_nBand = nBand; }
    CDocument* GetDocument() const { return m_pDocument; }
    CMElement* GetProject() const { return m_pProject; }
    CHSEAModelData* GetModel() const { return m_pModel; }
    int GetBand() const { return m_nBand; }

    // ---- triples -----------------------------------------------------------------------------
    // 1 when the triple was appended, 0 when the list holds it already (case counts).
    int AddCavityTriple(LPCTSTR lpszCavity1, LPCTSTR lpszCavity2, LPCTSTR lpszCavity3);
    C2ndTrCavList& GetTriples() { return m_Triples; }

    // ---- data elements -------------------------------------------------------------------------
    // The transmission-CLF data of the cavity (plain name): the general data named by string
    // 8162 among the project and its direct children, or a new empty one of kind 95 (the
    // project's bands) added to the project, its name appended to the model's name list. Null
    // without a project or when the element of that name is no general data.
    CHSEAGeneralData* GetTrClfData(LPCTSTR lpszCavity);
    // The plates between the two subsystems in the imported model, each with "-F"; the table
    // is left empty without an imported model.
    void GetCavityPlates(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEASubsystemTable& plates);
    // A new collection (kind 58 "UD MaxInit Tr_CLFs", kind 91 "UD MaxInit Tr_ERs") under the
    // project with its bands, in place of an earlier one of that name, which is announced
    // with hint 2003 and removed from the project when the views leave it there.
    CHSEAGeneralData* CreateMaxInitClfData();
    CHSEAGeneralData* CreateMaxInitErData();

    // ---- initialisation (the dialog's OK) ------------------------------------------------------
    // The CLF spectrum of (a, b) in the collection set to CLF(a -> b) + min(max - CLF(a -> b),
    // 0.99 IDLF(a)) per band: the CLF rises toward the maximum by at most 99 % of the source's
    // internal DLF and falls to the maximum when above it. Null when a model read-out fails.
    CHSEAClfFunction* InitClfFromMax(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const double* pMaxClfs, int nBands,
                                     CHSEAGeneralData* pClfs);
    // CLF 2 -> 3 := (TrCLF13 - sum ER(1, p) CLF(p -> 3)) / ER12 per band, with its energy ratio
    // CLF23 / TDLF(3) in the ER collection. Null (nothing written) when ER12 is neither measured
    // nor computed from the model's results.
    CHSEAClfFunction* CalcClf23FromTr(const C2ndTrCav& triple, CHSEAClfFunction* pTrClf, CHSEAGeneralData* pClfs,
                                      CHSEAGeneralData* pErs);
    // CLF12 := TrCLF13 TDLF(2) / (CLF23 + S) per band; the spectrum of (1, 2) gets CLF(1 -> 2) +
    // min(CLF12 - CLF(1 -> 2), 0.99 IDLF(1)) (the model's values), the ER collection
    // CLF12 / TDLF(2). Null when a model read-out fails.
    CHSEAClfFunction* CalcClf12FromTr(const C2ndTrCav& triple, CHSEAClfFunction* pTrClf, CHSEAClfFunction* pClf23,
                                      CHSEAGeneralData* pClfs, CHSEAGeneralData* pErs);
    // For every triple: the CLFs 2 -> 3 and 1 -> 2, from the maximum CLFs where they are
    // positive in every band, else from the transmission CLF; then the collection applied to
    // the model (one update log), its eta matrix checked, the experimental data rebuilt and the
    // maximum CLFs reset. 1 on success; 0 without document, project, model or experimental
    // data (message 7257; nothing changed) or when the model refuses the collection.
    int MaxInit();

    // ---- the automatic process (no window) ------------------------------------------------------
    // For every triple the secondary CLF 1 -> 2 in the transmission-CLF data of cavity 2, from
    // the transmission CLF 1 -> 3, at the band (or all bands). 0 without project or model.
    int CalcTrClfs();
    // All bands: first value TrCLF13 T2 / (D23 + S), then limited; a band where D23 + S is 0 is
    // skipped. 0 without transmission function or when D23 or T2 cannot be read.
    int CalcTrClf(const C2ndTrCav& triple, CHSEAClfFunction* pTrClf);
    // One band: 0, nothing written, when CLF(2 -> 3) or TDLF(2) is not above 0.
    int CalcTrClfAtBand(const C2ndTrCav& triple, CHSEAClfFunction* pTrClf, int nBand);
    // A secondary CLF at or above its maximum becomes 0.99 of it (both directions scaled) and
    // the model's CLF 2 -> 3 is raised so that TrCLF13 holds, to at most 0.99 of its own
    // maximum and within the internal-DLF floor of cavity 2.
    void LimitTrClf(CHSEAClfFunction* pSecondary, LPCTSTR lpszCavity1, LPCTSTR lpszCavity2, double dPlateSum,
                    double dClf23, LPCTSTR lpszCavity3, int nBand);
    // The model's CLF a -> b at the band set to the new value, an increase cut where it would
    // take the internal DLF of a below 1 - 0.99 of its total DLF; nothing when not positive.
    void SetDirectClfKeepIdlf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dOld, double dNew, int nBand);
    // Every CLF spectrum of every kind-95 element of the project (all depths) through
    // ProcessTrClfFunction; 0 without project or model, else 1.
    int ProcessTrClfFunctions();
    // The model's transmission A -> B (direct CLF plus ER(A, p) CLF(p -> B) over the plates)
    // brought to the function's value: a shortfall raises the direct CLF (by at most 0.99
    // IDLF(A)), an excess scales the modifiable CLFs; one update log. Cavity pairs only (1 and
    // nothing done otherwise); 0 when the model refuses the log.
    int ProcessTrClfFunction(CHSEAClfFunction* pTrClf);

    // ---- steps of ProcessTrClfFunction (public for the tests) ------------------------------------
    // The path of one transmission function: its two cavities, the plates between them, per
    // band and plate ER(A, p) CLF(p -> B), and the model's direct CLF A -> B.
    struct CPath {
        CString strA, strB;
        std::vector<CString> plates;
        std::vector<double> values;  // band by band, one value per plate
        std::vector<double> direct;  // CLF(A -> B) per band
        std::vector<double> idlfA;   // IDLF(A) per band
        CPath(LPCTSTR lpszA, LPCTSTR lpszB, const CHSEASubsystemTable& table, int nBands);
        int GetBandCount() const { return static_cast<int>(direct.size()); }
        double& Value(int nBand, int nPlate) { return values[static_cast<std::size_t>(nBand) * plates.size() + nPlate]; }
        double Value(int nBand, int nPlate) const {
            return values[static_cast<std::size_t>(nBand) * plates.size() + nPlate];
        }
    };
    int CalcPathClfs(CPath& path);
    double SumPathClfs(const CPath& path, int nBand) const;
    void RaiseDirectClf(double dTarget, double dComputed, int nBand, const CPath& path, CUpdateLog* pLog);
    void ScaleModifiableClfs(double dTarget, double dComputed, int nBand, const CPath& path, CUpdateLog* pLog);
    double GetScaleRatio(double dTarget, double dComputed, int nBand, const std::vector<int>& fixedPlates,
                         const CPath& path, BOOL bDirectModifiable) const;
    // A Direct record of the model's CLF modifier list holds the pair (wave suffixes removed,
    // either order).
    int IsModifyDirectClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const;

protected:
    // Tells the document's views (nothing without a document).
    virtual void Notify(long lHint, CObject* pObject);
    // The experimental SEA data of the project; message 7257 when it has none.
    CHSEADaqData* GetDaqData(BOOL bReport);
    // The measured ER of the pair (off marks ignored, mirror tried), else the one computed from
    // the model's results: 0, the values zero, when neither is there.
    int GetEnergyRatio(CHSEADaqData* pDaq, LPCTSTR lpszFirst, LPCTSTR lpszSecond, double* pValues, int nBands);
    // The transmission function of (cavity 1-, cavity 3-), the reversed pair allowed, in the
    // transmission-CLF data of cavity 3; null when there is none.
    CHSEAClfFunction* FindTransmission(const C2ndTrCav& triple);
    // The spectrum of (cavity 1-, cavity 2-) in exactly that order in the data of cavity 2,
    // added (and announced as GetTrClfData announces) when missing; bExact FALSE also finds
    // the reversed pair.
    CHSEAClfFunction* FindOrAddSecondary(const C2ndTrCav& triple, BOOL bExact);
    CHSEAGeneralData* ReplaceCollection(LPCTSTR lpszName, int nKind, int nDataType);

    CDocument* m_pDocument = nullptr;
    CMElement* m_pProject = nullptr;
    CHSEAModelData* m_pModel = nullptr;
    C2ndTrCavList m_Triples;
    int m_nBand = -1;
};
