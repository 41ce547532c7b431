// Command routing through message maps: the CCmdTarget side, and CCmdUI.
#include "platform/base/CmdTarget.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MsgMap.h"
#include "platform/ui/Wnd.h"

// The root of the map chain: no base map and an entry table that holds just the end marker.
// Searches can thus scan it like any other map and then stop. The tables are static because
// callers keep pointers into them.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Returns the first match, so an earlier entry wins over a later one with an overlapping range.
// The range includes both ends: 100 to 105 takes 105. The table must end with AfxSig_end, as
// nothing else stops the scan.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID) {
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry) {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT nMsg = 0;
    UINT code = static_cast<UINT>(nCode);
    // The update code has to be compared whole, before the split. Other codes may carry a message
    // in the high word: 0x004E0005 gives message 0x4E and code 5, while a high word of 0 means
    // WM_COMMAND.
    if (code != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(code);
        code = LOWORD(code);
    }
    if (nMsg == 0) nMsg = WM_COMMAND;
    // Goes from the most derived map to the base maps, so a derived class's entry hides one for
    // the same command in its base.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(map->lpEntries, nMsg, code, nID);
        if (!e) continue;
        // With pHandlerInfo this is a lookup only: it reports who would handle the command and
        // does not call the handler.
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            pHandlerInfo->pEntry = e;
            return TRUE;
        }
        AFX_MSGCALL call;
        call.message = nMsg;
        call.nID = nID;
        call.nCode = code;
        call.pExtra = pExtra;
        if (e->nSig == AfxSig_cmdui) {
            auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
            if (!pCmdUI) return FALSE;
            // Cleared before the call so that a request from an earlier target does not linger. If
            // the handler calls ContinueRouting, the result is FALSE and the caller can try the
            // next target.
            pCmdUI->m_bContinueRouting = FALSE;
            e->pfn(this, call);
            return !pCmdUI->m_bContinueRouting;
        }
        LRESULT r = e->pfn(this, call);
        // AfxSig_ex handlers decide by their return value whether the command is done; the others
        // count as done once called.
        return e->nSig == AfxSig_ex ? r != 0 : TRUE;
    }
    return FALSE;
}

// ---- CCmdUI -------------------------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn) {
    if (m_pMenu) {
        if (m_pSubMenu) return;  // popups are not enabled by command
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // The focus moves on first, since a disabled control that kept it would leave the keyboard
        // without a usable target.
        if (!bOn && CWnd::GetFocus() == m_pOther) {
            if (CWnd* parent = m_pOther->GetParent()) {
                CWnd* next = parent->GetNextDlgTabItem(m_pOther);
                if (next && next != m_pOther) next->SetFocus();
            }
        }
        m_pOther->EnableWindow(bOn);
    }
    // Tells DoUpdate that the handler made its choice, even if it chose to enable.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu) {
        if (m_pSubMenu) return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        // Only buttons that show a check take it.
        DWORD type = m_pOther->GetStyle() & BS_TYPEMASK;
        if (m_pOther->GetClassName().CompareNoCase(WC_BUTTON) == 0 && type != BS_PUSHBUTTON &&
            type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX && type != BS_OWNERDRAW)
            m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(const char* lpszText) {
    if (!lpszText) lpszText = "";
    if (m_pMenu) {
        if (m_pSubMenu) return;
        // ModifyMenu sets the whole state anew, so the present check and grey flags are read and
        // passed back. The type flags are removed because the item becomes a string.
        UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        state &= ~static_cast<UINT>(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    } else if (m_pOther) {
        CString cur;
        m_pOther->GetWindowText(cur);
        // Update handlers run repeatedly; skipping equal text avoids needless WM_SETTEXT messages.
        if (cur != lpszText) m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    // Separators and controls without a real command ID have nothing to route.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        // Without an update handler the item follows whether a command handler is on the route
        // now: one disabled while its handler was out of reach comes back when it is in reach.
        AFX_CMDHANDLERINFO info;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bResult;
}

// ---- CWnd::UpdateDialogControls ------------------------------------------------------------------

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (!m_hWnd || !pTarget) return;
    for (CWnd* w = GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) {
        int id = w->GetDlgCtrlID();
        // Labels usually share IDC_STATIC, so an ID of this sort names no command.
        if (id == 0 || id == IDC_STATIC || (id & 0xFFFF) == 0xFFFF) continue;
        // A fresh object per control keeps the flags of one from reaching the next.
        CCmdUI state;
        state.m_pOther = w;
        state.m_nID = static_cast<UINT>(id);
        // Only push buttons are disabled for lack of a handler.
        BOOL bDisable = FALSE;
        if (bDisableIfNoHndler && w->GetClassName().CompareNoCase(WC_BUTTON) == 0) {
            DWORD type = w->GetStyle() & BS_TYPEMASK;
            bDisable = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
        }
        state.DoUpdate(pTarget, bDisable);
    }
}
