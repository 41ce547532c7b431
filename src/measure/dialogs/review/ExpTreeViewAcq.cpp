// The acquisition control of the measurement tree view: its commands (start, gain setting,
// acquisition configuration, repeat estimates), the acquisition interface's messages, the
// progress panel's messages and the ready timers. The runs themselves are CExpAcquisition's;
// the view gives them its windows.
#include <cmath>
#include <vector>

#include "core/SoundClips.h"
#include "core/SystemContext.h"
#include "daq/BaseDAQInterface.h"
#include "daq/MultiQBXInterface.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgDAQConfig.h"
#include "daq/dialogs/DlgGainSetting.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpAcquisition.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/dialogs/acquisition/DaqRepeatEstList.h"
#include "measure/dialogs/acquisition/DlgDaqRepeatEst.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "measure/dialogs/acquisition/FormProgress.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiHost.h"

namespace ExpTreeViewAcq_cpp {

// Whether the window is still the repeat-estimate window of an excitation of the document.
BOOL IsEstimateOf(CExpDoc* pDoc, const CWnd* pWnd) {
    // Without this test a null window would match the first excitation that has no estimate yet,
    // because null would equal null. The window pointer is only compared and not followed, so
    // callers use this before they touch a pointer they have kept.
    if (!pDoc || !pWnd) return FALSE;
    for (int i = 0; i < pDoc->GetProjectCount(); i++) {
        CExpProject* pProject = pDoc->GetProject(i);
        for (int j = 0; pProject && j < pProject->GetChildCount(); j++)
            if (auto* pExc = dynamic_cast<CExcitation*>(pProject->GetChild(j)))
                if (pExc->GetRepeatEstimate() == pWnd) return TRUE;
    }
    return FALSE;
}

// What the run shows, through the view's windows.
class CTreeAcqWindows : public IExpAcquisitionWindows {
public:
    // Keeps a plain pointer to the view. The view owns this object through m_pAcqWindows, so the
    // pointer must not be used once the view is gone.
    explicit CTreeAcqWindows(CExpTreeView* pView) : m_pView(pView) {}

    void ShowPanel(BOOL bShow) override {
        CFormProgress* p = m_pView->GetProgressPanel();
        if (!p || !p->GetSafeHwnd()) return;
        p->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
        // UpdateWindow paints the panel at once instead of waiting for the message loop, so it is
        // readable even when the caller goes straight on with longer work.
        if (bShow) {
            p->Invalidate(TRUE);
            p->UpdateWindow();
        }
    }
    // The view also reads this answer as "a run is being shown": ShowRepeatEstimates,
    // FollowShownEstimate and the update of the estimates command choose their path by it.
    BOOL IsPanelVisible() override {
        CFormProgress* p = m_pView->GetProgressPanel();
        return p && p->GetSafeHwnd() && p->IsWindowVisible();
    }
    void SetPanelLine(int nLine, const CString& strText) override {
        if (CFormProgress* p = m_pView->GetProgressPanel()) p->SetLine(nLine, strText);
    }
    void ShowPanelButton(BOOL bNext, BOOL bEnable) override {
        CFormProgress* p = m_pView->GetProgressPanel();
        if (!p) return;
        if (bNext)
            p->ShowNext(TRUE, bEnable);
        else
            p->ShowTrigger(TRUE, bEnable);
    }
    // With no callback given, the timer arrives as WM_TIMER at the view, whose OnTimer hands it on
    // by its id. An id outside the range tested there would not reach the run.
    void StartTimer(UINT nID, UINT nMilliseconds) override { m_pView->SetTimer(nID, nMilliseconds, nullptr); }
    void StopTimer(UINT nID) override { m_pView->KillTimer(nID); }
    void PlayCue(UINT nSoundID) override { PlaySoundClip(nSoundID); }

