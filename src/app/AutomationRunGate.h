// The rule of a run under way for automation: while a run of the automatic hybrid process is
// under way (IsAHPRunUnderWay) nothing but the run changes or reads the project. Every call that
// reaches the program through IDispatch passes one gate: during a run it refuses with error 15
// and message 9000 (naming the run's model) every member of every object except what a script
// needs while it waits: the document's IsAHPRunning and AbortAHP, and the application's own
// members that do not reach the project. A member or a class added later falls under the rule
// as it stands. Scripts and other programs reach the program only through IDispatch; the dual
// interfaces, which only callers inside the program use, do not pass the gate.
#pragma once

#include "platform/base/Types.h"

class CCmdTarget;

inline constexpr WORD kDispErrAHPRunUnderWay = 15;
inline constexpr UINT kIdsAHPRunAutomationRefusal = 9000;

// Whether the member of the object is answered while a run is under way.
bool IsAnsweredDuringAHPRun(const CCmdTarget* pTarget, LPCSTR lpszMember);

// Installs the gate in the dispatch layer (once; the application's construction does it).
void InstallAutomationRunGate();
