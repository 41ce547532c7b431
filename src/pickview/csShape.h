// Shapes: a geometry drawn with an appearance. Geometry is a set of primitives over a
// coordinate set, with optional normals. Coordinate and normal sets may be changed after they
// were given to a geometry; the geometry follows.
#pragma once

#include <vector>

#include "pickview/csNode.h"

namespace osg {
class Geometry;
class Geode;
} // namespace osg

class csAppearance;
class csGeoSet;

class OPVEX_API csCoordSet3f : public csObject {
    CS_DECLARE_TYPE()
public:
    explicit csCoordSet3f(int count = 0);
    int getCount() const { return static_cast<int>(m_points.size()); }
    void setCount(int count);
    void setPoint(int index, const csVec3f& p);
    const csVec3f& getPoint(int index) const { return m_points[index]; }
    const csVec3f* getPoints() const { return m_points.data(); }

protected:
    ~csCoordSet3f() override = default;

private:
    friend class csGeoSet;
    void changed();
    std::vector<csVec3f> m_points;
    std::vector<csGeoSet*> m_users;
};

class OPVEX_API csNormalSet3f : public csCoordSet3f {
    CS_DECLARE_TYPE()
public:
    explicit csNormalSet3f(int count = 0) : csCoordSet3f(count) {}
};

// Primitives over a coordinate set. Points, lines, triangles and quads take their vertices in
// order; strips, fans and polygons take as many vertices as their entry in the length list.
class OPVEX_API csGeoSet : public csObject {
    CS_DECLARE_TYPE()
public:
    enum PrimType { POINTS, LINES, LINE_STRIPS, TRIS, TRI_STRIPS, TRI_FANS, QUADS, POLYS };
    enum Bind { OFF, OVERALL, PER_VERTEX };
    explicit csGeoSet(PrimType type);

    PrimType getPrimType() const { return m_type; }
    // The number of primitives (points, lines, triangles, quads); for strips, fans and polygons
    // the number of entries of the length list.
    void setPrimCount(int count);
    int getPrimCount() const { return m_primCount; }
    void setPrimLengths(const int* lengths, int count);
    void setCoordSet(csCoordSet3f* pCoords);
    csCoordSet3f* getCoordSet() const { return m_pCoords; }
    void setNormalSet(csNormalSet3f* pNormals);
    csNormalSet3f* getNormalSet() const { return m_pNormals; }
    void setNormalBind(Bind bind);

    osg::Geometry* osgGeometry() const { return m_pGeometry; }

protected:
    ~csGeoSet() override;

private:
    friend class csCoordSet3f;
    void rebuild();
    void setSet(csCoordSet3f*& slot, csCoordSet3f* pSet);
    PrimType m_type;
    int m_primCount = 0;
    std::vector<int> m_lengths;
    Bind m_normalBind = PER_VERTEX;
    csCoordSet3f* m_pCoords = nullptr;
    csNormalSet3f* m_pNormals = nullptr;
    osg::Geometry* m_pGeometry;
};

class OPVEX_API csShape : public csNode {
    CS_DECLARE_TYPE()
public:
    csShape();
    // One reference each; null clears.
    void setGeometry(csGeoSet* pGeometry);
    csGeoSet* getGeometry() const { return m_pGeometry; }
    void setAppearance(csAppearance* pAppearance);
    csAppearance* getAppearance() const { return m_pAppearance; }

protected:
    ~csShape() override;
    // A shape that draws with a geometry of its own making (the optimizer's curves).
    explicit csShape(osg::Geode* pGeode);

private:
    osg::Geode* m_pGeode;
    csGeoSet* m_pGeometry = nullptr;
    csAppearance* m_pAppearance = nullptr;
};
