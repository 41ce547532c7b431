// The one modeless window of a class in the program, behind a pointer of its own: made and
// shown from its template, found again, and closed. Closing destroys the window, whose final
// message deletes the object (the class's PostNcDestroy calls Forget and deletes itself); an
// object without a window is deleted here. The pointer is cleared before the window goes, so a
// close started from inside the window's own messages finds nothing left to close.
#pragma once

#include "platform/ui/Wnd.h"

template <class TDialog>
class CSingleInstanceWindow {
public:
    TDialog* Get() const { return m_pWindow; }

    // Records the new object, creates its window from the template and shows it; when the
    // window cannot be made the object is deleted and null comes back.
    TDialog* Show(TDialog* pDlg, UINT nIDTemplate, CWnd* pParent) {
        m_pWindow = pDlg;
        if (!pDlg->Create(nIDTemplate, pParent)) {
            m_pWindow = nullptr;
            delete static_cast<CWnd*>(pDlg);
            return nullptr;
        }
        pDlg->ShowWindow(SW_SHOW);
        return pDlg;
    }
    // Records an object whose window the caller makes.
    void Set(TDialog* pDlg) { m_pWindow = pDlg; }

    // 0 when none is open, else 1 after the window (or the object) is gone.
    int Close() {
        TDialog* pDlg = m_pWindow;
        if (!pDlg) return 0;
        m_pWindow = nullptr;
        if (pDlg->GetSafeHwnd())
            pDlg->DestroyWindow();
        else
            delete static_cast<CWnd*>(pDlg);
        return 1;
    }

    // From the window's PostNcDestroy and destructor: the pointer is cleared when it is this one.
    void Forget(const TDialog* pDlg) {
        if (m_pWindow == pDlg) m_pWindow = nullptr;
    }

private:
    TDialog* m_pWindow = nullptr;
};
