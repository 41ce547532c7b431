// CUpdateSteps: the manual CLF/DLF update of one subsystem (the donee) of a Hybrid SEA model at
// one band, as the update window drives it. It lists the partners (the subsystems connected to
// the donee), ranks them by their outflow CLF (direct plus global), gathers the limits beside
// them (the measured total DLF and the largest CLF each pair may take) and makes the changes:
// each change is a guarded step (CSafeUpdate checks it and turns it into UPDATE records, the
// model applies them, and a step that would leave the donee's internal DLF not positive is put
// back). Accepted steps form the history, which can be undone step by step; the commit hands
// one update log of every changed quantity (from its value before the first step to its last)
// to the project.
//
// A record the model also applies to the mirrored pair (a side "-L" / "-R" counterpart) keeps a
// record of that mirror change in its step, so a rollback, an undo and the commit reach the
// mirror too. All operations run on the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/SubsystemTable.h"
#include "platform/base/String.h"
#include "update/SafeUpdate.h"

class CGClfData;
class CHSEADaqData;
class CHSEAModelData;
class CHSEAResultData;
class CUpdateLog;
class CWnd;
struct UPDATE;

class CUpdateSteps {
public:
    // Message ids.
    enum : UINT {
        IDS_CANCEL_UPDATES = 7373,   // question: undo every change and close
        IDS_ESTIMATE_GLOBAL = 7380,  // question: estimate the global CLF from the measured ER
        IDS_IDLF_NOT_POSITIVE = 8057,
        IDS_NO_MEASURED_ER = 8065,   // %s, %s: the pair
        IDS_ER_RULE_NOT_DEFINED = 8066,  // %s, %s, %g: a CLF or an energy ratio of 0
    };
    // The limit on the halvings of a global CLF in the negative-energy check, and its floor.
    static constexpr int kMaxHalvings = 60;
    static constexpr double kGlobalClfFloor = 1e-20;

    // One applied record and the number of the step that applied it.
    struct CUdInfo {
        std::unique_ptr<UPDATE> pUpdate;
        int nStep = -1;
    };

    // pNetworkName: the input-power subsystem of the network diagram (global CLFs are looked up
    // for it); lpszDonee: the subsystem edited (any wave suffix; a structure is edited through
    // its flexural field).
    CUpdateSteps(CHSEAResultData* pResult, LPCTSTR lpszDonee, LPCTSTR lpszNetworkName);
    virtual ~CUpdateSteps();
    CUpdateSteps(const CUpdateSteps&) = delete;
    CUpdateSteps& operator=(const CUpdateSteps&) = delete;

    // ---- state -----------------------------------------------------------------------------------
    CHSEAModelData* GetModel() const { return m_pModel; }
    CHSEAResultData* GetResult() const { return m_pResult; }
    BOOL IsUsable() const { return m_pModel && m_pGClf; }
    const CString& GetDonee() const { return m_strDonee; }
    const CString& GetSource() const { return m_strSource; }
    int GetBandCount() const { return m_nBands; }
    double GetFrequency(int nBand) const;
    int GetBand() const { return m_nBand; }
    void SetCurrentBand(int nBand) { m_nBand = nBand; }
    int GetPartnerCount() const { return m_Partners.GetCount(); }
    // The partner of rank r (full name); empty out of range.
    CString GetPartner(int nRank) const;
    const std::vector<int>& GetRankOrder() const { return m_Rank; }
    // Entry 0 the measured total DLF of the donee, r + 1 the cap of the partner of rank r; 0 none.
    const std::vector<float>& GetLimits() const { return m_Limits; }
    const std::vector<CUdInfo>& GetHistory() const { return m_History; }
    int GetStepCount() const { return m_nStepCounter; }
    CSafeUpdate& GetGuard() { return m_Guard; }

    // The values the window shows and edits.
    int m_nSelectedRank = 0;    // -1 the donee's total-DLF row
    int m_nSelectedSeries = 0;  // 0 direct CLF / total DLF, 1 global CLF
    BOOL m_bFirstEdited = FALSE;
    BOOL m_bSecondEdited = FALSE;
    CString m_strFirstValue;
    CString m_strSecondValue;
    double m_dScale = 1.0;
    CString m_strComment;

    // Called after an accepted step asked for a refresh, and after a rollback (outflow only).
    std::function<void()> onRefresh;
    std::function<void()> onRolledBack;

