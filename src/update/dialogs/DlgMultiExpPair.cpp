#include "update/dialogs/DlgMultiExpPair.h"

#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "core/SubsystemTable.h"
#include "daq/QtuChDB.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr UINT IDS_MULTIEXP_NO_CHANNEL_DB = 7340;
constexpr UINT IDS_MULTIEXP_TARGET_NOT_IN_DB = 8122;
// An experiment of this element ID measured from side 0 is never pre-checked.
constexpr int kMultiExpSide0ExcludedID = 26;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgMultiExpPair, CDialog)
    ON_BN_CLICKED(CDlgMultiExpPair::IDC_SHOW_ALL, &CDlgMultiExpPair::OnShowAll)
    ON_BN_CLICKED(CDlgMultiExpPair::IDC_CHECK_ALL, &CDlgMultiExpPair::OnCheckAll)
END_MESSAGE_MAP()

CDlgMultiExpPair::CDlgMultiExpPair(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgMultiExpPair::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TARGET, m_strTarget);
    DDX_Check(pDX, IDC_SHOW_ALL, m_bShowAll);
}

BOOL CDlgMultiExpPair::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST))) {
        pList->InsertColumn(0, "Target", LVCFMT_LEFT, 200);
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    }
    if (!m_pDoc || !m_pData || m_strTarget.IsEmpty()) return TRUE;
    if (!CheckTarget()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    FillByMode();
    if (auto* pAll = static_cast<CButton*>(GetDlgItem(IDC_CHECK_ALL))) pAll->SetCheck(BST_CHECKED);
    return TRUE;
}

void CDlgMultiExpPair::FillByMode() {
    if (m_nListMode == 0)
        FillConnectedPairs();
    else if (m_nListMode == 1)
        FillMeasuredPairs();
}

BOOL CDlgMultiExpPair::CheckTarget() {
    CQtuChDB* pDB = m_pData ? m_pData->GetQtuChDB() : nullptr;
    if (!pDB || !pDB->GetItemList()) {
        AfxMessageBox(IDS_MULTIEXP_NO_CHANNEL_DB);
        return FALSE;
    }
    if (!InChannelDB(m_strTarget)) {
        CString strFormat, strText;
        strFormat.LoadString(IDS_MULTIEXP_TARGET_NOT_IN_DB);
        strText.Format(strFormat, static_cast<LPCTSTR>(m_strTarget));
        AfxMessageBox(strText);
        return FALSE;
    }
    return TRUE;
}

BOOL CDlgMultiExpPair::InChannelDB(LPCTSTR lpszName) const {
    CQtuChDB* pDB = m_pData ? m_pData->GetQtuChDB() : nullptr;
    return pDB && pDB->GetItemList() && pDB->GetItemList()->FindSubsystem(lpszName) >= 0;
}

void CDlgMultiExpPair::InsertRow(LPCTSTR lpszName, CHSEAExp* pExp, BOOL bChecked) {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST));
    if (!pList) return;
    const int nRow = pList->InsertItem(0, lpszName);
    pList->SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pExp));
    pList->SetCheck(nRow, bChecked);
}

void CDlgMultiExpPair::FillConnectedPairs() {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST));
    CHSEAProject* pProject = m_pDoc ? m_pDoc->GetProject() : nullptr;
    if (!pList || !pProject || !m_pData) return;
    pList->DeleteAllItems();
    CHSEASubsystemTable partners;
    pProject->GetConnectedSubsystems(m_strTarget, partners, 255);
    for (int i = 0; i < partners.GetCount(); i++) {
        const CString strPartner = partners.GetName(i);
        std::vector<CHSEAExp*> experiments;
        m_pData->FindExperiments(m_strTarget, strPartner, experiments, 0, FALSE, TRUE);
        if (experiments.empty()) continue;
        if (IsPairApplicable(m_strTarget, strPartner, experiments.front()))
            InsertRow(strPartner, experiments.front(), TRUE);
        else if (m_bShowAll && InChannelDB(m_strTarget) && InChannelDB(strPartner))
            InsertRow(strPartner, experiments.front(), FALSE);
    }
}

BOOL CDlgMultiExpPair::IsPairApplicable(LPCTSTR lpszTarget, LPCTSTR lpszPartner, CHSEAExp* pExp) const {
    if (!pExp || !pExp->IsEnabled() || pExp->GetFlagBit1()) return FALSE;
    if (!InChannelDB(lpszTarget) || !InChannelDB(lpszPartner)) return FALSE;
    if (pExp->AreBothSideFlagsSet()) return FALSE;
    const BOOL bSide0 = pExp->GetSideFlag(0) != 0, bSide1 = pExp->GetSideFlag(1) != 0;
    if (!bSide0 && !bSide1) return TRUE;
    if (bSide0) return pExp->GetID() != kMultiExpSide0ExcludedID && pExp->GetSubsystemName(1) == lpszTarget;
    return pExp->GetSubsystemName(0) == lpszTarget;
}

void CDlgMultiExpPair::FillMeasuredPairs() {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST));
    CQtuChDB* pDB = m_pData ? m_pData->GetQtuChDB() : nullptr;
    if (!pList || !pDB || !pDB->GetItemList()) return;
    pList->DeleteAllItems();
    CQtuChDB::CItemList* pItems = pDB->GetItemList();
    for (int i = 0; i < pItems->GetCount(); i++) {
        const CString strName = pItems->GetAt(i)->GetSubsystem();
        if (strName == m_strTarget) continue;
        BOOL bShown = FALSE;
        for (int r = 0; r < pList->GetItemCount() && !bShown; r++) bShown = pList->GetItemText(r, 0) == strName;
        if (bShown) continue;
        std::vector<CHSEAExp*> experiments;
        m_pData->FindExperiments(m_strTarget, strName, experiments, 1, TRUE, TRUE);
        if (experiments.empty()) continue;
        if (IsPairUnmeasured(m_strTarget, strName, experiments.front()))
            InsertRow(strName, experiments.front(), TRUE);
        else if (m_bShowAll)
            InsertRow(strName, experiments.front(), FALSE);
    }
}

BOOL CDlgMultiExpPair::IsPairUnmeasured(LPCTSTR lpszTarget, LPCTSTR lpszPartner, CHSEAExp* pExp) const {
    if (!pExp || !pExp->IsEnabled() || pExp->GetFlagBit1()) return FALSE;
    if (!InChannelDB(lpszTarget) || !InChannelDB(lpszPartner)) return TRUE;
    std::vector<CDAQExperiment*> runs;
    pExp->GetDAQExperiments(runs, TRUE);
    return runs.empty() || runs.front()->GetEnergy() == nullptr;
}

void CDlgMultiExpPair::OnShowAll() {
    UpdateData(TRUE);
    if (m_pDoc && m_pData && !m_strTarget.IsEmpty() && CheckTarget()) FillByMode();
}

void CDlgMultiExpPair::OnCheckAll() {
    auto* pAll = static_cast<CButton*>(GetDlgItem(IDC_CHECK_ALL));
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST));
    if (!pAll || !pList) return;
    for (int r = 0; r < pList->GetItemCount(); r++) pList->SetCheck(r, pAll->GetCheck() == BST_CHECKED);
}

void CDlgMultiExpPair::OnOK() {
    m_Chosen.clear();
    if (auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST)))
        for (int r = 0; r < pList->GetItemCount(); r++)
            if (pList->GetCheck(r)) m_Chosen.push_back(reinterpret_cast<CHSEAExp*>(pList->GetItemData(r)));
    CDialog::OnOK();
}
