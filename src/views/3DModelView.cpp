/*
 * Draws the plates and cavities of the model document through one OpenGL display list and runs the
 * dialogs that change how they look. Shown flags, marks and colours are fixed into the list when
 * it is compiled, so a change to them appears only after RebuildDisplayList, which OnUpdate calls.
 * The dialogs work on copies: the lighting sheet's pages keep their values until ApplyToView
 * writes them to the view, and the option dialog's fields are written back by OnModelOptions after
 * OK. Both then call UpdateAllViews, which leads back to OnUpdate.
 */
#include "views/3DModelView.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>

#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "import/ModelFace.h"
#include "import/ModelSubsystem.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Edit.h"
#include "platform/ui/SliderCtrl.h"
#include "views/3DModelDoc.h"
#include "views/ModelFaceDrawing.h"

namespace {

constexpr UINT kCmdLighting = 2137;
constexpr UINT kCmdModelOptions = 2084;
constexpr UINT kMsgPageApply = 2024;
// Index r in these three arrays is one row of a lighting page, so the edit, slider and label at
// the same index belong together.
constexpr UINT kEditIds[3] = {4566, 4567, 4568};
constexpr UINT kSliderIds[3] = {4569, 4570, 4571};
constexpr UINT kLabelIds[3] = {4346, 4354, 4355};
constexpr UINT kCheckAxes = 4575, kEditRadius = 4580;
constexpr UINT kPickBackground = 4576, kPickPlate = 4577, kPickCavity = 4578, kPickLine = 4579;
constexpr UINT kSheetTitle = 7297, kPagePosition = 7290, kPageLight = 7295, kPageMaterial = 7296;

void Grey(float level, GLfloat out[4]) { out[0] = out[1] = out[2] = level, out[3] = 1.0f; }

// The fill of a plate that is not marked.
constexpr float kUnmarkedPlateFill[3] = {0.85f, 0.85f, 0.85f};

} // namespace

// ---- view --------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(C3DModelView, COpenGLView)

BEGIN_MESSAGE_MAP(C3DModelView, COpenGLView)
    ON_COMMAND(kCmdLighting, &C3DModelView::OnLighting)
END_MESSAGE_MAP()

C3DModelView::C3DModelView() = default;

C3DModelView::~C3DModelView() = default;

// Null when no document is attached or it is of another class; callers test for that.
C3DModelDoc* C3DModelView::GetDocument() const { return dynamic_cast<C3DModelDoc*>(m_pDocument); }

void C3DModelView::OnUpdate(CView*, LPARAM lHint, CObject*) {
    // Drawn while the project holds its analytical model; a missing model is reported once.
    C3DModelDoc* pDoc = GetDocument();
    COrvaneDoc* pProjectDoc = pDoc ? pDoc->GetProjectDoc() : nullptr;
    if (pProjectDoc) {
        CHSEAProject* pProject = pProjectDoc->GetProject();
        // With no project or no model data the function leaves early and the list compiled before
        // stays in use. A view whose document has no project document skips this test and is
        // rebuilt.
        if (!pProject || !pProject->GetASEAModelData(!m_bMissingReported)) {
            m_bMissingReported = TRUE;
            return;
        }
    }
    m_bMissingReported = FALSE;
    RebuildDisplayList();
    // The hint decides whether the background is erased: the option dialog sends -1 (no erase),
    // the lighting sheet sends 0 (erase).
    Invalidate(lHint >= 0);
}

void C3DModelView::SetupLighting() {
    GLfloat ambient[4], diffuse[4], specular[4];
    Grey(m_lightAmbient, ambient);
    Grey(m_lightDiffuse, diffuse);
    Grey(m_lightSpecular, specular);
    // The fourth component 0 makes this a directional light, so only the direction counts: (-100,
    // 100, 100) lights the scene exactly as (-1, 1, 1) would. OpenGL transforms it by the
    // modelview matrix current at this call.
    const GLfloat position[4] = {m_lightPos[0], m_lightPos[1], m_lightPos[2], 0.0f};
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
}

