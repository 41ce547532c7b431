#include "daq/dialogs/DlgSensorPickers.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/GfxUtil.h"
#include "daq/QBXSensorMap.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace DlgSensorPickers_cpp {
constexpr UINT IDS_REBUILD_GROUP = 7491;    // the group is made again from the ticked bundles
constexpr UINT IDS_SENSORS_REMOVED = 8190;  // "%s", "%s": every sensor of the subsystem is removed
constexpr UINT IDS_SENSORS_COUNT = 8191;    // "%s", "%s": the subsystem's sensor count changes
} // namespace DlgSensorPickers_cpp

// ---- CDlgSensorGroup ----------------------------------------------------------------------------
CDlgSensorGroup::CDlgSensorGroup(CSensorProject* pDatabase, CSensorGroup* pGroup, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDatabase(pDatabase), m_pGroup(pGroup) {}

void CDlgSensorGroup::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BUNDLES, m_List);
}

BOOL CDlgSensorGroup::OnInitDialog() {
    CDialog::OnInitDialog();
    m_List.SetCheckStyle(BS_AUTOCHECKBOX);
    std::vector<int> numbers;
    for (int i = 0; m_pGroup && i < m_pGroup->GetBundleCount(); ++i) numbers.push_back(m_pGroup->GetBundleAt(i));
    for (int i = 0; m_pDatabase && i < m_pDatabase->GetBundleCount(); ++i) {
        CSensorBundle* pBundle = m_pDatabase->GetBundle(i);
        const int nRow = m_List.AddString(pBundle->GetBundleID());
        m_List.SetItemDataPtr(nRow, pBundle);
        const bool bUsed = std::find(numbers.begin(), numbers.end(), pBundle->GetBundleNumber()) != numbers.end();
        m_List.SetCheck(nRow, bUsed ? 1 : 0);
    }
    return TRUE;
}

void CDlgSensorGroup::OnOK() {
    if (AfxMessageBox(DlgSensorPickers_cpp::IDS_REBUILD_GROUP, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    if (m_pGroup) {
        m_pGroup->RemoveAll();
        int nChannel = 0;
        for (int i = 0; i < m_List.GetCount(); ++i) {
            if (m_List.GetCheck(i) != 1) continue;
            auto* pBundle = static_cast<CSensorBundle*>(m_List.GetItemDataPtr(i));
            for (int j = 0; pBundle && j < pBundle->GetSensorCount(); ++j) {
                tagSENSORGROUPMEMBER m;
                m.strSensorID = pBundle->GetSensorID(j);
                m.nBundle = pBundle->GetBundleNumber();
                m.nPosition = j;
                m.nChannel = nChannel;
                m.nLP = nChannel;
                m_pGroup->AddMember(m);
                ++nChannel;
            }
        }
    }
    CDialog::OnOK();
}

// ---- CDlgSelectBundle ---------------------------------------------------------------------------
CDlgSelectBundle::CDlgSelectBundle(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgSelectBundle::AddAvailable(const std::vector<CSensorBundle*>& bundles) {
    m_available.insert(m_available.end(), bundles.begin(), bundles.end());
}

void CDlgSelectBundle::AddSelected(const std::vector<CSensorBundle*>& bundles) {
    m_selected.insert(m_selected.end(), bundles.begin(), bundles.end());
}

void CDlgSelectBundle::GetSelected(std::vector<CSensorBundle*>& bundles) const {
    bundles.insert(bundles.end(), m_selected.begin(), m_selected.end());
}

void CDlgSelectBundle::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BUNDLES, m_List);
}

BOOL CDlgSelectBundle::OnInitDialog() {
    CDialog::OnInitDialog();
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    m_List.InsertColumn(0, "Bundle", LVCFMT_LEFT, 100);
    for (CSensorBundle* pBundle : m_available) {
        const int nRow = m_List.InsertItem(m_List.GetItemCount(), pBundle->GetBundleID());
        m_List.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pBundle));
        m_List.SetCheck(nRow, std::find(m_selected.begin(), m_selected.end(), pBundle) != m_selected.end());
    }
    return TRUE;
}

void CDlgSelectBundle::OnOK() {
    m_selected.clear();
    for (int i = 0; i < m_List.GetItemCount(); ++i)
        if (m_List.GetCheck(i)) m_selected.push_back(reinterpret_cast<CSensorBundle*>(m_List.GetItemData(i)));
    CDialog::OnOK();
}

// ---- CDlgSelectSensors --------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDlgSelectSensors, CDialog)
    ON_BN_CLICKED(CDlgSelectSensors::IDC_HIDE_ASSIGNED, &CDlgSelectSensors::OnHideAssigned)
    ON_NOTIFY(NM_CLICK, CDlgSelectSensors::IDC_SENSORS, &CDlgSelectSensors::OnListClick)
    ON_NOTIFY(LVN_ITEMCHANGED, CDlgSelectSensors::IDC_SENSORS, &CDlgSelectSensors::OnListClick)