    // Opens the list on first use and otherwise refreshes the one that is open for index k.
    // Nothing happens when the list cannot be opened.
    void SetEstimates(int k) override {
        CDaqRepeatEstList* pList = CDaqRepeatEstList::Get();
        if (!pList) pList = CDaqRepeatEstList::Open(m_pView->GetDocument(), m_pView);
        if (pList) pList->Refresh(k);
    }
    void ShowEstimates() override {
        CDaqRepeatEstList* pList = CDaqRepeatEstList::Get();
        if (!pList) {
            // No list yet: it is made at the view's own index. SetEstimates returns nothing, so
            // the list is fetched again and may still be null if opening failed.
            SetEstimates(m_pView->GetAcquisitionIndex());
            pList = CDaqRepeatEstList::Get();
        }
        if (!pList) return;
        // Below the progress panel when that is shown.
        if (IsPanelVisible()) {
            // A panel with left edge 100 and bottom edge 400 puts the list's top-left corner at
            // (100, 400). The zero sizes and the null window are ignored because of the two flags.
            CRect rcPanel;
            m_pView->GetProgressPanel()->GetWindowRect(&rcPanel);
            pList->SetWindowPos(nullptr, rcPanel.left, rcPanel.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        pList->ShowWindow(SW_SHOW);
    }
    void CloseEstimates() override { CDaqRepeatEstList::Close(); }
    BOOL HasEstimates() override { return CDaqRepeatEstList::Get() != nullptr; }
    // A missing list counts as zero estimates, so a loop over the count does nothing.
    int GetEstimateCount() override {
        CDaqRepeatEstList* pList = CDaqRepeatEstList::Get();
        return pList ? pList->GetCount() : 0;
    }
    BOOL IsEstimateConverged(int i) override {
        CDaqRepeatEstList* pList = CDaqRepeatEstList::Get();
        // A missing list or a missing window at this index counts as not converged.
        CDlgDaqRepeatEst* p = pList ? pList->GetWindow(i) : nullptr;
        return p && p->IsConverged();
    }
    void RecomputeEstimate(int i) override {
        if (CDaqRepeatEstList* pList = CDaqRepeatEstList::Get()) pList->Recompute(i);
    }
    void RecomputeAllEstimates() override {
        if (CDaqRepeatEstList* pList = CDaqRepeatEstList::Get()) pList->RecomputeAll();
    }
    // The data-check window is the view's command 2218.
    void OpenDataCheck() override { m_pView->SendMessage(WM_COMMAND, CExpTreeView::kCmdDataCheck, 0); }
    // The call is static and reaches whichever data-check window is open; without one it does
    // nothing.
    void RefreshDataCheck() override { CExpTreeView::RefreshDataCheck(); }
    void ShowDataSet(CExpDataSet* pSet) override { m_pView->InsertElement(pSet, TRUE); }
    void RebuildProjects() override {
        CExpDoc* pDoc = m_pView->GetDocument();
        if (!pDoc) return;
        for (int i = 0; i < pDoc->GetProjectCount(); i++) {
            CExpProject* pProject = pDoc->GetProject(i);
            m_pView->InsertElement(pProject, TRUE);
            m_pView->ExpandElement(pProject);
        }
        // The null sender means that no view is left out, so this tree gets the update as well.
        pDoc->UpdateAllViews(nullptr, 0, nullptr);
    }

private:
    CExpTreeView* m_pView;
};

}  // namespace ExpTreeViewAcq_cpp

BOOL CExpTreeView::CreateAcquisition() {
    m_pProgress = new CFormProgress(this);
    // On failure the panel object stays in m_pProgress for DestroyAcquisition to delete, and
    // m_pAcqWindows stays null, which keeps the handlers below from making a run.
    if (!m_pProgress->CreatePanel()) return FALSE;
    m_pAcqWindows = std::make_unique<ExpTreeViewAcq_cpp::CTreeAcqWindows>(this);
    return TRUE;
}

// The order matters: first the interface is silenced, then the timers stop, then the run goes, and
// last the windows it works through.
void CExpTreeView::DestroyAcquisition() {
    CExpDoc* pDoc = GetDocument();
    if (CBaseDAQInterface* pI = pDoc ? pDoc->GetDAQInterface(FALSE) : nullptr) {
        // No message of a run may reach the window after it is gone.
        if (!pI->IsIdle()) pI->Stop();
        pI->SetNotify(nullptr, 0, 0, 0);
    }
    // A timer message that is already queued can still arrive after this. It makes no new run,
    // because m_pAcqWindows is null by then.
    for (UINT id : {CExpAcquisition::kTimerImpact, CExpAcquisition::kTimerContinuous, CExpAcquisition::kTimerRearm}) KillTimer(id);
    // The estimate list is reached through a static accessor and may belong to another document,
    // so it is closed only when it shows this one.
    if (CDaqRepeatEstList* pList = CDaqRepeatEstList::Get())
        if (pList->GetDocument() == pDoc) CDaqRepeatEstList::Close();
    // The run was given a plain pointer to the windows object, so it must be destroyed before that
    // object.
    m_pAcquisition.reset();
    m_pAcqWindows.reset();
    if (m_pProgress) {
        // The panel may have no window when its creation failed; then just the object is deleted.
        if (m_pProgress->GetSafeHwnd()) m_pProgress->DestroyWindow();
        delete m_pProgress;
        m_pProgress = nullptr;
    }
    // The estimate window is reached through its excitation and is not deleted here; the view
    // merely forgets it.
    m_pShownEstimate = nullptr;
}

namespace ExpTreeViewAcq_cpp {
// The run of the view, made on first use; its index follows the view's.
struct CIndexSync {
    CExpAcquisition* pAcq;
    int& nIndex;
    // Hands the view's index to the run on entry. A null run is allowed and leaves the view's
    // index as it is.
    CIndexSync(CExpAcquisition* p, int& n) : pAcq(p), nIndex(n) {
        if (pAcq) pAcq->SetIndex(nIndex);
    }
    // Copies the index back when the handler's scope ends. Until then GetAcquisitionIndex still
    // returns the value from before the handler, even if the run has moved on.
    ~CIndexSync() {
        if (pAcq) nIndex = pAcq->GetIndex();
    }
    // A copy would write the index back a second time from its own destructor.
    CIndexSync(const CIndexSync&) = delete;
    CIndexSync& operator=(const CIndexSync&) = delete;
};
}  // namespace ExpTreeViewAcq_cpp

// Makes the run on first use, once document and windows exist, and declares two locals: the run,
// which may be null, and the guard that keeps the indexes equal. It expands to several statements,
// so it must stand in a block of its own and not as the body of an unbraced if.
#define KV_ACQUISITION(acq)                                                                              \
    if (!m_pAcquisition && GetDocument() && m_pAcqWindows)                                               \
        m_pAcquisition = std::make_unique<CExpAcquisition>(GetDocument(), m_pAcqWindows.get(), m_hWnd);  \
    CExpAcquisition* acq = m_pAcquisition.get();                                                         \
    ExpTreeViewAcq_cpp::CIndexSync sync_##acq(acq, m_nAcquisitionIndex)

BOOL CExpTreeView::IsAcquisitionReady() {
    CExpDoc* pDoc = GetDocument();
    CBaseDAQInterface* pI = pDoc ? pDoc->GetDAQInterface(FALSE) : nullptr;
    if (!pI || !pI->IsIdle()) return FALSE;
    auto* pMulti = dynamic_cast<CMultiQBXInterface*>(pI);
    // An interface of another class has no boxes to connect, so being idle is enough for it.
    return !pMulti || pMulti->IsConnected();
}

void CExpTreeView::OnStartAcquisition() {
    KV_ACQUISITION(pAcq);
    if (pAcq) pAcq->Start(GetCurrentElement());
}

void CExpTreeView::OnUpdateStartAcquisition(CCmdUI* pCmdUI) {
    BOOL bEnable = IsAcquisitionReady();
    CMElement* pCurrent = GetCurrentElement();
    CExpDoc* pDoc = GetDocument();
    // A ready interface implies a document, which is why pDoc is used below without a test.
    if (bEnable) {
        if (auto* pExc = dynamic_cast<CExcitation*>(pCurrent)) {
            // In shared mode an excitation can start only if its source subsystem is the shared
            // one: with "Roof" shared, an excitation on "Roof" enables the command and one on
            // "Floor" does not.
            if (pDoc->IsSharedMode()) {
                CExpProject* pProject = pExc->GetProject();
                CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
                bEnable = pExp && pExp->GetSubsystemName(pExc->GetSourceIndex()) == pDoc->GetSharedSubsystem();
            }
        } else {
            // With no excitation selected, a project is the one other element a run can start
            // from; the shared subsystem is not compared for it.
            bEnable = dynamic_cast<CExpProject*>(pCurrent) != nullptr;
        }
    }
    pCmdUI->Enable(bEnable);
}

void CExpTreeView::OnGainSetting() {
    CExpDoc* pDoc = GetDocument();
    CBaseDAQInterface* pI = pDoc ? pDoc->GetDAQInterface(TRUE) : nullptr;
    if (!pI) return;
    CDlgGainSetting dlg(this);
    dlg.m_pInterface = pI;
    for (int i = 0; i < pDoc->GetProjectCount(); i++) dlg.m_Projects.push_back(pDoc->GetProject(i));
    // The ranges the dialog applies go straight into the projects.
    if (dlg.DoModal() != IDOK) return;
    KV_ACQUISITION(pAcq);
    CWaitCursor wait;
    for (IDaqMeasuredProject* p : dlg.m_Projects)
        if (auto* pProject = dynamic_cast<CExpProject*>(p)) pAcq->ApplyGainRanges(pProject);
}

void CExpTreeView::OnUpdateGainSetting(CCmdUI* pCmdUI) { pCmdUI->Enable(IsAcquisitionReady()); }

void CExpTreeView::RunAcquisitionConfig() {
    CExpDoc* pDoc = GetDocument();
    if (!pDoc) return;
    // Connecting comes first, so that the interface fetched next reflects the connection.
    pDoc->ConnectAcquisition();
    CBaseDAQInterface* pI = pDoc->GetDAQInterface(FALSE);
    if (!pI) return;
    CExpProject* pFirst = pDoc->GetProject(0);
    CDAQExperiment* pFirstExp = pFirst ? pFirst->GetExperiment() : nullptr;
    // The first project decides for the whole document: trigger type 1 gives the continuous
    // dialog, while other types, or no project at all, give the other one.
    const bool bContinuous = pFirstExp && pFirstExp->GetTriggerType(0) == 1;
    std::unique_ptr<CDlgDAQConfigBase> pDlg;
    if (bContinuous)
        pDlg = std::make_unique<CDlgDAQConfig3>(this);
    else
        pDlg = std::make_unique<CDlgDAQConfig2>(this);
    auto* pExpData = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    pDlg->m_pSensors = pExpData ? pExpData->GetSensorProject() : nullptr;
    pDlg->m_pInterface = pI;
    for (int i = 0; i < pDoc->GetProjectCount(); i++) pDlg->m_Projects.push_back(pDoc->GetProject(i));
    CExpProject* pCurrent = pDoc->GetProject(-1);
    // Becomes 1 as soon as one excitation of this project holds data: counts of 0, 3 and 0 give 0
    // | 1 | 0 = 1. Other projects are not looked at.
    int bData = 0;
    for (int j = 0; pCurrent && j < pCurrent->GetChildCount(); j++)
        if (auto* pExc = dynamic_cast<CExcitation*>(pCurrent->GetChild(j))) bData |= pExc->GetDataSetCount() > 0;
    pDlg->m_bDataPresent = bData;
    pDlg->m_pBands = GetSystemContext().GetProjectBands();
    auto* pMulti = dynamic_cast<CMultiQBXInterface*>(pI);
    // Interfaces without boxes count as having a live link.
    pDlg->m_bLinkAlive = pMulti ? pMulti->IsLinkAlive() : 1;
    // Each project takes what the dialog applies (the source sensor and channel that the
    // records are made with, the repeat count, the record values) when it is applied.
    const INT_PTR nResult = pDlg->DoModal();
    // A cancelled configuration leaves the boxes unmarked: starts stay disabled.
    if (pMulti) pMulti->SetReady(nResult == IDOK);
}

void CExpTreeView::OnAcquisitionConfig() { RunAcquisitionConfig(); }

// A window in which measuring is not allowed (its opening said so) connects no box, so the
// configuration has nothing to set up there.
void CExpTreeView::OnUpdateAcquisitionConfig(CCmdUI* pCmdUI) {
    CExpDoc* pDoc = GetDocument();
    CBaseDAQInterface* pI = pDoc ? pDoc->GetDAQInterface(FALSE) : nullptr;
    // Unlike a start, this does not ask for connected boxes or even an interface, since the
    // configuration itself connects them. An existing interface must be idle, so that a run is not
    // disturbed.
    pCmdUI->Enable(pDoc && pDoc->IsMeasuringAllowed() && (!pI || pI->IsIdle()));
}

void CExpTreeView::ShowRepeatEstimates() {
    CExpDoc* pDoc = GetDocument();
    if (!pDoc || !m_pAcqWindows) return;
    // While the panel shows, the estimates of the run come up in the list; otherwise the current
    // excitation shows its own window.
    if (m_pAcqWindows->IsPanelVisible()) {
        m_pAcqWindows->ShowEstimates();
        return;
    }
    auto* pExc = dynamic_cast<CExcitation*>(GetCurrentElement());
    if (!pExc) return;
    // The remembered window may have gone with its excitation, so it is used only if an excitation
    // of the document still reports it.
    CWnd* pOld = ExpTreeViewAcq_cpp::IsEstimateOf(pDoc, m_pShownEstimate) ? m_pShownEstimate : nullptr;
    CWnd* pNew = pExc->ShowRepeatEstimate(this, TRUE);
    if (!pNew) return;
    // The new window takes the corner of the old one before that is hidden, so moving through
    // excitations keeps the estimate in one place. Asking again for the same excitation leaves its
    // window where it is.
    if (pOld && pOld != pNew) {
        CRect rcOld;
        pOld->GetWindowRect(&rcOld);
        pNew->SetWindowPos(nullptr, rcOld.left, rcOld.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        pOld->ShowWindow(SW_HIDE);
    }
    m_pShownEstimate = pNew;
}

void CExpTreeView::OnRepeatEstimates() { ShowRepeatEstimates(); }

void CExpTreeView::FollowShownEstimate(CMElement* pElement) {
    if (!dynamic_cast<CExcitation*>(pElement) || !m_pAcqWindows || m_pAcqWindows->IsPanelVisible()) return;
    // The membership test must come before IsWindowVisible, which follows the pointer.
    // ShowRepeatEstimates works on the current element, not on pElement, so the selection has to
    // be made before this call.
    if (m_pShownEstimate && ExpTreeViewAcq_cpp::IsEstimateOf(GetDocument(), m_pShownEstimate) && m_pShownEstimate->IsWindowVisible())
        ShowRepeatEstimates();
}

void CExpTreeView::OnUpdateRepeatEstimates(CCmdUI* pCmdUI) {
    BOOL bEnable = m_pAcqWindows && m_pAcqWindows->IsPanelVisible();
    if (!bEnable)
        if (auto* pExc = dynamic_cast<CExcitation*>(GetCurrentElement())) {
            CExpProject* pProject = pExc->GetProject();
            CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
            // Outside a run the experiment must be of type 0 or 1 and the excitation must hold
            // data: type 1 with two data sets enables the command, type 2 or an empty excitation
            // does not.
            bEnable = pExp && (pExp->GetExpType() == 0 || pExp->GetExpType() == 1) && pExc->GetDataSetCount() > 0;
        }
    pCmdUI->Enable(bEnable);
}

void CExpTreeView::OnTimer(UINT_PTR nIDEvent) {
    // The range test relies on the run's timer ids lying between these two; other timers go to the
    // base class.
    if (nIDEvent >= CExpAcquisition::kTimerImpact && nIDEvent <= CExpAcquisition::kTimerRearm) {
        KV_ACQUISITION(pAcq);
        if (pAcq) pAcq->OnTimer(static_cast<UINT>(nIDEvent));
        return;
    }
    CMElementTreeView::OnTimer(nIDEvent);
}

LRESULT CExpTreeView::OnAcqStarted(WPARAM, LPARAM) {
    KV_ACQUISITION(pAcq);
    if (pAcq) pAcq->OnStarted();
    return 0;
}

LRESULT CExpTreeView::OnAcqStopped(WPARAM, LPARAM lParam) {
    KV_ACQUISITION(pAcq);
    if (pAcq) pAcq->OnStopped(lParam);
    return 0;
}

LRESULT CExpTreeView::OnImpactRecord(WPARAM, LPARAM) {
    KV_ACQUISITION(pAcq);
    // The result is computed before the guard leaves scope, so an index changed by the record
    // still reaches the view. Without a run the sender gets -1.
    return pAcq ? pAcq->OnImpactRecord() : -1;
}

LRESULT CExpTreeView::OnContinuousRecord(WPARAM, LPARAM) {
    KV_ACQUISITION(pAcq);
    return pAcq ? pAcq->OnContinuousRecord() : -1;
}

LRESULT CExpTreeView::OnProgressAction(WPARAM wParam, LPARAM) {
    KV_ACQUISITION(pAcq);
    if (pAcq) pAcq->OnPanel(wParam);
    return 0;
}

LRESULT CExpTreeView::OnProgressLine(WPARAM wParam, LPARAM lParam) {
    if (m_pProgress && wParam <= 2)
        m_pProgress->SetLine(static_cast<int>(wParam), lParam ? CString(reinterpret_cast<LPCTSTR>(lParam)) : CString());
    return 0;
}

LRESULT CExpTreeView::OnRepeatEstimateHide(WPARAM wParam, LPARAM lParam) {
    if (wParam != CDlgDaqRepeatEst::kHide || !lParam) return 0;
    auto* pExc = reinterpret_cast<CExcitation*>(lParam);
    // Compared before the hide, while the excitation still reports this window. Once it is
    // forgotten, FollowShownEstimate does not bring an estimate back at the next selection.
    if (m_pShownEstimate && pExc->GetRepeatEstimate() == m_pShownEstimate) m_pShownEstimate = nullptr;
    pExc->HideRepeatEstimate();
    return 0;
}

#undef KV_ACQUISITION
