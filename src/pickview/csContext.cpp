#include "pickview/csContext.h"

#include <GL/gl.h>

#include <osg/CullFace>
#include <osg/Depth>
#include <osg/GraphicsContext>
#include <osg/Group>
#include <osg/LightSource>
#include <osgUtil/SceneView>

#include "pickview/KitOsg.h"
#include "pickview/csAppearance.h"
#include "pickview/csCamera.h"
#include "pickview/csLight.h"
#include "pickview/csNode.h"
#include "platform/gl/GLSurface.h"
#include "platform/gl/Wgl.h"

CS_IMPLEMENT_TYPE(csContext, csObject)
CS_IMPLEMENT_TYPE(csAction, csObject)
CS_IMPLEMENT_TYPE(csVFCullAction, csAction)
CS_IMPLEMENT_TYPE(csDrawAction, csVFCullAction)

// What the context keeps of OpenSceneGraph: the scene view that culls and draws, its GL state
// tracker under a context number of its own (numbers are never reused, so objects that outlive a
// context never mistake a later context for theirs), and the last graph drawn.
struct csContext::Impl {
    osg::ref_ptr<osgUtil::SceneView> sceneView;
    osg::ref_ptr<osg::State> state;
    osg::ref_ptr<osg::Node> lastDrawn;

    void Ensure() {
        if (sceneView) return;
        state = new osg::State;
        state->setContextID(osg::GraphicsContext::createNewContextID());
        sceneView = new osgUtil::SceneView;
        sceneView->setDefaults(osgUtil::SceneView::NO_SCENEVIEW_LIGHT);
        sceneView->setLightingMode(osgUtil::SceneView::NO_SCENEVIEW_LIGHT);
        sceneView->setState(state.get());
        sceneView->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
        sceneView->setCullingMode(sceneView->getCullingMode() & ~osg::CullSettings::SMALL_FEATURE_CULLING);
        sceneView->getCamera()->setClearMask(0);
    }
};

csContext::csContext(HDC hDC) : m_hDC(hDC), m_pImpl(std::make_unique<Impl>()) {}

csContext::~csContext() {
    for (csAppearance* p : m_overrides) p->unref();
    if (m_pImpl->sceneView && m_pImpl->lastDrawn && makeCurrent()) {
        m_pImpl->lastDrawn->releaseGLObjects(m_pImpl->state.get());
        m_pImpl->sceneView->flushAllDeletedGLObjects();
    }
}

bool csContext::makeCurrent() {
    if (!m_hDC) return glGetString(GL_VERSION) != nullptr; // whatever context is current, if any

    CGLSurface* surface = AfxGetGLSurface(m_hDC);
    return surface && surface->MakeCurrent();
}

void csContext::setViewport(int x, int y, int w, int h) {
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = w;
    m_viewport[3] = h;
}

void csContext::getViewport(int& x, int& y, int& w, int& h) const {
    x = m_viewport[0];
    y = m_viewport[1];
    w = m_viewport[2];
    h = m_viewport[3];
}

void csContext::clear(int mask, float r, float g, float b, float a) {
    if (!makeCurrent()) return;
    GLbitfield bits = 0;
    if (mask & COLOR_CLEAR) bits |= GL_COLOR_BUFFER_BIT;
    if (mask & DEPTH_CLEAR) bits |= GL_DEPTH_BUFFER_BIT;
    if (mask & STENCIL_CLEAR) bits |= GL_STENCIL_BUFFER_BIT;
    glClearColor(r, g, b, a);
    // Buffers are cleared whole only where writes are allowed: allow them all.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClear(bits);
    // The masks are attributes of the scene view's state: it sets them again when it next draws.
    // No GL mode changed here.
    if (m_pImpl->state) m_pImpl->state->dirtyAllAttributes();
}

void csContext::pushOverrideAppearance(csAppearance* pAppearance) {
    if (!pAppearance) return;
    pAppearance->ref();
    m_overrides.push_back(pAppearance);
}

void csContext::popOverrideAppearance() {
    if (m_overrides.empty()) return;
    csAppearance* p = m_overrides.back();
    m_overrides.pop_back();
    p->unref();
}

