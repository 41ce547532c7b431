// Every command a user reaches by the menus does something: the example project and the measured
// example are opened from copies; for one element of every class and kind in the data tree its
// context menu, the project document's tool bar and, in a measurement window on a measured run,
// the window's menu for each kind of its tree's elements are walked; every enabled command is run
// with every question, dialog and file choice declined, and must show something (a dialog, a
// question, a file or folder choice, a new window), write to the output pane, change a document or
// a check mark. The few commands that are not run are listed with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/EditLogWnd.h"
#include "app/dialogs/DocumentDialogs.h"
#include "automation/server/ExternalModules.h"
#include "expsea/dialogs/DlgCompareLP.h"
#include "import/dialogs/ImportDialogs.h"
#include "measure/dialogs/acquisition/DlgDaqRepeatEst.h"
#include "solver/dialogs/SolverDialogs.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/MElement.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UserInput.h"
#include "views/DataTreeOwners.h"
#include "views/HSEADataTreeView.h"
#include "support/MenuIds.h"
#include "views/ProgramFixture.h"

namespace CommandWalkTest_cpp {

namespace fs = std::filesystem;

// Declines everything and counts what was shown.
class CDecliningHost : public CUiHost {
public:
    CDecliningHost() : m_pPrevious(AfxSetUiHost(this)) { AfxSetUiThread(); }
    ~CDecliningHost() override { AfxSetUiHost(m_pPrevious); }
    CDecliningHost(const CDecliningHost&) = delete;
    CDecliningHost& operator=(const CDecliningHost&) = delete;

    int Shown() const { return m_nShown; }

    void WindowCreated(CWnd* pWnd) override {
        ++m_nShown;
        m_created.push_back(pWnd->GetSafeHwnd());
    }
    // Cancels the modeless windows made since the last call, as the user would.
    void CancelNewWindows() {
        std::vector<HWND> created;
        created.swap(m_created);
        for (HWND h : created) {
            CWnd* pWnd = ::IsWindow(h) ? CWnd::FromHandle(h) : nullptr;
            if (!pWnd || (pWnd->GetStyle() & WS_CHILD)) continue;
            CWnd* pCancel = pWnd->GetDlgItem(IDCANCEL);
            if (pCancel && pCancel->IsWindowEnabled() && pCancel->IsWindowVisible()) AfxUserClick(pCancel);
            AfxPumpMessages();
        }
    }
    void RunModalLoop(CWnd* pWnd) override {
        ++m_nShown;
        AfxPumpMessages();
        if (pWnd->ContinueModal()) pWnd->EndModalLoop(IDCANCEL);
    }
    int MessageBox(CWnd*, const CString&, const CString&, UINT nType) override {
        ++m_nShown;
        switch (nType & MB_TYPEMASK) {
        case MB_YESNO:
            return IDNO;
        case MB_OK:
            return IDOK;
        default:
            return IDCANCEL;
        }
    }
    INT_PTR FileDialog(CFileDialogRequest&) override {
        ++m_nShown;
        return IDCANCEL;
    }
    BOOL BrowseForFolder(CFolderRequest&) override {
        ++m_nShown;
        return FALSE;
    }
    BOOL ChooseColor(CWnd*, COLORREF&, DWORD) override {
        ++m_nShown;
        return FALSE;
    }
    BOOL ChooseFont(CWnd*, LOGFONT&, COLORREF&, DWORD) override {
        ++m_nShown;
        return FALSE;
    }
    UINT TrackPopupMenu(CMenu*, UINT, int, int, CWnd*) override {
        ++m_nShown;
        return 0;
    }
    BOOL SetClipboardText(const CString& strText) override {
        ++m_nShown;
        m_strClipboard = strText;
        return TRUE;
    }
    BOOL GetClipboardText(CString& strText) override {
        strText = m_strClipboard;
        return TRUE;
    }

private:
    CUiHost* m_pPrevious;
    int m_nShown = 0;
    std::vector<HWND> m_created;
    CString m_strClipboard;
};

// The commands of the menus walked that are not run here, and why.
const std::map<UINT, const char*> kNotRun = {
    {2130, "shows or hides the main frame's output bar"},
    {57649, "arranges the main frame's windows"},
    {57650, "arranges the main frame's windows"},
    {57651, "arranges the main frame's windows"},
    {57670, "opens the manual with the desktop's handler"},
    {2635, "closes the measurement window that the walk goes on in (tested with the measurement window)"},
    {2043, "starts editing the label in place (tested with the data tree's renaming)"},
};

struct Outcome {
    BOOL bEnabled = FALSE;
    int nCheck = 0;
};

Outcome Update(CCmdTarget* pRoute, UINT nID) {
    CTestCmdUI ui;
    ui.m_nID = nID;
    ui.DoUpdate(pRoute, TRUE);
    return {ui.m_bEnabled, ui.m_nCheck};
}

}  // namespace CommandWalkTest_cpp

