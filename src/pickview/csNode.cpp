/*
 * Keeps two graphs in step: the kit's own nodes with their child and parent lists, and the
 * OpenSceneGraph nodes that draw them. A change to a group's children goes to both graphs at the
 * same index, then childrenChanged runs so that a derived class can adjust its drawing state. The
 * kit node holds a reference on its OpenSceneGraph node, which points back through its user data
 * without a count. The environment applies the same pattern to its lights, whose order sets their
 * OpenGL numbers.
 */
#include "pickview/csNode.h"

#include <algorithm>

#include <osg/Group>
#include <osg/LightSource>
#include <osg/MatrixTransform>
#include <osg/Switch>

#include "pickview/KitOsg.h"
#include "pickview/csLight.h"

CS_IMPLEMENT_TYPE(csContainer, csObject)
CS_IMPLEMENT_TYPE(csNode, csContainer)
CS_IMPLEMENT_TYPE(csGroup, csNode)
CS_IMPLEMENT_TYPE(csTransform, csGroup)
CS_IMPLEMENT_TYPE(csSwitch, csGroup)
CS_IMPLEMENT_TYPE(csEnvironment, csGroup)

csGroup* csContainer::getParent(int i) const {
    return i >= 0 && i < getParentCount() ? m_parents[static_cast<size_t>(i)] : nullptr;
}

// ---- csNode ------------------------------------------------------------------------------------

csNode::csNode(osg::Node* pNode) : m_pNode(pNode) {
    m_pNode->ref();
    // The user data is held by the OpenSceneGraph node, so the marker needs no reference or delete
    // here.
    m_pNode->setUserData(new kv_kit::CBackRef(this));
}

csNode::~csNode() {
    // The OpenSceneGraph node can outlive this one when something else still holds it. Clearing
    // the marker makes fromOsg answer null rather than a deleted kit node.
    m_pNode->setUserData(nullptr);
    m_pNode->unref();
}

csNode* csNode::fromOsg(const osg::Node* pNode) {
    if (!pNode) return nullptr;
    // User data of another class fails the cast and gives null, as does a node with no user data.
    auto* back = dynamic_cast<const kv_kit::CBackRef*>(pNode->getUserData());
    return back ? back->pNode : nullptr;
}

void csNode::getSphereBound(csSphereBound& sphere) {
    const osg::BoundingSphere& bs = m_pNode->getBound();
    if (!bs.valid()) {
        sphere.makeEmpty();
        return;
    }
    sphere.center.set(bs.center().x(), bs.center().y(), bs.center().z());
    sphere.radius = bs.radius();
}

// ---- csGroup -----------------------------------------------------------------------------------

csGroup::csGroup() : csGroup(new osg::Group, nullptr) {}

csGroup::csGroup(osg::Node* pNode, osg::Group* pChildren)
    : csNode(pNode), m_pChildren(pChildren ? pChildren : pNode->asGroup()) {
    // A second reference, apart from the one csNode holds on pNode, even when both are the same
    // node.
    m_pChildren->ref();
}

// Removing from the end keeps the remaining indices valid. The childrenChanged calls made from
// here reach csGroup's empty version, because the derived part is already destroyed.
csGroup::~csGroup() {
    while (!m_children.empty()) removeChild(static_cast<int>(m_children.size()) - 1);
    m_pChildren->unref();
}

int csGroup::addChild(csNode* pChild) { return insertChild(getChildCount(), pChild); }

int csGroup::insertChild(int index, csNode* pChild) {
    if (!pChild) return -1;
    // With three children, index 7 becomes 3 (append) and index -2 becomes 0.
    index = std::clamp(index, 0, getChildCount());
    pChild->ref();
    m_children.insert(m_children.begin() + index, pChild);
    pChild->m_parents.push_back(this);
    m_pChildren->insertChild(static_cast<unsigned>(index), pChild->osgNode());
    // Must come after both graphs have the child, since csSwitch reads the new count and sets
    // flags on the drawn children.
    childrenChanged();
    return index;
}

bool csGroup::removeChild(csNode* pChild) { return removeChild(findChild(pChild)); }

bool csGroup::removeChild(int index) {
    if (index < 0 || index >= getChildCount()) return false;
    csNode* pChild = m_children[static_cast<size_t>(index)];
    m_children.erase(m_children.begin() + index);
    m_pChildren->removeChild(static_cast<unsigned>(index), 1);
    auto& parents = pChild->m_parents;
    // The parent entries of one group are all alike, so dropping the first one found is right even
    // when the child stands here several times.
    parents.erase(std::find(parents.begin(), parents.end(), this));
    childrenChanged();
    // Last, because it may delete the child, whose parent list is used above.
    pChild->unref();
    return true;
}