csAppearance* csContext::getOverrideAppearance() const { return m_overrides.empty() ? nullptr : m_overrides.back(); }

// ---- actions -----------------------------------------------------------------------------------

csVFCullAction::~csVFCullAction() { setCamera(nullptr); }

void csVFCullAction::setCamera(csCamera* pCamera) {
    if (pCamera == m_pCamera) return;
    if (pCamera) pCamera->ref();
    if (m_pCamera) m_pCamera->unref();
    m_pCamera = pCamera;
}

csDrawAction::~csDrawAction() {
    for (csLight* p : m_lights) p->unref();
    setContext(nullptr);
}

void csDrawAction::setContext(csContext* pContext) {
    if (pContext == m_pContext) return;
    if (pContext) pContext->ref();
    if (m_pContext) m_pContext->unref();
    m_pContext = pContext;
}

void csDrawAction::addLight(csLight* pLight) {
    if (!pLight) return;
    pLight->ref();
    m_lights.push_back(pLight);
}

void csDrawAction::apply(csNode* pNode) {
    std::vector<csLight*> lights;
    lights.swap(m_lights);
    csContext* ctx = m_pContext;
    csCamera* camera = getCamera();
    int x = 0, y = 0, w = 0, h = 0;
    if (ctx) ctx->getViewport(x, y, w, h);
    if (ctx && camera && pNode && w > 0 && h > 0 && ctx->makeCurrent()) {
        csContext::Impl* impl = ctx->impl();
        impl->Ensure();
        osgUtil::SceneView* sv = impl->sceneView.get();
        sv->setViewport(x, y, w, h);
        csMatrix4f view, projection;
        camera->getViewMatrix(view);
        camera->getProjectionMatrix(w, h, projection);
        sv->setProjectionMatrix(kv_kit::ToOsg(projection));
        sv->setViewMatrix(kv_kit::ToOsg(view));

        // The frame's graph: the context's state, the override appearance, the lights, the node.
        osg::ref_ptr<osg::Group> top = new osg::Group;
        osg::StateSet* ss = top->getOrCreateStateSet();
        ss->setMode(GL_LIGHTING, ctx->getLightEnable() ? osg::StateAttribute::ON : osg::StateAttribute::OFF);
        if (ctx->getDepthEnable()) {
            auto func = static_cast<osg::Depth::Function>(GL_NEVER + ctx->getDepthFunc());
            ss->setAttributeAndModes(new osg::Depth(func), osg::StateAttribute::ON);
        } else {
            ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
        }
        switch (ctx->getCullFace()) {
        case csContext::FRONT_CULL: ss->setAttributeAndModes(new osg::CullFace(osg::CullFace::FRONT)); break;
        case csContext::BACK_CULL: ss->setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK)); break;
        case csContext::BOTH_CULL:
            ss->setAttributeAndModes(new osg::CullFace(osg::CullFace::FRONT_AND_BACK));
            break;
        default: ss->setMode(GL_CULL_FACE, osg::StateAttribute::OFF); break;
        }
        osg::Group* content = top.get();
        if (csAppearance* over = ctx->getOverrideAppearance()) {
            auto* overrideGroup = new osg::Group;
            overrideGroup->setStateSet(over->osgOverrideStateSet());
            top->addChild(overrideGroup);
            content = overrideGroup;
        }
        for (csLight* light : lights) {
            osg::LightSource* source = light->osgLightSource();
            content->addChild(source);
            source->setStateSetModes(*ss, osg::StateAttribute::ON);
        }
        content->addChild(pNode->osgNode());

        // Every attribute is set again (clears change the write masks). The modes are left to
        // the state's own record, which stays right between frames: marking them dirty would
        // flip what it believes, each mark once.
        osg::State* state = impl->state.get();
        state->dirtyAllAttributes();
        state->dirtyAllVertexArrays();
        sv->setSceneData(top.get());
        sv->cull();
        sv->draw();
        impl->lastDrawn = pNode->osgNode();
    }
    for (csLight* p : lights) p->unref();
}
