/*
 * Runs the measurement tree and ties it to the windows beside it: the graph panel, the decay-rate
 * window, the data check and the repeat estimates. A click or key sends the current element to the
 * other views through the document's UpdateAllViews, and many commands act on that same element.
 * Updates that come back rebuild the tree, clear it or take single elements out. Before an element
 * is released, the kHintRemoved update must reach the other views and the graph panel must drop
 * it, since the views keep plain pointers.
 */
#include "measure/dialogs/review/ExpTreeView.h"

#include "expsea/dialogs/DlgDecayRatioMethod.h"

#include "core/GfxUtil.h"
#include "core/MElement.h"
#include "core/SystemContext.h"
#include "expsea/SEAParamElement.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/ExpPv2Check.h"
#include "measure/ExpWindowModel.h"
#include "measure/MeasurePictures.h"
#include "measure/dialogs/acquisition/DaqRepeatEstList.h"
#include "measure/dialogs/acquisition/FormProgress.h"
#include "measure/dialogs/review/GraphView.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiHost.h"
#include "platform/base/StringTable.h"

IMPLEMENT_DYNCREATE(CExpTreeView, CMElementTreeView)

namespace ExpTreeView_cpp {

constexpr COLORREF kImageMask = RGB(0, 128, 128);
constexpr UINT kIdsDeleteProjectData = 1015;
constexpr UINT kIdsDeleteExcitationData = 1017;
constexpr UINT kIdsDeleteSelected = 1014;
constexpr UINT kIdsTextFilter = 7544;
constexpr UINT kIdsNoMeasuringOne = 7691;
constexpr UINT kIdsNoMeasuring = 7492;
constexpr UINT kIdsReadTextTitle = 8961;
constexpr UINT kIdsWriteTextTitle = 8962;
constexpr UINT kIdsReadTextFailed = 8963;
constexpr UINT kIdsTwinsGoToo = 8964;


// The question before deleting measured data; with more than one project it says that the
// same-named data sets of the other projects go too.
BOOL Confirm(CExpDoc* pDoc, const CString& strQuestion) {
    CString s = strQuestion;
    if (pDoc && pDoc->GetProjectCount() > 1)
        s += "\n" + LoadText(kIdsTwinsGoToo, "The data sets of the same name in the other projects of this window are deleted too.");
    return AfxMessageBox(s, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The children of the element, last first.
void ChildrenLastFirst(CMElement* pElement, CMElementList& list) {
    // Counts down, so three children are listed as 2, 1, 0. Null children are left out.
    for (int i = pElement->GetChildCount() - 1; i >= 0; --i)
        if (CMElement* p = pElement->GetChild(i)) list.Add(p);
}

// The measurement document's current element is the one of its tree.
const bool g_bCurrentElementHook = [] {
    // The lambda runs once during static initialisation and installs the hook, so the document
    // reaches the tree through a function pointer. The first tree among the document's views
    // answers; a null document or one without a tree gives null.
    CExpDoc::Hooks().pGetCurrentElement = [](CExpDoc* pDoc) -> CMElement* {
        for (POSITION pos = pDoc ? pDoc->GetFirstViewPosition() : nullptr; pos;)
            if (auto* pTree = dynamic_cast<CExpTreeView*>(pDoc->GetNextView(pos))) return pTree->GetCurrentElement();
        return nullptr;
    };
    return true;
}();

}  // namespace ExpTreeView_cpp

// Commands come paired with an update handler that decides whether they are enabled; the data
// check and the display options share OnUpdateAlways. Through kMsgDecayRate and kMsgCompareLP the
// windows opened from here report their closing, so that the tree can drop or close them.
BEGIN_MESSAGE_MAP(CExpTreeView, CMElementTreeView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DROPFILES()
    ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, &CExpTreeView::OnBeginLabelEdit)
    ON_MESSAGE(CExpTreeView::kMsgGraphRedraw, &CExpTreeView::OnGraphRedraw)
    ON_MESSAGE(CExpTreeView::kMsgHideGraph, &CExpTreeView::OnHideGraph)
    ON_MESSAGE(CExpTreeView::kMsgDecayRate, &CExpTreeView::OnDecayRateClosed)
    ON_MESSAGE(CExpTreeView::kMsgCompareLP, &CExpTreeView::OnCompareLPClosed)
    ON_COMMAND(CExpTreeView::kCmdDecayWindow, &CExpTreeView::OnDecayWindow)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdDecayWindow, &CExpTreeView::OnUpdateDecayWindow)
    ON_COMMAND(CExpTreeView::kCmdCompareLP, &CExpTreeView::OnCompareLP)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdCompareLP, &CExpTreeView::OnUpdateCompareLP)
    ON_COMMAND(CExpTreeView::kCmdDelete, &CExpTreeView::OnDelete)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdDelete, &CExpTreeView::OnUpdateDelete)
    ON_COMMAND(CExpTreeView::kCmdWriteText, &CExpTreeView::OnWriteText)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdWriteText, &CExpTreeView::OnUpdateWriteText)
    ON_COMMAND(CExpTreeView::kCmdReadText, &CExpTreeView::OnReadText)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdReadText, &CExpTreeView::OnUpdateReadText)
    ON_COMMAND(CExpTreeView::kCmdProperties, &CExpTreeView::OnProperties)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdProperties, &CExpTreeView::OnUpdateProperties)
    ON_COMMAND(CExpTreeView::kCmdTransferReport, &CExpTreeView::OnTransferReport)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdTransferReport, &CExpTreeView::OnUpdateTransferReport)
    ON_COMMAND(CExpTreeView::kCmdStart, &CExpTreeView::OnStartAcquisition)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdStart, &CExpTreeView::OnUpdateStartAcquisition)
    ON_COMMAND(CExpTreeView::kCmdGainSetting, &CExpTreeView::OnGainSetting)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdGainSetting, &CExpTreeView::OnUpdateGainSetting)
    ON_COMMAND(CExpTreeView::kCmdAcquisitionConfig, &CExpTreeView::OnAcquisitionConfig)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdAcquisitionConfig, &CExpTreeView::OnUpdateAcquisitionConfig)
    ON_COMMAND(CExpTreeView::kCmdRepeatEstimates, &CExpTreeView::OnRepeatEstimates)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdRepeatEstimates, &CExpTreeView::OnUpdateRepeatEstimates)
    ON_WM_TIMER()
    ON_MESSAGE(0x2404, &CExpTreeView::OnAcqStarted)
    ON_MESSAGE(0x2405, &CExpTreeView::OnAcqStopped)
    ON_MESSAGE(0x2402, &CExpTreeView::OnImpactRecord)
    ON_MESSAGE(0x2403, &CExpTreeView::OnContinuousRecord)
    ON_MESSAGE(0x1452, &CExpTreeView::OnProgressAction)
    ON_MESSAGE(0x240a, &CExpTreeView::OnProgressLine)
    ON_MESSAGE(5279, &CExpTreeView::OnRepeatEstimateHide)
    ON_COMMAND(CExpTreeView::kCmdDataCheck, &CExpTreeView::OnDataCheck)
    ON_COMMAND(CExpTreeView::kCmdDisplayOptions, &CExpTreeView::OnDisplayOptions)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdDataCheck, &CExpTreeView::OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(CExpTreeView::kCmdDisplayOptions, &CExpTreeView::OnUpdateAlways)
