#include "app/ProjectHistory.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/HSEAProject.h"
#include "app/ModuleFileInfo.h"
#include "app/OrvaneApp.h"
#include "core/TreeNode.h"
#include "core/TvData.h"
#include "core/TvDataList.h"
#include "platform/base/Archive.h"
#include "platform/base/OleDateTime.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/OleDispatchDriver.h"
#include "solver/HSEAModelData.h"

IMPLEMENT_SERIAL(CProjectHistory, CMElement, VERSIONABLE_SCHEMA | 2)

namespace {

// Histories read from another program nest at most this deep.
constexpr int kMaxDispatchDepth = 64;

int ToInt(const std::string& s) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str()) return 0;
    if (errno == ERANGE || v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

CProjectHistory::CProjectHistory() : m_pAttributes(new CTvDataList) {}

CProjectHistory::CProjectHistory(LPCTSTR lpszAppName, int nKind, CMElement* pParent)
    : CMElement(lpszAppName, pParent, nKind), m_pAttributes(new CTvDataList) {
    EnableAutomation();
}

CProjectHistory::CProjectHistory(IDispatch* pHistory, CMElement* pParent)
    : CMElement("", pParent, kindUnknown), m_pAttributes(new CTvDataList) {
    EnableAutomation();
    ReadFromDispatch(pHistory, 0);
}

CProjectHistory::~CProjectHistory() { m_pAttributes->ExternalRelease(); }

void CProjectHistory::SetText(int nID, LPCTSTR lpszValue) {
    if (CTvData* pData = m_pAttributes->FindByID(nID)) {
        pData->SetValue(lpszValue ? lpszValue : "");
        return;
    }
    m_pAttributes->Add(new CTvStringData(nID, lpszValue ? lpszValue : ""));
}

CString CProjectHistory::GetText(int nID) const {
    CTvData* pData = m_pAttributes->FindByID(nID);
    if (!pData || pData->GetType() != 38) return CString();
    const char* psz = nullptr;
    pData->GetValue(psz);
    return psz ? CString(psz) : CString();
}

void CProjectHistory::SetLong(int nID, long nValue) {
    if (CTvData* pData = m_pAttributes->FindByID(nID)) {
        pData->SetValue(nValue);
        return;
    }
    m_pAttributes->Add(new CTvLongData(nID, nValue));
}

long CProjectHistory::GetLong(int nID) const {
    CTvData* pData = m_pAttributes->FindByID(nID);
    long nValue = 0;
    if (pData && pData->GetType() == 5) pData->GetValue(nValue);
    return nValue;
}

CString CProjectHistory::GetFileName() const { return ::GetFileName(PathFromWindows(GetPathName())); }

void CProjectHistory::SetCreationDate(const CTime& time) { SetLong(attrCreationDate, static_cast<long>(time.GetTime())); }
CTime CProjectHistory::GetCreationDate() const { return CTime(GetLong(attrCreationDate)); }
void CProjectHistory::SetModifiedDate(const CTime& time) { SetLong(attrModifiedDate, static_cast<long>(time.GetTime())); }
CTime CProjectHistory::GetModifiedDate() const { return CTime(GetLong(attrModifiedDate)); }

int CProjectHistory::KindFromAppName(const CString& strAppName) {
    if (strAppName.Find("QYX") >= 0) return kindQYX;
    if (strAppName.Find("QVRPP") >= 0) return kindQVRPP;
    if (strAppName.Find("KELVOR") >= 0) return kindThisProgram;
    if (strAppName.Find("QVR") >= 0) return kindQVR;
    return kindUnknown;
}

void CProjectHistory::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_pAttributes->Serialize(ar);
        CMElement::Serialize(ar);
        SerializeChildren(ar);
        return;
    }
    const UINT nSchema = ar.GetObjectSchema();
    if (nSchema >= 2) {
        m_pAttributes->Serialize(ar);
        CMElement::Serialize(ar);
        SerializeChildren(ar);
        return;
    }
    // The old form: the generations as records, each becoming a child entry.
    DWORD n = 0;
    ar >> n;
    // A record holds three strings (a length byte at least) and two DWORDs.
    ar.EnsureAvailable(static_cast<ULONGLONG>(n) * 11);
    for (DWORD i = 0; i < n; i++) {
        CString strApp, strVersion, strPath;
        DWORD dwCreated = 0, dwModified = 0;
        ar >> strApp >> strVersion >> strPath >> dwCreated >> dwModified;
        auto* pEntry = new CProjectHistory(strApp, KindFromAppName(strApp), this);
        pEntry->SetAppVersion(strVersion);
        pEntry->SetPathName(strPath);
        pEntry->SetCreationDate(CTime(static_cast<LONGLONG>(dwCreated)));
        pEntry->SetModifiedDate(CTime(static_cast<LONGLONG>(dwModified)));
        AddChild(pEntry);
    }
}

