/*
 * Shows the bands of a band set as check rows and writes the ticks back to a static vector on OK.
 * SetOctaveManager has to run before the dialog opens, because OnInitDialog takes the rows from
 * that set and their ticks from BandFlags. OnOK reads row i as band i, so the list box has to keep
 * the order of insertion.
 */
#include "app/dialogs/DlgSelectFreq.h"

#include "core/OctaveManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"

std::vector<int> CDlgSelectFreq::BandFlags;

BEGIN_MESSAGE_MAP(CDlgSelectFreq, CDialog)
    ON_BN_CLICKED(CDlgSelectFreq::IDC_ALL, &CDlgSelectFreq::OnAll)
END_MESSAGE_MAP()

CDlgSelectFreq::CDlgSelectFreq(CWnd* pParent) : CDialog(IDD, pParent) {}

// Ticks made for 10 bands come back for another set of 10, while a set of 12 starts with twelve
// 1s.
void CDlgSelectFreq::SetOctaveManager(COctaveManager* pBands) {
    m_pBands = pBands;
    const int nCount = pBands ? pBands->GetCount() : 0;
    if (static_cast<int>(BandFlags.size()) != nCount) BandFlags.assign(static_cast<std::size_t>(nCount), 1);
}

void CDlgSelectFreq::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_BANDS, m_Bands); }

BOOL CDlgSelectFreq::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Bands.ResetContent();
    const int nCount = m_pBands ? m_pBands->GetCount() : 0;
    for (int i = 0; i < nCount; i++) {
        const int nRow = m_Bands.AddString(m_pBands->GetFrequencyText(i));
        const bool bChosen = i < static_cast<int>(BandFlags.size()) && BandFlags[static_cast<std::size_t>(i)] == 1;
        m_Bands.SetCheck(nRow, bChosen ? 1 : 0);
    }
    CheckDlgButton(IDC_ALL, BST_CHECKED);
    return TRUE;
}

// Changes the rows alone; BandFlags waits for OnOK, so Cancel keeps the former choice.
void CDlgSelectFreq::OnAll() {
    const int nCheck = IsDlgButtonChecked(IDC_ALL) == BST_CHECKED ? 1 : 0;
    for (int i = 0; i < m_Bands.GetCount(); i++) m_Bands.SetCheck(i, nCheck);
}

void CDlgSelectFreq::OnOK() {
    for (int i = 0; i < m_Bands.GetCount() && i < static_cast<int>(BandFlags.size()); i++)
        BandFlags[static_cast<std::size_t>(i)] = m_Bands.GetCheck(i) == 1 ? 1 : 0;
    CDialog::OnOK();
}