class CommandWalk : public ProgramFixture {
protected:
    void TearDown() override { EndProgram(); }

    CString OutputText() {
        CString text;
        if (CEditLogWnd* pOutput = theApp.GetOutputWnd()) pOutput->GetWindowText(text);
        return text;
    }
    BOOL AnyModified() {
        for (POSITION pos = theApp.GetFirstDocTemplatePosition(); pos;) {
            CDocTemplate* pTemplate = theApp.GetNextDocTemplate(pos);
            for (POSITION d = pTemplate->GetFirstDocPosition(); d;)
                if (pTemplate->GetNextDoc(d)->IsModified()) return TRUE;
        }
        return FALSE;
    }
    void ClearModified() {
        for (POSITION pos = theApp.GetFirstDocTemplatePosition(); pos;) {
            CDocTemplate* pTemplate = theApp.GetNextDocTemplate(pos);
            for (POSITION d = pTemplate->GetFirstDocPosition(); d;) pTemplate->GetNextDoc(d)->SetModifiedFlag(FALSE);
        }
    }

    // Runs the enabled ones of the ids through the route (the window that receives the menu's
    // commands) and records those that showed nothing and changed nothing.
    void RunAll(const std::string& where, CWnd* pRoute, const std::vector<UINT>& ids,
                const std::function<void()>& select = {}) {
        using namespace CommandWalkTest_cpp;
        for (UINT nID : ids) {
            // The window whose menu it is is the active one, as when the user opened its menu
            // (a command before may have opened another window).
            if (m_pActive) m_pActive->ActivateFrame(SW_SHOW);
            // The element whose menu it is is the current one again (a command before may have
            // selected another).
            if (select) select();
            if (kNotRun.count(nID)) {
                m_notRun.insert(nID);
                continue;
            }
            const Outcome before = Update(pRoute, nID);
            if (!before.bEnabled) {
                m_disabled[nID].insert(where);
                continue;
            }
            ClearModified();
            const CString strOutput = OutputText();
            const int nShown = m_host.Shown();
            pRoute->SendMessage(WM_COMMAND, nID, 0);
            AfxPumpMessages();
            const Outcome after = Update(pRoute, nID);
            const bool bDid = m_host.Shown() != nShown || OutputText() != strOutput || AnyModified() ||
                              after.nCheck != before.nCheck || before.nCheck != 0;
            m_host.CancelNewWindows();
            if (bDid) m_did.insert(nID);
            else m_idle[nID].insert(where);
            m_run.insert(nID);
        }
    }

    // The context menu of one element of every (class, kind, menu) of the project's tree.
    void WalkDataTree(const std::string& what) {
        auto* view = dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView());
        ASSERT_NE(view, nullptr);
        CWnd* pMain = theApp.m_pMainWnd;
        m_pActive = view->GetParentFrame();
        std::vector<CMElement*> elements;
        std::set<std::tuple<std::string, int, UINT>> seen;
        std::vector<CMElement*> todo{MainDoc()->GetProject()};
        while (!todo.empty()) {
            CMElement* p = todo.back();
            todo.pop_back();
            for (int i = p->GetChildCount() - 1; i >= 0; i--) todo.push_back(p->GetChild(i));
            if (!view->FindItem(p)) continue;
            const UINT nMenu = view->GetContextMenuID(p);
            if (seen.insert({p->GetRuntimeClass()->m_lpszClassName, p->GetID(), nMenu}).second) elements.push_back(p);
        }
        for (CMElement* p : elements) {
            // An earlier command may have taken the element out of the project.
            if (!MainDoc()->GetProject()->Contains(p) || !view->FindItem(p)) continue;
            std::vector<std::pair<UINT, UINT>> appended;
            const UINT nMenu = view->GetContextMenuID(p, &appended);
            CMenu menu;
            if (!nMenu || !menu.LoadMenu(nMenu)) continue;
            std::vector<UINT> ids;
            CollectMenuIds(menu.GetSubMenu(0), ids);
            for (const auto& item : appended)
                if (item.first) ids.push_back(item.first);
            auto select = [&] {
                if (MainDoc()->GetProject()->Contains(p)) view->SelectElement(p);
            };
            RunAll(what + " " + p->GetRuntimeClass()->m_lpszClassName + " \"" + p->GetName().GetString() + "\"", pMain,
                   ids, select);
        }
        // The project document's tool bar.
        view->SelectElement(MainDoc()->GetProject());
        RunAll(what + " tool bar", pMain,
               {2627, 2643, 2670, 2150, 2640, 2015, 2692, 2207, 2084, 2600, 2204, 2579, 2696, 2697, 2698, 2699, 2700,
                2701, 2702, 2706, 2709, 2710, 2714, 2715, 2107});
    }

    CommandWalkTest_cpp::CDecliningHost m_host;
    CFrameWnd* m_pActive = nullptr;
    std::set<UINT> m_notRun, m_run;
    std::map<UINT, std::set<std::string>> m_disabled;
    std::set<UINT> m_did;
    std::map<UINT, std::set<std::string>> m_idle;
};

