#include "daq/dialogs/DlgGainSetting.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "daq/BaseDAQInterface.h"
#include "platform/base/CrtFormat.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"

BEGIN_MESSAGE_MAP(CDlgGainSetting, CDialog)
    ON_BN_CLICKED(CDlgGainSetting::IDC_READ, &CDlgGainSetting::OnRead)
    ON_BN_CLICKED(CDlgGainSetting::IDC_APPLY, &CDlgGainSetting::OnApply)
    ON_NOTIFY(LVN_ITEMCHANGED, CDlgGainSetting::IDC_CHANNELS, &CDlgGainSetting::OnItemChanged)
    ON_CBN_SELENDOK(CDlgGainSetting::IDC_AUTO, &CDlgGainSetting::OnSelendokAuto)
    ON_EN_CHANGE(CDlgGainSetting::IDC_GAIN, &CDlgGainSetting::OnChangeGain)
END_MESSAGE_MAP()

CDlgGainSetting::CDlgGainSetting(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgGainSetting::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LEVEL, m_fLevelPercent);
    DDV_MinMaxFloat(pDX, m_fLevelPercent, 0.0f, 100.0f);
    DDX_Text(pDX, IDC_GAIN, m_fGain);
    DDV_MinMaxFloat(pDX, m_fGain, 0.0f, 1000.0f);
}

void CDlgGainSetting::BuildRecords() {
    m_Records.clear();
    for (IDaqMeasuredProject* pProject : m_Projects) {
        if (!pProject)
            continue;
        for (int j = 0; j < pProject->GetSubsystemCount(); ++j) {
            for (int k = 0; k < pProject->GetMemberCount(j); ++k) {
                GAININFO record;
                record.nChannel = pProject->GetMemberChannel(j, k);
                CHANNELINFO info;
                info.m_nIndex = record.nChannel;
                info.m_bAssigned = 0;
                if (m_pInterface)
                    m_pInterface->GetChannelInfo(info);
                record.nSubsystem = j;
                record.nLocalPoint = k;
                record.strName = pProject->GetSubsystemName(j);
                record.nLink = -1;
                for (size_t i = 0; i < m_Records.size(); ++i) {
                    if (m_Records[i].strName == record.strName && m_Records[i].nLocalPoint == k) {
                        record.nLink = static_cast<int>(i);
                        break;
                    }
                }
                record.fGain = pProject->GetDaqSettings().GetRange(record.nChannel);
                record.bAuto = info.m_bAssigned != 0 ? 1 : 0;
                record.pProject = pProject;
                m_Records.push_back(record);
            }
        }
    }
}

void CDlgGainSetting::FillList() {
    m_List.DeleteAllItems();
    int nRow = 0;
    for (size_t i = 0; i < m_Records.size(); ++i) {
        const GAININFO& record = m_Records[i];
        if (record.nLink != -1)
            continue;
        CString strChannel;
        strChannel.Format("%d", record.nChannel + 1);
        const int nItem = m_List.InsertItem(nRow++, strChannel);
        m_List.SetItemData(nItem, static_cast<DWORD_PTR>(i));
        CString strPoint;
        strPoint.Format("%s - LP#%d", static_cast<LPCTSTR>(record.strName), record.nLocalPoint + 1);
        m_List.SetItemText(nItem, 1, strPoint);
    }
    RefreshList();
}

void CDlgGainSetting::RefreshList() {
    for (int nItem = 0; nItem < m_List.GetItemCount(); ++nItem) {
        const GAININFO& record = m_Records[static_cast<size_t>(m_List.GetItemData(nItem))];
        CString strGain;
        strGain.Format("%g", static_cast<double>(record.fGain));
        m_List.SetItemText(nItem, 2, record.bAuto ? "ON" : "OFF");
        m_List.SetItemText(nItem, 3, strGain);
    }
}

std::vector<int> CDlgGainSetting::SelectedRecords() const {
    std::vector<int> selected;
    POSITION pos = m_List.GetFirstSelectedItemPosition();
    while (pos)
        selected.push_back(static_cast<int>(m_List.GetItemData(m_List.GetNextSelectedItem(pos))));
    return selected;
}

BOOL CDlgGainSetting::OnInitDialog() {
    BuildRecords();
    // The level of the first channel as a percentage of the upper trigger level (none while the
    // interface has no trigger level).
    m_fLevelPercent = 0.0f;
    if (!m_Records.empty() && m_pInterface) {
        CHANNELINFO info;
        info.m_nIndex = m_Records.front().nChannel;
        info.m_fChannelLevel = 5.0f;
        m_pInterface->GetChannelInfo(info);
        const float fUpper = m_pInterface->GetUpperTriggerLevel();
        if (fUpper > 0.0f)
            m_fLevelPercent = info.m_fChannelLevel * 100.0f / fUpper;
    }
    CDialog::OnInitDialog();
    m_List.SubclassDlgItem(IDC_CHANNELS, this);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_List.InsertColumn(0, "Ch", LVCFMT_LEFT, 50);
    m_List.InsertColumn(1, "Subsystem", LVCFMT_LEFT, 180);
    m_List.InsertColumn(2, "Auto", LVCFMT_LEFT, 70);
    m_List.InsertColumn(3, "Gain", LVCFMT_LEFT, 70);
    if (auto* pAuto = static_cast<CComboBox*>(GetDlgItem(IDC_AUTO))) {
        pAuto->ResetContent();
        pAuto->AddString("OFF");
        pAuto->AddString("ON");
    }
    if (CWnd* pHidden = GetDlgItem(IDC_HIDDEN))
        pHidden->ShowWindow(SW_HIDE);
    if (!m_pInterface) {
        for (int nID : {IDC_READ, IDC_APPLY})
            if (CWnd* p = GetDlgItem(nID))
                p->EnableWindow(FALSE);
    }
    FillList();
    return TRUE;
}

