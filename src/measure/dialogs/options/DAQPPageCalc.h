// The calculation page of the measurement options sheet (template 5061): automatic energy
// calculation, the IPMI energy of slots 0 and 1, the DLF method and the impedance switches.
// The power injection method always runs with the impedance calculation.
#pragma once

#include "measure/dialogs/options/DAQOptionPage.h"

class CDAQPPageCalc : public CDAQOptionPage {
    DECLARE_DYNCREATE(CDAQPPageCalc)
public:
    enum { IDD = 5061 };

    CDAQPPageCalc() : CDAQOptionPage(IDD) {}

    BOOL IsModified() override;
    void Apply() override;

    int m_bAutoEnergy = 0;
    int m_bIPMI0 = 0;
    int m_bIPMI1 = 0;
    int m_nDlfMethod = -1;
    int m_bImpedance = 0;
    int m_bAnaImpedance = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void StoreFields(CDAQOptions& options) override;
    BOOL WriteDefaults(CDAQOptions& options) override;
    int StoredAutoEnergy() const;

    afx_msg void OnAutoEnergy();
    afx_msg void OnDecayMethod();
    afx_msg void OnPowerInjection();
    afx_msg void OnChange();
    DECLARE_MESSAGE_MAP()
};
