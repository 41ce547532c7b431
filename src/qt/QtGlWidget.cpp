// The GL surfaces of windows shown by the Qt host: a QOpenGLWidget over the window's client
// widget, of its size, that lets the mouse through to it. The window draws with GL whenever it
// likes: the surface makes the widget's context current (its framebuffer bound) and a swap asks
// Qt to show the framebuffer. The framebuffer keeps what was drawn until the widget is resized or
// first shown; then the widget asks the window to paint again.
#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QSurfaceFormat>

#include "platform/gl/GLSurface.h"
#include "platform/gl/Wgl.h"
#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"
#include "qt/QtHost.h"
#include "qt/QtMirror.h"

namespace {

class GlWidget : public QOpenGLWidget {
public:
    GlWidget(QWidget* parent, HWND hWnd) : QOpenGLWidget(parent), m_hWnd(hWnd) {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        format.setRedBufferSize(8);
        format.setGreenBufferSize(8);
        format.setBlueBufferSize(8);
        format.setAlphaBufferSize(8);
        format.setDepthBufferSize(24);
        setFormat(format);
        // What was drawn stays in the framebuffer between frames: the window draws outside paintGL.
        setUpdateBehavior(QOpenGLWidget::PartialUpdate);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(parent->rect());
        parent->installEventFilter(this);
        show();
    }
    bool InPaintGL() const { return m_bInPaint; }
    void Drawn() { m_bStale = false; }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (obj == parentWidget() && ev->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return false;
    }
    void resizeGL(int, int) override { m_bStale = true; }
    void paintGL() override {
        if (!m_bStale) return;
        // A new framebuffer holds nothing yet: the window paints it.
        m_bStale = false;
        CWnd* pWnd = CWnd::FromHandlePermanent(m_hWnd);
        if (!pWnd || !::IsWindow(m_hWnd)) return;
        m_bInPaint = true;
        AfxPaintWindow(pWnd);
        m_bInPaint = false;
    }

private:
    HWND m_hWnd;
    bool m_bStale = true;
    bool m_bInPaint = false;
};

class CQtGLSurface : public CGLSurface {
public:
    explicit CQtGLSurface(HWND hWnd) : m_hWnd(hWnd) {}
    ~CQtGLSurface() override {
        if (m_widget) {
            if (m_widget->context() && QOpenGLContext::currentContext() == m_widget->context()) m_widget->doneCurrent();
            delete m_widget.data();
        }
    }

    void DescribePixelFormat(PIXELFORMATDESCRIPTOR& pfd) const override {
        pfd = {};
        pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 32;
        pfd.cRedBits = 8;
        pfd.cRedShift = 16;
        pfd.cGreenBits = 8;
        pfd.cGreenShift = 8;
        pfd.cBlueBits = 8;
        pfd.cAlphaBits = 8;
        pfd.cAlphaShift = 24;
        pfd.cDepthBits = 24;
        pfd.iLayerType = PFD_MAIN_PLANE;
    }

    BOOL MakeCurrent() override {
        GlWidget* w = Widget();
        // The context exists once the widget was shown on the screen.
        if (!w || !w->context() || !w->isValid()) return FALSE;
        w->makeCurrent();
        return QOpenGLContext::currentContext() == w->context() ? TRUE : FALSE;
    }

    BOOL SwapBuffers() override {
        GlWidget* w = Widget();
        if (!w || !w->context()) return FALSE;
        w->Drawn();
        if (!w->InPaintGL()) w->update();
        return TRUE;
    }

    unsigned GetFramebuffer() const override { return m_widget ? m_widget->defaultFramebufferObject() : 0; }

    void GetSize(int& cx, int& cy) const override {
        cx = cy = 0;
        if (!m_widget) return;
        const qreal ratio = m_widget->devicePixelRatioF();
        cx = static_cast<int>(m_widget->width() * ratio);
        cy = static_cast<int>(m_widget->height() * ratio);
    }

private:
    // The widget, made over the window's client widget when that exists.
    GlWidget* Widget() {
        if (m_widget) return m_widget;
        CWnd* pWnd = CWnd::FromHandlePermanent(m_hWnd);
        kvqt::Mirror* m = pWnd ? kvqt::MirrorOf(pWnd) : nullptr;
        QWidget* client = m ? (m->inside ? m->inside.data() : m->outer.data()) : nullptr;
        if (!client) return nullptr;
        m_widget = new GlWidget(client, m_hWnd);
        return m_widget;
    }

    HWND m_hWnd;
    QPointer<GlWidget> m_widget;
};

std::unique_ptr<CGLSurface> MakeSurface(HWND hWnd) {
    // Without the host (a program or test that never made one) windows draw off screen.
    if (!CQtHost::Get()) return AfxCreateOffscreenGLSurface(0, 0, hWnd);
    return std::make_unique<CQtGLSurface>(hWnd);
}

// Windows of a program that links the host draw into GL widgets whenever a host is installed.
const bool g_installed = [] {
    AfxSetGLSurfaceFactory(&MakeSurface);
    return true;
}();

} // namespace
