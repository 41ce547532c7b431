/*
 * Lets the user choose what a network window shows and passes the choice on to the network and its
 * views. The bar's controls send their commands to the frame, which looks the data set up by its
 * listed name, hands it with the band to the CHSEANetwork and updates the views through ShowData.
 * The lists hold the choice, the network holds what is shown; the two may differ while an
 * automatic hybrid run defers reading, until RereadRunData brings them together. Changes in the
 * project arrive as messages, which refill the lists or show the data again.
 */
#include "views/NetworkFrame.h"

#include <cstdio>

#include "ahp/AHPProcessState.h"
#include "ahp/AHPRunGuard.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/GfxUtil.h"
#include "core/HSEAData.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DC.h"
#include "platform/ui/UiHost.h"
#include "solver/ErrorLog.h"
#include "solver/HSEAResultData.h"
#include "views/NetworkDoc.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

IMPLEMENT_DYNAMIC(CNetworkBar, CToolBar)
IMPLEMENT_DYNCREATE(CNetworkFrame, CMDIChildWnd)

namespace {

constexpr UINT kModeText0 = 7369;
constexpr UINT kModeText1 = 7370;
constexpr UINT kFontFace = 7371;
constexpr int kDropHeight = 300;

struct SSlot {
    UINT nID;
    int nWidth;  // a separator's width (0: the bar's default); -1 a button
};

// The bar's 21 slots: the two lists, the recompute button, the display-mode buttons and the
// view's commands.
const SSlot kSlots[] = {
    {kNetworkDataListId, 200}, {kNetworkBandListId, 80}, {ID_SEPARATOR, 0}, {kCmdNetworkRecalculate, -1},
    {ID_SEPARATOR, 12},        {kNetworkModeButton0, 50}, {kNetworkModeButton1, 50}, {ID_SEPARATOR, 12},
    {2052, -1},                {2716, -1},                {2229, -1},               {ID_SEPARATOR, 0},
    {2142, -1},                {2143, -1},                {44538, -1},              {ID_SEPARATOR, 0},
    {2053, -1},                {2660, -1},                {2147, -1},               {ID_SEPARATOR, 0},
    {2687, -1},
};

// A result of another source than the network's subsystem (wave signs not compared).
BOOL IsResultOfOtherSource(CHSEAData* pData, const CString& strNetwork) {
    // Data that is no result is never of another source, so this test does not keep it out of the
    // list. A result that names its source is judged by that name alone; otherwise one input equal
    // to the network's subsystem is enough, and a result without inputs counts as foreign.
    auto* pResult = dynamic_cast<CHSEAResultData*>(pData);
    if (!pResult) return FALSE;
    CString strSource = pResult->GetSourceSubsystem(), strOwn = strNetwork;
    CGfxUtil::RemoveWaveSuffix(strSource);
    CGfxUtil::RemoveWaveSuffix(strOwn);
    if (!strSource.IsEmpty()) return strSource != strOwn;
    // The result's sources carry their wave signs; the network is named by the bare subsystem.
    CHSEASubsystemTable sources;
    pResult->GetInputSubsystems(&sources, TRUE);
    for (int i = 0; i < sources.GetCount(); ++i) {
        CString strName = sources.GetName(i);
        CGfxUtil::RemoveWaveSuffix(strName);
        if (strName == strOwn) return FALSE;
    }
    return TRUE;
}

} // namespace

// ---- the bar --------------------------------------------------------------------------------------

