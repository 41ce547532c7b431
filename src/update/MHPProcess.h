// CMHPProcess: the manual hybrid process on one solved result of a Hybrid SEA model at one band.
// It keeps the chosen targets with their errors (the calculated minus the measured modal-energy
// ratio from the source, in dB, less an offset), the source's input group and the results that
// belong to it, the modifications of the CLFs into each target (one batch per target, a new
// batch replacing the old) and the transmission-CLF records of the band. Apply changes the
// model through a CAHPModelUpdater: a negative modal energy can be undone, and targets whose
// error changed sign beyond the tolerance have their modifications halved and applied again.
//
// Nothing is applied while an automatic hybrid process runs (message IDS_AHP_RUNNING). The
// questions of Apply are virtual, so that a caller or a test can answer them.
#pragma once

#include <vector>

#include "core/SubsystemTable.h"
#include "platform/base/String.h"
#include "solver/UpdateLog.h"
#include "update/MHPRoutines.h"

class CHSEAModelData;
class CHSEAResultData;

// One chosen target.
struct tagMHPTARGET {
    CString strTarget;  // without wave sign
    CString strSource;  // the source when the target was added
    double dError = 0.0;  // dB after the offset; CGfxCalc::NoValue when it cannot be computed
    int nMode = -1;       // -1 until modifications arrive, then the mode the table used
};

class CMHPProcess {
public:
    enum : UINT {
        IDS_NO_TARGETS = 7679,
        IDS_APPLY_FAILED = 7384,
        IDS_UNDO_NEGATIVE = 7726,
        IDS_RETRY_OVERSHOOT = 7694,
        IDS_AHP_RUNNING = 8217,
        IDS_TR_CLF_NAME = 8162,
    };
    // What ApplyUpdates did.
    enum EApplied { kNotApplied = 0, kApplied = 1, kUndone = 2 };

    CMHPProcess();
    virtual ~CMHPProcess();
    CMHPProcess(const CMHPProcess&) = delete;
    CMHPProcess& operator=(const CMHPProcess&) = delete;

    // ---- set-up, in the order the opener calls them --------------------------------------------
    // Keeps the result, its Hybrid SEA model (null for another model) and every result of that
    // model in the project.
    void SetResultData(CHSEAResultData* pResult);
    // Keeps the band; the mirror flag follows the band's process method (0, 1 or 2).
    void SetBand(int nBand);
    void SetNetworkName(LPCTSTR lpszName) { m_strSource = lpszName ? lpszName : ""; }
    // The targets become the table's names, in order (source: the current one, error 0, mode -1).
    void AddTargets(const CHSEASubsystemTable& names);
    // Appends the name unless it is a target already; TRUE when appended.
    BOOL AppendTarget(LPCTSTR lpszName);
    void RemoveTarget(int nIndex);

    // ---- reads --------------------------------------------------------------------------------
    CHSEAResultData* GetResultData() const { return m_pResult; }
    CHSEAModelData* GetModelData() const { return m_pModel; }
    int GetBand() const { return m_nBand; }
    const CString& GetSource() const { return m_strSource; }
    BOOL GetMirrorFlag() const { return m_bMirror; }
    const std::vector<tagMHPTARGET>& GetTargets() const { return m_Targets; }
    const std::vector<CHSEAResultData*>& GetGroupInputs() const { return m_GroupInputs; }
    const std::vector<CHSEAResultData*>& GetModelResults() const { return m_ModelResults; }
    const CString& GetGroupLabel() const { return m_strGroupLabel; }
    CUpdateLog& GetCollectedUpdates() { return m_Collected; }
    std::vector<CMHPTrClf>& GetTrClfs() { return m_TrClfs; }
    // The index of the target of that name (exact), -1 when none.
    int FindTarget(LPCTSTR lpszName) const;