void CDlgGainSetting::OnItemChanged(NMHDR*, LRESULT* pResult) {
    if (pResult)
        *pResult = 0;
    const std::vector<int> selected = SelectedRecords();
    if (selected.empty())
        return;
    const int nFirstItem = m_List.GetNextItem(-1, LVNI_SELECTED);
    const GAININFO& record = m_Records[static_cast<size_t>(selected.front())];
    if (auto* pAuto = static_cast<CComboBox*>(GetDlgItem(IDC_AUTO)))
        pAuto->SetCurSel(record.bAuto ? 1 : 0);
    m_fGain = static_cast<float>(CrtAtof(m_List.GetItemText(nFirstItem, 3)));
    UpdateData(FALSE);
}

void CDlgGainSetting::OnSelendokAuto() {
    auto* pAuto = static_cast<CComboBox*>(GetDlgItem(IDC_AUTO));
    if (!pAuto || pAuto->GetCurSel() < 0)
        return;
    CString strText;
    pAuto->GetLBText(pAuto->GetCurSel(), strText);
    if (strText.IsEmpty())
        return;
    for (int i : SelectedRecords())
        m_Records[static_cast<size_t>(i)].bAuto = strText == "ON" ? 1 : 0;
    RefreshList();
}

void CDlgGainSetting::OnChangeGain() {
    CString strText;
    GetDlgItemText(IDC_GAIN, strText);
    // Only a gain the field accepts reaches the rows: letters or a half-typed text leave them as
    // they are (read as a number, they would ask the box for its 10 V range).
    double fGain = 0;
    if (!AfxParseReal(strText, fGain) || fGain < 0.0 || fGain > 1000.0)
        return;
    m_fGain = static_cast<float>(fGain);
    for (int i : SelectedRecords())
        m_Records[static_cast<size_t>(i)].fGain = m_fGain;
    RefreshList();
    if (CWnd* pGain = GetDlgItem(IDC_GAIN))
        pGain->SetFocus();
}

void CDlgGainSetting::OnRead() {
    if (!m_pInterface)
        return;
    for (GAININFO& record : m_Records) {
        // A channel that is not enabled has no range to read; its gain stays.
        const float fRange = m_pInterface->GetInputRange(record.nChannel);
        if (fRange != kDaqNoValue)
            record.fGain = fRange;
    }
    RefreshList();
}

void CDlgGainSetting::WriteRecords() {
    // The ranges go into one copy of each project's settings, which the project then takes.
    std::vector<std::pair<IDaqMeasuredProject*, CDaqProjectSettings>> settings;
    for (GAININFO& record : m_Records) {
        if (record.nLink != -1) {
            const GAININFO& head = m_Records[static_cast<size_t>(record.nLink)];
            record.bAuto = head.bAuto;
            record.fGain = head.fGain;
        }
        if (record.pProject) {
            auto it = std::find_if(settings.begin(), settings.end(), [&](const auto& entry) { return entry.first == record.pProject; });
            if (it == settings.end())
                it = settings.emplace(settings.end(), record.pProject, record.pProject->GetDaqSettings());
            it->second.SetRange(record.nChannel, record.fGain);
        }
        if (!m_pInterface)
            continue;
        CHANNELINFO info;
        info.m_nIndex = record.nChannel;
        if (!m_pInterface->GetChannelInfo(info))
            continue;
        info.m_fRange = record.fGain;
        info.m_bAssigned = record.bAuto ? 1 : 0;
        m_pInterface->SetChannelInfo(info);
    }
    for (const auto& [pProject, projectSettings] : settings)
        pProject->SetDaqSettings(projectSettings);
}

void CDlgGainSetting::OnApply() {
    // A gain that is not a number is refused with the field's message before anything is set.
    if (!m_pInterface || !UpdateData(TRUE))
        return;
    for (const GAININFO& record : m_Records)
        if (record.nLink == -1)
            m_pInterface->SetInputRange(record.nChannel, record.fGain);
    for (GAININFO& record : m_Records) {
        if (record.nLink != -1)
            continue;
        // A channel that is not enabled reads back no range: it keeps the gain set on it.
        const float fRange = m_pInterface->GetInputRange(record.nChannel);
        if (fRange != kDaqNoValue)
            record.fGain = fRange;
    }
    WriteRecords();
    RefreshList();
}

void CDlgGainSetting::OnOK() {
    if (!UpdateData(TRUE))
        return;
    if (!(m_fLevelPercent > 0.0f) || m_fLevelPercent > 100.0f)
        return;
    if (m_pInterface) {
        const float fLevel = m_pInterface->GetUpperTriggerLevel();
        for (const GAININFO& record : m_Records) {
            if (record.nLink != -1)
                continue;
            CHANNELINFO info;
            info.m_nIndex = record.nChannel;
            if (!m_pInterface->GetChannelInfo(info))
                continue;
            info.m_fChannelLevel = fLevel * m_fLevelPercent * 0.01f;
            info.m_bAssigned = record.bAuto ? 1 : 0;
            info.m_fRange = record.fGain;
            m_pInterface->SetChannelInfo(info);
        }
    }
    WriteRecords();
    EndDialog(IDOK);
}
