// Whatever a user clicks, the program survives it: each example project (the model example, the
// measured examples, and the measured example after the automatic hybrid process) is opened in
// the program on the headless window system; in each kind of window it opens, and on the
// elements of each class in its data tree, every command whose update handler enables it is
// sent, with every dialog answered by the sweep's user. After each command the program's message
// loop runs, an automation call returns and no dialog is left open; the project saves and
// reopens after each window kind (then the example is put back as it was) and after the data
// tree, and in the full sweep after each element and, saving only, after every command.
//
// KV_SWEEP=full sweeps every element of the tree, first declining every dialog and then
// accepting them; the quick form (the default) accepts the dialogs and sends the commands to each
// window kind and to one element of each class, kind and set of enabled menu commands, each once
// over all the examples. KV_SWEEP_COMMAND_SECONDS bounds each command (default 120 s): one that
// does not return in time ends the run with its name, as a crash or a sanitizer report does.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/dialogs/DlgAutoHP.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/ModelWindows.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/DispatchInvoke.h"
#include "core/HSEATableData.h"
#include "core/MElement.h"
#include "daq/MultiQBXInterface.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "platform/daqbox/BoxServer.h"
#include "platform/resources/RcToolBar.h"
#include "platform/resources/ResourceScript.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/View.h"
#include "solver/HSEAModelData.h"
#include "support/MenuIds.h"
#include "sweep/SweepHost.h"
#include "update/CreateInitModel.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataGraphView.h"
#include "views/HSEADataTreeView.h"
#include "views/ProgramFixture.h"
#include "views/data/HSEANetwork.h"
#include "views/data/HSEATextPad.h"
#include "views/ProgramServices.h"

namespace CommandSweepTest_cpp {

namespace fs = std::filesystem;

// The commands the sweep does not send, and why.
const std::map<UINT, const char*> kNotSent = {
    {57665, "ends the program (the program's start and end have their own tests)"},
};

// What the sweep sends but does not reach, because it needs a second program: left to their own
// tests.
const char* const kLeftToOwnTests[] = {
    "2694 on a Hybrid SEA model: a model out of another project file runs a second instance of the program "
    "(its file choice names no file here; ImportHSEAModelTest)",
    "2711: the add-in manager opens; an add-in is a program started from its list (AddInTest)",
};

// ---- what runs, for the record of a crash or a hang ---------------------------------------------

char g_current[1024] = "the sweep's start";

void SetCurrent(const std::string& what) {
    std::snprintf(g_current, sizeof g_current, "%s", what.c_str());
}

void WriteCurrent() {
    static const char prefix[] = "\n*** the command sweep stopped while running: ";
    ssize_t n = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    n = write(STDERR_FILENO, g_current, std::strlen(g_current));
    n = write(STDERR_FILENO, "\n", 1);
    (void)n;
}

void OnFatalSignal(int nSignal) {
    WriteCurrent();
    raise(nSignal);
}

}  // namespace CommandSweepTest_cpp

// Under the sanitizers their report ends the run; the command that ran is named after it.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace CommandSweepTest_cpp {

void NameTheCommandOnCrash() {
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(&WriteCurrent);
        return;
    }
    // A stack that overflowed leaves no room for the handler: it runs on a stack of its own.
    static std::vector<char> stack(1 << 16);
    stack_t alt{};
    alt.ss_sp = stack.data();
    alt.ss_size = stack.size();
    sigaltstack(&alt, nullptr);
    struct sigaction action {};
    action.sa_handler = &OnFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int n : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(n, &action, nullptr);
}

// Ends the run, naming the command, when a command does not return in time.
class CWatchdog {
public:
    explicit CWatchdog(int nSeconds) : m_nSeconds(nSeconds), m_thread([this] { Watch(); }) {}
    ~CWatchdog() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bEnd = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void Arm() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_nSeconds);
        m_bArmed = true;
        m_wake.notify_all();
    }
    void Disarm() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bArmed = false;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_bEnd) {
            if (!m_bArmed) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_bArmed &&
                std::chrono::steady_clock::now() >= m_deadline) {
                std::fprintf(stderr, "\n*** a command did not return within %d s\n", m_nSeconds);
                WriteCurrent();
                std::_Exit(3);
            }
        }
    }

    int m_nSeconds;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_bArmed = false;
    bool m_bEnd = false;
    std::thread m_thread;
};

int EnvInt(const char* name, int nDefault) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : nDefault;
}

// Whether the id can be a command sent to a window's route (not a system command or a window
// of the Window menu).
bool IsCommandId(UINT nID) { return nID > 0 && nID < 0xF000; }

// Every id a command can have: those of every menu and tool bar of the resources, and those of the
// string table (the prompts of commands have their ids).
std::vector<UINT> EveryCommandId() {
    std::set<UINT> ids;
    for (UINT n = 1; n < 0x10000; ++n) {
        CMenu menu;
        if (menu.LoadMenu(n)) {
            std::vector<UINT> items;
            CollectMenuIds(&menu, items);
            ids.insert(items.begin(), items.end());
        }
        if (auto bar = AfxFindToolBarResource(n))
            for (UINT nID : bar->ids) ids.insert(nID);
    }
    if (auto script = AfxGetResourceScript())
        for (const auto& item : script->GetStringTable()) ids.insert(item.first);
    std::vector<UINT> list;
    for (UINT nID : ids)
        if (IsCommandId(nID)) list.push_back(nID);
    return list;
}

