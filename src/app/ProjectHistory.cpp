/*
 * Keeps a history entry's path, version, model name and times as items of an attribute list found
 * by id, while its name and kind live in the element base. The typed accessors reach the list
 * through SetText, GetText, SetLong and GetLong. Besides those setters, an entry can be filled
 * from an archive by Serialize or from another program's object by ReadFromDispatch, and both also
 * build child entries. Automation clients can read the properties of the dispatch map but not set
 * them.
 */
#include "app/ProjectHistory.h"

#include "core/TvData.h"
#include "core/TvDataList.h"
#include "platform/base/Archive.h"
#include "platform/base/OleDateTime.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/OleDispatchDriver.h"

// VERSIONABLE_SCHEMA lets archives with another schema number reach Serialize, which then chooses
// the layout; without it MFC rejects them on loading.
IMPLEMENT_SERIAL(CProjectHistory, CMElement, VERSIONABLE_SCHEMA | 2)

namespace {

// Histories read from another program nest at most this deep.
constexpr int kMaxDispatchDepth = 64;

// The local calendar time of an automation date (daylight saving decided by the system).
CTime ToCTime(DATE date) {
    COleDateTime dt(date);
    return CTime(dt.GetYear(), dt.GetMonth(), dt.GetDay(), dt.GetHour(), dt.GetMinute(), dt.GetSecond(), -1);
}

} // namespace

CProjectHistory::CProjectHistory() : m_pAttributes(new CTvDataList) {}

CProjectHistory::CProjectHistory(LPCTSTR lpszAppName, int nKind, CMElement* pParent)
    : CMElement(lpszAppName, pParent, nKind), m_pAttributes(new CTvDataList) {
    EnableAutomation();
}

// The empty name and unknown kind stay in place for whatever the source object does not supply.
CProjectHistory::CProjectHistory(IDispatch* pHistory, CMElement* pParent)
    : CMElement("", pParent, kindUnknown), m_pAttributes(new CTvDataList) {
    EnableAutomation();
    ReadFromDispatch(pHistory, 0);
}

// Gives back the reference each constructor obtained with new; the list is reference counted, so
// it is not deleted directly.
CProjectHistory::~CProjectHistory() { m_pAttributes->ExternalRelease(); }

// Updates an item that has the id and adds one only when there is none, so repeated calls don't
// pile up duplicates. Null is stored as empty text.
void CProjectHistory::SetText(int nID, LPCTSTR lpszValue) {
    if (CTvData* pData = m_pAttributes->FindByID(nID)) {
        pData->SetValue(lpszValue ? lpszValue : "");
        return;
    }
    m_pAttributes->Add(new CTvStringData(nID, lpszValue ? lpszValue : ""));
}

