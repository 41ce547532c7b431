// Every command the windows handle can be sent by the user: the data tree, the network window,
// the measurement and sensor windows and the main frame are built on the measured example; the
// ids their command maps handle are matched against the ids that the menus (the main frame's and
// each window's), the data tree's context menus with the items the code appends, the network
// diagram's context menu for every data set and component, the tool bars and the accelerators
// send. Both ways: a handled id nothing sends, and a sent id no window handles, fail, but for the
// few on the lists below with the way they are reached. Every tool-bar button has its tips, and
// the menu bar keeps its top menus whichever window is active.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/HSEAProject.h"
#include "core/MElement.h"
#include "daq/dialogs/SensorWindow.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "platform/resources/RcMenu.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/MsgMap.h"
#include "platform/ui/View.h"
#include "solver/HSEAModelData.h"
#include "support/MeasuredExampleCopy.h"
#include "support/ScriptedHost.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/HSEADataTreeView.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkViewport.h"
#include "views/ProgramFixture.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

namespace CommandCoverageTest_cpp {

namespace fs = std::filesystem;

// Handled ids that no menu, tool bar or accelerator sends, and how they are reached.
const std::map<UINT, const char*> kReachedOtherwise = {
    {2055, "sent by the data tree to itself when a command needs the analytical model"},
    {2656, "appended to a model's context menu while the flag file _debug_tr_clfs.flg lies in the program's folder"},
};

// The command map entries of the program's own classes: the walk up the base maps stops at the
// window system's classes.
struct MapPeek : CCmdTarget {
    static const AFX_MSGMAP* Of(const CCmdTarget* p) {
        const AFX_MSGMAP* (CCmdTarget::*pfn)() const = &MapPeek::GetMessageMap;
        return (p->*pfn)();
    }
};
template <class T>
struct BasePeek : T {
    static const AFX_MSGMAP* Map() { return T::GetThisMessageMap(); }
};

const std::set<const AFX_MSGMAP*>& SystemMaps() {
    static const std::set<const AFX_MSGMAP*> maps = {
        BasePeek<CCmdTarget>::Map(),  BasePeek<CWnd>::Map(),        BasePeek<CFrameWnd>::Map(),
        BasePeek<CMDIFrameWnd>::Map(), BasePeek<CMDIChildWnd>::Map(), BasePeek<CView>::Map(),
        BasePeek<CScrollView>::Map(), BasePeek<CTreeView>::Map(),    BasePeek<CDocument>::Map(),
        BasePeek<CWinApp>::Map(),
    };
    return maps;
}

void CollectHandled(const CCmdTarget* p, std::map<UINT, std::string>& handled, const std::string& who) {
    if (!p) return;
    for (const AFX_MSGMAP* pMap = MapPeek::Of(p); pMap && !SystemMaps().count(pMap);
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e && e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != WM_COMMAND || e->nCode != CN_COMMAND) continue;
            for (UINT nID = e->nID; nID <= e->nLastID && nID != 0; ++nID) handled.emplace(nID, who);
        }
    }
}

void CollectMenu(CMenu* pMenu, std::map<UINT, std::string>& sent, const std::string& where) {
    for (int i = 0; pMenu && i < pMenu->GetMenuItemCount(); i++) {
        if (CMenu* pSub = pMenu->GetSubMenu(i)) {
            CollectMenu(pSub, sent, where);
            continue;
        }
        const UINT nID = pMenu->GetMenuItemID(i);
        if (nID != 0 && nID != static_cast<UINT>(-1)) sent.emplace(nID, where);
    }
}

void CollectMenuResource(UINT nMenu, std::map<UINT, std::string>& sent, const std::string& where) {
    CMenu menu;
    if (menu.LoadMenu(nMenu)) CollectMenu(&menu, sent, where);
}