BOOL CNetworkBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!CToolBar::Create(pParentWnd, dwStyle, nID)) return FALSE;
    // The slots of the lists and mode buttons are first passed as separators, because they only
    // reserve room for child windows. SetButtonInfo below gives them their own IDs and widths, and
    // CommandToIndex later finds them by these IDs, so the second loop must run before the
    // controls are created.
    UINT ids[std::size(kSlots)];
    for (std::size_t i = 0; i < std::size(kSlots); i++) ids[i] = kSlots[i].nWidth >= 0 ? ID_SEPARATOR : kSlots[i].nID;
    if (!SetButtons(ids, static_cast<int>(std::size(kSlots)))) return FALSE;
    const BOOL bImages = LoadBitmap(kNetworkBarBitmap);
    int nImage = 0;
    for (std::size_t i = 0; i < std::size(kSlots); i++) {
        const int n = static_cast<int>(i);
        // Images are handed out in slot order to the slots of width -1: 2117 gets image 0, 2052
        // image 1, and 2687, the last, image 10. A button inserted into the table shifts the
        // images of those after it, so the bitmap must keep the same order.
        if (kSlots[i].nWidth < 0)
            SetButtonInfo(n, kSlots[i].nID, TBBS_BUTTON, bImages ? nImage++ : -1);
        else if (kSlots[i].nWidth > 0 || kSlots[i].nID != ID_SEPARATOR)
            SetButtonInfo(n, kSlots[i].nID, TBBS_SEPARATOR, kSlots[i].nWidth);
    }
    // The font is a member because the controls only refer to it and do not copy it: it must live
    // as long as they do.
    if (!m_Font.CreatePointFont(90, LoadText(kFontFace))) m_Font.Attach(::GetStockObject(SYSTEM_FONT));
    auto makeList = [&](CComboBox& list, UINT nListID) {
        CRect rc;
        GetItemRect(CommandToIndex(nListID), &rc);
        rc.top = 2;
        // The height given to a drop-down combo box includes its opened list, so this value sizes
        // the list that drops down, not the field in the bar.
        rc.bottom = 2 + kDropHeight;
        // Without CBS_SORT the entries keep the order in which they were added, so an entry's
        // index in the band list is its band number. SelectBand and GetSelectedBand depend on
        // that.
        if (!list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL | CBS_DROPDOWNLIST, rc, this, nListID))
            return FALSE;
        list.SetFont(&m_Font);
        return TRUE;
    };
    auto makeButton = [&](CButton& button, UINT nButtonID, UINT nText) {
        CRect rc;
        GetItemRect(CommandToIndex(nButtonID), &rc);
        // An automatic check box changes its own state before BN_CLICKED arrives, so OnMode0 and
        // OnMode1 already read the new state.
        if (!button.Create(LoadText(nText), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE, rc, this, nButtonID))
            return FALSE;
        button.SetFont(&m_Font);
        return TRUE;
    };
    return makeList(m_wndDataList, kNetworkDataListId) && makeList(m_wndBandList, kNetworkBandListId) &&
           makeButton(m_wndMode0, kNetworkModeButton0, kModeText0) && makeButton(m_wndMode1, kNetworkModeButton1, kModeText1);
}

BOOL CNetworkBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The controls of the bar report to the frame, as its buttons do.
    if (CWnd* pOwner = GetParentFrame()) {
        // The handlers of the lists and mode buttons stand in the frame's message map. The message
        // counts as handled here whatever the frame does with it.
        pOwner->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CToolBar::OnCommand(wParam, lParam);
}

// ---- the frame ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNetworkFrame, CMDIChildWnd)
    ON_WM_CREATE()
    ON_CBN_SELCHANGE(kNetworkDataListId, &CNetworkFrame::OnSelchangeData)
    ON_CBN_SELCHANGE(kNetworkBandListId, &CNetworkFrame::OnSelchangeBand)
    ON_BN_CLICKED(kNetworkModeButton0, &CNetworkFrame::OnMode0)
    ON_BN_CLICKED(kNetworkModeButton1, &CNetworkFrame::OnMode1)
    ON_COMMAND(kCmdNetworkRecalculate, &CNetworkFrame::OnCmdRecalculate)
    ON_UPDATE_COMMAND_UI(kCmdNetworkRecalculate, &CNetworkFrame::OnUpdateCmdRecalculate)
    ON_COMMAND(kCmdNetworkIncludeZeroClfs, &CNetworkFrame::OnIncludeZeroClfs)
    ON_UPDATE_COMMAND_UI(kCmdNetworkIncludeZeroClfs, &CNetworkFrame::OnUpdateIncludeZeroClfs)
    ON_MESSAGE(kMsgNetworkDataChanged, &CNetworkFrame::OnDataChangedMessage)
    ON_MESSAGE(kMsgNetworkRefresh, &CNetworkFrame::OnRefreshMessage)
    ON_UPDATE_COMMAND_UI(kNetworkStatusPane1, &CNetworkFrame::OnUpdatePane1)
    ON_UPDATE_COMMAND_UI(kNetworkStatusPane2, &CNetworkFrame::OnUpdatePane2)
END_MESSAGE_MAP()