void C3DModelView::SetupMaterial() {
    GLfloat ambient[4], diffuse[4], specular[4];
    Grey(m_materialAmbient, ambient);
    Grey(m_materialDiffuse, diffuse);
    Grey(m_materialSpecular, specular);
    // While this is enabled, the current GL colour drives part of the material, which lets
    // coloured faces keep their colour under lighting.
    glEnable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, m_fShininess);
}

void C3DModelView::RenderScene() {
    // A view updated before it reached the screen had no context to compile its scene in: the
    // scene is compiled at its first frame.
    if (!m_nList || !glIsList(m_nList)) RebuildDisplayList();
    // Tested again because the rebuild can return without a list, when there is no document or the
    // context cannot be made current.
    if (m_nList && glIsList(m_nList)) glCallList(m_nList);
}

void C3DModelView::RebuildDisplayList() {
    C3DModelDoc* pDoc = GetDocument();
    // The context has to be current before any of the gl calls below, including the check and
    // deletion of the old list. On failure the old list and its number are left untouched.
    if (!pDoc || !MakeCurrent()) return;
    if (m_nList && glIsList(m_nList)) glDeleteLists(m_nList, 1);
    m_nList = glGenLists(1);
    glNewList(m_nList, GL_COMPILE);
    // Nothing shown is drawn in the background's colour alone: a shown cavity shows its outline
    // (filled too once marked), a shown plate is filled, in its marked colour or else grey.
    CMElement* pCavities = pDoc->GetCavities();
    for (int i = 0; i < pCavities->GetChildCount(); ++i) {
        auto* p = dynamic_cast<C3DModelSubsystem*>(pCavities->GetChild(i));
        // A null fill makes DrawSubsystem draw outlines only. Children that are not
        // C3DModelSubsystem nodes are passed over.
        if (p && p->m_bShown) DrawSubsystem(p, p->m_bMarked ? p->GetFillColor() : nullptr, p->GetLineColor());
    }
    CMElement* pPlates = pDoc->GetPlates();
    for (int i = 0; i < pPlates->GetChildCount(); ++i) {
        auto* p = dynamic_cast<C3DModelSubsystem*>(pPlates->GetChild(i));
        if (p && p->m_bShown) DrawSubsystem(p, p->m_bMarked ? p->GetFillColor() : kUnmarkedPlateFill, p->GetLineColor());
    }
    glEndList();
}

void C3DModelView::DrawSubsystem(C3DModelSubsystem* pNode, const float* fill, const float* line) {
    CModelSubsystem* pSub = pNode ? pNode->GetModelSubsystem() : nullptr;
    CModelSubsystemSet* pSet = pSub ? pSub->GetSubsystemSet() : nullptr;
    if (!pSet) return;
    C3DModelDoc* pDoc = GetDocument();
    const CModelNodeSet* pNodes = pDoc ? pDoc->GetNodeSet() : nullptr;
    for (int nFace : pSub->GetFaceIDs()) {
        // Subsystems refer to faces by number; a number the set does not know is skipped and the
        // remaining faces are still drawn.
        const CModelFace* pFace = pSet->FindFace(nFace);
        if (!pFace) continue;
        // The last argument says whether fill primitives are wanted. With fill null the plan must
        // contain none, since such a primitive would be given a null colour below.
        for (const CFacePrimitive& prim : PlanFaceDrawing(*pFace, pNodes, fill != nullptr)) {
            // The drawing helpers take arrays of double[3], so an element of prim.vertices must be
            // exactly three packed doubles. An extra member in it would shift every vertex after
            // the first.
            const auto* v = reinterpret_cast<const double(*)[3]>(prim.vertices.data());
            const int n = static_cast<int>(prim.vertices.size());
            const float* colour = prim.fill ? fill : line;
            switch (prim.kind) {
            case CFacePrimitive::polygon: DrawPolygon(n, v, colour); break;
            case CFacePrimitive::strip: DrawStrip(n, v, colour); break;
            case CFacePrimitive::fan: DrawFan(n, v, colour); break;
            case CFacePrimitive::lineLoop: DrawVertices(GL_LINE_LOOP, n, v, colour); break;
            case CFacePrimitive::lineStrip: DrawVertices(GL_LINE_STRIP, n, v, colour); break;
            }
        }
    }
}