// A bar's buttons and the push buttons it holds (their clicks carry their ids).
void CollectBar(CToolBar* pBar, std::map<UINT, std::string>& sent, const std::string& where) {
    for (const CToolBar::Button& b : pBar->GetButtons())
        if (b.nID != 0 && !(b.nStyle & TBBS_SEPARATOR)) sent.emplace(b.nID, where);
    for (CWnd* pChild = pBar->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        if (dynamic_cast<CButton*>(pChild) && pChild->GetDlgCtrlID() > 0)
            sent.emplace(static_cast<UINT>(pChild->GetDlgCtrlID()), where);
}

std::vector<CToolBar*> BarsOf(CFrameWnd* pFrame) {
    std::vector<CToolBar*> bars;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;)
        if (auto* pBar = dynamic_cast<CToolBar*>(static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos))))
            bars.push_back(pBar);
    return bars;
}

std::vector<CString> TopMenus(CMenu* pMenu) {
    std::vector<CString> titles;
    for (int i = 0; pMenu && i < pMenu->GetMenuItemCount(); i++) {
        CString text;
        pMenu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        text.Remove('&');
        titles.push_back(text);
    }
    return titles;
}

}  // namespace CommandCoverageTest_cpp

class CommandCoverage : public ProgramFixture {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvcover", "Example.orv"));
        InstallDataTreeOwners();
        const fs::path measured = kvtest::CopyMeasuredExample(fs::path(m_home) / "measured");
        MainDoc()->SetModifiedFlag(FALSE);
        ASSERT_TRUE(theApp.CloseMainDocument());
        ASSERT_NE(theApp.OpenDocumentFile(measured.string().c_str()), nullptr);
        ASSERT_NE(MainDoc(), nullptr);
    }
    void TearDown() override { EndProgram(); }

    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(static_cast<CWnd*>(theApp.m_pMainWnd)); }
    CHSEAProject* Project() const { return MainDoc()->GetProject(); }
    CHSEADataTreeView* Tree() const { return dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView()); }

    // The view, frame and document of an MDI child.
    // The window's command maps, its tool bars and the menu bar and accelerators it brings.
    void CollectWindow(CFrameWnd* pFrame, const std::string& who) {
        using namespace CommandCoverageTest_cpp;
        m_routes.push_back(pFrame);
        CollectHandled(pFrame, m_handled, who);
        CDocument* pDoc = pFrame->GetActiveDocument();
        CollectHandled(pDoc, m_handled, who);
        // Every view of the window (a split window has more than one).
        for (POSITION pos = pDoc ? pDoc->GetFirstViewPosition() : nullptr; pos;) {
            CView* pView = pDoc->GetNextView(pos);
            if (pView->GetParentFrame() != pFrame) continue;
            CollectHandled(pView, m_handled, who);
            m_routes.push_back(pView);
        }
        for (CToolBar* pBar : BarsOf(pFrame)) CollectBar(pBar, m_sent, who + " tool bar");
        auto* pTemplate = pDoc ? dynamic_cast<CMultiDocTemplate*>(pDoc->GetDocTemplate()) : nullptr;
        if (!pTemplate) return;
        if (pTemplate->m_hMenuShared) CollectMenu(CMenu::FromHandle(pTemplate->m_hMenuShared), m_sent, who + " menu bar");
        for (UINT nTable : {pTemplate->m_nIDResource, kProjectMenuResource})
            if (auto table = AfxFindAcceleratorResource(nTable))
                for (const RcAccelerator& a : table->entries) m_sent.emplace(a.cmd, who + " accelerators");
    }
    // Whether one of the windows built (a frame or one of its views) or the main frame routes the
    // command to a handler.
    bool Routed(UINT nID) {
        AFX_CMDHANDLERINFO info;
        for (CCmdTarget* pRoute : m_routes)
            if (pRoute->OnCmdMsg(nID, CN_COMMAND, nullptr, &info)) return true;
        return false;
    }

    // The window's menu bar while it is active.
    std::vector<CString> ActiveMenuBar(CMDIChildWnd* pChild) {
        pChild->MDIActivate();
        AfxPumpMessages();
        Frame()->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        return CommandCoverageTest_cpp::TopMenus(Frame()->GetMenu());
    }

    CNetworkFrame* OpenNetwork() {
        CHSEANetwork* pNetwork = Project()->GetNetworkCount() > 0 ? Project()->GetNetwork(0) : Project()->AddNetwork("FLOOR");
        return dynamic_cast<CNetworkFrame*>(MainDoc()->OpenNetworkView(pNetwork));
    }

    CExpFrame* OpenMeasurementWindow() {
        std::vector<CMElement*> todo{Project()};
        while (!todo.empty()) {
            CMElement* p = todo.back();
            todo.pop_back();
            if (auto* pRun = dynamic_cast<CDAQExperiment*>(p); pRun && !pRun->FindDAQFile(FALSE).IsEmpty())
                return dynamic_cast<CExpFrame*>(MainDoc()->OpenDAQExperiment(pRun));
            for (int i = 0; i < p->GetChildCount(); i++) todo.push_back(p->GetChild(i));
        }
        return nullptr;
    }

    CFrameWnd* OpenSensorWindow() {
        Frame()->SendMessage(WM_COMMAND, COrvaneDoc::kCmdSensorView, 0);
        CDocTemplate* pTemplate = theApp.GetDocTemplate("SensorView");
        POSITION pos = pTemplate ? pTemplate->GetFirstDocPosition() : nullptr;
        CDocument* pDoc = pos ? pTemplate->GetNextDoc(pos) : nullptr;
        POSITION v = pDoc ? pDoc->GetFirstViewPosition() : nullptr;
        CView* pView = v ? pDoc->GetNextView(v) : nullptr;
        return pView ? pView->GetParentFrame() : nullptr;
    }

    std::map<UINT, std::string> m_handled, m_sent;
    std::vector<CCmdTarget*> m_routes;
};

