// C1WModalEnergyGroup: the SEA model's cache of 1 W modal-energy solutions (kind 70, named by
// string 7299), one vector of kind 52 per source subsystem over the model's subsystem table.
#pragma once

#include "core/MElement.h"

class C1WModalEnergyGroup : public CMElement {
    DECLARE_SERIAL(C1WModalEnergyGroup)
public:
    C1WModalEnergyGroup();  // for loading
    explicit C1WModalEnergyGroup(CMElement* pParent);

    // The element part, then each child as an object.
    void Serialize(CArchive& ar) override;

    // The group's name (string 7299).
    static CString GetGroupName();
};
