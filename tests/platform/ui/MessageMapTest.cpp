/*
 * Checks which handler a message map picks, first on bare command targets called through OnCmdMsg,
 * then on windows created under a CScriptedHost. Handlers append a line to a log, the global one
 * for the command targets and a member of CProbeWnd for the windows, and the tests compare the log
 * as a whole, so a missing, extra or misordered call fails. The window tests clear that log after
 * creation, so only the messages they cause themselves are counted. The timer test also swaps the
 * UI clock, which is shared state and has to be put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedHost.h"

namespace {

// Shared by the handlers of both target classes, so a test clears it before relying on its
// content.
std::vector<std::string> g_messageMapLog;

// A small hierarchy: the derived class overrides one command, adds a narrower range inside the
// base's range, and adds update handlers.
class CBaseTarget : public CCmdTarget {
public:
    afx_msg void OnA() { g_messageMapLog.push_back("base A"); }
    afx_msg void OnB() { g_messageMapLog.push_back("base B"); }
    afx_msg void OnRange(UINT nID) { g_messageMapLog.push_back("base range " + std::to_string(nID)); }
    afx_msg void OnUpdateA(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // The return value says whether the command was taken. For 300 the line is logged but FALSE is
    // returned, so the command counts as unhandled although the handler ran.
    afx_msg BOOL OnEx(UINT nID) {
        g_messageMapLog.push_back("base ex " + std::to_string(nID));
        return nID == 301;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
    ON_COMMAND(100, &CBaseTarget::OnA)
    ON_COMMAND(101, &CBaseTarget::OnB)
    ON_COMMAND_RANGE(200, 210, &CBaseTarget::OnRange)
    ON_UPDATE_COMMAND_UI(100, &CBaseTarget::OnUpdateA)
    ON_COMMAND_EX_RANGE(300, 301, &CBaseTarget::OnEx)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
public:
    afx_msg void OnB() { g_messageMapLog.push_back("derived B"); }
    afx_msg void OnNarrow(UINT nID) { g_messageMapLog.push_back("derived range " + std::to_string(nID)); }
    // The comparison turns into the check state: 1 for id 401, 0 for 400 and 402.
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { pCmdUI->SetCheck(pCmdUI->m_nID == 401); }
    DECLARE_MESSAGE_MAP()
};

// This map is searched before the base's. So 101, 205 and 206 stop here, while 100, 203 and 210
// find no entry and go on to CBaseTarget.
BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
    ON_COMMAND(101, &CDerivedTarget::OnB)
    ON_COMMAND_RANGE(205, 206, &CDerivedTarget::OnNarrow)
    ON_UPDATE_COMMAND_UI_RANGE(400, 402, &CDerivedTarget::OnUpdateRange)
END_MESSAGE_MAP()

BOOL Command(CCmdTarget& t, UINT id) { return t.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }

TEST(MessageMap, DerivedEntriesOverrideBaseEntriesAndRangesPassTheId) {
    g_messageMapLog.clear();
    CDerivedTarget t;
    EXPECT_TRUE(Command(t, 100));
    EXPECT_TRUE(Command(t, 101));
    EXPECT_TRUE(Command(t, 203));
    EXPECT_TRUE(Command(t, 205));
    // Both ends of a range belong to it: 210 is still taken, 211 is not.
    EXPECT_TRUE(Command(t, 210));
    EXPECT_FALSE(Command(t, 211));
    EXPECT_FALSE(Command(t, 300));  // the EX handler declined
    EXPECT_TRUE(Command(t, 301));
    const std::vector<std::string> expected = {"base A",           "derived B",      "base range 203",
                                               "derived range 205", "base range 210", "base ex 300",
                                               "base ex 301"};
    EXPECT_EQ(expected, g_messageMapLog);

    // The same ids on a plain CBaseTarget reach the base handlers, as the derived map does not
    // affect base objects.
    g_messageMapLog.clear();
    CBaseTarget b;
    EXPECT_TRUE(Command(b, 101));
    EXPECT_TRUE(Command(b, 205));
    EXPECT_EQ((std::vector<std::string>{"base B", "base range 205"}), g_messageMapLog);
}

TEST(MessageMap, UpdateHandlersAndDisablingWithoutHandler) {
    CDerivedTarget t;
    CTestCmdUI a;
    a.m_nID = 100;
    // For an update the CCmdUI travels in the third argument. TRUE only says that a handler was
    // found; its verdict is in m_bEnabled.
    EXPECT_TRUE(t.OnCmdMsg(100, static_cast<int>(CN_UPDATE_COMMAND_UI), &a, nullptr));
    EXPECT_FALSE(a.m_bEnabled);

    CTestCmdUI r[3];
    for (UINT i = 0; i < 3; ++i) {
        // One handler serves the three ids and tells them apart by m_nID, so the id must be set in
        // the object as well as passed to OnCmdMsg.
        r[i].m_nID = 400 + i;
        EXPECT_TRUE(t.OnCmdMsg(400 + i, static_cast<int>(CN_UPDATE_COMMAND_UI), &r[i], nullptr));
    }
    EXPECT_EQ(0, r[0].m_nCheck);
    EXPECT_EQ(1, r[1].m_nCheck);

    // DoUpdate: no update handler and no command handler disables; a command handler enables.
    CTestCmdUI none, handled;
    // 999 is in neither map, and 101 has a command entry but no update entry. TRUE in DoUpdate
    // asks for disabling when no handler exists.
    none.m_nID = 999;
    handled.m_nID = 101;
    none.DoUpdate(&t, TRUE);
    handled.DoUpdate(&t, TRUE);
    EXPECT_FALSE(none.m_bEnabled);
    EXPECT_TRUE(handled.m_bEnabled);

    // With an info structure the call reports who takes the command. The entry for 205 sits in the
    // derived map, and the target named is the object itself.
    AFX_CMDHANDLERINFO info;
    EXPECT_TRUE(t.OnCmdMsg(205, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(&t, info.pTarget);
}

// ---- window messages ------------------------------------------------------------------------------

const UINT WM_TEST_REGISTERED = RegisterWindowMessage("KV_TEST_REGISTERED");
// A compile-time number, so ON_MESSAGE can take it. The registered message gets its number at run
// time and needs ON_REGISTERED_MESSAGE.
constexpr UINT WM_TEST_PRIVATE = WM_APP + 7;

class CProbeWnd : public CWnd {
public:
    std::vector<std::string> log;
    // Read by OnUpdateMenuCommand each time the state of command 500 is asked for, so changing it
    // takes effect without touching the menu map.
    bool menuEnabled = true;
    afx_msg void OnSize(UINT, int cx, int cy) { log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    afx_msg void OnTimer(UINT_PTR id) { log.push_back("timer " + std::to_string(id)); }
    afx_msg LRESULT OnPrivate(WPARAM w, LPARAM l) {
        log.push_back("private " + std::to_string(w) + "," + std::to_string(l));
        return 42;
    }
    afx_msg LRESULT OnRegistered(WPARAM w, LPARAM) {
        log.push_back("registered " + std::to_string(w));
        return 7;
    }
    afx_msg void OnClicked() { log.push_back("clicked"); }
    afx_msg void OnAnyControl(UINT nID) { log.push_back("control " + std::to_string(nID)); }
    // The value written through pResult becomes what SendMessage returns for WM_NOTIFY.
    afx_msg void OnNotifyRange(UINT nID, NMHDR*, LRESULT* pResult) {
        log.push_back("notify " + std::to_string(nID));
        *pResult = 5;
    }
    afx_msg void OnLButtonDown(UINT, CPoint pt) { log.push_back("down " + std::to_string(pt.x) + "," + std::to_string(pt.y)); }
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { log.push_back("key " + std::to_string(nChar)); }
    // Leaves out CWnd::OnClose, whose default would destroy the window; the test relies on the
    // window outliving WM_CLOSE.
    afx_msg void OnClose() { log.push_back("close"); }
    afx_msg void OnDestroy() { log.push_back("destroy"); }
    afx_msg void OnMenuCommand() { log.push_back("menu command"); }
    afx_msg void OnUpdateMenuCommand(CCmdUI* p) { p->Enable(menuEnabled); }
    // TRUE ends the message here, so no WM_KEYDOWN handler sees it. The target window is not
    // looked at, which is why Escape meant for a child is taken too.
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
            log.push_back("escape swallowed");
            return TRUE;
        }
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_TEST_PRIVATE, &CProbeWnd::OnPrivate)
    ON_REGISTERED_MESSAGE(WM_TEST_REGISTERED, &CProbeWnd::OnRegistered)
    ON_BN_CLICKED(11, &CProbeWnd::OnClicked)
    ON_CONTROL_RANGE(BN_CLICKED, 12, 14, &CProbeWnd::OnAnyControl)
    ON_NOTIFY_RANGE(NM_CLICK, 20, 29, &CProbeWnd::OnNotifyRange)
    ON_COMMAND(500, &CProbeWnd::OnMenuCommand)
    ON_UPDATE_COMMAND_UI(500, &CProbeWnd::OnUpdateMenuCommand)
END_MESSAGE_MAP()

// A control that handles its own clicks by reflection.
class CSelfHandlingButton : public CWnd {
public:
    int clicks = 0;
    // The parent gets the WM_COMMAND, and reflection hands it back to the control that sent it.
    afx_msg void OnReflectedClick() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfHandlingButton, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, &CSelfHandlingButton::OnReflectedClick)
END_MESSAGE_MAP()

TEST(WindowMessages, HandlersByKindWithTheirParameters) {
    CScriptedHost host;
    CProbeWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "probe", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
    w.log.clear();
    w.MoveWindow(0, 0, 300, 150);
    EXPECT_EQ(42, w.SendMessage(WM_TEST_PRIVATE, 3, 4));
    EXPECT_EQ(7, w.SendMessage(WM_TEST_REGISTERED, 9));
    EXPECT_NE(0u, WM_TEST_REGISTERED);
    // Names of registered messages are compared without regard to case, so this spelling yields
    // the same number.
    EXPECT_EQ(WM_TEST_REGISTERED, RegisterWindowMessage("kv_test_registered"));
    // The y of -2 is packed as the 16-bit value 0xFFFE and must be read back with its sign; read
    // unsigned it would log 65534.
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, static_cast<WORD>(-2)));

    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD, CRect(0, 0, 10, 10), &w, 11));
    w.SendMessage(WM_COMMAND, MAKEWPARAM(11, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    // The id in wParam picks the entry, not the control's own id: child has id 11, yet 13 lands in
    // the range 12 to 14.
    w.SendMessage(WM_COMMAND, MAKEWPARAM(13, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    NMHDR nm{child.m_hWnd, 25, NM_CLICK};
    EXPECT_EQ(5, w.SendMessage(WM_NOTIFY, 25, reinterpret_cast<LPARAM>(&nm)));

    CSelfHandlingButton self;
    ASSERT_TRUE(self.Create(nullptr, "self", WS_CHILD, CRect(0, 0, 10, 10), &w, 11));
    // This button shares id 11 with child, for which the parent has a handler. "clicked" is still
    // expected only once in the log, so the control's reflected handler takes the click before the
    // parent's map.
    w.SendMessage(WM_COMMAND, MAKEWPARAM(11, BN_CLICKED), reinterpret_cast<LPARAM>(self.m_hWnd));
    EXPECT_EQ(1, self.clicks);

    // A menu command (no control) whose update handler disables it is not run.
    w.SendMessage(WM_COMMAND, 500, 0);
    w.menuEnabled = false;
    w.SendMessage(WM_COMMAND, 500, 0);

    const std::vector<std::string> expected = {"size 300x150", "private 3,4", "registered 9", "down 15,-2",
                                               "clicked",      "control 13",  "notify 25",    "menu command"};
    EXPECT_EQ(expected, w.log);
    w.log.clear();
    w.SendMessage(WM_CLOSE);
    EXPECT_TRUE(IsWindow(w.m_hWnd));  // OnClose did not call the default
    // Destroying the parent takes its children along, which clears child.m_hWnd although the C++
    // object lives on.
    w.DestroyWindow();
    EXPECT_EQ((std::vector<std::string>{"close", "destroy"}), w.log);
    EXPECT_EQ(nullptr, child.m_hWnd);
}

TEST(WindowMessages, PreTranslateMessageTakesKeysBeforeTheWindow) {
    CScriptedHost host;
    CProbeWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "probe", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
    CWnd inner;
    ASSERT_TRUE(inner.Create(nullptr, "inner", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &w, 3));
    w.log.clear();
    // Keys for the child pass the parent's PreTranslateMessage first.
    inner.PostMessage(WM_KEYDOWN, VK_ESCAPE);
    // 'A' is not swallowed and reaches OnKeyDown as 65. The pump counts both messages, including
    // the one PreTranslateMessage kept.
    w.PostMessage(WM_KEYDOWN, 'A');
    EXPECT_EQ(2, AfxPumpMessages());
    EXPECT_EQ((std::vector<std::string>{"escape swallowed", "key 65"}), w.log);
}

TEST(WindowMessages, TimersFireWhenDueByTheUiClock) {
    CScriptedHost host;
    ULONGLONG now = 1000;
    // The lambda refers to the local variable now, so it must be removed before this test returns.
    AfxSetUiClock([&] { return now; });
    CProbeWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "probe", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    w.log.clear();
    w.SetTimer(1010, 400);
    w.SetTimer(2, 1000);
    EXPECT_EQ(0, AfxPumpMessages());
    EXPECT_EQ(400, AfxNextTimerDelay());
    // At 1400 timer 1010 fires for the first time. At 2000 it fires again and timer 2 reaches its
    // first 1000. After KillTimer only timer 2 is left to fire at 3000.
    now += 400;
    AfxPumpMessages();
    now += 600;
    AfxPumpMessages();
    w.KillTimer(1010);
    now += 1000;
    AfxPumpMessages();
    EXPECT_EQ((std::vector<std::string>{"timer 1010", "timer 1010", "timer 2", "timer 2"}), w.log);
    w.DestroyWindow();
    // Timer 2 was never killed by hand; it goes with its window, and -1 says that no timer is
    // waiting.
    EXPECT_EQ(-1, AfxNextTimerDelay());
    AfxSetUiClock(nullptr);
}

} // namespace
