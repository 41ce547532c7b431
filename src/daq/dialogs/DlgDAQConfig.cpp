/*
 * Sets up the acquisition interface for a group of projects from one dialog: a shared base with
 * two derived dialogs, for impact and for continuous experiments, which supply the sensor and
 * channel parts. Opening works out starting values from the first project, the registry and fixed
 * defaults before the controls are shown. Apply sends the values to the interface step by step and
 * stops at the first refusal; it writes the projects and the registry only after every step was
 * accepted. Without a live link the impact dialog can still store the upper band.
 */
#include "daq/dialogs/DlgDAQConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/RegOptions.h"
#include "core/OctaveManager.h"
#include "daq/BaseDAQInterface.h"
#include "daq/MultiQBXInterface.h"
#include "daq/QbxQtuChMgr.h"
#include "measure/DAQOptions.h"
#include "platform/base/CrtFormat.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "platform/base/StringTable.h"

namespace {

constexpr UINT IDS_DAQCFG_CANCEL = 1002;
constexpr UINT IDS_DAQCFG_CLOSE = 1020;
constexpr UINT IDS_DAQCFG_RATE_REFUSED = 7523;
constexpr UINT IDS_DAQCFG_TIME_REFUSED = 7524;
constexpr UINT IDS_DAQCFG_REPEAT_REFUSED = 7525;
constexpr UINT IDS_DAQCFG_LEVEL_REFUSED = 7526;
constexpr UINT IDS_DAQCFG_CHANNEL_ASSIGNED = 7537;
constexpr UINT IDS_DAQCFG_BAND_NOTE = 7543;
constexpr UINT IDS_DAQCFG_NO_EXCITATION = 7671;
constexpr UINT IDS_DAQCFG_NO_REFERENCE = 7715;
constexpr UINT IDS_DAQCFG_NO_SENSOR = 8050;
constexpr UINT IDS_DAQCFG_CHANNEL_FAILED = 8051;
// Registry options, named by their string resources.
constexpr UINT kOptUpperBand = 7021;
// The excitation options serve the impact dialog and the reference options the continuous one, so
// neither overwrites the other's last sensor and channel; the line and repeat counts are shared.
constexpr UINT kOptExcitationLevel = 7625;
constexpr UINT kOptExcitationChannel = 7626;
constexpr UINT kOptRepeatCount = 7631;
constexpr UINT kOptExcitationSensor = 7633;
constexpr UINT kOptLines = 7710;
constexpr UINT kOptReferenceSensor = 7713;
constexpr UINT kOptReferenceChannel = 7714;
constexpr UINT kOptUseReference = 7727;

}  // namespace

// ---- the shared part -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgDAQConfigBase, CDialog)
    ON_BN_CLICKED(CDlgDAQConfigBase::IDC_APPLY, &CDlgDAQConfigBase::OnApply)
    ON_CBN_SELENDOK(CDlgDAQConfigBase::IDC_LINES, &CDlgDAQConfigBase::OnSelendokLines)
END_MESSAGE_MAP()

CDlgDAQConfigBase::CDlgDAQConfigBase(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

// The cast is unchecked, so the ID must be that of a combo box. The result is null when the
// template has no such control, and the callers test for that.
CComboBox* CDlgDAQConfigBase::Combo(int nID) { return static_cast<CComboBox*>(GetDlgItem(nID)); }

void CDlgDAQConfigBase::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BANDWIDTH, m_nBandwidth);
    DDX_Text(pDX, IDC_REPEAT_COUNT, m_nRepeatCount);
    // The range check has to follow the exchange of its own field directly, since a failure puts
    // the focus on the field exchanged last. A count outside 3 to 30 makes UpdateData fail, and
    // Apply then ends before it touches the interface.
    DDV_MinMaxInt(pDX, m_nRepeatCount, 3, 30);
    DDX_CBString(pDX, IDC_SENSOR, m_strSensor);
    DDX_Text(pDX, IDC_RESOLUTION, m_strResolution);
    DDX_Text(pDX, IDC_RECORD_TIME, m_strRecordTime);
    DDX_Text(pDX, IDC_SAMPLING_RATE, m_nSamplingRate);
    DDX_Text(pDX, IDC_BLOCK_SIZE, m_nBlockSize);
    DDX_CBString(pDX, IDC_LINES, m_strLines);
}