END_MESSAGE_MAP()

CExpTreeView::CExpTreeView() = default;

// OnDestroy only takes away the panel's window; the object itself is freed here.
CExpTreeView::~CExpTreeView() { delete m_pGraphPanel; }

CExpDoc* CExpTreeView::GetDocument() const { return dynamic_cast<CExpDoc*>(m_pDocument); }

// A step that fails returns -1, which makes the creation of the window fail. The base class comes
// first, because the tree control must exist before its style and image list can be set.
int CExpTreeView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMElementTreeView::OnCreate(lpCreateStruct) == -1) return -1;
    // TVS_EDITLABELS allows label editing for the whole tree; OnBeginLabelEdit narrows it down.
    GetTreeCtrl().ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS);
    DragAcceptFiles(TRUE);
    if (!m_Images.Create(IDB_IMAGES, 16, 1, ExpTreeView_cpp::kImageMask)) return -1;
    GetTreeCtrl().SetImageList(&m_Images, TVSIL_NORMAL);
    m_pGraphPanel = new CGraphView(this);
    if (!m_pGraphPanel->CreatePanel()) return -1;
    if (!CreateAcquisition()) return -1;
    return 0;
}

void CExpTreeView::OnDestroy() {
    CloseDecayWindow();
    DestroyAcquisition();
    if (m_pGraphPanel && m_pGraphPanel->GetSafeHwnd()) m_pGraphPanel->DestroyWindow();
    CMElementTreeView::OnDestroy();
}

