// CDialog: a window built from a dialog template of the language resources. Modal dialogs run
// through the UI host (DoModal returns the EndDialog result); modeless ones are made with Create
// and ended with DestroyWindow. Dialog units are converted to pixels with the base units of the
// template's font (see DialogBaseUnits).
#pragma once

#include <memory>

#include "platform/ui/Wnd.h"

struct RcDialogTemplate;
class CFont;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog modally; IDOK, IDCANCEL or the EndDialog value, -1 when the template
    // is missing.
    virtual INT_PTR DoModal();
    // Modeless creation.
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const RcDialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);
    // Ends a modal dialog with nResult (a modeless one is hidden, as on Windows).
    void EndDialog(int nResult);

    void MapDialogRect(LPRECT lpRect) const;
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    UINT GetTemplateID() const { return m_nIDTemplate; }

    // Handles the dialog keys (Enter, Escape, Tab) of pMsg for this dialog; TRUE when taken.
    BOOL IsDialogMessage(MSG* pMsg);

    // Overridables
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    // Creates the window and its controls from the template, then sends WM_INITDIALOG.
    BOOL CreateDlgIndirect(const RcDialogTemplate& dialogTemplate, CWnd* pParentWnd);
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);

    UINT m_nIDTemplate = 0;
    CSize m_baseUnits{6, 13};
    std::unique_ptr<CFont> m_pDlgFont;

    DECLARE_MESSAGE_MAP()
};

// Dialog base units (pixels per 4 horizontal and 8 vertical dialog units) for a template font.
// Headless, there are no font metrics: the default dialog font (8 point) has 6 x 13, the values
// of the Windows default dialog font at 96 pixels per inch, and other sizes scale from it; the
// face does not matter.
CSize AfxDialogBaseUnits(int nPointSize);

// Makes a word-wrapping static text (SS_LEFT, SS_CENTER or SS_RIGHT) as tall as its text needs
// in its font: the windows of its parent that start below its bottom move down by as much, and
// the parent grows by as much. The static never shrinks, so that a window whose note gets shorter
// keeps its size.
void AfxFitStaticText(CWnd* pStatic);

// The dialog keys of lpMsg for the dialog hDlg (used by message loops that pump by hand).
BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