double CDlgDAQConfigBase::TopCentre() const {
    return m_pBands && m_pBands->GetCount() > 0 ? m_pBands->GetFrequency(m_pBands->GetCount() - 1) : 0.0;
}

void CDlgDAQConfigBase::InitRecordValues() {
    IDaqMeasuredProject* pFirst = First();
    const CDaqProjectSettings firstSettings = pFirst ? pFirst->GetDaqSettings() : CDaqProjectSettings();
    const CDaqProjectSettings* pSettings = pFirst ? &firstSettings : nullptr;
    int nOptionLines = -1;
    CString strOption;
    if (ReadRegOptionString(kOptLines, strOption))
        nOptionLines = std::atoi(strOption);
    const double dLower = m_pBands && m_pBands->GetCount() > 0 ? m_pBands->GetLowerFrequency(0) : 0.0;
    const double dUpper = m_pBands && m_pBands->GetCount() > 0 ? m_pBands->GetUpperFrequency(0) : 0.0;
    m_Record = CDaqRecordParams::ComputeStart(TopCentre(), dLower, dUpper, pSettings ? pSettings->fRecordTime : 0.0f,
                                              pSettings && pSettings->bFixedBlock, nOptionLines);
    m_nSamplingRate = static_cast<int>(m_Record.fRate);
    m_nBandwidth = m_Record.nBandwidth;
    m_nMinLines = m_Record.nMinLines;
    // With a least line count of 0 there are no record values to show: time, resolution, lines,
    // block size and repeat count keep what they held.
    if (m_nMinLines == 0)
        return;
    if (m_Record.bRecordSet) {
        m_fRecordTime = m_Record.fRecordTime;
        m_strRecordTime.Format("%.2f", m_Record.fRecordTime);
        m_strResolution.Format("%.2f", m_Record.fResolution);
        m_strLines.Format("%d", m_Record.nLines);
        m_nBlockSize = m_Record.nBlockSize;
    }
    int nOptionRepeat = 0;
    // The project's own count wins, then the one last applied, then a default of 10 for continuous
    // recording and 5 otherwise. A project count of 0 means not set.
    if (pSettings && pSettings->nRepeatCount != 0)
        m_nRepeatCount = pSettings->nRepeatCount;
    else if (ReadRegOptionInt(kOptRepeatCount, nOptionRepeat))
        m_nRepeatCount = nOptionRepeat;
    else
        m_nRepeatCount = pFirst && pFirst->GetTriggerType(0) == kDaqRecordContinuous ? 10 : 5;
}

void CDlgDAQConfigBase::FillLineList() {
    CComboBox* pCombo = Combo(IDC_LINES);
    if (!pCombo)
        return;
    pCombo->ResetContent();
    for (int nLines : CDaqRecordParams::OfferedLineCounts(m_Record.fRate, TopCentre(), m_nMinLines)) {
        CString str;
        str.Format("%d", nLines);
        pCombo->AddString(str);
    }
    // The match is by exact text, so m_strLines must be a plain number like the entries. A count
    // that is not offered gives -1 and leaves the list without a selection.
    pCombo->SetCurSel(pCombo->FindStringExact(-1, m_strLines));
}

void CDlgDAQConfigBase::FillSensorList() {
    CComboBox* pCombo = Combo(IDC_SENSOR);
    if (!pCombo)
        return;
    pCombo->ResetContent();
    if (m_pSensors) {
        const int nKind = IsImpact() ? IDaqSensorDatabase::kForceSensors : IDaqSensorDatabase::kVolumeAccelerationSensors;
        for (const CString& strName : m_pSensors->CollectSensorNames(nKind))
            pCombo->AddString(strName);
    }
    // A stored sensor that the database does not list is still put in as text, so the choice stays
    // visible; ConfigureChannel finds out on Apply whether it exists.
    const int nSel = pCombo->FindStringExact(-1, m_strSensor);
    if (nSel >= 0)
        pCombo->SetCurSel(nSel);
    else
        pCombo->SetWindowText(m_strSensor);
}

