/*
 * Swaps the appearance a highlight group imposes on its children, keeping one reference on it and
 * putting its override state set on the group's OSG node.
 */
#include "pickview/opHighlight.h"

#include <osg/Group>

#include "pickview/csAppearance.h"

CS_IMPLEMENT_TYPE(opHighlight, csGroup)

void opInit() {}

opHighlight::opHighlight(void*) {}

opHighlight::~opHighlight() { setHighlightAppearance(nullptr); }

void opHighlight::setHighlightAppearance(csAppearance* pAppearance) {
    if (pAppearance == m_pAppearance) return;
    if (pAppearance) pAppearance->ref();
    if (m_pAppearance) m_pAppearance->unref();
    m_pAppearance = pAppearance;
    osgNode()->setStateSet(pAppearance ? pAppearance->osgOverrideStateSet() : nullptr);
}
