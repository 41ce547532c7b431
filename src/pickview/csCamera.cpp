/*
 * Builds view and projection matrices and uses them to find the shape under a window point. The
 * matrix methods fill row-vector matrices, which pick loads into a temporary OSG camera. That
 * camera sends a ray through the graph, and the OSG node hit is mapped back to its kit node.
 */
#include "pickview/csCamera.h"

#include <algorithm>
#include <cmath>

#include <osg/Camera>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "pickview/KitOsg.h"
#include "pickview/csContext.h"
#include "pickview/csShape.h"

CS_IMPLEMENT_TYPE(csCamera, csObject)
CS_IMPLEMENT_TYPE(csPerspCamera, csCamera)
CS_IMPLEMENT_TYPE(csOrthoCamera, csCamera)

void csCamera::setOrientation(const csVec3f& axis, float radians) {
    m_axis = axis;
    m_angle = radians;
}

void csCamera::getOrientation(csVec3f& axis, float& radians) const {
    axis = m_axis;
    radians = m_angle;
}

void csCamera::draw(csDrawAction* pAction) {
    if (pAction) pAction->setCamera(this);
}

void csCamera::getViewMatrix(csMatrix4f& m) const {
    // The camera's frame is R then a move to the position; the view matrix undoes both.
    m.makeRot(-m_angle, m_axis);
    // The rotation in m comes before the move, so the negated position has to be turned by it too.
    // An unturned camera at (0, 0, 5) gives t = (0, 0, -5).
    csVec3f t;
    t.xformVec(-m_position, m);
    m.mat[3][0] = t[0];
    m.mat[3][1] = t[1];
    m.mat[3][2] = t[2];
}

void csPerspCamera::getProjectionMatrix(int, int, csMatrix4f& m) const {
    const double n = getNearClip();
    // The lower limit keeps the frustum from collapsing to zero width when a field of view is 0.
    const double tx = std::max(std::tan(0.5 * m_horizFOV), 1e-6);
    const double ty = std::max(std::tan(0.5 * m_vertFOV), 1e-6);
    m = kv_kit::FromOsg(osg::Matrixd::frustum(-n * tx, n * tx, -n * ty, n * ty, n, getFarClip()));
}

void csOrthoCamera::getProjectionMatrix(int, int, csMatrix4f& m) const {
    double w = m_width, h = m_height;
    // The ratio comes from setAspectRatio, not from the viewport arguments; zero or less counts as
    // 1.
    const double ratio = m_aspect > 0.0f ? m_aspect : 1.0;
    switch (m_aspectMode) {
    case HORIZ_ASPECT: h = w / ratio; break;
    case VERT_ASPECT: w = h * ratio; break;
    case LONGER_ASPECT:
        // With width and height both 4, ratio 2 gives a 4 x 2 window and ratio 0.5 gives 2 x 4.
        if (ratio >= 1.0) h = w / ratio;
        else w = h * ratio;
        break;
    default: break;
    }
    m = kv_kit::FromOsg(osg::Matrixd::ortho(-0.5 * w, 0.5 * w, -0.5 * h, 0.5 * h, getNearClip(), getFarClip()));
}

bool csCamera::pick(csNode* pRoot, float x, float y, int vpX, int vpY, int vpW, int vpH, csHit& hit) const {
    hit = csHit();
    if (!pRoot || vpW <= 0 || vpH <= 0) return false;
    csMatrix4f view, projection;
    getViewMatrix(view);
    getProjectionMatrix(vpW, vpH, projection);
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    camera->setViewport(vpX, vpY, vpW, vpH);
    camera->setProjectionMatrix(kv_kit::ToOsg(projection));
    camera->setViewMatrix(kv_kit::ToOsg(view));
    camera->addChild(pRoot->osgNode());
    osg::ref_ptr<osgUtil::LineSegmentIntersector> ray =
        new osgUtil::LineSegmentIntersector(osgUtil::Intersector::WINDOW, x, y);
    osgUtil::IntersectionVisitor visitor(ray.get());
    camera->accept(visitor);
    camera->removeChildren(0, camera->getNumChildren());
    // Nearest first: the first intersection below a shape of the kit.
    for (const auto& is : ray->getIntersections()) {
        // Walks from the leaf up, so the innermost shape wins; an intersection with no shape above
        // it is passed over for the next one.
        for (auto it = is.nodePath.rbegin(); it != is.nodePath.rend(); ++it) {
            csNode* node = csNode::fromOsg(*it);
            if (!node || !node->isOfType(csShape::getClassType())) continue;
            hit.m_pShape = static_cast<csShape*>(node);
            // Covers the transforms from pRoot down; the view matrix is not part of it.
            if (is.matrix.valid()) hit.m_matrix = kv_kit::FromOsg(*is.matrix);
            osg::Vec3d p = is.getWorldIntersectPoint();
            osg::Vec3d n = is.getWorldIntersectNormal();
            hit.m_point.set(p.x(), p.y(), p.z());
            hit.m_normal.set(n.x(), n.y(), n.z());
            return true;
        }
    }
    return false;
}
