// How shapes look: materials and appearances. An appearance sets only what it was told to set
// (polygon mode, lighting, materials, face culling); the rest comes from above, so an appearance
// used as an override (csContext, opHighlight) changes only what it sets.
#pragma once

#include <vector>

#include "pickview/csMath.h"
#include "pickview/csObject.h"

namespace osg {
class Material;
class StateSet;
} // namespace osg

class csAppearance;

// Colours of a lit surface. Transparency 0 is opaque, 1 invisible.
class OPVEX_API csMaterial : public csObject {
    CS_DECLARE_TYPE()
public:
    csMaterial();
    void setDiffuseColor(float r, float g, float b);
    void setDiffuseColor(const csVec3f& c) { setDiffuseColor(c[0], c[1], c[2]); }
    const csVec3f& getDiffuseColor() const { return m_diffuse; }
    void setAmbientColor(float r, float g, float b);
    const csVec3f& getAmbientColor() const { return m_ambient; }
    void setSpecularColor(float r, float g, float b);
    const csVec3f& getSpecularColor() const { return m_specular; }
    void setEmissiveColor(float r, float g, float b);
    const csVec3f& getEmissiveColor() const { return m_emissive; }
    void setShininess(float f);
    float getShininess() const { return m_shininess; }
    void setTransparency(float f);
    float getTransparency() const { return m_transparency; }

protected:
    ~csMaterial() override = default;

private:
    friend class csAppearance;
    void changed();
    csVec3f m_diffuse{0.8f, 0.8f, 0.8f};
    csVec3f m_ambient{0.2f, 0.2f, 0.2f};
    csVec3f m_specular;
    csVec3f m_emissive;
    float m_shininess = 0.0f;
    float m_transparency = 0.0f;
    std::vector<csAppearance*> m_users;
};

class OPVEX_API csAppearance : public csObject {
    CS_DECLARE_TYPE()
public:
    enum { POINT_PMODE = 0, LINE_PMODE = 1, FILL_PMODE = 2 };
    enum { NO_CULL = 0, FRONT_CULL = 1, BACK_CULL = 2, BOTH_CULL = 3 };
    csAppearance();

    void setPolyMode(int mode);
    int getPolyMode() const { return m_polyMode; }
    // Material mode: the material's colours drive lighting (any value but 0 sets it).
    void setMaterialModeEnable(int mode);
    int getMaterialModeEnable() const { return m_materialMode; }
    void setLightEnable(bool on);
    bool getLightEnable() const { return m_light == 1; }
    void setCullFace(int cull);
    int getCullFace() const { return m_cull; }
    // Front material, and the back material (the front one serves both when none is set). One
    // reference each; null clears.
    void setMaterial(csMaterial* pMaterial);
    csMaterial* getMaterial() const { return m_pMaterial; }
    void setBackMaterial(csMaterial* pMaterial);
    csMaterial* getBackMaterial() const { return m_pBackMaterial; }

    // The OpenGL state of the appearance, as used by a shape, and as an override of everything
    // below (the same settings, taking precedence over the shapes' own). Kept up to date.
    osg::StateSet* osgStateSet() const { return m_pState; }
    osg::StateSet* osgOverrideStateSet() const { return m_pOverride; }

protected:
    ~csAppearance() override;

private:
    friend class csMaterial;
    void rebuild();
    void rebuild(osg::StateSet* pState, unsigned int flags);
    void setMaterialSlot(csMaterial*& slot, csMaterial* pMaterial);

    int m_polyMode = -1;      // -1 while not set
    int m_materialMode = -1;
    int m_light = -1;
    int m_cull = -1;
    csMaterial* m_pMaterial = nullptr;
    csMaterial* m_pBackMaterial = nullptr;
    osg::StateSet* m_pState;
    osg::StateSet* m_pOverride;
};
