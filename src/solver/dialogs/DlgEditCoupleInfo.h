// The couple dialog (template 5303): the band and the main and sub input-power subsystems of one
// input-power couple. The caller sets the three fields before showing it and reads them after
// OK; Cancel empties them (band -1).
#pragma once

#include "platform/ui/Dialog.h"

class CDlgEditCoupleInfo : public CDialog {
public:
    enum { IDD = 5303 };
    explicit CDlgEditCoupleInfo(CWnd* pParent = nullptr);

    int m_nBand = -1;
    CString m_strMain;
    CString m_strSub;

    // The bands of the current project by centre frequency and its input subsystems without
    // wave signs; the fields' entries are selected.
    BOOL OnInitDialog() override;
    // A band, a main and a sub subsystem must be chosen, main and sub differing (messages 7729
    // to 7732; the dialog stays open otherwise).
    void OnOK() override;
    void OnCancel() override;
};
