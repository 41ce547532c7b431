#include "app/AutomationRunGate.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <strings.h>

#include "ahp/AHPProcessState.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/VariantConvert.h"
#include "platform/com/DispatchMap.h"

namespace {

// What a script polls and stops the run with.
constexpr LPCSTR kDocumentMembers[] = {"IsAHPRunning", "AbortAHP"};
// The application's members that neither reach the project nor open, close or run anything of
// it: its own state, its folders' names, the subsystem-name helpers, the Output pane, the file
// choosers, and the document object (whose members are gated in their turn).
constexpr LPCSTR kApplicationMembers[] = {
    "ClassName",        "Name",        "Caption",   "Version",          "Visible",         "ProjectFile",
    "AccessLevel",      "Hwnd",        "ProcessID", "ObjectCount",      "ProjectName",     "ProjectDir",
    "DAQDir",           "GetOpenFilename",          "GetSaveAsFilename", "RemoveWaveSign", "GetWaveType",
    "GetSymmetricSubsystem",           "GetSubsystemSide",              "IsClosedCavity",  "Output",
    "ShowOutputWnd"};

template <typename Names>
bool Lists(const Names& names, LPCSTR lpszMember) {
    return std::any_of(std::begin(names), std::end(names),
                       [&](LPCSTR p) { return ::strcasecmp(p, lpszMember) == 0; });
}

void GateDuringAHPRun(CCmdTarget* pTarget, const AFX_DISPMAP_ENTRY& entry, WORD) {
    if (!IsAHPRunUnderWay() || IsAnsweredDuringAHPRun(pTarget, entry.lpszName)) return;
    ThrowDispatchError(kDispErrAHPRunUnderWay, kIdsAHPRunAutomationRefusal, 0, GetAHPRunModelName().GetString());
}

}  // namespace

bool IsAnsweredDuringAHPRun(const CCmdTarget* pTarget, LPCSTR lpszMember) {
    if (!pTarget || !lpszMember) return false;
    if (pTarget == theApp.GetAppProxy()) return Lists(kApplicationMembers, lpszMember);
    if (dynamic_cast<const COrvaneDoc*>(pTarget)) return Lists(kDocumentMembers, lpszMember);
    return false;
}

void InstallAutomationRunGate() { AfxSetDispatchGate(&GateDuringAHPRun); }
