// CSEAModelData: the base of the SEA models of a project (the analytical and the Hybrid SEA
// model). Its children hold, per band, the loss-factor matrix M (kind 2), the modal densities n
// (kind 4) and the wave numbers (kind 35), all over the model's own subsystem table:
//   M[r][c] = -n_c·η_cr off the diagonal (η_cr the CLF from c to r), M[i][i] = n_i·total DLF,
// so that CLF(s→t) = -M[t][s]/n_s, total DLF(i) = M[i][i]/n_i and intrinsic DLF(i) = column
// sum of i / n_i. The model also keeps its update logs, its CLF modifier list, an update model
// type, a cached solver matrix of derived models and an attribute tree with the root "ROOT".
//
// Single-value read-outs give NoValue (-3.4028234663852886e38) when they have no value; a name
// that the matrix does not know is reported with string 8029, a missing child by the fetch
// with its own message.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/HSEAData.h"
#include "core/TreeNode.h"

class IHSEAExperimentalData;
class CHSEAMatrixFunction;
class CHSEAVectorFunction;
class CModClfList;
class CModelData;
class CMassLawClfFunction;
class CHSEAGeneralData;
class CTrimDatabase;
class CUpdateLog;
class CWnd;
class C1WModalEnergyGroup;
struct UPDATE;
class IMatrixFunc;
class IUpdateLog;

inline constexpr IID IID_ISEAModelData = MakeGuid("{669452F3-6545-4452-BA6A-C6E6DE26807C}");

// The dual interface carries the first members only; the others are reached through IDispatch.
class ISEAModelData : public IDispatch {
public:
    STDMETHOD(get_UpdateFlag)(VARIANT_BOOL* pFlag) PURE;
    STDMETHOD(put_UpdateFlag)(VARIANT_BOOL flag) PURE;
    STDMETHOD(get_SolverMatrix)(IMatrixFunc** ppMatrix) PURE;
    // A slot kept for the interface's layout: null and E_NOINTERFACE.
    STDMETHOD(get_Reserved)(IDispatch** ppResult) PURE;
    STDMETHOD(get_UpdateModelType)(LONG* pType) PURE;
    STDMETHOD(put_UpdateModelType)(LONG type) PURE;
    STDMETHOD(get_TreeNode)(ITreeNode** ppNode) PURE;
    STDMETHOD(GetMaxClf)(BSTR source, BSTR target, VARIANT frequency, VARIANT flag, VARIANT* pResult) PURE;
    STDMETHOD(UpdateModel1)(BSTR name1, BSTR name2, VARIANT frequency, LONG type, double value, VARIANT comment,
                            VARIANT_BOOL* pResult) PURE;
    STDMETHOD(UpdateModel2)(IDispatch* pLog, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(CreateUpdateLog)(IUpdateLog** ppLog) PURE;

protected:
    ~ISEAModelData() = default;
};

class CSEAModelData : public CHSEAData, public ITreeNodeAccessor {
    DECLARE_SERIAL(CSEAModelData)
public:
    CSEAModelData();  // for loading: empty name, no parent, kind -1, no band set
    CSEAModelData(LPCTSTR lpszName, CMElement* pParent, int nID, COctaveManager* pBands);
    ~CSEAModelData() override;

