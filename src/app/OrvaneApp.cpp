#include "app/OrvaneApp.h"

#include <cmath>
#include <cstdio>
#include <cstring>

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
std::atomic<DWORD> DataSetSerialCounter{0};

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

BOOL IsIntegerText(LPCTSTR lpszText) {
    if (!lpszText || !*lpszText) return FALSE;
    for (const char* p = lpszText; *p; ++p)
        if (*p < '0' || *p > '9') return FALSE;
    return TRUE;
}

BOOL IsNumberText(LPCTSTR lpszText) {
    if (!lpszText || !*lpszText) return FALSE;
    const char* p = lpszText;
    if (*p == '-') ++p;
    if (p[0] == '0' && p[1] == 'x') {
        p += 2;
        if (!*p) return FALSE;
        for (; *p; ++p)
            if (!std::isxdigit(static_cast<unsigned char>(*p))) return FALSE;
        return TRUE;
    }
    const std::size_t n = std::strlen(p);
    bool bDigit = false, bSign = false, bPoint = false, bExponent = false;
    auto scan = [&](char c) {
        if (c >= '0' && c <= '9') {
            bDigit = true;
            bSign = false;
        } else if (c == '.') {
            if (bPoint || bExponent) return false;
            bPoint = true;
        } else if (c == 'e' || c == 'E') {
            if (bExponent || !bDigit) return false;
            bExponent = true;
            bSign = true;
        } else if (c == '+' || c == '-') {
            if (!bSign) return false;
            bSign = bDigit = false;
        } else {
            return false;
        }
        return true;
    };
    std::size_t i = 0;
    for (; i + 1 < n; ++i)
        if (!scan(p[i])) return FALSE;
    if (i < n && bSign && !bDigit) {
        if (!scan(p[i])) return FALSE;
        ++i;
    }
    if (i < n) {
        const char c = p[i];
        if (c >= '0' && c <= '9') return TRUE;
        if (c == 'e' || c == 'E') return FALSE;
        if (c == 'd' || c == 'D' || c == 'f' || c == 'F') return !bSign && bDigit;
        if (c == 'l' || c == 'L') return bDigit && !bExponent;
        return FALSE;
    }
    return bDigit && !bSign;
}

int Tokenize(LPCTSTR lpszText, LPCTSTR lpszDelimiters, CStringArray& pieces) {
    const std::string text = lpszText ? lpszText : "";
    const std::string delimiters = lpszDelimiters ? lpszDelimiters : "";
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.Add(CString(text.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return static_cast<int>(pieces.GetSize());
}

BOOL IsDialogFilterText(LPCTSTR lpszText) {
    if (!lpszText) return FALSE;
    CStringArray pieces;
    const int n = Tokenize(lpszText, "|", pieces);
    const std::size_t len = std::strlen(lpszText);
    return n >= 2 && n % 2 == 0 && len >= 2 && std::strcmp(lpszText + len - 2, "||") == 0;
}

CString GetTaggedValue(LPCTSTR lpszText, LPCTSTR lpszKey, LPCTSTR lpszSeparator) {
    const std::string text = lpszText ? lpszText : "";
    const std::string key = lpszKey ? lpszKey : "";
    const std::string separator = lpszSeparator ? lpszSeparator : "";
    const std::size_t pos = text.find(key);
    if (pos == std::string::npos || text.compare(pos + key.size(), separator.size(), separator) != 0) return CString();
    const std::size_t start = pos + key.size() + separator.size();
    const std::size_t end = text.find('\n', start);
    return CString(text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
}

BOOL IsAllPositive(const double* pValues, int nCount) {
    for (int i = 0; i < nCount; i++)
        if (!(pValues[i] > 0.0)) return FALSE;
    return TRUE;
}

BOOL IsAllPositiveArray(const std::vector<double>& values, int nCount) {
    if (nCount > static_cast<int>(values.size())) return FALSE;
    return IsAllPositive(values.data(), nCount);
}

CTime ToCTime(DATE date) {
    COleDateTime dt(date);
    return CTime(dt.GetYear(), dt.GetMonth(), dt.GetDay(), dt.GetHour(), dt.GetMinute(), dt.GetSecond(), -1);
}

CRuntimeClass* FindRuntimeClass(LPCSTR lpszClassName) { return CRuntimeClass::FromName(lpszClassName); }

CObject* CloneObjectThroughArchive(CObject* pObject) {
    if (!pObject) return nullptr;
    CString strPath = CreateTempFile("kelvor2");
    if (strPath.IsEmpty()) return nullptr;
    CObject* pCopy = nullptr;
    try {
        {
            CFile file(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
            CArchive ar(&file, CArchive::store, 4096);
            ar.WriteObject(pObject);
            ar.Close();
            file.Close();
        }
        CFile file(strPath, CFile::modeRead);
        CArchive ar(&file, CArchive::load, 4096);
        pCopy = ar.ReadObject(nullptr);
        ar.Close();
    } catch (CException&) {
        pCopy = nullptr;
    }
    std::remove(strPath);
    return pCopy;
}

long SafeAddRef(IUnknown* pUnknown) { return pUnknown ? static_cast<long>(pUnknown->AddRef()) : -1; }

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

void SplitChannelIndex(int nIndex, int& nUnit, int& nPair, int& nOdd) {
    nUnit = nIndex / 8;
    nPair = (nIndex % 8) / 2;
    nOdd = nIndex % 2;
}

int MakeChannelIndex(int nUnit, int nPair, int nOdd) { return nOdd + 8 * nUnit + 2 * nPair; }

CString GetAppVersionText() {
    CModuleFileInfo info;
    CString strText;
    strText.Format("%s %s", CModuleFileInfo::GetFileDescription().GetString(), info.GetBuildText().GetString());
    return strText;
}