void CExpTreeView::BuildTree() {
    CExpDoc* pDoc = GetDocument();
    // The base class version is called by name: a rebuild empties only the tree, while this
    // class's ClearTree would also close the decay-rate window and the data check and hide the
    // graph.
    CMElementTreeView::ClearTree();
    m_ItemTable.AttachRoot(&GetTreeCtrl());
    if (!pDoc) return;
    const BOOL bModified = pDoc->IsModified();
    for (int i = 0; i < pDoc->GetProjectCount(); ++i) {
        CExpProject* pProject = pDoc->GetProjects().GetAt(i);
        InsertElement(pProject, bModified);
        ExpandElement(pProject);
    }
    if (pDoc->GetProjectCount() > 0) SelectElement(pDoc->GetProjects().GetAt(0));
}

void CExpTreeView::OnInitialUpdate() {
    CMElementTreeView::OnInitialUpdate();
    BuildTree();
    CExpDoc* pDoc = GetDocument();
    if (pDoc && !pDoc->IsMeasuringAllowed()) {
        // A single project whose m_bOptionsEditable is 1 gets message 7691; anything else, such as
        // two projects, gets 7492.
        const bool bOne = pDoc->GetProjectCount() == 1 && pDoc->GetProjects().GetAt(0)->m_bOptionsEditable == 1;
        const UINT nID = bOne ? ExpTreeView_cpp::kIdsNoMeasuringOne : ExpTreeView_cpp::kIdsNoMeasuring;
        GetSystemContext().ShowMessage(
            nID, LoadText(nID, bOne ? "This experiment was measured before its experiment set: it can be viewed, not measured."
                                                 : "Measuring is not possible in this window; the measured data can be viewed."));
    }
    if (pDoc && !pDoc->IsIdle()) RunAcquisitionConfig();
}

// Removal is handled first and returns early, since a rebuild at that moment could insert the
// element again. Without an element only the rebuild and clear hints have an effect; with one, the
// other hints rebuild the tree and select that element.
void CExpTreeView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
    auto* pElement = dynamic_cast<CMElement*>(pHint);
    if (lHint == CExpDoc::kHintRemoved) {
        // The element is about to be released: its items and the panel's hold on it go first.
        if (pElement) {
            RemoveElementItems(pElement);
            DataCheckElementRemoved();
            if (m_pGraphPanel && m_pGraphPanel->GetElement() == pElement) {
                HideGraph();
                m_pGraphPanel->SetElement(nullptr);
            }
            // Done after the items are gone, so that the removed element is not picked again
            // through the selection.
            if (m_pCurrentElement == pElement) m_pCurrentElement = SelectedOrTop();
        }
        return;
    }
    if (!pElement) {
        if (lHint == CExpDoc::kHintRebuild) BuildTree();
        if (lHint == CExpDoc::kHintClearTree) ClearTree();
        return;
    }
    // BuildTree leaves the first project selected, so the wanted element has to be selected after
    // it.
    BuildTree();
    SelectElement(pElement);
    // A new element (the SEA results of a calculation, a pictures folder) shows its children.
    if (lHint == CExpDoc::kHintAdded) ExpandElement(pElement);
    if (auto* pExc = dynamic_cast<CExcitation*>(pElement))
        if (m_pDecayWindow) m_pDecayWindow->SetElement(pExc);
    FollowShownEstimate(pElement);
}