    // ---- model values (missing: -3.4028235e38) -------------------------------------------------
    double GetClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, int nBand) const;
    double GetTdlf(LPCTSTR lpszName, int nBand) const;
    double GetIdlf(LPCTSTR lpszName, int nBand) const;
    double GetGlobalClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, int nBand) const;
    // Whether the model has the subsystem (full name).
    BOOL HasSubsystem(LPCTSTR lpszName) const;
    // max(0, direct) + max(0, global) of donee to the partner.
    double GetOutflow(LPCTSTR lpszPartner, int nBand) const;

    // ---- partners, ranking, limits --------------------------------------------------------------
    void CollectPartners(int nBand);
    void RankPartners(int nBand);
    void CollectLimits(int nBand);
    // The rank of the partner (full name); -1 when it is none.
    int FindRank(LPCTSTR lpszName) const;

    // ---- steps ----------------------------------------------------------------------------------
    // Type 0 direct CLF, 1 global CLF, 2 total DLF of ss1 (ss2 empty), 4 internal CLF.
    virtual BOOL ApplyGuardedUpdate(LPCTSTR lpszSS1, LPCTSTR lpszSS2, int nType, int nBand, double dValue, BOOL bRefresh,
                            BOOL bShowMessages);
    BOOL ApplyEdits(int nRank, int nBand);
    // The direct CLF to the partner of the rank that moves its computed energy ratio onto the
    // measured one. The computed ratios are the result's until this window has made a step; after
    // one they come from a band solve of the model as it stands, with the result's input power
    // (the result itself is solved again only by the commit).
    BOOL UpdateClfFromEr(int nRank, int nBand);
    // The ratios E[donee] / E[source] and E[partner] / E[source] at the band of the model as it
    // stands, solved with the result's input power; FALSE when the band does not solve.
    BOOL SolveCurrentRatios(LPCTSTR lpszSource, LPCTSTR lpszDonee, LPCTSTR lpszPartner, int nBand, double& dDonee,
                            double& dPartner);
    BOOL UpdateGlobalClfFromEr(int nRank, int nBand);
    double EstimateGlobalClf(LPCTSTR lpszDonee, LPCTSTR lpszPartner, int nBand);
    // The halving of the global CLF while the result has negative energies at the band; the
    // value reached in dGlobal. FALSE when the solve failed.
    BOOL ReduceGlobalClfForSource(CHSEAResultData* pResult, const std::vector<int>& mask, int nBand, LPCTSTR lpszDonee,
                                  LPCTSTR lpszPartner, double& dGlobal);
    BOOL ScaleInternalClfs(double dFactor, int nBand);
    void UndoLastStep();
    void UndoAllSteps();
    // The update log of the history: one record per quantity (old value before the first
    // change, new value the last).
    // A new log with one reference for the caller (InternalRelease).
    CUpdateLog* BuildUpdateLog() const;
    // The OK: hands the log to the project to keep (not applied again, nothing recalculated),
    // then has the project recalculate the model's results without the multiple-input-power
    // method. An empty history gives an empty log. When the project refuses the log, every
    // step is undone so the model matches its history and nothing is recalculated; FALSE then.
    BOOL Commit();

    // ---- what the window asks of the person (tests replace them) --------------------------------
    // IDOK or IDCANCEL.
    virtual int AskQuestion(UINT nID);
    virtual void ShowMessage(UINT nID, const CString& strText);
    // The project's measured data; reported when missing.
    virtual CHSEADaqData* GetMeasuredData();

protected:
    // Applies the record with the model's mirroring and adds the mirror change (when there is
    // one) to pMirrors.
    void ApplyRecord(UPDATE& record, std::vector<std::unique_ptr<UPDATE>>& mirrors);
    // The value that the model holds for the record's quantity; 0 for a missing global CLF.
    double ReadValue(const UPDATE& record) const;
    void ResetGuard(int nShowMessages);
    CString WithWaveSign(const CString& strName) const;

    CHSEAResultData* m_pResult = nullptr;
    CHSEAModelData* m_pModel = nullptr;
    CGClfData* m_pGClf = nullptr;
    CString m_strSource;
    CString m_strDonee;
    int m_nBands = 0;
    std::vector<double> m_Frequencies;
    int m_nBand = 0;
    CHSEASubsystemTable m_Partners;
    std::vector<int> m_Rank;
    std::vector<float> m_Limits;
    CSafeUpdate m_Guard;
    std::vector<CUdInfo> m_History;
    int m_nStepCounter = 0;
};