void CProjectHistory::ReadFromDispatch(IDispatch* pHistory, int nDepth) {
    if (!pHistory) return;
    pHistory->AddRef();
    COleDispatchDriver history(pHistory);
    // A property the object lacks or refuses leaves its value alone.
    auto get = [&](LPCTSTR lpszName, VARTYPE vt, auto* pValue) {
        const DISPID id = history.GetIDOfName(lpszName);
        if (id == DISPID_UNKNOWN) return false;
        try {
            history.GetProperty(id, vt, pValue);
            return true;
        } catch (CException&) {
            return false;
        }
    };
    long nKind = kindUnknown;
    if (get("ID", VT_I4, &nKind)) SetID(static_cast<int>(nKind));
    CString strText;
    if (get("AppName", VT_BSTR, &strText)) SetAppName(strText);
    if (get("AppVersion", VT_BSTR, &strText)) SetAppVersion(strText);
    if (get("PathName", VT_BSTR, &strText)) SetPathName(strText);
    double dDate = 0.0;
    if (get("CreationDate", VT_DATE, &dDate)) SetCreationDate(ToCTime(dDate));
    if (get("ModifiedDate", VT_DATE, &dDate)) SetModifiedDate(ToCTime(dDate));
    strText.Empty();
    if (get("QVRModelName", VT_BSTR, &strText) && !strText.IsEmpty()) SetQVRModelName(strText);
    long nChildren = 0;
    if (!get("ChildCount", VT_I4, &nChildren) || nDepth >= kMaxDispatchDepth) return;
    const DISPID idChild = history.GetIDOfName("Child");
    if (idChild == DISPID_UNKNOWN) return;
    for (long i = 0; i < nChildren; i++) {
        IDispatch* pChild = nullptr;
        try {
            history.InvokeHelper(idChild, DISPATCH_PROPERTYGET, VT_DISPATCH, reinterpret_cast<void*>(&pChild),
                                 VTS_I4, i);
        } catch (CException&) {
            break;
        }
        if (!pChild) continue;
        auto* pEntry = new CProjectHistory("", kindUnknown, this);
        pEntry->ReadFromDispatch(pChild, nDepth + 1);
        pChild->Release();
        AddChild(pEntry);
    }
}

DATE CProjectHistory::AutoGetCreationDate() { return COleDateTime(GetCreationDate()); }
DATE CProjectHistory::AutoGetModifiedDate() { return COleDateTime(GetModifiedDate()); }

BEGIN_DISPATCH_MAP(CProjectHistory, CMElement)
DISP_PROPERTY_EX(CProjectHistory, "PathName", AutoGetPathName, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CProjectHistory, "FileName", AutoGetFileName, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CProjectHistory, "CreationDate", AutoGetCreationDate, SetNotSupported, VT_DATE)
DISP_PROPERTY_EX(CProjectHistory, "ModifiedDate", AutoGetModifiedDate, SetNotSupported, VT_DATE)
DISP_PROPERTY_EX(CProjectHistory, "AppName", AutoGetAppName, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CProjectHistory, "AppVersion", AutoGetAppVersion, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CProjectHistory, "QVRModelName", AutoGetQVRModelName, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP()

// ---- version helpers ------------------------------------------------------------------------------

CString GetProjectExeVersion(const CHSEAProject* pProject) {
    if (!pProject) return CString();
    const std::string text = pProject->GetInfoText().GetString();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        // Only the first 255 characters of a piece are looked at.
        const std::string piece = text.substr(start, std::min<std::size_t>(end - start, 255));
        if (piece.find("EXE_FILE_VERSION=") != std::string::npos) return CString(piece.substr(piece.find('=') + 1).c_str());
        start = end + 1;
    }
    return CString();
}

