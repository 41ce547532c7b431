// The working data of the new-experiment sheet: the subsystems whose sensors the new DAQ
// experiments measure (one item each), the default sensor setting from the terminal-unit channel
// database, the checks of the sensor assignment before the experiments are measured, and the
// writing of the result into the experiments. The sheet (measure/dialogs/DlgExpProperty2) shows
// it; everything here runs on data alone.
#pragma once

#include <memory>
#include <vector>

#include "daq/QtuChDB.h"
#include "platform/base/String.h"

class CDAQExperiment;
class CMElement;
class CSensorBundle;
class CSensorGroup;
class CSensorProject;

// Message ids of the checks (texts in the language resources).
namespace newexp {
constexpr UINT IDS_WRONG_SENSOR_KIND = 8106; // "%s %d": name, local point + 1
constexpr UINT IDS_BUNDLE_TWICE = 8116;      // "%s %s": name, bundle ID
constexpr UINT IDS_PREFIX_TWICE = 8117;      // "%s %s": name, ID prefix
constexpr UINT IDS_SENSOR_TWICE = 8118;      // "%s %s": name, sensor ID
constexpr UINT IDS_BUNDLE_SHARED = 8119;     // "%s %s %s": two names, bundle ID
constexpr UINT IDS_PREFIX_SHARED = 8120;     // "%s %s %s": two names, ID prefix
constexpr UINT IDS_SENSOR_SHARED = 8121;     // "%s %s %s": two names, sensor ID
constexpr UINT IDS_NO_MEMBERS = 8122;        // "%s": name
constexpr UINT IDS_UNKNOWN_BUNDLE = 8123;    // "%s": name
constexpr UINT IDS_UNKNOWN_SENSOR = 8124;    // "%s %s": name, sensor ID
constexpr UINT IDS_CHANNEL_TWICE = 8125;     // "%s %s %d": name, channel text, channel + 1
constexpr UINT IDS_CHANNEL_SHARED = 8126;    // "%s %d": name, channel as stored
constexpr UINT IDS_CHANNEL_RANGE = 8160;     // "%d": highest channel + 1
constexpr UINT IDS_NO_INVENTORY = 7571;
} // namespace newexp

// The first failure of a check: its message id and formatted text.
struct CNewExpFault {
    UINT nMessage = 0;
    CString strText;
};

// Filled by the opener of the sheet before the window is made.
struct CNewExpSetup {
    int m_nExisting = -1; // 0 just created, 1 an existing experiment
    int m_nKind = -1;     // experiment kind of the SEA experiments (0 or 1)
    CString m_strCommonSubsystem;
    CMElement* m_pProject = nullptr;
    std::vector<CDAQExperiment*> m_Experiments; // not owned; the first one first
    // The runs of m_Experiments made for the sheet (not continued or resumed ones): Cancel
    // removes them, OK records them in the command log.
    std::vector<CDAQExperiment*> m_NewExperiments;
};

// One subsystem row of the sheet.
class CNewExpItem {
public:
    CNewExpItem() = default;
    CNewExpItem(const CNewExpItem&) = delete;
    CNewExpItem& operator=(const CNewExpItem&) = delete;
    ~CNewExpItem();

    // 7 (accelerometers) for a structural subsystem of the project (type below 5, also an
    // unknown name), 15 (microphones) otherwise.
    int GetRequiredUnit() const;
    // The checks of this item's group against the sensor database and N channels; FALSE with
    // the first failure.
    BOOL Check(const CSensorProject* pSensors, int nMaxChannels, CNewExpFault& fault) const;
    // Writes the group into the item's slot of its experiment and marks the slot's group as a
    // custom group (-1).
    void Apply() const;
    // Takes a group the item owns from now on; the group it owned before is deleted.
    void TakeGroup(CSensorGroup* pGroup);

    CString m_strName;
    double m_dMassVolume = 0.0;
    int m_nSlot = -1;
    CDAQExperiment* m_pExperiment = nullptr;
    CSensorGroup* m_pGroup = nullptr;
    int m_bOwnsGroup = 0;
};

class CNewExpData {
public:
    explicit CNewExpData(CNewExpSetup* pSetup) : m_pSetup(pSetup) {}

    // The items from the setup's experiments: the common subsystem of the first experiment (slot
    // 0 when there is none), then the other slot of every experiment with two subsystems; the
    // info texts of the first item's experiment.
    void BuildItems();
    // Fills every empty group of the setup's experiments from the channel database and the
    // experiment's inventory. Returns the report of what could not be placed (empty when all
    // was placed): the text for the output pane.
    CString SetDefaultSensors(const CSensorProject* pSensors, const CQtuChDB* pChannels);
    // The bundle whose ID prefix is the serial and whose sensors match the entries of that serial
    // position by position; null when none.
    static CSensorBundle* FindBundleForUnit(const CSensorProject* pSensors, const std::vector<const CQtuChDB::CItem*>& entries,
                                            const CString& strSerial);
    // Every item's check, then the channels and bundles between items, then the sensors
    // between items.
    BOOL CheckGroups(const CSensorProject* pSensors, int nMaxChannels, CNewExpFault& fault) const;
    // Every setup experiment holds a hardware inventory.
    BOOL CheckChannelManagers(CNewExpFault& fault) const;
    BOOL Validate(const CSensorProject* pSensors, int nMaxChannels, CNewExpFault& fault) const;
    // The first item's group into every setup experiment that has its subsystem, then every
    // further item into its own experiment; every applied slot becomes a custom group (-1).
    void ApplyGroups();
    void ApplyInfo();
    void Apply() {
        ApplyGroups();
        ApplyInfo();
    }
    // The info texts of the previous DAQ experiment of the first item's experiment, and the
    // groups of each item experiment's previous experiment, written into the experiments.
    // FALSE when nothing was copied.
    BOOL CopyFromPrevious(CSensorProject* pSensors);
    // The DAQ experiment before the experiment under its parent (the second-to-last child);
    // null when the parent has fewer than two children.
    static CDAQExperiment* PreviousExperiment(CDAQExperiment* pExperiment);

    CString m_strComment, m_strExciter, m_strOperator, m_strLocator;
    std::vector<std::unique_ptr<CNewExpItem>> m_Items;
    CNewExpSetup* m_pSetup;
};