TEST_F(CommandWalk, EveryEnabledCommandOfTheExamplesDoesSomething) {
    namespace fs = std::filesystem;
    ASSERT_NO_FATAL_FAILURE(StartWithExample("kvwalk", "Example.orv"));
    // The windows and tools that the program installs at its start.
    InstallImportDialogs();
    InstallSolverDialogs();
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    InstallExternalModules();
    InstallRepeatEstimateWindow();
    InstallCompareLPWindow();
    ASSERT_NO_FATAL_FAILURE(WalkDataTree("example"));

    // The measured example, copied with its measured data.
    const fs::path examples = fs::path(KV_SOURCE_DIR) / "examples";
    const fs::path folder = fs::path(m_home) / "measured";
    fs::create_directories(folder / "ExpData");
    fs::copy_file(examples / "two_plates_room_acquired.orv", folder / "two_plates_room_acquired.orv");
    for (const auto& entry : fs::directory_iterator(examples / "ExpData"))
        fs::copy_file(entry.path(), folder / "ExpData" / entry.path().filename());
    ClearModified();
    ASSERT_TRUE(theApp.CloseMainDocument());
    ASSERT_NE(theApp.OpenDocumentFile((folder / "two_plates_room_acquired.orv").string().c_str()), nullptr);
    ASSERT_NE(MainDoc(), nullptr);
    ASSERT_NO_FATAL_FAILURE(WalkDataTree("measured example"));

    // A measurement window on a measured run: its menu with each kind of its elements.
    CDAQExperiment* pRun = nullptr;
    std::vector<CMElement*> todo{MainDoc()->GetProject()};
    while (!todo.empty() && !pRun) {
        CMElement* p = todo.back();
        todo.pop_back();
        // A measured pair's run with its measured data file (the walk may have added runs without
        // one; the ER runs made of the pairs hold copies).
        pRun = dynamic_cast<CDAQExperiment*>(p);
        if (pRun && (pRun->GetExpType() != 0 || pRun->FindDAQFile(FALSE).IsEmpty())) pRun = nullptr;
        for (int i = 0; i < p->GetChildCount(); i++) todo.push_back(p->GetChild(i));
    }
    ASSERT_NE(pRun, nullptr);
    auto* pFrame = dynamic_cast<CExpFrame*>(MainDoc()->OpenDAQExperiment(pRun));
    ASSERT_NE(pFrame, nullptr);
    m_pActive = pFrame;
    CExpTreeView* tree = pFrame->GetTreeView();
    ASSERT_NE(tree, nullptr);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(CExpFrame::IDR_MENU));
    std::vector<UINT> ids;
    CollectMenuIds(&menu, ids);
    std::set<int> kinds;
    std::vector<CMElement*> elements;
    todo = {tree->GetDocument()->GetProject(0)};
    while (!todo.empty()) {
        CMElement* p = todo.back();
        todo.pop_back();
        for (int i = p->GetChildCount() - 1; i >= 0; i--) todo.push_back(p->GetChild(i));
        if (kinds.insert(p->GetID()).second) elements.push_back(p);
    }
    EXPECT_GE(elements.size(), 5u) << "project, excitation, data set, channels and results";
    for (CMElement* p : elements) {
        RunAll(std::string("measurement window on ") + p->GetRuntimeClass()->m_lpszClassName, pFrame, ids,
               [&] { tree->SelectElement(p); });
    }

    // A command that opens a single window does nothing more while that window is open; a
    // command counts as idle when it did nothing wherever it ran.
    for (const auto& [nID, places] : m_idle)
        if (!m_did.count(nID)) ADD_FAILURE() << "enabled but did nothing: " << nID << " in " << *places.begin();
    // The commands never enabled anywhere in the walk, for the record.
    std::string never;
    for (const auto& [nID, places] : m_disabled)
        if (!m_run.count(nID)) never += " " + std::to_string(nID);
    std::printf("commands disabled throughout the walk:%s\n", never.c_str());
    EXPECT_FALSE(m_run.empty());
    // Every command of the list of commands not run was met, so the list stays current.
    for (const auto& item : CommandWalkTest_cpp::kNotRun)
        EXPECT_TRUE(m_notRun.count(item.first)) << item.first << " is not on the menus walked any more";
}
