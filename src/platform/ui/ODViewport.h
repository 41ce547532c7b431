// The diagram kit's viewport and controller. The viewport shows a CODModel in a host window
// (a view): it draws the model at the host's scroll position, converts between window and model
// coordinates, scrolls a component into view and lays the model out on printer pages. The
// controller edits the model through the mouse, the keyboard and the edit commands: it selects
// components (a click, Ctrl or Shift adding), moves the selected symbols by dragging, draws a
// link from one symbol to another while link mode (command 44538) is on, deletes, cuts, selects
// all, undoes and redoes (a drag and a deletion are each one step of the model's log), and asks
// for a context menu on a right click. Subclasses change the
// editing through the hooks (OnSelectionChange, DeleteComponents, GetContextMenu, KeepNewLink,
// FinishLink).
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ODModel.h"

class CDC;
class CMenu;
class CPrintInfo;
class CWnd;
class CODViewport;
class CCmdUI;
struct AFX_CMDHANDLERINFO;

// The kit's command that switches link drawing on and off.
inline constexpr UINT ID_OD_DRAW_LINK = 44538;
// The kit's command that redraws the diagram.
inline constexpr UINT ID_OD_REDRAW = 44533;

using CODComponentSet = std::vector<CODComponent*>;

class CODController {
public:
    explicit CODController(CODViewport* pViewport);
    virtual ~CODController();
    CODController(const CODController&) = delete;
    CODController& operator=(const CODController&) = delete;

    CODViewport* GetViewport() const { return m_pViewport; }
    CODModel* GetModel() const;
    // The selection set of the model (empty without a model).
    CODSelection& GetSelection() const;

    // ---- editing ---------------------------------------------------------------------------------
    // Replaces the selection by the components (in order) and runs OnSelectionChange with them.
    void Select(const CODComponentSet& comps);
    // Adds or removes one component and runs OnSelectionChange with it.
    void ToggleSelect(CODComponent* pComp);
    void SelectAll();
    void ClearSelection();
    // Deletes the selection through DeleteComponents; TRUE when something went.
    BOOL DeleteSelection();
    BOOL Undo();
    BOOL Redo();
    BOOL IsLinkMode() const { return m_bLinkMode; }
    void SetLinkMode(BOOL bOn) { m_bLinkMode = bOn; }

    // ---- hooks ---------------------------------------------------------------------------------
    // The selection changed; the set holds what was added or removed. The default does nothing.
    virtual void OnSelectionChange(CODComponentSet& changed) {}
    // Makes a delete command for the set, runs it on the model and records it for undo; the
    // command (kept by the model's log), or null when the set is empty.
    virtual CODCommand* DeleteComponents(CODComponentSet& set);
    // The popup menu of a right click (not owned by the caller), or null for none.
    virtual CMenu* GetContextMenu() { return nullptr; }
    // A link the user drew was added to the model.
    virtual void KeepNewLink(CODLinkComponent* pLink) {}
    // The mouse gesture ends; TRUE when it was handled.
    virtual BOOL FinishLink(UINT nFlags, CPoint ptModel);
    // The user changed the model: symbols dragged, components deleted, a change undone or
    // redone. The default does nothing.
    virtual void OnModelChanged() {}

    // ---- input (model coordinates); TRUE when handled ------------------------------------------
    virtual BOOL OnLButtonDown(UINT nFlags, CPoint ptModel);
    virtual BOOL OnMouseMove(UINT nFlags, CPoint ptModel);
    virtual BOOL OnLButtonUp(UINT nFlags, CPoint ptModel);
    // Selects what is under the point (keeping a selection that holds it), then shows the
    // context menu at the screen point; commands go to pOwner.
    virtual BOOL OnRButtonUp(UINT nFlags, CPoint ptModel, CPoint ptScreen, CWnd* pOwner);
    virtual BOOL OnKeyDown(UINT nChar);

