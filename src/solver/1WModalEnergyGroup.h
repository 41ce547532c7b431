// C1WModalEnergyGroup: the SEA model's cache of 1 W modal-energy solutions (kind 70, named by
// string 7299), one vector of kind 52 per source subsystem over the model's subsystem table.
//
// Beside its children the group keeps, in memory only, what each vector was solved from: one
// stamp per band of the system solved (see CSEAModelData::GetSolveStamps). A vector is current
// in a band while the model gives the same stamp there. A vector read with the project has no
// stamps yet; CSEAModelData checks it against the model at its first use and stamps the bands
// that it solves. Any other vector that joins the group has none and is current nowhere.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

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

    // What a child was solved from. Callers hold the model's cache lock.
    struct CSolvedFrom {
        bool bAsRead = false;               // read with the project, not stamped yet
        std::vector<std::uint64_t> stamps;  // one per band; 0 where nothing was solved
    };
    // Null when the child has no record (it is current in no band).
    CSolvedFrom* FindSolvedFrom(const CMElement* pChild);
    // The child's record, made empty when missing.
    CSolvedFrom& GetSolvedFrom(const CMElement* pChild);
    // Every child as read with the project.
    void MarkChildrenAsRead();

    // A child that joins the group starts without a record; one that leaves takes its record.
    void AddChild(CMElement* pElement) override;
    BOOL RemoveChildAt(int nIndex, BOOL bRelease) override;
    void RemoveAllChildren() override;

private:
    std::unordered_map<const CMElement*, CSolvedFrom> m_SolvedFrom;
};