TEST_F(CommandCoverage, EveryHandledCommandIsSentAndEverySentCommandHandled) {
    using namespace CommandCoverageTest_cpp;
    CMainFrame* pMain = Frame();
    ASSERT_NE(pMain, nullptr);
    m_routes.push_back(pMain);
    CollectHandled(pMain, m_handled, "main frame");
    CollectHandled(&theApp, m_handled, "application");
    for (int i = 0; i < CMainFrame::nToolBars; i++) CollectBar(pMain->GetToolBar(i), m_sent, "main tool bar");
    CollectMenuResource(kMainFrameResource, m_sent, "main menu without a project");
    for (UINT nTable : {kMainFrameResource, kProjectMenuResource})
        if (auto table = AfxFindAcceleratorResource(nTable))
            for (const RcAccelerator& a : table->entries) m_sent.emplace(a.cmd, "accelerators");

    // The data tree: its window, and the context menu of every element with the appended items.
    CHSEADataTreeView* pTree = Tree();
    ASSERT_NE(pTree, nullptr);
    CollectWindow(pTree->GetParentFrame(), "data tree");
    std::vector<CMElement*> todo{Project()};
    while (!todo.empty()) {
        CMElement* p = todo.back();
        todo.pop_back();
        for (int i = 0; i < p->GetChildCount(); i++) todo.push_back(p->GetChild(i));
        std::vector<std::pair<UINT, UINT>> appended;
        const UINT nMenu = pTree->GetContextMenuID(p, &appended);
        if (!nMenu) continue;
        for (const auto& item : appended)
            if (item.first) m_sent.emplace(item.first, "appended to context menu " + std::to_string(nMenu));
    }
    // The context menus by element class, also of the classes the example lacks.
    for (UINT nMenu = datatree::kMenuResult; nMenu <= datatree::kMenuGroup; nMenu++) CollectMenuResource(nMenu, m_sent, "context menu");
    for (UINT nMenu : {datatree::kMenuExp, datatree::kMenuIEExpSet, datatree::kMenuIEExp}) CollectMenuResource(nMenu, m_sent, "context menu");

    // The network window, its context menu on every component under every data set it shows.
    CNetworkFrame* pNetwork = OpenNetwork();
    ASSERT_NE(pNetwork, nullptr);
    CollectWindow(pNetwork, "network window");
    CNetworkDoc* pNetDoc = pNetwork->GetNetworkDocument();
    CNetworkController* pController = pNetDoc->GetController();
    std::vector<CHSEAData*> shown;
    todo = {Project()};
    while (!todo.empty()) {
        CMElement* p = todo.back();
        todo.pop_back();
        for (int i = 0; i < p->GetChildCount(); i++) todo.push_back(p->GetChild(i));
        if (auto* pData = dynamic_cast<CHSEAData*>(p)) shown.push_back(pData);
    }
    for (CHSEAData* pData : shown) {
        if (!pNetwork->SelectData(pData)) continue;
        CNetworkDiagram* pDiagram = pNetDoc->GetDiagram();
        for (int i = 0; i < pDiagram->GetComponentCount(); i++) {
            pController->Select({pDiagram->GetComponent(i)});
            CollectMenu(pController->GetContextMenu(), m_sent, "network context menu");
        }
    }
    pController->ClearSelection();
    CollectMenu(pController->GetContextMenu(), m_sent, "network context menu");

    // The measurement and sensor windows.
    CExpFrame* pMeasure = OpenMeasurementWindow();
    ASSERT_NE(pMeasure, nullptr);
    CollectWindow(pMeasure, "measurement window");
    CFrameWnd* pSensors = OpenSensorWindow();
    ASSERT_NE(pSensors, nullptr);
    CollectWindow(pSensors, "sensor window");
    // The 3D model window, whose commands the main frame's model bar sends.
    pMain->SendMessage(WM_COMMAND, kCmdOpenModelView, 0);
    CFrameWnd* pModelView = theApp.GetModelViewFrame();
    ASSERT_NE(pModelView, nullptr);
    CollectWindow(pModelView, "3D model window");
    // The recent-file list takes the place of its first entry's item.
    if (m_sent.count(ID_FILE_MRU_FILE1))
        for (UINT nID = ID_FILE_MRU_FILE1 + 1; nID <= ID_FILE_MRU_FILE16; nID++) m_sent.emplace(nID, "recent-file list");

    std::string unsent, unhandled;
    for (const auto& [nID, who] : m_handled)
        if (!m_sent.count(nID) && !kReachedOtherwise.count(nID)) unsent += " " + std::to_string(nID) + " (" + who + ")";
    for (const auto& [nID, where] : m_sent)
        if (!m_handled.count(nID) && !Routed(nID)) unhandled += " " + std::to_string(nID) + " (" + where + ")";
    EXPECT_TRUE(unsent.empty()) << "handled, but no menu, tool bar or accelerator sends:" << unsent;
    EXPECT_TRUE(unhandled.empty()) << "sent, but no window handles:" << unhandled;
    // The lists stay current.
    for (const auto& item : kReachedOtherwise)
        EXPECT_TRUE(m_handled.count(item.first) && !m_sent.count(item.first)) << item.first << " needs no exception";
}

