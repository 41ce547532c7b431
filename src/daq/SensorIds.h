// Resource ids of the sensor database, the slot groups and the plans.
#pragma once

#include "platform/base/Types.h"

constexpr UINT IDS_SENSOR_LIST_ACC = 7334;     // data: the accelerometer list's name
constexpr UINT IDS_SENSOR_LIST_MIC = 7335;     // data: the microphone list's name
constexpr UINT IDS_SENSOR_LIST_HAMMER = 7336;  // data: the impact hammer list's name
constexpr UINT IDS_SENSOR_DUPLICATE_ID = 7339; // a sensor ID that the database holds already
constexpr UINT IDS_SENSOR_LIST_SPEAKER = 7344; // data: the loudspeaker list's name
constexpr UINT IDS_SENSOR_NOT_FOUND = 8050;    // "%s": a group member's sensor is missing
constexpr UINT IDS_SENSOR_GROUP_FULL = 8054;   // "%d": a group holds the channel limit already
constexpr UINT IDS_SENSOR_GROUP_CELL = 8096;   // data: (bundle ID, 1-based position) read back as "ID #n"
constexpr UINT IDS_SENSOR_BUNDLE_ID = 8156;    // data: a terminal unit's bundle ID from its numeric serial
constexpr UINT IDS_PLAN_SENSORS_NO_FIT = 8189; // "%s", "%s": plan and subsystem whose sensors do not fit