CString CProjectHistory::GetText(int nID) const {
    CTvData* pData = m_pAttributes->FindByID(nID);
    // A missing item and one of another type both read as empty text, so GetValue is asked for a
    // string only when the type matches.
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

// Gives 0 when the item is missing or has another type. An entry without a date therefore reports
// time 0, the start of 1970 in UTC.
long CProjectHistory::GetLong(int nID) const {
    CTvData* pData = m_pAttributes->FindByID(nID);
    long nValue = 0;
    if (pData && pData->GetType() == 5) pData->GetValue(nValue);
    return nValue;
}

// The leading :: is needed: the member function of the same name hides the global one that takes a
// path.
CString CProjectHistory::GetFileName() const { return ::GetFileName(PathFromWindows(GetPathName())); }

// Both times are stored as seconds since 1970 in long attributes, the form the getters turn back
// into a CTime.
void CProjectHistory::SetCreationDate(const CTime& time) { SetLong(attrCreationDate, static_cast<long>(time.GetTime())); }
CTime CProjectHistory::GetCreationDate() const { return CTime(GetLong(attrCreationDate)); }
void CProjectHistory::SetModifiedDate(const CTime& time) { SetLong(attrModifiedDate, static_cast<long>(time.GetTime())); }
CTime CProjectHistory::GetModifiedDate() const { return CTime(GetLong(attrModifiedDate)); }

// Finds the names anywhere in the text, with case significant. QVRPP has to be tested before QVR,
// which it contains: "QVRPP 2" would otherwise come out as kindQVR.
int CProjectHistory::KindFromAppName(const CString& strAppName) {
    if (strAppName.Find("QYX") >= 0) return kindQYX;
    if (strAppName.Find("QVRPP") >= 0) return kindQVRPP;
    if (strAppName.Find("KELVOR") >= 0) return kindThisProgram;
    if (strAppName.Find("QVR") >= 0) return kindQVR;
    return kindUnknown;
}

// Storing and the loading of schema 2 must keep the same order of attributes, element part and
// children, since nothing in between marks where a part begins.
void CProjectHistory::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_pAttributes->Serialize(ar);
        CMElement::Serialize(ar);
        SerializeChildren(ar);
        return;
    }
    // Taken once, before anything else is read: in MFC a second call no longer returns the schema
    // of this object.
    const UINT nSchema = ar.GetObjectSchema();
    if (nSchema >= 2) {
        m_pAttributes->Serialize(ar);
        CMElement::Serialize(ar);
        SerializeChildren(ar);
        return;
    }
    // The old form: the generations as records, each becoming a child entry.
    DWORD n = 0;
    // The count comes from the archive, so it is checked against the data before the loop: 1000
    // records need at least 11000 bytes. The product is formed in 64 bits because 11 times a count
    // above 390451572 would wrap in 32.
    ar >> n;
    // A record holds three strings (a length byte at least) and two DWORDs.
    ar.EnsureAvailable(static_cast<ULONGLONG>(n) * 11);
    for (DWORD i = 0; i < n; i++) {
        CString strApp, strVersion, strPath;
        DWORD dwCreated = 0, dwModified = 0;
        ar >> strApp >> strVersion >> strPath >> dwCreated >> dwModified;
        // The record carries no kind, so it is derived from the name. The records all become
        // direct children of this entry in archive order, not a nested chain.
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
    // The driver releases its pointer when it goes out of scope; this extra reference leaves the
    // caller's own untouched.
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
    // The kind is taken from the object's ID property as it stands; KindFromAppName is not
    // consulted here.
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
    // An empty model name adds no attribute; GetQVRModelName returns empty text either way.
    if (get("QVRModelName", VT_BSTR, &strText) && !strText.IsEmpty()) SetQVRModelName(strText);
    long nChildren = 0;
    // An entry at depth 64 still gets its own properties, but its children are not read. This ends
    // the recursion even if the objects refer to each other in a circle.
    if (!get("ChildCount", VT_I4, &nChildren) || nDepth >= kMaxDispatchDepth) return;
    const DISPID idChild = history.GetIDOfName("Child");
    if (idChild == DISPID_UNKNOWN) return;
    for (long i = 0; i < nChildren; i++) {
        IDispatch* pChild = nullptr;
        try {
            history.InvokeHelper(idChild, DISPATCH_PROPERTYGET, VT_DISPATCH, reinterpret_cast<void*>(&pChild),
                                 VTS_I4, i);
        } catch (CException&) {
            // A failing index ends the reading; children added before it stay.
            break;
        }
        // A null child is only skipped, and the next index is still asked for.
        if (!pChild) continue;
        auto* pEntry = new CProjectHistory("", kindUnknown, this);
        pEntry->ReadFromDispatch(pChild, nDepth + 1);
        // The property call handed over a reference, which is given back here; the recursive call
        // held one of its own.
        pChild->Release();
        AddChild(pEntry);
    }
}

DATE CProjectHistory::AutoGetCreationDate() { return COleDateTime(GetCreationDate()); }
DATE CProjectHistory::AutoGetModifiedDate() { return COleDateTime(GetModifiedDate()); }

// SetNotSupported as the setter makes an attempt to write a property fail. Names not listed here
// are looked up in the map of CMElement.
BEGIN_DISPATCH_MAP(CProjectHistory, CMElement)
DISP_PROPERTY_EX(CProjectHistory, "PathName", AutoGetPathName, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CProjectHistory, "FileName", AutoGetFileName, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CProjectHistory, "CreationDate", AutoGetCreationDate, SetNotSupported, VT_DATE)
DISP_PROPERTY_EX(CProjectHistory, "ModifiedDate", AutoGetModifiedDate, SetNotSupported, VT_DATE)
DISP_PROPERTY_EX(CProjectHistory, "AppName", AutoGetAppName, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CProjectHistory, "AppVersion", AutoGetAppVersion, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CProjectHistory, "QVRModelName", AutoGetQVRModelName, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP()
