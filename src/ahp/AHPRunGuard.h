// The rule of a run under way for the windows: while a run of the automatic hybrid process is
// under way (IsAHPRunUnderWay) nothing but the run changes, adds, removes, saves or closes
// anything of the project. A window's command that would is disabled, and refused with message
// 8580 when it comes all the same (a key, a menu built before the run). Automation has its own
// gate (app/AutomationRunGate.h).
#pragma once

#include <algorithm>
#include <iterator>

#include "platform/base/Types.h"

struct AFX_CMDHANDLERINFO;

// The message of every refusal during a run: it names the run.
inline constexpr UINT kIdsAHPRunRefusal = 8580;

// Whether a change of the project is refused now: a run is under way. With bShow the refusal
// is shown (message 8580).
bool IsChangeRefusedByAHPRun(bool bShow);

// A command routing step for a command that changes the project (bChanges). While a run is
// under way it takes the call: an update disables the command, the command itself is refused
// with message 8580, and a query for a handler answers TRUE without running anything. Otherwise,
// and for a command that changes nothing, FALSE: the call goes its ordinary way.
BOOL GuardAHPRunCommand(bool bChanges, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

// The same for command nID when it is one of ids.
template <typename Ids>
BOOL GuardAHPRunCommand(const Ids& ids, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const bool bListed = std::find(std::begin(ids), std::end(ids), nID) != std::end(ids);
    return GuardAHPRunCommand(bListed, nCode, pExtra, pHandlerInfo);
}
