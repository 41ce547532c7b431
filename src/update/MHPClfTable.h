// CMHPClfTable: the CLF modifications into one target of the manual hybrid process at one band.
// One row per subsystem coupled to the target (and the process's source): its direct and global
// CLF into the target, its total and internal DLF, the largest CLF the pair may take, its share
// of the net inflow and the proposed new CLFs. New CLFs come from the target's error (a factor
// 10^(-err/10), weighted by the share or not) or as a fraction of the maximum CLF; an increase
// of a direct CLF may use only the internal DLF above 1 % of the total DLF and stays below the
// maximum CLF less the global CLF. Plate-to-cavity changes keep the partner cavity's
// transmission CLF, and the transmission choice changes a cavity's transmission CLF itself.
// The changed CLFs become the UPDATE records of one update log.
//
// The rows are the caller's to show; invalid values are reported by message boxes and leave the
// rows alone.
#pragma once

#include <vector>

#include "platform/base/String.h"
#include "update/MHPRoutines.h"

class CHSEAModelData;
class CHSEAResultData;
class CMHPProcess;
class CUpdateLog;

// r = 10^(-err/10); with a share s >= 0: r·s for err > 0, r/s for err < 0, r for err = 0; r for
// a negative share.
double MhpCorrectionFactor(double dError, double dShare);

class CMHPClfTable {
public:
    enum : UINT { IDS_NO_PLATE_PATHS = 8184 };
    enum EMode { kByWeightedError = 0, kByError = 1, kByMaxClf = 2 };
    enum EChoice { kDirectAndGlobal = 0, kDirectOnly = 1, kGlobalOnly = 2, kTransmission = 3 };
    static constexpr int kCavityType = 6;
    static constexpr double kSmallestClf = 1e-20;

    // ---- set-up -------------------------------------------------------------------------------
    void SetBand(int nBand) { m_nBand = nBand; }
    void SetSource(LPCTSTR lpszSource) { m_strSource = lpszSource ? lpszSource : ""; }
    // The target without its wave sign; the signed name follows from the project.
    void SetTarget(LPCTSTR lpszTarget);
    void SetModelData(CHSEAModelData* pModel) { m_pModel = pModel; }
    void SetResultData(CHSEAResultData* pResult) { m_pResult = pResult; }
    void SetInputs(const std::vector<CHSEAResultData*>& inputs) { m_Inputs = inputs; }
    void SetErrorSettings(double dOffset, double dTolerance) {
        m_dOffset = dOffset;
        m_dTolerance = dTolerance;
    }
    // The manual process that answers the modifiable flags and keeps the transmission-CLF
    // records; null: every row is modifiable and no row has a record.
    void SetProcess(CMHPProcess* pProcess) { m_pProcess = pProcess; }

    int GetBand() const { return m_nBand; }
    const CString& GetTarget() const { return m_strTarget; }
    const CString& GetSignedTarget() const { return m_strSignedTarget; }
    const CString& GetSource() const { return m_strSource; }
    CHSEAModelData* GetModelData() const { return m_pModel; }
    CHSEAResultData* GetResultData() const { return m_pResult; }
    const std::vector<CHSEAResultData*>& GetInputs() const { return m_Inputs; }
    std::vector<tagMHPCLF>& GetRows() { return m_Rows; }
    int GetTargetType() const { return m_nTargetType; }

    // The rows of the subsystems coupled to the target at the band (the source added at the end
    // when missing), with their loss factors, maximum CLFs and shares, largest share first.
    // Empty without a coupled subsystem.
    void BuildRows();

    // ---- one row ------------------------------------------------------------------------------
    // New direct CLF f·DCLF within the internal-DLF and maximum-CLF bounds; "Invalid DCLF
    // modification (<1E-20)" and no change for f <= 1e-20; no change for DCLF <= 0.
    void SetDclf(int nRow, double f);
    // New global CLF f·GCLF (at least 1e-20), at most MAX less the new DCLF; no change for
    // GCLF <= 0.
    void SetGclf(int nRow, double f);
    // SetDclf; for a plate into a cavity target the partner cavity's direct CLF then keeps its
    // transmission CLF. The rows it changed besides nRow are added to pChanged.
    void SetDclfFactor(int nRow, double f, std::vector<int>* pChanged = nullptr);
    // The factor that keeps the partner's transmission CLF; 1 when it has none or has no plate
    // paths (message 8184).
    double CalcPartnerFactor(int nPartner);
    // The sum over the plates between the row's subsystem and the target of the plate rows' new
    // DCLF times DCLF(row → plate) / TDLF(plate).
    double CalcPlatePaths(int nRow);
    // The transmission choice for a cavity row with a transmission-CLF record.
    void ModifyTransmission(int nRow, double dError, int nMode);

    // ---- the commands -------------------------------------------------------------------------
    // Modes 0 and 1 (error text value err) and 2 (the ratio) on the checked rows; the zero-GCLF
    // floor applies to choice 2. FALSE when the ratio mode refused the ratio.
    BOOL Calculate(int nMode, int nChoice, double dError, double dRatio, BOOL bZeroGclfFloor,
                   const std::vector<BOOL>& checked);
    void ApplyByError(double dError, int nMode, int nChoice, const std::vector<BOOL>& checked);
    BOOL ApplyByRatio(double dRatio, int nChoice, const std::vector<BOOL>& checked);
    // Every row back to its current CLFs; the transmission-CLF records are reloaded.
    void Reset();
    // The error to correct estimated from the target's errors in every input (the inputs are
    // reordered by error, largest first).
    double EstimateError();
    // One record per changed factor (direct first); TRUE when the log holds any.
    BOOL BuildUpdateLog(CUpdateLog& log) const;

protected:
    virtual void ShowText(const CString& strText);

private:
    CMHPTrClf* FindTrClf(const tagMHPCLF& row) const;

    CString m_strTarget;
    CString m_strSignedTarget;
    int m_nTargetType = -1;
    CString m_strSource;
    int m_nBand = -1;
    CHSEAModelData* m_pModel = nullptr;
    CHSEAResultData* m_pResult = nullptr;
    CMHPProcess* m_pProcess = nullptr;
    std::vector<CHSEAResultData*> m_Inputs;
    std::vector<tagMHPCLF> m_Rows;
    double m_dOffset = 0.0;
    double m_dTolerance = 1.0;
};
