/*
 * Turns drawing settings and shared materials into OpenSceneGraph state. Each appearance keeps two
 * state sets built from the same settings, one with plain flags and one whose entries also carry
 * OVERRIDE and so win over state set further down the graph. An appearance setter stores its value
 * and rebuilds both sets from scratch. A material lists the appearances that use it, so a changed
 * colour reaches their state sets at once.
 */
#include "pickview/csAppearance.h"

#include <algorithm>

#include <osg/BlendFunc>
#include <osg/CullFace>
#include <osg/LightModel>
#include <osg/Material>
#include <osg/PolygonMode>
#include <osg/StateSet>

CS_IMPLEMENT_TYPE(csMaterial, csObject)
CS_IMPLEMENT_TYPE(csAppearance, csObject)

// ---- csMaterial --------------------------------------------------------------------------------

csMaterial::csMaterial() = default;

void csMaterial::setDiffuseColor(float r, float g, float b) {
    m_diffuse.set(r, g, b);
    changed();
}
void csMaterial::setAmbientColor(float r, float g, float b) {
    m_ambient.set(r, g, b);
    changed();
}
void csMaterial::setSpecularColor(float r, float g, float b) {
    m_specular.set(r, g, b);
    changed();
}
void csMaterial::setEmissiveColor(float r, float g, float b) {
    m_emissive.set(r, g, b);
    changed();
}
void csMaterial::setShininess(float f) {
    m_shininess = f;
    changed();
}
// The clamp keeps the alpha derived in rebuild within 0 to 1: an input of 1.5 is stored as 1 and
// gives alpha 0.
void csMaterial::setTransparency(float f) {
    m_transparency = std::clamp(f, 0.0f, 1.0f);
    changed();
}

// An appearance holding this material in both slots is listed twice and so rebuilt twice, with the
// same result.
void csMaterial::changed() {
    for (csAppearance* p : m_users) p->rebuild();
}

// ---- csAppearance ------------------------------------------------------------------------------

csAppearance::csAppearance() : m_pState(new osg::StateSet), m_pOverride(new osg::StateSet) {
    m_pState->ref();
    m_pOverride->ref();
}

// Emptying the slots takes this object out of the materials' user lists; otherwise a later colour
// change would call rebuild on a destroyed appearance.
csAppearance::~csAppearance() {
    setMaterialSlot(m_pMaterial, nullptr);
    setMaterialSlot(m_pBackMaterial, nullptr);
    m_pState->unref();
    m_pOverride->unref();
}

void csAppearance::setPolyMode(int mode) {
    m_polyMode = mode;
    rebuild();
}
void csAppearance::setMaterialModeEnable(int mode) {
    m_materialMode = mode;
    rebuild();
}
void csAppearance::setLightEnable(bool on) {
    m_light = on ? 1 : 0;
    rebuild();
}
void csAppearance::setCullFace(int cull) {
    m_cull = cull;
    rebuild();
}
void csAppearance::setMaterial(csMaterial* pMaterial) {
    setMaterialSlot(m_pMaterial, pMaterial);
    rebuild();
}
void csAppearance::setBackMaterial(csMaterial* pMaterial) {
    setMaterialSlot(m_pBackMaterial, pMaterial);
    rebuild();
}

// Keeps one reference and one user entry per filled slot. With the same material in front and back
// there are two entries, and clearing one slot erases just one, so the other slot still gets
// updates.
void csAppearance::setMaterialSlot(csMaterial*& slot, csMaterial* pMaterial) {
    if (slot == pMaterial) return;
    if (pMaterial) {
        pMaterial->ref();
        pMaterial->m_users.push_back(this);
    }
    if (csMaterial* old = slot) {
        slot = nullptr;
        auto& users = old->m_users;
        users.erase(std::find(users.begin(), users.end(), this));
        old->unref();
    }
    slot = pMaterial;
}