BOOL IsEnabled(CCmdTarget* pRoute, UINT nID) {
    CTestCmdUI ui;
    ui.m_nID = nID;
    ui.DoUpdate(pRoute, TRUE);
    return ui.m_bEnabled;
}

std::string CommandName(UINT nID) {
    std::string text;
    if (!AfxLoadResourceString(nID, text)) return std::to_string(nID);
    const std::size_t nl = text.find('\n');
    if (nl != std::string::npos) text = text.substr(nl + 1).empty() ? text.substr(0, nl) : text.substr(nl + 1);
    return std::to_string(nID) + " \"" + text + "\"";
}

std::string ClassOf(const CObject* p) { return p->GetRuntimeClass()->m_lpszClassName; }

// The example project copied into folder with the runs' data files; gives its path there.
fs::path CopyExample(const fs::path& source, const fs::path& folder) {
    const fs::path examples = fs::path(KV_SOURCE_DIR) / "examples";
    fs::create_directories(folder / "ExpData");
    fs::copy_file(source, folder / source.filename(), fs::copy_options::overwrite_existing);
    for (const auto& entry : fs::directory_iterator(examples / "ExpData"))
        fs::copy_file(entry.path(), folder / "ExpData" / entry.path().filename(), fs::copy_options::overwrite_existing);
    return folder / source.filename();
}

}  // namespace CommandSweepTest_cpp

class CommandSweep : public ProgramFixture {
protected:
    void SetUp() override {
        using namespace CommandSweepTest_cpp;
        NameTheCommandOnCrash();
        m_bFull = std::getenv("KV_SWEEP") && std::string(std::getenv("KV_SWEEP")) == "full";
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvsweep", "Start.orv"));
        // The windows and tools the program installs at its start.
        InstallProgramServices();
        m_host = std::make_unique<CSweepHost>(m_home + "/chosen");
        fs::create_directories(m_home + "/chosen");
        m_watchdog = std::make_unique<CWatchdog>(EnvInt("KV_SWEEP_COMMAND_SECONDS", 120));
        m_commands = EveryCommandId();
        // The measurement commands measure with a simulated box, as a user without a box does.
        CMultiQBXInterface* daq = theApp.GetDAQInterface();
        ASSERT_NE(daq, nullptr);
        ASSERT_TRUE(daq->AddBox(CLSID_QbxSimulatedServer));
    }
    void TearDown() override {
        m_watchdog.reset();
        if (CMultiQBXInterface* daq = theApp.GetDAQInterface())
            while (daq->GetBoxCount() > 0 && daq->RemoveBox(0)) {
            }
        EndProgram();
        m_host.reset();
    }

    // ---- the project ---------------------------------------------------------------------------
    // Closes the project and its windows without asking to save.
    void Close() {
        for (POSITION pos = theApp.GetFirstDocTemplatePosition(); pos;) {
            CDocTemplate* pTemplate = theApp.GetNextDocTemplate(pos);
            for (POSITION d = pTemplate->GetFirstDocPosition(); d;) pTemplate->GetNextDoc(d)->SetModifiedFlag(FALSE);
        }
        if (MainDoc()) {
            ASSERT_TRUE(theApp.CloseMainDocument()) << m_strProject;
        }
        AfxPumpMessages();
    }
    void Open(const std::string& path) {
        ASSERT_NO_FATAL_FAILURE(Close());
        m_quickKeys.clear();
        ASSERT_NE(theApp.OpenDocumentFile(path.c_str()), nullptr) << path;
        ASSERT_NE(MainDoc(), nullptr) << path;
        AfxPumpMessages();
    }
    // The project saves where it lies and opens again from there.
    void SaveAndReopen(const std::string& after) {
        COrvaneDoc* pDoc = MainDoc();
        ASSERT_NE(pDoc, nullptr) << after;
        const CString path = pDoc->GetPathName().IsEmpty() ? CString(m_strPath.c_str()) : pDoc->GetPathName();
        CommandSweepTest_cpp::SetCurrent(m_strProject + ": saving and reopening after " + after);
        m_watchdog->Arm();
        EXPECT_TRUE(pDoc->OnSaveDocument(path)) << m_strProject << ": the project does not save after " << after;
        pDoc->SetModifiedFlag(FALSE);
        Open(path.str());
        m_watchdog->Disarm();
        ++m_nReopened;
    }

