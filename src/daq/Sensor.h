// Sensors of a measurement set-up: CSensor (one physical sensor with the channel settings that a
// channel takes over from it), CSensorBundle (at most eight sensor IDs, usually those cabled to
// one terminal unit), CSensorGroup (sensors by bundle and position on acquisition channels and
// local points) and the plain records tagSENSORGROUPMEMBER and tagSENSORRECORD. Their archive
// forms are part of project and measured-data files.
#pragma once

#include <vector>

#include "core/MElement.h"
#include "daq/BaseDAQInterface.h"
#include "platform/base/CmdTarget.h"

class CArchive;

// Quantity codes of sensors and the numbers of the sensor lists that hold them.
constexpr int kSensorQtyAcceleration = 7;
constexpr int kSensorQtyPressure = 15;
constexpr int kSensorQtyForce = 8;
constexpr int kSensorQtyVolumeAcc = 17;
constexpr int kSensorListAcc = 1, kSensorListMic = 2, kSensorListHammer = 3, kSensorListSpeaker = 4;
// The list number (element ID) of a quantity code; 0 for a code no list holds.
int SensorListOfQuantity(int nQuantity);
// Standard gravity: acceleration values per G and per m/s2 convert with it.
constexpr double kStandardGravity = 9.80665;
// The most sensor IDs a bundle holds.
constexpr int kMaxBundleSensors = 8;

// The channel settings of a new sensor (which differ from the acquisition interface's own).
CHANNELINFO NewSensorChannelInfo();

// What a new sensor's values are handed over in (dialogs, the text file, imports).
struct tagSENSORRECORD {
    CString strID;
    CString strManufacturer;
    CString strModel;
    CString strSerial;
    CHANNELINFO info = NewSensorChannelInfo();
};

// The fields of the sensor property dialog that the sensor database reads: the unit row
// (-1 none; 0 acceleration per G, 1 per m/s2, 2 sound pressure, 3 force, 4 volume
// acceleration), the texts, the sensitivity and the limit as entered.
struct tagSENSORDIALOGFIELDS {
    int nUnitRow = -1;
    CString strID;
    CString strManufacturer;
    CString strModel;
    CString strSerial;
    float fSensitivity = 0.0f;
    float fLimit = 0.0f;
};

class CSensor : public CMElement {
    DECLARE_SERIAL(CSensor)
public:
    CSensor(); // for loading: empty name, no parent, element ID -1
    // The ID becomes the name; every other field takes the new-sensor defaults.
    CSensor(LPCTSTR lpszName, CMElement* pParent, int nID);

    // Element part, four texts, the channel settings; the limit is read from schema 2 on.
    void Serialize(CArchive& ar) override;

    CString m_strID;
    CString m_strManufacturer;
    CString m_strModel;
    CString m_strSerial;
    CHANNELINFO m_info = NewSensorChannelInfo();
};

class CSensorBundle : public CCmdTarget {
    DECLARE_SERIAL(CSensorBundle)
public:
    CSensorBundle() = default;

    // Appends the ID unless the bundle holds eight IDs or an equal one (case-sensitive); silent.
    void AddSensor(LPCTSTR lpszID);
    // Removes the ID at the position; 0 and no change outside 0..count-1, else 1.
    int RemoveSensor(int nPosition);
    // The position must be valid.
    const CString& GetSensorID(int nPosition) const { return m_sensors[static_cast<std::size_t>(nPosition)]; }
    // The first equal ID's position (case-sensitive), -1 when absent.
    int IndexOfSensor(LPCTSTR lpszID) const;
    int GetSensorCount() const { return static_cast<int>(m_sensors.size()); }
    int& GetBundleNumber() { return m_nNumber; }
    int GetBundleNumber() const { return m_nNumber; }
    CString& GetBundleID() { return m_strID; }
    const CString& GetBundleID() const { return m_strID; }
    // The bundle ID before its first "-"; empty without "-".
    CString GetIDPrefix() const;
    // Whether both bundles sit on one terminal unit: their IDs carry the same, non-empty unit
    // prefix. A bundle whose ID has no prefix names no unit and shares none.
    BOOL SharesUnitWith(const CSensorBundle& other) const;

    // Count, IDs, then (schema 2) number and ID. Loading replaces the IDs without the checks of
    // AddSensor; a stored count is checked against the bytes left first.
    void Serialize(CArchive& ar) override;

private:
    int m_nNumber = -1;
    CString m_strID;
    std::vector<CString> m_sensors;
};

struct tagSENSORGROUPMEMBER {
    CString strSensorID;
    int nBundle = -1;   // -1: no bundle
    int nPosition = -1; // in the bundle, -1: no bundle
    int nChannel = 0;
    int nLP = 0;        // local point
};

class CSensorGroup : public CCmdTarget {
    DECLARE_SERIAL(CSensorGroup)
public:
    CSensorGroup() = default;

    // Removes the member on M's channel; then moves the member of M's bundle and position to
    // M's channel, or appends a copy of M (message 8054 and no member when the group holds
    // the channel limit already). Members stay in channel order.
    void AddMember(const tagSENSORGROUPMEMBER& member);
    void GetMember(int i, tagSENSORGROUPMEMBER& member) const { member = m_members[static_cast<std::size_t>(i)]; }
    // The index must be valid.
    CString& GetMemberSensorID(int i) { return At(i).strSensorID; }
    int& GetMemberBundle(int i) { return At(i).nBundle; }
    int& GetMemberPosition(int i) { return At(i).nPosition; }
    int& GetMemberChannel(int i) { return At(i).nChannel; }
    int& GetMemberLP(int i) { return At(i).nLP; }
    int GetMemberCount() const { return static_cast<int>(m_members.size()); }
    int GetBundleCount() const { return static_cast<int>(m_bundles.size()); }
    int GetBundleAt(int i) const { return m_bundles[static_cast<std::size_t>(i)]; }
    // Appends the number unless the list holds it.
    void AddBundle(int nBundle);
    void RemoveAll();
    // Moves every channel by the offset: 1, or 0 without change when a channel would leave
    // 0..limit-1.
    int ShiftChannels(int nOffset);
    // A copy made through the archive; the caller owns it.
    CSensorGroup* Clone() const;
    // Ascending channel order (exchange sort).
    void SortByChannel();

    // (Schema 2) bundle numbers, then the members; counts are checked before allocating.
    void Serialize(CArchive& ar) override;

private:
    tagSENSORGROUPMEMBER& At(int i) { return m_members[static_cast<std::size_t>(i)]; }

    std::vector<int> m_bundles;
    std::vector<tagSENSORGROUPMEMBER> m_members;
};