    // ---- the candidate restriction ------------------------------------------------------------
    // TRUE with the restriction off, for the chosen cavity, and for a pair of the model's CLF
    // modification list.
    BOOL IsTargetCandidate(LPCTSTR lpszSource, LPCTSTR lpszName) const;
    // TRUE with the restriction off; else when the list holds the pair (either kind) and no
    // transmission-CLF record exists for it.
    BOOL IsModifiableClf(LPCTSTR lpszFrom, LPCTSTR lpszTarget);
    // Whether the target list shows the target: with the restriction on, only the candidates
    // for the source; the others stay targets, listed again when the restriction goes.
    BOOL IsListedTarget(const tagMHPTARGET& target) const;

    // ---- errors and groups --------------------------------------------------------------------
    // The group label ("***", "FRONT", "REAR", "CENTER", "Ac" or "Unknown") and the group inputs:
    // the model's results whose source is a group member, the source's first; only the dialog's
    // result when the source is in no group. Nothing happens without a source.
    void FindSourceGroup();
    // Every target's error from the result at the band, less the offset; the source's is 0 less
    // the offset; a missing one stays CGfxCalc::NoValue.
    void CalcTargetErrors();

    // ---- modifications ------------------------------------------------------------------------
    // The target's mode (when it is a target), its earlier batch removed, copies of the log's
    // records appended.
    void AddTargetUpdates(LPCTSTR lpszTarget, const CUpdateLog& log, int nMode);
    // Removes the collected records whose second name is the target (with or without its sign).
    void RemoveTargetUpdates(LPCTSTR lpszTarget);
    // Applies the collected modifications (see the file comment). The collection is emptied
    // unless the model refused them or their undo was chosen.
    EApplied ApplyUpdates();
    // The records of the last application that stayed in the model, with the old values the
    // model filled in (empty after a refusal or an undo).
    const std::vector<UPDATE>& GetLastApplied() const { return m_LastApplied; }
    // The indexes of the mode-0 targets whose new error (less the offset) has the other sign
    // than the one they had and exceeds the tolerance; targets without an error either way are
    // left out.
    virtual std::vector<int> FindConflicts();
    // Each collected new value becomes the mean of its old and new value.
    void HalveUpdates();

    // ---- transmission CLFs --------------------------------------------------------------------
    // The records of every CLF spectrum of the project's transmission-CLF data (kind 95, named
    // by string 8162) at the band.
    void LoadTrClfs();
    // Writes the changed records into their spectra; with the mirror flag the mirror pair's
    // record follows.
    void StoreTrClfs();
    void MirrorTrClf(CMHPTrClf& record);
    // The record of the pair (names without wave suffix, either order); null when none.
    CMHPTrClf* FindTrClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond);

    // Settings the dialog exchanges with its controls.
    float m_fTolerance = 1.0f;
    float m_fErrorOffset = 0.0f;
    int m_nRestrict = 0;
    CString m_strCavity;

protected:
    // Yes/No 7726; IDYES undoes.
    virtual int AskUndoNegative();
    // OK/Cancel 7694; IDOK halves and applies again.
    virtual int AskRetryOvershoot();
    virtual void ShowMessage(UINT nID);

private:
    std::vector<UPDATE> m_LastApplied;
    // One application: kApplied, kNotApplied (refused), kUndone; bRetry asks for another round
    // with the halved modifications of the conflicting targets.
    EApplied ApplyOnce(BOOL& bRetry);
    // The direct CLFs the model also changes on the mirror pairs, with their values now.
    std::vector<UPDATE> MirrorValuesBefore() const;
    void RestoreMirrors(const std::vector<UPDATE>& before);

    CHSEAResultData* m_pResult = nullptr;
    CHSEAModelData* m_pModel = nullptr;
    int m_nBand = 0;
    BOOL m_bMirror = FALSE;
    CString m_strSource;
    CString m_strGroupLabel;
    std::vector<tagMHPTARGET> m_Targets;
    std::vector<CHSEAResultData*> m_GroupInputs;
    std::vector<CHSEAResultData*> m_ModelResults;
    CUpdateLog m_Collected;
    std::vector<CMHPTrClf> m_TrClfs;
};

// The name prefix of the transmission-CLF data sets: string 8162 without its placeholder
// ("[%s]", or a plain "%s" where the text has no brackets).
CString MhpTrClfDataPrefix();
