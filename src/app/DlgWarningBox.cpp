#include "app/DlgWarningBox.h"

#include <algorithm>

#include "platform/ui/DC.h"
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

    // The text's height as the edit control draws it (word-wrapped, no prefixes, lines apart by
    // the font's leading), within the margins an edit control keeps around its text (an average
    // character's width on each side, so that a window system whose edit keeps wider margins
    // still shows the text whole): the edit control takes that height, the dialog changes by as
    // much, and the buttons stand 15 pixels below the text.
    if (CWnd* pText = GetDlgItem(IDC_WARNING_TEXT)) {
        CRect rcText;
        pText->GetWindowRect(&rcText);
        ScreenToClient(&rcText);
        CRect rcFormat;
        pText->GetClientRect(&rcFormat);
        int nHeight = 0;
        {
            CClientDC dc(pText);
            CFont* pOld = pText->GetFont() ? dc.SelectObject(pText->GetFont()) : nullptr;
            TEXTMETRIC tm{};
            dc.GetTextMetrics(&tm);
            const int nMargin = std::max(4, static_cast<int>(tm.tmAveCharWidth));
            CRect rcCalc(0, 0, std::max(1, rcFormat.Width() - 2 * nMargin), 0);
            CString strMeasure = strShown;
            strMeasure.Replace("\r\n", "\n");
            nHeight = dc.DrawText(strMeasure, &rcCalc,
                                  DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXTERNALLEADING);
            if (nHeight > 0) nHeight += 2 * nMargin;
            if (pOld) dc.SelectObject(pOld);
        }
        if (nHeight > 0) {
            const int nBorders = rcText.Height() - rcFormat.Height();
            const int nDelta = nHeight + nBorders - rcText.Height();
            pText->MoveWindow(rcText.left, rcText.top, rcText.Width(), rcText.Height() + nDelta);
            for (int nID : {IDOK, IDCANCEL}) {
                if (CWnd* pButton = GetDlgItem(nID)) {
                    CRect rc;
                    pButton->GetWindowRect(&rc);
                    ScreenToClient(&rc);
                    pButton->MoveWindow(rc.left, rcText.bottom + nDelta + 15, rc.Width(), rc.Height());
                }
            }
            CRect rcDialog;
            GetWindowRect(&rcDialog);
            MoveWindow(rcDialog.left, rcDialog.top, rcDialog.Width(), rcDialog.Height() + nDelta);
        }
    }
    return TRUE;
}
