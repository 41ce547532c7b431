/*
 * Builds the MDI main window, routes its commands and keeps its layout between sessions. A static
 * table defines the tool bars; creation, docking, resetting and the stored button lists all walk
 * that table and address a bar by its index in it. Creation makes the status bar, then the tool
 * bars, then the output bar, then applies the stored layout, and installs the frame as progress
 * sink last. Progress calls become messages sent to the frame, whose handlers update the status
 * bar. The network combo box and the modeless chooser both end in OpenNetworkByName, and closing
 * stores the layout before documents are asked about.
 */
#include "app/MainFrm.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "ahp/AHPProcessState.h"

#include "app/OrvaneDoc.h"

#include "app/OrvaneApp.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "app/VerRes.h"
#include "app/VersionCheck.h"
#include "app/DlgToolBars.h"
#include "core/MElement.h"
#include "core/SubsystemTable.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Shell.h"
#include "platform/resources/RcToolBar.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "platform/base/StringTable.h"
#include "views/data/HSEANetwork.h"

namespace {

// The button order here is the order on the bar. ID_SEPARATOR is 0, so the loops below skip
// separators by testing the command for nonzero.
const UINT g_fileButtons[] = {ID_FILE_NEW, ID_SEPARATOR, ID_FILE_OPEN, ID_FILE_SAVE};
const UINT g_editButtons[] = {57643, ID_SEPARATOR, 57634, 2039, 57637, ID_SEPARATOR, 2034};
const UINT g_viewButtons[] = {2071, ID_SEPARATOR, kCmdOpenModelView, kCmdToggleOutputBar, ID_SEPARATOR,
                              kCmdSelectNetwork, kCmdNetworkCombo};
const UINT g_toolButtons[] = {2627, 2643, ID_SEPARATOR, 2670, 2150, 2640, 2015, ID_SEPARATOR, 2692, 2207};
const UINT g_modelButtons[] = {2115, ID_SEPARATOR, 2109, 2110, 2138, 2139, ID_SEPARATOR, 2084, 2137};

// Takes the array by reference, so the count follows the list and a plain pointer does not
// compile.
template <std::size_t N>
constexpr int Count(const UINT (&)[N]) { return static_cast<int>(N); }

// The order matters in three places: index 2 must be the bar with the network combo box, index 4
// the model tool bar, and the toggle commands count from 2680 in this order. A bar also comes
// after the neighbour it names, so that the neighbour is docked first when the bars are docked in
// turn.
const CMainFrame::ToolBarDef g_toolBarDefs[CMainFrame::nToolBars] = {
    {59392, 7279, g_fileButtons, Count(g_fileButtons), AFX_IDW_DOCKBAR_TOP, 0, TRUE},
    {59397, 7282, g_editButtons, Count(g_editButtons), AFX_IDW_DOCKBAR_TOP, 59392, TRUE},
    {59398, 7286, g_viewButtons, Count(g_viewButtons), AFX_IDW_DOCKBAR_TOP, 59397, TRUE},
    {59399, 7283, g_toolButtons, Count(g_toolButtons), AFX_IDW_DOCKBAR_TOP, 59398, TRUE},
    {59403, 7278, g_modelButtons, Count(g_modelButtons), AFX_IDW_DOCKBAR_RIGHT, 0, FALSE},
};

// The leading separator is the stretching pane for the message text; the three key indicators
// follow it.
const UINT g_indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// Pixels, taken by the combo box's place on the view bar.
constexpr int kComboWidth = 180;
// The height covers the closed box and its drop-down list together, as a combo box expects at
// creation; it is not the height seen on the bar.
constexpr int kComboDropHeight = 300;
// String id of the text for a manual that is present but that no program opens; %s is its path.
constexpr UINT kMsgNoManual = 8058;
// Names the stored bar layout and, with "-Buttons" added, the section of hidden buttons. Changing
// it makes the frame ignore settings stored before.
LPCTSTR const kBarStateName = "Customize";
// The settings section of the frame's place when it was closed, and the least size taken from it.
LPCTSTR const kPlacementSection = "Frame Placement";
// Applies twice when a place is restored: to the stored size and to the part of it that lies on
// the screen.
constexpr int kMinFrameWidth = 320;
constexpr int kMinFrameHeight = 200;

// The tool bars' message: a window of a tool bar made itself known (low word: its id).
const UINT g_msgToolBarWndNotify = RegisterWindowMessage("WM_SECTOOLBARWNDNOTIFY");

// A tool bar whose embedded controls report to the frame, as buttons do.
class CFrameToolBar : public CToolBar {
public:
    // The combo box is a child of the bar, so its notifications arrive here and not at the frame.
    // Passing them to the owner is what lets the frame's ON_CBN_SELENDOK entry run; without an
    // owner the bar handles them itself.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        CWnd* pOwner = GetOwner();
        if (!pOwner) return CToolBar::OnCommand(wParam, lParam);
        pOwner->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
};

// The image index of a command in the TOOLBAR resource nID (-1 when it has none).
int ImageIndex(UINT nResource, UINT nCommand) {
    // Separators (id 0) take no picture in the strip, so they are not counted. With ids 10, 0, 20
    // the command 20 has image 1, not 2.
    auto bar = AfxFindToolBarResource(nResource);
    if (!bar) return -1;
    int image = 0;
    for (UINT id : bar->ids) {
        if (id == 0) continue;
        if (id == nCommand) return image;
        ++image;
    }
    return -1;
}

} // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_HELP, &CMainFrame::OnHelp)
    ON_COMMAND(kCmdOpenModelView, &CMainFrame::OnOpenModelView)
    ON_COMMAND(kCmdToggleOutputBar, &CMainFrame::OnToggleOutputBar)
    ON_UPDATE_COMMAND_UI(kCmdToggleOutputBar, &CMainFrame::OnUpdateToggleOutputBar)
    ON_WM_CLOSE()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CMainFrame::OnIdleUpdateSheets)
    ON_COMMAND(kCmdCustomizeToolBars, &CMainFrame::OnCustomizeToolBars)
    ON_COMMAND_RANGE(kCmdToggleToolBarFirst, kCmdToggleToolBarLast, &CMainFrame::OnToggleToolBar)
    ON_UPDATE_COMMAND_UI_RANGE(kCmdToggleToolBarFirst, kCmdToggleToolBarLast, &CMainFrame::OnUpdateToggleToolBar)
    ON_CBN_SELENDOK(kNetworkComboId, &CMainFrame::OnNetworkSelected)
    ON_COMMAND(kCmdLanguageEnglish, &CMainFrame::OnLanguageEnglish)
    ON_COMMAND(kCmdLanguageJapanese, &CMainFrame::OnLanguageJapanese)
    ON_UPDATE_COMMAND_UI(kCmdLanguageEnglish, &CMainFrame::OnUpdateLanguageEnglish)
    ON_UPDATE_COMMAND_UI(kCmdLanguageJapanese, &CMainFrame::OnUpdateLanguageJapanese)
    ON_MESSAGE(kMsgNetworkDialog, &CMainFrame::OnNetworkDialog)
    ON_COMMAND(kCmdSelectNetwork, &CMainFrame::OnSelectNetwork)
    ON_UPDATE_COMMAND_UI(kCmdSelectNetwork, &CMainFrame::OnUpdateSelectNetwork)
    ON_REGISTERED_MESSAGE(g_msgToolBarWndNotify, &CMainFrame::OnToolBarWndNotify)
    ON_MESSAGE(kMsgProgressRange, &CMainFrame::OnProgressRange)
    ON_MESSAGE(kMsgProgressBegin, &CMainFrame::OnProgressBegin)
    ON_MESSAGE(kMsgProgressEnd, &CMainFrame::OnProgressEnd)
    ON_MESSAGE(kMsgProgressText, &CMainFrame::OnProgressText)
    ON_MESSAGE(kMsgProgressStep, &CMainFrame::OnProgressStep)
    ON_MESSAGE(kMsgCloseRequest, &CMainFrame::OnCloseRequest)
    ON_MESSAGE(kMsgLanguageChanged, &CMainFrame::OnLanguageChanged)
    ON_MESSAGE(kMsgVersionChecked, &CMainFrame::OnVersionChecked)