void C3DModelView::OnLighting() {
    CPSheetLighting sheet(kSheetTitle, this);
    // The sheet's window is closed by now, so ApplyToView works from the values the pages stored
    // in OnKillActive and OnOK.
    if (sheet.DoModal() == IDOK) sheet.ApplyToView();
}

// ---- the document's option command ---------------------------------------------------------------

void C3DModelDoc::OnModelOptions() {
    C3DModelView* pView = nullptr;
    // Stops at the first C3DModelView; background, axes and radius are read from and written to
    // that view alone, while the other three colours belong to the document.
    for (POSITION pos = GetFirstViewPosition(); pos && !pView;) pView = dynamic_cast<C3DModelView*>(GetNextView(pos));
    if (!pView) return;
    CDlg3DModelOption dlg(pView);
    dlg.m_bShowAxes = pView->m_bShowAxes;
    dlg.m_dSphereRadius = pView->m_dSphereRadius;
    dlg.m_clrBackground = CDlg3DModelOption::ToColorRef(pView->m_background);
    dlg.m_clrPlate = CDlg3DModelOption::ToColorRef(m_plateFill);
    dlg.m_clrCavity = CDlg3DModelOption::ToColorRef(m_cavityFill);
    dlg.m_clrLine = CDlg3DModelOption::ToColorRef(m_lineColor);
    // Nothing has been written to the view or the document up to here, so Cancel needs no undo.
    if (dlg.DoModal() != IDOK) return;
    pView->m_bShowAxes = dlg.m_bShowAxes;
    pView->m_dSphereRadius = dlg.m_dSphereRadius;
    CDlg3DModelOption::FromColorRef(dlg.m_clrBackground, pView->m_background);
    CDlg3DModelOption::FromColorRef(dlg.m_clrPlate, m_plateFill);
    CDlg3DModelOption::FromColorRef(dlg.m_clrCavity, m_cavityFill);
    CDlg3DModelOption::FromColorRef(dlg.m_clrLine, m_lineColor);
    // Follows the colour assignments and comes before UpdateAllViews, because the views compile
    // the nodes' colours into their lists during that update.
    ApplyDefaultColors();
    // InitGL issues GL calls, so it runs only if the view's context can be made current.
    if (pView->MakeCurrent()) pView->InitGL();
    UpdateAllViews(nullptr, -1, nullptr);
}

BEGIN_MESSAGE_MAP(C3DModelDoc, C3DModelDocBase)
    ON_COMMAND(kCmdModelOptions, &C3DModelDoc::OnModelOptions)
END_MESSAGE_MAP()

// ---- lighting pages ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPPageLighting, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageLighting, CPropertyPage)
    ON_WM_HSCROLL()
    ON_EN_CHANGE(4566, &CPPageLighting::OnEditChange)
    ON_EN_CHANGE(4567, &CPPageLighting::OnEditChange)
    ON_EN_CHANGE(4568, &CPPageLighting::OnEditChange)
END_MESSAGE_MAP()

CPPageLighting::CPPageLighting(UINT nIDCaption) : CPropertyPage(IDD, nIDCaption) {}

// A row outside 0 to 2 is ignored. fScale must not be 0, because OnHScroll and ReadEdits divide by
// it. The label text is only stored here, as the page has no window yet; OnInitDialog shows it.
void CPPageLighting::SetRow(int nRow, int nMin, int nMax, int nTick, float fScale, UINT nIDLabel) {
    if (nRow < 0 || nRow > 2) return;
    m_nMin[nRow] = nMin;
    m_nMax[nRow] = nMax;
    m_nTick[nRow] = nTick;
    m_fScale[nRow] = fScale;
    m_strLabel[nRow].LoadString(nIDLabel);
}