    // ---- one command -------------------------------------------------------------------------
    // Sends the command when its update handler enables it, and checks the program after it.
    void Send(const std::string& where, CWnd* pRoute, UINT nID) {
        using namespace CommandSweepTest_cpp;
        if (kNotSent.count(nID)) {
            m_notSent.insert(nID);
            return;
        }
        // The quick form sends a command that closes or replaces the project once in all.
        if (!m_bFull && m_replacing.count(nID)) return;
        if (!IsEnabled(pRoute, nID)) return;
        const std::string what = m_strProject + ", " + where + ": command " + CommandName(nID) +
                                 (m_host->Pass() == CSweepHost::EPass::Decline ? " (declining)" : " (accepting)");
        SetCurrent(what);
        COrvaneDoc* pDoc = MainDoc();
        m_host->BeginCommand();
        m_watchdog->Arm();
        pRoute->SendMessage(WM_COMMAND, nID, 0);
        AfxPumpMessages();
        for (const std::string& stayed : m_host->CloseNewWindows()) ADD_FAILURE() << what << ": left open: " << stayed;
        EXPECT_EQ(m_host->ModalDepth(), 0) << what;
        EXPECT_FALSE(AfxIsInModalLoop()) << what << ": a modal loop is still running";
        // The message loop runs: a call another thread posts to it is made.
        bool bCalled = false;
        std::thread([&bCalled] { AfxPostCallToMainLoop([&bCalled] { bCalled = true; }); }).join();
        AfxPumpMessages();
        EXPECT_TRUE(bCalled) << what << ": the message loop does not run";
        // An automation call returns.
        if (CCmdTarget* pProxy = theApp.GetAppProxy()) {
            IDispatch* pDisp = pProxy->GetIDispatch(FALSE);
            DISPID id = DISPID_UNKNOWN;
            VARIANT result;
            VariantInit(&result);
            EXCEPINFO info{};
            EXPECT_TRUE(pDisp && SUCCEEDED(DispIdOf(pDisp, "Name", id)) &&
                        SUCCEEDED(InvokeId(pDisp, id, DISPATCH_PROPERTYGET, nullptr, 0, &result, &info)))
                << what << ": the automation call failed";
            VariantClear(&result);
        }
        ++m_nSent;
        m_sent.insert(nID);
        if (MainDoc() != pDoc || !MainDoc()) {
            // The command closed the project or made another one: the sweep goes on with its own.
            ++m_nProjectChanges;
            m_replacing.insert(nID);
            m_bReopened = true;
            Open(m_strPath);
        } else if (m_bFull) {
            EXPECT_TRUE(MainDoc()->OnSaveDocument(MainDoc()->GetPathName().IsEmpty() ? CString(m_strPath.c_str())
                                                                                    : MainDoc()->GetPathName()))
                << what << ": the project does not save";
        }
        m_watchdog->Disarm();
    }

    // Where commands go: the window (made active before each command), the route that
    // receives them, and the selection of the element they act on (false when it is gone).
    struct Target {
        CFrameWnd* pFrame = nullptr;
        CWnd* pRoute = nullptr;
        std::function<bool()> select;
    };
    // Makes the target, or makes it again when a command closed its window or the project was
    // opened anew; false when it cannot be made.
    using Acquire = std::function<bool(Target&)>;

    // Sends the listed commands, then every other command of the program, each with the window
    // active and its element selected. Gives the commands not sent because a command took the
    // element or the window away for good.
    std::vector<UINT> SendAll(const std::string& where, std::vector<UINT> first, const Acquire& acquire,
                              bool bMenus = true) {
        std::set<UINT> done;
        if (bMenus)
            for (UINT nID : first)
                if (CommandSweepTest_cpp::IsCommandId(nID)) m_onMenus.insert(nID);
        first.insert(first.end(), m_commands.begin(), m_commands.end());
        Target t;
        HWND hRoute = nullptr, hFrame = nullptr;
        auto made = [&] {
            t = Target();
            if (!acquire(t)) return false;
            hRoute = t.pRoute->GetSafeHwnd();
            hFrame = t.pFrame ? t.pFrame->GetSafeHwnd() : nullptr;
            return true;
        };
        m_bReopened = false;
        if (!made()) return first;
        auto gone = [&] { return m_bReopened || !::IsWindow(hRoute) || (hFrame && !::IsWindow(hFrame)); };
        for (std::size_t i = 0; i < first.size(); ++i) {
            const UINT nID = first[i];
            if (!CommandSweepTest_cpp::IsCommandId(nID) || done.count(nID)) continue;
            const std::vector<UINT> rest(first.begin() + static_cast<std::ptrdiff_t>(i), first.end());
            if (gone()) {
                // A command before closed the window, or the project was opened again.
                m_bReopened = false;
                if (!made()) return rest;
            }
            if (t.pFrame) t.pFrame->ActivateFrame(SW_SHOW);
            if (t.select && !t.select()) {
                if (!made() || (t.select && !t.select())) return rest;
            }
            done.insert(nID);
            Send(where, t.pRoute, nID);
            if (HasFatalFailure()) return {};
        }
        return {};
    }

    // The ids of the frame's menu (that of its template, or the main window's while it is
    // active) and of its tool bars and the main window's.
    std::vector<UINT> MenuAndBarIds(CFrameWnd* pFrame) {
        std::vector<UINT> ids;
        if (CMenu* pMenu = theApp.m_pMainWnd->GetMenu()) CollectMenuIds(pMenu, ids);
        if (CDocument* pDoc = pFrame ? pFrame->GetActiveDocument() : nullptr)
            if (CDocTemplate* pTemplate = pDoc->GetDocTemplate()) {
                CMenu menu;
                if (menu.LoadMenu(pTemplate->GetResourceID())) CollectMenuIds(&menu, ids);
            }
        for (CFrameWnd* pOwner : {pFrame, static_cast<CFrameWnd*>(theApp.m_pMainWnd)}) {
            if (!pOwner) continue;
            for (POSITION pos = pOwner->m_listControlBars.GetHeadPosition(); pos;)
                if (auto* pBar = dynamic_cast<CToolBar*>(static_cast<CControlBar*>(pOwner->m_listControlBars.GetNext(pos))))
                    for (int i = 0; i < pBar->GetCount(); ++i) ids.push_back(pBar->GetItemID(i));
        }
        return ids;
    }

