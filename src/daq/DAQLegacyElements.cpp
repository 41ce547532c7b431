#include "daq/DAQLegacyElements.h"

#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CDAQSubsystem, CMElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDAQSubsystemSet, CMElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDAQTransducer, CMElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDAQTransducerSet, CMElement, VERSIONABLE_SCHEMA | 1)

namespace DAQLegacyElements_cpp {
// The fewest bytes a child takes in each form: an object tag, or a name, an ID and the body's
// own element part.
constexpr ULONGLONG kMinObjectBytes = 2;
constexpr ULONGLONG kMinNamedChildBytes = 5 + 9;

// The stored child count of an element part just read, checked against the bytes left.
DWORD CheckedChildCount(CArchive& ar, DWORD nStored, ULONGLONG nMinBytes) {
    ar.EnsureAvailable(static_cast<ULONGLONG>(nStored) * nMinBytes);
    return nStored;
}

// Stores a child owned by its parent as its name, its element ID and its body.
void StoreNamedChild(CArchive& ar, CMElement* pChild) {
    ar << pChild->GetName() << pChild->GetID();
    pChild->Serialize(ar);
}

// Loads a child as its name, its element ID and its body, into a new element made by pMake.
template <class Make> void LoadNamedChild(CArchive& ar, CMElement* pParent, Make make) {
    CString strName;
    int nID = 0;
    ar >> strName >> nID;
    CMElement* pChild = make(strName, pParent, nID);
    try {
        pChild->Serialize(ar);
    } catch (...) {
        pChild->ExternalRelease();
        throw;
    }
    pParent->AddChild(pChild);
}

template <class T> T* ChildAs(CMElement* pParent, int i, CArchive& ar) {
    auto* p = dynamic_cast<T*>(pParent->GetChild(i));
    if (!p) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    return p;
}
} // namespace DAQLegacyElements_cpp

// ---- subsystems ---------------------------------------------------------------------------------
int DAQSubsystemElementID(int nKind) { return nKind < 0 ? 20 : 12 + nKind; }

void CDAQSubsystem::SetFromExternal(LPCTSTR lpszName, int nKind, double dFirst, double dSecond) {
    SetElementName(lpszName);
    m_strSubsystem = lpszName;
    m_dFirst = dFirst;
    m_dSecond = dSecond;
    if (nKind == 3)
        m_nKind = 4;
    else if (nKind == 4)
        m_nKind = 3;
    else if (nKind >= 0 && nKind <= 7)
        m_nKind = nKind;
    else
        m_nKind = kDAQSubsystemUnknown;
    SetID(DAQSubsystemElementID(m_nKind));
}

void CDAQSubsystem::Serialize(CArchive& ar) {
    if (ar.IsLoading()) ar.GetObjectSchema();
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strSubsystem << m_nKind << m_dFirst << m_dSecond;
    } else {
        ar >> m_strSubsystem >> m_nKind >> m_dFirst >> m_dSecond;
        m_nChildCount = static_cast<DWORD>(GetChildCount());
    }
}

void CDAQSubsystemSet::Serialize(CArchive& ar) {
    using namespace DAQLegacyElements_cpp;
    if (ar.IsLoading()) {
        ar.GetObjectSchema();
        RemoveAllChildren();
    }
    CMElement::Serialize(ar);
    if (ar.IsLoading()) CheckedChildCount(ar, m_nChildCount, kMinObjectBytes);
    SerializeChildren(ar);
}

void CDAQSubsystemSet::ReadLegacy(CArchive& ar, int nMode) {
    using namespace DAQLegacyElements_cpp;
    if (nMode != 1 || !ar.IsLoading()) return;
    RemoveAllChildren();
    CMElement::Serialize(ar);
    const DWORD n = CheckedChildCount(ar, m_nChildCount, kMinNamedChildBytes);
    for (DWORD i = 0; i < n; ++i)
        LoadNamedChild(ar, this, [](LPCTSTR s, CMElement* p, int id) { return new CDAQSubsystem(s, p, id); });
    m_nChildCount = static_cast<DWORD>(GetChildCount());
}