CNetworkFrame::CNetworkFrame()
    : m_pRunGate(std::make_unique<CAHPRunViewGate>(
          [](void* p) { static_cast<CNetworkFrame*>(p)->RereadRunData(); }, this,
          [](void* p) -> const CMElement* {
              // The gate gets plain functions and the frame as a void pointer, so the lambdas
              // capture nothing. Without a network the answer is null.
              CHSEANetwork* pNetwork = static_cast<CNetworkFrame*>(p)->GetNetwork();
              return pNetwork ? pNetwork->GetCurrentData() : nullptr;
          })) {}
// The destructor is defined here, where CAHPRunViewGate is a complete type. The header only
// declares that class, and a unique_ptr cannot delete an incomplete type.
CNetworkFrame::~CNetworkFrame() = default;

CNetworkDoc* CNetworkFrame::GetNetworkDocument() const {
    return dynamic_cast<CNetworkDoc*>(const_cast<CNetworkFrame*>(this)->GetActiveDocument());
}

CHSEANetwork* CNetworkFrame::GetNetwork() const {
    CNetworkDoc* pDoc = GetNetworkDocument();
    return pDoc ? pDoc->GetNetwork() : nullptr;
}

int CNetworkFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    // A failed step returns -1, which makes Windows give up the window.
    if (!m_wndBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY, kNetworkBarId))
        return -1;
    const UINT indicators[] = {kNetworkStatusPane1, kNetworkStatusPane2};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP) ||
        !m_wndStatusBar.SetIndicators(indicators, 2))
        return -1;
    // The status bar starts hidden; OnDataSwitched shows it once the current data set is a result.
    ShowControlBar(&m_wndStatusBar, FALSE, FALSE);
    if (CWnd* pParent = GetParent()) {
        CRect rcParent, rcFrame;
        pParent->GetClientRect(&rcParent);
        GetWindowRect(&rcFrame);
        // The frame keeps its position and takes three quarters of the parent's client width and
        // all of its height: 1600 by 900 gives 1200 by 900.
        SetWindowPos(nullptr, 0, 0, rcParent.Width() * 3 / 4, rcParent.Height(), SWP_NOMOVE | SWP_NOZORDER);
    }
    m_wndBar.m_wndMode0.SetCheck(BST_CHECKED);
    m_wndBar.m_wndMode1.SetCheck(BST_UNCHECKED);
    return 0;
}

// ---- choices --------------------------------------------------------------------------------------

CString CNetworkFrame::GetSelectedDataName() const {
    // A list that has no window yet is treated like one without a selection: the name stays empty,
    // and GetSelectedData then returns null.
    const int n = m_wndBar.m_wndDataList.GetSafeHwnd() ? m_wndBar.m_wndDataList.GetCurSel() : -1;
    CString str;
    if (n >= 0) m_wndBar.m_wndDataList.GetLBText(n, str);
    return str;
}

CHSEAData* CNetworkFrame::GetSelectedData() const {
    const CString strName = GetSelectedDataName();
    CHSEANetwork* pNetwork = GetNetwork();
    CMElement* pProject = pNetwork ? pNetwork->GetProject() : nullptr;
    if (strName.IsEmpty() || !pProject) return nullptr;
    return dynamic_cast<CHSEAData*>(pProject->FindByName(strName, -1, TRUE));
}

int CNetworkFrame::GetSelectedBand() const {
    return m_wndBar.m_wndBandList.GetSafeHwnd() ? m_wndBar.m_wndBandList.GetCurSel() : -1;
}

BOOL CNetworkFrame::DefersRunData(CHSEAData* pData) { return m_pRunGate->MayRead(pData) ? FALSE : TRUE; }

int CNetworkFrame::SelectData(CHSEAData* pData) {
    if (!pData || !m_wndBar.m_wndDataList.GetSafeHwnd()) return 0;
    // The name is the only tie between a list entry and its data set. A data set that IsListable
    // kept out is not found, and 0 is returned with nothing changed.
    const int n = m_wndBar.m_wndDataList.FindStringExact(-1, pData->GetName());
    if (n < 0) return 0;
    m_wndBar.m_wndDataList.SetCurSel(n);
    // During a run the list keeps the choice while the network is left as it is. The answer is 1
    // all the same, because the choice was taken; RereadRunData applies it later.
    if (DefersRunData(pData)) return 1;
    // The network's choice follows; SetCurrentData does the same when it called us.
    if (CHSEANetwork* pNetwork = GetNetwork(); pNetwork && pNetwork->GetCurrentData() != pData)
        pNetwork->SetCurrentData(pData, pNetwork->GetBand(), FALSE);
    return 1;
}

