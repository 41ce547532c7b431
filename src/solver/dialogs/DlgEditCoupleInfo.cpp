/*
 * Fills three combo boxes from the project's bands and input subsystems, preselects what the
 * caller put into the fields, and copies the choice back on OK. Bands travel as list positions,
 * subsystems as text. OnOK checks band, main and sub in that order and closes the dialog only when
 * all checks pass, while OnCancel resets the fields.
 */
#include "solver/dialogs/DlgEditCoupleInfo.h"

#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr int IDC_COUPLE_BAND = 4821;
constexpr int IDC_COUPLE_MAIN = 4083;
constexpr int IDC_COUPLE_SUB = 4084;
constexpr UINT IDS_CHOOSE_BAND = 7729;
constexpr UINT IDS_CHOOSE_MAIN = 7730;
constexpr UINT IDS_CHOOSE_SUB = 7731;
constexpr UINT IDS_MAIN_EQUALS_SUB = 7732;

}  // namespace

CDlgEditCoupleInfo::CDlgEditCoupleInfo(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgEditCoupleInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    ISystemContext& context = GetSystemContext();
    auto* pBand = static_cast<CComboBox*>(GetDlgItem(IDC_COUPLE_BAND));
    auto* pMain = static_cast<CComboBox*>(GetDlgItem(IDC_COUPLE_MAIN));
    auto* pSub = static_cast<CComboBox*>(GetDlgItem(IDC_COUPLE_SUB));
    if (!pBand || !pMain || !pSub) return TRUE;
    // Bands are added in index order because OnOK takes the list position as the band number; the
    // combo box must keep that order.
    if (COctaveManager* pBands = context.GetProjectBands())
        for (int i = 0; i < pBands->GetCount(); i++) pBand->AddString(pBands->GetFrequencyText(i));
    CHSEASubsystemTable inputs;
    context.GetInputSubsystemList(&inputs, FALSE);
    for (int i = 0; i < inputs.GetCount(); i++) {
        pMain->AddString(inputs.GetName(i));
        pSub->AddString(inputs.GetName(i));
    }
    // A band of -1 means no preselection, which makes the user choose one before OK succeeds.
    if (m_nBand >= 0)
        if (COctaveManager* pBands = context.GetProjectBands()) pBand->SelectString(-1, pBands->GetFrequencyText(m_nBand));
    if (!m_strMain.IsEmpty()) pMain->SelectString(-1, m_strMain);
    if (!m_strSub.IsEmpty()) pSub->SelectString(-1, m_strSub);
    return TRUE;
}

void CDlgEditCoupleInfo::OnOK() {
    auto* pBand = static_cast<CComboBox*>(GetDlgItem(IDC_COUPLE_BAND));
    const int nBand = pBand ? pBand->GetCurSel() : -1;
    if (nBand < 0) {
        AfxMessageBox(IDS_CHOOSE_BAND, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Each field is stored as soon as its own check passes, so a later failure leaves the earlier
    // fields changed while the dialog stays open. A later OK overwrites them and Cancel clears
    // them.
    m_nBand = nBand;
    CString strMain, strSub;
    GetDlgItemText(IDC_COUPLE_MAIN, strMain);
    if (strMain.IsEmpty()) {
        AfxMessageBox(IDS_CHOOSE_MAIN, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_strMain = strMain;
    GetDlgItemText(IDC_COUPLE_SUB, strSub);
    if (strSub.IsEmpty()) {
        AfxMessageBox(IDS_CHOOSE_SUB, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_strSub = strSub;
    if (m_strMain == m_strSub) {
        AfxMessageBox(IDS_MAIN_EQUALS_SUB, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

void CDlgEditCoupleInfo::OnCancel() {
    m_nBand = -1;
    m_strMain.Empty();
    m_strSub.Empty();
    EndDialog(IDCANCEL);
}
