// CDlgAutoHP: the modeless run dialog of the automatic hybrid process (template 5280), at most
// one per model, registered with the model's windows so that it goes with its model. It holds
// the settings of the next run (from a settings workbook or the setup sheet), checks them,
// copies them into its CAutoHP and starts the worker; while the worker runs it shows the
// worker's status line, offers Stop and refuses to close. A run that ends, finished, failed or
// stopped, leaves it open with the last line saying so. The worker reaches it only through the
// sent messages 0x8200 to 0x8203.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/SubsystemTable.h"
#include "platform/ui/Dialog.h"

class CAutoHP;
class CObject;
class CSEAModelData;

class CDlgAutoHP : public CDialog {
public:
    enum {
        IDD = 5280,
        IDC_STATUS = 4793,
        IDC_STOP = 4019,
        IDC_SETUP = 4787,
        IDC_VERSION = 4859,
        IDC_IMPORT = 4863,
        IDC_SAVE_NOTE = 4797,  // what a run does to the project file and where its copy goes
    };
    enum : UINT {
        IDS_ASK_IMPORT = 7596,
        IDS_IMPORT_INCOMPLETE = 7597,
        IDS_IMPORTED = 7598,
        IDS_NO_BAND = 7717,
        IDS_NO_TARGET = 7718,
        IDS_NO_REPEAT = 7719,
        IDS_NO_GROUP = 7720,
        IDS_BAD_TARGET_ERROR = 7721,
        IDS_BAD_PROCESS_OPTION = 7722,
        IDS_ASK_STOP = 7723,
        IDS_SETUP_CAPTION = 7724,
        IDS_NOT_STARTED = 7725,
        IDS_SETUP_IMPORTED_SETTINGS = 7741,  // %s the caption, %s the workbook's file name
        IDS_SETUP_OWN_SETTINGS = 7742,       // %s the caption
        IDS_REPEAT_TOO_LARGE = 7743,  // %s the key, %d its value, %d the bound
        IDS_BAND_REPEATED = 7744,     // %s the band's centre frequency, %d its rows, %d the bound
        IDS_ASK_RUN_UNCHANGED = 8246,  // %s: the reason (8245)
        // The model or a result of it takes part in a run: it cannot be deleted or changed now.
        IDS_MODEL_IN_RUN = 8580,
        // Sources of the groups without results of the model (one name a line).
        IDS_MISSING_RESULTS = 8183,
        IDS_SAVE_NOTE_BEFORE = 9177,  // %s the folder the copy goes into
        IDS_SAVE_NOTE_COPY = 9178,    // %s the copy of the project the run started from
    };
    // The most cycles a repeat count asks, and the most rows that name one band: the setup
    // sheet's edits take the counts 0 to 10, and a workbook asks no more.
    static constexpr int kMaxRepeats = 10;
    static constexpr const char* kImportFilter = "Excel File (*.xls;*.xlsx)|*.xls;*.xlsx|All Files (*.*)|*.*||";

    explicit CDlgAutoHP(CWnd* pParent = nullptr);
    ~CDlgAutoHP() override;

    // A new dialog registered for the model; null when the model is null or already has one
    // (that one is neither shown nor activated). The caller sets m_pModel, creates the window
    // from template 5280 and shows it.
    static CDlgAutoHP* CreateForModel(CSEAModelData* pModel, CWnd* pParent);
    // CreateForModel, then the model, the window and showing it; null when nothing was opened.
    static CDlgAutoHP* OpenForModel(CSEAModelData* pModel, CWnd* pParent);
    static CDlgAutoHP* FindForModel(const CObject* pModel);
    // Deletes the model's dialog (window and object) and removes the registration.
    static void DestroyForModel(const CObject* pModel);

    // Checks the settings, hands them to the AHP object and starts its worker: 1 when it was
    // started, else 0 after the message of the failed check (7725 while a run is under way:
    // nothing is copied into the running object; 7743 and 7744 for a count or a band asked
    // more often than kMaxRepeats). A model whose update type lets the run change
    // nothing asks first (8246) and starts only on Yes.
    int Start();
    // 1 when no repeat count and no band asks more than kMaxRepeats; else the refusal that
    // names the key or the band and the value (the settings file is at fault), 0.
    int CheckRepeatBounds();
    // The dialog's settings into the run object (what Start gives the run before it starts it).
    void CopySettingsTo(CAutoHP& ahp) const;
    // Fills the settings from a settings workbook: IsSettingComplete, or -1 when the import
    // failed (its message said why), which leaves the settings as they were.
    int ImportSetting(LPCTSTR lpszPath);
    // ImportSetting, then Start when the setting is complete (whatever the OK button shows).
    int ImportAndStart(LPCTSTR lpszPath);
    int IsSettingComplete() const;
    void SetStatusText(LPCTSTR lpszText);
    CAutoHP* GetAutoHP() const { return m_pAutoHP.get(); }
    // Whether this dialog's worker is under way (from the start to its last message).
    BOOL IsRunActive() const;

    CString m_strStatus;
    std::unique_ptr<CAutoHP> m_pAutoHP;
    CSEAModelData* m_pModel = nullptr;
    std::vector<WORD> FREQ;
    CHSEASubsystemTable TARGET_SUBSYSTEM;
    int ST_REPEAT_COUNT = 3;
    int AC_REPEAT_COUNT = 3;
    int TARGET_REPEAT_COUNT = 2;
    int AS2_CLF_CORRECTION = 1;
    int SLAVE_MODE = 0;
    std::vector<std::unique_ptr<CHSEASubsystemTable>> ST_SRC_GROUP;
    std::vector<std::unique_ptr<CHSEASubsystemTable>> AC_SRC_GROUP;
    std::map<CString, double> m_mapTargetValue;
    int AC_FREQ = -1;
    int PROCESS_OPTION = 5;
    CString m_strSettingVersion;
    CString m_strSettingFile;  // the workbook imported last in this window; empty: none
    double TARGET_ERROR = 0.5;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void PostNcDestroy() override;
    // Enables the buttons of a state: idle (OK as given) or running.
    void EnableRunButtons(BOOL bRunning, BOOL bOK);
    // Writes "IMPORTED FILE\AHP SETTING" of the model's property tree for a started run.
    void RecordRun();
    // The note under the status: the run saves the project after each band, and where the copy
    // of the project as it was at the start goes (before a start) or went (after it).
    void ShowSaveNote();

    afx_msg void OnClose();
    afx_msg void OnStop();
    afx_msg void OnSetup();
    afx_msg void OnVersion();
    afx_msg void OnImport();
    afx_msg LRESULT OnAHPMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAHPStarted(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAHPFinished(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAHPAborted(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