END_MESSAGE_MAP()

const CMainFrame::ToolBarDef& CMainFrame::GetToolBarDef(int nIndex) { return g_toolBarDefs[nIndex]; }

// The 3D model window of the project's imported model; the OpenGL window brings its tool bar.
void CMainFrame::OnOpenModelView() {
    // The cast gives null without a document or for one of another class, and then nothing opens.
    // The tool bar is shown just when the returned frame is the application's model view frame.
    auto* pDoc = dynamic_cast<COrvaneDoc*>(GetMainDocument());
    CFrameWnd* pFrame = pDoc ? pDoc->OpenModelView() : nullptr;
    constexpr int kModelToolBar = 4;
    if (pFrame && pFrame == theApp.GetModelViewFrame()) ShowToolBar(kModelToolBar, TRUE);
}

CMainFrame::CMainFrame() = default;

// The unique_ptr members need the complete CToolBar and CMenu types here. The network chooser is a
// raw pointer and is not freed by this destructor; OnDestroy does that while windows still exist.
CMainFrame::~CMainFrame() = default;

// ---- creation -------------------------------------------------------------------------------------

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // Returning -1 makes the creation of the window fail, so each part made here is required for
    // the program to start.
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(g_indicators, Count(g_indicators)))
        return -1;
    if (!CreateToolBars()) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    if (!m_wndOutput.CreateOutputBar(this)) return -1;
    // The saved layout, unless the user asked for the default bars once.
    if (GetResetToolbarFlag() == 0) LoadBarState(kBarStateName);
    // Works on the buttons of existing bars, so it has to follow CreateToolBars.
    LoadToolBarButtons();
    // The product version ("2.1" of 2.1.0) after the title.
    CVerRes ver;
    ver.Open(GetModuleFileName());
    CString version = ver.GetProductVersionText();
    if (version.GetLength() >= 2) version = version.Left(version.GetLength() - 2);
    m_strTitle += version;
    SetWindowText(m_strTitle);
    // Done last: from here on progress calls reach this frame, and by now the status bar exists.
    // An earlier failure leaves no pointer to the frame behind. OnDestroy takes the sink back.
    SetMainProgressSink(this);
    return 0;
}

