/*
 * Keeps sensors, bundles that list sensor ids by position, and groups that assign bundle positions
 * to channels, and stores and loads all three through archives. Objects are written in schema 2,
 * and the loading branches ask StoredSchema which fields an older object lacks. A bundle's order
 * carries meaning, because group members refer to a bundle number and a position in it. Groups
 * change through AddMember, which settles clashes of channel or position and sorts; ShiftChannels
 * rebuilds the group through it, while Clone sends the group through the same serialization in
 * memory.
 */
#include "daq/Sensor.h"

#include <algorithm>

#include "core/SystemContext.h"
#include "daq/SensorIds.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

// VERSIONABLE_SCHEMA lets the archive hand over objects of another schema, leaving Serialize to
// tell them apart. Raise the number when the stored fields change, and keep the old loading
// branch.
IMPLEMENT_SERIAL(CSensor, CMElement, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CSensorBundle, CCmdTarget, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CSensorGroup, CCmdTarget, VERSIONABLE_SCHEMA | 2)

namespace Sensor_cpp {
// The schema gate of a loaded object: the stored schema, or the current one when the object
// was not read through the object reader.
UINT StoredSchema(CArchive& ar, UINT nCurrent) {
    const UINT nSchema = ar.GetObjectSchema();
    return nSchema == static_cast<UINT>(-1) ? nCurrent : nSchema;
}

// A stored count: negative counts and counts beyond the bytes left (each element taking at
// least nMinBytes) are refused before anything is allocated.
int ReadCheckedCount(CArchive& ar, ULONGLONG nMinBytes) {
    int nCount = 0;
    ar >> nCount;
    if (nCount < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // The product is taken in 64 bits, so a huge count cannot wrap to a small size. Ten elements
    // of 17 bytes need 170 bytes left.
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * nMinBytes);
    return nCount;
}

void ShowGroupFull(int nLimit) {
    CString strText;
    // The same resource id supplies the text's format and identifies the message.
    strText.Format(IDS_SENSOR_GROUP_FULL, nLimit);
    GetSystemContext().ShowMessage(IDS_SENSOR_GROUP_FULL, strText);
}
} // namespace Sensor_cpp

int SensorListOfQuantity(int nQuantity) {
    switch (nQuantity) {
    case kSensorQtyAcceleration: return kSensorListAcc;
    case kSensorQtyPressure: return kSensorListMic;
    case kSensorQtyForce: return kSensorListHammer;
    case kSensorQtyVolumeAcc: return kSensorListSpeaker;
    // A quantity other than the four above gives 0.
    default: return 0;
    }
}

CHANNELINFO NewSensorChannelInfo() {
    CHANNELINFO info;
    info.m_nIndex = -1;
    info.m_strName.Empty();
    info.m_strLabel.Empty();
    info.m_nQuantity = 0;
    info.m_fSensitivity = 0.0f;
    info.m_nUnitVariant = 0;
    info.m_fChannelLevel = 0.0f;
    info.m_bAssigned = 0;
    info.m_nMode = 0;
    info.m_fRange = 1.0f;
    info.m_fLimit = 0.0f;
    return info;
}

// ---- CSensor ------------------------------------------------------------------------------------
CSensor::CSensor() = default;

// The id starts out equal to the element's name; the two are stored separately.
CSensor::CSensor(LPCTSTR lpszName, CMElement* pParent, int nID) : CMElement(lpszName, pParent, nID), m_strID(lpszName) {}

