// The measurement side's tools on the project document's experimental data: each tool does some
// of the document's measurement commands (COrvaneDoc::CWindowHooks::pExpDataCommand) and says
// which (pHasExpDataCommand); a command no tool does stays disabled.
#pragma once

#include <initializer_list>

#include "platform/base/Types.h"

class COrvaneDoc;
class CHSEADaqData;

using ExpDataToolFn = BOOL (*)(UINT nCommand, COrvaneDoc* pDoc, CHSEADaqData* pExpData, LPCTSTR lpszArgument);

// Adds a tool that does the commands ids with fn; commands of no added tool go to the hooks that
// were installed before the first tool. Called once per tool when its library loads; true.
bool AddExpDataTool(std::initializer_list<UINT> ids, ExpDataToolFn fn);
