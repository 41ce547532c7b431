/*
 * Applies the document's tree of cavities and plates to the scene as visibility, colour and
 * transparency, and turns a resting mouse back into a subsystem name. Both directions rely on the
 * scene's mapping from model face ids to surface ids: colouring follows it to reach a surface, and
 * the hover lookup searches it for a match. A refresh hides the tree's surfaces first, shows the
 * wanted ones again and then paints. For the tip, a mouse move restarts a timer, whose expiry
 * leads to a hit test and then to the tip text.
 */
#include "views/3DModelView2.h"

#include "import/ModelSubsystem.h"
#include "pickview/csCamera.h"
#include "pickview/opPickVex.h"
#include "pickview/opVex.h"
#include "platform/ui/UiHost.h"
#include "views/3DModelDoc.h"
#include "views/3DModelScene.h"

namespace {
constexpr float kCavityTransparency = 0.4f;
}

IMPLEMENT_DYNCREATE(C3DModelView2, opMFCView)

BEGIN_MESSAGE_MAP(C3DModelView2, opMFCView)
    ON_WM_MOUSEMOVE()
    ON_WM_KEYUP()
    ON_WM_TIMER()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

C3DModelView2::C3DModelView2() = default;
C3DModelView2::~C3DModelView2() = default;

// Gives null when no document is attached or it has another type, so callers test the result
// before use.
C3DModelDoc2* C3DModelView2::GetDocument() const { return dynamic_cast<C3DModelDoc2*>(m_pDocument); }

void C3DModelView2::OnInitialUpdate() {
    opMFCView::OnInitialUpdate();
    if (m_pViewer) {
        SetBackground(1.0f, 1.0f, 1.0f);
        C3DModelDoc2* pDoc = GetDocument();
        if (pDoc && pDoc->GetScene()) m_pViewer->ReplaceScene(pDoc->GetScene());
        Paint(1);
    }
    // The framework can call OnInitialUpdate again for the same view, so the tip window is created
    // only while it has no handle.
    if (!m_tip.GetSafeHwnd()) m_tip.Create(this);
}

// The hint is ignored: each update recolours the whole tree.
void C3DModelView2::OnUpdate(CView*, LPARAM, CObject*) { RefreshColors(); }

void C3DModelView2::OnDraw(CDC*) {
    C3DModelDoc2* pDoc = GetDocument();
    if (pDoc && pDoc->GetScene()) Paint(1);
}

void C3DModelView2::SetBackground(float r, float g, float b) {
    if (!m_pViewer) return;
    m_pViewer->SetBackgroundColor(r, g, b);
    Paint(0);
}

// ---- colours -----------------------------------------------------------------------------------

void C3DModelView2::SetSurfaceColors(CModelSubsystem* pSubsystem, BOOL bFrame, BOOL bBody, BOOL bTransparent,
                                     const float* fill, const float* line) {
    // Sets one look on the faces of a subsystem without painting, so a caller can handle many
    // subsystems and paint once. A null fill or line leaves that colour as it was.
    C3DModelDoc2* pDoc = GetDocument();
    C3DModelScene* pScene = pDoc ? pDoc->GetScene() : nullptr;
    CTv3DSurfaceSet* pSurfaces = pScene ? pScene->GetModel()->GetSurfaceSet() : nullptr;
    if (!pSubsystem || !pSurfaces) return;
    for (int nFace : pSubsystem->GetFaceIDs()) {
        // The try is inside the loop so that an exception ends the work on one face only and the
        // remaining faces still get their look.
        try {
            CTv3DSurface* pSurface = pSurfaces->GetSurface(pScene->GetSurfaceID(nFace));
            pSurface->GetFrame()->Show(bFrame);
            pSurface->GetBody()->Show(bBody);
            if (fill) pSurface->GetBody()->SetColor(fill[0], fill[1], fill[2], CTv3DShape::sideBoth);
            if (line) pSurface->GetFrame()->SetColor(line[0], line[1], line[2], CTv3DShape::sideBoth);
            pSurface->SetTransparency(bTransparent ? kCavityTransparency : 0.0f);
        } catch (const CTvException&) {
            // A face without a surface is skipped.
        }
    }
}

// Ignores the shown and marked flags on purpose of completeness: a node switched off since the
// last refresh must lose its surfaces too.
void C3DModelView2::HideAllSurfaces() {
    C3DModelDoc2* pDoc = GetDocument();
    if (!pDoc) return;
    for (CMElement* pGroup : {pDoc->GetCavities(), pDoc->GetPlates()})
        for (int i = 0; i < pGroup->GetChildCount(); ++i)
            if (auto* p = dynamic_cast<C3DModelSubsystem*>(pGroup->GetChild(i)))
                SetSurfaceColors(p->GetModelSubsystem(), FALSE, FALSE, FALSE, p->GetFillColor(), p->GetLineColor());
}

// Only adds surfaces and never hides one, so what an earlier state left visible goes away only if
// HideAllSurfaces ran before. A node needs both its shown and its marked flag.
void C3DModelView2::ShowCavities() {
    C3DModelDoc2* pDoc = GetDocument();
    if (!pDoc || !pDoc->m_bShowModel || !pDoc->m_bShowCavities) return;
    CMElement* pGroup = pDoc->GetCavities();
    for (int i = 0; i < pGroup->GetChildCount(); ++i)
        if (auto* p = dynamic_cast<C3DModelSubsystem*>(pGroup->GetChild(i)))
            if (p->m_bShown && p->m_bMarked)
                SetSurfaceColors(p->GetModelSubsystem(), TRUE, TRUE, TRUE, p->GetFillColor(), p->GetLineColor());
}