    // The window's route: the main window for the frames inside it, the frame itself otherwise.
    CWnd* RouteOf(CFrameWnd* pFrame) {
        return dynamic_cast<CMDIChildWnd*>(pFrame) ? theApp.m_pMainWnd : static_cast<CWnd*>(pFrame);
    }

    // ---- the data tree -----------------------------------------------------------------------
    // The key of an element in the sweep: its class, kind and menu (quick) or its place (full).
    std::string KeyOf(CHSEADataTreeView* view, CMElement* p, bool bPlace) {
        std::string key = CommandSweepTest_cpp::ClassOf(p) + "/" + std::to_string(p->GetID()) + "/" +
                          std::to_string(view->GetContextMenuID(p));
        if (!bPlace) return key;
        // The project's own name is its path, which Save As changes.
        for (CMElement* q = p; q && q->GetParent(); q = q->GetParent()) key += "/" + q->GetName().str();
        return key;
    }

    // The ids of the element's context menu.
    static std::vector<UINT> ContextMenuIds(CHSEADataTreeView* view, CMElement* p) {
        std::vector<std::pair<UINT, UINT>> appended;
        std::vector<UINT> ids;
        CMenu menu;
        if (const UINT nMenu = view->GetContextMenuID(p, &appended); nMenu && menu.LoadMenu(nMenu))
            CollectMenuIds(menu.GetSubMenu(0), ids);
        for (const auto& item : appended)
            if (item.first) ids.push_back(item.first);
        return ids;
    }

    // The key of the quick form: the element's class, kind and menu, and the commands of its
    // menu that are enabled on it (a model with 1 W results offers more than one without).
    // An element's key is worked out once while the project is open (selecting each element
    // on every walk of the tree would make the walks slow).
    std::string QuickKeyOf(CHSEADataTreeView* view, CMElement* p) {
        if (auto it = m_quickKeys.find(p); it != m_quickKeys.end()) return it->second;
        std::string& key = m_quickKeys[p];
        key = KeyOf(view, p, false) + "/";
        if (CFrameWnd* pFrame = view->GetParentFrame()) pFrame->ActivateFrame(SW_SHOW);
        view->SelectElement(p);
        for (UINT nID : ContextMenuIds(view, p))
            if (CommandSweepTest_cpp::IsEnabled(theApp.m_pMainWnd, nID)) key += std::to_string(nID) + ",";
        return key;
    }

    std::set<std::string> AllKeys(CHSEADataTreeView* view) {
        std::set<std::string> keys;
        std::vector<CMElement*> todo{MainDoc()->GetProject()};
        while (!todo.empty()) {
            CMElement* p = todo.back();
            todo.pop_back();
            for (int i = p->GetChildCount() - 1; i >= 0; i--) todo.push_back(p->GetChild(i));
            if (view->FindItem(p)) keys.insert(KeyOf(view, p, true));
        }
        return keys;
    }

    CMElement* FindByKey(CHSEADataTreeView* view, const std::string& key) {
        std::vector<CMElement*> todo{MainDoc()->GetProject()};
        while (!todo.empty()) {
            CMElement* p = todo.back();
            todo.pop_back();
            for (int i = p->GetChildCount() - 1; i >= 0; i--) todo.push_back(p->GetChild(i));
            if (view->FindItem(p) && KeyOf(view, p, true) == key) return p;
        }
        return nullptr;
    }

