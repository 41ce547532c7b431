// CHSEAModelData (kind 48): the Hybrid SEA model, an SEA model made from another one (as a rule
// the analytical model) and then changed through update logs until it reproduces the measured
// energies. Besides the loss-factor matrix M, the modal densities n and the wave numbers of its
// base it keeps the global CLFs (a CGClfData child, outside M and folded into a copy of M for
// each solve), the maximum CLFs (a CMaxClfData child), the options that steer how data sets are
// written into it, the names of the data sets merged into it and the input-power couples.
//
// Update records change one value each: a CLF record changes one direction of one pair and
// never the diagonal, so the total DLF of the source stays. A change is copied to the mirrored
// ("-L"/"-R") subsystems where the band's process method allows it; a record whose mirror is
// missing is refused before anything is written.
#pragma once

#include <vector>

#include "core/ElementKinds.h"
#include "solver/SEAModelData.h"

class CGClfData;
class CHSEAClfFunction;
class CHSEADlfFunction;
class CHSEAFunction;
class CHSEAGeneralData;
class CHSEAResultData;
class CHSEAStringList;
class CLossFactorEdit;
class CMaxClfData;
class CModClfList;
class CWnd;
class IHSEAClfRatioDatabase;
class IHSEAExperimentalData;
class IGClfData;
class IMaxClfData;
class IStringArray;

// One input-power couple: in a band, the main and the sub input-power subsystem.
struct tagCOUPLEINFO {
    int nBand = 0;
    CString strMain;
    CString strSub;
    bool operator==(const tagCOUPLEINFO& o) const {
        return nBand == o.nBand && strMain == o.strMain && strSub == o.strSub;
    }
};

class CCoupleInfoList {
public:
    // The new entry; null (nothing added) when an equal couple is there.
    tagCOUPLEINFO* AddCouple(int nBand, LPCTSTR lpszMain, LPCTSTR lpszSub);
    tagCOUPLEINFO* FindCouple(int nBand, LPCTSTR lpszMain, LPCTSTR lpszSub);
    void RemoveCouple(int nBand, LPCTSTR lpszMain, LPCTSTR lpszSub);
    // By band, equal bands by main name in byte order.
    void SortCouples();
    void ClearCouples() { m_Couples.clear(); }
    int GetCount() const { return static_cast<int>(m_Couples.size()); }
    const tagCOUPLEINFO& GetAt(int i) const { return m_Couples[static_cast<std::size_t>(i)]; }
    // The couple to change in place (its names when subsystems are renamed).
    tagCOUPLEINFO& ElementAt(int i) { return m_Couples.at(static_cast<std::size_t>(i)); }

private:
    std::vector<tagCOUPLEINFO> m_Couples;
};

inline constexpr IID IID_IHSEAModelData = MakeGuid("{F1F118A0-F3D3-408C-B509-E26926620B5E}");

class IHSEAModelData : public IDispatch {
public:
    STDMETHOD(get_FixTotalDlf)(VARIANT_BOOL* pValue) PURE;
    STDMETHOD(get_ClfConstraint)(LONG* pValue) PURE;
    STDMETHOD(get_DlfConstraint)(LONG* pValue) PURE;
    STDMETHOD(get_KeepReciprocity)(VARIANT_BOOL* pValue) PURE;
    STDMETHOD(get_SymmetricCopy)(VARIANT_BOOL* pValue) PURE;
    STDMETHOD(put_SymmetricCopy)(VARIANT_BOOL value) PURE;
    STDMETHOD(get_GlobalClfs)(IGClfData** ppData) PURE;
    STDMETHOD(get_MaxClfs)(IMaxClfData** ppData) PURE;
    STDMETHOD(get_MergeDataList)(IStringArray** ppList) PURE;
    STDMETHOD(get_CoupleInfoList)(IDispatch** ppList) PURE;
    STDMETHOD(GetGlobalClf)(BSTR source, BSTR receiver, VARIANT frequency, VARIANT* pResult) PURE;
    STDMETHOD(GetMaxClf)(BSTR source, BSTR receiver, VARIANT frequency, VARIANT* pResult) PURE;

protected:
    ~IHSEAModelData() = default;
};

class CHSEAModelData : public CSEAModelData {
    DECLARE_SERIAL(CHSEAModelData)
public:
    static constexpr int kID = kKindHybridModel;