BOOL CPPageLighting::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    for (int r = 0; r < 3; ++r)
        if (CWnd* pLabel = GetDlgItem(kLabelIds[r])) pLabel->SetWindowText(m_strLabel[r]);
    return TRUE;
}

// The text carries two decimals and ReadEdits later parses it back, so a slider value of 0.654 is
// shown as 0.65 and becomes 0.65 when the page is left.
void CPPageLighting::ShowValue(int nRow) {
    CString text;
    text.Format("%.2f", m_value[nRow]);
    if (CWnd* pEdit = GetDlgItem(kEditIds[nRow])) pEdit->SetWindowText(text);
}

BOOL CPPageLighting::OnSetActive() {
    for (int r = 0; r < 3; ++r) {
        if (auto* pSlider = dynamic_cast<CSliderCtrl*>(GetDlgItem(kSliderIds[r]))) {
            // The range goes first because a slider limits its position to the current range: 0.6
            // at scale 1000 is position 600, which a default range of 0 to 100 would cut to 100.
            pSlider->SetRange(m_nMin[r], m_nMax[r]);
            pSlider->SetPos(static_cast<int>(m_fScale[r] * m_value[r]));
            pSlider->SetTicFreq(m_nTick[r]);
            pSlider->SetPageSize(m_nTick[r]);
        }
        ShowValue(r);
    }
    return CPropertyPage::OnSetActive();
}

void CPPageLighting::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    constexpr UINT kEndScroll = 8;
    if (nSBCode != kEndScroll) {
        for (int r = 0; r < 3; ++r) {
            auto* pSlider = dynamic_cast<CSliderCtrl*>(GetDlgItem(kSliderIds[r]));
            // The scroll message names its control only by pointer, so the sender is found by
            // comparing addresses; the cast pointer is never used as a scroll bar.
            if (!pSlider || reinterpret_cast<CWnd*>(pScrollBar) != static_cast<CWnd*>(pSlider)) continue;
            // The position is read from the slider, as nPos is filled in only for thumb movements.
            // Position 250 at scale 1000 gives 0.25.
            m_value[r] = static_cast<float>(pSlider->GetPos()) / m_fScale[r];
            ShowValue(r);
        }
    }
    Default();
}

// Only marks the page as changed; half-typed text is not parsed until ReadEdits runs. Setting an
// edit's text from ShowValue raises the same notification, so slider moves mark the page too.
void CPPageLighting::OnEditChange() { SetModified(TRUE); }

void CPPageLighting::ReadEdits() {
    // A page without a window, for example one whose tab was not opened, keeps the values it
    // already has.
    if (!GetSafeHwnd()) return;
    for (int r = 0; r < 3; ++r) {
        CWnd* pEdit = GetDlgItem(kEditIds[r]);
        if (!pEdit) continue;
        CString text;
        pEdit->GetWindowText(text);
        const char* begin = text.GetString();
        char* end = nullptr;
        const double d = std::strtod(begin, &end);
        while (end && (*end == ' ' || *end == '\t')) ++end;
        // Empty text also ends here, since strtod consumes nothing. Trailing blanks are accepted,
        // but "0.5x" is rejected as a whole.
        if (end == begin || (end && *end)) continue;  // not a number: the value stays
        // The limits are the slider's range turned back into values: 0 to 1000 at scale 1000
        // allows 0 to 1, so a typed 1.7 becomes 1. They are sorted below because std::clamp needs
        // its lower bound first, which a negative scale would reverse.
        const float lo = static_cast<float>(m_nMin[r]) / m_fScale[r], hi = static_cast<float>(m_nMax[r]) / m_fScale[r];
        m_value[r] = std::clamp(static_cast<float>(d), std::min(lo, hi), std::max(lo, hi));
    }
}

