// Choosing one subsystem of a measurement experiment for an energy ratio (template 5270): one
// radio button per subsystem of the experiment, labelled with its name. OK stays disabled until
// a button is chosen; there is no Cancel.
#pragma once

#include "platform/ui/Dialog.h"

class CDAQExperiment;

class CDlgSelectSubsystemForERatio : public CDialog {
public:
    enum { IDD = 5270 };

    CDlgSelectSubsystemForERatio(CDAQExperiment* pExperiment, CWnd* pParent);

    int m_nResult = -1;   // the chosen button, 0 to 3

    BOOL OnInitDialog() override;
    // Ignored until a button is chosen.
    void OnOK() override;

protected:
    afx_msg void OnChoose(UINT nID);
    DECLARE_MESSAGE_MAP()

    CDAQExperiment* m_pExperiment;
};
