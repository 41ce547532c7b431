// The entry of one new band for the band editor (template 5291): centre and half width; the
// lower and upper frequencies follow from them.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgInsertFreq : public CDialog {
public:
    enum { IDD = 5291, IDC_CENTRE = 4800, IDC_LOWER = 4801, IDC_UPPER = 4802, IDC_HALF_WIDTH = 4803 };

    explicit CDlgInsertFreq(CWnd* pParent = nullptr);

    // Each 0 to 100000 (Hz).
    double m_dCentre = 0.0;
    double m_dLower = 0.0;
    double m_dUpper = 0.0;
    double m_dHalfWidth = 12.0;

    void DoDataExchange(CDataExchange* pDX) override;
    // Closes with OK only when the four values are above 0; message 7733 otherwise.
    void OnOK() override;
    // All four values become 0.
    void OnCancel() override;

protected:
    // A change of the centre or the half width: lower = centre - half width (0 when not above 0),
    // upper = centre + half width (100000 at most); both 0 unless centre and half width are
    // above 0. A text that is no number counts as 0 while it is being typed.
    afx_msg void OnChangeCentreOrWidth();
    DECLARE_MESSAGE_MAP()
};
