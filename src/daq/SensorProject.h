// CSensorProject: a project's sensor database. Four sensor lists (accelerometers, microphones,
// impact hammers, loudspeakers: child elements in that order, found by their position so that
// a project stored under another language stays readable and writable), the bundles and the
// channel groups. Besides its archive form it has a tab-separated text file form.
#pragma once

#include <vector>

#include "daq/DaqMeasuredProject.h"
#include "daq/Sensor.h"

class CStdioFile;

class CSensorProject : public CMElement, public IDaqSensorDatabase {
    DECLARE_SERIAL(CSensorProject)
public:
    static constexpr int kListCount = 4;

    // "Sensor Project", no parent, element ID 0, with the four empty lists named in the
    // current language.
    CSensorProject();
    ~CSensorProject() override;

    // The lists by their place; null when the database does not hold four lists.
    CMElement* GetAccList() const { return GetList(0); }
    CMElement* GetMicList() const { return GetList(1); }
    CMElement* GetHammerList() const { return GetList(2); }
    CMElement* GetSpeakerList() const { return GetList(3); }
    // The list of a quantity code (null for other codes).
    CMElement* GetListOfQuantity(int nQuantity) const;

    // A new sensor at the end of its quantity's list; null (message 7339) when an element of
    // the database has the ID's name ignoring case, null without a message for a quantity code
    // that no list holds.
    CSensor* AddSensor(const tagSENSORRECORD& record);
    // The record of the dialog's fields: 1, or 0 without a unit row. Acceleration entered per
    // G is stored per m/s2.
    static int SensorRecordFromDialog(const tagSENSORDIALOGFIELDS& fields, tagSENSORRECORD& record);
    CSensor* AddSensorFromDialog(const tagSENSORDIALOGFIELDS& fields);
    // Overwrites every field and the name of the sensor: 1, or 0 without change without a unit row.
    int UpdateSensorFromDialog(CSensor* pSensor, const tagSENSORDIALOGFIELDS& fields);
    // The first accelerometer, microphone or hammer named exactly so; loudspeakers are not searched.
    CSensor* FindSensor(LPCTSTR lpszID) const;

    // The acquisition settings' view of the database: the names of the sensors of an element ID
    // (a list number) in tree order, and the channel settings of the first sensor named so,
    // compared without regard to case, at any depth.
    std::vector<CString> CollectSensorNames(int nElementId) const override;
    BOOL FindSensor(LPCTSTR lpszName, CHANNELINFO& info) const override;

    int GetBundleCount() const { return static_cast<int>(m_bundles.size()); }
    CSensorBundle* GetBundle(int i) const;
    CSensorBundle* FindBundleByNumber(int nNumber) const;
    CSensorBundle* FindBundle(LPCTSTR lpszID) const;
    // A new bundle at the end: the number after the highest number of 0 or more, the ID given
    // or else the decimal text of that number + 1.
    CSensorBundle* AddBundle(LPCTSTR lpszID = nullptr);
    // Frees every bundle.
    void RemoveAllBundles();

    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    CSensorGroup* GetGroup(int i) const;
    // A new empty group at position i (0..count); null when i is outside.
    CSensorGroup* InsertGroup(int i);
    void RemoveAllGroups();
    // The quantity code common to every member's sensor, else 0; a missing sensor shows 8050
    // when bReport.
    int GetGroupUnit(CSensorGroup* pGroup, BOOL bReport);
    // One bundle per group (number = group index, ID = index + 1); members refer to it.
    void BuildBundlesFromGroups();

    // Empties the lists, bundles and groups.
    void ClearAll();

    // The four lists are the database's structure: found by their place and written in place,
    // none of them may be removed through automation, and nothing is added beside them.
    BOOL IsStructuralChild(const CMElement* pChild) const override;
    BOOL TakesNewChildren() const override { return FALSE; }
    // The lists keep their places, by which they are found: sorting the database changes nothing
    // (a list's sensors are sorted on the list).
    void SortByID() override {}
    void SortByName() override {}

    // The text file (CR LF lines): 1, or 0 when the file cannot be written.
    int WriteTextFile(LPCTSTR lpszPath, LPCTSTR lpszTitle);
    // Reads a text file into this (cleared) database: 1, or 0 when the file cannot be opened or
    // read or a section line is wrong (what was read stays). A "#@" header sets the title.
    int ReadTextFile(LPCTSTR lpszPath, CString& strTitle);

    // Schema 4: element part, the four lists, the groups, the bundles. Older schemas rebuild or
    // renumber the bundles.
    void Serialize(CArchive& ar) override;

private:
    CMElement* GetList(int i) const;
    void ReadSensorSection(CStdioFile& file);
    void ReadBundleSection(CStdioFile& file);
    void ReadGroupSection(CStdioFile& file);

    std::vector<CSensorBundle*> m_bundles;
    std::vector<CSensorGroup*> m_groups;
};
