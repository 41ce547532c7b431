// Choosing frequency bands (template 5355): one check-list row per band of a band set and a
// check box for all of them. The choice is kept process-wide in BandFlags, so that the next run
// starts with it as long as the band count stays the same.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class COctaveManager;

class CDlgSelectFreq : public CDialog {
public:
    enum { IDD = 5355, IDC_BANDS = 4437, IDC_ALL = 4431 };

    explicit CDlgSelectFreq(CWnd* pParent = nullptr);

    // Keeps the band set (not owned). When its band count differs from the size of BandFlags, the
    // flags become one 1 per band (an empty set empties them).
    void SetOctaveManager(COctaveManager* pBands);

    // One flag per band, 1 chosen and 0 not; shared by every run of the dialog.
    static std::vector<int> BandFlags;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Each row's check becomes its band's flag.
    void OnOK() override;

protected:
    afx_msg void OnAll();
    DECLARE_MESSAGE_MAP()

    CCheckListBox m_Bands;
    COctaveManager* m_pBands = nullptr;
};
