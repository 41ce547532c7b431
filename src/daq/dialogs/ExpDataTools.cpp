/*
 * Chains a list of tools in front of the document's two experimental-data hooks. A command goes to
 * the first tool whose ids hold it, otherwise to the hook that was installed before, and fails
 * when there is none.
 */
#include "daq/dialogs/ExpDataTools.h"

#include <utility>
#include <vector>

#include "app/OrvaneDoc.h"

namespace ExpDataTools_cpp {

struct CTool {
    std::vector<UINT> ids;
    ExpDataToolFn fn;
};

struct CTools {
    std::vector<CTool> tools;
    ExpDataToolFn pPrevious = nullptr;
    BOOL (*pPreviousHas)(UINT nCommand) = nullptr;
};

// Built on first use, so tools of any file may be added while the library loads.
CTools& Tools() {
    static CTools tools;
    return tools;
}

const CTool* ToolFor(UINT nCommand) {
    for (const CTool& tool : Tools().tools)
        for (UINT id : tool.ids)
            if (id == nCommand) return &tool;
    return nullptr;
}

BOOL HasCommand(UINT nCommand) {
    if (ToolFor(nCommand)) return TRUE;
    return Tools().pPreviousHas && Tools().pPreviousHas(nCommand);
}

BOOL RunCommand(UINT nCommand, COrvaneDoc* pDoc, CHSEADaqData* pExpData, LPCTSTR lpszArgument) {
    if (const CTool* pTool = ToolFor(nCommand)) return pTool->fn(nCommand, pDoc, pExpData, lpszArgument);
    return Tools().pPrevious ? Tools().pPrevious(nCommand, pDoc, pExpData, lpszArgument) : FALSE;
}

} // namespace ExpDataTools_cpp

bool AddExpDataTool(std::initializer_list<UINT> ids, ExpDataToolFn fn) {
    using namespace ExpDataTools_cpp;
    CTools& tools = Tools();
    // Only the first tool takes over the hooks. Saving them again for a second tool would store
    // RunCommand and HasCommand as their own predecessors, and an unknown command would then call
    // itself without end.
    if (tools.tools.empty()) {
        COrvaneDoc::CWindowHooks& hooks = COrvaneDoc::GetWindowHooks();
        tools.pPrevious = hooks.pExpDataCommand;
        tools.pPreviousHas = hooks.pHasExpDataCommand;
        hooks.pExpDataCommand = &RunCommand;
        hooks.pHasExpDataCommand = &HasCommand;
    }
    tools.tools.push_back(CTool{std::vector<UINT>(ids), fn});
    return true;
}