// ---- transducers --------------------------------------------------------------------------------
void CDAQTransducer::Serialize(CArchive& ar) {
    if (ar.IsLoading()) ar.GetObjectSchema();
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strTransducerID << m_strDescription1 << m_strDescription2 << m_strDescription3 << m_nKind
           << m_dSensitivity << m_nUnit;
    } else {
        ar >> m_strTransducerID >> m_strDescription1 >> m_strDescription2 >> m_strDescription3 >> m_nKind >>
            m_dSensitivity >> m_nUnit;
        m_nChildCount = static_cast<DWORD>(GetChildCount());
    }
}

void CDAQSensorConnectionInfo::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nChannel << m_nTransducer;
    } else {
        ar >> m_nChannel >> m_nTransducer;
        m_nChildCount = static_cast<DWORD>(GetChildCount());
    }
}

void CDAQSensorGroup::Serialize(CArchive& ar) {
    using namespace DAQLegacyElements_cpp;
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        ar << m_nBSNumber << m_nGroupNumber;
        for (int i = 0; i < GetChildCount(); ++i) StoreNamedChild(ar, ChildAs<CDAQSensorConnectionInfo>(this, i, ar));
        return;
    }
    RemoveAllChildren();
    CMElement::Serialize(ar);
    const DWORD n = m_nChildCount;
    ar >> m_nBSNumber >> m_nGroupNumber;
    CheckedChildCount(ar, n, kMinNamedChildBytes);
    for (DWORD i = 0; i < n; ++i)
        LoadNamedChild(ar, this, [](LPCTSTR s, CMElement* p, int id) { return new CDAQSensorConnectionInfo(s, p, id); });
    m_nChildCount = static_cast<DWORD>(GetChildCount());
}

void CDAQSensorGroupList::Serialize(CArchive& ar) {
    using namespace DAQLegacyElements_cpp;
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        ar << m_nSensorsPerGroup;
        for (int i = 0; i < GetChildCount(); ++i) StoreNamedChild(ar, ChildAs<CDAQSensorGroup>(this, i, ar));
        return;
    }
    RemoveAllChildren();
    CMElement::Serialize(ar);
    const DWORD n = m_nChildCount;
    ar >> m_nSensorsPerGroup;
    CheckedChildCount(ar, n, kMinNamedChildBytes);
    for (DWORD i = 0; i < n; ++i)
        LoadNamedChild(ar, this, [](LPCTSTR s, CMElement* p, int id) { return new CDAQSensorGroup(s, p, id); });
    m_nChildCount = static_cast<DWORD>(GetChildCount());
}

CDAQTransducerSet::CDAQTransducerSet(LPCTSTR lpszName, CMElement* pParent, int nID)
    : CMElement(lpszName, pParent, nID), m_pGroupList(new CDAQSensorGroupList("Sensor Group List", this, -1)) {}

CDAQTransducerSet::~CDAQTransducerSet() { m_pGroupList->ExternalRelease(); }

void CDAQTransducerSet::Serialize(CArchive& ar) {
    using namespace DAQLegacyElements_cpp;
    if (ar.IsLoading()) {
        ar.GetObjectSchema();
        RemoveAllChildren();
    }
    CMElement::Serialize(ar);
    if (ar.IsLoading()) CheckedChildCount(ar, m_nChildCount, kMinObjectBytes);
    if (ar.IsStoring()) {
        for (int i = 0; i < GetChildCount(); ++i) ar.WriteObject(GetChild(i));
    } else {
        const DWORD n = m_nChildCount;
        for (DWORD i = 0; i < n; ++i) {
            CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CDAQTransducer));
            if (!pOb) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
            auto* pChild = static_cast<CDAQTransducer*>(pOb);
            pChild->SetParent(this);
            AddChild(pChild);
        }
        m_nChildCount = static_cast<DWORD>(GetChildCount());
    }
    m_pGroupList->Serialize(ar);
}

void CDAQTransducerSet::ReadLegacy(CArchive& ar, int nMode) {
    using namespace DAQLegacyElements_cpp;
    if (nMode != 1 || !ar.IsLoading()) return;
    RemoveAllChildren();
    CMElement::Serialize(ar);
    const DWORD n = CheckedChildCount(ar, m_nChildCount, kMinNamedChildBytes);
    for (DWORD i = 0; i < n; ++i)
        LoadNamedChild(ar, this, [](LPCTSTR s, CMElement* p, int id) { return new CDAQTransducer(s, p, id); });
    m_nChildCount = static_cast<DWORD>(GetChildCount());
    m_pGroupList->Serialize(ar);
}
