#include "core/MessageChannel.h"

#include "platform/base/CrtFormat.h"
#include "platform/ui/UiHost.h"

void CMessageChannel::ShowV(UINT nID, va_list ap) {
    CString strFormat;
    strFormat.LoadString(nID);  // a missing resource leaves the text empty
    Deliver(nID, CString(CrtFormatV(strFormat.GetString(), ap)));
}

void CMessageChannel::Deliver(UINT nID, const CString& strText) {
    if (Handler pHandler = m_handler.load()) {
        pHandler(nID, strText);
        return;
    }
    AfxMessageBox(strText, MB_OK);
}