// Every window beside the tree that shows a measured element lets go of it: the acquisition
// starts again from the first excitation.
void CExpTreeView::ClearTree() {
    // The index is reset in the view and in the acquisition object together, so that both start
    // again at the same excitation.
    m_nAcquisitionIndex = 0;
    if (m_pAcquisition) m_pAcquisition->SetIndex(0);
    HideGraph();
    if (m_pGraphPanel) {
        m_pGraphPanel->SetElement(nullptr);
        m_pGraphPanel->SetProject(nullptr, nullptr);
    }
    if (m_pProgress && m_pProgress->GetSafeHwnd()) m_pProgress->ShowWindow(SW_HIDE);
    CloseDataCheck();
    CloseDecayWindow();
    // The repeat estimates are those of the excitations at the index.
    CDaqRepeatEstList::Close();
    m_pShownEstimate = nullptr;
    CMElementTreeView::ClearTree();
}

BOOL CExpTreeView::DeleteElements(CMElementList& list) {
    CExpDoc* pDoc = GetDocument();
    // The list is copied into vectors because FilterDeletion works on those. What is in elements
    // after that call is announced to the views, dropped from the panel and at last deleted by the
    // base class.
    std::vector<CMElement*> elements;
    for (int i = 0; i < list.GetCount(); ++i) elements.push_back(list.GetAt(i));
    std::vector<CExpProject*> projects;
    if (pDoc)
        for (int i = 0; i < pDoc->GetProjectCount(); ++i) projects.push_back(pDoc->GetProjects().GetAt(i));
    ExpWindowModel::FilterDeletion(projects, elements);
    CMElementList filtered;
    for (CMElement* p : elements) filtered.Add(p);
    // The other panes let go of what is deleted before it is released.
    if (pDoc)
        for (CMElement* p : elements) pDoc->UpdateAllViews(this, CExpDoc::kHintRemoved, p);
    // The tree is the sender above and gets no update itself, so its panel is handled here. The
    // walk from the panel's element to the root also finds a deleted ancestor: deleting a data set
    // clears a panel that shows something below it.
    if (m_pGraphPanel)
        for (CMElement* p : elements)
            for (CMElement* q = m_pGraphPanel->GetElement(); q; q = q->GetParent())
                if (q == p) {
                    HideGraph();
                    m_pGraphPanel->SetElement(nullptr);
                    break;
                }
    return CMElementTreeView::DeleteElements(filtered);
}

// ---- the graph panel ----------------------------------------------------------------------------------

void CExpTreeView::HideGraph() {
    // The flag must follow the window's state: ShowGraphFor shows the panel only when it is FALSE,
    // and OnGraphRedraw forwards only when it is TRUE.
    if (m_pGraphPanel && m_pGraphPanel->GetSafeHwnd()) m_pGraphPanel->ShowWindow(SW_HIDE);
    m_bGraphShown = FALSE;
}

void CExpTreeView::ShowGraphFor(CMElement* pElement) {
    if (!m_pGraphPanel || !m_pGraphPanel->GetSafeHwnd()) return;
    // An SEA project or a response element leaves the panel as it is, shown or hidden. The last
    // branch below hides it for the remaining elements and for null.
    if (dynamic_cast<CSEAProject*>(pElement) || (pElement && pElement->GetID() == kKindSEAResponse)) return;
    if (auto* pParam = dynamic_cast<CSEAParamElement*>(pElement)) {
        CExpDoc* pDoc = GetDocument();
        CExpProject* pProject = pDoc ? pDoc->GetProject(-1) : nullptr;
        m_pGraphPanel->SetElement(pParam);
        m_pGraphPanel->SetProject(pProject, pProject ? pProject->GetSEAProject() : nullptr);
    } else if (auto* pCheck = dynamic_cast<CExpPv2Check*>(pElement)) {
        m_pGraphPanel->SetElement(pCheck);
    } else {
        HideGraph();
        return;
    }
    // One of the casts above succeeded, so the element is not null here. The panel gets its
    // content before it is made visible; one that is already visible is only redrawn.
    m_pGraphPanel->SendMessage(CGraphView::kMsgRedraw, static_cast<WPARAM>(pElement->GetID()), 0);
    if (!m_bGraphShown) {
        m_pGraphPanel->ShowWindow(SW_SHOW);
        m_bGraphShown = TRUE;
    }
}