    CHSEAModelData();  // for loading
    // From a source model (or none). The two constraint values are not used.
    CHSEAModelData(CSEAModelData* pSource, CMElement* pParent, int nClfConstraint, int nDlfConstraint,
                   BOOL bKeepReciprocity, BOOL bSymmetricCopy);
    ~CHSEAModelData() override;

    static constexpr int kSelfAdjustingID = 41;

    // ---- options -------------------------------------------------------------------------------
    BOOL m_bFixTotalDlf = TRUE;
    int m_nClfConstraint = 1;
    int m_nDlfConstraint = 0;
    BOOL m_bKeepReciprocity = FALSE;
    BOOL m_bSymmetricCopy = TRUE;
    int m_nEnvironment = 0;
    // Set while the model carries an exterior model ("(+ Exterior model)" in its name).
    BOOL m_bExteriorModel = FALSE;
    CHSEAStringList* GetMergeDataList() const { return m_pMergeDataList; }
    CCoupleInfoList& GetCoupleList() { return m_Couples; }

    // ---- copies ----------------------------------------------------------------------------------
    // The base copy, couplings outside wave class 2 capped, the source's global CLFs, then the
    // source's self-adjusting parameters applied to the new values.
    int CopyFrom(CHSEAData* pSource) override;
    // Takes over the model that a result of an older project carries: its matrices and global
    // CLFs (removed from the result), its stored options and merge list. The result then names
    // this model by its serial number. 0 when the copy fails.
    int ConvertFromResultData(CHSEAResultData* pResult);
    // Takes the loss-matrix values and the global CLFs of the listed bands from the other model.
    int CopyBandsFromModel(CHSEAModelData* pOther, const std::vector<int>& bands);