void csAppearance::rebuild() {
    rebuild(m_pState, osg::StateAttribute::ON);
    rebuild(m_pOverride, osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
}

// A negative setting adds nothing to the set, so the value is inherited from the state above.
void csAppearance::rebuild(osg::StateSet* ss, unsigned int flags) {
    ss->clear();
    if (m_polyMode >= 0) {
        auto mode = m_polyMode == LINE_PMODE   ? osg::PolygonMode::LINE
                    : m_polyMode == POINT_PMODE ? osg::PolygonMode::POINT
                                                : osg::PolygonMode::FILL;
        ss->setAttributeAndModes(new osg::PolygonMode(osg::PolygonMode::FRONT_AND_BACK, mode), flags);
    }
    // Only the OVERRIDE bit is taken from the flags, because they also contain ON, which would
    // turn an OFF into ON.
    if (m_light >= 0)
        ss->setMode(GL_LIGHTING, (m_light ? osg::StateAttribute::ON : osg::StateAttribute::OFF) |
                                     (flags & osg::StateAttribute::OVERRIDE));
    if (m_cull >= 0) {
        if (m_cull == NO_CULL) {
            ss->setMode(GL_CULL_FACE, osg::StateAttribute::OFF | (flags & osg::StateAttribute::OVERRIDE));
        } else {
            auto face = m_cull == FRONT_CULL  ? osg::CullFace::FRONT
                        : m_cull == BACK_CULL ? osg::CullFace::BACK
                                              : osg::CullFace::FRONT_AND_BACK;
            ss->setAttributeAndModes(new osg::CullFace(face), flags);
        }
    }
    csMaterial* front = m_pMaterial;
    // Without a back material the front one serves both sides; with only a back material, the
    // front keeps the defaults of osg::Material.
    csMaterial* back = m_pBackMaterial ? m_pBackMaterial : m_pMaterial;
    if (front || back) {
        auto* material = new osg::Material;
        bool transparent = false;
        auto apply = [&](osg::Material::Face face, csMaterial* m) {
            if (!m) return;
            // Transparency 0.25 gives alpha 0.75. One side below 1 is enough to blend the whole
            // surface.
            float alpha = 1.0f - m->getTransparency();
            transparent = transparent || alpha < 1.0f;
            auto v4 = [alpha](const csVec3f& c) { return osg::Vec4(c[0], c[1], c[2], alpha); };
            material->setDiffuse(face, v4(m->getDiffuseColor()));
            material->setAmbient(face, v4(m->getAmbientColor()));
            material->setSpecular(face, v4(m->getSpecularColor()));
            material->setEmission(face, v4(m->getEmissiveColor()));
            // Scales 0 to 1 onto OpenGL's exponent range: 0.5 becomes 64, and anything above 1
            // ends at 128.
            material->setShininess(face, std::clamp(m->getShininess() * 128.0f, 0.0f, 128.0f));
        };
        apply(osg::Material::FRONT, front);
        apply(osg::Material::BACK, back);
        if (m_materialMode > 0) material->setColorMode(osg::Material::OFF);
        ss->setAttributeAndModes(material, flags);
        // Both sides of a surface are lit with their own material.
        auto* model = new osg::LightModel;
        model->setTwoSided(true);
        ss->setAttributeAndModes(model, flags);
        if (transparent) {
            ss->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), flags);
            ss->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
        } else {
            ss->setMode(GL_BLEND, osg::StateAttribute::OFF | (flags & osg::StateAttribute::OVERRIDE));
            ss->setRenderingHint(osg::StateSet::OPAQUE_BIN);
        }
        // The render bin is not covered by the attribute flags and needs its own override. This
        // must follow setRenderingHint, which resets the bin mode.
        if (flags & osg::StateAttribute::OVERRIDE) ss->setRenderBinMode(osg::StateSet::OVERRIDE_RENDERBIN_DETAILS);
    }
}
