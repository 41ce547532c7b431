// Inside the kit: how its objects meet OpenSceneGraph. Not exported.
#pragma once

#include <osg/Matrixd>
#include <osg/Node>
#include <osg/Referenced>

#include "pickview/csMath.h"

class csNode;

namespace kv_kit {

// Marks an OpenSceneGraph node as standing for a kit node (user data; no reference either way).
struct CBackRef : public osg::Referenced {
    explicit CBackRef(csNode* p) : pNode(p) {}
    csNode* pNode;
};

inline osg::Matrixd ToOsg(const csMatrix4f& m) {
    osg::Matrixd r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r(i, j) = m.mat[i][j];
    return r;
}

inline csMatrix4f FromOsg(const osg::Matrixd& m) {
    csMatrix4f r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.mat[i][j] = static_cast<float>(m(i, j));
    return r;
}

} // namespace kv_kit
