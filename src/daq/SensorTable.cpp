/*
 * Turns a subsystem's stored channel group into table rows, rebuilds the rows when its bundles
 * change, checks the whole table and writes the rows back as a new group. Loading, rebuilding and
 * the candidate list all work on the caller's list of subsystems, whose rows hold plain pointers
 * into the inventories and the sensor database, so both must outlive the table. Bundles reach
 * their channels through the unit lookup alone, which the rebuild and the candidates share. The
 * check leaves the table unchanged and stops at the first fault; building a group skips incomplete
 * rows, so the check belongs before it.
 */
#include "daq/SensorTable.h"

#include <memory>

#include "daq/Sensor.h"
#include "daq/SensorProject.h"

namespace SensorTable_cpp {
// The arguments given to Format for an ID must keep the order and types noted beside it. LP and
// channel numbers are passed counted from 1, although the code counts both from 0.
constexpr UINT IDS_TOO_MANY_LPS = 8104;        // "%d %d": the channel maximum, the LP total
constexpr UINT IDS_CHANNEL_BEYOND = 8105;      // "%s %s %d %d": name, channel, maximum, channel number
constexpr UINT IDS_WRONG_SENSOR_KIND = 8106;   // "%s %d": name, LP
constexpr UINT IDS_LP_WITHOUT_CHANNEL = 8109;  // "%s %d": name, LP
constexpr UINT IDS_LP_WITHOUT_SENSOR = 8110;   // "%s %d": name, LP
constexpr UINT IDS_NO_BUNDLE = 8114;           // "%s"
constexpr UINT IDS_NO_LP = 8115;               // "%s"
constexpr UINT IDS_BUNDLE_TWICE = 8116;        // "%s %s": name, bundle ID
constexpr UINT IDS_UNIT_TWICE = 8117;          // "%s %s": name, unit text
constexpr UINT IDS_SENSOR_TWICE = 8118;        // "%s %s": name, sensor ID
constexpr UINT IDS_BUNDLE_SHARED = 8119;       // "%s %s %s": two names, bundle ID
constexpr UINT IDS_UNIT_SHARED = 8120;         // "%s %s %s": two names, unit text
constexpr UINT IDS_SENSOR_SHARED = 8121;       // "%s %s %s": two names, sensor ID
constexpr UINT IDS_CHANNEL_TWICE = 8125;       // "%s %s %d": name, channel, channel number
constexpr UINT IDS_CHANNEL_SHARED = 8126;      // "%s %d": name, channel number

// The first subsystem other than i that holds the bundle, or the prefix; -1 when none.
int OtherHolder(const CSensorTableList& list, int i, const CSensorBundle* pBundle, bool bByPrefix) {
    // Subsystems are tried in list order, so the lowest index wins. Subsystem i is skipped because
    // a bundle would otherwise always be found in its own subsystem.
    for (int j = 0; j < static_cast<int>(list.size()); ++j) {
        if (j == i) continue;
        for (const CSensorTableBundle& b : list[static_cast<size_t>(j)].bundles) {
            if (!b.pBundle) continue;
            // Two bundles are different objects and may still need the same unit, so the prefix
            // test finds conflicts that the pointer test misses.
            if (bByPrefix ? b.pBundle->SharesUnitWith(*pBundle) != FALSE : b.pBundle == pBundle) return j;
        }
    }
    return -1;
}

// Returns FALSE so that each rule can record its fault and leave the check in one statement.
BOOL Fail(CSensorTableFault& fault, UINT nMessage, const CString& strText) {
    fault.nMessage = nMessage;
    fault.strText = strText;
    return FALSE;
}
} // namespace SensorTable_cpp

// The result points into the inventory's own unit array, so it must not be kept across a change of
// that array.
CQbxQtuInfo* FindBundleUnit(const CSensorBundle& bundle, CQbxQtuChMgr& inventory) {
    const int i = inventory.FindUnitByText(bundle.GetIDPrefix());
    return i >= 0 ? &inventory.GetUnits()[i] : nullptr;
}