BOOL CPPageLighting::OnKillActive() {
    // Takes over the typed text before another page is shown, so OnSetActive later displays the
    // limited value.
    ReadEdits();
    return CPropertyPage::OnKillActive();
}

void CPPageLighting::OnOK() {
    ReadEdits();
    CPropertyPage::OnOK();
    // Posted, not sent, so the sheet applies the values only after the current handling is
    // finished. The window test covers a sheet that is not on screen.
    if (m_pLightingSheet && m_pLightingSheet->GetSafeHwnd()) m_pLightingSheet->PostMessage(kMsgPageApply, 0, 0);
}

// ---- lighting sheet ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPSheetLighting, CPropertySheet)

BEGIN_MESSAGE_MAP(CPSheetLighting, CPropertySheet)
    ON_MESSAGE(kMsgPageApply, &CPSheetLighting::OnPageApply)
END_MESSAGE_MAP()

CPSheetLighting::CPSheetLighting(UINT nIDCaption, C3DModelView* pView, CWnd* pParentWnd)
    : CPropertySheet(nIDCaption, pParentWnd), m_pLight(new CPPageLighting(kPageLight)),
      m_pPosition(new CPPageLighting(kPagePosition)), m_pMaterial(new CPPageLighting(kPageMaterial)), m_pView(pView) {
    // The order of these calls is the order of the tabs.
    AddPage(m_pLight);
    AddPage(m_pPosition);
    AddPage(m_pMaterial);
    // The pages hold the view's values from the start, so a sheet used without being shown
    // applies what the view had.
    if (pView) {
        m_pLight->m_value[0] = pView->m_lightAmbient;
        m_pLight->m_value[1] = pView->m_lightDiffuse;
        m_pLight->m_value[2] = pView->m_lightSpecular;
        m_pMaterial->m_value[0] = pView->m_materialAmbient;
        m_pMaterial->m_value[1] = pView->m_materialDiffuse;
        m_pMaterial->m_value[2] = pView->m_materialSpecular;
        std::copy(pView->m_lightPos, pView->m_lightPos + 3, m_pPosition->m_value);
    }
    for (CPPageLighting* p : {m_pLight, m_pMaterial}) {
        // Light and material share ranges and label strings: positions 0 to 1000 stand for 0 to 1,
        // and a tick or page step of 10 is 0.01.
        p->SetRow(0, 0, 1000, 10, 1000.0f, 7291);
        p->SetRow(1, 0, 1000, 10, 1000.0f, 7292);
        p->SetRow(2, 0, 1000, 10, 1000.0f, 7293);
        p->SetSheet(this);
    }
    // At scale 1 the slider moves in whole units, but a typed fraction is kept: 12.5 stays the
    // value while the slider stands at 12.
    m_pPosition->SetRow(0, -100, 100, 10, 1.0f, 7301);
    m_pPosition->SetRow(1, -100, 100, 10, 1.0f, 7302);
    m_pPosition->SetRow(2, -100, 100, 10, 1.0f, 7303);
    m_pPosition->SetSheet(this);
}

CPSheetLighting::~CPSheetLighting() {
    // The sheet made the pages with new and owns them, so the page pointers end with the sheet.
    delete m_pLight;
    delete m_pPosition;
    delete m_pMaterial;
}

BOOL CPSheetLighting::OnInitDialog() { return CPropertySheet::OnInitDialog(); }

// Reached through the message a page posts from its OnOK, while the sheet may still be open; the
// values reach the view without closing it.
LRESULT CPSheetLighting::OnPageApply(WPARAM, LPARAM) {
    ApplyToView();
    return 0;
}

