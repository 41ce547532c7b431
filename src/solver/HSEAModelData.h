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
class CHSEAStringList;
class CMaxClfData;
class CWnd;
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

    // ---- options -------------------------------------------------------------------------------
    BOOL m_bFixTotalDlf = TRUE;
    int m_nClfConstraint = 1;
    int m_nDlfConstraint = 0;
    BOOL m_bKeepReciprocity = FALSE;
    BOOL m_bSymmetricCopy = TRUE;
    int m_nEnvironment = 0;
    CHSEAStringList* GetMergeDataList() const { return m_pMergeDataList; }
    CCoupleInfoList& GetCoupleList() { return m_Couples; }

    // ---- copies ----------------------------------------------------------------------------------
    // The base copy, couplings outside wave class 2 capped, the source's global CLFs.
    int CopyFrom(CSEAModelData* pSource) override;
    // Takes the loss-matrix values and the global CLFs of the listed bands from the other model.
    int CopyBandsFromModel(CHSEAModelData* pOther, const std::vector<int>& bands);

    // ---- global CLFs -----------------------------------------------------------------------------
    CGClfData* GetGClfData();
    double GetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, int nKind, LPCTSTR lpszGroup);
    int GetGlobalClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, int nKind,
                      LPCTSTR lpszGroup);
    CHSEAClfFunction* FindGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nKind, LPCTSTR lpszGroup);
    // A global CLF of 1e-20 through an update log where the pair has none yet.
    int SetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, LPCTSTR lpszGroup);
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
    // Applies a data set to the model (written when the data-set application is built: FALSE).
    virtual BOOL ApplyDataSet(CHSEAData* pData);
    // Applies the data sets of the list from the second element on (total-DLF data sets and
    // their collections, kinds 59 and 44, excepted) and records the names of all elements;
    // FALSE at the first data set that cannot be applied.
    BOOL MergeData(CMElementList* pList);
    // The merged names: every element of the list, in order.
    void SetMergeDataList(CMElementList* pList);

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

    void Serialize(CArchive& ar) override;

    // Couplings of pairs not both of wave class 2 are capped at a CLF of 1e-20.
    void CapCouplingsOutsideType2();
    void ConvertGeneralDataToGClfData();
    void CopyGlobalClfData(CSEAModelData* pSource);

protected:
    void Construct(BOOL bKeepReciprocity, BOOL bSymmetricCopy);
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
};
