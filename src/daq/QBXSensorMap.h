// The measurement planning model of a project: slot groups (CQBXQtuList: which terminal unit,
// by serial, sits at each of the four unit positions of the 32 slots of a box), plans
// (CQBXSensorMap: which sensor of which subsystem is wired to each of a group's 256 channels)
// and the plan list (CQBXSensorMapList). Channel index = slot x 8 + unit x 2 + channel. Texts
// compare as exact byte strings.
#pragma once

#include "core/TvArray.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"

class CArchive;
class CHSEASubsystemTable;
class CSensorAssignment;

constexpr int kQtuSlots = 32;
constexpr int kQtuUnitsPerSlot = 4;
constexpr int kQtuChannelsPerUnit = 2;
constexpr int kQtuGroupChannels = kQtuSlots * kQtuUnitsPerSlot * kQtuChannelsPerUnit;

// The channel index of a slot, unit position and channel, and back.
inline int QtuChannelIndex(int nSlot, int nUnit, int nChannel) { return nSlot * 8 + nUnit * 2 + nChannel; }
inline void SplitQtuChannelIndex(int nIndex, int& nSlot, int& nUnit, int& nChannel) {
    nSlot = nIndex / 8;
    nUnit = (nIndex % 8) / 2;
    nChannel = nIndex % 2;
}

class CQBXQtuList : public CObject {
    DECLARE_SERIAL(CQBXQtuList)
public:
    explicit CQBXQtuList(int nNumber = 0) : m_nNumber(nNumber) {}
    // The other group's serials with the given number.
    CQBXQtuList(const CQBXQtuList& other, int nNumber);

    // Empty outside slot 0..31 or unit 0..3.
    CString GetSerial(int nSlot, int nUnit) const;
    // FALSE and no change outside the range.
    BOOL SetSerial(int nSlot, int nUnit, LPCTSTR lpszSerial);
    // Splits the index and gives the serial at its slot and unit.
    void GetEntryAt(int nIndex, int& nSlot, int& nUnit, int& nChannel, CString& strSerial) const;
    int CountSlotsInUse() const;
    int CountSerials() const;
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int nNumber) { m_nNumber = nNumber; }

    // 32 rows and 4 columns of serials, then (schema 2) the number. A stored shape larger than
    // 32 x 4 (or negative) is refused with an archive error.
    void Serialize(CArchive& ar) override;

    CString m_strSerial[kQtuSlots][kQtuUnitsPerSlot];
    int m_nNumber = 0;
};

// The data set's slot groups: it owns them.
class CQBXQtuListArray : public CTvPtrArray<CQBXQtuList> {
public:
    CQBXQtuListArray() = default;
    ~CQBXQtuListArray() override { RemoveAll(); }
    CQBXQtuListArray(const CQBXQtuListArray&) = delete;
    CQBXQtuListArray& operator=(const CQBXQtuListArray&) = delete;

    // Deletes the first group with the number; TRUE when there was one.
    BOOL RemoveByNumber(int nNumber);
    // Deletes every group.
    void RemoveAll();
    CQBXQtuList* FindByNumber(int nNumber) const;
    // The highest number; -1 when empty.
    int GetMaxNumber() const;
};

// The first non-null group with the number in a table of borrowed pointers; null when none.
CQBXQtuList* FindQtuListByNumber(const CTvPtrArray<CQBXQtuList>& groups, int nNumber);

struct tagSENSORMAP {
    int nSlot = 0;
    CString strQtuSerial;
    int nChannel = 0;
    CString strSensor;    // empty: free
    CString strSubsystem; // empty: free
    int nNewlyAssigned = 0; // filled by the last automatic placement; not stored
};

class CQBXSensorMap : public CObject {
    DECLARE_SERIAL(CQBXSensorMap)
public:
    // Number of the group (0 without one), then Build.
    explicit CQBXSensorMap(const CQBXQtuList* pGroup = nullptr);
    // Copies the stored fields and the entries' slot, serial, channel, sensor and subsystem;
    // keeps this plan's flags and counts, and never shrinks its entries.
    CQBXSensorMap& operator=(const CQBXSensorMap& other);
    CQBXSensorMap(const CQBXSensorMap&) = delete;

    // 256 empty entries with the group's serials (empty without a group); counts from the group.
    void Build(const CQBXQtuList* pGroup);
    // Slots, channels and serials (and number and counts) from the group; sensors stay.
    void Refresh(const CQBXQtuList* pGroup);

