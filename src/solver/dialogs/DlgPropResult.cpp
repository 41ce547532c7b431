/*
 * Fills a read-only summary of one result when the dialog opens. OnInitDialog puts time and model
 * name into the string members, which the data exchange carries to the controls, and writes the
 * input subsystems straight into the list box.
 */
#include "solver/dialogs/DlgPropResult.h"

#include "core/SubsystemTable.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ListBox.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

namespace {
constexpr UINT IDS_NONE = 1085;
}  // namespace

CDlgPropResult::CDlgPropResult(CHSEAResultData* pResult, CWnd* pParent) : CDialog(IDD, pParent), m_pResult(pResult) {}

void CDlgPropResult::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TIME, m_strTime);
    DDX_Text(pDX, IDC_MODEL, m_strModel);
}

// The base call comes last because it runs the data exchange that shows m_strTime and m_strModel.
// The three helpers use m_pResult untested, so they may run only behind this check.
BOOL CDlgPropResult::OnInitDialog() {
    if (m_pResult) {
        ShowTime();
        ShowModelName();
        FillSubsystemList();
    }
    return CDialog::OnInitDialog();
}

void CDlgPropResult::ShowTime() {
    const CTime& created = m_pResult->GetCreationTime();
    // A creation time in 1970, the year in which CTime starts counting, is shown as the "none"
    // text.
    if (created.GetYear() == 1970)
        m_strTime.LoadString(IDS_NONE);
    else
        m_strTime = created.Format("%m/%d/%Y %H:%M:%S");
}

void CDlgPropResult::ShowModelName() {
    if (CSEAModelData* pModel = m_pResult->GetSEAModelData(FALSE))
        m_strModel = pModel->GetName();
    else
        m_strModel.LoadString(IDS_NONE);
}

void CDlgPropResult::FillSubsystemList() {
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_SUBSYSTEMS));
    if (!pList) return;
    pList->ResetContent();
    CHSEASubsystemTable inputs;
    m_pResult->GetInputSubsystems(&inputs, TRUE);
    for (int i = 0; i < inputs.GetCount(); i++) pList->AddString(inputs.GetName(i));
}
