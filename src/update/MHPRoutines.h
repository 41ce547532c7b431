// What the manual hybrid process dialogs share: the transmission-CLF entry CMHPTrClf that edits
// both directions of one CLF spectrum at one band, the errors of a target in each result, sorted
// largest first with the results alongside, and the net inflows of power into a target from its
// neighbours, split into their direct and global CLF paths and sorted by share.
//
// Missing energies and CLFs count as 0 in the inflows; a missing error stays the missing-value
// mark (CGfxCalc::NoValue). Nothing here reports an error.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CHSEAClfFunction;
class CHSEAModelData;
class CHSEAResultData;

// One inflow into a target: the subsystem it comes from, its direct and global CLF into the
// target (current and proposed, both set to the current value here) and its share of the net
// inflow of power.
struct tagMHPCLF {
    CString strName;        // the subsystem the inflow comes from, as the caller names it
    CString strSignedName;  // the same with its wave sign; the name's when empty
    int nType = -1;         // the subsystem's type code (below 5 a structure, 6 a cavity)
    int nModifiable = 1;    // whether the CLF into the target may be changed
    double dDClf = 0.0;
    double dGClf = 0.0;
    double dTdlf = 0.0;     // total and internal DLF of the subsystem
    double dIdlf = 0.0;
    double dNewDClf = 0.0;
    double dNewGClf = 0.0;
    double dMax = 0.0;      // the largest CLF the pair may take; 0 or less: none
    double dDirectShare = 0.0;
    double dGlobalShare = 0.0;
    double dDClfFactor = 1.0;  // new / current direct and global CLF
    double dGClfFactor = 1.0;
};

// Both directions of one transmission-CLF spectrum at one band: the spectrum's values and the
// values being edited. The spectrum is not owned.
class CMHPTrClf {
public:
    CMHPTrClf() = default;

    void SetBand(int nBand) { m_nBand = nBand; }
    int GetBand() const { return m_nBand; }
    // Binds the spectrum and loads both edited values from it.
    void SetClfFunction(CHSEAClfFunction* pFunction);
    CHSEAClfFunction* GetClfFunction() const { return m_pFunction; }
    // The name of side 0 or 1 without its wave suffix; empty for another side or without
    // spectrum.
    CString GetName(int nSide) const;
    // For a name without wave suffix: 0 or 1 for the first side whose name without suffix
    // equals it exactly, else -1. For a name with a suffix: the spectrum's own index of the name.
    // -1 without spectrum.
    int MhpGetSubsystemIndex(LPCTSTR lpszName) const;
    // The spectrum's value in the direction at the band; 0 for another direction, a band it
    // lacks or without spectrum.
    double GetClf(int nDirection) const;
    // The edited value; other directions read 0 and are ignored on write.
    double GetValue(int nDirection) const;
    void SetValue(int nDirection, double dValue);
    // The edited values take the spectrum's values at the band.
    void LoadValues();
    // Writes each edited value that differs from the spectrum's into the spectrum: 1 when it
    // changed anything, else 0 (also without spectrum).
    int StoreValues();

    // ---- the names other callers know these by -----------------------------------------------
    void Load() { LoadValues(); }
    int Store() { return StoreValues(); }

private:
    double* ValuePtr(int nDirection) const;

    int m_nBand = 0;
    CHSEAClfFunction* m_pFunction = nullptr;
    double m_dValue0 = 0.0;
    double m_dValue1 = 0.0;
};

// The error of the target in each result at the band (the modal-energy-ratio error in dB less
// the offset), errors[i] for results[i]; the smallest and largest error that is not missing
// (+3.4028235e38 and -3.4028235e38 when none is). Then errors and results are sorted together,
// largest error first, missing errors last. Nothing happens for an empty result list.
void MhpCalcTargetErrors(LPCTSTR lpszTarget, int nBand, double dOffset, std::vector<CHSEAResultData*>& results,
                         std::vector<double>& errors, double& dMinimum, double& dMaximum);
// The entry's direct and global CLF into the target and its direct and global inflow of power
// (not below 0) at the band; the global CLF is taken from the result's global-CLF group of the
// source.
void MhpCalcInflow(LPCTSTR lpszTarget, CHSEAModelData* pModel, CHSEAResultData* pResult, LPCTSTR lpszSource, int nBand,
                   tagMHPCLF& entry);
// Every entry by MhpCalcInflow; when any power flows the inflows become shares of their sum
// (summing to 1); then MhpSortInflows. Nothing happens unless the result's model is a Hybrid SEA
// model.
void MhpCalcInflows(LPCTSTR lpszTarget, CHSEAResultData* pResult, int nBand, std::vector<tagMHPCLF>& entries);
inline void MhpCalcInflowShares(LPCTSTR lpszTarget, CHSEAResultData* pResult, int nBand, std::vector<tagMHPCLF>& entries) {
    MhpCalcInflows(lpszTarget, pResult, nBand, entries);
}
// Sorts by direct plus global share, largest first.
void MhpSortInflows(std::vector<tagMHPCLF>& entries);
