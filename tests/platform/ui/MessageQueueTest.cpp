/*
 * Checks the UI message queue across threads: posted messages wait until the UI thread pumps,
 * while a send from a worker blocks until the UI thread has run the handler. CSinkWnd records the
 * value and thread of each WM_WORK it receives, which is what most of the tests look at. The other
 * tests cover windows that vanish with messages pending, a throwing handler, quitting, and a
 * window that deletes itself. The test thread plays the UI thread, so it must pump for anything
 * queued to happen.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedHost.h"

namespace {

constexpr UINT WM_WORK = WM_APP + 1;

class CSinkWnd : public CWnd {
public:
    std::vector<std::pair<WPARAM, std::thread::id>> got;
    // Records before it throws, so a message that fails with l == 99 still counts in got.
    afx_msg LRESULT OnWork(WPARAM w, LPARAM l) {
        got.emplace_back(w, std::this_thread::get_id());
        if (l == 99) throw std::runtime_error("handler failed");
        return static_cast<LRESULT>(w * 2);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSinkWnd, CWnd)
    ON_MESSAGE(WM_WORK, &CSinkWnd::OnWork)
END_MESSAGE_MAP()

// Pumps the UI queue until done() or a generous deadline (the workers are quick).
template <class F>
void PumpUntil(F done) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        AfxPumpMessages();
        std::this_thread::yield();
    }
    // One last pass for messages that arrived after the loop's last pump.
    AfxPumpMessages();
}

TEST(MessageQueue, PostsFromWorkersRunOnTheUiThreadInOrderWhenPumped) {
    CScriptedHost host;
    CSinkWnd sink;
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    // Workers get the plain handle and never touch the CSinkWnd object, which belongs to the UI
    // thread.
    HWND h = sink.m_hWnd;
    std::atomic<int> posted{0};
    std::thread worker([&] {
        for (WPARAM i = 0; i < 100; ++i)
            if (PostMessage(h, WM_WORK, i, 0)) ++posted;
    });
    // Joining before pumping works because a post returns at once; a worker that sends would wait
    // for this thread forever.
    worker.join();
    EXPECT_EQ(100, posted.load());
    EXPECT_TRUE(sink.got.empty());  // nothing runs before the UI thread pumps
    EXPECT_EQ(100, AfxPumpMessages());
    ASSERT_EQ(100u, sink.got.size());
    for (WPARAM i = 0; i < 100; ++i) {
        EXPECT_EQ(i, sink.got[i].first);
        EXPECT_EQ(std::this_thread::get_id(), sink.got[i].second);
    }
}

TEST(MessageQueue, SendFromAWorkerWaitsForTheUiThread) {
    CScriptedHost host;
    CSinkWnd sink;
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    HWND h = sink.m_hWnd;
    std::atomic<bool> finished{false};
    // Needs no lock: the worker writes it before setting finished, and it is read after the join.
    LRESULT result = 0;
    std::thread worker([&] {
        result = SendMessage(h, WM_WORK, 21, 0);
        finished = true;
    });
    // Pumping has to come before the join, since the worker's send completes only while this
    // thread pumps. The handler doubles 21, hence 42.
    PumpUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(42, result);
    ASSERT_EQ(1u, sink.got.size());
    EXPECT_EQ(std::this_thread::get_id(), sink.got[0].second);
}

TEST(MessageQueue, MessagesForDestroyedWindowsAreDropped) {
    CScriptedHost host;
    HWND h = nullptr;
    {
        CSinkWnd sink;
        ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
        h = sink.m_hWnd;
        // Still queued when sink goes out of scope and its window is destroyed.
        EXPECT_TRUE(PostMessage(h, WM_WORK, 1, 0));
    }
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessage(h, WM_WORK, 2, 0));
    EXPECT_EQ(0, SendMessage(h, WM_WORK, 3, 0));
    AfxPumpMessages();  // the queued message finds no window and is dropped
}

TEST(MessageQueue, AnExceptionFromAQueuedHandlerIsReportedAndTheLoopGoesOn) {
    CScriptedHost host;
    CSinkWnd sink;
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    sink.PostMessage(WM_WORK, 1, 99);
    sink.PostMessage(WM_WORK, 2, 0);
    // Set up before pumping, because the box opens inside AfxPumpMessages.
    host.AnswerMessageBox("handler failed", IDOK);
    // The message whose handler threw is counted like the other.
    EXPECT_EQ(2, AfxPumpMessages());
    EXPECT_EQ(2u, sink.got.size());
    auto boxes = host.MessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), boxes[0].type & MB_ICONMASK);
}

TEST(MessageQueue, QuitEndsTheBlockingPump) {
    CScriptedHost host;
    CSinkWnd sink;
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    sink.PostMessage(WM_WORK, 5, 0);
    PostQuitMessage(3);
    // Quit does not overtake the message posted before it: this call runs the WM_WORK, the next
    // one meets the quit and returns FALSE.
    EXPECT_TRUE(AfxPumpMessage());
    EXPECT_FALSE(AfxPumpMessage());
    EXPECT_EQ(1u, sink.got.size());
}

// A window that deletes itself when its window goes, from inside one of its own handlers.
class CSelfDeleting : public CWnd {
public:
    // Counts living objects, as the test cannot look at the object itself once it is deleted.
    static int s_alive;
    CSelfDeleting() { ++s_alive; }
    ~CSelfDeleting() override { --s_alive; }
    afx_msg LRESULT OnWork(WPARAM, LPARAM) {
        // Leads to PostNcDestroy, which deletes this object, so no member may be touched after
        // this call.
        DestroyWindow();
        return 0;
    }
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};
int CSelfDeleting::s_alive = 0;

BEGIN_MESSAGE_MAP(CSelfDeleting, CWnd)
    ON_MESSAGE(WM_WORK, &CSelfDeleting::OnWork)
END_MESSAGE_MAP()

TEST(MessageQueue, AWindowMayDestroyAndDeleteItselfInItsHandler) {
    CScriptedHost host;
    // Must come from new, because PostNcDestroy calls delete on it.
    auto* w = new CSelfDeleting;
    ASSERT_TRUE(w->CreateEx(0, nullptr, "self", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.Create(WC_BUTTON, "b", WS_CHILD, CRect(0, 0, 5, 5), w, 1));
    // Kept aside because w dangles once the message has been pumped.
    HWND h = w->m_hWnd;
    w->PostMessage(WM_WORK);
    AfxPumpMessages();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(0, CSelfDeleting::s_alive);
    EXPECT_EQ(nullptr, child.m_hWnd);
}

} // namespace
