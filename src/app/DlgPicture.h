// CDlgPicture (dialog 5271): the modeless window that shows one picture element. One window per
// element at most: a process-wide map keeps the open window of each element.
#pragma once

#include "platform/ui/Dialog.h"

class CPictureElement;

class CDlgPicture : public CDialog {
public:
    enum { IDD = 5271 };

    // A new window entered in the map, not yet created; null when the element has one open.
    static CDlgPicture* OpenFor(CPictureElement* pElement, CWnd* pParent);
    // Destroys the element's window, if any, and removes its entry.
    static void CloseFor(CPictureElement* pElement);
    static CDlgPicture* FindFor(const CPictureElement* pElement);
    // Opens and shows the element's window; FALSE when one is open already or it cannot be made.
    static BOOL ShowFor(CPictureElement* pElement);

    CPictureElement* GetElement() const { return m_pElement; }

protected:
    explicit CDlgPicture(CPictureElement* pElement, CWnd* pParent);
    ~CDlgPicture() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CPictureElement* m_pElement = nullptr;
};
