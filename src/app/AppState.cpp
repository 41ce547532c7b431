#include "app/AppState.h"

#include "platform/base/Path.h"

namespace {

CAppState* g_pAppState = nullptr;

} // namespace

CAppState::CAppState() { g_pAppState = this; }

CAppState::~CAppState() {
    if (g_pAppState == this) g_pAppState = nullptr;
}

// The logs lie in the log-files folder whatever the project's name holds: only its last part
// makes the file name.
CString CAppState::GetCommandLogPath() const { return PathJoin(m_strLogFilesFolder, GetFileName(m_strProjectName + "_cmd.log")); }
CString CAppState::GetUpdateLogPath() const { return PathJoin(m_strLogFilesFolder, GetFileName(m_strProjectName + "_upd.log")); }
CString CAppState::GetErrorLogPath() const { return PathJoin(m_strLogFilesFolder, GetFileName(m_strProjectName + "_err.log")); }

CAppState& GetAppState() {
    // Before the application is made and after it is gone, an empty state answers.
    if (!g_pAppState) {
        static CAppState* pEmpty = new CAppState;
        return *pEmpty;
    }
    return *g_pAppState;
}

CHSEAProject* GetCurrentProject() { return GetAppState().GetCurrentProject(); }

CString GetAppExpDataFolder() { return GetAppState().m_strExpDataFolder; }
CString GetAppLogFolder() { return GetAppState().GetLogFilesFolder(); }
CString GetAppWorkFolder() { return GetAppState().GetSystemFolder(); }
CString GetTempFolder() { return GetAppState().GetLogFolder(); }