END_MESSAGE_MAP()

CDlgSelectSensors::CDlgSelectSensors(CWnd* pParent) : CDialog(IDD, pParent), m_pProject(GetCurrentProject()) {}

void CDlgSelectSensors::SetSubsystem(LPCTSTR lpszName) {
    m_strSubsystem = lpszName;
    m_bStructural = m_pProject && m_pProject->IsStructure(lpszName);
    if (GetSafeHwnd()) SetDlgItemText(IDC_SUBSYSTEM, m_strSubsystem);
}

void CDlgSelectSensors::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SENSORS, m_List);
    DDX_Check(pDX, IDC_HIDE_ASSIGNED, m_bHideAssigned);
    DDX_Text(pDX, IDC_SUBSYSTEM, m_strSubsystem);
    DDX_Text(pDX, IDC_COUNTER, m_strCounter);
}

BOOL CDlgSelectSensors::OnInitDialog() {
    CDialog::OnInitDialog();
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    m_List.InsertColumn(0, "", LVCFMT_LEFT, 200);
    FillList();
    return TRUE;
}

void CDlgSelectSensors::FillList() {
    m_List.DeleteAllItems();
    CSensorProject* pDatabase = m_pData ? m_pData->GetSensorProject() : nullptr;
    CSensorAssignment* pAssign = m_pData ? m_pData->GetSensorAssignment() : nullptr;
    CMElement* pList = nullptr;
    if (pDatabase) pList = m_bStructural ? pDatabase->GetAccList() : pDatabase->GetMicList();
    const int nSubsystem = pAssign ? pAssign->Find(m_strSubsystem) : -1;
    for (int i = 0; pList && i < pList->GetChildCount(); ++i) {
        const CString strID = pList->GetChild(i)->GetName();
        if (m_bHideAssigned && pAssign && pAssign->ContainsSensor(strID)) continue;
        const int nRow = m_List.InsertItem(m_List.GetItemCount(), strID);
        m_List.SetCheck(nRow, pAssign && pAssign->FindSensorIn(nSubsystem, strID) >= 0);
    }
    UpdateCounter();
}

void CDlgSelectSensors::UpdateCounter() {
    int nTicked = 0;
    for (int i = 0; i < m_List.GetItemCount(); ++i)
        if (m_List.GetCheck(i)) ++nTicked;
    m_strCounter.Format("%d/%d", nTicked, kMaxSensors);
    SetDlgItemText(IDC_COUNTER, m_strCounter);
}

void CDlgSelectSensors::OnHideAssigned() {
    UpdateData(TRUE);
    FillList();
}

void CDlgSelectSensors::OnListClick(NMHDR*, LRESULT* pResult) {
    UpdateCounter();
    if (pResult) *pResult = 0;
}

void CDlgSelectSensors::OnOK() {
    using namespace DlgSensorPickers_cpp;
    CSensorAssignment* pAssign = m_pData ? m_pData->GetSensorAssignment() : nullptr;
    CStringArray ticked;
    for (int i = 0; i < m_List.GetItemCount(); ++i)
        if (m_List.GetCheck(i)) ticked.Add(m_List.GetItemText(i, 0));
    const int n = static_cast<int>(ticked.GetSize());
    const int nSubsystem = pAssign ? pAssign->Find(m_strSubsystem) : -1;
    const int m = pAssign ? pAssign->GetSensorCount(nSubsystem) : -1;
    UINT nWarning = 0;
    if (n == 0 && m > 0)
        nWarning = IDS_SENSORS_REMOVED;
    else if (n != m)
        nWarning = IDS_SENSORS_COUNT;
    if (nWarning) {
        CString strText;
        strText.Format(nWarning, m_strSubsystem.GetString(), m_strSubsystem.GetString());
        if (CGfxUtil::ShowWarningBox(strText, TRUE) != IDOK) return;
    }
    // The plans and the assignment take the same list: the first sixty ticked IDs.
    if (ticked.GetSize() > kMaxSensors) ticked.SetSize(kMaxSensors);
    if (CQBXSensorMapList* pPlans = m_pData ? m_pData->GetSensorMapList() : nullptr)
        if (!pPlans->ReplaceSubsystemSensors(m_strSubsystem, ticked)) return;
    if (pAssign) {
        pAssign->SetSensorCount(nSubsystem, static_cast<int>(ticked.GetSize()));
        for (int k = 0; k < ticked.GetSize(); ++k) pAssign->SetSensor(nSubsystem, k, ticked[k]);
    }
    CDialog::OnOK();
}
