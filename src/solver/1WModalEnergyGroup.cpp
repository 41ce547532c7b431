/*
 * Keeps a table of solve records in step with the list of child elements. Records are keyed by the
 * child's address, so the overrides that add or remove children drop the affected records before
 * CMElement changes the list. Lookups either return null for a missing record or create an empty
 * one.
 */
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

C1WModalEnergyGroup::CSolvedFrom* C1WModalEnergyGroup::FindSolvedFrom(const CMElement* pChild) {
    auto it = m_SolvedFrom.find(pChild);
    return it == m_SolvedFrom.end() ? nullptr : &it->second;
}

C1WModalEnergyGroup::CSolvedFrom& C1WModalEnergyGroup::GetSolvedFrom(const CMElement* pChild) {
    return m_SolvedFrom[pChild];
}

void C1WModalEnergyGroup::MarkChildrenAsRead() {
    m_SolvedFrom.clear();
    for (int i = 0; i < GetChildCount(); ++i)
        m_SolvedFrom[GetChild(i)].bAsRead = true;
}

void C1WModalEnergyGroup::AddChild(CMElement* pElement) {
    m_SolvedFrom.erase(pElement);
    CMElement::AddChild(pElement);
}

BOOL C1WModalEnergyGroup::RemoveChildAt(int nIndex, BOOL bRelease) {
    // The child is looked up before the base call, because afterwards the index no longer names
    // it. An index out of range skips the lookup and still reaches CMElement, which gives the
    // result.
    if (nIndex >= 0 && nIndex < GetChildCount())
        m_SolvedFrom.erase(GetChild(nIndex));
    return CMElement::RemoveChildAt(nIndex, bRelease);
}

void C1WModalEnergyGroup::RemoveAllChildren() {
    m_SolvedFrom.clear();
    CMElement::RemoveAllChildren();
}