void CSensor::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        ar << m_strID << m_strManufacturer << m_strModel << m_strSerial;
        ar << m_info.m_nIndex << m_info.m_strName << m_info.m_strLabel << m_info.m_nQuantity << m_info.m_fSensitivity
           << m_info.m_nUnitVariant << m_info.m_fChannelLevel << m_info.m_bAssigned << m_info.m_nMode
           << m_info.m_fRange << m_info.m_fLimit;
        return;
    }
    // Fetched before the base class reads, since in MFC GetObjectSchema gives its value only once
    // per loaded object.
    const UINT nSchema = Sensor_cpp::StoredSchema(ar, 2);
    CMElement::Serialize(ar);
    // A sensor keeps no children; the stored count says nothing.
    m_nChildCount = static_cast<DWORD>(GetChildCount());
    ar >> m_strID >> m_strManufacturer >> m_strModel >> m_strSerial;
    ar >> m_info.m_nIndex >> m_info.m_strName >> m_info.m_strLabel >> m_info.m_nQuantity >> m_info.m_fSensitivity >>
        m_info.m_nUnitVariant >> m_info.m_fChannelLevel >> m_info.m_bAssigned >> m_info.m_nMode >> m_info.m_fRange;
    // The limit was not stored before schema 2. Reading it anyway would consume bytes that belong
    // to whatever follows in the archive.
    if (nSchema >= 2)
        ar >> m_info.m_fLimit;
    else
        m_info.m_fLimit = 0.0f;
}

// ---- CSensorBundle ------------------------------------------------------------------------------
void CSensorBundle::AddSensor(LPCTSTR lpszID) {
    // A full bundle and an id already present are both ignored silently, so callers cannot take it
    // for granted that the count has grown.
    if (GetSensorCount() >= kMaxBundleSensors || IndexOfSensor(lpszID) >= 0) return;
    m_sensors.emplace_back(lpszID);
}

int CSensorBundle::RemoveSensor(int nPosition) {
    if (nPosition < 0 || nPosition >= GetSensorCount()) return 0;
    // Later sensors move down one position, so position numbers kept elsewhere may then mean
    // another sensor.
    m_sensors.erase(m_sensors.begin() + nPosition);
    return 1;
}

int CSensorBundle::IndexOfSensor(LPCTSTR lpszID) const {
    const CString strID(lpszID);
    for (int i = 0; i < GetSensorCount(); ++i)
        if (m_sensors[static_cast<std::size_t>(i)] == strID) return i;
    return -1;
}

CString CSensorBundle::GetIDPrefix() const {
    // "12-3" gives "12"; an id without a dash or with one in front gives an empty prefix.
    const int n = m_strID.Find('-');
    return n < 0 ? CString() : m_strID.Left(n);
}

BOOL CSensorBundle::SharesUnitWith(const CSensorBundle& other) const {
    const CString strPrefix = GetIDPrefix();
    // Without the test for empty, two bundles whose ids have no prefix would count as sharing a
    // unit.
    return !strPrefix.IsEmpty() && strPrefix == other.GetIDPrefix();
}

void CSensorBundle::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << GetSensorCount();
        for (const CString& s : m_sensors) ar << s;
        ar << m_nNumber << m_strID;
        return;
    }
    const UINT nSchema = Sensor_cpp::StoredSchema(ar, 2);
    m_sensors.clear();
    const int nCount = Sensor_cpp::ReadCheckedCount(ar, 1);
    for (int i = 0; i < nCount; ++i) {
        CString s;
        ar >> s;
        // Appended directly instead of through AddSensor, so every id returns to the position it
        // was stored at.
        m_sensors.push_back(s);
    }
    if (nSchema >= 2) {
        ar >> m_nNumber >> m_strID;
    } else {
        m_nNumber = -1;
        m_strID.Empty();
    }
}

// ---- CSensorGroup -------------------------------------------------------------------------------
void CSensorGroup::AddMember(const tagSENSORGROUPMEMBER& member) {
    // The new member takes over its channel. Removing the old holder before the limit test also
    // lets a full group exchange a member.
    std::erase_if(m_members, [&](const tagSENSORGROUPMEMBER& m) { return m.nChannel == member.nChannel; });
    for (tagSENSORGROUPMEMBER& m : m_members) {
        if (m.nBundle == member.nBundle && m.nPosition == member.nPosition) {
            // A position appears once, so the existing member moves to the new channel and keeps
            // its other fields. With position 0 on channel 0 and position 1 on channel 1, adding
            // position 0 on channel 1 leaves one member, on channel 1.
            m.nChannel = member.nChannel;
            SortByChannel();
            return;
        }
    }
    const int nLimit = GetSystemContext().GetDaqMaxChannels();
    if (GetMemberCount() >= nLimit) {
        Sensor_cpp::ShowGroupFull(nLimit);
        return;
    }
    m_members.push_back(member);
    AddBundle(member.nBundle);
    SortByChannel();
}

