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

#include <memory>
#include <vector>

#include "core/HSEAData.h"
#include "core/TreeNode.h"

class CHSEAMatrixFunction;
class CHSEAVectorFunction;
class CModClfList;
class CModelData;
class CMassLawClfFunction;
class CUpdateLog;
class CDlgUpdateLog;
class C1WModalEnergyGroup;
struct UPDATE;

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
    // Bands, subsystem table and clones of M, n and the wave numbers of the other model.
    virtual int CopyFrom(CSEAModelData* pOther);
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
    virtual int CalcRadiationClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, CModelData* pModel,
                                  CMassLawClfFunction* pFunction);
    // Takes the other model's values of M, n and the wave numbers for the subsystems both have;
    // 0 when a part is missing or the band counts differ.
    virtual int IsSameStructure(CSEAModelData* pOther);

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

    // Copies by subsystem names, every band: 0 when the band counts differ.
    static int CopyMatrixValuesByName(CHSEAMatrixFunction* pTarget, CHSEAMatrixFunction* pSource);
    static int CopyVectorValuesByName(CHSEAVectorFunction* pTarget, CHSEAVectorFunction* pSource);

    // The data-set part, the children, the update logs, the CLF modifier list, the update model
    // type and the tree root; older schemas as they were stored.
    void Serialize(CArchive& ar) override;

protected:
    // M and n fetched with their messages (n first); FALSE when either is missing.
    BOOL FetchMatrixAndDensity(CHSEAMatrixFunction*& pMatrix, CHSEAVectorFunction*& pDensity);
    // The band count of M (its frequency count).
    static int GetMatrixBandCount(CHSEAMatrixFunction* pMatrix);
    // Gives every spectrum child over the model's table that table again (after loading).
    void AttachChildTables();
    // Drops the cached solver matrix.
    void FreeSolverMatrix();

    int m_nUpdateFlag = 0;
    CHSEAMatrixFunction* m_pSolverMatrix = nullptr;  // owned (one reference)
    CDlgUpdateLog* m_pUpdateLogDlg = nullptr;
    int m_nUpdateModelType = 2;
    CTreeNode* m_pTreeRoot = nullptr;                // one reference
    std::vector<CUpdateLog*> m_UpdateLogs;           // one reference each, oldest first
    std::unique_ptr<CModClfList> m_pModClfList;

private:
    void Construct();
};
