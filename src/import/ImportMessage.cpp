/*
 * Sends import messages to the screen, or into the innermost CImportMessageHold of the thread
 * while one exists. Holds nest through m_pOuter, and what a hold still has when it ends passes to
 * the next outer one.
 */
#include "import/ImportMessage.h"

#include "core/MessageChannel.h"
#include "core/SystemContext.h"
#include "platform/base/CrtFormat.h"

namespace {
CMessageChannel g_channel;
// One pointer per thread, so a hold does not catch messages of other threads.
thread_local CImportMessageHold* t_pImportHold = nullptr;
}  // namespace

// Needs an active hold; callers test the pointer first.
void HoldImportMessage(UINT nID, const CString& strText, bool bError) {
    t_pImportHold->m_held.push_back({nID, strText, bError});
}

void ShowImportMessage(UINT nID, ...) {
    va_list ap;
    va_start(ap, nID);
    if (t_pImportHold) {
        CString strFormat;
        strFormat.LoadString(nID);
        // Formatted now, because the arguments cannot be read after this call returns.
        HoldImportMessage(nID, CString(CrtFormatV(strFormat.GetString(), ap)), false);
    } else {
        g_channel.ShowV(nID, ap);
    }
    va_end(ap);
}

void ShowImportMessageText(const CString& strText) {
    if (t_pImportHold)
        HoldImportMessage(0, strText, false);
    else
        g_channel.ShowText(strText);
}

void ShowImportError(UINT nID) {
    if (t_pImportHold)
        HoldImportMessage(nID, LoadText(nID), true);
    else
        g_channel.ShowError(nID);
}

CImportMessageHold::CImportMessageHold() : m_pOuter(t_pImportHold) { t_pImportHold = this; }

CImportMessageHold::~CImportMessageHold() {
    // The outer hold is restored first, so that ShowHeld does not add to the list being destroyed.
    t_pImportHold = m_pOuter;
    ShowHeld();
}

CString CImportMessageHold::TakeText() {
    CString strText;
    for (const Held& h : m_held) strText += (strText.IsEmpty() ? "" : "\n") + h.strText;
    // Text taken here is not shown again by the destructor.
    m_held.clear();
    return strText;
}

void CImportMessageHold::ShowHeld() {
    std::vector<Held> held;
    held.swap(m_held);
    // Shown past this hold: to an outer one, or on the screen as the channel shows them.
    CImportMessageHold* pSelf = t_pImportHold == this ? this : nullptr;
    // Stepping out of this hold keeps the loop from putting the messages straight back into
    // m_held.
    if (pSelf) t_pImportHold = m_pOuter;
    for (const Held& h : held) {
        if (t_pImportHold)
            HoldImportMessage(h.nID, h.strText, h.bError);
        else if (h.bError)
            GetSystemContext().ShowErrorMessage(h.nID, h.strText);
        else
            GetSystemContext().ShowMessage(h.nID, h.strText);
    }
    if (pSelf) t_pImportHold = pSelf;
}