LRESULT CExpTreeView::OnGraphRedraw(WPARAM wParam, LPARAM lParam) {
    if (m_bGraphShown && m_pGraphPanel) m_pGraphPanel->SendMessage(CGraphView::kMsgRedraw, wParam, lParam);
    return 0;
}

LRESULT CExpTreeView::OnHideGraph(WPARAM, LPARAM) {
    HideGraph();
    return 0;
}

// ---- mouse and keys ---------------------------------------------------------------------------------

void CExpTreeView::ElementClicked(CMElement* pElement) {
    // The hint -1 carries no index; the data view takes its index only from hints of 0 or more.
    if (CDocument* pDoc = GetDocument()) pDoc->UpdateAllViews(this, -1, pElement);
    ShowGraphFor(pElement);
    if (auto* pExc = dynamic_cast<CExcitation*>(pElement))
        if (m_pDecayWindow) m_pDecayWindow->SetElement(pExc);
}

// ---- the decay-rate window and the loading-point comparison ------------------------------------

CExcitation* CExpTreeView::DecayWindowExcitation() const {
    // Gives the current excitation only if its experiment has type 0 and it has at least one data
    // set; a missing project or experiment gives null. Both the command and its update handler
    // rest on this test.
    auto* pExc = dynamic_cast<CExcitation*>(m_pCurrentElement);
    const CExpProject* pProject = pExc ? pExc->GetProject() : nullptr;
    const CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    return pExp && pExp->GetExpType() == 0 && pExc->GetDataSetCount() > 0 ? pExc : nullptr;
}

CDlgDecayRatioMethod* CExpTreeView::OpenDecayWindow() {
    CExcitation* pExc = DecayWindowExcitation();
    // Only one decay-rate window is open at a time: while there is one, the call changes nothing
    // and returns null.
    if (!pExc || m_pDecayWindow) return nullptr;
    m_pDecayWindow = CDlgDecayRatioMethod::Make(GetDocument(), this);
    if (!m_pDecayWindow) return nullptr;
    m_pDecayWindow->SetElement(pExc);
    m_pDecayWindow->ShowWindow(SW_SHOW);
    return m_pDecayWindow;
}

void CExpTreeView::CloseDecayWindow() {
    if (!m_pDecayWindow) return;
    CDlgDecayRatioMethod* pWindow = m_pDecayWindow;
    // The member is cleared before the window is destroyed, so a message sent during the
    // destruction finds it null and a nested call returns at the top.
    m_pDecayWindow = nullptr;
    if (pWindow->GetSafeHwnd()) pWindow->DestroyWindow();
}

void CExpTreeView::OnDecayWindow() { OpenDecayWindow(); }

void CExpTreeView::OnUpdateDecayWindow(CCmdUI* pCmdUI) {
    pCmdUI->Enable(DecayWindowExcitation() && !m_pDecayWindow);
}

LRESULT CExpTreeView::OnDecayRateClosed(WPARAM wParam, LPARAM) {
    // The first case must not go through CloseDecayWindow, which would touch the dead window; any
    // other value still needs the window destroyed.
    if (wParam == CDlgDecayRatioMethod::kDecayRateGone)
        m_pDecayWindow = nullptr;  // destroyed already, with its owner or otherwise
    else
        CloseDecayWindow();
    return 0;
}

CWnd* CExpTreeView::OpenComparison() {
    auto* pExc = dynamic_cast<CExcitation*>(m_pCurrentElement);
    return pExc ? pExc->OpenComparison(this) : nullptr;
}