// Works in two passes: the bars are first created and given their buttons, then docked. A bar that
// cannot be created ends the whole creation with FALSE, whereas a missing image strip or combo box
// does not.
BOOL CMainFrame::CreateToolBars() {
    for (int i = 0; i < nToolBars; ++i) {
        const ToolBarDef& def = g_toolBarDefs[i];
        auto bar = std::make_unique<CFrameToolBar>();
        const DWORD dwStyle = WS_CHILD | (def.bVisible ? WS_VISIBLE : 0) | CBRS_TOOLTIPS | CBRS_FLYBY |
                              (def.nDockBarID == AFX_IDW_DOCKBAR_RIGHT ? CBRS_RIGHT : CBRS_TOP);
        if (!bar->Create(this, dwStyle, def.nID)) return FALSE;
        bar->SetButtons(def.pButtons, def.nButtons);
        // Images from the first of the two image strips that holds the bar's buttons.
        UINT nImages = 0;
        // One strip serves the whole bar: the first one that knows at least one of its commands.
        // Once nImages is set the inner loop no longer runs, so the second strip cannot replace
        // the first.
        for (UINT nRes : {kToolBarImages, kToolBarImages2}) {
            for (int b = 0; b < def.nButtons && !nImages; ++b)
                if (def.pButtons[b] && ImageIndex(nRes, def.pButtons[b]) >= 0) nImages = nRes;
        }
        if (nImages && bar->LoadBitmap(nImages)) {
            // Separators keep what SetButtons gave them. A command that the chosen strip does not
            // hold gets image -1.
            for (int b = 0; b < def.nButtons; ++b)
                if (def.pButtons[b]) bar->SetButtonInfo(b, def.pButtons[b], TBBS_BUTTON, ImageIndex(nImages, def.pButtons[b]));
        }
        bar->SetWindowText(LoadText(def.nTitleID, ""));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        // The array owns the bar from here; the local pointer is empty afterwards.
        m_toolBars[static_cast<std::size_t>(i)] = std::move(bar);
    }
    // The network chooser: a combo box in place of its button.
    CToolBar* pViewBar = m_toolBars[2].get();
    // Index 2 is the view bar in the definition table. If its button list no longer held the combo
    // command, the combo box would simply not be made.
    const int nCombo = pViewBar->CommandToIndex(kCmdNetworkCombo);
    if (nCombo >= 0) {
        // For a separator the last argument is a width in pixels, not an image index. This
        // reserves 180 pixels, and it must come before GetItemRect so that the rectangle has that
        // width.
        pViewBar->SetButtonInfo(nCombo, kCmdNetworkCombo, TBBS_SEPARATOR, kComboWidth);
        CRect rc;
        pViewBar->GetItemRect(nCombo, &rc);
        rc.bottom = rc.top + kComboDropHeight;
        // The bar is the parent, which is why CFrameToolBar passes notifications on. After
        // creation the frame sends itself the registered message, and its handler sets
        // m_pNetworkCombo; until then the other methods find no combo box.
        if (m_wndNetworkCombo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DISABLENOSCROLL | CBS_HASSTRINGS | CBS_DROPDOWN,
                                     rc, pViewBar, kNetworkComboId))
            SendMessage(g_msgToolBarWndNotify, MAKEWPARAM(static_cast<WORD>(kNetworkComboId), 0),
                        reinterpret_cast<LPARAM>(&m_wndNetworkCombo));
    }
    // A separate pass, because DockToolBar looks the neighbour up by id and can find it just when
    // that bar already exists.
    for (int i = 0; i < nToolBars; ++i) DockToolBar(i);
    return TRUE;
}

// Each bar docks on its side, in its neighbour's row when it has one.
void CMainFrame::DockToolBar(int nIndex) {
    // Bar 59397 names 59392 and joins its row. Bar 59403 names 0 and docks alone on the right
    // side. A neighbour that is not found leads to the same plain docking on the bar's own side.
    const ToolBarDef& def = g_toolBarDefs[nIndex];
    CControlBar* pNeighbour = def.nNextToID ? GetControlBar(def.nNextToID) : nullptr;
    if (pNeighbour) DockControlBarNextTo(m_toolBars[static_cast<std::size_t>(nIndex)].get(), pNeighbour);
    else DockControlBar(m_toolBars[static_cast<std::size_t>(nIndex)].get(), def.nDockBarID);
}

void CMainFrame::OnDestroy() {
    // The sink goes with the frame (a sink installed by another frame stays).
    CMainProgressSink* pSink = SetMainProgressSink(nullptr);
    // Setting the sink is the way to learn the current one, so a sink of another owner is put back
    // at once.
    if (pSink != this) SetMainProgressSink(pSink);
    // The member is cleared before the window is destroyed. Should the window send
    // kMsgNetworkDialog while it goes, the handler finds no chooser and returns -1 instead of
    // deleting the object a second time.
    if (INetworkChooser* pChooser = m_pNetworkChooser) {
        m_pNetworkChooser = nullptr;
        if (CWnd* pWnd = pChooser->GetChooserWindow(); pWnd && pWnd->GetSafeHwnd()) pWnd->DestroyWindow();
        delete pChooser;
    }
    CMDIFrameWnd::OnDestroy();
}

// Null for an index outside the table and for a bar not yet created; callers rely on this instead
// of checking the index themselves.
CToolBar* CMainFrame::GetToolBar(int nIndex) {
    return nIndex >= 0 && nIndex < nToolBars ? m_toolBars[static_cast<std::size_t>(nIndex)].get() : nullptr;
}

void CMainFrame::ShowToolBar(int nIndex, BOOL bShow) {
    // The last argument FALSE shows or hides the bar at once; the toggle commands pass TRUE and
    // leave it to the next idle layout.
    if (CToolBar* pBar = GetToolBar(nIndex); pBar && pBar->GetSafeHwnd()) ShowControlBar(pBar, bShow, FALSE);
}