int CNetworkFrame::SelectBand(int nBand) {
    CComboBox& list = m_wndBar.m_wndBandList;
    // A band outside the list is refused before the network hears of it: with 10 bands, 0 to 9
    // pass, while -1 and 10 return 0.
    if (!list.GetSafeHwnd() || nBand < 0 || nBand >= list.GetCount() || list.SetCurSel(nBand) == CB_ERR) return 0;
    if (CHSEANetwork* pNetwork = GetNetwork(); pNetwork && DefersRunData(pNetwork->GetCurrentData())) return 1;
    // The comparison with the network's band keeps a call for the band already shown from setting
    // it once more.
    if (CHSEANetwork* pNetwork = GetNetwork(); pNetwork && pNetwork->GetBand() != nBand && pNetwork->GetCurrentData())
        pNetwork->SetCurrentData(pNetwork->GetCurrentData(), nBand, FALSE);
    return 1;
}

int CNetworkFrame::GetDisplayMode() {
    if (m_wndBar.m_wndMode0.GetSafeHwnd() && m_wndBar.m_wndMode0.GetCheck() == BST_CHECKED) return 0;
    if (m_wndBar.m_wndMode1.GetSafeHwnd() && m_wndBar.m_wndMode1.GetCheck() == BST_CHECKED) return 1;
    // Both buttons can be up, since a click on the pressed one releases it; -1 stands for that
    // state.
    return -1;
}

void CNetworkFrame::GetErrorThresholds(double& dFirst, double& dSecond) {
    // These two values stand when the network has no project or the project has no options.
    dFirst = 3.0;
    dSecond = 5.0;
    CHSEANetwork* pNetwork = GetNetwork();
    auto* pProject = dynamic_cast<CHSEAProject*>(pNetwork ? pNetwork->GetProject() : nullptr);
    if (pProject && pProject->GetOptions()) pProject->GetOptions()->GetErrThreshold(dFirst, dSecond);
}

void CNetworkFrame::SetDisplayMode(int nMode) {
    const int nOld0 = m_wndBar.m_wndMode0.GetCheck(), nOld1 = m_wndBar.m_wndMode1.GetCheck();
    m_wndBar.m_wndMode0.SetCheck(nMode == 0 ? BST_CHECKED : BST_UNCHECKED);
    m_wndBar.m_wndMode1.SetCheck(nMode == 1 ? BST_CHECKED : BST_UNCHECKED);
    // SetCheck sends no BN_CLICKED, so the display is refreshed here, and only if a button really
    // changed. A mode other than 0 and 1, such as the -1 of GetDisplayMode, releases both.
    if (nOld0 != m_wndBar.m_wndMode0.GetCheck() || nOld1 != m_wndBar.m_wndMode1.GetCheck())
        ShowData(GetSelectedData(), FALSE);
}

void CNetworkFrame::ShowData(CHSEAData* pData, BOOL bResync) {
    CHSEANetwork* pNetwork = GetNetwork();
    if (!pNetwork || DefersRunData(pData)) return;
    pNetwork->SetCurrentData(pData, pNetwork->GetBand(), bResync);
    // The views get the band and data set that the network holds after the call.
    // CNetworkView::OnUpdate uses them to move its dialogs to the band, or to close those that
    // belong to another result.
    if (CNetworkDoc* pDoc = GetNetworkDocument()) pDoc->UpdateAllViews(nullptr, pNetwork->GetBand(), pNetwork->GetCurrentData());
}

BOOL CNetworkFrame::IsListable(CHSEAData* pData) const {
    if (!pData) return FALSE;
    const int nKind = pData->GetID();
    if (nKind == kKindInputPowerData || nKind == kKindTempData) return FALSE;
    CHSEANetwork* pNetwork = GetNetwork();
    return !(nKind == kKindResultData && IsResultOfOtherSource(pData, pNetwork ? pNetwork->GetName() : CString()));
}