    // ---- global CLFs -----------------------------------------------------------------------------
    CGClfData* GetGClfData();
    double GetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, int nKind, LPCTSTR lpszGroup);
    int GetGlobalClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, int nKind,
                      LPCTSTR lpszGroup);
    CHSEAClfFunction* FindGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nKind, LPCTSTR lpszGroup);
    // Whether the pair has a global CLF above 0 in the band, in any group.
    BOOL HasGlobalClfAt(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand);
    // A global CLF of 1e-20 through an update log where the pair has none yet.
    int SetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, LPCTSTR lpszGroup);
    // The pair's global-CLF spectrum (found or added) takes the data set's CLFs of the pair in
    // both directions, and with SymmetricCopy the mirrored pair's spectrum the same values;
    // written into the open loss-factor edit of the model, or committed as an update log of its
    // own. 0 without global-CLF data or data set, or for a value that is negative or no number
    // (reported); 1 otherwise, also when the data set holds nothing for the pair.
    int SetGlobalClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver, CHSEAData* pData);
    // The loss matrix with the global CLFs folded in for a solve whose input is lpszSource; a
    // copy the model keeps, the model's own matrix is not changed.
    CHSEAMatrixFunction* GetSolverMatrix(LPCTSTR lpszSource) override;
    // Every pair that holds a global CLF gets bit 0x10 in the connection flags; 1, 0 without
    // global CLFs.
    int MarkGlobalClfConnections();
    // Removes the spectra whose names are not in the model, or of kind 82 whose direct CLF is
    // not positive; in the group, or everywhere when there is none of that name.
    void PruneGlobalClfs(LPCTSTR lpszGroup);

    // ---- maximum CLFs ----------------------------------------------------------------------------
    CMaxClfData* GetMaxClfData();
    int CreateMaxClfData();
    void ResetMaxClfData(BOOL bRecreate);
    double GetMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, BOOL bMirror) override;
    int GetMaxClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, BOOL bMirror) override;

    // ---- model changes -----------------------------------------------------------------------
    BOOL Recompute() override;
    COctaveManager* CopyBands(COctaveManager* pBands) override;
    int AdjustToModel(CSEAModelData* pOther) override;
    int MergeModel(CSEAModelData* pOther, int nFlag) override;
    // The base disconnection, then the pair's global CLFs zeroed in both directions.
    int Disconnect(LPCTSTR lpszA, LPCTSTR lpszB, int nBand) override;
    int CopySubsystemPair(LPCTSTR lpszA, LPCTSTR lpszB, int nBand) { return Disconnect(lpszA, lpszB, nBand); }
    int DisconnectSubsystems(CHSEASubsystemTable* pTable, LPCTSTR lpszName);
    int IsSameStructure(CSEAModelData* pOther) override;
    BOOL UpdateModel(LPCTSTR lpszName1, LPCTSTR lpszName2, int nBand, int nType, double dValue,
                     LPCTSTR lpszComments) override;
    BOOL ApplyUpdateLogObject(CUpdateLog* pLog) override;
    // The eta-matrix check: TRUE when nothing needed correcting, when corrected without asking,
    // or when the user confirmed the corrections; FALSE when the check could not run.
    BOOL CheckEtaMatrix(BOOL bShowDialog, int nMode, BOOL bAutoCorrect);

    // ---- data sets -------------------------------------------------------------------------------
    // The applications write copies of M and n (CLossFactorEdit) and commit them whole with one
    // update log: a data set that cannot be applied leaves the model as it was. They honour
    // FixTotalDlf (1: the diagonal stays, the internal DLF takes up a CLF change; 0: every column
    // keeps its internal DLF), KeepReciprocity (a CLF pair written from a spectrum is averaged so
    // that n_a·η_ab = n_b·η_ba) and SymmetricCopy (the mirrored "-L"/"-R" names are written too).
    // The experimental SEA data (measured CLF/DLF matrix, modal densities and the global CLFs of
    // the measured energy ratios), the CLF-ratio database or a general data set of the types 1
    // to 4; FALSE for other data sets and when the data set cannot be applied (reported).
    virtual BOOL ApplyDataSet(CHSEAData* pData);
    // Applies the data sets of the list from the second element on (total-DLF data sets and
    // their collections, kinds 59 and 44, only through the merged total DLFs, which come last)
    // and records the names of all elements; FALSE, with the model unchanged, when one of them
    // cannot be applied.
    BOOL MergeData(CMElementList* pList);
    // The merged names: every element of the list, in order.
    void SetMergeDataList(CMElementList* pList);
    // New modal densities from the vector for the names of the table (values above 0 only; with
    // SymmetricCopy also for the side-swapped names); the column of a changed subsystem follows,
    // so its CLFs and DLFs keep their values. FALSE when a name is not in the model or a column
    // with a modal density of 0 would have to follow (reported).
    int ApplyModalDensities(CHSEAVectorFunction* pVector, CHSEASubsystemTable* pTable);

    // ---- self-adjusting parameters -----------------------------------------------------------
    // The ratios of this model's CLFs and IDLFs/TDLFs to those of the project's analytical model
    // ("Self Adjusting Parameters", kind 41, replacing an older one); null without an analytical
    // model (message 7016). A ratio whose analytical value is 0 or missing stays 0 (reported once).
    CHSEAMatrixFunction* CreateSelfAdjustingParameters();
    CHSEAMatrixFunction* GetSelfAdjustingParameters();
    // Applies another model's parameters to the analytical values: the CLFs and total DLFs of
    // this model become the analytical ones scaled by the ratios. Nothing without an analytical
    // model.
    void UpdateSelfAdjusting(CHSEAMatrixFunction* pParameters);

    // ---- global-CLF tools and checks --------------------------------------------------------
    // Turns the global CLFs between structural input subsystems into input-power couples: every
    // band where such a CLF is positive gets the couple and the CLF becomes 0 (through an update
    // log). 0 without global CLFs.
    int MoveInputGlobalClfsToCouples();
    // Sets every global CLF of the top-level spectra that is not 0 and not above 1e-20 to 0
    // through an update log; 0 without global CLFs or when nothing was set.
    int RemoveTinyGlobalClfs();
    // The same for the windows' command: nonzero when the model changed.
    int ClearTinyGlobalClfs() { return RemoveTinyGlobalClfs(); }
    // The CLF excess of the pair ("Leak CLF", kind 86, a child of the model, found by name or
    // made): per band and direction how far this model's direct CLF lies above the summed
    // mass-law CLF of the analytical model, 0 where it does not. Null without an analytical
    // model or when this model lacks a name (reported).
    CHSEAClfFunction* CreateClfExcessFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver);
    // The leak CLF of the pair that the data tree adds: the CLF excess.
    CHSEAClfFunction* CalcLeakClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
        return CreateClfExcessFunction(lpszSource, lpszReceiver);
    }
    // Distributes the model's direct CLF from "source-" to "receiver-" over the plates of the
    // function in proportion to the mass-law CLF that each plate's trims let into the receiver;
    // a band without radiation keeps its values. 0 without a trim database (made from the
    // imported model when missing) or without the direct CLFs.
    int CalcRadiationClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, CModelData* pModel,
                          CMassLawClfFunction* pFunction) override;
    // The base copy, then the global CLFs of the source with every other subsystem copied to
    // the receiver's spectra of the same scope, both directions.
    int CopySubsystemPairValues(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) override;
    // 1 when the model has no negative CLF; else 0 with the report appended to the text.
    int ReportNegativeClfs(CString& strText);
    // Global CLFs of the measured pairs that the analytical model does not connect, from the
    // results of the list (each names its source by its first input subsystem): the IDC method
    // of the global-CLF generator (through the system context) gives every band of a pair whose
    // source has a result of this model; with bModifierPairsOnly only the pairs of the CLF
    // modifier list, a structure pair taking 1e-20 everywhere. Values are written directly into
    // the source side of the pair's kind-83 spectrum (made when missing) where some band reaches
    // 1e-20. 0 for an empty list, else 1.
    int GenerateGlobalClfs(CMElementList* pResults, BOOL bIncludeAcousticPairs, BOOL bModifierPairsOnly);
    // The global-CLF generator's marker regeneration over this model in the flagged bands
    // (flags[k] == 1), applied by the project as one update log: the records applied.
    int RunGClfGenerator(const int* pFlags, int nCount);

    // ---- experimental data ------------------------------------------------------------------
    // A band >= 0 restricts the operation to that band, -1 means all bands.
    // The CLF correction of the updating tools (trace with the flag file
    // "_debug_clfs_correction.flg" beside the program).
    int CorrectClfs(int nBand);
    // The transmission-CLF breakdown of the cavity pair written to the open text file (through
    // the system context); 0 when it does not apply.
    int CalcTransmissionClfs(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CStdioFile* pFile);
    // The multi-experiment CLF update of the updating tools (through the system context): the
    // direct CLFs follow the recomputed transmission-CLF data of the project, then, when asked,
    // the model's results are recalculated; trace with the flag file
    // "_debug_multi_exp_clfs_update.flg" beside the program. 1 when the model took the changes,
    // 0 when there was nothing to change, the user stopped or the model refused them.
    int UpdateMultiExpClfs(int nBand, BOOL bUpdateResults);
    // The measured total DLFs of the subsystems that the CLF modifier list selects, as an update
    // log; a TDLF that changes also scales the CLFs into the subsystem from its neighbours.
    // 1 also when there is nothing to apply; 0 when the log is refused.
    int ApplyExpTdlfs(CHSEAMatrixFunction* pMeasured, int nBand);
    // The measured modal densities of the selected subsystems, as an update log.
    int ApplyExpModalDensities(CHSEAVectorFunction* pMeasured, int nBand);
    // Whether the name, wave suffix removed, is the first or second name of a direct-CLF entry.
    static BOOL IsModifierSubsystem(LPCTSTR lpszName, CModClfList* pList);
    CUpdateLog* MakeTdlfUpdateLog(CHSEAMatrixFunction* pMeasured, CModClfList* pList, int nBand);
    CUpdateLog* MakeModalDensityUpdateLog(CHSEAVectorFunction* pMeasured, CModClfList* pList, int nBand);
    void AddClfUpdatesForTdlfChanges(CUpdateLog* pLog);
    void AddScaledClfUpdate(CUpdateLog* pLog, const UPDATE& tdlf, LPCTSTR lpszNeighbour);

    // ---- updates ------------------------------------------------------------------------------
    // Applies every record; a refused record leaves the log. The log is kept by the model when
    // at least one record was applied (1); otherwise 0 and the caller keeps it.
    int ApplyUpdateLog(CUpdateLog* pLog) override;
    int ApplyUpdate(UPDATE* pUpdate, int nNoMirror) override;
    // Writes value (< 0) at (band, row, column); a value >= 0 writes nothing; with
    // bRequireCoupling a zero entry is refused with message 8073.
    int SetLossEntry(CHSEAMatrixFunction* pMatrix, int nBand, int nRow, int nColumn, double dValue,
                     BOOL bRequireCoupling);
    // Whether changes of the kind (1 direct CLF, 2 global CLF, 3 total DLF, 4 eta value, 5 modal
    // density) are copied to the mirror subsystems in the band.
    static BOOL IsMirrorBand(int nKind, int nBand);

    // ---- real inputs ---------------------------------------------------------------------------
    // Prepares the model for the input powers of real (operating) inputs: the main target and
    // every input subsystem (names with or without wave signs) must be subsystems of the model;
    // 0 with message 8029 naming the first that is not, or without a target. The loss factors
    // stay as they are.
    int PrepareRealInputs(LPCTSTR lpszMainTarget, CHSEASubsystemTable* pInputs);

    // ---- text form -----------------------------------------------------------------------------
    BOOL WriteTextHeader(CStdioFile& file) override;
    BOOL ReadTextHeader(CStdioFile& file) override;

    // ---- other -------------------------------------------------------------------------------
    // The version the automatic hybrid process wrote into the model's tree, "N/A" without one.
    CString GetAhpVersion();
    // The model's table windows, one of each; the application keeps them. Show makes the
    // window when none is open (FALSE when it cannot be made); Close is FALSE when none was open.
    BOOL ShowGClfTable(CWnd* pParent);
    BOOL ShowErrTable(CMElement* pData, CWnd* pParent);
    BOOL ShowLoopTable(CWnd* pParent);
    BOOL ShowClfDipTable(CWnd* pParent);
    BOOL CloseGClfTable();
    BOOL CloseErrTable();
    BOOL CloseLoopTable();
    BOOL CloseClfDipTable();

    // ---- changed pairs ------------------------------------------------------------------------
    // The (band, first, second) records of the pairs whose values were reset for a new
    // calculation (the acoustic input pairs); kept in memory only. Adding a record that is
    // already there does nothing (FALSE).
    struct CChangedPair {
        int nBand;
        CString strFirst;
        CString strSecond;
    };
    BOOL AddChangedPair(int nBand, LPCTSTR lpszFirst, LPCTSTR lpszSecond);
    const std::vector<CChangedPair>& GetChangedPairs() const { return m_ChangedPairs; }

    void Serialize(CArchive& ar) override;

    // Couplings of pairs not both of wave class 2 are capped at a CLF of 1e-20.
    void CapCouplingsOutsideType2();
    void ConvertGeneralDataToGClfData();
    void CopyGlobalClfData(CHSEAData* pSource);