    // The element of the data tree with the key, selected there.
    Acquire ElementOfTree(const std::string& key) {
        return [this, key](Target& t) {
            auto* pView = dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView());
            CMElement* pElement = pView ? FindByKey(pView, key) : nullptr;
            if (!pElement) return false;
            CHSEAProject* pProject = MainDoc()->GetProject();
            t.pFrame = pView->GetParentFrame();
            t.pRoute = theApp.m_pMainWnd;
            t.select = [pView, pElement, pProject] {
                if (!pProject->Contains(pElement) || !pView->FindItem(pElement)) return false;
                pView->SelectElement(pElement);
                return true;
            };
            return true;
        };
    }

    // The commands of the elements that a command of theirs took away (an accepted Delete):
    // sent on the element of the example as it was.
    void SendCutShort() {
        std::vector<CutShort> list;
        list.swap(m_cutShort);
        for (const CutShort& cut : list) {
            ASSERT_NO_FATAL_FAILURE(Restore());
            const std::vector<UINT> rest = SendAll(cut.where, cut.rest, ElementOfTree(cut.key), false);
            if (HasFatalFailure()) return;
            // An element that a command made is not in the example as it was: the next project
            // with one like it sweeps that.
            if (rest.size() == cut.rest.size()) m_sweptKeys.erase(cut.quickKey);
        }
        if (!list.empty()) {
            ASSERT_NO_FATAL_FAILURE(SaveAndReopen("the commands after a removal"));
        }
    }

    // Every element of the project as opened, then one of each class, kind and menu that the
    // commands made (each command may make more: the full sweep would never end on them).
    void SweepDataTree() {
        std::set<std::string> done, doneClasses, initial;
        // The quick form's elements as the project opens: one of each key not met before, swept
        // even when a command before changed what its menu enables.
        std::map<std::string, std::string> planned;  // place key -> quick key
        if (auto* view = dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView())) {
            initial = AllKeys(view);
            if (!m_bFull) {
                std::set<std::string> quick;
                std::vector<CMElement*> todo{MainDoc()->GetProject()};
                while (!todo.empty()) {
                    CMElement* p = todo.back();
                    todo.pop_back();
                    for (int i = p->GetChildCount() - 1; i >= 0; i--) todo.push_back(p->GetChild(i));
                    if (!view->FindItem(p)) continue;
                    const std::string q = QuickKeyOf(view, p);
                    if (!m_sweptKeys.count(q) && quick.insert(q).second) planned[KeyOf(view, p, true)] = q;
                }
            }
        }
        for (;;) {
            auto* view = dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView());
            ASSERT_NE(view, nullptr) << m_strProject;
            CMElement* pNext = nullptr;
            std::string key;
            std::vector<CMElement*> todo{MainDoc()->GetProject()};
            while (!todo.empty() && !pNext) {
                CMElement* p = todo.back();
                todo.pop_back();
                for (int i = p->GetChildCount() - 1; i >= 0; i--) todo.push_back(p->GetChild(i));
                if (!view->FindItem(p)) continue;
                key = KeyOf(view, p, true);
                if (done.count(key)) continue;
                if (m_bFull) {
                    if (initial.count(key) || !doneClasses.count(KeyOf(view, p, false))) pNext = p;
                } else if (planned.count(key) || !m_sweptKeys.count(QuickKeyOf(view, p))) {
                    pNext = p;
                }
            }
            if (!pNext) break;
            done.insert(key);
            doneClasses.insert(KeyOf(view, pNext, false));
            const std::string quickKey = planned.count(key) ? planned[key] : QuickKeyOf(view, pNext);
            planned.erase(key);
            if (!m_bFull) m_sweptKeys.insert(quickKey);
            m_classes.insert(CommandSweepTest_cpp::ClassOf(pNext));
            std::vector<UINT> ids = ContextMenuIds(view, pNext);
            const std::vector<UINT> bars = MenuAndBarIds(view->GetParentFrame());
            ids.insert(ids.end(), bars.begin(), bars.end());
            const std::string where = "data tree, " + CommandSweepTest_cpp::ClassOf(pNext) + " \"" +
                                      pNext->GetName().str() + "\"";
            std::vector<UINT> rest = SendAll(where, ids, ElementOfTree(key));
            if (HasFatalFailure()) return;
            if (!rest.empty()) m_cutShort.push_back({where, key, quickKey, std::move(rest)});
            m_windows.insert("data tree");
            if (m_bFull) {
                ASSERT_NO_FATAL_FAILURE(SaveAndReopen(where));
            }
        }
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen("the data tree"));
    }

    // ---- the other windows -------------------------------------------------------------------
    // The first element of the project that is one of T and passes the test.
    template <class T>
    std::vector<T*> ElementsOf() {
        std::vector<T*> found;
        std::vector<CMElement*> todo{MainDoc()->GetProject()};
        while (!todo.empty()) {
            CMElement* p = todo.back();
            todo.pop_back();
            for (int i = p->GetChildCount() - 1; i >= 0; i--) todo.push_back(p->GetChild(i));
            if (auto* t = dynamic_cast<T*>(p)) found.push_back(t);
        }
        return found;
    }

    // A window kind without the names of what it shows ("network window on CHSEAModelData").
    static std::string WindowClassKey(const std::string& kind) {
        std::string key;
        bool bQuoted = false;
        for (char c : kind) {
            if (c == '"') bQuoted = !bQuoted;
            else if (!bQuoted) key += c;
        }
        return key;
    }

    // Opens a window with open (null: it cannot open on this project), sweeps it with each of its
    // views active, then saves and reopens the project.
    void SweepWindow(const std::string& kind, const std::function<CFrameWnd*()>& open) {
        if (m_passWindows.count(kind) || (!m_bFull && m_sweptKeys.count("window " + WindowClassKey(kind)))) return;
        auto opened = [&]() -> CFrameWnd* {
            CommandSweepTest_cpp::SetCurrent(m_strProject + ": opening the " + kind);
            m_watchdog->Arm();
            CFrameWnd* pFrame = open();
            AfxPumpMessages();
            m_watchdog->Disarm();
            return pFrame;
        };
        CFrameWnd* pFrame = opened();
        if (!pFrame) return;
        m_windows.insert(WindowClassKey(kind));
        m_passWindows.insert(kind);
        m_sweptKeys.insert("window " + WindowClassKey(kind));
        std::vector<std::string> views;
        if (CDocument* pDoc = pFrame->GetActiveDocument())
            for (POSITION pos = pDoc->GetFirstViewPosition(); pos;)
                views.push_back(CommandSweepTest_cpp::ClassOf(pDoc->GetNextView(pos)));
        for (const std::string& view : views) {
            SendAll(kind + ", " + view, MenuAndBarIds(pFrame), [&, view](Target& t) {
                CFrameWnd* pNow = opened();
                CDocument* pDoc = pNow ? pNow->GetActiveDocument() : nullptr;
                CView* pView = nullptr;
                for (POSITION pos = pDoc ? pDoc->GetFirstViewPosition() : nullptr; pos && !pView;)
                    if (CView* p = pDoc->GetNextView(pos); CommandSweepTest_cpp::ClassOf(p) == view) pView = p;
                if (!pView) return false;
                const HWND hView = pView->GetSafeHwnd();
                t.pFrame = pNow;
                t.pRoute = RouteOf(pNow);
                t.select = [pNow, pView, hView] {
                    if (!::IsWindow(hView)) return false;
                    if (pNow->GetActiveView() != pView) pNow->SetActiveView(pView);
                    return true;
                };
                return true;
            });
            if (HasFatalFailure()) return;
            pFrame = opened();
            if (!pFrame) break;
        }
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen("the " + kind));
        if (m_bRestore) {
            ASSERT_NO_FATAL_FAILURE(Restore());
        }
    }

    // The measurement window on a measured run, with each kind of element of its tree selected
    // (every element in the full sweep).
    CExpFrame* OpenMeasurementWindow() {
        for (CDAQExperiment* p : ElementsOf<CDAQExperiment>()) {
            if (p->FindDAQFile(FALSE).IsEmpty()) continue;
            if (auto* pFrame = dynamic_cast<CExpFrame*>(p->GetExpWindow())) return pFrame;
            CommandSweepTest_cpp::SetCurrent(m_strProject + ": opening the measurement window");
            m_watchdog->Arm();
            auto* pFrame = dynamic_cast<CExpFrame*>(MainDoc()->OpenDAQExperiment(p));
            AfxPumpMessages();
            m_watchdog->Disarm();
            return pFrame;
        }
        return nullptr;
    }
    // The elements of the measurement window's tree, in order.
    static std::vector<CMElement*> TreeElements(CExpFrame* pFrame) {
        std::vector<CMElement*> elements;
        CExpTreeView* tree = pFrame ? pFrame->GetTreeView() : nullptr;
        std::vector<CMElement*> todo;
        if (tree && tree->GetDocument()->GetProject(0)) todo.push_back(tree->GetDocument()->GetProject(0));
        while (!todo.empty()) {
            CMElement* p = todo.back();
            todo.pop_back();
            for (int i = p->GetChildCount() - 1; i >= 0; i--) todo.push_back(p->GetChild(i));
            elements.push_back(p);
        }
        return elements;
    }

    void SweepMeasurementWindow() {
        if (m_passWindows.count("measurement window") || (!m_bFull && m_sweptKeys.count("window measurement"))) return;
        CExpFrame* pFrame = OpenMeasurementWindow();
        if (!pFrame) return;
        m_windows.insert("measurement window");
        m_passWindows.insert("measurement window");
        m_sweptKeys.insert("window measurement");
        std::set<int> kinds;
        struct Place {
            std::size_t index;  // in the tree's order
            int nKind;
            std::string strClass;
        };
        std::vector<Place> places;
        const std::vector<CMElement*> elements = TreeElements(pFrame);
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const std::string strClass = CommandSweepTest_cpp::ClassOf(elements[i]);
            if (m_bFull || kinds.insert(elements[i]->GetID()).second) places.push_back({i, elements[i]->GetID(), strClass});
            m_classes.insert(strClass);
        }
        CMenu menu;
        std::vector<UINT> ids;
        if (menu.LoadMenu(CExpFrame::IDR_MENU)) CollectMenuIds(&menu, ids);
        const std::vector<UINT> bars = MenuAndBarIds(pFrame);
        ids.insert(ids.end(), bars.begin(), bars.end());
        for (const Place& place : places) {
            const std::string where = "measurement window, " + place.strClass;
            SendAll(where, ids, [this, index = place.index, nKind = place.nKind](Target& t) {
                CExpFrame* pNow = OpenMeasurementWindow();
                const std::vector<CMElement*> now = TreeElements(pNow);
                if (index >= now.size() || now[index]->GetID() != nKind) return false;
                CMElement* p = now[index];
                CExpTreeView* tree = pNow->GetTreeView();
                CExpDoc* pExpDoc = tree->GetDocument();
                const HWND hFrame = pNow->GetSafeHwnd();
                t.pFrame = pNow;
                t.pRoute = pNow;
                t.select = [=] {
                    if (!::IsWindow(hFrame) || !pExpDoc->GetProject(0) || !pExpDoc->GetProject(0)->Contains(p)) return false;
                    tree->SelectElement(p);
                    return true;
                };
                return true;
            });
            if (HasFatalFailure()) return;
        }
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen("the measurement window"));
        if (m_bRestore) {
            ASSERT_NO_FATAL_FAILURE(Restore());
        }
    }

    void SweepWindows() {
        ASSERT_NO_FATAL_FAILURE(SweepWindow("3D model window", [&] { return MainDoc()->OpenModelView(); }));
        // A network window on each network, showing each class of data set of the project (a
        // model, a result, the experimental data, a database ...); in the quick form the first
        // network only.
        CHSEAProject* pProject = MainDoc()->GetProject();
        const int nNetworks = m_bFull ? pProject->GetNetworkCount() : std::min(1, pProject->GetNetworkCount());
        for (int n = 0; n < nNetworks; ++n) {
            std::set<std::string>& shown = m_passNetworkData[n];
            for (std::size_t i = 0;; ++i) {
                // The network and the data set it shows, found anew after each reopening.
                auto find = [&](CHSEANetwork*& pNetwork, CHSEAData*& pData) {
                    CHSEAProject* pNow = MainDoc()->GetProject();
                    pNetwork = n < pNow->GetNetworkCount() ? pNow->GetNetwork(n) : nullptr;
                    std::vector<CHSEAData*> data;
                    for (int c = 0; c < pNow->GetChildCount(); ++c)
                        if (auto* p = dynamic_cast<CHSEAData*>(pNow->GetChild(c)))
                            if (m_bFull || !shown.count(CommandSweepTest_cpp::ClassOf(p))) data.push_back(p);
                    const std::size_t k = m_bFull ? i : 0;
                    pData = k < data.size() ? data[k] : nullptr;
                    return pNetwork && pData;
                };
                CHSEANetwork* pNetwork = nullptr;
                CHSEAData* pData = nullptr;
                if (!find(pNetwork, pData)) break;
                const std::string kind = "network window \"" + pNetwork->GetName().str() + "\" on " +
                                         CommandSweepTest_cpp::ClassOf(pData) + " \"" + pData->GetName().str() + "\"";
                const std::string dataClass = CommandSweepTest_cpp::ClassOf(pData);
                ASSERT_NO_FATAL_FAILURE(SweepWindow(kind, [&]() -> CFrameWnd* {
                    CHSEANetwork* pN = nullptr;
                    CHSEAData* pD = nullptr;
                    if (!find(pN, pD)) return nullptr;
                    CFrameWnd* pFrame = MainDoc()->OpenNetworkView(pN);
                    if (pFrame) pN->SetCurrentData(pD, 0, FALSE);
                    return pFrame;
                }));
                shown.insert(dataClass);
            }
        }
        for (int nMode : {0, 1}) {
            if (ElementsOf<CHSEATableData>().empty()) break;
            ASSERT_NO_FATAL_FAILURE(SweepWindow(nMode ? "data graph" : "data table", [&] {
                std::vector<CHSEATableData*> tables = ElementsOf<CHSEATableData>();
                return tables.empty() ? nullptr : MainDoc()->OpenDataTable(tables.front(), nMode);
            }));
        }
        ASSERT_NO_FATAL_FAILURE(SweepWindow("sensor window", [&]() -> CFrameWnd* {
            CHSEADaqData* pData = MainDoc()->GetProject()->GetDAQData(FALSE);
            return pData ? MainDoc()->OpenSensorView(pData) : nullptr;
        }));
        ASSERT_NO_FATAL_FAILURE(SweepWindow("text pad", [&]() -> CFrameWnd* {
            std::vector<CHSEATextPad*> pads = ElementsOf<CHSEATextPad>();
            if (pads.empty()) {
                // A project without one gets one as a user makes it: the data tree's Text Pad
                // on a data set.
                auto* view = dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView());
                std::vector<CHSEAData*> data = ElementsOf<CHSEAData>();
                if (!view || data.empty() || !view->FindItem(data.front())) return nullptr;
                view->SelectElement(data.front());
                theApp.m_pMainWnd->SendMessage(WM_COMMAND, datatree::kCmdTextPad, 0);
                AfxPumpMessages();
                pads = ElementsOf<CHSEATextPad>();
            }
            return pads.empty() ? nullptr : MainDoc()->OpenTextPad(pads.front());
        }));
        ASSERT_NO_FATAL_FAILURE(SweepMeasurementWindow());
    }

    void SweepProject(const std::string& name, const std::string& path) {
        m_strProject = name;
        const std::vector<CSweepHost::EPass> passes =
            m_bFull ? std::vector<CSweepHost::EPass>{CSweepHost::EPass::Decline, CSweepHost::EPass::Accept}
                    : std::vector<CSweepHost::EPass>{CSweepHost::EPass::Accept};
        // The project as it was, put back before each window kind so that every kind meets the
        // example's elements (an accepted Delete before would leave nothing to show).
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(path).parent_path();
        m_strPristine = (folder.parent_path() / (folder.filename().string() + "-pristine")).string();
        fs::remove_all(m_strPristine);
        fs::copy(folder, m_strPristine, fs::copy_options::recursive);
        for (CSweepHost::EPass pass : passes) {
            m_host->SetPass(pass);
            m_passWindows.clear();
            m_passNetworkData.clear();
            m_strPath = path;
            ASSERT_NO_FATAL_FAILURE(Restore());
            m_bRestore = true;
            ASSERT_NO_FATAL_FAILURE(SweepWindows());
            // The data tree goes on with what its commands made, and the windows that could not
            // open before (a text pad made by a command ...) are swept after it.
            m_bRestore = false;
            ASSERT_NO_FATAL_FAILURE(Restore());
            ASSERT_NO_FATAL_FAILURE(SweepDataTree());
            ASSERT_NO_FATAL_FAILURE(SweepWindows());
            ASSERT_NO_FATAL_FAILURE(SendCutShort());
        }
    }

    // Puts the project's folder back as it was and opens the project.
    void Restore() {
        namespace fs = std::filesystem;
        ASSERT_NO_FATAL_FAILURE(Close());
        const fs::path folder = fs::path(m_strPath).parent_path();
        fs::remove_all(folder);
        fs::copy(m_strPristine, folder, fs::copy_options::recursive);
        ASSERT_NO_FATAL_FAILURE(Open(m_strPath));
    }

    // The measured example after the automatic hybrid process of the README: the initial SEA
    // model from the measured data, 1 W results at the plates, the run with the example's
    // settings to its end; saved as a project of its own.
    std::string MakeHybridProject(const std::filesystem::path& folder) {
        namespace fs = std::filesystem;
        const fs::path path = CommandSweepTest_cpp::CopyExample(
            fs::path(KV_SOURCE_DIR) / "examples" / "two_plates_room_acquired.orv", folder);
        m_strPath = path.string();
        Open(path.string());
        if (HasFatalFailure()) return {};
        CommandSweepTest_cpp::SetCurrent("the automatic hybrid process on the measured example");
        CHSEAProject* pProject = MainDoc()->GetProject();
        CCreateInitModel tool;
        CHSEAModelData* pModel = tool.CreateSimpleModel();
        EXPECT_NE(pModel, nullptr);
        if (!pModel) return {};
        for (const char* plate : {"FLOOR-F", "WALL-F"})
            EXPECT_NE(pProject->Create1WResult(pModel, plate, FALSE, TRUE, FALSE, FALSE), nullptr) << plate;
        CDlgAutoHP* pDlg = CDlgAutoHP::OpenForModel(pModel, nullptr);
        EXPECT_NE(pDlg, nullptr);
        if (!pDlg) return {};
        EXPECT_TRUE(pDlg->ImportSetting((std::string(KV_SOURCE_DIR) + "/examples/two_plates_room_AHP_PARAMS.xls").c_str()));
        EXPECT_EQ(pDlg->Start(), 1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(600);
        while (pDlg->IsRunActive() && std::chrono::steady_clock::now() < until) {
            AfxPumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(pDlg->IsRunActive()) << "the automatic hybrid process did not end within 600 s";
        if (pDlg->IsRunActive()) {
            CAutoHP::Abort();
            pDlg->GetAutoHP()->WaitForFinish();
        }
        AfxPumpMessages();
        CDlgAutoHP::DestroyForModel(pModel);
        ClearAHPAbort();
        AfxPumpMessages();
        const std::string hybrid = (folder / "two_plates_room_hybrid.orv").string();
        EXPECT_TRUE(MainDoc()->OnSaveDocument(hybrid.c_str()));
        return hybrid;
    }

    bool m_bFull = false;
    std::unique_ptr<CSweepHost> m_host;
    std::unique_ptr<CommandSweepTest_cpp::CWatchdog> m_watchdog;
    std::vector<UINT> m_commands;
    std::string m_strProject;
    std::string m_strPath;
    bool m_bReopened = false;
    std::string m_strPristine;
    bool m_bRestore = false;
    std::set<std::string> m_passWindows;
    std::map<int, std::set<std::string>> m_passNetworkData;
    int m_nSent = 0;
    int m_nReopened = 0;
    int m_nProjectChanges = 0;
    std::set<UINT> m_sent;
    std::set<UINT> m_replacing;
    struct CutShort {
        std::string where;
        std::string key;
        std::string quickKey;
        std::vector<UINT> rest;
    };
    std::vector<CutShort> m_cutShort;
    std::set<UINT> m_onMenus;  // the commands of the menus and tool bars of the windows swept
    // The quick form's elements and windows of the projects before: not swept again.
    std::set<std::string> m_sweptKeys;
    std::map<CMElement*, std::string> m_quickKeys;
    std::set<UINT> m_notSent;
    std::set<std::string> m_classes;
    std::set<std::string> m_windows;
};

TEST_F(CommandSweep, EveryEnabledCommandOnEveryExampleLeavesTheProgramWorking) {
    namespace fs = std::filesystem;
    const auto start = std::chrono::steady_clock::now();
    const fs::path examples = fs::path(KV_SOURCE_DIR) / "examples";
    std::vector<std::pair<std::string, std::string>> projects;
    for (const auto& entry : fs::directory_iterator(examples))
        if (entry.path().extension() == ".orv") projects.emplace_back(entry.path().filename().string(), entry.path().string());
    std::sort(projects.begin(), projects.end());
    ASSERT_GE(projects.size(), 2u);
    const std::string hybrid = MakeHybridProject(fs::path(m_home) / "hybrid");
    ASSERT_FALSE(hybrid.empty());
    projects.emplace_back("the measured example after the automatic hybrid process", hybrid);
    for (std::size_t i = 0; i < projects.size(); ++i) {
        const auto& [name, source] = projects[i];
        const fs::path folder = fs::path(m_home) / ("sweep-" + std::to_string(i));
        const std::string path = source == hybrid ? hybrid : CommandSweepTest_cpp::CopyExample(source, folder).string();
        ASSERT_NO_FATAL_FAILURE(SweepProject(name, path));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("command sweep (%s): %d commands sent (%zu different) on %zu element classes and %zu windows of %zu "
                "projects; the projects saved and reopened %d times, %d commands closed or replaced the project; "
                "%.0f s\n",
                m_bFull ? "full" : "quick", m_nSent, m_sent.size(), m_classes.size(), m_windows.size(), projects.size(),
                m_nReopened, m_nProjectChanges, seconds);
    std::printf("windows:");
    for (const std::string& w : m_windows) std::printf(" [%s]", w.c_str());
    std::printf("\nelement classes:");
    for (const std::string& c : m_classes) std::printf(" %s", c.c_str());
    // The commands of the menus and tool bars that no window and element of the examples
    // enabled, for the record.
    std::printf("\ncommands of the menus and tool bars never enabled:");
    for (UINT nID : m_onMenus)
        if (!m_sent.count(nID) && !CommandSweepTest_cpp::kNotSent.count(nID)) std::printf(" %u", nID);
    std::printf("\nleft to their own tests:");
    for (const char* what : CommandSweepTest_cpp::kLeftToOwnTests) std::printf("\n  %s", what);
    std::printf("\nnot sent:");
    for (const auto& [nID, why] : CommandSweepTest_cpp::kNotSent) std::printf("\n  %u: %s", nID, why);
    std::printf("\n");
    EXPECT_GT(m_nSent, 0);
}