// Gives the channel indices, from 0, that the inventory knows too. The result is empty without an
// interface, a project or an inventory, and both FillChannelList methods rely on that: they use
// the inventory unchecked inside their loops.
std::vector<int> CDlgDAQConfigBase::OfferedChannels() const {
    std::vector<int> channels;
    IDaqMeasuredProject* pFirst = First();
    const CQbxQtuChMgr* pInventory = pFirst ? pFirst->GetInventory() : nullptr;
    if (!m_pInterface || !pInventory)
        return channels;
    int nCount = m_pInterface->GetChannelCount();
    // With several boxes only the first one's channels are offered: if that box has 8, the
    // candidates are 0 to 7 whatever the others have.
    if (auto* pMulti = dynamic_cast<CMultiQBXInterface*>(m_pInterface))
        nCount = pMulti->GetBox(0) ? pMulti->GetBox(0)->GetChannelCount() : 0;
    for (int i = 0; i < nCount; ++i)
        if (pInventory->FindChannelByIndex(i) >= 0)
            channels.push_back(i);
    return channels;
}

void CDlgDAQConfigBase::SetControlStates() {
    if (m_bLinkAlive) {
        if (m_bDataPresent)
            if (CWnd* p = GetDlgItem(IDC_LINES))
                p->EnableWindow(FALSE);
        SetDlgItemText(IDCANCEL, LoadText(IDS_DAQCFG_CANCEL));
        return;
    }
    SetDlgItemText(IDCANCEL, LoadText(IDS_DAQCFG_CLOSE));
    std::vector<int> disabled = {IDC_APPLY, IDC_REPEAT_COUNT, IDC_SENSOR, IDC_CHANNEL, IDC_EXCITATION_LEVEL, IDC_LINES};
    // The impact dialog keeps OK without a link, because its OnOK can store the upper band without
    // the interface. The continuous one stores nothing then and loses OK.
    if (!IsImpact()) {
        disabled.push_back(IDOK);
        disabled.push_back(IDC_USE_REFERENCE);
    }
    for (int nID : disabled)
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(FALSE);
}

// The values have to be ready before CDialog::OnInitDialog, which moves them into the controls.
// The lists can be filled only after it, when the controls exist, and then select their entries
// from the members.
BOOL CDlgDAQConfigBase::OnInitDialog() {
    InitRecordValues();
    InitSensorDefaults();
    CDialog::OnInitDialog();
    FillLineList();
    FillSensorList();
    FillChannelList();
    if (m_pInterface && First())
        m_pInterface->SetRecordMode(First()->GetTriggerType(0));
    return TRUE;
}

void CDlgDAQConfigBase::OnSelendokLines() {
    CComboBox* pCombo = Combo(IDC_LINES);
    if (!pCombo || pCombo->GetCurSel() < 0)
        return;
    CString strLines;
    pCombo->GetLBText(pCombo->GetCurSel(), strLines);
    CDaqRecordParams::ChooseLines(m_Record, std::atoi(strLines), TopCentre());
    m_strLines = strLines;
    m_nBlockSize = m_Record.nBlockSize;
    m_fRecordTime = m_Record.fRecordTime;
    m_strResolution.Format("%.2f", m_Record.fResolution);
    m_strRecordTime.Format("%.2f", m_Record.fRecordTime);
    // Only the three fields that depend on the line count are rewritten. UpdateData(FALSE) would
    // also reset fields the user has changed but not yet applied.
    SetDlgItemInt(IDC_BLOCK_SIZE, static_cast<UINT>(m_nBlockSize));
    SetDlgItemText(IDC_RESOLUTION, m_strResolution);
    SetDlgItemText(IDC_RECORD_TIME, m_strRecordTime);
}

