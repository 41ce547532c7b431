// CDlgPostExpProcess (dialog 5285, modeless, at most one): lists, for one source subsystem or
// for all of them ("{All}", the last entry), the directly connected subsystems and whether the
// experimental SEA data hold their energy ratio ("o", or "x" in red). Message 5285 with wParam 0
// runs the check again for the current choice. Ctrl+C copies the selected block as text.
#pragma once

#include <memory>

#include "core/SubsystemTable.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"

class CHSEAProject;

class CDlgPostExpProcess : public CDialog {
public:
    enum { IDD = 5285, IDC_SOURCES = 4778, IDC_TABLE = 4781 };
    enum : UINT { kMsgRecheck = 5285, IDS_COPY_HEADER = 7758, IDS_CLIPBOARD = 7028 };
    static constexpr COLORREF kMissingColor = 255;  // red

    // Opens the one dialog on the project; null, and nothing changes, while one is open (the
    // caller then posts 5285 to GetInstance) or without a project.
    static CDlgPostExpProcess* Open(CHSEAProject* pProject, CWnd* pParent);
    static CDlgPostExpProcess* GetInstance();
    // Destroys the open dialog; FALSE when none was open.
    static BOOL CloseInstance();

    // Runs the check for entry a of the source list: one source below the source count, all of
    // them otherwise; fills the table.
    void RunCheck(int a);
    // The text Ctrl+C puts on the clipboard.
    CString MakeCopyText();
    void CopyToClipboard();

    const CHSEASubsystemTable& GetSources() const { return *m_pSources; }
    CMSFlexGrid& GetTable() { return m_Table; }
    CComboBox& GetSourceList() { return m_SourceList; }

    ~CDlgPostExpProcess() override;

protected:
    CDlgPostExpProcess(CHSEAProject* pProject, CWnd* pParent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnSelectSource();
    afx_msg LRESULT OnRecheck(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    void OnTableKeyDown(short* pKeyCode, short nShift);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    CHSEAProject* m_pProject;
    std::unique_ptr<CHSEASubsystemTable> m_pSources;
    CComboBox m_SourceList;
    CMSFlexGrid m_Table;
};
