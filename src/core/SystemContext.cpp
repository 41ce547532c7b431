
/*
 * Holds the process-wide context pointer and the default behaviour of the context's non-inline
 * methods. GetSystemContext falls back to a built-in default object while nothing is installed.
 * The temporary-files folder has separate, mutex-guarded state that overrides whichever context is
 * current, from FixTempFilesFolder until ReleaseTempFilesFolder.
 */
#include <atomic>
#include <mutex>

#include "core/SystemContext.h"
#include "platform/ui/UiHost.h"

namespace {

ISystemContext& DefaultContext() {
    static ISystemContext context;
    return context;
}

std::atomic<ISystemContext*> g_pContext{nullptr};

struct FixedTempFilesFolder {
    std::mutex lock;
    // A flag of its own, so that a folder fixed as empty still overrides the context's.
    bool bFixed = false;
    CString strFolder;
};

FixedTempFilesFolder& TheFixedTempFilesFolder() {
    static FixedTempFilesFolder fixed;
    return fixed;
}

}  // namespace

void FixTempFilesFolder(const CString& strFolder) {
    FixedTempFilesFolder& fixed = TheFixedTempFilesFolder();
    std::lock_guard<std::mutex> guard(fixed.lock);
    fixed.bFixed = true;
    fixed.strFolder = strFolder;
}

void ReleaseTempFilesFolder() {
    FixedTempFilesFolder& fixed = TheFixedTempFilesFolder();
    std::lock_guard<std::mutex> guard(fixed.lock);
    fixed.bFixed = false;
    fixed.strFolder.Empty();
}

CString ISystemContext::GetTempFilesFolder() {
    {
        // The inner block releases the lock before the virtual call below, so an override may
        // itself fix or release the folder without deadlocking on the non-recursive mutex.
        FixedTempFilesFolder& fixed = TheFixedTempFilesFolder();
        std::lock_guard<std::mutex> guard(fixed.lock);
        if (fixed.bFixed) return fixed.strFolder;
    }
    return GetCurrentTempFilesFolder();
}

void ISystemContext::ShowMessage(UINT /*nID*/, const CString& strText) { AfxMessageBox(strText, MB_OK); }

void ISystemContext::ShowErrorMessage(UINT /*nID*/, const CString& strText) {
    AfxMessageBox(strText, MB_OK | MB_ICONERROR);
}

int ISystemContext::ShowWarningBox(LPCTSTR lpszMessage, BOOL bWithCancel, LPCTSTR /*lpszCaption*/) {
    return AfxMessageBox(lpszMessage ? lpszMessage : "", bWithCancel ? MB_OKCANCEL | MB_ICONEXCLAMATION
                                                                     : MB_OK | MB_ICONEXCLAMATION);
}

int ISystemContext::AskYesNo(UINT /*nID*/, const CString& strText) {
    // Any result other than IDYES, a failed message box included, counts as No.
    return AfxMessageBox(strText, MB_YESNO | MB_ICONEXCLAMATION) == IDYES ? IDYES : IDNO;
}

void ISystemContext::AddCommandLog(int nCommand, int nCount, ...) {
    va_list ap;
    va_start(ap, nCount);
    // Overrides replace only the va_list form; this wrapper owns the va_start and va_end pair
    // around it.
    AddCommandLogV(nCommand, nCount, ap);
    va_end(ap);
}

int ISystemContext::ChooseModelSource(CPresetModelSource& /*source*/) { return IDCANCEL; }

int ISystemContext::RunResultFileWizard(CHSEAAnalyticalDataFiles& /*files*/, LPCTSTR /*lpszBasePath*/,
                                        BOOL /*bViewOnly*/, const ResultFileCheck& /*check*/) {
    return IDCANCEL;
}

int ISystemContext::ShowEtaMatrixCorrections(CHSEAData* /*pModel*/, const CEtaMatrixCheck& /*check*/,
                                             BOOL /*bCancelEnabled*/) {
    // Accepts, unlike the two cancelling defaults above, so a caller without a dialog carries on.
    return IDOK;
}

ISystemContext& GetSystemContext() {
    ISystemContext* pContext = g_pContext.load();
    return pContext ? *pContext : DefaultContext();
}

// Swaps in one atomic step and hands back the raw previous pointer, null included, so passing it
// in again restores the earlier state exactly.
ISystemContext* SetSystemContext(ISystemContext* pContext) { return g_pContext.exchange(pContext); }
