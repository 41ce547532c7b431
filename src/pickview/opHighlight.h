// The optimizer's part of the kit: its initialisation and the highlight group, a group that draws
// its children with its highlight appearance in place of their own.
#pragma once

#include "pickview/csNode.h"

class csAppearance;

// Prepares the optimizer; callable any number of times.
OPVEX_API void opInit();

class OPVEX_API opHighlight : public csGroup {
    CS_DECLARE_TYPE()
public:
    // The reflection map is not supported: pass null.
    explicit opHighlight(void* pReflectionMap = nullptr);
    // One reference; null draws the children as they are.
    void setHighlightAppearance(csAppearance* pAppearance);
    csAppearance* getHighlightAppearance() const { return m_pAppearance; }

protected:
    ~opHighlight() override;

private:
    csAppearance* m_pAppearance = nullptr;
};
