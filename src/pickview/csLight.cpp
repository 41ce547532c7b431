/*
 * Keeps an OSG light source in step with the light's settings: the intensity and on/off setters
 * store a value, then update() rewrites the colours from the stored values.
 */
#include "pickview/csLight.h"

#include <osg/LightSource>

#include "pickview/csContext.h"

CS_IMPLEMENT_TYPE(csLight, csObject)
CS_IMPLEMENT_TYPE(csDirectionalLight, csLight)

csLight::csLight() : m_pSource(new osg::LightSource) {
    m_pSource->ref();
    m_pSource->setReferenceFrame(osg::LightSource::ABSOLUTE_RF);
    m_pSource->setLight(new osg::Light(0));
    update();
}

csLight::~csLight() { m_pSource->unref(); }

void csLight::setAmbientIntensity(float f) {
    m_ambient = f;
    update();
}

void csLight::setIntensity(float f) {
    m_intensity = f;
    update();
}

void csLight::setOn(bool on) {
    m_on = on;
    update();
}

void csLight::draw(csDrawAction* pAction) {
    if (pAction) pAction->addLight(this);
}

// New lights have number 0 and csDrawAction::apply does not renumber them, so lights drawn
// together need different numbers or they set the same OpenGL light.
void csLight::setLightNumber(int n) { m_pSource->getLight()->setLightNum(n); }

void csLight::update() {
    osg::Light* light = m_pSource->getLight();
    // Switching off only zeroes the colours given to OSG; the stored intensities survive for
    // setOn(true).
    float a = m_on ? m_ambient : 0.0f;
    float d = m_on ? m_intensity : 0.0f;
    light->setAmbient(osg::Vec4(a, a, a, 1.0f));
    light->setDiffuse(osg::Vec4(d, d, d, 1.0f));
    light->setSpecular(osg::Vec4(d, d, d, 1.0f));
}

csDirectionalLight::csDirectionalLight() { setDirection(m_direction); }

void csDirectionalLight::setDirection(const csVec3f& direction) {
    m_direction = direction;
    // A directional light's position is the direction it comes from, with w = 0.
    m_pSource->getLight()->setPosition(osg::Vec4(-direction[0], -direction[1], -direction[2], 0.0f));
}
