#include "app/DlgWarningBox.h"

#include <algorithm>

#include "platform/ui/UiHost.h"

namespace {

constexpr int IDC_WARNING_TEXT = 4731;

}  // namespace

CDlgWarningBox::CDlgWarningBox(CWnd* pParent) : CDialog(IDD, pParent), m_strCaption(AfxGetAppTitle()) {}

BOOL CDlgWarningBox::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);

    CString strShown = m_strText;
    strShown.Replace("\r\n", "\n");
    strShown.Replace("\n", "\r\n");
    SetDlgItemText(IDC_WARNING_TEXT, strShown);

    if (CWnd* pCancel = GetDlgItem(IDCANCEL))
        pCancel->ShowWindow(m_bShowCancel ? SW_SHOW : SW_HIDE);

    // Grow the text (and the dialog, its buttons moving down) to one line per text line.
    if (CWnd* pText = GetDlgItem(IDC_WARNING_TEXT)) {
        int nLines = 1;
        for (int i = 0; i < strShown.GetLength(); ++i)
            nLines += strShown[i] == '\n';
        CRect rcText;
        pText->GetWindowRect(&rcText);
        ScreenToClient(&rcText);
        const int nNeeded = nLines * m_baseUnits.cy + m_baseUnits.cy / 2;
        const int nGrow = std::max(0, nNeeded - rcText.Height());
        if (nGrow > 0) {
            pText->MoveWindow(rcText.left, rcText.top, rcText.Width(), rcText.Height() + nGrow);
            for (int nID : {IDOK, IDCANCEL}) {
                if (CWnd* pButton = GetDlgItem(nID)) {
                    CRect rc;
                    pButton->GetWindowRect(&rc);
                    ScreenToClient(&rc);
                    pButton->MoveWindow(rc.left, rc.top + nGrow, rc.Width(), rc.Height());
                }
            }
            CRect rcDialog;
            GetWindowRect(&rcDialog);
            MoveWindow(rcDialog.left, rcDialog.top, rcDialog.Width(), rcDialog.Height() + nGrow);
        }
    }
    return TRUE;
}
