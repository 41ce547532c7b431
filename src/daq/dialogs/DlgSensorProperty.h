// The sensor property dialog (template 5214): edits one sensor's fields modally, or, in
// new-sensor mode, runs modeless and hands each confirmed sensor to its parent with message 5214
// (wParam 1 a sensor is ready, 2 cancelled), staying open for the next one.
#pragma once

#include "daq/Sensor.h"
#include "platform/ui/Dialog.h"

class CDlgSensorProperty : public CDialog {
public:
    enum {
        IDD = 5214,
        IDC_SENSITIVITY = 4612,
        IDC_UNIT = 4613,
        IDC_ID = 4614,
        IDC_MANUFACTURER = 4615,
        IDC_MODEL = 4616,
        IDC_SERIAL = 4617,
        IDC_G_TOGGLE = 4635,
        IDC_EXTRA_INT = 4636,
        IDC_EXTRA_REAL = 4637,
        IDC_EXTRA_TEXT = 4112,
        IDC_LIMIT = 4782,
        IDC_MARK_EXTENDED = 4199, // the dialog ends at this control's top in the extended layout
        IDC_MARK_PLAIN = 4331,    // and at this one's otherwise
    };
    // The window message to the parent in new-sensor mode, and its wParam values.
    static constexpr UINT kMsgSensor = 5214;
    static constexpr WPARAM kSensorReady = 1, kSensorCancelled = 2;
    static constexpr int kUnitRows = 5;
    static const char* const kUnitTexts[kUnitRows];

    // nMode 1: new-sensor mode (modeless, Create); 0: edit mode (modal).
    explicit CDlgSensorProperty(int nMode = 0, CWnd* pParent = nullptr);

    // Selects the unit row of a sensor kind (1 accelerometer, 2 microphone, 3 hammer, 4 speaker;
    // others none) and refreshes the controls.
    void SetUnitType(int nType);
    // The fields as the sensor database reads them.
    tagSENSORDIALOGFIELDS GetFields() const;
    // Fills the fields from a sensor (accelerations per m/s2 in row 1).
    void SetFromSensor(const CSensor& sensor);
    // The next "Sensor%d" of the process.
    static CString MakeNewSensorID();

    int m_nUnit = -1;
    CString m_strID;
    CString m_strManufacturer;
    CString m_strModel;
    float m_fSensitivity = 0.0f;
    CString m_strSerial;
    int m_nExtraInt = 0;
    float m_fExtraReal = 0.0f;
    CString m_strExtraText;
    float m_fLimit = 0.0f;
    int m_nMode;
    int m_bExtendedLayout = 0;
    // 0: the sensitivity is shown read-only and OK asks only for the ID (a channel's sensor copy,
    // whose numbers stay as measured).
    int m_bSensitivityEditable = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnGToggle();
    DECLARE_MESSAGE_MAP()

private:
    void CutToLayout();
};