// Every button of the tool bars has a tool tip and a status-bar tip, told apart from the others'.
TEST_F(CommandCoverage, EveryToolBarButtonHasItsTips) {
    using namespace CommandCoverageTest_cpp;
    std::vector<std::pair<std::string, CToolBar*>> bars;
    for (int i = 0; i < CMainFrame::nToolBars; i++) bars.emplace_back("main tool bar " + std::to_string(i), Frame()->GetToolBar(i));
    CNetworkFrame* pNetwork = OpenNetwork();
    ASSERT_NE(pNetwork, nullptr);
    bars.emplace_back("network bar", &pNetwork->GetBar());
    CExpFrame* pMeasure = OpenMeasurementWindow();
    ASSERT_NE(pMeasure, nullptr);
    for (CToolBar* pBar : BarsOf(pMeasure)) bars.emplace_back("measurement window bar", pBar);
    CFrameWnd* pSensors = OpenSensorWindow();
    ASSERT_NE(pSensors, nullptr);
    for (CToolBar* pBar : BarsOf(pSensors)) bars.emplace_back("sensor window bar", pBar);
    ASSERT_GE(bars.size(), 9u);
    for (const auto& [where, pBar] : bars) {
        ASSERT_NE(pBar, nullptr) << where;
        std::map<CString, UINT> tips;
        for (const CToolBar::Button& b : pBar->GetButtons()) {
            if (b.nID == 0 || (b.nStyle & TBBS_SEPARATOR)) continue;
            CString tip, status;
            EXPECT_TRUE(AfxGetCommandTips(b.nID, tip, status)) << where << ": button " << b.nID;
            auto [it, bNew] = tips.emplace(tip, b.nID);
            EXPECT_TRUE(bNew) << where << ": buttons " << it->second << " and " << b.nID << " have one tool tip";
        }
    }
    // The status bar shows the tip of the button under the pointer, and "Ready" when it leaves.
    CToolBar* pTools = Frame()->GetToolBar(3);
    const int nIndex = pTools->CommandToIndex(2692);
    ASSERT_GE(nIndex, 0);
    CWnd* pStatus = Frame()->GetMessageBar();
    ASSERT_NE(pStatus, nullptr);
    AfxUserHoverToolBarButton(pTools, nIndex);
    CString text;
    pStatus->GetWindowText(text);
    CString tip, status;
    AfxGetCommandTips(2692, tip, status);
    EXPECT_EQ(text, status);
    AfxUserHoverToolBarButton(pTools, -1);
    pStatus->GetWindowText(text);
    EXPECT_EQ(text, CString("Ready"));
    // A menu item under the pointer shows its command's tip the same way.
    Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(2130, 0), reinterpret_cast<LPARAM>(Frame()->GetMenu()->GetSafeHmenu()));
    pStatus->GetWindowText(text);
    AfxGetCommandTips(2130, tip, status);
    EXPECT_EQ(text, status);
    Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    pStatus->GetWindowText(text);
    EXPECT_EQ(text, CString("Ready"));
    // A chosen command's tip gives way to "Ready" (the output window shown and hidden again).
    for (int i = 0; i < 2; i++) {
        Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(2130, 0), reinterpret_cast<LPARAM>(Frame()->GetMenu()->GetSafeHmenu()));
        Frame()->SendMessage(WM_COMMAND, 2130, 0);
        pStatus->GetWindowText(text);
        EXPECT_EQ(text, CString("Ready"));
    }
    // The network bar's own controls (its lists and display-mode buttons) have their tips too.
    int nControls = 0;
    for (CWnd* pChild = pNetwork->GetBar().GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT), nControls++)
        EXPECT_TRUE(AfxGetCommandTips(static_cast<UINT>(pChild->GetDlgCtrlID()), tip, status)) << "network bar control " << pChild->GetDlgCtrlID();
    EXPECT_EQ(nControls, 4);
}

