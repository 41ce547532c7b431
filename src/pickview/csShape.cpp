/*
 * Turns coordinate sets, normals and primitive counts into an osg::Geometry, and hangs that on the
 * geode of a shape. Each coordinate set lists the geometries that use it, and a change to the set
 * makes each of them rebuild its arrays and primitives from scratch. The geometry holds a counted
 * reference on its sets, while the list back to the geometry is uncounted and is kept right by
 * setSet.
 */
#include "pickview/csShape.h"

#include <algorithm>

#include <osg/Geode>
#include <osg/Geometry>

#include "pickview/csAppearance.h"

CS_IMPLEMENT_TYPE(csCoordSet3f, csObject)
CS_IMPLEMENT_TYPE(csNormalSet3f, csCoordSet3f)
CS_IMPLEMENT_TYPE(csGeoSet, csObject)
CS_IMPLEMENT_TYPE(csShape, csNode)

// ---- coordinate sets ---------------------------------------------------------------------------

csCoordSet3f::csCoordSet3f(int count) : m_points(static_cast<size_t>(std::max(count, 0))) {}

void csCoordSet3f::setCount(int count) {
    m_points.resize(static_cast<size_t>(std::max(count, 0)));
    changed();
}

void csCoordSet3f::setPoint(int index, const csVec3f& p) {
    if (index < 0) return;
    // Writing past the end grows the set: index 5 in a set of two points makes six, with points 2
    // to 4 at the origin.
    if (index >= getCount()) m_points.resize(static_cast<size_t>(index) + 1);
    m_points[static_cast<size_t>(index)] = p;
    changed();
}

void csCoordSet3f::changed() {
    // Each call to setPoint therefore costs a full rebuild per user. Filling a large set before
    // giving it to a geometry avoids this.
    for (csGeoSet* g : m_users) g->rebuild();
}

// ---- csGeoSet ----------------------------------------------------------------------------------

csGeoSet::csGeoSet(PrimType type) : m_type(type), m_pGeometry(new osg::Geometry) {
    m_pGeometry->ref();
    m_pGeometry->setUseDisplayList(false);
    m_pGeometry->setUseVertexBufferObjects(true);
}

csGeoSet::~csGeoSet() {
    // Takes this geometry off the users list of each set, which would otherwise call rebuild on a
    // deleted object.
    setSet(m_pCoords, nullptr);
    // setSet takes a reference to a csCoordSet3f pointer, to which the csNormalSet3f member cannot
    // bind, so a local stands in and the member is written afterwards.
    csCoordSet3f* normals = m_pNormals;
    setSet(normals, nullptr);
    m_pNormals = nullptr;
    m_pGeometry->unref();
}

void csGeoSet::setPrimCount(int count) {
    m_primCount = std::max(count, 0);
    rebuild();
}

void csGeoSet::setPrimLengths(const int* lengths, int count) {
    m_lengths.assign(lengths, lengths + std::max(count, 0));
    m_primCount = std::max(count, 0);
    rebuild();
}

void csGeoSet::setCoordSet(csCoordSet3f* pCoords) {
    setSet(m_pCoords, pCoords);
    rebuild();
}

void csGeoSet::setNormalSet(csNormalSet3f* pNormals) {
    csCoordSet3f* slot = m_pNormals;
    setSet(slot, pNormals);
    m_pNormals = pNormals;
    rebuild();
}

void csGeoSet::setNormalBind(Bind bind) {
    m_normalBind = bind;
    rebuild();
}

void csGeoSet::setSet(csCoordSet3f*& slot, csCoordSet3f* pSet) {
    if (slot == pSet) return;
    if (pSet) {
        pSet->ref();
        // One entry per slot: a set used for both coordinates and normals is listed twice, and
        // each release erases one entry.
        pSet->m_users.push_back(this);
    }
    if (csCoordSet3f* old = slot) {
        auto& users = old->m_users;
        users.erase(std::find(users.begin(), users.end(), this));
        old->unref();
    }
    slot = pSet;
}

