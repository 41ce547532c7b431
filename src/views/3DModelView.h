// The OpenGL model window's view, C3DModelView: the faces of the model's subsystems drawn from
// the imported model into one display list, in the colours and with the flags of the subsystem
// nodes of C3DModelDoc. Cavities are drawn when shown and marked; plates when shown, filled only
// when marked. Its light and material are edited with CPSheetLighting (command 2137); the
// document's command 2084 opens CDlg3DModelOption for the background, axes, origin sphere and
// default colours.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"
#include "views/OpenGLView.h"

class C3DModelDoc;
class C3DModelSubsystem;

class C3DModelView : public COpenGLView {
    DECLARE_DYNCREATE(C3DModelView)
public:
    C3DModelView();
    ~C3DModelView() override;

    C3DModelDoc* GetDocument() const;

    void SetupLighting() override;
    void SetupMaterial() override;
    void RenderScene() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    // Compiles the display list of the document's subsystems.
    void RebuildDisplayList();
    // The faces of the node's subsystem, filled in fill (none: outlines only) and outlined in line.
    void DrawSubsystem(C3DModelSubsystem* pNode, const float* fill, const float* line);
    unsigned GetDisplayList() const { return m_nList; }

    float m_lightPos[3] = {-100.0f, 100.0f, 100.0f};
    float m_lightAmbient = 0.6f;
    float m_lightDiffuse = 0.6f;
    float m_lightSpecular = 1.0f;
    float m_materialAmbient = 0.6f;
    float m_materialDiffuse = 0.9f;
    float m_materialSpecular = 1.0f;
    float m_fShininess = 50.0f;

    afx_msg void OnLighting();

protected:
    unsigned m_nList = 0;
    BOOL m_bMissingReported = FALSE;
    DECLARE_MESSAGE_MAP()
};

class CPSheetLighting;

// One page of the lighting sheet: three rows of edit, slider and label.
class CPPageLighting : public CPropertyPage {
    DECLARE_DYNAMIC(CPPageLighting)
public:
    enum { IDD = 5114 };
    explicit CPPageLighting(UINT nIDCaption);

    // Range, tick and scale of a row (slider position = value x scale) and its label.
    void SetRow(int nRow, int nMin, int nMax, int nTick, float fScale, UINT nIDLabel);
    void SetSheet(CPSheetLighting* pSheet) { m_pLightingSheet = pSheet; }
    // Reads the numbers typed into the edits back into the values (kept within the rows'
    // ranges; text that is no number leaves its value).
    void ReadEdits();

    float m_value[3] = {0.0f, 0.0f, 0.0f};
    int m_nMin[3] = {0, 0, 0};
    int m_nMax[3] = {1, 1, 1};
    int m_nTick[3] = {1, 1, 1};
    float m_fScale[3] = {1.0f, 1.0f, 1.0f};
    CString m_strLabel[3];

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;

protected:
    void ShowValue(int nRow);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnEditChange();
    CPSheetLighting* m_pLightingSheet = nullptr;
    DECLARE_MESSAGE_MAP()
};

class CPSheetLighting : public CPropertySheet {
    DECLARE_DYNAMIC(CPSheetLighting)
public:
    CPSheetLighting(UINT nIDCaption, C3DModelView* pView, CWnd* pParentWnd = nullptr);
    ~CPSheetLighting() override;

    BOOL OnInitDialog() override;
    // The pages' values into the view, then the document's views are updated (hint 0).
    void ApplyToView();

    CPPageLighting* m_pLight;
    CPPageLighting* m_pPosition;
    CPPageLighting* m_pMaterial;
    C3DModelView* m_pView;

protected:
    afx_msg LRESULT OnPageApply(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The option dialog: axes shown, sphere radius (0 to 0.1) and four colours, each picked with a
// button that opens the colour chooser and reports with message 0x465 (control id, colour).
class CDlg3DModelOption : public CDialog {
    DECLARE_DYNAMIC(CDlg3DModelOption)
public:
    enum { IDD = 5113 };
    enum { kMsgColorPicked = 0x465 };
    explicit CDlg3DModelOption(CWnd* pParent = nullptr);

    int m_bShowAxes = 1;
    double m_dSphereRadius = 0.1;
    COLORREF m_clrBackground = 0;
    COLORREF m_clrPlate = 0;
    COLORREF m_clrCavity = 0;
    COLORREF m_clrLine = 0;

    // Float colour (0..1) to COLORREF: each component x 255 truncated, its low 8 bits; and back.
    static COLORREF ToColorRef(const float rgb[3]);
    static void FromColorRef(COLORREF clr, float rgb[3]);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnColorPicked(WPARAM wParam, LPARAM lParam);
    COLORREF* ColorOf(UINT nID);
    DECLARE_MESSAGE_MAP()
};