// The menu bar keeps the program's menus whichever window is active; a window adds its own
// before Window. The Window menu lists the open windows with the active one checked.
TEST_F(CommandCoverage, TheMenuBarKeepsItsMenusInEveryWindow) {
    using namespace CommandCoverageTest_cpp;
    const std::vector<CString> kMenus = {"File", "Edit", "View", "Model", "Measurement", "Tools", "Window", "Help"};
    auto keeps = [&](const std::vector<CString>& bar) {
        std::size_t next = 0;
        for (const CString& title : bar)
            if (next < kMenus.size() && title == kMenus[next]) next++;
        return next == kMenus.size();
    };
    auto* pTreeFrame = dynamic_cast<CMDIChildWnd*>(Tree()->GetParentFrame());
    ASSERT_NE(pTreeFrame, nullptr);
    CNetworkFrame* pNetwork = OpenNetwork();
    CExpFrame* pMeasure = OpenMeasurementWindow();
    auto* pSensors = dynamic_cast<CMDIChildWnd*>(OpenSensorWindow());
    ASSERT_TRUE(pNetwork && pMeasure && pSensors);
    struct Case {
        const char* what;
        CMDIChildWnd* pChild;
        const char* own;  // a menu of the window's own, or null
    };
    for (const Case& c : {Case{"data tree", pTreeFrame, nullptr}, Case{"network window", pNetwork, "Network"},
                          Case{"measurement window", pMeasure, "Acquisition"}, Case{"sensor window", pSensors, nullptr}}) {
        const std::vector<CString> bar = ActiveMenuBar(c.pChild);
        std::string shown;
        for (const CString& title : bar) shown += " " + std::string(title.GetString());
        EXPECT_TRUE(keeps(bar)) << c.what << ":" << shown;
        // The bar on show is the window's own, alive after the projects opened and closed before.
        CMenu* pShown = Frame()->GetMenu();
        EXPECT_TRUE(pShown && pShown->GetSafeHmenu() == c.pChild->m_hMenuShared) << c.what;
        if (c.own) {
            const auto own = std::find(bar.begin(), bar.end(), CString(c.own));
            const auto window = std::find(bar.begin(), bar.end(), CString("Window"));
            EXPECT_TRUE(own != bar.end() && own < window) << c.what << ":" << shown;
        }
    }
    // In Japanese the windows' menus merge by their titles too ("ファイル(&F)"): each window's
    // bar has as many menus as in English, none twice.
    std::map<CMDIChildWnd*, std::size_t> counts;
    for (CMDIChildWnd* pChild : {static_cast<CMDIChildWnd*>(pTreeFrame), static_cast<CMDIChildWnd*>(pNetwork),
                                 static_cast<CMDIChildWnd*>(pMeasure), pSensors})
        counts[pChild] = ActiveMenuBar(pChild).size();
    ASSERT_TRUE(theApp.LoadResourceLibrary(kLanguageJapanese));
    for (const auto& [pChild, nCount] : counts) {
        const std::vector<CString> bar = ActiveMenuBar(pChild);
        EXPECT_EQ(bar.size(), nCount) << pChild->GetRuntimeClass()->m_lpszClassName;
        EXPECT_EQ(std::set<CString>(bar.begin(), bar.end()).size(), bar.size());
    }
    ASSERT_TRUE(theApp.LoadResourceLibrary(kLanguageEnglish));

    // The Window menu of the measurement window lists the four windows, the active one checked.
    ActiveMenuBar(pMeasure);
    CMenu* pBar = Frame()->GetMenu();
    CMenu* pWindow = CMenu::FromHandle(Frame()->GetWindowMenuPopup(pBar->GetSafeHmenu()));
    ASSERT_NE(pWindow, nullptr);
    Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pWindow->GetSafeHmenu()), 0);
    std::vector<UINT> listed;
    UINT nChecked = 0;
    for (int i = 0; i < pWindow->GetMenuItemCount(); i++) {
        const UINT nID = pWindow->GetMenuItemID(i);
        if (nID < AFX_IDM_FIRST_MDICHILD || nID >= AFX_IDM_FIRST_MDICHILD + AFX_IDM_MDICHILD_COUNT) continue;
        listed.push_back(nID);
        if (pWindow->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) nChecked = nID;
    }
    ASSERT_EQ(listed.size(), 4u);
    // Opening the menu again makes the list anew, not twice.
    Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pWindow->GetSafeHmenu()), 0);
    int nItems = 0;
    for (int i = 0; i < pWindow->GetMenuItemCount(); i++)
        nItems += std::count(listed.begin(), listed.end(), pWindow->GetMenuItemID(i)) ? 1 : 0;
    EXPECT_EQ(nItems, 4);
    ASSERT_NE(nChecked, 0u);
    EXPECT_EQ(Frame()->MDIGetActive(), pMeasure);
    // Choosing an entry activates its window.
    const UINT nOther = listed.front() == nChecked ? listed.back() : listed.front();
    Frame()->SendMessage(WM_COMMAND, nOther, 0);
    EXPECT_NE(Frame()->MDIGetActive(), pMeasure);
}