void CExpTreeView::OnCompareLP() { OpenComparison(); }

void CExpTreeView::OnUpdateCompareLP(CCmdUI* pCmdUI) {
    auto* pExc = dynamic_cast<CExcitation*>(m_pCurrentElement);
    const CExpProject* pProject = pExc ? pExc->GetProject() : nullptr;
    const CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    // The comparison is open to every experiment type but 2, while the decay-rate window needs
    // type 0. Both need a data set.
    pCmdUI->Enable(pExc && pExc->GetDataSetCount() > 0 && pExp && pExp->GetExpType() != 2);
}

LRESULT CExpTreeView::OnCompareLPClosed(WPARAM wParam, LPARAM) {
    // The excitation is looked up among the document's projects before it is used.
    auto* pWanted = reinterpret_cast<CExcitation*>(wParam);
    CExpDoc* pDoc = GetDocument();
    // The search compares addresses only. A pointer that matches no child of a project is never
    // followed, and the message has no effect.
    for (int i = 0; pDoc && pWanted && i < pDoc->GetProjectCount(); i++) {
        CExpProject* pProject = pDoc->GetProjects().GetAt(i);
        for (int j = 0; pProject && j < pProject->GetChildCount(); j++)
            if (pProject->GetChild(j) == pWanted) {
                pWanted->CloseComparison();
                // The switches set in the comparison hold for the other runs of the window too.
                pDoc->PropagateOptions(pProject);
                return 0;
            }
    }
    return 0;
}

void CExpTreeView::OnLButtonDown(UINT nFlags, CPoint point) {
    CMElementTreeView::OnLButtonDown(nFlags, point);
    // When the click hits no element the current one is kept, and it is sent to the views again.
    if (CMElement* pClicked = GetClickedElement()) m_pCurrentElement = pClicked;
    ElementClicked(m_pCurrentElement);
}

void CExpTreeView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    CMElementTreeView::OnKeyUp(nChar, nRepCnt, nFlags);
    // With the decay window open the view updates itself too, so that the window follows.
    if (CDocument* pDoc = GetDocument()) pDoc->UpdateAllViews(m_pDecayWindow ? nullptr : this, -1, m_pCurrentElement);
}

void CExpTreeView::OnLButtonDblClk(UINT, CPoint point) {
    auto* pPicture = dynamic_cast<CPictureElement*>(GetItemElement(HitTestItem(point)));
    if (pPicture) pPicture->ShowWindow();
}

void CExpTreeView::OnDropFiles(HDROP hDropInfo) {
    CExpDoc* pDoc = GetDocument();
    const UINT n = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n && pDoc; ++i) {
        // With a null buffer DragQueryFile gives the length without the closing null, hence the +
        // 1: a path of 20 characters needs a buffer of 21.
        std::vector<char> buf(DragQueryFile(hDropInfo, i, nullptr, 0) + 1);
        DragQueryFile(hDropInfo, i, buf.data(), static_cast<UINT>(buf.size()));
        if (CPictureElement* pPicture = pDoc->AddPicture(buf.data())) InsertElement(pPicture, TRUE);
    }
    // Frees the memory of the drop. It stands outside the loop, so it happens without a document
    // too.
    DragFinish(hDropInfo);
    if (CPicturesFolder* pFolder = pDoc ? pDoc->GetPicturesFolder() : nullptr) ExpandElement(pFolder);
}

void CExpTreeView::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pInfo = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    // A result of 0 allows the edit and 1 cancels it, so only the labels of pictures can be
    // changed.
    const bool bPicture = pInfo && dynamic_cast<CPictureElement*>(GetItemElement(pInfo->item.hItem));
    *pResult = bPicture ? 0 : 1;
}

// ---- deleting -----------------------------------------------------------------------------------------