void CDlgDAQConfigBase::ShowChannelError(LPCTSTR lpszSensor, int nChannel) {
    CString strText;
    strText.Format(LoadText(IDS_DAQCFG_CHANNEL_FAILED), lpszSensor, nChannel + 1);
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

// Puts a sensor from the database on a channel, switching the channel on if needed. Only an
// unknown sensor is reported here; the callers add a message naming sensor and channel for any
// failure.
BOOL CDlgDAQConfigBase::ConfigureChannel(LPCTSTR lpszSensor, int nChannel) {
    CHANNELINFO info;
    if (!m_pSensors || !m_pSensors->FindSensor(lpszSensor, info)) {
        AfxMessageBox(FormatText(IDS_DAQCFG_NO_SENSOR, lpszSensor), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!m_pInterface)
        return FALSE;
    if (!m_pInterface->IsChannelEnabled(nChannel) && !m_pInterface->EnableChannel(nChannel))
        return FALSE;
    info.m_nIndex = nChannel;
    info.m_bAssigned = 1;
    info.m_nMode = 2;
    info.m_fRange = 0.0f;
    return m_pInterface->SetChannelInfo(info);
}

void CDlgDAQConfigBase::OnApply() { Apply(); }

BOOL CDlgDAQConfigBase::Apply() {
    CWaitCursor wait;
    // The controls are read first, so invalid input ends the call before any channel is switched
    // off. The test of m_pInterface also covers ApplyExcitationChannel and WriteBack, which use it
    // unchecked.
    if (!UpdateData(TRUE) || !m_pInterface)
        return FALSE;
    // The channels: every enabled one off, then each member's sensor on its channel.
    for (int i = 0; i < m_pInterface->GetChannelCount(); ++i) {
        // Without this pass a channel left on by an earlier setup would stay enabled though no
        // member uses it any more.
        if (m_pInterface->IsChannelEnabled(i) && !m_pInterface->DisableChannel(i)) {
            ShowChannelError("", i);
            return FALSE;
        }
    }
    for (IDaqMeasuredProject* pProject : m_Projects) {
        for (int nSlot = 0; nSlot < pProject->GetSubsystemCount(); ++nSlot) {
            for (int k = 0; k < pProject->GetMemberCount(nSlot); ++k) {
                const CString strSensor = pProject->GetMemberSensorName(nSlot, k);
                const int nChannel = pProject->GetMemberChannel(nSlot, k);
                if (!ConfigureChannel(strSensor, nChannel)) {
                    ShowChannelError(strSensor, nChannel);
                    return FALSE;
                }
            }
        }
    }
    if (!ApplyExcitationChannel())
        return FALSE;
    if (!m_pInterface->SetSamplingRate(static_cast<float>(m_nSamplingRate))) {
        AfxMessageBox(IDS_DAQCFG_RATE_REFUSED, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // What the interface reports after a setting replaces what was asked for, here and for the
    // time, repeat count and level below. The rate is cut to a whole number, 12800.5 to 12800, and
    // that is what the projects get.
    m_nSamplingRate = static_cast<int>(m_pInterface->GetSamplingRate());
    SetDlgItemInt(IDC_SAMPLING_RATE, static_cast<UINT>(m_nSamplingRate));
    if (!m_pInterface->SetRecordTime(static_cast<float>(CrtAtof(m_strRecordTime)))) {
        AfxMessageBox(IDS_DAQCFG_TIME_REFUSED, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_strRecordTime.Format("%.2f", m_pInterface->GetRecordTime());
    SetDlgItemText(IDC_RECORD_TIME, m_strRecordTime);
    // The high-pass cut-off of every experiment: the stored setting, else from the record time
    // and the experiment's first band. The projects take them with the other values, so that a
    // later refusal leaves the projects as they were.
    double dStoredHighPass = 0.0;
    const bool bHighPassSet = ReadDAQHighPassSetting(dStoredHighPass) != FALSE;
    const double dShownTime = CrtAtof(m_strRecordTime);
    std::vector<double> highPass;
    highPass.reserve(m_Projects.size());
    for (IDaqMeasuredProject* pProject : m_Projects) {
        // The larger of two limits, each rounded up. A time of 0.25 gives 3 / 0.25 = 12 and a
        // first band centre of 100 gives 10, so the cut-off is 12; with a time of 1 the limits are
        // 3 and 10, and it is 10. A time of 0 leaves only the band limit.
        if (bHighPassSet)
            highPass.push_back(dStoredHighPass);
        else
            highPass.push_back(std::max(dShownTime > 0.0 ? std::ceil(3.0 / dShownTime) : 0.0,
                                        std::ceil(0.1 * pProject->GetFirstBandCentre())));
    }
    if (!m_pInterface->SetRepeatCount(m_nRepeatCount)) {
        AfxMessageBox(IDS_DAQCFG_REPEAT_REFUSED, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_nRepeatCount = m_pInterface->GetRepeatCount();
    SetDlgItemInt(IDC_REPEAT_COUNT, static_cast<UINT>(m_nRepeatCount));
    if (IsImpact()) {
        if (!m_pInterface->SetExcitationLevel(m_fExcitationLevel)) {
            AfxMessageBox(IDS_DAQCFG_LEVEL_REFUSED, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        m_fExcitationLevel = m_pInterface->GetExcitationLevel();
    }
    for (size_t i = 0; i < m_Projects.size(); ++i)
        m_Projects[i]->SetHighPassFreq(highPass[i]);
    WriteBack();
    return TRUE;
}

// Forms a pair with StoreSettings: the settings are taken as copies, changed, and put back by
// position, so the vector has to keep the order of m_Projects in between.
std::vector<CDaqProjectSettings> CDlgDAQConfigBase::ProjectSettings() const {
    std::vector<CDaqProjectSettings> settings;
    settings.reserve(m_Projects.size());
    for (const IDaqMeasuredProject* pProject : m_Projects)
        settings.push_back(pProject->GetDaqSettings());
    return settings;
}

void CDlgDAQConfigBase::StoreSettings(const std::vector<CDaqProjectSettings>& settings) {
    for (size_t i = 0; i < m_Projects.size() && i < settings.size(); ++i)
        m_Projects[i]->SetDaqSettings(settings[i]);
}

void CDlgDAQConfigBase::WriteBack() {
    const int nBandwidth = m_pInterface->GetBandwidth();
    // The settings are gathered once, changed by the steps below and stored in one go at the end.
    // Storing them before WriteBackSensor or WriteBackUpperBand would lose the changes those make.
    std::vector<CDaqProjectSettings> settings = ProjectSettings();
    for (CDaqProjectSettings& project : settings) {
        project.fSamplingRate = static_cast<float>(m_nSamplingRate);
        project.fRecordTime = m_fRecordTime;
        project.nRepeatCount = m_nRepeatCount;
        project.nBandwidth = nBandwidth;
        if (IsImpact())
            project.fExcitationLevel = m_fExcitationLevel;
    }
    WriteRegOptionString(kOptLines, m_strLines);
    WriteRegOptionInt(kOptRepeatCount, m_nRepeatCount);
    WriteBackSensor(settings);
    if (IsImpact())
        WriteBackUpperBand(settings);
    StoreSettings(settings);
}

void CDlgDAQConfigBase::WriteBackUpperBand(std::vector<CDaqProjectSettings>& settings) {
    IDaqMeasuredProject* pFirst = First();
    if (!pFirst || m_nUpperBand < 0)
        return;
    // The list counts from its own first entry, the projects from a start index: with a start of
    // 5, entry 7 is stored as 12, and InitSensorDefaults turns 12 back into 7. Every project gets
    // the index worked out from the first one.
    const int nUpper = pFirst->GetStartFreqIndex() + m_nUpperBand;
    for (CDaqProjectSettings& project : settings)
        project.nUpperBand = nUpper;
    // The registry keeps the frequency and not the index, which could mean another band in another
    // list.
    if (m_pBands)
        WriteRegOptionString(kOptUpperBand, m_pBands->GetFrequencyText(m_nUpperBand));
}

// A refusal leaves the dialog open for a correction. EndDialog is called directly, since Apply has
// already read the controls and CDialog::OnOK would do so again.
void CDlgDAQConfigBase::OnOK() {
    if (Apply())
        EndDialog(IDOK);
}

// ---- impact experiments --------------------------------------------------------------------------

CDlgDAQConfig2::CDlgDAQConfig2(CWnd* pParent) : CDlgDAQConfigBase(IDD, pParent) {}

void CDlgDAQConfig2::DoDataExchange(CDataExchange* pDX) {
    CDlgDAQConfigBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EXCITATION_LEVEL, m_fExcitationLevel);
    DDX_CBIndex(pDX, IDC_UPPER_BAND, m_nUpperBand);
}

// Each value falls back on its own: an empty name, a negative channel or a level not above 0
// counts as not set and is looked up in the registry. The level has 10 as its last default.
void CDlgDAQConfig2::InitSensorDefaults() {
    IDaqMeasuredProject* pFirst = First();
    if (pFirst) {
        const CDaqProjectSettings settings = pFirst->GetDaqSettings();
        m_strSensor = settings.strExcitationSensor;
        m_nChannel = settings.nExcitationChannel;
        m_fExcitationLevel = settings.fExcitationLevel;
    }
    if (m_strSensor.IsEmpty())
        ReadRegOptionString(kOptExcitationSensor, m_strSensor);
    int nOption = 0;
    if (m_nChannel < 0 && ReadRegOptionInt(kOptExcitationChannel, nOption))
        m_nChannel = nOption;
    if (!(m_fExcitationLevel > 0.0f)) {
        CString strLevel;
        m_fExcitationLevel = ReadRegOptionString(kOptExcitationLevel, strLevel) ? static_cast<float>(CrtAtof(strLevel)) : 10.0f;
    }
    // The upper band: the stored one, else the stored or default centre frequency.
    m_nUpperBand = -1;
    const int nStoredUpper = pFirst ? pFirst->GetDaqSettings().nUpperBand : -1;
    if (pFirst)
        m_nUpperBand = nStoredUpper - pFirst->GetStartFreqIndex();
    // With no stored band, -1 less a start index of 5 gives -6, so the band is looked up by
    // frequency instead: the one in the registry, or 2500, turned into a nominal centre for the
    // project's band type.
    if (m_nUpperBand < 0 || !pFirst || nStoredUpper < 0) {
        CString strCentre;
        const double dCentre = ReadRegOptionString(kOptUpperBand, strCentre) ? CrtAtof(strCentre) : 2500.0;
        const double dNominal = NominalCentreFrequency(pFirst ? pFirst->GetFreqBandType() : 0, dCentre);
        m_nUpperBand = m_pBands ? m_pBands->FindFrequency(dNominal) : -1;
    }
}

void CDlgDAQConfig2::FillBandList() {
    CComboBox* pCombo = Combo(IDC_UPPER_BAND);
    if (!pCombo)
        return;
    pCombo->ResetContent();
    // m_nUpperBand is both the position in the combo box and the index in m_pBands, so the entries
    // have to stay in the order in which they are added.
    for (int i = 0; m_pBands && i < m_pBands->GetCount(); ++i)
        pCombo->AddString(m_pBands->GetFrequencyText(i));
    pCombo->SetCurSel(m_nUpperBand);
}

void CDlgDAQConfig2::FillChannelList() {
    CComboBox* pCombo = Combo(IDC_CHANNEL);
    if (!pCombo)
        return;
    pCombo->ResetContent();
    const CQbxQtuChMgr* pInventory = First() ? First()->GetInventory() : nullptr;
    for (int nChannel : OfferedChannels()) {
        // A member's channel is left out, because the excitation sensor is configured after the
        // members and would replace the member's sensor there. If the stored channel drops out
        // this way, nothing is selected and Apply asks for a choice.
        if (IsDaqChannelAssigned(m_Projects, nChannel))
            continue;
        const int nFound = pInventory->FindChannelByIndex(nChannel);
        const int nItem = pCombo->AddString(pInventory->GetChannels()[nFound].GetNumericText());
        pCombo->SetItemData(nItem, static_cast<DWORD_PTR>(nChannel));
        if (nChannel == m_nChannel)
            pCombo->SetCurSel(nItem);
    }
}

// Goes back from the label to the channel, so the label must be the plain inventory text that
// FillChannelList put in. No selection or an unknown label gives -1, which ApplyExcitationChannel
// refuses.
int CDlgDAQConfig2::ChosenChannel() {
    CComboBox* pCombo = Combo(IDC_CHANNEL);
    const CQbxQtuChMgr* pInventory = First() ? First()->GetInventory() : nullptr;
    if (!pCombo || !pInventory || pCombo->GetCurSel() < 0)
        return -1;
    CString strLabel;
    pCombo->GetLBText(pCombo->GetCurSel(), strLabel);
    const int nFound = pInventory->FindChannelByText(strLabel);
    return nFound >= 0 ? pInventory->GetChannels()[nFound].m_nIndex : -1;
}

BOOL CDlgDAQConfig2::OnInitDialog() {
    CDlgDAQConfigBase::OnInitDialog();
    SetDlgItemText(IDC_BAND_NOTE, LoadText(IDS_DAQCFG_BAND_NOTE));
    FillBandList();
    SetControlStates();
    return TRUE;
}

BOOL CDlgDAQConfig2::ApplyExcitationChannel() {
    const int nChannel = ChosenChannel();
    if (m_strSensor.IsEmpty() || nChannel < 0) {
        AfxMessageBox(IDS_DAQCFG_NO_EXCITATION, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!ConfigureChannel(m_strSensor, nChannel) || !m_pInterface->SetExcitationChannel(nChannel)) {
        ShowChannelError(m_strSensor, nChannel);
        return FALSE;
    }
    m_nChannel = nChannel;
    return TRUE;
}

void CDlgDAQConfig2::WriteBackSensor(std::vector<CDaqProjectSettings>& settings) {
    for (CDaqProjectSettings& project : settings) {
        project.strExcitationSensor = m_strSensor;
        project.nExcitationChannel = m_nChannel;
    }
    CString strLevel;
    strLevel.Format("%g", static_cast<double>(m_fExcitationLevel));
    WriteRegOptionString(kOptExcitationLevel, strLevel);
    WriteRegOptionString(kOptExcitationSensor, m_strSensor);
    WriteRegOptionInt(kOptExcitationChannel, m_nChannel);
}

void CDlgDAQConfig2::OnOK() {
    if (m_bLinkAlive) {
        CDlgDAQConfigBase::OnOK();
        return;
    }
    // Without boxes only the upper band is kept.
    if (!UpdateData(TRUE))
        return;
    // This path does not use m_pInterface, so it also works when there is none.
    std::vector<CDaqProjectSettings> settings = ProjectSettings();
    WriteBackUpperBand(settings);
    StoreSettings(settings);
    EndDialog(IDOK);
}

// ---- continuous experiments ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgDAQConfig3, CDlgDAQConfigBase)
    ON_CBN_SELENDOK(CDlgDAQConfigBase::IDC_CHANNEL, &CDlgDAQConfig3::OnSelendokChannel)
    ON_BN_CLICKED(CDlgDAQConfigBase::IDC_USE_REFERENCE, &CDlgDAQConfig3::OnUseReference)
END_MESSAGE_MAP()

CDlgDAQConfig3::CDlgDAQConfig3(CWnd* pParent) : CDlgDAQConfigBase(IDD, pParent) {}

void CDlgDAQConfig3::DoDataExchange(CDataExchange* pDX) {
    CDlgDAQConfigBase::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_USE_REFERENCE, m_bUseReference);
    // The channel comes from the item data, as the label may carry the assigned mark. Nothing is
    // done in the other direction, where FillChannelList makes the selection.
    if (pDX->m_bSaveAndValidate) {
        CComboBox* pCombo = Combo(IDC_CHANNEL);
        m_nChannel = pCombo && pCombo->GetCurSel() >= 0 ? static_cast<int>(pCombo->GetItemData(pCombo->GetCurSel())) : -1;
    }
}

// In this dialog the project's excitation sensor and channel hold the reference. Whether a
// reference is used comes from the registry alone, and is off when nothing is stored there.
void CDlgDAQConfig3::InitSensorDefaults() {
    if (IDaqMeasuredProject* pFirst = First()) {
        const CDaqProjectSettings settings = pFirst->GetDaqSettings();
        m_strSensor = settings.strExcitationSensor;
        m_nChannel = settings.nExcitationChannel;
    }
    if (m_strSensor.IsEmpty())
        ReadRegOptionString(kOptReferenceSensor, m_strSensor);
    int nOption = 0;
    if (m_nChannel < 0 && ReadRegOptionInt(kOptReferenceChannel, nOption))
        m_nChannel = nOption;
    m_bUseReference = ReadRegOptionInt(kOptUseReference, nOption) ? nOption : 0;
}

void CDlgDAQConfig3::FillChannelList() {
    CComboBox* pCombo = Combo(IDC_CHANNEL);
    if (!pCombo)
        return;
    pCombo->ResetContent();
    const CQbxQtuChMgr* pInventory = First() ? First()->GetInventory() : nullptr;
    for (int nChannel : OfferedChannels()) {
        CString strLabel = pInventory->GetChannels()[pInventory->FindChannelByIndex(nChannel)].GetNumericText();
        // Unlike in the impact dialog, assigned channels are listed, with a mark;
        // OnSelendokChannel turns down the choice of one.
        if (IsDaqChannelAssigned(m_Projects, nChannel)) {
            CString strAssigned;
            strAssigned.Format("%s (assigned)", static_cast<LPCTSTR>(strLabel));
            strLabel = strAssigned;
        }
        const int nItem = pCombo->AddString(strLabel);
        pCombo->SetItemData(nItem, static_cast<DWORD_PTR>(nChannel));
        if (nChannel == m_nChannel)
            pCombo->SetCurSel(nItem);
    }
}

BOOL CDlgDAQConfig3::OnInitDialog() {
    CDlgDAQConfigBase::OnInitDialog();
    SetControlStates();
    EnableReferenceControls();
    return TRUE;
}

void CDlgDAQConfig3::EnableReferenceControls() {
    for (int nID : {IDC_SENSOR, IDC_CHANNEL})
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(m_bUseReference ? TRUE : FALSE);
}

void CDlgDAQConfig3::OnUseReference() {
    UpdateData(TRUE);
    EnableReferenceControls();
}

void CDlgDAQConfig3::OnSelendokChannel() {
    CComboBox* pCombo = Combo(IDC_CHANNEL);
    if (!pCombo || pCombo->GetCurSel() < 0)
        return;
    m_nChannel = static_cast<int>(pCombo->GetItemData(pCombo->GetCurSel()));
    if (IsDaqChannelAssigned(m_Projects, m_nChannel)) {
        AfxMessageBox(IDS_DAQCFG_CHANNEL_ASSIGNED, MB_OK | MB_ICONEXCLAMATION);
        // The selection is cleared along with the member, since the next data exchange takes the
        // channel from the selection and would bring the number back.
        m_nChannel = -1;
        pCombo->SetCurSel(-1);
    }
}

BOOL CDlgDAQConfig3::ApplyExcitationChannel() {
    // Without a reference the step counts as done, and the excitation channel of the interface is
    // not touched.
    if (!m_bUseReference)
        return TRUE;
    if (m_strSensor.IsEmpty() || m_nChannel == -1) {
        AfxMessageBox(IDS_DAQCFG_NO_REFERENCE, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!ConfigureChannel(m_strSensor, m_nChannel) || !m_pInterface->SetExcitationChannel(m_nChannel)) {
        ShowChannelError(m_strSensor, m_nChannel);
        return FALSE;
    }
    return TRUE;
}

void CDlgDAQConfig3::WriteBackSensor(std::vector<CDaqProjectSettings>& settings) {
    for (CDaqProjectSettings& project : settings) {
        // Switching the reference off clears sensor and channel in every project, while the
        // registry keeps the last pair. On the next opening the empty name and the -1 make
        // InitSensorDefaults take that pair again, so it is on offer when the box is ticked.
        project.strExcitationSensor = m_bUseReference ? m_strSensor : CString();
        project.nExcitationChannel = m_bUseReference ? m_nChannel : -1;
    }
    WriteRegOptionInt(kOptUseReference, m_bUseReference ? 1 : 0);
    if (m_bUseReference) {
        WriteRegOptionString(kOptReferenceSensor, m_strSensor);
        WriteRegOptionInt(kOptReferenceChannel, m_nChannel);
    }
}