void CPSheetLighting::ApplyToView() {
    if (!m_pView) return;
    // Typed text is read from all three pages before anything is copied, so the view receives the
    // limited numbers. Pages without a window contribute their stored values.
    for (CPPageLighting* p : {m_pLight, m_pPosition, m_pMaterial}) p->ReadEdits();
    m_pView->m_lightAmbient = m_pLight->m_value[0];
    m_pView->m_lightDiffuse = m_pLight->m_value[1];
    m_pView->m_lightSpecular = m_pLight->m_value[2];
    m_pView->m_materialAmbient = m_pMaterial->m_value[0];
    m_pView->m_materialDiffuse = m_pMaterial->m_value[1];
    m_pView->m_materialSpecular = m_pMaterial->m_value[2];
    std::copy(m_pPosition->m_value, m_pPosition->m_value + 3, m_pView->m_lightPos);
    if (CDocument* pDoc = m_pView->GetDocument()) pDoc->UpdateAllViews(nullptr, 0, nullptr);
}

// ---- option dialog -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlg3DModelOption, CDialog)

BEGIN_MESSAGE_MAP(CDlg3DModelOption, CDialog)
    ON_MESSAGE(kMsgColorPicked, &CDlg3DModelOption::OnColorPicked)
END_MESSAGE_MAP()

CDlg3DModelOption::CDlg3DModelOption(CWnd* pParent) : CDialog(IDD, pParent) {}

COLORREF CDlg3DModelOption::ToColorRef(const float rgb[3]) {
    // Components must lie in 0 to 1: 0.85 gives 216.75 and is cut to 216, but 1.01 gives 257,
    // whose low 8 bits are 1, so a slightly too bright component turns almost black.
    auto byte = [](float f) { return static_cast<BYTE>(static_cast<int>(f * 255.0f) & 0xFF); };
    return RGB(byte(rgb[0]), byte(rgb[1]), byte(rgb[2]));
}

// The result lies in 0 to 1, in steps of 1/255. Because ToColorRef truncates, a round trip is not
// exact: 0.85 becomes 216 and returns as about 0.847.
void CDlg3DModelOption::FromColorRef(COLORREF clr, float rgb[3]) {
    rgb[0] = GetRValue(clr) / 255.0f;
    rgb[1] = GetGValue(clr) / 255.0f;
    rgb[2] = GetBValue(clr) / 255.0f;
}

void CDlg3DModelOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kCheckAxes, m_bShowAxes);
    DDX_Text(pDX, kEditRadius, m_dSphereRadius);
    // The range check must directly follow the exchange of its own field, since it applies to the
    // control handled last. The colours are not exchanged here; OnColorPicked stores them as they
    // are chosen.
    DDV_MinMaxDouble(pDX, m_dSphereRadius, 0.0, 0.1);
}

// Returns the address of the field, so one table serves to recognise a colour button, read its
// colour and store a new one. Null means the control is not a colour button.
COLORREF* CDlg3DModelOption::ColorOf(UINT nID) {
    switch (nID) {
    case kPickBackground: return &m_clrBackground;
    case kPickPlate: return &m_clrPlate;
    case kPickCavity: return &m_clrCavity;
    case kPickLine: return &m_clrLine;
    default: return nullptr;
    }
}

BOOL CDlg3DModelOption::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    // Other commands, OK and Cancel among them, must reach the base class below, or the dialog
    // could not be closed with them.
    if (HIWORD(wParam) == BN_CLICKED && ColorOf(nID)) {
        CColorDialog dlg(*ColorOf(nID), 0, this);
        // SendMessage returns only after OnColorPicked has stored the colour, so opening the
        // chooser again starts from the new one. Cancelling leaves the field alone, and the click
        // still counts as handled.
        if (dlg.DoModal() == IDOK) SendMessage(kMsgColorPicked, nID, static_cast<LPARAM>(dlg.GetColor()));
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CDlg3DModelOption::OnColorPicked(WPARAM wParam, LPARAM lParam) {
    // A control id that ColorOf does not know changes nothing.
    if (COLORREF* p = ColorOf(static_cast<UINT>(wParam))) *p = static_cast<COLORREF>(lParam);
    return 0;
}
