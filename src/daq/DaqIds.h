// Resource ids of the acquisition layer's messages and texts.
#pragma once

#include "platform/base/Types.h"

constexpr UINT IDS_QBX_BOARD_CHANGED = 8102;  // "%d": the module (1-based) no longer holds its board
constexpr UINT IDS_QBX_UNIT_CHANGED = 8103;   // "%s": the serial read in place of the unit's
constexpr UINT IDS_QBX_UNIT_TEXT = 8107;      // data: a terminal unit's text from its numeric serial
constexpr UINT IDS_QBX_SCAN_FAILED = 8108;    // "%s": a box whose scan could not read every block
constexpr UINT IDS_QBX_CHANNEL_TEXT = 8112;   // data: a channel's text (serial text, channel number)
constexpr UINT IDS_QBX_CHANNEL_NUMBER = 8113; // data: a channel's text (numeric serial, channel number)
constexpr UINT IDS_QTU_CH_SHEET = 7617;       // data: the channel database workbook's sheet name
constexpr UINT IDS_LP_TABLE_MARKER = 7435;   // data: the marker line before a local-point table's header
constexpr UINT IDS_LP_TABLE_BAD_ROW = 8203;  // "%s" x4: a local-point row that does not fit (Yes goes on)
