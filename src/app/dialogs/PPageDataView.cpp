/*
 * Carries the display settings between CHSEAOptions and the controls, with the page's members as
 * the station in between. OnInitDialog loads the members from the options and the data exchange
 * moves them to the controls; on the way back UpdateData validates the controls into the members
 * and StoreToOptions writes those out. The options are reached through m_pSheet, which has to be
 * set before the page opens; without it nothing is loaded or stored, and saving the defaults is
 * reported as failed.
 */
#include "app/dialogs/PPageDataView.h"

#include "app/HSEAOptions.h"
#include "app/dialogs/PSheetHSEAOptions.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"

namespace {

// The combo box gets the entries 0 to 15 in this order, so its index is the number of decimal
// places itself.
constexpr int kMaxDecimalPlaces = 15;

}  // namespace

IMPLEMENT_DYNCREATE(CPPageDataView, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageDataView, CPropertyPage)
    ON_BN_CLICKED(CPPageDataView::IDC_SAVE_DEFAULTS, &CPPageDataView::OnSaveDefaults)
    ON_CBN_SELENDOK(CPPageDataView::IDC_DECIMAL_PLACES, &CPPageDataView::OnDefaultsChanged)
    ON_EN_CHANGE(CPPageDataView::IDC_CELL_WIDTH, &CPPageDataView::OnDefaultsChanged)
    ON_BN_CLICKED(CPPageDataView::IDC_ICON_LARGE, &CPPageDataView::OnDefaultsChanged)
    ON_BN_CLICKED(CPPageDataView::IDC_ICON_SMALL, &CPPageDataView::OnDefaultsChanged)
END_MESSAGE_MAP()

CPPageDataView::CPPageDataView() : CPropertyPage(IDD) {}

void CPPageDataView::DoDataExchange(CDataExchange* pDX) {
    DDX_CBIndex(pDX, IDC_DECIMAL_PLACES, m_nDecimalPlaces);
    DDX_Text(pDX, IDC_CELL_WIDTH, m_nCellWidth);
    // A range check has to follow the exchange of its own control, because a failure returns the
    // user to the control exchanged last. A width of 0 or 51 fails here, and UpdateData then
    // returns FALSE.
    DDV_MinMaxUInt(pDX, m_nCellWidth, 1, 50);
    // The exchange names only the first button of the group; the member is the position in the
    // group, or -1 when no button is set.
    DDX_Radio(pDX, IDC_ICON_LARGE, m_nIconSize);
    DDX_Text(pDX, IDC_UPPER, m_fUpperThreshold);
    DDV_MinMaxFloat(pDX, m_fUpperThreshold, 0.0f, 10.0f);
    DDX_Text(pDX, IDC_LOWER, m_fLowerThreshold);
    DDV_MinMaxFloat(pDX, m_fLowerThreshold, 0.0f, 10.0f);
    DDX_Check(pDX, IDC_DECIBELS, m_bDecibels);
}

BOOL CPPageDataView::OnInitDialog() {
    if (CHSEAOptions* pOptions = m_pSheet ? m_pSheet->GetOptions() : nullptr) {
        m_nDecimalPlaces = pOptions->m_nDecimalPlaces;
        m_nCellWidth = static_cast<UINT>(pOptions->m_nTableCellWidth);
        m_nIconSize = pOptions->m_nIconWidth;
        double dLower = 0, dUpper = 0;
        pOptions->GetErrThreshold(dLower, dUpper);
        m_fLowerThreshold = static_cast<float>(dLower);
        m_fUpperThreshold = static_cast<float>(dUpper);
        m_bDecibels = pOptions->m_nShowDB;
    }
    // The list has to be filled before the base class call below, which runs the data exchange: an
    // index such as 3 can only be selected once entry 3 exists.
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_DECIMAL_PLACES))) {
        pCombo->ResetContent();
        for (int i = 0; i <= kMaxDecimalPlaces; i++) {
            CString strItem;
            strItem.Format("%d", i);
            pCombo->AddString(strItem);
        }
    }
    return CPropertyPage::OnInitDialog();
}

void CPPageDataView::StoreToOptions() {
    CHSEAOptions* pOptions = m_pSheet ? m_pSheet->GetOptions() : nullptr;
    if (!pOptions) return;
    if (m_nDecimalPlaces >= 0) pOptions->m_nDecimalPlaces = m_nDecimalPlaces;
    pOptions->m_nTableCellWidth = static_cast<int>(m_nCellWidth);
    if (m_nIconSize >= 0) pOptions->m_nIconWidth = m_nIconSize;
    // A threshold the page holds unchanged keeps the option's double: the page's float would
    // otherwise round a value such as 3.3 on every OK.
    double dLower = 0, dUpper = 0;
    pOptions->GetErrThreshold(dLower, dUpper);
    // With 3.3 stored and 3.5 typed, the two floats differ and the option becomes 3.5. If the
    // field still shows 3.3, both sides round to the same float and the double just read goes back
    // untouched.
    if (static_cast<float>(dLower) != m_fLowerThreshold) dLower = m_fLowerThreshold;
    if (static_cast<float>(dUpper) != m_fUpperThreshold) dUpper = m_fUpperThreshold;
    pOptions->SetErrThreshold(dLower, dUpper);
    pOptions->m_nShowDB = m_bDecibels;
}

void CPPageDataView::OnSaveDefaults() {
    // Input out of range ends the command here, before any option is changed.
    if (!UpdateData(TRUE)) return;
    // The running program's options take the values before the save, so they keep them even if
    // saving fails.
    StoreToOptions();
    CHSEAOptions* pOptions = m_pSheet ? m_pSheet->GetOptions() : nullptr;
    CPSheetHSEAOptions::ShowDefaultsSaved(this, pOptions && pOptions->SaveDisplayDefaults());
}

void CPPageDataView::OnDefaultsChanged() { CPSheetHSEAOptions::EnableSaveDefaults(this); }
