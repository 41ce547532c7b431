// The single-instance rule of the manual hybrid process windows: one window of each kind, opened
// (or restored) over its owner, found, and closed through its window's destruction. The window's
// final message (PostNcDestroy) calls Forget and deletes the object, so every close takes the one
// path that clears the pointer. Used only inside the windows' own sources.
#pragma once

#include "platform/ui/Wnd.h"

template <class TDlg>
class CMHPSingleWindow {
public:
    static TDlg* Get() { return s_pWindow; }
    static TDlg* Open(CWnd* pOwner) {
        if (TDlg* p = s_pWindow) {
            p->ShowWindow(SW_RESTORE);
            return p;
        }
        auto* p = new TDlg(pOwner);
        s_pWindow = p;
        if (!p->Create(TDlg::IDD, pOwner)) {
            s_pWindow = nullptr;
            delete p;
            return nullptr;
        }
        p->ShowWindow(SW_SHOW);
        return p;
    }
    // FALSE when none is open.
    static BOOL Close() {
        TDlg* p = s_pWindow;
        if (!p) return FALSE;
        if (p->GetSafeHwnd())
            p->DestroyWindow();
        else
            delete p;
        s_pWindow = nullptr;
        return TRUE;
    }
    static void Forget(const TDlg* p) {
        if (s_pWindow == p) s_pWindow = nullptr;
    }

private:
    static inline TDlg* s_pWindow = nullptr;
};