protected:
    friend class CLossFactorEdit;

    // The global CLFs that MarkGlobalClfConnections marks in each band.
    void AddConnectionKeys(std::vector<std::uint64_t>& keys) override;

    void Construct(BOOL bKeepReciprocity, BOOL bSymmetricCopy);

    // ---- data-set steps (each writes the open edit, or opens and commits one of its own) ------
    int ApplyDaqData(CHSEAData* pDaq, IHSEAExperimentalData* pExperimental);
    int ApplyClfRatioDatabase(IHSEAClfRatioDatabase* pDatabase);
    int ApplyGeneralData(CHSEAGeneralData* pData);
    int ApplyClfDlfMatrix(CHSEAMatrixFunction* pMatrix, CHSEASubsystemTable* pTable);
    int ApplyClfFunctions(CMElement* pContainer, CHSEASubsystemTable* pTable);
    int ApplyTdlfFunctions(CMElement* pData);
    int ApplyIdlfFunctions(CMElement* pData);
    int ApplyDlfFunctions(CMElement* pData, BOOL bTotal);
    // Both directions of the spectrum at the model indices a (its first name) and b; 0 when a
    // CLF would be written onto a coupling the matrix lacks or a value is no number.
    int SetClfPair(CHSEAMatrixFunction* pMatrix, CHSEAVectorFunction* pDensity, CHSEAClfFunction* pSpectrum, int a,
                   int b, int nBands);
    // The positive values of the total-DLF spectrum on the diagonal of its subsystem (and of
    // the side-swapped one with SymmetricCopy); 0 for a value that is no number.
    int ApplyTdlfFunction(CHSEAMatrixFunction* pMatrix, CHSEAVectorFunction* pDensity, CHSEADlfFunction* pSpectrum,
                          int nBands);
    // The table's names (with SymmetricCopy also the side-swapped ones) with their model
    // indices; FALSE with message 8029 for a name the model lacks.
    BOOL MapToModelIndices(CHSEASubsystemTable* pTable, std::vector<CString>& names, std::vector<int>& indices);
    // The total DLFs of the list's experimental data, total-DLF data sets and their collections
    // (later ones overwrite earlier ones band by band); null when there are none.
    CHSEAGeneralData* CreateMergedDlfData(CMElementList* pList);
    void MergeMatrixDlfs(CHSEAGeneralData* pMerged, CHSEAMatrixFunction* pMatrix);
    void MergeMatrixDlf(CHSEAGeneralData* pMerged, LPCTSTR lpszName, const std::vector<double>& diagonal);
    void MergeDlfFunctions(CHSEAGeneralData* pMerged, CMElement* pContainer);
    void MergeDlfFunction(CHSEAGeneralData* pMerged, LPCTSTR lpszName, CHSEADlfFunction* pSpectrum);

    // ---- self-adjusting steps -------------------------------------------------------------------
    // Per subsystem or pair, with the analytical model a, the parameters P and the reference
    // damping w(k) = 0.1/sqrt(f_k); the creation counts the ratios it had to leave at 0.
    void CreateSelfAdjustingIdlf(int i, CHSEAData* pAnalytical, CHSEAMatrixFunction* P, const std::vector<double>& w,
                                 int& nSkipped);
    void CreateSelfAdjustingClf(int i, int j, CHSEAData* pAnalytical, CHSEAMatrixFunction* P, int& nSkipped);
    void UpdateSelfAdjustingIdlf(int d, CHSEAData* pAnalytical, CHSEAMatrixFunction* P, const std::vector<double>& w);
    void UpdateSelfAdjustingClf(int d, int i, CHSEAData* pAnalytical, CHSEAMatrixFunction* P);

    int ApplyDirectClf(UPDATE* pUpdate, int nNoMirror);
    int ApplyGlobalClf(UPDATE* pUpdate, int nNoMirror, BOOL bGroup);
    int ApplyTotalDlf(UPDATE* pUpdate, int nNoMirror);
    int ApplyEtaMatrixValue(UPDATE* pUpdate, int nNoMirror);
    int ApplyModalDensity(UPDATE* pUpdate, int nNoMirror);
    // The spectrum of the pair for a record: found (any kind, group, fallback) or added.
    CHSEAClfFunction* FindOrAddGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, LPCTSTR lpszGroup);
    double BandFrequency(int nBand) const;

    // ---- automation -----------------------------------------------------------------------------
    BOOL AutoGetFixTotalDlf();
    LONG AutoGetClfConstraint();
    LONG AutoGetDlfConstraint();
    BOOL AutoGetKeepReciprocity();
    BOOL AutoGetSymmetricCopy();
    void AutoSetSymmetricCopy(BOOL bValue);
    IDispatch* AutoGetGlobalClfs();
    IDispatch* AutoGetMaxClfs();
    IDispatch* AutoGetMergeDataList();
    IDispatch* AutoGetCoupleInfoList();
    VARIANT AutoGetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& frequency);
    VARIANT AutoGetMaxClfMirror(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& frequency);
    short AutoGetEnvironment();
    void AutoSetEnvironment(short nValue);
    BOOL AutoMergeData(const VARIANT& dataSet);
    void AutoUpdateMaxClfs(const VARIANT& recreate);
    void AutoCorrectEtaMatrix();
    void AutoClearCoupleInfo();
    // The band of a frequency argument: -1 for all bands.
    int FrequencyToBand(const VARIANT& frequency);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEAModelData, IHSEAModelData)
        STDMETHOD(get_FixTotalDlf)(VARIANT_BOOL* pValue) override;
        STDMETHOD(get_ClfConstraint)(LONG* pValue) override;
        STDMETHOD(get_DlfConstraint)(LONG* pValue) override;
        STDMETHOD(get_KeepReciprocity)(VARIANT_BOOL* pValue) override;
        STDMETHOD(get_SymmetricCopy)(VARIANT_BOOL* pValue) override;
        STDMETHOD(put_SymmetricCopy)(VARIANT_BOOL value) override;
        STDMETHOD(get_GlobalClfs)(IGClfData** ppData) override;
        STDMETHOD(get_MaxClfs)(IMaxClfData** ppData) override;
        STDMETHOD(get_MergeDataList)(IStringArray** ppList) override;
        STDMETHOD(get_CoupleInfoList)(IDispatch** ppList) override;
        STDMETHOD(GetGlobalClf)(BSTR source, BSTR receiver, VARIANT frequency, VARIANT* pResult) override;
        STDMETHOD(GetMaxClf)(BSTR source, BSTR receiver, VARIANT frequency, VARIANT* pResult) override;
    END_DUAL_INTERFACE_PART(DualHSEAModelData)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IHSEAModelData)

    CHSEAStringList* m_pMergeDataList = nullptr;  // owned (one reference)
    CCoupleInfoList m_Couples;
    CLossFactorEdit* m_pOpenEdit = nullptr;        // the outermost edit while one is open
    std::vector<CChangedPair> m_ChangedPairs;
};
