// The subsystem pickers every command uses to name one subsystem (CDlgSelectSubsystem, template
// 5208) or a source and a receiver (CDlgSelectSubsystemPair, template 5206), with a wave-type
// suffix when asked. The caller fills the public members, then runs the picker modally, or makes
// it modeless (m_bModeless, Create) and handles the notification the picker sends its owner: the
// message numbered as the template, wParam 1 for OK and 2 for Cancel, lParam the caller code.
// A modeless picker stays open after it notified; its owner reads the results and closes it.
#pragma once

#include "core/SubsystemTable.h"
#include "platform/ui/Dialog.h"

class CHSEAData;
class CHSEAProject;
class CMElement;

class CDlgSelectSubsystem : public CDialog {
public:
    enum { IDD = 5208 };
    enum { IDC_SUBSYSTEM = 4328, IDC_WAVE_FIRST = 4593 };
    // Notification codes (wParam).
    enum { kNotifyOK = 1, kNotifyCancel = 2 };

    // The subsystems of the list kind (kPickStructures, kPickCavities, kPickAllSubsystems or
    // kPickNoList, app/SubsystemChoices.h) are loaded from the project's imported model when the
    // dialog opens. A caption that is not empty becomes the window title.
    CDlgSelectSubsystem(CHSEAProject* pProject, int nListKind, CWnd* pOwner, LPCTSTR lpszCaption = nullptr);
    // The names of the table without their wave suffixes, each once, in the order first seen.
    CDlgSelectSubsystem(CHSEAProject* pProject, const CHSEASubsystemTable& names, CWnd* pOwner,
                        LPCTSTR lpszCaption = nullptr);

    // Empties the name table and fills it for the list kind.
    void FillTable();
    // The combo box holds the names of the table, in order.
    void FillCombo();

    int m_nWaveChoice = -1;        // 0 "-E", 1 "-S", 2 the default wave sign, -1 none
    CString m_strSubsystem;        // the shown text
    // Set before the dialog opens it is a preset, the only name offered; after OK it is the
    // chosen name with the suffix of the wave choice.
    CString m_strResult;
    CHSEASubsystemTable m_Table;
    CHSEAProject* m_pProject = nullptr;
    int m_nListKind = -1;
    int m_bWaveSuffix = 1;         // the wave choice is offered and OK appends its suffix
    CString m_strCaption;
    int m_nCallerValue = 0;        // the caller's own value, untouched here
    int m_bModeless = 0;
    CWnd* m_pOwner = nullptr;      // receives the notifications
    CMElement* m_pCallerElement = nullptr;  // the caller's, not owned
    int m_nCallerCode = 0;         // lParam of the notifications

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnSelchangeSubsystem();
    void Notify(int nCode);

    DECLARE_MESSAGE_MAP()
};

class CDlgSelectSubsystemPair : public CDialog {
public:
    enum { IDD = 5206 };
    enum { IDC_RECEIVER = 4366, IDC_SOURCE = 4365, IDC_SOURCE_WAVE = 4593, IDC_RECEIVER_WAVE = 4598 };
    enum { kNotifyOK = 1, kNotifyCancel = 2 };

    CDlgSelectSubsystemPair(CHSEAProject* pProject, int nListKind, CWnd* pOwner, LPCTSTR lpszCaption = nullptr);
    CDlgSelectSubsystemPair(CHSEAProject* pProject, const CHSEASubsystemTable& names, CWnd* pOwner,
                            LPCTSTR lpszCaption = nullptr);

    void FillTable();
    // The receiver combo box gets the receivers of the chosen source (GetPairReceivers); without
    // connection data the caller element is taken as the connection data.
    void FillReceivers();
    // Appends the suffix of the wave choice when there is a project and the wave-suffix flag is set.
    void AppendWaveSign(CString& strName, int nChoice);

    int m_nSourceWave = -1;
    int m_nReceiverWave = -1;
    CString m_strSource;           // the shown texts
    CString m_strReceiver;
    // Presets when both are set before the dialog opens; the chosen names with their suffixes
    // after OK.
    CString m_strSourceResult;
    CString m_strReceiverResult;
    CHSEASubsystemTable m_Table;   // the names offered as sources
    CHSEAProject* m_pProject = nullptr;
    int m_nListKind = -1;
    int m_bWaveSuffix = 1;
    int m_bSameName = 1;           // clear: the receivers never hold the source itself
    CString m_strCaption;
    CHSEAData* m_pConnections = nullptr;  // the data set whose connections give the receivers
    int m_bModeless = 0;
    CWnd* m_pOwner = nullptr;
    CMElement* m_pCallerElement = nullptr;
    int m_nCallerCode = 0;
    int m_nReceiverMode = 0;       // 1: every name but the source is a receiver

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnSelchangeSource();
    afx_msg void OnSelchangeReceiver();
    void Notify(int nCode);

    DECLARE_MESSAGE_MAP()
};
