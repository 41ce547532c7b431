// The tool-bar customisation sheet of the main frame (command 2136): the frame's bars, each shown
// or hidden, and the buttons of the chosen bar, each shown or hidden; Reset brings the default
// bars back. OK applies the choice and keeps it, with the bars' places, in the settings store;
// Cancel changes nothing.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CMainFrame;

class CDlgToolBars : public CDialog {
public:
    enum { IDD = 20538, IDC_BARS = 1001, IDC_BUTTONS = 1002, IDC_RESET = 1003, IDS_CAPTION = 20538 };

    explicit CDlgToolBars(CMainFrame* pFrame);

    // The choice being edited: per bar whether it shows, and its buttons (separators left out).
    struct CButtonChoice {
        UINT nCommand = 0;
        BOOL bShown = TRUE;
    };
    struct CBarChoice {
        BOOL bShown = TRUE;
        std::vector<CButtonChoice> buttons;
    };
    const std::vector<CBarChoice>& GetChoice() const { return m_choice; }

    CCheckListBox m_Bars;
    CCheckListBox m_Buttons;

    // The name a button is listed under: the tip of its command's text ("...\nTip"), else that
    // text, else its item in the program's menus, else "Command <id>".
    static CString GetButtonLabel(UINT nCommand);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnBarSelected();
    afx_msg void OnBarChecked();
    afx_msg void OnButtonChecked();
    afx_msg void OnReset();
    DECLARE_MESSAGE_MAP()

private:
    void FillButtons();

    CMainFrame* m_pFrame;
    std::vector<CBarChoice> m_choice;
    BOOL m_bReset = FALSE;
};