    // ---- read-outs (CHSEAData) ------------------------------------------------------------------
    double GetDirectClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) override;
    int GetDirectClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount) override;
    CHSEAClfFunction* CreateDirectClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) override;
    double GetIntrinsicDlf(LPCTSTR lpszSubsystem, int nBand) override;
    int GetIntrinsicDlfs(LPCTSTR lpszSubsystem, double* pValues, int nCount) override;
    CHSEADlfFunction* CreateIntrinsicDlfFunction(LPCTSTR lpszSubsystem) override;
    // The CLF spectrum of the pair, the total-DLF and the intrinsic-DLF spectrum of a subsystem
    // from the loss-factor matrix, each made a child of the model (SEAModelPairs.cpp).
    CHSEAClfFunction* GetClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) override;
    CHSEADlfFunction* GetDlfFunction(LPCTSTR lpszSubsystem) override;
    CHSEADlfFunction* GetSubsystemFunction(LPCTSTR lpszSubsystem) override;
    double GetTotalDlf(LPCTSTR lpszSubsystem, int nBand) override;
    int GetTotalDlfs(LPCTSTR lpszSubsystem, double* pValues, int nCount) override;
    CHSEADlfFunction* CreateTotalDlfFunction(LPCTSTR lpszSubsystem) override;
    double GetModalDensity(LPCTSTR lpszSubsystem, int nBand) override;
    int GetModalDensities(LPCTSTR lpszSubsystem, double* pValues, int nCount) override;
    double GetWaveNumber(LPCTSTR lpszSubsystem, int nBand) override;
    int GetWaveNumbers(LPCTSTR lpszSubsystem, double* pValues, int nCount) override;
    // The connection flags from M and n: 1 where |M/n| >= 1e-19.
    BOOL Recompute() override;
    BOOL RecomputeConnections() { return Recompute(); }
    // The text form: the data-set header, then M, n and the wave numbers.
    BOOL WriteTextHeader(CStdioFile& file) override;
    BOOL ReadTextHeader(CStdioFile& file) override;

    // ---- operations the derived models refine ---------------------------------------------------
    virtual double GetMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, BOOL bMirror);
    virtual int GetMaxClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, BOOL bMirror);
    // Bands, subsystem table and clones of M, n and the wave numbers of the other data set (an
    // SEA model, or a data set of an older project that carries those children).
    virtual int CopyFrom(CHSEAData* pOther);
    // The other model's values of M, n and the wave numbers, by subsystem names.
    virtual int CopyValuesFrom(CSEAModelData* pOther);
    // A copy (not attached) of the element's first child of that kind over this model's table.
    virtual CHSEAMatrixFunction* CloneMatrix(CMElement* pElement, int nID);
    virtual CHSEAVectorFunction* CloneVector(CMElement* pElement, int nID);
    // The matrix the solver takes for a source: the loss-factor matrix here.
    virtual CHSEAMatrixFunction* GetSolverMatrix(LPCTSTR lpszSource);
    virtual double GetModeCount(LPCTSTR lpszSubsystem, int nBand);
    virtual int GetModeCounts(LPCTSTR lpszSubsystem, double* pValues, int nCount);
    // The base applies nothing.
    virtual int ApplyUpdate(UPDATE* pUpdate, int nFlag);
    virtual int ApplyUpdateLog(CUpdateLog* pLog);
    // Fills the function's mass-law CLF spectra, one per plate; the base fills nothing (0).
    virtual int CalcRadiationClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, CModelData* pModel,
                                  CMassLawClfFunction* pFunction);
    // Takes the other model's values of M, n and the wave numbers for the subsystems both have;
    // 0 when a part is missing or the band counts differ.
    virtual int IsSameStructure(CSEAModelData* pOther);

    // ---- model changes ----------------------------------------------------------------------------
    // Gives every pair that the other model couples and this one does not a tiny coupling, one
    // update log per band that needs one; 0 when the models differ in shape or a log is refused.
    virtual int AdjustToModel(CSEAModelData* pOther);
    // Zeroes the couplings of the two subsystems (with the "-E" and "-S" waves of a structure
    // of a three-wave model) in both directions, in one band or all (-1); the diagonal stays.
    virtual int Disconnect(LPCTSTR lpszA, LPCTSTR lpszB, int nBand);
    // Gives the receiver the loss factors of the source in one band or all (-1): its CLFs to and
    // from every other subsystem, its CLF towards the source (the source's towards it) and its
    // total DLF, carried over through the modal densities of both (SEAModelPairs.cpp). A band
    // where the source's modal density is 0 stays as it was. 0 (reported) when a name is not
    // in the matrix or both are one subsystem. The caller recomputes the model.
    virtual int CopySubsystemPairValues(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand);
    // Takes the other model's subsystems and coupling topology, keeping this model's loss
    // factors where both have them; a pair coupled only in the other gets a CLF of 1e-20.
    virtual int MergeModel(CSEAModelData* pOther, int nFlag);
    // The maximum CLFs from a to b (base names) estimated from the project's experimental data:
    // count values and 1, or zeros and 0 when no estimate can be made.
    virtual int EstimateMaxClfs(LPCTSTR lpszA, LPCTSTR lpszB, double* pValues, int nCount, BOOL bUseMeasured);
    // One band of that estimate; 0.0 when it fails.
    virtual double EstimateMaxClf(LPCTSTR lpszA, LPCTSTR lpszB, int nBand, BOOL bUseMeasured);
    // One record (band -1 for all) applied through a new log, then the connections recomputed;
    // TRUE when the model kept the log.
    virtual BOOL UpdateModel(LPCTSTR lpszName1, LPCTSTR lpszName2, int nBand, int nType, double dValue,
                             LPCTSTR lpszComments);
    // Applies a log handed in by a client (who keeps its own reference), then recomputes the
    // connections; the model's list takes a reference of its own when it keeps the log.
    virtual BOOL ApplyUpdateLogObject(CUpdateLog* pLog);

    // ---- mass-law CLFs and trims (SEAModelTrims.cpp) ------------------------------------------
    // A new mass-law CLF function (kind 47, over the model's bands; the caller owns it) over the
    // plates that the project's imported model puts between the two subsystems, filled by
    // CalcRadiationClfs. Null without an imported model (reported), without plates between them
    // or when the fill fails.
    CMassLawClfFunction* CreateMassLawClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver);
    // The child of kind 45; null when none.
    CTrimDatabase* GetTrimDatabase();
    // The model's trim database (made and attached when missing) rebuilt from the imported model;
    // null for a null model.
    CTrimDatabase* UpdateTrimDatabase(CModelData* pModel);
    // The model's trim database as it stands, or one made from the imported model and attached
    // when the model has none; null when there is none and no imported model is given.
    CTrimDatabase* CreateTrimDatabase(CModelData* pModel);
    // The changes that the new trims bring, for every shell whose trims differ from the model's
    // trim database: mass-law CLFs between the shell's two cavities into pMassLawClfs, the
    // shell's radiation CLFs into its cavities scaled by the trimmed transmission into
    // pRadiationClfs, and the DLFs the trims add to the cavities into pIntrinsicDlfs. 0 without a
    // trim database of the model or when a plate between two cavities has no map set in the new
    // trims (the data sets keep what was added); 1 otherwise.
    int ApplyTrims(CTrimDatabase* pNewTrims, CHSEAGeneralData* pRadiationClfs, CHSEAGeneralData* pMassLawClfs,
                   CHSEAGeneralData* pIntrinsicDlfs, BOOL bFine);

    // ---- update logs ------------------------------------------------------------------------------
    // Keeps the log (with the reference it comes with) under the next update number and
    // appends its text to the project's update log file; a file that cannot be written is
    // reported and the log stays kept.
    void AddUpdateLog(CUpdateLog* pLog);
    // The newest log for a negative band, else the newest one with a record of the band.
    CUpdateLog* FindUpdateLog(int nBand) const;
    // The model's update-log window: shown (made when there is none), told of a new log
    // (message 0x2400), switched to a band (message 0x240F, a blocking send that the automatic
    // process's worker may make) and closed. Nothing when the model has no window.
    BOOL ShowUpdateLogDlg(CWnd* pParent);
    void RefreshUpdateLogDlg();
    void SetUpdateLogDlgBand(int nBand);
    void CloseUpdateLogDlg();
    int GetLastUpdateNumber(int nBand) const;
    // FALSE (reported) when the update log file cannot be opened or written.
    BOOL WriteUpdateLogText(CUpdateLog* pLog);
    int AdjustMatrixToModel(CHSEAMatrixFunction* pOtherMatrix, CHSEAVectorFunction* pOtherDensity);

    // ---- CLF modifiers ----------------------------------------------------------------------------
    // The names of the modifier list, each once; gives the count.
    int FillModifySubsystemTable(CHSEASubsystemTable* pTable) const;
    // An entry holds a as first and b as second name (names as given).
    BOOL IsModifySubsystem(LPCTSTR lpszA, LPCTSTR lpszB) const;
    // Mode 0x01 direct entries (either order), 0x10 global entries (a to b), 0x11 both; the
    // names are taken without their wave suffixes.
    BOOL IsModifyClf(LPCTSTR lpszA, LPCTSTR lpszB, BYTE nMode = 0x11) const;
    // Every off-diagonal entry (bAll) or every non-zero one becomes -value·n of its column.
    BOOL InitClf(double dValue, BOOL bAll);

    // ---- state ----------------------------------------------------------------------------------
    int GetUpdateFlag() const { return m_nUpdateFlag; }
    void SetUpdateFlag(int nFlag) { m_nUpdateFlag = nFlag; }
    int GetUpdateModelType() const { return m_nUpdateModelType; }
    void SetUpdateModelType(int nType) { m_nUpdateModelType = nType; }
    CModClfList* GetModClfList() const { return m_pModClfList.get(); }
    int GetUpdateLogCount() const { return static_cast<int>(m_UpdateLogs.size()); }
    CUpdateLog* GetUpdateLog(int nIndex) const;
    CTreeNode* GetTreeNode() override { return m_pTreeRoot; }
    // The 1 W modal-energy cache; created and added when the model has none.
    C1WModalEnergyGroup* GetModalEnergyGroup();
    C1WModalEnergyGroup* FindModalEnergyGroup();
    // The cached 1 W solutions (one vector of kind 52 per source, named with the source's full
    // name), safe to use from the worker thread and the user-interface thread: every operation
    // holds the cache lock (Lock1WModalEnergies), also around the group's creation. A vector is
    // used only in the bands where the model's solve stamps (GetSolveStamps) are still those
    // it was solved for; the group keeps them (C1WModalEnergyGroup).
    int Get1WModalEnergyCount();
    // Null out of range or for a child of another class; whether it is current is not checked.
    CHSEAVectorFunction* Get1WModalEnergy(int nIndex);
    // The vector of the source (name compared without regard to case) when it is current in
    // every band; null when there is none or it is not current. One that is not current is
    // dropped from the group on the user-interface thread (the views are told first); a worker
    // leaves it to be solved again in place.
    CHSEAVectorFunction* Find1WModalEnergy(LPCTSTR lpszSource);
    // The found vector whether current or not, or a new zeroed one over the model's table and
    // bands, added (current in no band).
    CHSEAVectorFunction* FindOrAdd1WModalEnergy(LPCTSTR lpszSource);
    // Copies the vector's values into the source's cached vector and takes it as solved for
    // the model as it is now: 1 on success, 0 for a null name or vector or when the subsystem
    // counts differ.
    int Store1WModalEnergy(LPCTSTR lpszSource, CHSEAVectorFunction* pVector);
    // The source's cached vector whether current or not (null when none), with the bands in
    // which it is not current for the stamps given (1 in pStale, one entry per stamp); gives
    // the count of those bands. A vector read with the project takes the stamps while the
    // model is as read.
    CHSEAVectorFunction* Find1WModalEnergyBands(LPCTSTR lpszSource, const std::vector<std::uint64_t>& stamps,
                                                std::vector<int>& stale, int& nStale);
    // Copies the bands marked in pBands from the solution into the source's cached vector
    // (made, or fitted to the model's bands and table, when needed) and records their stamps.
    // The vector, or null for a solution over another subsystem count.
    CHSEAVectorFunction* Store1WModalEnergyBands(LPCTSTR lpszSource, CHSEAVectorFunction* pSolution,
                                                 const std::vector<std::uint64_t>& stamps,
                                                 const std::vector<int>& bands);
    // The bands stored into the 1 W cache of this model since it was made (each one a band
    // solved with 1 W at a source).
    int Get1WStoredBandCount() const { return m_n1WStoredBands; }
    // The lock of every model's 1 W cache; hold it while reading cached vectors.
    static std::unique_lock<std::recursive_mutex> Lock1WModalEnergies();

    // ---- what solves start from ----------------------------------------------------------------
    // The stamp of each band of the system that a solve with input at the source starts from:
    // the solver matrix for the source (GetSolverMatrix), the band centre and the matrix's
    // subsystem names. One entry per band of the model; empty without a solver matrix. Every
    // change of the loss factors, modal densities, bands or table that reaches the matrix
    // changes the band's stamp, whichever way it was made.
    void GetSolveStamps(LPCTSTR lpszSource, std::vector<std::uint64_t>& stamps);
    // The same for a solver matrix at hand (the caller holds the cache lock).
    void StampSolverMatrix(CHSEAMatrixFunction* pMatrix, std::vector<std::uint64_t>& stamps);

    // Copies by subsystem names, every band: 0 when the band counts differ.
    static int CopyMatrixValuesByName(CHSEAMatrixFunction* pTarget, CHSEAMatrixFunction* pSource);
    static int CopyVectorValuesByName(CHSEAVectorFunction* pTarget, CHSEAVectorFunction* pSource);

    // The data-set part, the children, the update logs, the CLF modifier list, the update model
    // type and the tree root; older schemas as they were stored.
    void Serialize(CArchive& ar) override;

