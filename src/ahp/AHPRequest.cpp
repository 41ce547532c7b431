#include "ahp/AHPRequest.h"

#include <cstdarg>

#include "core/VariantConvert.h"
#include "platform/ui/UiHost.h"

namespace {
constexpr UINT kAHPRequestArgumentText = 7607;  // "Argument %d has a value that cannot be used."
constexpr UINT kAHPRequestRunUnderWay = 8580;   // the model is in a run
constexpr UINT kAHPRequestNotStarted = 7725;    // another run is under way, or no worker
thread_local CAHPRequestScope* t_pAHPRequest = nullptr;
}  // namespace

CAHPRequestScope::CAHPRequestScope() : m_pOuter(t_pAHPRequest) { t_pAHPRequest = this; }

CAHPRequestScope::~CAHPRequestScope() { t_pAHPRequest = m_pOuter; }

CAHPRequestScope* CAHPRequestScope::Current() { return t_pAHPRequest; }

void CAHPRequestScope::Note(UINT nID, const CString& strText) {
    if (m_nNotedID != 0) return;
    m_nNotedID = nID ? nID : static_cast<UINT>(-1);
    m_strNoted = strText;
}

void NoteAHPRequestMessage(UINT nID, const CString& strText) {
    if (CAHPRequestScope* pRequest = CAHPRequestScope::Current()) pRequest->Note(nID, strText);
}

CString FormatAHPRefusal(const CString& strText, int nArgument) {
    if (nArgument <= 0) return strText;
    CString strArgument;
    strArgument.Format(kAHPRequestArgumentText, nArgument);
    return strText.IsEmpty() ? strArgument : strText + "\n" + strArgument;
}

WORD AHPRefusalCode(UINT nID, int nArgument) {
    // A run under way refuses whatever the arguments are.
    if (nID == kAHPRequestRunUnderWay || nID == kAHPRequestNotStarted) return kAHPRefusedState;
    return nArgument > 0 ? kAHPRefusedArgument : kAHPRefusedState;
}

int RefuseAHPRequestText(UINT nID, int nArgument, const CString& strText) {
    if (CAHPRequestScope::Current()) {
        const CString strRefusal = FormatAHPRefusal(strText, nArgument);
        ThrowDispatchErrorText(AHPRefusalCode(nID, nArgument), "%s", 0, strRefusal.GetString());
    }
    // A person started the run from the dialog: no argument to name.
    AfxMessageBox(strText, MB_OK | MB_ICONERROR, nID);
    return 0;
}

int RefuseAHPRequest(UINT nID, int nArgument, ...) {
    CString strFormat;
    strFormat.LoadString(nID);
    va_list ap;
    va_start(ap, nArgument);
    CString strText;
    strText.FormatV(strFormat, ap);
    va_end(ap);
    return RefuseAHPRequestText(nID, nArgument, strText);
}