void GetBundleChannels(const CSensorBundle& bundle, CQbxQtuChMgr& inventory, CQbxQtuChInfoPtrList& channels) {
    // Cleared before the lookup, so a bundle without a unit yields an empty list and not the
    // caller's old channels.
    channels.RemoveAll();
    const CQbxQtuInfo* pUnit = FindBundleUnit(bundle, inventory);
    if (!pUnit) return;
    // Channels belong to the unit when their serial matches. The shorter side sets the length: 4
    // sensors on a unit with 8 channels give its first 4 channels, 12 sensors on that unit give 8.
    for (INT_PTR i = 0; i < inventory.GetChannels().GetSize() && channels.GetSize() < bundle.GetSensorCount(); ++i)
        if (inventory.GetChannels()[i].m_strSerial == pUnit->m_strSerial) channels.Add(&inventory.GetChannels()[i]);
}

// LPs follow the order of the group's members. The bundles come from the group's own bundle list
// and not from its members, so a bundle stays listed even when all its sensors are missing from
// the database. Without a group both lists end up empty.
void LoadSensorTableSubsystem(CSensorTableSubsystem& subsystem, const CSensorProject& sensors,
                              const std::function<void(const CString&)>& onMissing) {
    subsystem.lps.clear();
    subsystem.bundles.clear();
    if (!subsystem.pGroup) return;
    CSensorGroup& group = *subsystem.pGroup;
    for (int i = 0; i < group.GetMemberCount(); ++i) {
        tagSENSORGROUPMEMBER member;
        group.GetMember(i, member);
        CSensor* pSensor = sensors.FindSensor(member.strSensorID);
        if (!pSensor) {
            if (onMissing) onMissing(member.strSensorID);
            continue;
        }
        CSensorTableLP lp;
        if (subsystem.pInventory) {
            // The stored channel number is the running index that BuildSensorTableGroup writes.
            // When the inventory lacks it, the LP is kept with a null channel, which
            // CheckSensorTable later refuses with 8109.
            const int k = subsystem.pInventory->FindChannelByIndex(member.nChannel);
            if (k >= 0) lp.pChannel = &subsystem.pInventory->GetChannels()[k];
        }
        lp.pSensor = pSensor;
        lp.nBundle = member.nBundle;
        lp.nPosition = member.nPosition;
        subsystem.lps.push_back(lp);
    }
    for (int i = 0; i < group.GetBundleCount(); ++i) {
        const int nNumber = group.GetBundleAt(i);
        if (nNumber < 0) continue;
        if (CSensorBundle* pBundle = sensors.FindBundleByNumber(nNumber))
            subsystem.bundles.push_back({pBundle, subsystem.pInventory});
    }
}

// Discards the current LPs and derives them from the bundles alone, so the subsystem's bundle list
// must be up to date first. Every position gets an LP even if its channel or sensor is missing: 3
// sensors on a unit with 2 channels give three LPs, the last with a null channel.
void RebuildSensorTableLPs(CSensorTableSubsystem& subsystem, const CSensorProject& sensors) {
    subsystem.lps.clear();
    for (const CSensorTableBundle& b : subsystem.bundles) {
        if (!b.pBundle) continue;
        CQbxQtuChInfoPtrList channels;
        if (b.pInventory) GetBundleChannels(*b.pBundle, *b.pInventory, channels);
        for (int j = 0; j < b.pBundle->GetSensorCount(); ++j) {
            CSensorTableLP lp;
            lp.pChannel = j < channels.GetSize() ? channels[j] : nullptr;
            lp.pSensor = sensors.FindSensor(b.pBundle->GetSensorID(j));
            lp.nBundle = b.pBundle->GetBundleNumber();
            lp.nPosition = j;
            subsystem.lps.push_back(lp);
        }
    }
}

// Bundles that subsystem s already holds stay in the result, since only the other subsystems are
// searched. Only the same bundle counts as held here; a different bundle on the same unit remains
// a candidate, and CheckSensorTable refuses that combination.
std::vector<CSensorBundle*> SensorTableCandidates(const CSensorTableList& list, int s, const CSensorProject& sensors) {
    std::vector<CSensorBundle*> candidates;
    if (s < 0 || s >= static_cast<int>(list.size())) return candidates;
    CQbxQtuChMgr* pInventory = list[static_cast<size_t>(s)].pInventory;
    if (!pInventory) return candidates;
    for (int i = 0; i < sensors.GetBundleCount(); ++i) {
        CSensorBundle* pBundle = sensors.GetBundle(i);
        if (pBundle && FindBundleUnit(*pBundle, *pInventory)) candidates.push_back(pBundle);
    }
    // Runs from the end so that an erase moves only entries already visited. The decrement inside
    // the condition lets the unsigned index stop after 0: three candidates are visited as 2, 1, 0.
    for (size_t k = candidates.size(); k-- > 0;)
        if (SensorTable_cpp::OtherHolder(list, s, candidates[k], false) >= 0) candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
    return candidates;
}

