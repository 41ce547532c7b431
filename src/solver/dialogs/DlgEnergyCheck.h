// The negative-energy check of a solved result (template 20515): per band, the subsystems whose
// modal energy came out below 0. Callers show it only when CollectNegativeEnergies found any.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

class CHSEAResultData;

class CDlgEnergyCheck : public CDialog {
public:
    enum { IDD = 20515, IDC_BANDS = 4203, IDC_SUBSYSTEMS = 4210 };
    struct ErrSubsystem {
        CString name;  // as the modal-energy vector names it
        int index;     // its index in that vector
    };

    explicit CDlgEnergyCheck(CHSEAResultData* pResult, CWnd* pParent = nullptr);

    // Collects, per band, the subsystems whose modal energy is below 0.0; TRUE when there is one.
    // FALSE without modal energies.
    BOOL CollectNegativeEnergies();
    const std::vector<std::vector<ErrSubsystem>>& GetErrors() const { return m_Errors; }

    BOOL OnInitDialog() override;

protected:
    void FillBandList();
    void ShowBand(int nBand);
    afx_msg void OnSelchangeBands();
    DECLARE_MESSAGE_MAP()

    CHSEAResultData* m_pResult;
    int m_nBands;
    std::vector<std::vector<ErrSubsystem>> m_Errors;
};