void csGeoSet::rebuild() {
    osg::Geometry* g = m_pGeometry;
    // The old primitives index the old vertices, so they go before the arrays are replaced.
    g->removePrimitiveSet(0, g->getNumPrimitiveSets());
    const int nPoints = m_pCoords ? m_pCoords->getCount() : 0;
    auto* vertices = new osg::Vec3Array;
    for (int i = 0; i < nPoints; ++i) {
        const csVec3f& p = m_pCoords->getPoint(i);
        vertices->push_back(osg::Vec3(p[0], p[1], p[2]));
    }
    g->setVertexArray(vertices);
    g->setNormalArray(nullptr);
    if (m_pNormals && m_normalBind != OFF && m_pNormals->getCount() > 0) {
        auto* normals = new osg::Vec3Array;
        for (int i = 0; i < m_pNormals->getCount(); ++i) {
            const csVec3f& n = m_pNormals->getPoint(i);
            normals->push_back(osg::Vec3(n[0], n[1], n[2]));
        }
        // With fewer normals than points, per-vertex binding would read past the normals, so the
        // first normal then serves for the whole geometry.
        bool perVertex = m_normalBind == PER_VERTEX && m_pNormals->getCount() >= nPoints;
        g->setNormalArray(normals, perVertex ? osg::Array::BIND_PER_VERTEX : osg::Array::BIND_OVERALL);
    }
    // Fixed-size primitives take their vertices in order; the others one length-list entry each.
    int per = 0;
    GLenum mode = GL_POINTS;
    switch (m_type) {
    case POINTS: mode = GL_POINTS; per = 1; break;
    case LINES: mode = GL_LINES; per = 2; break;
    case TRIS: mode = GL_TRIANGLES; per = 3; break;
    case QUADS: mode = GL_QUADS; per = 4; break;
    case LINE_STRIPS: mode = GL_LINE_STRIP; break;
    case TRI_STRIPS: mode = GL_TRIANGLE_STRIP; break;
    case TRI_FANS: mode = GL_TRIANGLE_FAN; break;
    case POLYS: mode = GL_POLYGON; break;
    }
    if (per > 0) {
        // Limits the count to whole primitives that the points can fill: four triangles over ten
        // points give min(12, 9) = 9 vertices, so three triangles.
        int count = std::min(m_primCount * per, nPoints - nPoints % per);
        if (count > 0) g->addPrimitiveSet(new osg::DrawArrays(mode, 0, count));
    } else {
        int first = 0;
        for (size_t i = 0; i < m_lengths.size() && static_cast<int>(i) < m_primCount; ++i) {
            int len = m_lengths[i];
            // The first entry that is not positive or does not fit ends the list, and later ones
            // are not tried. Lengths 4, 3, 5 over eight points draw vertices 0 to 3 and 4 to 6,
            // then stop, as 7 + 5 exceeds 8.
            if (len <= 0 || first + len > nPoints) break;
            g->addPrimitiveSet(new osg::DrawArrays(mode, first, len));
            first += len;
        }
    }
    g->dirtyBound();
}

// ---- csShape -----------------------------------------------------------------------------------

csShape::csShape() : csShape(new osg::Geode) {}

csShape::csShape(osg::Geode* pGeode) : csNode(pGeode), m_pGeode(pGeode) {}

csShape::~csShape() {
    // The geode is still alive here, since the csNode destructor that releases it runs later.
    setGeometry(nullptr);
    setAppearance(nullptr);
}

void csShape::setGeometry(csGeoSet* pGeometry) {
    if (pGeometry == m_pGeometry) return;
    if (pGeometry) {
        // The new geometry is taken before the old one is released; the early return above covers
        // setting the same one again.
        pGeometry->ref();
        m_pGeode->addDrawable(pGeometry->osgGeometry());
    }
    if (m_pGeometry) {
        m_pGeode->removeDrawable(m_pGeometry->osgGeometry());
        m_pGeometry->unref();
    }
    m_pGeometry = pGeometry;
}

void csShape::setAppearance(csAppearance* pAppearance) {
    if (pAppearance == m_pAppearance) return;
    if (pAppearance) pAppearance->ref();
    if (m_pAppearance) m_pAppearance->unref();
    m_pAppearance = pAppearance;
    m_pGeode->setStateSet(pAppearance ? pAppearance->osgStateSet() : nullptr);
}