// The data tree's commands on a model and on the experimental data are on the menu bar too: the
// main frame's menu routes them to the tree with its current selection, enabled only where the
// selection fits, and a chosen item reaches the tree's handler.
TEST_F(CommandCoverage, TheTreesModelAndDataCommandsAreOnTheMenuBar) {
    const std::vector<UINT> kModelCommands = {2227, 2601, 2163, 2228, 2040, 2707};
    const std::vector<UINT> kDataCommands = {2595, 2719, 2021, 2105, 2597, 2217, 2653, 2602};
    auto* pTreeFrame = dynamic_cast<CMDIChildWnd*>(Tree()->GetParentFrame());
    ASSERT_NE(pTreeFrame, nullptr);
    ActiveMenuBar(pTreeFrame);
    CMenu* pBar = Frame()->GetMenu();
    ASSERT_NE(pBar, nullptr);
    // The popup of the menu bar that holds the command, opened as the user opens it.
    std::function<CMenu*(CMenu*, UINT)> popupOf = [&](CMenu* pMenu, UINT nID) -> CMenu* {
        for (int i = 0; i < pMenu->GetMenuItemCount(); i++) {
            CMenu* pSub = pMenu->GetSubMenu(i);
            if (!pSub) {
                if (pMenu->GetMenuItemID(i) == nID) return pMenu;
                continue;
            }
            if (CMenu* pFound = popupOf(pSub, nID)) return pFound;
        }
        return nullptr;
    };
    auto enabled = [&](UINT nID) {
        CMenu* pPopup = popupOf(pBar, nID);
        if (!pPopup) return -1;
        Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopup->GetSafeHmenu()), 0);
        return (pPopup->GetMenuState(nID, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) ? 0 : 1;
    };
    CMElement* pModel = nullptr;
    std::vector<CMElement*> todo{Project()};
    while (!todo.empty() && !pModel) {
        CMElement* p = todo.back();
        todo.pop_back();
        if (dynamic_cast<CHSEAModelData*>(p)) pModel = p;
        for (int i = 0; i < p->GetChildCount(); i++) todo.push_back(p->GetChild(i));
    }
    CMElement* pData = Project()->GetDAQData(FALSE);
    ASSERT_TRUE(pModel && pData);
    struct Case {
        const char* what;
        CMElement* pSelected;
        int nModel, nData;  // 1 enabled, 0 disabled, -1 not checked
    };
    // Comparing the SPLs needs only the project's experimental data, whatever is selected.
    for (const Case& c : {Case{"model", pModel, 1, 0}, Case{"experimental data", pData, 0, 1}, Case{"project", Project(), 0, 0}}) {
        ASSERT_TRUE(Tree()->SelectElement(c.pSelected)) << c.what;
        for (UINT nID : kModelCommands) EXPECT_EQ(enabled(nID), c.nModel) << c.what << ": command " << nID;
        for (UINT nID : kDataCommands)
            EXPECT_EQ(enabled(nID), nID == 2597 ? 1 : c.nData) << c.what << ": command " << nID;
    }
    // Chosen from the menu bar, the command reaches the tree: the model's question is asked.
    CScriptedHost host;
    host.AnswerMessageBox(IDNO);
    ASSERT_TRUE(Tree()->SelectElement(pModel));
    Frame()->SendMessage(WM_COMMAND, 2227, 0);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
}

