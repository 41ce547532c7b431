// Putting a measurement plan into effect: the check of its terminal units against the connected
// hardware, and the channel database and sensor bundles written from it. The plan list window
// (command 1050) and the plan editor's measurement mode run these.
#pragma once

#include "platform/base/Types.h"

class CHSEADaqData;
class CQBXSensorMap;
class CQtuChDB;
class CSensorProject;

// Connects the boxes when needed and reads their inventory (no report of its own when that
// fails), shows the terminal-unit status window, then checks every assigned first channel below
// the channel limit: its unit must sit on the board numbered slot + 1. The failures are shown in
// one box (message 8181 per line) and the check fails.
BOOL CheckPlanHardware(const CQBXSensorMap& plan);

// Replaces the channel database with the plan's assigned entries below the channel limit, then
// the sensor bundles of their units; refreshes the network views when items were written and
// marks the project modified.
void ApplyPlanToChannelDB(CHSEADaqData& data, const CQBXSensorMap& plan);

// One bundle per terminal unit of the channel database, named with message 8156 from the unit's
// serial: an existing bundle is emptied first, then each item's sensor goes to the position of
// its channel (an empty ID filling a free first channel).
void UpdateSensorBundles(const CQtuChDB& db, CSensorProject& sensors);
