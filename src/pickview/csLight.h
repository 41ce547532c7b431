// Lights of an environment's light list (csEnvironment). A light is white; its ambient part is
// the ambient intensity, its diffuse and specular parts the intensity; a light that is off adds
// nothing.
#pragma once

#include "pickview/csMath.h"
#include "pickview/csObject.h"

namespace osg {
class LightSource;
}
class csDrawAction;

class OPVEX_API csLight : public csObject {
    CS_DECLARE_TYPE()
public:
    void setAmbientIntensity(float f);
    float getAmbientIntensity() const { return m_ambient; }
    void setIntensity(float f);
    float getIntensity() const { return m_intensity; }
    void setOn(bool on);
    bool getOn() const { return m_on; }
    // Lights what the draw action draws next, also outside the light's environment.
    void draw(csDrawAction* pAction);

    osg::LightSource* osgLightSource() const { return m_pSource; }
    // Makes the light OpenGL light number n.
    void setLightNumber(int n);

protected:
    csLight();
    ~csLight() override;
    void update();
    osg::LightSource* m_pSource;

private:
    float m_ambient = 0.0f;
    float m_intensity = 1.0f;
    bool m_on = true;
};

// A light from infinitely far away, shining along its direction (world coordinates).
class OPVEX_API csDirectionalLight : public csLight {
    CS_DECLARE_TYPE()
public:
    csDirectionalLight();
    void setDirection(const csVec3f& direction);
    void setDirection(float x, float y, float z) { setDirection(csVec3f(x, y, z)); }
    const csVec3f& getDirection() const { return m_direction; }

private:
    csVec3f m_direction{0.0f, 0.0f, -1.0f};
};
