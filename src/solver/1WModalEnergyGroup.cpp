#include "solver/1WModalEnergyGroup.h"

#include "core/ElementKinds.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(C1WModalEnergyGroup, CMElement, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr UINT IDS_1W_GROUP_NAME = 7299;
}  // namespace

C1WModalEnergyGroup::C1WModalEnergyGroup() = default;

C1WModalEnergyGroup::C1WModalEnergyGroup(CMElement* pParent)
    : CMElement(GetGroupName(), pParent, kKindModalEnergyGroup) {}

CString C1WModalEnergyGroup::GetGroupName() {
    CString strName;
    strName.LoadString(IDS_1W_GROUP_NAME);
    return strName;
}

void C1WModalEnergyGroup::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    SerializeChildren(ar);
}