// Rules within a subsystem run for each subsystem in list order, and rules between subsystems
// follow once all have passed. The later loops depend on the earlier ones: they use channel and
// sensor pointers and channel indices without testing them again.
BOOL CheckSensorTable(const CSensorTableList& list, int nMaxChannels, const std::function<int(const CString&)>& subsystemType,
                      CSensorTableFault& fault) {
    using namespace SensorTable_cpp;
    fault = CSensorTableFault();
    CString s;
    int nTotal = 0;
    for (const CSensorTableSubsystem& sub : list) nTotal += static_cast<int>(sub.lps.size());
    // A total equal to the maximum passes; with a maximum of 48, 49 LPs are the first refused.
    if (nTotal > nMaxChannels) {
        s.Format(IDS_TOO_MANY_LPS, nMaxChannels, nTotal);
        return Fail(fault, IDS_TOO_MANY_LPS, s);
    }
    const size_t nFlags = nMaxChannels > 0 ? static_cast<size_t>(nMaxChannels) : 0;
    for (const CSensorTableSubsystem& sub : list) {
        LPCTSTR pszName = sub.strName;
        if (sub.bundles.empty()) {
            s.Format(IDS_NO_BUNDLE, pszName);
            return Fail(fault, IDS_NO_BUNDLE, s);
        }
        if (sub.lps.empty()) {
            s.Format(IDS_NO_LP, pszName);
            return Fail(fault, IDS_NO_LP, s);
        }
        // Every later rule reads the LP's channel and sensor.
        for (size_t k = 0; k < sub.lps.size(); ++k) {
            // The channel is tested first, so an LP lacking both is reported as being without a
            // channel.
            const UINT nMissing = !sub.lps[k].pChannel ? IDS_LP_WITHOUT_CHANNEL : !sub.lps[k].pSensor ? IDS_LP_WITHOUT_SENSOR : 0;
            if (nMissing) {
                s.Format(nMissing, pszName, static_cast<int>(k) + 1);
                return Fail(fault, nMissing, s);
            }
        }
        // Without a type function the type is -1, which counts as below 5 and asks for
        // accelerometers. Type 4 does so too, while type 5 asks for microphones.
        const int nType = subsystemType ? subsystemType(sub.strName) : -1;
        const int nQuantity = nType < 5 ? kSensorQtyAcceleration : kSensorQtyPressure;
        for (size_t k = 0; k < sub.lps.size(); ++k) {
            if (sub.lps[k].pSensor->m_info.m_nQuantity != nQuantity) {
                s.Format(IDS_WRONG_SENSOR_KIND, pszName, static_cast<int>(k) + 1);
                return Fail(fault, IDS_WRONG_SENSOR_KIND, s);
            }
        }
        for (size_t j = 0; j < sub.bundles.size(); ++j) {
            for (size_t k = j + 1; k < sub.bundles.size(); ++k) {
                const CSensorBundle* a = sub.bundles[j].pBundle;
                const CSensorBundle* b = sub.bundles[k].pBundle;
                // Identity is tested before the unit, so a bundle listed twice is reported as such
                // and not as two bundles on one unit.
                if (a == b) {
                    s.Format(IDS_BUNDLE_TWICE, pszName, static_cast<LPCTSTR>(a->GetBundleID()));
                    return Fail(fault, IDS_BUNDLE_TWICE, s);
                }
                if (a->SharesUnitWith(*b)) {
                    s.Format(IDS_UNIT_TWICE, pszName, static_cast<LPCTSTR>(a->GetIDPrefix()));
                    return Fail(fault, IDS_UNIT_TWICE, s);
                }
            }
        }
        for (size_t j = 0; j < sub.lps.size(); ++j) {
            for (size_t k = j + 1; k < sub.lps.size(); ++k) {
                if (sub.lps[j].pSensor == sub.lps[k].pSensor) {
                    s.Format(IDS_SENSOR_TWICE, pszName, static_cast<LPCTSTR>(sub.lps[j].pSensor->m_strID));
                    return Fail(fault, IDS_SENSOR_TWICE, s);
                }
            }
        }
        std::vector<bool> used(nFlags, false);
        for (const CSensorTableLP& lp : sub.lps) {
            const int nIndex = lp.pChannel->m_nIndex;
            // Must precede the access to the flags, which have one entry per allowed channel. With
            // a maximum of 48, index 47 passes and index 48 is refused and shown as channel 49.
            if (nIndex < 0 || nIndex >= nMaxChannels) {
                s.Format(IDS_CHANNEL_BEYOND, pszName, static_cast<LPCTSTR>(lp.pChannel->GetDisplayText()), nMaxChannels, nIndex + 1);
                return Fail(fault, IDS_CHANNEL_BEYOND, s);
            }
            if (used[static_cast<size_t>(nIndex)]) {
                s.Format(IDS_CHANNEL_TWICE, pszName, static_cast<LPCTSTR>(lp.pChannel->GetDisplayText()), nIndex + 1);
                return Fail(fault, IDS_CHANNEL_TWICE, s);
            }
            used[static_cast<size_t>(nIndex)] = true;
        }
    }
    // The identity pass covers the whole table before the prefix pass starts, so a shared bundle
    // anywhere is reported ahead of a shared unit.
    for (bool bByPrefix : {false, true}) {
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            for (const CSensorTableBundle& b : list[static_cast<size_t>(i)].bundles) {
                const int j = OtherHolder(list, i, b.pBundle, bByPrefix);
                if (j < 0) continue;
                const UINT nMessage = bByPrefix ? IDS_UNIT_SHARED : IDS_BUNDLE_SHARED;
                s.Format(nMessage, static_cast<LPCTSTR>(list[static_cast<size_t>(i)].strName),
                         static_cast<LPCTSTR>(list[static_cast<size_t>(j)].strName),
                         static_cast<LPCTSTR>(bByPrefix ? b.pBundle->GetIDPrefix() : b.pBundle->GetBundleID()));
                return Fail(fault, nMessage, s);
            }
        }
    }
    // One set of flags now serves the whole table. Repeats within a subsystem were refused above,
    // so a flag already set means an earlier subsystem uses the channel. The message names the
    // later one: if subsystems 0 and 1 both use index 5, it gives the name of subsystem 1 and
    // channel 6.
    std::vector<bool> used(nFlags, false);
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const CSensorTableSubsystem& sub = list[static_cast<size_t>(i)];
        for (const CSensorTableLP& lp : sub.lps) {
            const size_t nIndex = static_cast<size_t>(lp.pChannel->m_nIndex);
            if (used[nIndex]) {
                s.Format(IDS_CHANNEL_SHARED, static_cast<LPCTSTR>(sub.strName), static_cast<int>(nIndex) + 1);
                return Fail(fault, IDS_CHANNEL_SHARED, s);
            }
            used[nIndex] = true;
            // Runs per LP right after its channel test. No flag can be set yet while the first
            // subsystem is handled, so a sensor it shares is reported before any shared channel.
            for (int j = 0; j < static_cast<int>(list.size()); ++j) {
                if (j == i) continue;
                for (const CSensorTableLP& other : list[static_cast<size_t>(j)].lps) {
                    if (other.pSensor != lp.pSensor) continue;
                    s.Format(IDS_SENSOR_SHARED, static_cast<LPCTSTR>(sub.strName), static_cast<LPCTSTR>(list[static_cast<size_t>(j)].strName),
                             static_cast<LPCTSTR>(lp.pSensor->m_strID));
                    return Fail(fault, IDS_SENSOR_SHARED, s);
                }
            }
        }
    }
    return TRUE;
}

// The group is held by a unique_ptr while it is filled, so an exception frees it; release then
// hands it to the caller.
CSensorGroup* BuildSensorTableGroup(const CSensorTableSubsystem& subsystem) {
    auto pGroup = std::make_unique<CSensorGroup>();
    for (size_t i = 0; i < subsystem.lps.size(); ++i) {
        const CSensorTableLP& lp = subsystem.lps[i];
        if (!lp.pChannel || !lp.pSensor) continue;
        tagSENSORGROUPMEMBER member;
        member.strSensorID = lp.pSensor->m_strID;
        member.nBundle = lp.nBundle;
        member.nPosition = lp.nPosition;
        member.nChannel = lp.pChannel->m_nIndex;
        // Keeps the LP's place in the table and not the member's place in the group. If LP 1 of
        // three is skipped, the members carry 0 and 2.
        member.nLP = static_cast<int>(i);
        pGroup->AddMember(member);
    }
    return pGroup.release();
}
