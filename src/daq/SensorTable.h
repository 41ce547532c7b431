// The working data of the subsystem sensor table: per subsystem of an experiment, the sensor
// bundles it uses and, per local point (LP), the terminal-unit channel and the sensor there. The
// binding of bundles to units: a bundle's unit is the first unit of the inventory whose display
// text equals the bundle's ID prefix; its channels are that unit's channels in inventory order,
// position j of the bundle going with channel j. The rule checks of the table and the channel
// group built from a subsystem's LPs live here, so they run without a window.
#pragma once

#include <functional>
#include <vector>

#include "daq/QbxQtuChMgr.h"
#include "platform/base/String.h"

class CSensor;
class CSensorBundle;
class CSensorGroup;
class CSensorProject;

// One LP: its channel and sensor (null when the inventory or the database lacks them), the
// number of the bundle it comes from and the position of its sensor there.
struct CSensorTableLP {
    CQbxQtuChInfo* pChannel = nullptr;
    CSensor* pSensor = nullptr;
    int nBundle = -1;
    int nPosition = -1;
};

// A bundle of a subsystem and the inventory in which its unit is looked up.
struct CSensorTableBundle {
    CSensorBundle* pBundle = nullptr;
    CQbxQtuChMgr* pInventory = nullptr;
};

// One subsystem: its name, its channel group and inventory (not owned), its LPs and bundles.
struct CSensorTableSubsystem {
    CString strName;
    CSensorGroup* pGroup = nullptr;
    CQbxQtuChMgr* pInventory = nullptr;
    std::vector<CSensorTableLP> lps;
    std::vector<CSensorTableBundle> bundles;
};

using CSensorTableList = std::vector<CSensorTableSubsystem>;

// The bundle's unit in the inventory; null when no unit's display text is the bundle's prefix.
CQbxQtuInfo* FindBundleUnit(const CSensorBundle& bundle, CQbxQtuChMgr& inventory);
// The bundle's channels in the inventory, at most one per sensor ID of the bundle.
void GetBundleChannels(const CSensorBundle& bundle, CQbxQtuChMgr& inventory, CQbxQtuChInfoPtrList& channels);

// Fills the subsystem's LPs and bundles from its channel group: a member whose sensor is not in
// the database is reported to onMissing (with its ID) and left out; a bundle number that names no
// bundle is left out.
void LoadSensorTableSubsystem(CSensorTableSubsystem& subsystem, const CSensorProject& sensors,
                              const std::function<void(const CString&)>& onMissing);
// One LP per position of each bundle, in bundle order: channel j and sensor j of the bundle.
void RebuildSensorTableLPs(CSensorTableSubsystem& subsystem, const CSensorProject& sensors);
// The bundles of the database that subsystem s may take: those with a unit in its inventory and
// held by no other subsystem, in database order.
std::vector<CSensorBundle*> SensorTableCandidates(const CSensorTableList& list, int s, const CSensorProject& sensors);

// The first rule the table breaks: the message id and its formatted text.
struct CSensorTableFault {
    UINT nMessage = 0;
    CString strText;
};
// The checks of the table on OK, in order; FALSE with the first fault. subsystemType gives the
// project's type of a subsystem name (-1 for a name the project does not hold): below 5 the LPs
// must carry accelerometers, else microphones. An LP without a channel (message 8109) or a sensor
// (8110) is refused.
BOOL CheckSensorTable(const CSensorTableList& list, int nMaxChannels, const std::function<int(const CString&)>& subsystemType,
                      CSensorTableFault& fault);

// A new channel group (owned by the caller) with one member per LP: local point i for LP i, the
// channel's running index, the bundle number and position. The LPs need a channel and a sensor.
CSensorGroup* BuildSensorTableGroup(const CSensorTableSubsystem& subsystem);