void C3DModelView2::ShowPlates() {
    C3DModelDoc2* pDoc = GetDocument();
    if (!pDoc || !pDoc->m_bShowModel || !pDoc->m_bShowPlates) return;
    CMElement* pGroup = pDoc->GetPlates();
    for (int i = 0; i < pGroup->GetChildCount(); ++i)
        if (auto* p = dynamic_cast<C3DModelSubsystem*>(pGroup->GetChild(i)))
            if (p->m_bShown && p->m_bMarked)
                SetSurfaceColors(p->GetModelSubsystem(), TRUE, TRUE, FALSE, p->GetFillColor(), p->GetLineColor());
}

// The order matters for a face that belongs to both a cavity and a plate, because the last call
// wins: ShowCavities sets its transparency to 0.4, then ShowPlates sets it to 0 with the plate's
// colours.
void C3DModelView2::RefreshColors() {
    HideAllSurfaces();
    ShowCavities();
    ShowPlates();
    Paint(1);
}

// Searches plates before cavities, so a face shared by both yields the plate, matching what
// RefreshColors leaves on screen when both are drawn. Id 0 counts as no surface. The marked flag
// is not tested here.
CModelSubsystem* C3DModelView2::FindSubsystemBySurface(unsigned long dwSurfaceID) {
    C3DModelDoc2* pDoc = GetDocument();
    C3DModelScene* pScene = pDoc ? pDoc->GetScene() : nullptr;
    if (!pScene || dwSurfaceID == 0) return nullptr;
    for (CMElement* pGroup : {pDoc->GetPlates(), pDoc->GetCavities()})
        for (int i = 0; i < pGroup->GetChildCount(); ++i) {
            auto* p = dynamic_cast<C3DModelSubsystem*>(pGroup->GetChild(i));
            if (!p || !p->m_bShown || !p->GetModelSubsystem()) continue;
            for (int nFace : p->GetModelSubsystem()->GetFaceIDs())
                if (pScene->GetSurfaceID(nFace) == dwSurfaceID) return p->GetModelSubsystem();
        }
    return nullptr;
}

// ---- hover tip and keys ------------------------------------------------------------------------

void C3DModelView2::OnMouseMove(UINT nFlags, CPoint point) {
    // Windows can send a mouse move without any movement; restarting the timer for those would
    // keep putting off the tip.
    if (point.x != m_nLastX || point.y != m_nLastY) {
        KillTimer(kHoverTimer);
        SetTimer(kHoverTimer, kHoverDelay, nullptr);
    }
    ::GetCursorPos(&m_hoverCursor);
    opMFCView::OnMouseMove(nFlags, point);
}

void C3DModelView2::OnTimer(UINT_PTR nIDEvent) {
    // Windows timers repeat until killed, so this makes the hover test run once per rest.
    KillTimer(nIDEvent);
    if (nIDEvent == kHoverTimer) {
        // The cursor still where the last mouse move left it: the mouse rests at the last point.
        // (Compared in screen coordinates as the cursor reports them, so a host whose screen
        // differs from the windows' by an offset still sees a resting mouse.)
        CPoint point;
        ::GetCursorPos(&point);
        if (point == m_hoverCursor) HoverTest(m_nLastX, m_nLastY);
    }
    Default();
}

void C3DModelView2::HoverTest(int x, int y) {
    csHit hit;
    // The hit test takes y from the bottom, while the tip keeps y from the top: with a height of
    // 600, y 100 is tested at 500.
    if (m_pViewer && m_pViewer->HitTest(x, m_nHeight - y, hit)) ShowSubsystemTip(hit, x, y);
}

void C3DModelView2::ShowSubsystemTip(const csHit& hit, int x, int y) {
    csShape* pShape = hit.getShape();
    if (!pShape) return;
    CString text;
    CTv3DSurface* pSurface = nullptr;
    if (pShape->isOfType(CTv3DSurfaceBody::getClassType()))
        pSurface = static_cast<CTv3DSurfaceBody*>(pShape)->GetSurface();
    else if (pShape->isOfType(CTv3DSurfaceFrame::getClassType()))
        pSurface = static_cast<CTv3DSurfaceFrame*>(pShape)->GetSurface();
    // A surface is named by its subsystem and stays without text if no shown node owns it; another
    // shape gives its own name.
    if (pSurface) {
        if (CModelSubsystem* pSub = FindSubsystemBySurface(pSurface->GetID())) text.Format("%s", pSub->GetName().GetString());
    } else {
        text = pShape->getName();
    }
    if (text.IsEmpty()) return;
    m_tip.SetTip(text, CPoint(x, y));
    m_tip.Show();
}

// Releasing any key hides the tip, while only Escape clears the picked highlights.
void C3DModelView2::OnKeyUp(UINT nChar, UINT, UINT) {
    m_tip.Hide();
    if (nChar == VK_ESCAPE && m_pViewer && m_pViewer->GetPicker()) {
        m_pViewer->GetPicker()->RemoveAll();
        Paint(1);
    }
    Default();
}

void C3DModelView2::OnLButtonDblClk(UINT, CPoint) { Default(); }
