// Nodes of the scene graph: groups, transforms, switches and the environment that carries the
// lights. A node may stand in several groups at once (and more than once in one group); each
// place is one parent entry and one reference. Each node keeps the OpenSceneGraph node that draws
// it; the kit keeps both graphs in step.
#pragma once

#include <string>
#include <vector>

#include "pickview/csMath.h"
#include "pickview/csObject.h"

namespace osg {
class Node;
class Group;
class MatrixTransform;
class Switch;
} // namespace osg

class csGroup;
class csLight;

// What has parents: the groups that hold it, one entry for each place it takes.
class OPVEX_API csContainer : public csObject {
    CS_DECLARE_TYPE()
public:
    int getParentCount() const { return static_cast<int>(m_parents.size()); }
    // The parent at index i (0 to getParentCount() - 1), else null.
    csGroup* getParent(int i) const;

protected:
    csContainer() = default;

private:
    friend class csGroup;
    std::vector<csGroup*> m_parents;
};

class OPVEX_API csNode : public csContainer {
    CS_DECLARE_TYPE()
public:
    // The sphere around everything the node draws; empty when it draws nothing.
    void getSphereBound(csSphereBound& sphere);
    void setName(const char* pszName) { m_name = pszName ? pszName : ""; }
    const char* getName() const { return m_name.c_str(); }

    // The OpenSceneGraph node that stands for this node in its parents.
    osg::Node* osgNode() const { return m_pNode; }
    // The kit node that an OpenSceneGraph node stands for, or null.
    static csNode* fromOsg(const osg::Node* pNode);

protected:
    // Takes a reference on pNode and marks it as standing for this node.
    explicit csNode(osg::Node* pNode);
    ~csNode() override;

private:
    osg::Node* m_pNode;
    std::string m_name;
};

class OPVEX_API csGroup : public csNode {
    CS_DECLARE_TYPE()
public:
    csGroup();

    // Appends the node (one reference); null does nothing. Returns its index, or -1.
    int addChild(csNode* pChild);
    // Inserts at index (clamped to 0..count); -1 for null.
    int insertChild(int index, csNode* pChild);
    // Removes the first place of the node, or the place at index; false when there is none.
    bool removeChild(csNode* pChild);
    bool removeChild(int index);
    // Puts pNew in the first place of pOld; false when either is null or pOld is not a child.
    bool replaceChild(csNode* pOld, csNode* pNew);
    int getChildCount() const { return static_cast<int>(m_children.size()); }
    csNode* getChild(int index) const;
    // The first index of the node, or -1.
    int findChild(const csNode* pChild) const;

protected:
    // A group drawn by pNode, whose children go into pChildren (a group inside pNode, or pNode).
    csGroup(osg::Node* pNode, osg::Group* pChildren);
    ~csGroup() override;
    // Called after the children changed.
    virtual void childrenChanged() {}

private:
    osg::Group* m_pChildren;
    std::vector<csNode*> m_children;
};

class OPVEX_API csTransform : public csGroup {
    CS_DECLARE_TYPE()
public:
    csTransform();
    void setTranslation(float x, float y, float z);
    void setTranslation(const csVec3f& t) { setTranslation(t[0], t[1], t[2]); }
    const csVec3f& getTranslation() const { return m_translation; }

private:
    osg::MatrixTransform* m_pTransform;
    csVec3f m_translation;
};

// Shows all of its children, none, or one.
class OPVEX_API csSwitch : public csGroup {
    CS_DECLARE_TYPE()
public:
    enum { NO_CHILDREN = -1, ALL_CHILDREN = -2 };
    csSwitch();
    // NO_CHILDREN, ALL_CHILDREN (as made) or the index of the one child shown.
    void setWhichChild(int which);
    int getWhichChild() const { return m_which; }

protected:
    void childrenChanged() override;

private:
    osg::Switch* m_pSwitch;
    int m_which = ALL_CHILDREN;
};

// A group that lights its children with the lights of its light list.
class OPVEX_API csEnvironment : public csGroup {
    CS_DECLARE_TYPE()
public:
    csEnvironment();
    // Appends the light (one reference); light i of the list is OpenGL light i.
    void appendLight(csLight* pLight);
    bool removeLight(csLight* pLight);
    int getLightCount() const { return static_cast<int>(m_lights.size()); }
    csLight* getLight(int index) const;

protected:
    ~csEnvironment() override;

private:
    explicit csEnvironment(osg::Group* pOuter);
    void renumberLights();
    osg::Group* m_pLightGroup;
    std::vector<csLight*> m_lights;
};