void ParseVersion(LPCTSTR lpszText, int& nMajor, int& nMinor, int& nRelease, int& nBuild) {
    nMajor = nMinor = nRelease = nBuild = -1;
    const std::string text = lpszText ? lpszText : "";
    const char* const ws = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(ws);
    if (first == std::string::npos) return;
    std::size_t firstEnd = text.find_first_of(ws, first);
    if (firstEnd == std::string::npos) firstEnd = text.size();
    const std::string dotted = text.substr(first, firstEnd - first);

    // " build(" and the build word, its closing parentheses trimmed.
    const std::size_t next = text.find_first_not_of(ws, firstEnd);
    if (next != std::string::npos && text.compare(next, 6, "build(") == 0) {
        const std::size_t wordStart = next + 6;
        std::size_t wordEnd = text.find_first_of(ws, wordStart);
        if (wordEnd == std::string::npos) wordEnd = text.size();
        std::string word = text.substr(wordStart, wordEnd - wordStart);
        while (!word.empty() && word.back() == ')') word.pop_back();
        if (wordEnd > wordStart) nBuild = ToInt(word);
    }

    int* parts[3] = {&nMajor, &nMinor, &nRelease};
    std::size_t pos = 0;
    for (int i = 0; i < 3 && pos <= dotted.size(); i++) {
        std::size_t dot = dotted.find('.', pos);
        if (dot == std::string::npos) dot = dotted.size();
        if (dot > pos || dot < dotted.size()) *parts[i] = ToInt(dotted.substr(pos, dot - pos));
        if (dot >= dotted.size()) break;
        pos = dot + 1;
    }
}

// ---- the project's version check ------------------------------------------------------------------

namespace {

CString FormatVersionFields(int nMajor, int nMinor, int nRelease, int nBuild) {
    CString s;
    s.Format(" %d.%d.%d (%d)", nMajor, nMinor, nRelease, nBuild);
    return s;
}

// The value of a node below a path of an element's attribute tree, looked up without creating
// anything; "N/A" when any part is missing.
CString TreeValue(CMElement* pElement, LPCTSTR lpszPath, LPCTSTR lpszKey) {
    auto* pAccessor = dynamic_cast<ITreeNodeAccessor*>(pElement);
    CTreeNode* pRoot = pAccessor ? pAccessor->GetTreeNode() : nullptr;
    CTreeNode* pNode = pRoot ? pRoot->GetNode(lpszPath, TRUE, FALSE, nullptr) : nullptr;
    CTreeNode* pItem = pNode ? pNode->FindChild(lpszKey, FALSE) : nullptr;
    return pItem ? pItem->GetValue() : CString("N/A");
}

// The title on the first line of a database file ("#@" and the title), "N/A" otherwise.
CString DatabaseTitle(LPCTSTR lpszFile) {
    std::ifstream in(PathJoin(PathJoin(GetModuleDirectory(), "Database"), lpszFile).GetString());
    std::string line;
    if (!in || !std::getline(in, line)) return "N/A";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.compare(0, 2, "#@") == 0 ? CString(line.substr(2).c_str()) : CString("N/A");
}

} // namespace

BOOL CheckProjectVersion(CHSEAProject* pProject, CProjectVersionCheck& check) {
    check = CProjectVersionCheck();
    if (!pProject) return FALSE;
    int p[4], q[4];
    ParseVersion(CModuleFileInfo().GetVersion(), p[0], p[1], p[2], p[3]);
    ParseVersion(GetProjectExeVersion(pProject), q[0], q[1], q[2], q[3]);
    check.strProgramVersion = FormatVersionFields(p[0], p[1], p[2], p[3]);
    check.strProjectVersion = FormatVersionFields(q[0], q[1], q[2], q[3]);
    for (int i = 0; i < pProject->GetChildCount(); i++) {
        if (auto* pModel = dynamic_cast<CHSEAModelData*>(pProject->GetChild(i));
            pModel && pModel->GetID() == CHSEAModelData::kID) {
            check.strAhpSettingVersion = pModel->GetAhpVersion();
            break;
        }
    }
    check.strErDatabaseVersion =
        TreeValue(pProject->FindByName("ER Database"), "IMPORTED FILE\\TEXT DATA", "IMPORTED FILE VERSION");
    check.strTdlfDatabaseVersion =
        TreeValue(pProject->FindByName("TDLF Database"), "IMPORTED FILE\\TEXT DATA", "IMPORTED FILE VERSION");
    check.strErFileTitle = DatabaseTitle("EXP_ER.txt");
    check.strTdlfFileTitle = DatabaseTitle("HSEA_TDLF.txt");
    if (p[0] != -1 && q[0] != -1 && p[0] != q[0]) return TRUE;
    return p[1] != -1 && q[1] != -1 && p[1] != q[1];
}