BOOL CExpTreeView::DeleteCurrent() {
    using namespace ExpTreeView_cpp;
    // What is deleted depends on the current element: a project or an excitation loses its
    // measured data but stays itself, an SEA parameter element goes without a question, and
    // otherwise the selected items go. A missing element, a document that does not allow
    // measuring, or a No returns FALSE with nothing deleted.
    CExpDoc* pDoc = GetDocument();
    CMElement* pCurrent = m_pCurrentElement;
    if (!pDoc || !pCurrent || !pDoc->IsMeasuringAllowed()) return FALSE;
    // Hidden before the question is asked, so the graph is gone even if the answer is No.
    HideGraph();
    CMElementList list;
    if (auto* pProject = dynamic_cast<CExpProject*>(pCurrent)) {
        CString s;
        s.Format(LoadText(kIdsDeleteProjectData, "Delete all measured data of %s?"), pProject->GetName().GetString());
        if (!Confirm(pDoc, s)) return FALSE;
        // The excitations are passed over and only their children are listed: two excitations with
        // three data sets each give six entries.
        for (int e = 0; e < pProject->GetChildCount(); ++e)
            if (auto* pExcitation = dynamic_cast<CExcitation*>(pProject->GetChild(e))) ChildrenLastFirst(pExcitation, list);
    } else if (auto* pExcitation = dynamic_cast<CExcitation*>(pCurrent)) {
        CString s;
        s.Format(LoadText(kIdsDeleteExcitationData, "Delete all measured data of %s?"), pExcitation->GetName().GetString());
        if (!Confirm(pDoc, s)) return FALSE;
        ChildrenLastFirst(pExcitation, list);
    } else if (dynamic_cast<CSEAParamElement*>(pCurrent)) {
        // The modified state is saved here and put back at the end, so deleting this element does
        // not mark the document as changed.
        const BOOL bModified = pDoc->IsModified();
        // The order matters: the views and the panel let go while the element still exists, then
        // it is deleted, and only then are the views sent the new current element.
        pDoc->UpdateAllViews(this, CExpDoc::kHintRemoved, pCurrent);
        if (m_pGraphPanel) m_pGraphPanel->SetElement(nullptr);
        const BOOL bDone = DeleteElement(pCurrent);
        pDoc->UpdateAllViews(this, -1, m_pCurrentElement);
        pDoc->SetModifiedFlag(bModified);
        return bDone;
    } else {
        if (!Confirm(pDoc, LoadText(kIdsDeleteSelected, "Delete the selected items?"))) return FALSE;
        GetSelectedElements(list);
    }
    BOOL bDone = FALSE;
    {
        // The lock covers the deletion alone; the block ends it before the estimates and the views
        // are brought up to date.
        CGlobalLock lock;
        bDone = DeleteElements(list);
    }
    pDoc->RefreshRepeatEstimates();
    pDoc->UpdateAllViews(this, -1, m_pCurrentElement);
    return bDone;
}

void CExpTreeView::OnDelete() {
    DeleteCurrent();
    // Runs whatever DeleteCurrent returned, also after a No.
    RefreshDataCheck();
}

void CExpTreeView::OnUpdateDelete(CCmdUI* pCmdUI) {
    CExpDoc* pDoc = GetDocument();
    pCmdUI->Enable(pDoc && pDoc->IsMeasuringAllowed() && m_pCurrentElement &&
                   ExpWindowModel::IsDeleteOffered(m_pCurrentElement->GetID()));
}

// ---- text -------------------------------------------------------------------------------------------------

int CExpTreeView::WriteSelectedText(LPCTSTR lpszPath) {
    CMElementList selected;
    GetSelectedElements(selected);
    std::vector<CMElement*> elements;
    for (int i = 0; i < selected.GetCount(); ++i) {
        // A null entry ends the call with 0 before the file is opened, because modeCreate would
        // empty an existing file. A file that cannot be opened gives -1, otherwise the writer's
        // result is returned.
        if (!selected.GetAt(i)) return 0;
        elements.push_back(selected.GetAt(i));
    }
    CFile file;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite)) return -1;
    CWaitCursor wait;
    CArchive ar(&file, CArchive::store);
    const int n = ExpWindowModel::WriteDataSetsText(ar, elements);
    // Closing the archive flushes its buffer into the file, which must still be open; the file
    // closes itself on leaving the function.
    ar.Close();
    return n;
}

