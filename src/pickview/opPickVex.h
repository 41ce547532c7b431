// Picking and highlighting. The picker keeps one highlight per picked shape. A highlight
// (opPickHl) holds the shape as its only child and stands in the shape's place in every group
// that held it, so the scene draws the shape with the highlight appearance; removing it puts the
// shape back. The picker is not part of the scene: it only holds a reference to each highlight.
#pragma once

#include "pickview/csCamera.h"
#include "pickview/opHighlight.h"

class opVex;

// The highlight of one picked shape: diffuse in the picker's colour, lit, on both sides.
class OPVEX_API opPickHl : public opHighlight {
public:
    opPickHl(const csHit& hit, const csVec3f& color);
    csNode* GetObjectA() const { return m_pObject; }
    // The centre of the shape's bounding sphere in world coordinates.
    const csVec3f& GetCenter() const { return m_center; }

private:
    void Init(const csHit& hit);
    void InitApp(const csVec3f& color);
    csNode* m_pObject = nullptr;
    csVec3f m_center;
};

class OPVEX_API opPickVex : public csGroup {
public:
    explicit opPickVex(opVex* pOwner);

    // The colour of highlights made from now on; (1, 0, 0) at first.
    void SetHighlightColor(const csVec3f& color) { m_color = color; }
    void GetHighlightColor(csVec3f& color) const { color = m_color; }

    // Highlights the hit's shape with the material transparency given; nothing when it is
    // highlighted already.
    void AddObject(const csHit& hit, float transparency);
    // Removes the shape's highlight (or the highlight at index) and puts the shape back.
    void RemoveObject(csNode* pNode);
    void RemoveObject(int index);
    // Removes every highlight, the last added first.
    void RemoveAll();
    opPickHl* GetHighlight(csNode* pNode) const;
    opPickHl* GetHighlight(int index) const;
    csNode* GetObjectA(int index) const;

protected:
    ~opPickVex() override;

private:
    opVex* m_pOwner;
    csVec3f m_color{1.0f, 0.0f, 0.0f};
};
