// The acquisition settings confirmed before a measurement: CDlgDAQConfig2 (template 20524) for
// impact experiments with the hammer's force sensor, channel and trigger level and the upper
// evaluation band; CDlgDAQConfig3 (20525) for continuous experiments with an optional reference
// sensor. Both derive the record settings from the measurement's bands, configure the interface
// from the sensors of the experiments' channel groups, and store the accepted values in every
// measured project and, as next time's defaults, in the registry options.
#pragma once

#include <vector>

#include "daq/DaqMeasuredProject.h"
#include "daq/DaqRecordParams.h"
#include "platform/ui/Dialog.h"

class CBaseDAQInterface;
class CComboBox;
class COctaveManager;

class CDlgDAQConfigBase : public CDialog {
public:
    enum {
        IDC_APPLY = 4041,
        IDC_EXCITATION_LEVEL = 4160,
        IDC_BANDWIDTH = 4120,
        IDC_REPEAT_COUNT = 4113,
        IDC_SENSOR = 4618,
        IDC_RESOLUTION = 4566,
        IDC_RECORD_TIME = 4142,
        IDC_SAMPLING_RATE = 4141,
        IDC_BLOCK_SIZE = 4567,
        IDC_LINES = 4841,
        IDC_UPPER_BAND = 4821,
        IDC_USE_REFERENCE = 4684,
        IDC_CHANNEL = 4077,
        IDC_BAND_NOTE = 4344,
    };

    // ---- inputs (none owned) --------------------------------------------------------------------
    IDaqSensorDatabase* m_pSensors = nullptr;
    std::vector<IDaqMeasuredProject*> m_Projects;
    CBaseDAQInterface* m_pInterface = nullptr;
    int m_bDataPresent = 0;
    int m_bLinkAlive = 0;
    COctaveManager* m_pBands = nullptr;

    // ---- values -------------------------------------------------------------------------------
    float m_fExcitationLevel = 0.0f;
    int m_nBandwidth = 0;
    int m_nRepeatCount = 0;
    CString m_strSensor;
    CString m_strResolution;
    CString m_strRecordTime;
    int m_nSamplingRate = 0;
    int m_nBlockSize = 0;
    CString m_strLines;
    int m_nUpperBand = -1;
    int m_bUseReference = 0;
    int m_nChannel = -1;
    float m_fRecordTime = 0.0f;
    int m_nMinLines = 800;

    // The apply procedure: TRUE when every step succeeded and the values were written back.
    BOOL Apply();
    // Sets up one channel from the named sensor of the database.
    BOOL ConfigureChannel(LPCTSTR lpszSensor, int nChannel);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    CDlgDAQConfigBase(UINT nIDTemplate, CWnd* pParent);

    virtual bool IsImpact() const = 0;
    virtual void InitSensorDefaults() = 0;
    virtual void FillChannelList() = 0;
    // Step 3 of the apply: the excitation or reference channel.
    virtual BOOL ApplyExcitationChannel() = 0;
    // Writes the sensor and channel into the settings of each project (in the order of
    // m_Projects) and into the registry.
    virtual void WriteBackSensor(std::vector<CDaqProjectSettings>& settings) = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    IDaqMeasuredProject* First() const { return m_Projects.empty() ? nullptr : m_Projects.front(); }
    double TopCentre() const;
    void InitRecordValues();
    void FillLineList();
    void FillSensorList();
    // The channels a list may offer: those of the first box that the first project's inventory
    // knows.
    std::vector<int> OfferedChannels() const;
    void SetControlStates();
    // The settings of each project, in the order of m_Projects; every dialog value is written
    // into these, and each project takes its own once at the end (StoreSettings).
    std::vector<CDaqProjectSettings> ProjectSettings() const;
    void StoreSettings(const std::vector<CDaqProjectSettings>& settings);
    void WriteBack();
    void WriteBackUpperBand(std::vector<CDaqProjectSettings>& settings);
    void ShowChannelError(LPCTSTR lpszSensor, int nChannel);
    CComboBox* Combo(int nID);

    afx_msg void OnApply();
    afx_msg void OnSelendokLines();
    DECLARE_MESSAGE_MAP()

    CDaqRecordParams::Start m_Record;
};

// Impact experiments.
class CDlgDAQConfig2 : public CDlgDAQConfigBase {
public:
    enum { IDD = 20524 };
    explicit CDlgDAQConfig2(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    bool IsImpact() const override { return true; }
    void InitSensorDefaults() override;
    void FillChannelList() override;
    BOOL ApplyExcitationChannel() override;
    void WriteBackSensor(std::vector<CDaqProjectSettings>& settings) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void FillBandList();
    // The channel whose label is chosen: the running index of the first inventory channel with
    // that label; -1 when none or nothing is chosen.
    int ChosenChannel();
};

// Continuous experiments.
class CDlgDAQConfig3 : public CDlgDAQConfigBase {
public:
    enum { IDD = 20525 };
    explicit CDlgDAQConfig3(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    bool IsImpact() const override { return false; }
    void InitSensorDefaults() override;
    void FillChannelList() override;
    BOOL ApplyExcitationChannel() override;
    void WriteBackSensor(std::vector<CDaqProjectSettings>& settings) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void EnableReferenceControls();
    afx_msg void OnSelendokChannel();
    afx_msg void OnUseReference();
    DECLARE_MESSAGE_MAP()
};
