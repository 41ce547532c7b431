#include "app/OrvaneApp.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/AppSystemContext.h"
#include "app/EditLogWnd.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/ModuleFileInfo.h"
#include "app/RegOptions.h"
#include "core/GfxUtil.h"
#include "platform/base/Archive.h"
#include "platform/base/Collections.h"
#include "platform/base/File.h"
#include "platform/base/OleDateTime.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "platform/com/OleObjectFactory.h"
#include "solver/ASEAModelData.h"

COrvaneApp theApp;

COrvaneApp::COrvaneApp() { SetSystemContext(&CAppSystemContext::Get()); }

// ---- COrvaneApp ------------------------------------------------------------------------------

void COrvaneApp::SetAppProxy(CCmdTarget* pProxy, DWORD dwRegister) {
    m_pAppProxy = pProxy;
    m_dwAppProxyRegister = dwRegister;
}

void COrvaneApp::RevokeAppObject() {
    if (!m_pAppProxy) return;
    if (m_dwAppProxyRegister) RevokeActiveObject(m_dwAppProxyRegister, nullptr);
    m_dwAppProxyRegister = 0;
    CCmdTarget* pProxy = m_pAppProxy;
    m_pAppProxy = nullptr;
    pProxy->ExternalRelease();
}

void COrvaneApp::Output(LPCTSTR lpszText, BOOL) {
    if (m_pOutputWnd) m_pOutputWnd->AppendText(lpszText ? lpszText : "");
}

CString COrvaneApp::GetExpDataFolder(int nIndex) const {
    if (m_pCurrentProject && nIndex >= 0 && nIndex < m_pCurrentProject->GetExpDataFolderCount()) {
        CString strSub;
        strSub.LoadString(7274);
        return PathJoin(PathWithoutTrailingSeparator(m_pCurrentProject->GetExpDataFolder(nIndex)), strSub);
    }
    return m_strExpDataFolder;
}

CString COrvaneApp::GetCommandLogPath() const { return PathJoin(m_strLogFilesFolder, m_strProjectName + "_cmd.log"); }
CString COrvaneApp::GetUpdateLogPath() const { return PathJoin(m_strLogFilesFolder, m_strProjectName + "_upd.log"); }
CString COrvaneApp::GetErrorLogPath() const { return PathJoin(m_strLogFilesFolder, m_strProjectName + "_err.log"); }

void COrvaneApp::SetSourceFile(LPCTSTR lpszPath, int nOption, int nMode) {
    m_strSourceFilePath = lpszPath ? lpszPath : "";
    CString strExt;
    SplitPath(m_strSourceFilePath, nullptr, nullptr, nullptr, &strExt);
    m_bSourceForeign = strExt != ".qvr";
    m_nAutomationOption = nOption;
    m_nAutomationModelMode = nMode;
}

COrvaneApp::NewDocumentOpener COrvaneApp::SetNewDocumentOpener(NewDocumentOpener pOpener) {
    NewDocumentOpener pPrevious = m_pNewDocumentOpener;
    m_pNewDocumentOpener = pOpener;
    return pPrevious;
}

CObject* COrvaneApp::NewProjectFromFile(LPCTSTR lpszProjectPath, LPCTSTR lpszSourcePath, int nOption, int nMode) {
    CQuietRequest quiet;
    CString strDrive, strDir, strName;
    SplitPath(lpszProjectPath, &strDrive, &strDir, &strName, nullptr);
    m_strProjectDir = strDrive + strDir;
    m_strProjectName = strName;
    SetSourceFile(lpszSourcePath, nOption, nMode);
    return m_pNewDocumentOpener ? m_pNewDocumentOpener() : nullptr;
}

// ---- free functions ---------------------------------------------------------------------------

CHSEAProject* GetCurrentProject() { return theApp.GetCurrentProject(); }

namespace {
ProjectViewsNotifier g_pViewsNotifier = nullptr;
}

void UpdateProjectViews(LPARAM lHint, CObject* pHint) {
    if (g_pViewsNotifier) g_pViewsNotifier(lHint, pHint);
}

