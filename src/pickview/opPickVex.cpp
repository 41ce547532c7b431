/*
 * Slips a highlight group between a picked shape and its parents, and takes it out again.
 * AddObject builds the highlight, swaps it in for the shape and files it under the picker;
 * RemoveObject undoes both. Each marks the owner for a redraw. The casts in GetHighlight rely on
 * the picker's children all being opPickHl.
 */
#include "pickview/opPickVex.h"

#include "pickview/csAppearance.h"
#include "pickview/csShape.h"
#include "pickview/opVex.h"

namespace {
// Puts pNew in every place of pOld except in the group skip; each replacement takes one place.
void ReplaceInParents(csNode* pOld, csNode* pNew, const csGroup* skip) {
    // Replacing changes the parent list, so the search starts afresh from its end each time.
    for (;;) {
        int i = pOld->getParentCount() - 1;
        while (i >= 0 && pOld->getParent(i) == skip) --i;
        if (i < 0) return;
        pOld->getParent(i)->replaceChild(pOld, pNew);
    }
}
} // namespace

// ---- opPickHl ----------------------------------------------------------------------------------

opPickHl::opPickHl(const csHit& hit, const csVec3f& color) {
    Init(hit);
    InitApp(color);
}

void opPickHl::Init(const csHit& hit) {
    m_pObject = static_cast<csNode*>(hit.getShape());
    // From here on the highlight is itself a parent of the shape, which is why AddObject passes it
    // as the group to skip: otherwise it would be made its own child.
    addChild(m_pObject);
    csSphereBound sphere;
    sphere.makeEmpty();
    m_pObject->getSphereBound(sphere);
    m_center.xformPt(sphere.center, hit.getMatrix());
}

void opPickHl::InitApp(const csVec3f& color) {
    auto* material = new csMaterial;
    material->setDiffuseColor(color);
    auto* appearance = new csAppearance;
    appearance->setMaterial(material);
    appearance->setBackMaterial(material);
    appearance->setLightEnable(true);
    setHighlightAppearance(appearance);
}

// ---- opPickVex ---------------------------------------------------------------------------------

opPickVex::opPickVex(opVex* pOwner) : m_pOwner(pOwner) {}

opPickVex::~opPickVex() = default;

void opPickVex::AddObject(const csHit& hit, float transparency) {
    csNode* node = static_cast<csNode*>(hit.getShape());
    if (!node || GetHighlight(node)) return;
    auto* hl = new opPickHl(hit, m_color);
    hl->ref();
    if (csAppearance* app = hl->getHighlightAppearance())
        if (csMaterial* material = app->getMaterial()) material->setTransparency(transparency);
    ReplaceInParents(node, hl, hl);
    addChild(hl);
    hl->unref();
    m_pOwner->m_bRedraw = 1;
}

void opPickVex::RemoveObject(csNode* pNode) {
    opPickHl* hl = GetHighlight(pNode);
    if (!hl) return;
    // Holds the highlight until both its scene places and the picker's place are given up; the
    // unref at the end drops this hold.
    hl->ref();
    // The picker is skipped so that it does not receive the bare shape as a child.
    ReplaceInParents(hl, hl->GetObjectA(), this);
    removeChild(hl);
    hl->unref();
    m_pOwner->m_bRedraw = 1;
}

void opPickVex::RemoveObject(int index) {
    if (opPickHl* hl = GetHighlight(index)) RemoveObject(hl->GetObjectA());
}

void opPickVex::RemoveAll() {
    while (getChildCount() > 0) RemoveObject(getChildCount() - 1);
}

opPickHl* opPickVex::GetHighlight(csNode* pNode) const {
    for (int i = 0; i < getChildCount(); ++i) {
        auto* hl = static_cast<opPickHl*>(getChild(i));
        if (hl->GetObjectA() == pNode) return hl;
    }
    return nullptr;
}

opPickHl* opPickVex::GetHighlight(int index) const { return static_cast<opPickHl*>(getChild(index)); }

csNode* opPickVex::GetObjectA(int index) const {
    opPickHl* hl = GetHighlight(index);
    return hl ? hl->GetObjectA() : nullptr;
}