bool csGroup::replaceChild(csNode* pOld, csNode* pNew) {
    int index = findChild(pOld);
    if (index < 0 || !pNew) return false;
    if (pOld == pNew) return true;
    // Taken before pOld is released: pOld may hold the last other reference to pNew, for instance
    // when pNew is a child of pOld.
    pNew->ref();
    m_children[static_cast<size_t>(index)] = pNew;
    pNew->m_parents.push_back(this);
    m_pChildren->setChild(static_cast<unsigned>(index), pNew->osgNode());
    auto& parents = pOld->m_parents;
    parents.erase(std::find(parents.begin(), parents.end(), this));
    childrenChanged();
    pOld->unref();
    return true;
}

csNode* csGroup::getChild(int index) const {
    return index >= 0 && index < getChildCount() ? m_children[static_cast<size_t>(index)] : nullptr;
}

int csGroup::findChild(const csNode* pChild) const {
    auto it = std::find(m_children.begin(), m_children.end(), pChild);
    return pChild && it != m_children.end() ? static_cast<int>(it - m_children.begin()) : -1;
}

// ---- csTransform, csSwitch ---------------------------------------------------------------------

csTransform::csTransform() : csGroup(new osg::MatrixTransform, nullptr) {
    // The cast holds because the initializer above made this very node.
    m_pTransform = static_cast<osg::MatrixTransform*>(osgNode());
}

void csTransform::setTranslation(float x, float y, float z) {
    m_translation.set(x, y, z);
    m_pTransform->setMatrix(osg::Matrixd::translate(x, y, z));
}

csSwitch::csSwitch() : csGroup(new osg::Switch, nullptr) { m_pSwitch = static_cast<osg::Switch*>(osgNode()); }

void csSwitch::setWhichChild(int which) {
    m_which = which;
    childrenChanged();
}

// Runs after each change of children as well as of m_which, because osg::Switch keeps one flag per
// child. An index out of range shows nothing until it becomes valid: with m_which 2 and two
// children all are off, and adding a third shows it. The index names a place, not a node, so an
// insertion before it shows a different child.
void csSwitch::childrenChanged() {
    if (m_which == ALL_CHILDREN) m_pSwitch->setAllChildrenOn();
    else if (m_which < 0 || m_which >= getChildCount()) m_pSwitch->setAllChildrenOff();
    else m_pSwitch->setSingleChildOn(static_cast<unsigned>(m_which));
}

// ---- csEnvironment -----------------------------------------------------------------------------

// The environment draws its lights (first child), then its children (second child).
static osg::Group* MakeEnvironmentNode() {
    auto* outer = new osg::Group;
    outer->addChild(new osg::Group);
    outer->addChild(new osg::Group);
    return outer;
}

csEnvironment::csEnvironment() : csEnvironment(MakeEnvironmentNode()) {}

// Child indices of csGroup count within the second inner group, so the lights never shift them.
csEnvironment::csEnvironment(osg::Group* pOuter) : csGroup(pOuter, pOuter->getChild(1)->asGroup()) {
    m_pLightGroup = pOuter->getChild(0)->asGroup();
    m_pLightGroup->ref();
}

csEnvironment::~csEnvironment() {
    // Gives back the references from appendLight; the light group is released separately below.
    for (csLight* p : m_lights) p->unref();
    m_pLightGroup->unref();
}

void csEnvironment::appendLight(csLight* pLight) {
    if (!pLight) return;
    pLight->ref();
    m_lights.push_back(pLight);
    m_pLightGroup->addChild(pLight->osgLightSource());
    renumberLights();
}

bool csEnvironment::removeLight(csLight* pLight) {
    auto it = std::find(m_lights.begin(), m_lights.end(), pLight);
    if (it == m_lights.end()) return false;
    // Needs the position from the iterator, so it comes before the erase that invalidates it.
    m_pLightGroup->removeChild(static_cast<unsigned>(it - m_lights.begin()), 1);
    m_lights.erase(it);
    // After the erase, size() is the number that the last light had. Removing one of three lights
    // turns GL_LIGHT2 off, and the other two are renumbered 0 and 1.
    osgNode()->getOrCreateStateSet()->setMode(GL_LIGHT0 + static_cast<GLenum>(m_lights.size()),
                                              osg::StateAttribute::OFF);
    renumberLights();
    pLight->unref();
    return true;
}

csLight* csEnvironment::getLight(int index) const {
    return index >= 0 && index < getLightCount() ? m_lights[static_cast<size_t>(index)] : nullptr;
}

void csEnvironment::renumberLights() {
    osg::StateSet* ss = osgNode()->getOrCreateStateSet();
    for (size_t i = 0; i < m_lights.size(); ++i) {
        m_lights[i]->setLightNumber(static_cast<int>(i));
        ss->setMode(GL_LIGHT0 + static_cast<GLenum>(i), osg::StateAttribute::ON);
    }
}