protected:
    // Mixes into each band's key (one per band Recompute makes) what a derived model adds to
    // the band's connection flags after Recompute, so that a band whose additions change is
    // made again. The base adds nothing.
    virtual void AddConnectionKeys(std::vector<std::uint64_t>& keys);
    // M and n fetched with their messages (n first); FALSE when either is missing.
    BOOL FetchMatrixAndDensity(CHSEAMatrixFunction*& pMatrix, CHSEAVectorFunction*& pDensity);
    // The band count of M (its frequency count).
    static int GetMatrixBandCount(CHSEAMatrixFunction* pMatrix);
    // Gives every spectrum child over the model's table that table again (after loading).
    void AttachChildTables();
    // After loading: the 1 W group (made empty when the model has none) with its vectors on the
    // model's table.
    void Settle1WModalEnergies();
    // Drops the cached solver matrix.
    void FreeSolverMatrix();

    // The estimate's rules and their inputs (see EstimateMaxClfs).
    int EstimateByReceiverDlf(IHSEAExperimentalData* pDaq, const CString& strA, const CString& strB, double* pValues,
                              int nCount, BOOL bUseMeasured);
    int EstimateStructureToAcoustic(IHSEAExperimentalData* pDaq, const CString& strA, const CString& strB, double* pValues,
                                    int nCount, BOOL bUseMeasured);
    BOOL GetTotalDlfsForEstimate(IHSEAExperimentalData* pDaq, const CString& strName, std::vector<double>& values,
                                 BOOL bUseMeasured);
    BOOL GetEnergyRatiosForEstimate(IHSEAExperimentalData* pDaq, const CString& strA, const CString& strB,
                                    std::vector<double>& ratios);

    // ---- automation -----------------------------------------------------------------------------
    // A frequency argument: a real number is a band centre, anything converting to a long a
    // band index; raises the dispatch errors for the position.
    int FrequencyArgumentToBand(const VARIANT& frequency, int nPosition);
    BOOL ApplySingleUpdate(LPCTSTR lpszName1, LPCTSTR lpszName2, int nType, int nBand, double dValue,
                           LPCTSTR lpszName3);
    BOOL AutoGetUpdateFlag();
    void AutoSetUpdateFlag(BOOL bFlag);
    LONG AutoGetUpdateModelType();
    void AutoSetUpdateModelType(LONG nType);
    IDispatch* AutoGetSolverMatrix();
    IDispatch* AutoGetTreeNode();
    VARIANT AutoGetMaxClf(LPCTSTR lpszSource, LPCTSTR lpszTarget, const VARIANT& frequency, const VARIANT& flag);
    BOOL AutoUpdateModel1(LPCTSTR lpszName1, LPCTSTR lpszName2, const VARIANT& frequency, LONG nType, double dValue,
                          const VARIANT& comment);
    BOOL AutoUpdateModel2(IDispatch* pLog);
    IDispatch* AutoCreateUpdateLog();
    void AutoDeleteAllModifyClfs();
    BOOL AutoIsModifyClf(LPCTSTR lpszSource, LPCTSTR lpszTarget, const VARIANT& kind);
    BOOL AutoIsModifySubsystem(LPCTSTR lpszA, LPCTSTR lpszB);
    BOOL AutoAddModifyClf(LPCTSTR lpszSource, LPCTSTR lpszTarget, const VARIANT& kind);
    IDispatch* AutoGetModifySubsystemList();
    BOOL AutoDisconnect(LPCTSTR lpszA, LPCTSTR lpszB, const VARIANT& band);
    BOOL AutoUpdateDirectClf(LPCTSTR lpszSource, LPCTSTR lpszTarget, LONG nBand, double dValue);
    BOOL AutoUpdateGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszTarget, LONG nBand, double dValue,
                             const VARIANT& inputSource);
    BOOL AutoUpdateTotalDlf(LPCTSTR lpszSubsystem, LONG nBand, double dValue);
    BOOL AutoUpdateModalDensity(LPCTSTR lpszSubsystem, LONG nBand, double dValue);
    BOOL AutoInitClf(double dValue, BOOL bAll);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualSEAModelData, ISEAModelData)
        STDMETHOD(get_UpdateFlag)(VARIANT_BOOL* pFlag) override;
        STDMETHOD(put_UpdateFlag)(VARIANT_BOOL flag) override;
        STDMETHOD(get_SolverMatrix)(IMatrixFunc** ppMatrix) override;
        STDMETHOD(get_Reserved)(IDispatch** ppResult) override;
        STDMETHOD(get_UpdateModelType)(LONG* pType) override;
        STDMETHOD(put_UpdateModelType)(LONG type) override;
        STDMETHOD(get_TreeNode)(ITreeNode** ppNode) override;
        STDMETHOD(GetMaxClf)(BSTR source, BSTR target, VARIANT frequency, VARIANT flag, VARIANT* pResult) override;
        STDMETHOD(UpdateModel1)(BSTR name1, BSTR name2, VARIANT frequency, LONG type, double value, VARIANT comment,
                                VARIANT_BOOL* pResult) override;
        STDMETHOD(UpdateModel2)(IDispatch* pLog, VARIANT_BOOL* pResult) override;
        STDMETHOD(CreateUpdateLog)(IUpdateLog** ppLog) override;
    END_DUAL_INTERFACE_PART(DualSEAModelData)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_ISEAModelData)

    int m_nUpdateFlag = 0;
    CHSEAMatrixFunction* m_pSolverMatrix = nullptr;  // owned (one reference)
    int m_nUpdateModelType = 2;
    CTreeNode* m_pTreeRoot = nullptr;                // one reference
    std::vector<CUpdateLog*> m_UpdateLogs;           // one reference each, oldest first
    std::unique_ptr<CModClfList> m_pModClfList;
    int m_n1WStoredBands = 0;

private:
    // Takes a cached vector that is not current out of the group (views told first).
    void Drop1WModalEnergy(CHSEAVectorFunction* pVector);
    // Drops every cached vector that is not current in all bands.
    void Drop1WModalEnergiesNotCurrent();
    // Per band of a vector read with the project, 1 where it solves the model's system with
    // 1 W at the source now (CMatrixSolver::CheckBands), else 0; empty without a solver matrix.
    void CheckReadSolution(LPCTSTR lpszSource, CHSEAVectorFunction* pVector, std::vector<int>& current);

    void Construct();
};
