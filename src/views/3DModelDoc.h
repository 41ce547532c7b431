// The documents of the two 3D model windows. Each keeps a small element tree that mirrors the
// subsystems of the imported model: a root "Model Subsystems" (kind 8) with "Plates" and
// "Acoustic Cavities" (kind 9), and one C3DModelSubsystem per plate (types 0-4) or cavity (types
// 5-7) with its display colours and two flags. C3DModelDoc serves the OpenGL model window
// ("ModelView"), C3DModelDoc2 the picking model window ("ModelView2"), which also owns the scene
// of the model. The documents are never modified and never saved.
//
// Other windows highlight subsystems with SelectSubsystems (names of a CHSEASubsystemTable); the
// network window and its chooser reach both documents as an INetworkSelectionTarget, which also
// takes the network's error colours of a result.
#pragma once

#include "app/ProjectWindowDoc.h"
#include "core/MElement.h"
#include "platform/ui/Document.h"
#include "solver/HSEAPowerContribution.h"
#include "views/NetworkSelectionTarget.h"

class C3DModelScene;
class CHSEASubsystemTable;
class CHSEATableData;
class CModelData;
class CModelNodeSet;
class CModelSubsystem;

// The node of one model subsystem: its kind is the subsystem's type code (0-7), its name the
// subsystem's name.
class C3DModelSubsystem : public CMElement, public IContributionMarkNode {
    DECLARE_DYNAMIC(C3DModelSubsystem)
public:
    C3DModelSubsystem(CModelSubsystem* pSubsystem, CMElement* pParent);

    // Marked and filled in the colour (a contribution's rate step).
    void MarkWithColor(const float rgb[3]) override {
        SetFillColor(rgb);
        m_bMarked = 1;
    }
    void MarkHighlighted() override { m_bMarked = 1; }

    CModelSubsystem* GetModelSubsystem() const { return m_pSubsystem; }
    void SetFillColor(const float rgb[3]);
    void SetLineColor(const float rgb[3]);
    const float* GetFillColor() const { return m_fill; }
    const float* GetLineColor() const { return m_line; }

    int m_bMarked = 0;  // highlighted
    int m_bShown = 1;   // the check box of the node's tree item

private:
    CModelSubsystem* m_pSubsystem;  // not owned
    float m_fill[3] = {0.75f, 0.75f, 0.75f};
    float m_line[3] = {0.0f, 0.0f, 0.0f};
};

// What both documents keep: the project document, the model and the subsystem tree.
class C3DModelDocBase : public CDocument, public IProjectWindowDoc, public INetworkSelectionTarget {
    DECLARE_DYNAMIC(C3DModelDocBase)
public:
    ~C3DModelDocBase() override;

    enum { kindRoot = 8, kindGroup = 9 };
    CMElement* GetRoot() const { return m_pRoot; }
    CMElement* GetPlates() const { return m_pPlates; }
    CMElement* GetCavities() const { return m_pCavities; }
    CModelData* GetModelData() const { return m_pModelData; }
    CModelNodeSet* GetNodeSet() const { return m_pNodeSet; }
    COrvaneDoc* GetProjectDoc() const { return m_pProjectDoc; }

    // Every node of both groups, plates first.
    void ClearMarks();
    // The node of the name (exact, case-insensitive, any depth); null when none is a subsystem node.
    C3DModelSubsystem* FindSubsystemNode(LPCTSTR lpszName) const;

    // ---- IProjectWindowDoc --------------------------------------------------------------------
    void SetProjectDoc(COrvaneDoc* pDoc) override { m_pProjectDoc = pDoc; }
    // The imported model (other objects are not taken): SetModelData. The document keeps a
    // reference on it for as long as it shows it.
    void SetElement(CObject* pElement) override;
    virtual int SetModelData(CModelData* pModelData) = 0;
    // Highlights the named subsystems (names without a node are skipped); hint -1 to the views.
    virtual void SelectSubsystems(CHSEASubsystemTable* pNames) = 0;
    // Every open 3D model window highlights the named subsystems (their wave suffixes removed).
    // The subsystem pickers call it when a name is chosen; with no window open it does nothing.
    static void SelectInOpenWindows(const CHSEASubsystemTable& names);