BOOL CMainFrame::IsToolBarButtonShown(int nIndex, UINT nCommand) {
    CToolBar* pBar = GetToolBar(nIndex);
    // Command 0 is refused because it would match a separator. The index stays -1 without a bar,
    // so pBar is valid whenever nButton is not negative.
    const int nButton = pBar && nCommand ? pBar->CommandToIndex(nCommand) : -1;
    return nButton >= 0 && !(pBar->GetButtonStyle(nButton) & TBBS_HIDDEN);
}

BOOL CMainFrame::ShowToolBarButton(int nIndex, UINT nCommand, BOOL bShow) {
    CToolBar* pBar = GetToolBar(nIndex);
    const int nButton = pBar && nCommand ? pBar->CommandToIndex(nCommand) : -1;
    if (nButton < 0) return FALSE;
    const UINT nStyle = pBar->GetButtonStyle(nButton);
    // Changes just the hidden bit, so other style bits such as a pressed or disabled state
    // survive.
    pBar->SetButtonStyle(nButton, bShow ? nStyle & ~static_cast<UINT>(TBBS_HIDDEN) : nStyle | TBBS_HIDDEN);
    // Hiding one button moves those after it, so the combo box is placed anew even when another
    // button was changed.
    PlaceNetworkCombo();
    if (pBar->GetSafeHwnd()) pBar->Invalidate();
    if (GetSafeHwnd()) RecalcLayout();
    return TRUE;
}

void CMainFrame::PlaceNetworkCombo() {
    CToolBar* pViewBar = GetToolBar(2);
    if (!pViewBar || !m_wndNetworkCombo.GetSafeHwnd()) return;
    const int nCombo = pViewBar->CommandToIndex(kCmdNetworkCombo);
    // Without the button there is no place to follow, and the combo box stays as it is.
    if (nCombo < 0) return;
    const BOOL bShown = !(pViewBar->GetButtonStyle(nCombo) & TBBS_HIDDEN);
    // The rectangle is read just for a shown button. Its bottom is extended again, since the
    // item's own height would leave no room for the drop-down list.
    if (bShown) {
        CRect rc;
        pViewBar->GetItemRect(nCombo, &rc);
        rc.bottom = rc.top + kComboDropHeight;
        m_wndNetworkCombo.MoveWindow(&rc, FALSE);
    }
    m_wndNetworkCombo.ShowWindow(bShown ? SW_SHOW : SW_HIDE);
}

void CMainFrame::ResetToolBars() {
    for (int i = 0; i < nToolBars; ++i) {
        const ToolBarDef& def = g_toolBarDefs[i];
        // The buttons come first, so that each bar is docked with its full length. Separators are
        // passed over because ShowToolBarButton accepts no command 0.
        for (int b = 0; b < def.nButtons; ++b)
            if (def.pButtons[b]) ShowToolBarButton(i, def.pButtons[b], TRUE);
        CToolBar* pBar = GetToolBar(i);
        if (!pBar || !pBar->GetSafeHwnd()) continue;
        // Docking in table order brings back the rows, as a neighbour is docked before the bar
        // that joins it.
        DockToolBar(i);
        ShowControlBar(pBar, def.bVisible, TRUE);
    }
    // The bars were shown or hidden with delay, so the layout is worked out once more after the
    // loop.
    if (GetSafeHwnd()) RecalcLayout();
}

namespace {

CString ToolBarButtonsSection() {
    CString strSection;
    strSection.Format("%s-Buttons", kBarStateName);
    return strSection;
}

// Keyed by the bar's id, for example "Bar59392", not by its index: reordering the table does not
// mix up stored entries.
CString ToolBarButtonsEntry(UINT nBarID) {
    CString strEntry;
    strEntry.Format("Bar%u", nBarID);
    return strEntry;
}

}  // namespace

// Each bar's entry lists the commands of its hidden buttons ("2039,2034"); empty for a bar
// that shows them all.
void CMainFrame::SaveToolBarButtons() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return;
    for (int i = 0; i < nToolBars; ++i) {
        const ToolBarDef& def = g_toolBarDefs[i];
        CString strHidden;
        for (int b = 0; b < def.nButtons; ++b) {
            // A separator has no command to store; a shown button needs no entry.
            if (!def.pButtons[b] || IsToolBarButtonShown(i, def.pButtons[b])) continue;
            CString strID;
            strID.Format(strHidden.IsEmpty() ? "%u" : ",%u", def.pButtons[b]);
            strHidden += strID;
        }
        // Written for an empty list too, because otherwise buttons hidden in an earlier session
        // would come back hidden.
        pApp->WriteProfileString(ToolBarButtonsSection(), ToolBarButtonsEntry(def.nID), strHidden);
    }
}