void CSensorGroup::AddBundle(int nBundle) {
    if (std::find(m_bundles.begin(), m_bundles.end(), nBundle) == m_bundles.end()) m_bundles.push_back(nBundle);
}

void CSensorGroup::RemoveAll() {
    m_bundles.clear();
    m_members.clear();
}

int CSensorGroup::ShiftChannels(int nOffset) {
    const int nLimit = GetSystemContext().GetDaqMaxChannels();
    if (nOffset > 0) {
        int nHigh = 0;
        for (const tagSENSORGROUPMEMBER& m : m_members) nHigh = std::max(nHigh, m.nChannel);
        // The whole shift is refused if the highest channel would pass the last one: with a limit
        // of 32, channel 30 shifted by 2 gives 32, above 31. The sum is 64-bit so that a large
        // offset cannot overflow.
        if (static_cast<long long>(nHigh) + nOffset > nLimit - 1) return 0;
    } else {
        int nLow = nLimit - 1;
        for (const tagSENSORGROUPMEMBER& m : m_members) nLow = std::min(nLow, m.nChannel);
        if (static_cast<long long>(nLow) + nOffset < 0) return 0;
    }
    // Shifting goes through a second group because AddMember clears the target channel. In place,
    // moving channel 0 to 1 would delete the member still waiting on channel 1.
    CSensorGroup shifted;
    for (tagSENSORGROUPMEMBER m : m_members) {
        m.nChannel += nOffset;
        shifted.AddMember(m);
    }
    RemoveAll();
    // Adding the members anew also rebuilds the bundle list, which then names only bundles that
    // still have a member.
    for (const tagSENSORGROUPMEMBER& m : shifted.m_members) AddMember(m);
    return 1;
}

CSensorGroup* CSensorGroup::Clone() const {
    CMemFile file(4096);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.WriteObject(this);
        // Closing writes the buffered rest into the memory file; only then can it be read from the
        // start.
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 4096);
    CObject* pCopy = ar.ReadNewObject(RUNTIME_CLASS(CSensorGroup));
    ar.Close();
    // The copy is a new object that the caller has to delete.
    return static_cast<CSensorGroup*>(pCopy);
}

void CSensorGroup::SortByChannel() {
    const std::size_t n = m_members.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (m_members[j].nChannel < m_members[i].nChannel) std::swap(m_members[i], m_members[j]);
}

void CSensorGroup::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << GetBundleCount();
        for (int n : m_bundles) ar << n;
        ar << GetMemberCount();
        for (const tagSENSORGROUPMEMBER& m : m_members)
            ar << m.strSensorID << m.nChannel << m.nLP << m.nBundle << m.nPosition;
        return;
    }
    const UINT nSchema = Sensor_cpp::StoredSchema(ar, 2);
    if (nSchema >= 2) {
        const int nBundles = Sensor_cpp::ReadCheckedCount(ar, 4);
        std::vector<int> bundles(static_cast<std::size_t>(nBundles));
        for (int& n : bundles) ar >> n;
        // Replaced only after all numbers are read, so an archive error among them leaves the old
        // list in place.
        m_bundles = std::move(bundles);
    }
    m_members.clear();
    // The smallest size of a member depends on the schema, because nBundle and nPosition are
    // stored only from schema 2 on.
    const int nMembers = Sensor_cpp::ReadCheckedCount(ar, nSchema >= 2 ? 17 : 9);
    for (int i = 0; i < nMembers; ++i) {
        tagSENSORGROUPMEMBER m;
        ar >> m.strSensorID >> m.nChannel >> m.nLP;
        if (nSchema >= 2) ar >> m.nBundle >> m.nPosition;
        m_members.push_back(m);
    }
}
