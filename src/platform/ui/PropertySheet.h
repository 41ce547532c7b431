// Property sheets and pages. A page's window is made the first time the page is shown, so a
// page never shown keeps the values its owner gave it (its data exchange never runs), and the
// owner can store them after OK. OK and Apply ask the active page to accept (OnKillActive), then
// apply every page that was made (OnApply, which calls OnOK); a page that refuses keeps the
// sheet open. Cancel asks the active page (OnQueryCancel) and resets the made pages (OnReset).
// Wizard mode has Back, Next and Finish.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

class CPropertySheet;
class CTabCtrl;

#define PSP_DEFAULT 0x0000
#define PSP_USETITLE 0x0008
#define PSP_HASHELP 0x0020
#define PSH_DEFAULT 0x0000
#define PSH_PROPTITLE 0x0001
#define PSH_WIZARD 0x0020
#define PSH_NOAPPLYNOW 0x0080
#define PSH_HASHELP 0x0200
#define PSWIZB_BACK 0x0001
#define PSWIZB_NEXT 0x0002
#define PSWIZB_FINISH 0x0004
#define PSWIZB_DISABLEDFINISH 0x0008
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6
#define ID_APPLY_NOW 0x3021
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025
#define AFX_IDC_TAB_CONTROL 0x3020

struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    LPCTSTR pszTitle = nullptr;
};

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = PSH_DEFAULT;
    LPCTSTR pszCaption = nullptr;
    UINT nStartPage = 0;
};

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    // Enables the sheet's Apply button while any page is modified.
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }
    void CancelToClose();
    // Sends a message to every other page that was made; the first non-zero answer ends it.
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);
    CPropertySheet* GetSheet() const { return m_pSheet; }
    CString GetTitle() const;

    // Overridables
    virtual BOOL OnSetActive();
    // The page is left (another page, OK or Apply): FALSE keeps it. Stores the page's values.
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();
    void OnOK() override;
    void OnCancel() override;

    PROPSHEETPAGE m_psp;

protected:
    friend class CPropertySheet;
    UINT m_nIDCaption = 0;
    CString m_strCaption;
    BOOL m_bModified = FALSE;
    BOOL m_bFirstSetActive = TRUE;
    CPropertySheet* m_pSheet = nullptr;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    CTabCtrl* GetTabControl() const;
    void SetWizardMode();
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD dwFlags);
    void SetFinishText(LPCTSTR lpszText);
    // As the user's click on the button.
    BOOL PressButton(int nButton);
    UINT GetCaptionID() const { return m_nIDCaption; }

    // IDOK, IDCANCEL, or ID_WIZFINISH in wizard mode.
    virtual INT_PTR DoModal();
    // A modeless sheet.
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
    void EndDialog(int nEndID);

    virtual BOOL OnInitDialog();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    PROPSHEETHEADER m_psh;
    CWnd* m_pParentWnd = nullptr;

protected:
    friend class CPropertyPage;
    BOOL CreateSheet(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle);
    BOOL Activate(int nPage);
    BOOL LeaveActive();
    BOOL ApplyAll();
    void PageModified();
    void Close(int nResult);
    CRect PageRect() const;

    std::vector<CPropertyPage*> m_pages;
    UINT m_nIDCaption = 0;
    CString m_strCaption;
    int m_nActive = -1;
    int m_nStart = 0;
    bool m_bModal = false;
};