void CMainFrame::LoadToolBarButtons() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return;
    for (int i = 0; i < nToolBars; ++i) {
        const ToolBarDef& def = g_toolBarDefs[i];
        // A missing entry reads as an empty string, which hides nothing.
        const CString strHidden = pApp->GetProfileString(ToolBarButtonsSection(), ToolBarButtonsEntry(def.nID), "");
        std::vector<UINT> hidden;
        // For "2039,2034" the first round reads 2039, stops at the comma and steps over it; the
        // second reads 2034 and ends at the terminating null.
        for (const char* p = strHidden.GetString(); *p;) {
            char* pEnd = nullptr;
            const unsigned long nID = std::strtoul(p, &pEnd, 10);
            if (pEnd == p) break;  // a damaged entry: the rest of it is ignored
            hidden.push_back(static_cast<UINT>(nID));
            // Without a comma the pointer stays where the number ended. In "2039x7" the next round
            // then starts at "x", reads no digits and leaves the loop with 2039 kept.
            p = *pEnd == ',' ? pEnd + 1 : pEnd;
        }
        for (int b = 0; b < def.nButtons; ++b) {
            const UINT nCommand = def.pButtons[b];
            if (!nCommand) continue;
            // The stored list is compared with the bar's present buttons, so an id that the bar
            // does not hold has no effect.
            const BOOL bShow = std::find(hidden.begin(), hidden.end(), nCommand) == hidden.end();
            // Unchanged buttons are left alone, since each change recalculates the frame's layout.
            if (bShow != IsToolBarButtonShown(i, nCommand)) ShowToolBarButton(i, nCommand, bShow);
        }
    }
}

void CMainFrame::SaveToolBarState() {
    SaveBarState(kBarStateName);
    SaveToolBarButtons();
    SaveFramePlacement();
}

// ---- where the frame stands -------------------------------------------------------------------------

void CMainFrame::SaveFramePlacement() {
    CWinApp* pApp = AfxGetApp();
    // A minimised or hidden frame has no useful rectangle, so the values stored before are kept.
    if (!pApp || !GetSafeHwnd() || !IsWindowVisible() || IsIconic()) return;
    const BOOL bMaximized = IsZoomed();
    pApp->WriteProfileInt(kPlacementSection, "Maximized", bMaximized ? 1 : 0);
    // The rectangle of a maximised frame is not written; the last normal one stays in the store,
    // though RestoreFramePlacement does not use it while "Maximized" is 1.
    if (bMaximized) return;
    CRect rc;
    GetWindowRect(&rc);
    pApp->WriteProfileInt(kPlacementSection, "Left", rc.left);
    pApp->WriteProfileInt(kPlacementSection, "Top", rc.top);
    pApp->WriteProfileInt(kPlacementSection, "Width", rc.Width());
    pApp->WriteProfileInt(kPlacementSection, "Height", rc.Height());
}