    const CString& GetName() const { return m_strName; }
    void SetName(LPCTSTR lpsz) { m_strName = lpsz; }
    const CString& GetComments() const { return m_strComments; }
    void SetComments(LPCTSTR lpsz) { m_strComments = lpsz; }
    const CString& GetNetwork() const { return m_strNetwork; }
    void SetNetwork(LPCTSTR lpsz) { m_strNetwork = lpsz; }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int n) { m_nNumber = n; }
    int GetUnitCount() const { return m_nUnitCount; }
    int GetSlotsInUse() const { return m_nSlotsInUse; }
    int GetEntryCount() const { return static_cast<int>(m_arrEntries.GetSize()); }
    int GetChannelCount() const { return m_nUnitCount * 2; }
    // Assigned entries, plus free channel-1 entries whose channel-0 entry is assigned.
    int GetChannelsInUse() const;
    int GetUnitsInUse() const { return GetChannelsInUse() / 2; }

    // FALSE out of range / when there is none.
    BOOL GetEntry(int nIndex, tagSENSORMAP& entry) const;
    BOOL GetEntryOf(LPCTSTR lpszSerial, int nChannel, tagSENSORMAP& entry) const;
    int FindEntry(LPCTSTR lpszSerial, int nChannel) const;
    // Ignored out of range (or when no entry has the serial and channel).
    void SetUnit(int nIndex, LPCTSTR lpszSerial, int nChannel);
    void SetSensor(int nIndex, LPCTSTR lpszSensor);
    void SetSubsystem(int nIndex, LPCTSTR lpszSubsystem);
    void SetSensorOf(LPCTSTR lpszSerial, int nChannel, LPCTSTR lpszSensor);
    void SetSubsystemOf(LPCTSTR lpszSerial, int nChannel, LPCTSTR lpszSubsystem);
    BOOL HasSubsystem(LPCTSTR lpszName) const;
    void ClearSubsystem(LPCTSTR lpszName);
    // Empties the table and adds each distinct subsystem in entry order; the table's count.
    int CollectSubsystems(CHSEASubsystemTable& table) const;
    // Exchanges sensor, subsystem and flag; returns the entry count.
    int SwapEntries(int a, int b);

    // Places the subsystem's sensors on consecutive free channels (a unit's second channel
    // only after its own first): FALSE without change when they do not fit; TRUE when placed
    // or when the plan holds the subsystem already.
    BOOL AssignSubsystem(const CSensorAssignment& assign, int nSubsystem);
    // Refills the subsystem's units, two sensors a unit, from the assignment.
    void Reassign(const CSensorAssignment& assign, int nSubsystem);
    void ReassignAll(const CSensorAssignment& assign);
    // Puts the sensors on the subsystem's entries, then on free entries; when they do not fit,
    // restores the plan, shows 8189 and answers FALSE.
    BOOL ReplaceSubsystemSensors(LPCTSTR lpszSubsystem, const CStringArray& sensors);

    // Texts, (schema 2) number, entries; the entry count is checked before allocating.
    void Serialize(CArchive& ar) override;

    int m_nSlotsInUse = 32;
    int m_nUnitCount = 128;
    int m_nNumber = 0;
    CString m_strNetwork;
    CTvArray<tagSENSORMAP> m_arrEntries;
    CString m_strName;
    CString m_strComments;
};

class CQBXSensorMapList : public CObject {
    DECLARE_SERIAL(CQBXSensorMapList)
public:
    // The groups' pointers (borrowed), or one null reference for no group.
    explicit CQBXSensorMapList(const CTvPtrArray<CQBXQtuList>* pGroups = nullptr);
    ~CQBXSensorMapList() override;
    CQBXSensorMapList(const CQBXSensorMapList&) = delete;
    CQBXSensorMapList& operator=(const CQBXSensorMapList&) = delete;

    // Takes the groups' pointers and refreshes every plan from the group of its number.
    void SetQtuLists(const CTvPtrArray<CQBXQtuList>& groups);
    const CTvPtrArray<CQBXQtuList>& GetQtuLists() const { return m_arrQtuLists; }

    int GetCount() const { return static_cast<int>(m_arrPlans.GetSize()); }
    CQBXSensorMap* GetPlan(int i) const;
    int IndexOfPlan(LPCTSTR lpszName) const;
    CQBXSensorMap* FindPlan(LPCTSTR lpszName) const;
    // The name itself when no plan has it, else the first "%s %d" (base = name or "Plan") free.
    CString MakeUniqueName(LPCTSTR lpszName) const;
    // A new plan on the group with the number, with a unique name, appended.
    CQBXSensorMap* AddPlan(int nNumber, LPCTSTR lpszName);
    BOOL RemovePlanAt(int i);
    BOOL RemovePlan(LPCTSTR lpszName);
    BOOL SwapPlans(int a, int b);
    BOOL IsQtuListUsed(int nNumber) const;
    // The plan operation on each plan in order; FALSE at the first that fails.
    BOOL ReplaceSubsystemSensors(LPCTSTR lpszSubsystem, const CStringArray& sensors);

    // Plan count, then each plan as an object; loading deletes the plans held first.
    void Serialize(CArchive& ar) override;

private:
    void DeletePlans();

    CTvPtrArray<CQBXQtuList> m_arrQtuLists;
    CTvPtrArray<CQBXSensorMap> m_arrPlans;
};