    // ---- INetworkSelectionTarget ----------------------------------------------------------------
    // SelectSubsystems with the table's names.
    void SelectSubsystems(const CHSEASubsystemTable& table) override;
    // Clears every mark, then marks each named subsystem that has a node and fills it with its
    // colour (names without a node are skipped); hint -1 to the views.
    void ColorSubsystems(const std::vector<SSubsystemColor>& colors) override;
    // A click on a data table's cell: every open 3D model window highlights the cell's
    // subsystems (names without their wave suffix). The documents install it as the data
    // table's hook; with no 3D model window open it does nothing.
    static void HighlightTableCell(CHSEATableData* pTable, int nRow, int nColumn, int nPage);

    BOOL SaveModified() override { return TRUE; }
    BOOL IsModified() override { return FALSE; }
    // Save and Save As save the project (the project document answers them).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    C3DModelDocBase();
    // The subsystem and node sets of the model (reported when missing): nodes under the groups
    // for subsystems of types 0-7; FALSE and an empty tree when a set is missing.
    BOOL FillTree(CModelData* pModelData);
    // Holds a reference on the model shown (and its node set), giving back the previous one.
    void KeepModel(CModelData* pModelData);

    COrvaneDoc* m_pProjectDoc = nullptr;
    CModelData* m_pModelData = nullptr;
    CModelNodeSet* m_pNodeSet = nullptr;
    CMElement* m_pRoot;
    CMElement* m_pPlates;
    CMElement* m_pCavities;
};

class C3DModelDoc : public C3DModelDocBase {
    DECLARE_DYNCREATE(C3DModelDoc)
public:
    C3DModelDoc();

    // Fills the tree in the model's order and gives it the default colours.
    int SetModelData(CModelData* pModelData) override;
    using C3DModelDocBase::SelectSubsystems;
    // Marks the named nodes on the default colours, then updates the views (hint -1).
    void SelectSubsystems(CHSEASubsystemTable* pNames) override;
    // Plates: plate fill and line colour; cavities: cavity fill and line colour. Marks stay.
    void ApplyDefaultColors();

    void OnCloseDocument() override;

    float m_plateFill[3] = {1.0f, 1.0f, 0.0f};
    float m_cavityFill[3] = {0.75f, 0.75f, 0.75f};
    float m_lineColor[3] = {0.0f, 0.0f, 0.0f};

protected:
    afx_msg void OnModelOptions();
    DECLARE_MESSAGE_MAP()
};

class C3DModelDoc2 : public C3DModelDocBase {
    DECLARE_DYNCREATE(C3DModelDoc2)
public:
    C3DModelDoc2();
    ~C3DModelDoc2() override;

    // Fills the tree (both groups sorted by name), colours it and builds the scene; the scene
    // builder's result, 0 when a set of the model is missing.
    int SetModelData(CModelData* pModelData) override;
    using C3DModelDocBase::SelectSubsystems;
    // The model colours, then every named node red; the views are updated (hint -1).
    void SelectSubsystems(CHSEASubsystemTable* pNames) override;
    // Plates: the colour of their plate cross section, else the plate fill; cavities: the colour
    // of their fluid, else the cavity fill; lines in the line colour; every node marked. A
    // missing cross-section or material set is reported at the first colouring only.
    void ApplyModelColors();
    // A new empty scene in place of the one held.
    void RebuildScene();
    C3DModelScene* GetScene() const { return m_pScene; }

    void OnCloseDocument() override;

    float m_plateFill[3] = {0.0f, 1.0f, 0.0f};
    float m_cavityFill[3] = {0.75f, 0.75f, 0.75f};
    float m_lineColor[3] = {0.0f, 0.0f, 0.0f};
    static constexpr float kHighlight[3] = {1.0f, 0.0f, 0.0f};
    int m_bShowModel = 1;
    int m_bShowPlates = 1;
    int m_bShowCavities = 1;

private:
    C3DModelScene* m_pScene = nullptr;
    BOOL m_bXSectionsAsked = FALSE;  // the sets' lookups have reported what is missing
    BOOL m_bMaterialsAsked = FALSE;
};