BOOL CMainFrame::RestoreFramePlacement() {
    CWinApp* pApp = AfxGetApp();
    // The default of 1 makes an empty store count as maximised, so a first start returns FALSE and
    // moves nothing.
    if (!pApp || !GetSafeHwnd() || pApp->GetProfileInt(kPlacementSection, "Maximized", 1) != 0) return FALSE;
    const CRect rc(CPoint(pApp->GetProfileInt(kPlacementSection, "Left", 0), pApp->GetProfileInt(kPlacementSection, "Top", 0)),
                   CSize(pApp->GetProfileInt(kPlacementSection, "Width", 0), pApp->GetProfileInt(kPlacementSection, "Height", 0)));
    // A place off the screen (another screen then) or too small to use is not taken.
    const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    CRect visible;
    // On a 1920 by 1080 screen a frame at left 1700 with width 800 shows 220 pixels, less than
    // 320, and is refused; at left 1600 it shows exactly 320 and passes if the height does too.
    // IntersectRect returns zero when the two do not meet at all.
    if (rc.Width() < kMinFrameWidth || rc.Height() < kMinFrameHeight || !visible.IntersectRect(&rc, &screen) ||
        visible.Width() < kMinFrameWidth || visible.Height() < kMinFrameHeight)
        return FALSE;
    SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CMainFrame::OnCustomizeToolBars() {
    CDlgToolBars sheet(this);
    sheet.DoModal();
}

void CMainFrame::ShowOutputPane(int nPane) {
    if (!m_wndOutput.GetSafeHwnd()) return;
    // Shown without delay, so the bar is already visible when its pane is activated.
    if (!m_wndOutput.IsVisible()) ShowControlBar(&m_wndOutput, TRUE, FALSE);
    m_wndOutput.ActivatePane(nPane);
}

// ---- closing ----------------------------------------------------------------------------------------

void CMainFrame::OnClose() {
    // Stored before the question about changed documents, so the layout is written even if the
    // user then cancels the close.
    SaveToolBarState();
    // FALSE means that the close was refused: the frame stays open and the documents keep their
    // modified flags.
    if (!theApp.SaveAllModified()) return;
    // Each document has had its answer (saved, or not to be saved): the frame's own close asks
    // no second time.
    for (POSITION pos = theApp.GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = theApp.GetNextDocTemplate(pos);
        for (POSITION d = pTemplate->GetFirstDocPosition(); d;) pTemplate->GetNextDoc(d)->SetModifiedFlag(FALSE);
    }
    if (theApp.IsInteractive()) theApp.RevokeAppObject();
    CMDIFrameWnd::OnClose();
}

LRESULT CMainFrame::OnCloseRequest(WPARAM wParam, LPARAM) {
    // The client's Quit and the end of its connection both ask: a request that comes while one
    // is being handled (its wait below pumps messages) is the same request.
    static bool s_bHandling = false;
    // Zero is returned to the second request as well, so its sender cannot tell it from one that
    // was handled.
    if (s_bHandling) return 0;
    s_bHandling = true;
    // A run under way ends first, the way a stop ends it; the close asks nobody about it.
    if (IsAHPRunUnderWay()) {
        // This just asks for the end of the run; the loop below waits until the run reports that
        // it is over.
        RequestAHPAbort(kAHPAbortUser);
        while (IsAHPRunUnderWay()) {
            // Messages must be handled during the wait: progress is reported with SendMessage, and
            // a sender on another thread stays blocked until this thread takes the message. The
            // short sleep keeps the loop from using the processor fully.
            AfxPumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Takes the messages that arrived between the last pump and the end of the run, before the
        // document is dealt with.
        AfxPumpMessages();
    }
    if (CDocument* pDoc = GetMainDocument()) {
        // Asks just when wParam is nonzero. The answer does not stop the close: the flag is
        // cleared in both cases, so the document no longer counts as modified when OnClose runs.
        if (wParam) pDoc->SaveModified();
        pDoc->SetModifiedFlag(FALSE);
    }
    // The flag is the function's own: the frame may be gone once the close returns.
    SendMessage(WM_CLOSE);
    s_bHandling = false;
    return 0;
}

// ---- progress ---------------------------------------------------------------------------------------

void CMainFrame::SetProgressRange(int nLower, int nUpper) {
    if (!m_wndStatusBar.GetSafeHwnd()) return;
    CProgressCtrl& progress = m_wndStatusBar.GetProgressCtrl();
    progress.SetRange32(nLower, nUpper);
    progress.SetPos(0);
    // With a step of 1, a range of 0 to 40 is filled by 40 calls of StepProgress.
    progress.SetStep(1);
}

void CMainFrame::BeginProgress() {
    if (m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.Show(TRUE);
}

void CMainFrame::EndProgress() {
    if (m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.Show(FALSE);
}

void CMainFrame::SetProgressText(LPCTSTR lpszText) {
    if (m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.SetText(lpszText);
}

void CMainFrame::StepProgress() {
    if (m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.GetProgressCtrl().StepIt();
}

LRESULT CMainFrame::OnProgressRange(WPARAM wParam, LPARAM) {
    // Undoes the packing in SetRange: for 0 and 40 wParam is 0x00280000, whose low word is 0 and
    // high word 40.
    SetProgressRange(LOWORD(wParam), HIWORD(wParam));
    return 0;
}
LRESULT CMainFrame::OnProgressBegin(WPARAM, LPARAM) {
    BeginProgress();
    return 0;
}
LRESULT CMainFrame::OnProgressEnd(WPARAM, LPARAM) {
    EndProgress();
    return 0;
}
LRESULT CMainFrame::OnProgressText(WPARAM wParam, LPARAM) {
    // The text travels as a bare pointer. It holds because SetText sends the message and waits; a
    // posted message could arrive after the caller's string is gone.
    SetProgressText(reinterpret_cast<LPCTSTR>(wParam));
    return 0;
}
LRESULT CMainFrame::OnProgressStep(WPARAM, LPARAM) {
    StepProgress();
    return 0;
}

// The progress sink: each call is sent as the frame's own message and handled before it
// returns, so progress reported from a data set updates the status bar at once. The range
// travels in one WPARAM as two 16-bit words: both bounds must lie in 0..65535.
void CMainFrame::SetRange(int nLower, int nUpper) {
    SendMessage(kMsgProgressRange, MAKEWPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)), 0);
}
// Sending runs the handler on the frame's own thread, so a call from a worker thread does not
// touch the status bar directly.
void CMainFrame::Begin() { SendMessage(kMsgProgressBegin); }
void CMainFrame::End() { SendMessage(kMsgProgressEnd); }
void CMainFrame::SetText(LPCTSTR lpszText) { SendMessage(kMsgProgressText, reinterpret_cast<WPARAM>(lpszText)); }
void CMainFrame::Step() { SendMessage(kMsgProgressStep); }

// ---- bars and panes ---------------------------------------------------------------------------------

void CMainFrame::OnToggleOutputBar() { ShowControlBar(&m_wndOutput, !m_wndOutput.IsVisible(), TRUE); }

void CMainFrame::OnUpdateToggleOutputBar(CCmdUI* pCmdUI) {
    // The window handle is tested first, because the menu may be updated before the output bar has
    // been created.
    pCmdUI->SetCheck(m_wndOutput.GetSafeHwnd() && m_wndOutput.IsVisible());
}

void CMainFrame::OnToggleToolBar(UINT nID) {
    // Command 2683 gives index 3, the bar with id 59399. GetToolBar answers null for an index
    // outside the table.
    CToolBar* pBar = GetToolBar(static_cast<int>(nID - kCmdToggleToolBarFirst));
    if (pBar && pBar->GetSafeHwnd()) ShowControlBar(pBar, !pBar->IsVisible(), TRUE);
}

void CMainFrame::OnUpdateToggleToolBar(CCmdUI* pCmdUI) {
    CToolBar* pBar = GetToolBar(static_cast<int>(pCmdUI->m_nID - kCmdToggleToolBarFirst));
    pCmdUI->SetCheck(pBar && pBar->GetSafeHwnd() && pBar->IsVisible());
}

LRESULT CMainFrame::OnToolBarWndNotify(WPARAM wParam, LPARAM lParam) {
    // Notices from other controls are ignored. The stored pointer refers to a member of the frame,
    // so nothing is to be freed.
    if (LOWORD(wParam) == kNetworkComboId) m_pNetworkCombo = reinterpret_cast<CComboBox*>(lParam);
    return 0;
}

void CMainFrame::FillNetworkCombo() {
    if (!m_pNetworkCombo || !m_pNetworkCombo->GetSafeHwnd()) return;
    // Emptied before the project is looked up, so that without a project no names of an earlier
    // one remain.
    m_pNetworkCombo->ResetContent();
    CHSEAProject* pProject = GetCurrentProject();
    if (!pProject) return;
    CHSEASubsystemTable names;
    pProject->GetNetworkNames(names, FALSE);
    for (int i = 0; i < names.GetCount(); ++i) m_pNetworkCombo->AddString(names.GetName(i));
}

void CMainFrame::OnNetworkSelected() {
    if (!m_pNetworkCombo) return;
    const int nSel = m_pNetworkCombo->GetCurSel();
    // CB_ERR (-1) when no list entry is selected, for instance when the edit field holds typed
    // text.
    if (nSel < 0) return;
    CString name;
    m_pNetworkCombo->GetLBText(nSel, name);
    OpenNetworkByName(name);
}

CWnd* CMainFrame::OpenNetworkByName(LPCTSTR lpszName) {
    auto* pDoc = dynamic_cast<COrvaneDoc*>(GetMainDocument());
    CHSEAProject* pProject = pDoc ? pDoc->GetProject() : nullptr;
    CHSEANetwork* pNetwork = pProject ? pProject->FindNetwork(lpszName) : nullptr;
    // Null passes down the chain: a network can be found just through a document, so pDoc is valid
    // whenever pNetwork is.
    return pNetwork ? pDoc->OpenNetworkView(pNetwork) : nullptr;
}

namespace {
CMainFrame::NetworkChooserFactory g_pNetworkChooserFactory = nullptr;
}

// Returns the former factory so that a caller can put it back. A null factory disables the command
// that opens the chooser.
CMainFrame::NetworkChooserFactory CMainFrame::SetNetworkChooserFactory(NetworkChooserFactory pFactory) {
    NetworkChooserFactory pOld = g_pNetworkChooserFactory;
    g_pNetworkChooserFactory = pFactory;
    return pOld;
}

void CMainFrame::OnSelectNetwork() {
    // One chooser exists at a time; the command brings an open one back into view instead of
    // making another.
    if (m_pNetworkChooser) {
        if (CWnd* pWnd = m_pNetworkChooser->GetChooserWindow()) pWnd->ShowWindow(SW_SHOW);
        return;
    }
    CHSEAProject* pProject = GetCurrentProject();
    if (!pProject || !g_pNetworkChooserFactory) return;
    // The frame owns the returned object and deletes it in OnNetworkDialog or OnDestroy. If the
    // factory returns null, the next command tries again.
    m_pNetworkChooser = g_pNetworkChooserFactory(this, pProject);
}

// The networks are chosen among the analytical model's subsystems.
void CMainFrame::OnUpdateSelectNetwork(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetCurrentProject();
    pCmdUI->Enable(pProject && pProject->GetASEAModelData(FALSE) && g_pNetworkChooserFactory);
}

LRESULT CMainFrame::OnNetworkDialog(WPARAM wParam, LPARAM) {
    if (!m_pNetworkChooser) return -1;
    // 1 opens the selected network and keeps the chooser open; 2 closes it. Other values just
    // refill the combo box.
    if (wParam == 1) {
        OpenNetworkByName(m_pNetworkChooser->GetSelectedNetwork());
    } else if (wParam == 2) {
        INetworkChooser* pChooser = m_pNetworkChooser;
        // Cleared before the window is destroyed, for the same reason as in OnDestroy. The object
        // is deleted after its window, which it still has to name.
        m_pNetworkChooser = nullptr;
        if (CWnd* pWnd = pChooser->GetChooserWindow()) pWnd->DestroyWindow();
        delete pChooser;
    }
    // Runs for each request, closing included, so the combo box shows the project's present
    // networks.
    FillNetworkCombo();
    return 0;
}

// ---- language and menus -----------------------------------------------------------------------------

void CMainFrame::OnLanguageEnglish() { theApp.LoadResourceLibrary(kLanguageEnglish); }
void CMainFrame::OnLanguageJapanese() { theApp.LoadResourceLibrary(kLanguageJapanese); }
void CMainFrame::OnUpdateLanguageEnglish(CCmdUI* pCmdUI) { pCmdUI->SetCheck(theApp.GetCurrentLanguage() == kLanguageEnglish); }
void CMainFrame::OnUpdateLanguageJapanese(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(theApp.GetCurrentLanguage() == kLanguageJapanese);
}

LRESULT CMainFrame::OnLanguageChanged(WPARAM, LPARAM) {
    ReloadMenu();
    return 0;
}

void CMainFrame::ReloadMenu() {
    auto pMenu = std::make_unique<CMenu>();
    // The menu depends on whether a project document is open. If it cannot be loaded, the frame
    // keeps the menu it has.
    if (!pMenu->LoadMenu(GetMainDocument() ? kProjectMenuResource : kMainFrameResource)) return;
    // Only the frame's own menu goes: the menu on show may be an active window's, which its
    // template owns.
    const HMENU hOld = m_hMenuDefault;
    // Remembers who must destroy the old handle: the frame after the first load, m_pMenu after
    // later ones. The new handle belongs to m_pMenu, so the flag is cleared.
    const bool bOwned = m_bOwnsDefaultMenu;
    m_hMenuDefault = pMenu->GetSafeHmenu();
    m_bOwnsDefaultMenu = false;
    // The active window keeps its menu bar; without one the frame shows the new menu.
    if (MDIGetActive()) OnUpdateFrameMenu(nullptr);
    else MDISetMenu(pMenu.get(), nullptr);
    // The first menu came with the frame; later ones are kept here.
    if (hOld && bOwned && hOld != pMenu->GetSafeHmenu()) ::DestroyMenu(hOld);
    // The assignment frees the CMenu of the previous change together with its handle. It comes
    // after the new menu has been set, so the frame's default is not destroyed while still in use.
    // DestroyMenu above is not called for that handle, as bOwned is false then.
    m_pMenu = std::move(pMenu);
    DrawMenuBar();
}

// ---- help ---------------------------------------------------------------------------------------------

CString CMainFrame::GetManualPath() {
    CString drive, dir;
    // Just drive and folder are kept: a help file in C:\Help gives C:\Help\KELVOR_Application.pdf.
    // Without a help path both parts are empty and the bare file name remains.
    SplitPath(AfxGetApp() && AfxGetApp()->m_pszHelpFilePath ? AfxGetApp()->m_pszHelpFilePath : "", &drive, &dir,
              nullptr, nullptr);
    CString path;
    path.Format("%s%sKELVOR_Application.pdf", drive.GetString(), dir.GetString());
    return path;
}

void CMainFrame::OnHelp() {
    const CString manual = GetManualPath();
    // The text is also the result: it stays empty when the manual was opened, and then no message
    // appears.
    CString text;
    if (!FileExists(manual))
        text.Format(LoadText(kMsgManualNotInstalled, "The manual is not installed: %s was not found.").GetString(), manual.GetString());
    else if (!AfxShellOpen(manual))
        text.Format(LoadText(kMsgNoManual, "No program is associated with the manual %s.").GetString(), manual.GetString());
    if (!text.IsEmpty()) AfxMessageBox(text, MB_ICONWARNING | MB_OK);
}

// Sends the framework's help requests to the same help file; the topic data and the command are
// not used.
void CMainFrame::WinHelp(DWORD_PTR, UINT) { ShowHelpTopic(0); }

BOOL CMainFrame::ShowHelpTopic(UINT) {
    CWinApp* pApp = AfxGetApp();
    const CString help = pApp && pApp->m_pszHelpFilePath ? CString(pApp->m_pszHelpFilePath) : CString();
    CString text;
    // An empty path is reported like a missing file, with nothing in place of %s.
    if (help.IsEmpty() || !FileExists(help))
        text.Format(LoadText(kMsgHelpNotInstalled, "The help file is not installed: %s was not found.").GetString(),
                    help.GetString());
    else if (!AfxShellOpen(help))
        text.Format(LoadText(kMsgNoHelpViewer, "No program is associated with the help file %s.").GetString(), help.GetString());
    if (text.IsEmpty()) return TRUE;
    AfxMessageBox(text, MB_ICONWARNING | MB_OK);
    return FALSE;
}

// ---- the diagnostic dump ------------------------------------------------------------------------------

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // All three values must match, so another message that happens to have the same number does
    // not write the file.
    if (message == kMsgDumpLockedObjects && wParam == kDumpLockedObjectsWParam && lParam == kDumpLockedObjectsLParam)
        DumpLockedObjects(PathJoin(GetTempPath().GetString(), kLockedObjectsDumpFile));
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

// ---- the project document -----------------------------------------------------------------------------

CDocument* CMainFrame::GetMainDocument() { return theApp.GetMainDocument(); }

// ---- the latest-version check ----------------------------------------------------------------------

LRESULT CMainFrame::OnVersionChecked(WPARAM wParam, LPARAM lParam) {
    // The settings are read when the result arrives, so a change made during the check counts.
    // wParam holds the result and a nonzero lParam is passed on as a flag.
    ShowVersionCheckResult(static_cast<int>(wParam), lParam != 0, CVersionCheckSettings::FromRegistry());
    return 0;
}

// ---- idle update of sheets ----------------------------------------------------------------------------

namespace MainFrm_cpp {
std::vector<CMainFrame::IdleSheetSource>& IdleSheetSources() {
    // Created at the first call, so sources can be added during static initialisation, whatever
    // order the source files are initialised in.
    static std::vector<CMainFrame::IdleSheetSource> sources;
    return sources;
}
} // namespace MainFrm_cpp

void CMainFrame::AddIdleSheetSource(IdleSheetSource pSource) {
    auto& sources = MainFrm_cpp::IdleSheetSources();
    // A source added twice would have its sheets updated twice per idle pass, so repeats and null
    // are dropped.
    if (pSource && std::find(sources.begin(), sources.end(), pSource) == sources.end()) sources.push_back(pSource);
}

void CMainFrame::UpdateIdleSheets() {
    for (IdleSheetSource pSource : MainFrm_cpp::IdleSheetSources()) {
        // A new list for each source, so a source sees no sheets of another.
        CPtrList sheets;
        pSource(sheets);
        for (POSITION pos = sheets.GetHeadPosition(); pos;) {
            // The list holds void pointers and the cast adjusts nothing, so a source must append
            // CWnd pointers and not pointers to a different base. The position has already moved
            // on when the message is sent.
            auto* pSheet = static_cast<CWnd*>(sheets.GetNext(pos));
            if (pSheet && pSheet->GetSafeHwnd()) pSheet->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        }
    }
}

LRESULT CMainFrame::OnIdleUpdateSheets(WPARAM wParam, LPARAM lParam) {
    // The frame's own bars and menus are updated first, and their result is what the caller gets,
    // whatever the sheets answer.
    const LRESULT result = CMDIFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
    UpdateIdleSheets();
    return result;
}