int CExpTreeView::ReadText(LPCTSTR lpszPath) {
    auto* pExcitation = dynamic_cast<CExcitation*>(m_pCurrentElement);
    // Data sets can only be read into an excitation; with any other current element the file is
    // not even opened.
    if (!pExcitation) return 0;
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead)) return -1;
    CWaitCursor wait;
    CArchive ar(&file, CArchive::load);
    bool bFailed = false;
    const int n = ExpWindowModel::ReadDataSetsText(pExcitation, ar, bFailed);
    if (bFailed)
        GetSystemContext().ShowMessage(ExpTreeView_cpp::kIdsReadTextFailed,
                                       LoadText(ExpTreeView_cpp::kIdsReadTextFailed, "The text file could not be read as measured data."));
    // Done after a failure too, so the tree follows whatever the excitation holds by then.
    InsertElement(pExcitation, TRUE);
    return n;
}

void CExpTreeView::OnWriteText() {
    using namespace ExpTreeView_cpp;
    CFileDialog dlg(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LoadText(kIdsTextFilter, "Text files (*.txt)|*.txt||"));
    // lpstrTitle holds only a pointer, so the string must live until DoModal has returned.
    const CString strTitle = LoadText(kIdsWriteTextTitle, "Write Data Sets");
    dlg.m_ofn.lpstrTitle = strTitle.GetString();
    if (dlg.DoModal() != IDOK) return;
    WriteSelectedText(dlg.GetPathName());
}

void CExpTreeView::OnUpdateWriteText(CCmdUI* pCmdUI) {
    // Looks at the current element only, while WriteSelectedText writes the whole selection.
    pCmdUI->Enable(m_pCurrentElement && m_pCurrentElement->GetID() == ExpWindowModel::kKindDataSet);
}

void CExpTreeView::OnReadText() {
    using namespace ExpTreeView_cpp;
    CFileDialog dlg(TRUE, "txt", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, LoadText(kIdsTextFilter, "Text files (*.txt)|*.txt||"));
    const CString strTitle = LoadText(kIdsReadTextTitle, "Read Data Sets");
    dlg.m_ofn.lpstrTitle = strTitle.GetString();
    if (dlg.DoModal() != IDOK) return;
    ReadText(dlg.GetPathName());
}

void CExpTreeView::OnUpdateReadText(CCmdUI* pCmdUI) {
    const int nKind = m_pCurrentElement ? m_pCurrentElement->GetID() : -1;
    pCmdUI->Enable(nKind == ExpWindowModel::kKindTapping || nKind == ExpWindowModel::kKindDataSetExcitation);
}

// ---- report and later commands ----------------------------------------------------------------------

void CExpTreeView::OnProperties() {
    if (CExpDoc* pDoc = GetDocument()) pDoc->ShowProperties(GetCurrentElement());
}

void CExpTreeView::OnUpdateProperties(CCmdUI* pCmdUI) {
    CExpDoc* pDoc = GetDocument();
    pCmdUI->Enable(pDoc && pDoc->CanShowProperties(GetCurrentElement()));
}

void CExpTreeView::OnTransferReport() {
    CExpDoc* pDoc = GetDocument();
    CExpProject* pProject = pDoc ? pDoc->GetProject(-1) : nullptr;
    if (!pProject) return;
    CWaitCursor wait;
    GetSystemContext().Output(ExpWindowModel::TransferFunctionReport(pProject));
}

void CExpTreeView::OnUpdateTransferReport(CCmdUI* pCmdUI) {
    CExpDoc* pDoc = GetDocument();
    // The command is offered only when the project has an impact source; OnTransferReport itself
    // checks just that there is a project.
    pCmdUI->Enable(pDoc && ExpWindowModel::HasImpactSource(pDoc->GetProject(-1)));
}

