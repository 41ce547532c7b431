/*
 * Lets the user pick a group, an impact point and a source, and shows the source's experiments as
 * a check list for that point. Each change of a choice is stored in a member and rebuilds the list
 * through FillExperiments. Checks travel the other way: WriteTags copies them straight into the
 * experiments, so there is no pending state to confirm or undo. The item data of a row is its
 * index in m_listed, which ties the two together.
 */
#include "measure/dialogs/acquisition/DlgDaqImpactPoint.h"

#include "measure/DAQExperiment.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"

namespace DlgDaqImpactPoint_cpp {

// The texts of the group and impact-point lists; their indexes are the group index and the
// impact point - 1.
const char* const kGroups[] = {"Front", "Rear", "Centre"};
const char* const kImpactPoints[] = {"Top", "Right", "Bottom", "Left"};

}  // namespace DlgDaqImpactPoint_cpp

BEGIN_MESSAGE_MAP(CDlgDaqImpactPoint, CDialog)
    ON_CBN_SELCHANGE(IDC_GROUP, &CDlgDaqImpactPoint::OnGroupChanged)
    ON_CBN_SELCHANGE(IDC_IMPACT_POINT, &CDlgDaqImpactPoint::OnImpactPointChanged)
    ON_CBN_SELCHANGE(IDC_SOURCE, &CDlgDaqImpactPoint::OnSourceChanged)
    ON_LBN_KILLFOCUS(IDC_EXPERIMENTS, &CDlgDaqImpactPoint::OnExperimentsChanged)
    ON_CLBN_CHKCHANGE(IDC_EXPERIMENTS, &CDlgDaqImpactPoint::OnExperimentsChanged)
    ON_BN_CLICKED(IDC_ALL, &CDlgDaqImpactPoint::OnAll)
    ON_BN_CLICKED(IDC_CLEAR, &CDlgDaqImpactPoint::OnClear)
END_MESSAGE_MAP()

CDlgDaqImpactPoint::CDlgDaqImpactPoint(IStLpProject* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_engine(pProject) {}

void CDlgDaqImpactPoint::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EXPERIMENTS, m_Experiments);
}

BOOL CDlgDaqImpactPoint::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* pGroup = static_cast<CComboBox*>(GetDlgItem(IDC_GROUP)))
        for (const char* psz : DlgDaqImpactPoint_cpp::kGroups) pGroup->AddString(psz);
    if (auto* pPoint = static_cast<CComboBox*>(GetDlgItem(IDC_IMPACT_POINT)))
        for (const char* psz : DlgDaqImpactPoint_cpp::kImpactPoints) pPoint->AddString(psz);
    return TRUE;
}

void CDlgDaqImpactPoint::OnGroupChanged() {
    auto* pGroup = static_cast<CComboBox*>(GetDlgItem(IDC_GROUP));
    auto* pSource = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE));
    // GetCurSel gives -1 when nothing is selected, and FillExperiments takes a negative index as
    // no choice.
    m_nGroup = pGroup ? pGroup->GetCurSel() : -1;
    // The old source belongs to the previous group, so it is dropped before the source list is
    // rebuilt.
    m_strSource.Empty();
    if (pSource) {
        pSource->ResetContent();
        std::vector<CString> names;
        m_engine.GetGroupSources(m_nGroup, names);
        for (const CString& name : names) pSource->AddString(name);
    }
    FillExperiments();
}

void CDlgDaqImpactPoint::OnImpactPointChanged() {
    auto* pPoint = static_cast<CComboBox*>(GetDlgItem(IDC_IMPACT_POINT));
    m_nImpactPoint = pPoint ? pPoint->GetCurSel() : -1;
    FillExperiments();
}

void CDlgDaqImpactPoint::OnSourceChanged() {
    auto* pSource = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE));
    m_strSource.Empty();
    if (pSource && pSource->GetCurSel() >= 0) pSource->GetLBText(pSource->GetCurSel(), m_strSource);
    FillExperiments();
}

void CDlgDaqImpactPoint::FillExperiments() {
    m_Experiments.ResetContent();
    m_listed.clear();
    if (m_nGroup < 0 || m_nImpactPoint < 0) return;
    std::vector<CDAQExperiment*> experiments;
    m_engine.GetSourceExperiments(m_strSource, experiments);
    CString strText;
    for (CDAQExperiment* pExp : experiments) {
        const int nTag = pExp->GetImpactPoint();
        // Experiments tagged for another point are left out, so they can't be retagged here by
        // accident. With Right chosen (index 1), tag 2 is listed checked, tag 0 unchecked, and tag
        // 3 is skipped.
        if (nTag != m_nImpactPoint + 1 && nTag != 0) continue;
        strText.Format("%s - %s", pExp->GetParent() ? pExp->GetParent()->GetName().GetString() : "",
                       pExp->GetName().GetString());
        const int nItem = m_Experiments.AddString(strText);
        // The index is taken before the push_back, so it is the place the experiment is about to
        // get. It holds even if the list box orders its rows differently.
        m_Experiments.SetItemData(nItem, static_cast<DWORD_PTR>(m_listed.size()));
        m_Experiments.SetCheck(nItem, nTag != 0 ? 1 : 0);
        m_listed.push_back(pExp);
    }
}

// Writes every listed row, not just the changed one. With Bottom chosen (index 2), a checked row
// gets tag 3 and an unchecked row gets 0; experiments that are not listed keep their tags.
void CDlgDaqImpactPoint::WriteTags() {
    if (m_nImpactPoint < 0) return;
    for (int i = 0; i < m_Experiments.GetCount(); i++) {
        const auto n = static_cast<std::size_t>(m_Experiments.GetItemData(i));
        if (n < m_listed.size()) m_listed[n]->SetImpactPoint(m_Experiments.GetCheck(i) ? m_nImpactPoint + 1 : 0);
    }
}

void CDlgDaqImpactPoint::OnAll() {
    const int nCheck = IsDlgButtonChecked(IDC_ALL) ? 1 : 0;
    for (int i = 0; i < m_Experiments.GetCount(); i++) m_Experiments.SetCheck(i, nCheck);
    // Setting checks from code sends no change notification, so the tags have to be written
    // explicitly.
    WriteTags();
}

void CDlgDaqImpactPoint::OnClear() {
    if (m_nGroup < 0) return;
    std::vector<CDAQExperiment*> experiments;
    m_engine.GetSourceExperiments(m_strSource, experiments);
    // Clears the tags for all impact points of the source, including those of experiments the list
    // is not showing. Refilling afterwards brings these into the list, unchecked, if an impact
    // point is chosen.
    for (CDAQExperiment* pExp : experiments) pExp->SetImpactPoint(0);
    FillExperiments();
}
