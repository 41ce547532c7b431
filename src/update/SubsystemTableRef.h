// The release of a subsystem table held by one counted reference.
#pragma once

#include "core/SubsystemTable.h"

// Gives back the reference *pTable holds, if any, and leaves the pointer null.
inline void ReleaseSubsystemTable(CHSEASubsystemTable*& pTable) {
    CHSEASubsystemTable* p = pTable;
    pTable = nullptr;
    if (p) p->ExternalRelease();
}