    // The edit commands: 57632 clear, 57635 cut, 57642 select all, 57643 undo, 57644 redo,
    // 44538 link mode, 44533 redraw; copy (57634) and paste (57637) are known and do nothing.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    virtual BOOL OnEditClear();
    virtual BOOL OnEditCut();
    virtual BOOL OnEditSelectAll();
    virtual BOOL OnEditUndo();
    virtual BOOL OnEditRedo();
    virtual BOOL OnEditCopy() { return TRUE; }
    virtual BOOL OnEditPaste() { return TRUE; }
    virtual void OnUpdateCommand(CCmdUI* pCmdUI);

    CODViewport* m_pViewport;  // not owned
    BOOL m_bLinkMode = FALSE;

private:
    // The drag that ended as one step of the model's log (nothing when no symbol moved).
    void RecordDrag();
    enum class EDrag { none, move, link };
    EDrag m_drag = EDrag::none;
    CPoint m_ptDown{0, 0};
    CPoint m_ptLast{0, 0};
    CODComponent* m_pLinkSource = nullptr;
    // Where the symbols stood when the drag began.
    CODModel::CPlaces m_dragFrom;
};

class CODViewport {
public:
    CODViewport();
    virtual ~CODViewport();
    CODViewport(const CODViewport&) = delete;
    CODViewport& operator=(const CODViewport&) = delete;

    // The window the viewport draws into and takes input from (not owned).
    BOOL Create(CWnd* pHost);
    CWnd* GetHost() const { return m_pHost; }
    void SetModel(CODModel* pModel) { m_pModel = pModel; }
    CODModel* GetModel() const { return m_pModel; }
    // The controller, made by CreateController on first use and owned by the viewport.
    CODController* GetController();
    virtual void OnInitialUpdate();

    // The model's top-left in window pixels is at -origin; the host sets it as it scrolls.
    void SetOrigin(CPoint pt) { m_ptOrigin = pt; }
    CPoint GetOrigin() const { return m_ptOrigin; }
    CPoint WindowToModel(CPoint pt) const { return CPoint(pt.x + m_ptOrigin.x, pt.y + m_ptOrigin.y); }
    CPoint ModelToWindow(CPoint pt) const { return CPoint(pt.x - m_ptOrigin.x, pt.y - m_ptOrigin.y); }
    // Scrolls the host so that the component is in view (through the host's scroll handler).
    void ScrollToComponent(const CODComponent* pComp);
    // The control point of a component: index 8 the centre, 0 to 7 the corners and edge middles
    // clockwise from the top-left.
    static CPoint GetControlPoint(const CODComponent* pComp, int nIndex);
    // The top-most component at a model point: a symbol, else a label of a symbol or link, else
    // a link within 4 units of its line; null on empty space.
    CODComponent* HitTest(CPoint ptModel) const;

    // Draws the model (a white background first when bErase).
    void Draw(CDC* pDC, BOOL bErase = TRUE) const;
    void Invalidate() const;

    // ---- printing ------------------------------------------------------------------------------
    // Pages of the printer's printable area, at the screen's 96 units per inch.
    void LayoutPages(CDC* pPrinterDC);
    CSize GetPageSize() const { return m_sizePage; }
    int GetPageCount() const;
    // 0 when a component touches the page (the page is part of the diagram), 1 for a blank page.
    int IsPageBlank(int nPage) const;
    // Scales the printer context to model units; the page's part of the model is then drawn by
    // PrintPage.
    void PreparePrinterDC(CDC* pDC) const;
    BOOL PrintPage(CDC* pDC, int nPage) const;

    // Window messages of the host: mouse, keys. TRUE when handled (the host then stops).
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    virtual CODController* CreateController();
    // The controller given by CreateController is owned by the viewport.
    void SetController(CODController* pController) { m_pController.reset(pController); }

private:
    CWnd* m_pHost = nullptr;
    CODModel* m_pModel = nullptr;  // not owned
    std::unique_ptr<CODController> m_pController;
    CPoint m_ptOrigin{0, 0};
    CSize m_sizePage{0, 0};
    int m_nPrinterDpi = 96;
};