LRESULT CNetworkFrame::OnDataChanged(WPARAM wParam, LPARAM lParam) {
    CWaitCursor wait;
    CHSEANetwork* pNetwork = GetNetwork();
    if (!pNetwork) return 0;
    auto* pProject = dynamic_cast<CHSEAProject*>(pNetwork->GetProject());
    CComboBox& data = m_wndBar.m_wndDataList;
    CComboBox& bands = m_wndBar.m_wndBandList;
    data.ResetContent();
    if (pProject)
        for (int i = 0; i < pProject->GetChildCount(); i++)
            if (auto* pData = dynamic_cast<CHSEAData*>(pProject->GetChild(i)); IsListable(pData)) data.AddString(pData->GetName());
    // The network's data set is found again by name. If it is no longer listed, the search gives
    // -1 and SetCurSel leaves the list without a selection.
    const int nData = data.FindStringExact(-1, pNetwork->GetDataName());
    data.SetCurSel(nData);
    bands.ResetContent();
    COctaveManager* pBands = pProject ? pProject->GetOctaveManager() : nullptr;
    // The project's bands come first; without them the current data set supplies its own, and with
    // neither the list stays empty.
    if (!pBands && pNetwork->GetCurrentData()) pBands = pNetwork->GetCurrentData()->GetOctaveManager();
    if (pBands)
        for (int i = 0; i < pBands->GetCount(); i++) {
            CString strEntry;
            strEntry.Format("  %s Hz", static_cast<LPCTSTR>(pBands->GetFrequencyText(i)));
            bands.AddString(strEntry);
        }
    // A band beyond the refilled list shows as no selection: band 12 in a list of 10 gives -1.
    bands.SetCurSel(pNetwork->GetBand() < bands.GetCount() ? pNetwork->GetBand() : -1);
    // The sender must put a CObject pointer into wParam, as OnRecalculate does with its
    // static_cast, because the value is read back as exactly that type. A null or a data set that
    // is not listable is passed to ShowData as null.
    auto* pData = dynamic_cast<CHSEAData*>(reinterpret_cast<CObject*>(wParam));
    if (pData && !IsListable(pData)) pData = nullptr;
    ShowData(pData, lParam != 0);
    return 0;
}

LRESULT CNetworkFrame::OnDataChangedMessage(WPARAM wParam, LPARAM lParam) { return OnDataChanged(wParam, lParam); }

LRESULT CNetworkFrame::OnRefreshMessage(WPARAM, LPARAM) {
    if (CHSEANetwork* pNetwork = GetNetwork(); pNetwork && pNetwork->GetCurrentData()) ShowData(pNetwork->GetCurrentData(), FALSE);
    return 0;
}

void CNetworkFrame::RereadRunData() {
    if (!GetSafeHwnd() || !GetNetwork()) return;
    // The choices made while the run's data could not be read take effect now; with none, the
    // data set is shown as the run has left it.
    if (CHSEAData* pData = GetSelectedData()) SelectData(pData);
    // The data set goes first, still with the network's old band, so that SelectBand then applies
    // the listed band to the new data set.
    SelectBand(GetSelectedBand());
    OnDataSwitched();
}

void CNetworkFrame::OnDataSwitched() {
    CHSEANetwork* pNetwork = GetNetwork();
    if (!pNetwork || !pNetwork->GetCurrentData()) return;
    const BOOL bResult = pNetwork->GetCurrentData()->GetID() == kKindResultData;
    // The display modes apply to results only, so their buttons are disabled for any other kind
    // and the status bar is hidden with them.
    m_wndBar.m_wndMode0.EnableWindow(bResult);
    m_wndBar.m_wndMode1.EnableWindow(bResult);
    ShowControlBar(&m_wndStatusBar, bResult, FALSE);
    ShowData(pNetwork->GetCurrentData(), FALSE);
}

void CNetworkFrame::OnSelchangeData() {
    CHSEAData* pData = GetSelectedData();
    if (pData) SelectData(pData);
    OnDataSwitched();
}

void CNetworkFrame::OnSelchangeBand() {
    SelectBand(GetSelectedBand());
    OnDataSwitched();
}

void CNetworkFrame::OnMode0() {
    // If the click released this button, the other one is left alone and neither is down.
    if (m_wndBar.m_wndMode0.GetCheck() == BST_CHECKED) m_wndBar.m_wndMode1.SetCheck(BST_UNCHECKED);
    ShowData(GetSelectedData(), FALSE);
}

void CNetworkFrame::OnMode1() {
    if (m_wndBar.m_wndMode1.GetCheck() == BST_CHECKED) m_wndBar.m_wndMode0.SetCheck(BST_UNCHECKED);
    ShowData(GetSelectedData(), FALSE);
}

void CNetworkFrame::OnCmdRecalculate() {
    if (IsChangeRefusedByAHPRun(true)) return;
    OnRecalculate();
}

