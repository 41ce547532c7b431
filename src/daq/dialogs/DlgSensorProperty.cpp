#include "daq/dialogs/DlgSensorProperty.h"

#include <atomic>

#include "measure/dialogs/ExpandDialogSection.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Edit.h"
#include "platform/ui/UiHost.h"

namespace DlgSensorProperty_cpp {
constexpr UINT IDS_SENSOR_FIELDS_MISSING = 7490; // an ID, a sensitivity, a unit and a limit are needed
constexpr UINT IDS_ADD_SENSOR_BUTTON = 1000;     // the OK button's caption in new-sensor mode
std::atomic<int> g_nNewSensors{0};
} // namespace DlgSensorProperty_cpp

const char* const CDlgSensorProperty::kUnitTexts[kUnitRows] = {
    "mV/G       (Acc)", "mV/(m/s2)  (Acc)", "mV/Pa      (Mic)", "mV/N       (Hammer)", "mV/(m3/s2) (Speaker)"};

BEGIN_MESSAGE_MAP(CDlgSensorProperty, CDialog)
    ON_BN_CLICKED(CDlgSensorProperty::IDC_G_TOGGLE, &CDlgSensorProperty::OnGToggle)
END_MESSAGE_MAP()

CDlgSensorProperty::CDlgSensorProperty(int nMode, CWnd* pParent) : CDialog(IDD, pParent), m_nMode(nMode) {}

CString CDlgSensorProperty::MakeNewSensorID() {
    CString strID;
    strID.Format("Sensor%d", ++DlgSensorProperty_cpp::g_nNewSensors);
    return strID;
}

void CDlgSensorProperty::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_UNIT, m_nUnit);
    DDX_Text(pDX, IDC_ID, m_strID);
    DDX_Text(pDX, IDC_MANUFACTURER, m_strManufacturer);
    DDX_Text(pDX, IDC_MODEL, m_strModel);
    DDX_Text(pDX, IDC_SENSITIVITY, m_fSensitivity);
    DDX_Text(pDX, IDC_SERIAL, m_strSerial);
    DDX_Text(pDX, IDC_EXTRA_INT, m_nExtraInt);
    DDX_Text(pDX, IDC_EXTRA_REAL, m_fExtraReal);
    DDX_Text(pDX, IDC_EXTRA_TEXT, m_strExtraText);
    DDX_Text(pDX, IDC_LIMIT, m_fLimit);
}

void CDlgSensorProperty::CutToLayout() {
    ExpandDialogSection(this, IDC_MARK_PLAIN, IDC_MARK_EXTENDED, 0, m_bExtendedLayout);
}

BOOL CDlgSensorProperty::OnInitDialog() {
    CDialog::OnInitDialog();
    CutToLayout();
    auto* pUnit = static_cast<CComboBox*>(GetDlgItem(IDC_UNIT));
    pUnit->ResetContent();
    for (const char* pszText : kUnitTexts) pUnit->AddString(pszText);
    GetDlgItem(IDC_G_TOGGLE)->EnableWindow(FALSE);
    if (!m_bSensitivityEditable) static_cast<CEdit*>(GetDlgItem(IDC_SENSITIVITY))->SetReadOnly(TRUE);
    if (m_nMode == 1) {
        m_strID = MakeNewSensorID();
        m_fSensitivity = 1.0f;
        CString strCaption;
        strCaption.LoadString(DlgSensorProperty_cpp::IDS_ADD_SENSOR_BUTTON);
        if (!strCaption.IsEmpty()) GetDlgItem(IDOK)->SetWindowText(strCaption);
        SetUnitType(1);
    } else {
        UpdateData(FALSE);
        pUnit->EnableWindow(FALSE);
        GetDlgItem(IDC_G_TOGGLE)->EnableWindow(m_nUnit == 1);
    }
    return TRUE;
}

void CDlgSensorProperty::SetUnitType(int nType) {
    switch (nType) {
    case 1: m_nUnit = 0; break;
    case 2: m_nUnit = 2; break;
    case 3: m_nUnit = 3; break;
    case 4: m_nUnit = 4; break;
    default: m_nUnit = -1; break;
    }
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CDlgSensorProperty::OnGToggle() {
    UpdateData(TRUE);
    const auto g = static_cast<float>(kStandardGravity);
    if (IsDlgButtonChecked(IDC_G_TOGGLE) && m_nUnit == 1) {
        m_fSensitivity *= g;
        m_fLimit /= g;
        m_nUnit = 0;
    } else {
        m_fSensitivity /= g;
        m_fLimit *= g;
        m_nUnit = 1;
    }
    UpdateData(FALSE);
}

tagSENSORDIALOGFIELDS CDlgSensorProperty::GetFields() const {
    tagSENSORDIALOGFIELDS fields;
    fields.nUnitRow = m_nUnit;
    fields.strID = m_strID;
    fields.strManufacturer = m_strManufacturer;
    fields.strModel = m_strModel;
    fields.strSerial = m_strSerial;
    fields.fSensitivity = m_fSensitivity;
    fields.fLimit = m_fLimit;
    return fields;
}

void CDlgSensorProperty::SetFromSensor(const CSensor& sensor) {
    m_strID = sensor.m_strID;
    m_strManufacturer = sensor.m_strManufacturer;
    m_strModel = sensor.m_strModel;
    m_strSerial = sensor.m_strSerial;
    m_fSensitivity = sensor.m_info.m_fSensitivity;
    m_fLimit = sensor.m_info.m_fLimit;
    switch (sensor.m_info.m_nQuantity) {
    case kSensorQtyAcceleration: m_nUnit = sensor.m_info.m_nUnitVariant == 1 ? 0 : 1; break;
    case kSensorQtyPressure: m_nUnit = 2; break;
    case kSensorQtyForce: m_nUnit = 3; break;
    case kSensorQtyVolumeAcc: m_nUnit = 4; break;
    default: m_nUnit = -1; break;
    }
}

void CDlgSensorProperty::OnOK() {
    if (!UpdateData(TRUE)) return;
    // A measured channel's sensor copy (the extended layout) keeps its numbers as measured, and
    // a record stores no limit: only its texts are asked for.
    const bool bNumbersMissing = !m_bExtendedLayout && (m_fSensitivity == 0.0f || m_nUnit < 0 || !(m_fLimit > 0.0f));
    if (m_strID.IsEmpty() || bNumbersMissing) {
        AfxMessageBox(DlgSensorProperty_cpp::IDS_SENSOR_FIELDS_MISSING, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_nMode == 1) {
        if (CWnd* pParent = GetParent()) pParent->SendMessage(kMsgSensor, kSensorReady, 0);
        m_strID = MakeNewSensorID();
        UpdateData(FALSE);
        return;
    }
    CDialog::OnOK();
}

void CDlgSensorProperty::OnCancel() {
    if (m_nMode == 1) {
        if (CWnd* pParent = GetParent()) pParent->SendMessage(kMsgSensor, kSensorCancelled, 0);
        return;
    }
    CDialog::OnCancel();
}
