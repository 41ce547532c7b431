/*
 * Checks a plan's units against the hardware inventory and, as a separate step, turns the plan
 * into channel items and sensor bundles. Both paths look only at entries below ChannelLimit that
 * IsAssigned accepts. The bundles are built from the finished channel database, not from the plan,
 * so the items must be written first.
 */
#include "daq/dialogs/ExpPlanApply.h"

#include <cstdlib>
#include <vector>

#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "daq/QBXSensorMap.h"
#include "daq/QbxQtuChMgr.h"
#include "daq/QtuChDB.h"
#include "daq/Sensor.h"
#include "daq/SensorIds.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/UiHost.h"

namespace ExpPlanApply_cpp {
constexpr UINT IDS_UNIT_NOT_AT_SLOT = 8181; // "%d %s": slot counted from 0, serial

bool IsAssigned(const tagSENSORMAP& e) { return !e.strSensor.IsEmpty() && !e.strSubsystem.IsEmpty(); }

// The smaller of the two counts, so GetEntry is never asked for an index past the plan: a limit of
// 64 with 48 entries gives 48.
int ChannelLimit(const CQBXSensorMap& plan) {
    const int n = GetDaqMaxChannels();
    return n < plan.GetEntryCount() ? n : plan.GetEntryCount();
}
} // namespace ExpPlanApply_cpp

BOOL CheckPlanHardware(const CQBXSensorMap& plan) {
    using namespace ExpPlanApply_cpp;
    CQbxQtuChMgr inventory;
    if (!theApp.GetHardwareInventory(inventory, 0)) return FALSE;
    theApp.ShowQtuStatus();
    CString strReport;
    const int nLimit = ChannelLimit(plan);
    for (int i = 0; i < nLimit; ++i) {
        tagSENSORMAP e;
        if (!plan.GetEntry(i, e) || !IsAssigned(e)) continue;
        bool bFound = false;
        const CQbxQtuInfoList& units = inventory.GetUnits();
        // Slots count from 0 and board numbers from 1, so an entry with slot 2 needs its unit on
        // board 3. A unit without a board never matches.
        for (INT_PTR u = 0; u < units.GetSize() && !bFound; ++u)
            bFound = units[u].m_strSerial == e.strQtuSerial && units[u].m_pBoard &&
                     units[u].m_pBoard->m_nBoard == e.nSlot + 1;
        // Only the entry of channel 0 reports, so a misplaced unit with many assigned channels
        // adds one line, not one per channel.
        if (bFound || e.nChannel != 0) continue;
        CString strLine;
        strLine.Format(IDS_UNIT_NOT_AT_SLOT, e.nSlot, e.strQtuSerial.GetString());
        strReport += strLine + "\n";
    }
    if (strReport.IsEmpty()) return TRUE;
    AfxMessageBox(strReport, MB_OK);
    return FALSE;
}

void UpdateSensorBundles(const CQtuChDB& db, CSensorProject& sensors) {
    const CQtuChDB::CItemList& items = *db.GetItemList();
    auto bundleOf = [&](const CQtuChDB::CItem& item) {
        CString strID;
        strID.Format(IDS_SENSOR_BUNDLE_ID, std::atoi(item.GetQtuSerial().GetString()));
        return strID;
    };
    // All bundles are emptied before the second loop adds anything. Doing both in one loop would
    // wipe the sensors a unit's earlier items had just added. Bundles of units that are not in the
    // database keep their sensors.
    for (int i = 0; i < items.GetCount(); ++i) {
        const CString strID = bundleOf(*items[i]);
        if (CSensorBundle* pBundle = sensors.FindBundle(strID)) {
            while (pBundle->GetSensorCount() > 0) pBundle->RemoveSensor(pBundle->GetSensorCount() - 1);
        } else {
            sensors.AddBundle(strID);
        }
    }
    for (int i = 0; i < items.GetCount(); ++i) {
        CSensorBundle* pBundle = sensors.FindBundle(bundleOf(*items[i]));
        if (!pBundle) continue;
        const int c = items[i]->GetChannel();
        const int n = pBundle->GetSensorCount();
        // Items may come in any channel order. Channel 1 with sensor A first gives an empty ID and
        // A; channel 0 with sensor B then replaces the empty ID, giving B and A.
        if (c < n) {
            // Replaces position c: the IDs are put back in order with the new one in its place.
            std::vector<CString> ids;
            for (int k = 0; k < n; ++k) ids.push_back(k == c ? items[i]->GetSensor() : pBundle->GetSensorID(k));
            while (pBundle->GetSensorCount() > 0) pBundle->RemoveSensor(pBundle->GetSensorCount() - 1);
            for (const CString& id : ids) pBundle->AddSensor(id);
        } else {
            if (c > n) pBundle->AddSensor("");
            pBundle->AddSensor(items[i]->GetSensor());
        }
    }
}

// The data must have a channel database; the sensor project may be null, and then only the items
// are written. An empty plan still clears the database and marks the project modified.
void ApplyPlanToChannelDB(CHSEADaqData& data, const CQBXSensorMap& plan) {
    using namespace ExpPlanApply_cpp;
    CQtuChDB& db = *data.GetQtuChDB();
    db.GetItemList()->RemoveAll();
    const int nLimit = ChannelLimit(plan);
    for (int i = 0; i < nLimit; ++i) {
        tagSENSORMAP e;
        if (!plan.GetEntry(i, e) || !IsAssigned(e)) continue;
        auto* pItem = new CQtuChDB::CItem;
        pItem->SetSubsystem(e.strSubsystem);
        pItem->SetQtuSerial(e.strQtuSerial);
        pItem->SetChannel(static_cast<BYTE>(e.nChannel));
        pItem->SetSensor(e.strSensor);
        db.GetItemList()->Add(pItem);
    }
    if (data.GetSensorProject()) UpdateSensorBundles(db, *data.GetSensorProject());
    if (db.GetItemList()->GetCount() > 0)
        if (auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument())) pDoc->RefreshNetworkViews(nullptr);
    theApp.SetModifiedFlag();
}
