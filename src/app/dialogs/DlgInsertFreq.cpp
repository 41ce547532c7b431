#include "app/dialogs/DlgInsertFreq.h"

#include <cfloat>
#include <cstdlib>

#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr UINT IDS_BAND_VALUES = 7733;
constexpr double kMaxFrequency = 100000.0;

// The number an edit shows; 0 for a text that is no (whole) number.
double EditValue(CWnd* pDlg, int nID) {
    CString strText;
    pDlg->GetDlgItemText(nID, strText);
    strText.Trim();
    if (strText.IsEmpty()) return 0.0;
    char* pEnd = nullptr;
    const double dValue = std::strtod(strText.GetString(), &pEnd);
    return pEnd && *pEnd == '\0' ? dValue : 0.0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgInsertFreq, CDialog)
    ON_EN_CHANGE(CDlgInsertFreq::IDC_CENTRE, &CDlgInsertFreq::OnChangeCentreOrWidth)
    ON_EN_CHANGE(CDlgInsertFreq::IDC_HALF_WIDTH, &CDlgInsertFreq::OnChangeCentreOrWidth)
END_MESSAGE_MAP()

CDlgInsertFreq::CDlgInsertFreq(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgInsertFreq::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_CENTRE, m_dCentre);
    DDV_MinMaxDouble(pDX, m_dCentre, 0.0, kMaxFrequency);
    DDX_Text(pDX, IDC_LOWER, m_dLower);
    DDV_MinMaxDouble(pDX, m_dLower, 0.0, kMaxFrequency);
    DDX_Text(pDX, IDC_UPPER, m_dUpper);
    DDV_MinMaxDouble(pDX, m_dUpper, 0.0, kMaxFrequency);
    DDX_Text(pDX, IDC_HALF_WIDTH, m_dHalfWidth);
    DDV_MinMaxDouble(pDX, m_dHalfWidth, 0.0, kMaxFrequency);
}

void CDlgInsertFreq::OnChangeCentreOrWidth() {
    if (!GetSafeHwnd()) return;
    m_dCentre = EditValue(this, IDC_CENTRE);
    m_dHalfWidth = EditValue(this, IDC_HALF_WIDTH);
    if (m_dCentre > 0 && m_dHalfWidth > 0) {
        m_dLower = m_dCentre - m_dHalfWidth;
        if (!(m_dLower > 0)) m_dLower = 0.0;
        m_dUpper = m_dCentre + m_dHalfWidth;
        if (m_dUpper >= kMaxFrequency) m_dUpper = kMaxFrequency;
    } else {
        m_dLower = m_dUpper = 0.0;
    }
    // Only the two results are written: the edits being typed in keep their text.
    CString strText;
    strText.Format("%.*g", DBL_DIG, m_dLower);
    AfxSetWindowText(GetDlgItem(IDC_LOWER)->GetSafeHwnd(), strText);
    strText.Format("%.*g", DBL_DIG, m_dUpper);
    AfxSetWindowText(GetDlgItem(IDC_UPPER)->GetSafeHwnd(), strText);
}

void CDlgInsertFreq::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_dCentre > 0 && m_dHalfWidth > 0 && m_dLower > 0 && m_dUpper > 0) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox(IDS_BAND_VALUES, MB_OK);
}

void CDlgInsertFreq::OnCancel() {
    m_dCentre = m_dLower = m_dUpper = m_dHalfWidth = 0.0;
    EndDialog(IDCANCEL);
}