// A window's item that the program's menu of the same title already has, by command or by label,
// takes that item's place: the network window's Save Project stays above the recent files, and
// its Edit menu has one Delete, the window's own.
TEST_F(CommandCoverage, AWindowsItemsTakeThePlaceOfTheProgramsLikeThem) {
    CNetworkFrame* pNetwork = OpenNetwork();
    ASSERT_NE(pNetwork, nullptr);
    const std::vector<CString> bar = ActiveMenuBar(pNetwork);
    CMenu* pBar = Frame()->GetMenu();
    auto popup = [&](const char* title) -> CMenu* {
        for (int i = 0; i < static_cast<int>(bar.size()); i++)
            if (bar[static_cast<std::size_t>(i)] == title) return pBar->GetSubMenu(i);
        return nullptr;
    };
    auto position = [](CMenu* pMenu, UINT nID) {
        for (int i = 0; i < pMenu->GetMenuItemCount(); i++)
            if (pMenu->GetMenuItemID(i) == nID) return i;
        return -1;
    };
    CMenu* pFile = popup("File");
    ASSERT_NE(pFile, nullptr);
    const int nSave = position(pFile, ID_FILE_SAVE), nRecent = position(pFile, ID_FILE_MRU_FILE1);
    ASSERT_GE(nSave, 0);
    ASSERT_GE(nRecent, 0);
    EXPECT_LT(nSave, nRecent);
    CMenu* pEdit = popup("Edit");
    ASSERT_NE(pEdit, nullptr);
    std::vector<UINT> deletes;
    for (int i = 0; i < pEdit->GetMenuItemCount(); i++) {
        CString text;
        pEdit->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        text.Remove('&');
        if (text.Left(6) == "Delete") deletes.push_back(pEdit->GetMenuItemID(i));
    }
    EXPECT_EQ(deletes, std::vector<UINT>{static_cast<UINT>(ID_EDIT_CLEAR)});
}
