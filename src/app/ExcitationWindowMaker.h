// The maker of one kind of excitation window (the loading-point comparison, the repeat
// estimate) in the application's system context: Install puts it in front of the makers
// installed before, and every call about another kind of window goes on to them. W is the
// window's class; Make(excitation, parent) makes and creates it (null when it cannot),
// Refresh(W&) redraws it, Detach(W&) cuts its tie to the excitation before it is destroyed.
#pragma once

#include "app/AppSystemContext.h"
#include "platform/ui/Wnd.h"

template <class W, EExcitationWindow Kind, CWnd* (*Make)(CMElement*, CWnd*), void (*Refresh)(W&),
          void (*Detach)(W&)>
class CExcitationWindowMaker {
public:
    static void Install() {
        CAppSystemContext::CExcitationWindows& windows = CAppSystemContext::Get().ExcitationWindows();
        if (windows.pCreate == &Create) return;
        s_previous = windows;
        windows.pCreate = &Create;
        windows.pShow = &Show;
        windows.pActivate = &Activate;
        windows.pRefresh = &OnRefresh;
        windows.pDestroy = &Destroy;
    }

private:
    static CWnd* Create(CMElement* pElement, EExcitationWindow nKind, CWnd* pParent, BOOL bOptionsEditable) {
        if (nKind == Kind) return Make(pElement, pParent);
        return s_previous.pCreate ? s_previous.pCreate(pElement, nKind, pParent, bOptionsEditable) : nullptr;
    }
    static void Show(CWnd* pWindow, BOOL bShow) {
        if (dynamic_cast<W*>(pWindow))
            pWindow->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
        else if (s_previous.pShow)
            s_previous.pShow(pWindow, bShow);
    }
    static void Activate(CWnd* pWindow) {
        if (dynamic_cast<W*>(pWindow))
            pWindow->SetActiveWindow();
        else if (s_previous.pActivate)
            s_previous.pActivate(pWindow);
    }
    static void OnRefresh(CWnd* pWindow) {
        if (auto* p = dynamic_cast<W*>(pWindow))
            Refresh(*p);
        else if (s_previous.pRefresh)
            s_previous.pRefresh(pWindow);
    }
    static void Destroy(CWnd* pWindow) {
        if (auto* p = dynamic_cast<W*>(pWindow)) {
            // The excitation is closing it: the window must not reach back to it.
            Detach(*p);
            p->DestroyWindow();
        } else if (s_previous.pDestroy) {
            s_previous.pDestroy(pWindow);
        }
    }

    // The makers installed before this one (other kinds of window), chained to.
    static inline CAppSystemContext::CExcitationWindows s_previous;
};