ProjectViewsNotifier SetProjectViewsNotifier(ProjectViewsNotifier pNotifier) {
    ProjectViewsNotifier pPrevious = g_pViewsNotifier;
    g_pViewsNotifier = pNotifier;
    return pPrevious;
}

BOOL IsProjectSubsystem(LPCTSTR lpszName) {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject && pProject->IsSubsystem(lpszName);
}

CString GetNameWithWaveSign(LPCTSTR lpszName) {
    CString strName(lpszName);
    if (CGfxUtil::GetWaveType(strName, TRUE) != -1) return strName;
    if (CHSEAProject* pProject = GetCurrentProject()) pProject->GetSubsystemType(strName, TRUE);
    return strName;
}

BOOL IsStructureSubsystem(LPCTSTR lpszName) {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject && pProject->IsStructure(lpszName);
}

BOOL IsAcousticSubsystem(LPCTSTR lpszName) {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject && pProject->IsAcoustic(lpszName);
}

int GetModelPairValue(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CSEAModelData* pModel) {
    if (!pModel) {
        CHSEAProject* pProject = GetCurrentProject();
        pModel = pProject ? pProject->GetASEAModelData(FALSE) : nullptr;
    }
    if (!pModel) return 0;
    CString strFirst(lpszFirst), strSecond(lpszSecond);
    return pModel->IsConnected(strFirst, strSecond, 0);
}

CString GetModuleDirectory() { return GetProgramFolder(); }
CString GetAppExpDataFolder() { return theApp.GetExpDataFolder(-1); }
CString GetAppLogFolder() { return theApp.GetLogFilesFolder(); }
CString GetAppWorkFolder() { return theApp.GetSystemFolder(); }
CString GetTempFolder() { return theApp.GetLogFolder(); }

CTime ToCTime(DATE date) {
    COleDateTime dt(date);
    return CTime(dt.GetYear(), dt.GetMonth(), dt.GetDay(), dt.GetHour(), dt.GetMinute(), dt.GetSecond(), -1);
}

BOOL IsOtherInstanceRunning() {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(CString("KELVOR.Application").ToUtf16().c_str(), &clsid))) return FALSE;
    IUnknown* pActive = nullptr;
    if (FAILED(GetActiveObject(clsid, nullptr, &pActive)) || !pActive) return FALSE;
    IDispatch* pActiveDispatch = nullptr;
    pActive->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pActiveDispatch));
    CCmdTarget* pOwn = theApp.GetAppProxy();
    IDispatch* pOwnDispatch = pOwn ? pOwn->GetIDispatch(FALSE) : nullptr;
    const BOOL bOther = !pOwnDispatch || pOwnDispatch != pActiveDispatch;
    if (pActiveDispatch) pActiveDispatch->Release();
    pActive->Release();
    return bOther;
}

BOOL HasValidProcessMethod(int nBand) {
    CHSEAProject* pProject = GetCurrentProject();
    CHSEAOptions* pOptions = pProject ? pProject->GetOptions() : nullptr;
    if (!pOptions || nBand < 0 || nBand >= pOptions->GetProcessMethodCount()) return FALSE;
    const int nMethod = pOptions->GetProcessMethod(nBand);
    return nMethod >= 0 && nMethod <= 2;
}

int GetDaqMaxChannels() {
    CHSEAProject* pProject = GetCurrentProject();
    if (pProject && pProject->GetOptions()) return pProject->GetOptions()->m_nDaqMaxCh;
    int nValue = -1;
    return ReadRegOptionIntByName("DAQ_MaxCh", nValue) ? nValue : 64;
}

int GetDaqUnitCount() {
    const int nChannels = GetDaqMaxChannels();
    return nChannels <= 0 ? 0 : (nChannels + 7) / 8;
}

CString GetAppVersionText() {
    CModuleFileInfo info;
    CString strText;
    strText.Format("%s %s", CModuleFileInfo::GetFileDescription().GetString(), info.GetBuildText().GetString());
    return strText;
}