void CNetworkFrame::OnUpdateCmdRecalculate(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsChangeRefusedByAHPRun(false)); }

namespace networkframe {

// The project options of the frame's network; null without a project.
CHSEAOptions* NetworkOptions(CHSEANetwork* pNetwork) {
    auto* pProject = dynamic_cast<CHSEAProject*>(pNetwork ? pNetwork->GetProject() : nullptr);
    return pProject ? pProject->GetOptions() : nullptr;
}

}  // namespace networkframe

// Whether the Hybrid SEA models take global CLFs below 1e-20 as couplings too: the option is
// turned over and the shown data set computed again.
void CNetworkFrame::OnIncludeZeroClfs() {
    if (IsChangeRefusedByAHPRun(true)) return;
    CHSEAOptions* pOptions = networkframe::NetworkOptions(GetNetwork());
    if (!pOptions) return;
    pOptions->m_nIgnoreZeroClfs = pOptions->m_nIgnoreZeroClfs ? 0 : 1;
    OnRecalculate();
}

void CNetworkFrame::OnUpdateIncludeZeroClfs(CCmdUI* pCmdUI) {
    CHSEAOptions* pOptions = networkframe::NetworkOptions(GetNetwork());
    pCmdUI->Enable(pOptions != nullptr && !IsChangeRefusedByAHPRun(false));
    // The check mark is the reverse of the field: 0 means that zero CLFs are not ignored, so the
    // item is checked.
    pCmdUI->SetCheck(pOptions && pOptions->m_nIgnoreZeroClfs == 0 ? 1 : 0);
}

void CNetworkFrame::OnRecalculate() {
    // The automatic hybrid process changes the models and their results on its worker while it
    // runs: nothing is computed then, and the command's button is disabled.
    if (IsChangeRefusedByAHPRun(false)) return;
    CHSEAData* pData = GetSelectedData();
    CHSEANetwork* pNetwork = GetNetwork();
    if (!pData || !pNetwork) return;
    CWaitCursor wait;
    // The order matters for what is seen: the diagram's subsystem table is synchronised, then the
    // data set is computed, and only then are the lists refilled and the new values shown, with
    // the resync flag set.
    pNetwork->GetDiagram()->SyncSubsystemTable();
    pData->Update(nullptr, 0, nullptr);
    OnDataChanged(reinterpret_cast<WPARAM>(static_cast<CObject*>(pData)), 1);
}

// ---- status panes ---------------------------------------------------------------------------------

BOOL CNetworkFrame::GetStatusTexts(CString& strPane1, CString& strPane2) const {
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetSelectedData());
    const int nBand = GetSelectedBand();
    CErrorLog* pLog = pResult && nBand >= 0 ? pResult->GetLastErrorLog(nBand) : nullptr;
    if (!pLog) return FALSE;
    const double dPos = pLog->GetPositiveAverage(), dNeg = pLog->GetNegativeAverage();
    const int nPos = pLog->GetPositiveCount(), nNeg = pLog->GetNegativeCount();
    // Each bracket holds the average times the count, and the count. An average of +2.0 over 3
    // values gives +2.0dB, then +6.0dB/3 in the bracket, apart from the padding; -1.5 over 4 gives
    // -1.5dB and -6.0dB/4.
    strPane1.Format("%+5.1fdB(%+6.1fdB/%d), %+5.1fdB(%+6.1fdB/%d), %5.1fdB", dPos, dPos * nPos, nPos, dNeg, dNeg * nNeg, nNeg,
                    pLog->GetAveragedError());
    strPane2.Format("[%+5.1fdB:%+5.1fdB]", pLog->GetMinError(), pLog->GetMaxError());
    return TRUE;
}

void CNetworkFrame::OnUpdatePane1(CCmdUI* pCmdUI) {
    CString str1, str2;
    // Each pane's handler builds both texts and uses its own. A disabled pane draws no text, so
    // nothing old stays visible when the selection has no error log.
    if (GetStatusTexts(str1, str2)) {
        pCmdUI->SetText(str1);
        pCmdUI->Enable(TRUE);
    } else {
        pCmdUI->Enable(FALSE);
    }
}

void CNetworkFrame::OnUpdatePane2(CCmdUI* pCmdUI) {
    CString str1, str2;
    if (GetStatusTexts(str1, str2)) {
        pCmdUI->SetText(str2);
        pCmdUI->Enable(TRUE);
    } else {
        pCmdUI->Enable(FALSE);
    }
}
