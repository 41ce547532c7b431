// Shared pieces of the acquisition tests: a clock whose sleeps pass at once, simulated boxes laid
// out by the test, and a window that collects the messages the interfaces post.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/daqbox/SimBoxServer.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedHost.h"

namespace daqtest {

// Time moves only when someone sleeps (or the test advances it).
class CManualClock : public IDaqClock {
public:
    DWORD Now() override { return m_now.load(); }
    void Sleep(DWORD dwMilliseconds) override {
        m_now += dwMilliseconds;
        std::this_thread::yield();
    }
    void Set(DWORD dwNow) { m_now = dwNow; }

private:
    std::atomic<DWORD> m_now{0};
};

// A board at module 1 with the channels at the addresses, serials and channel numbers given.
struct ChannelSpec {
    WORD nAddress;
    CString strSerial;
    BYTE nChannel;
    DWORD dwStatus;
};

inline SimBoxLayout BoardLayout(const char* pszBoardName, const std::vector<ChannelSpec>& channels) {
    SimBoxLayout layout;
    SimModuleLayout controller;
    controller.nType = kQbxTypeController;
    controller.strName = "CTRL";
    layout.modules.push_back(controller);
    SimModuleLayout board;
    board.strText1 = "QIB";
    board.strName = pszBoardName;
    board.strText3 = "V1";
    layout.modules.push_back(board);
    for (const ChannelSpec& c : channels) {
        SimChannelLayout channel;
        channel.nModule = 1;
        channel.nAddress = c.nAddress;
        channel.strSerial = c.strSerial;
        channel.nChannel = c.nChannel;
        channel.dwStatus = c.dwStatus;
        layout.channels.push_back(channel);
    }
    return layout;
}

// n channels at 128.. on units of two, serials from nFirstSerial.
inline SimBoxLayout CountLayout(const char* pszBoardName, int nChannels, int nFirstSerial) {
    std::vector<ChannelSpec> specs;
    for (int i = 0; i < nChannels; ++i) {
        CString strSerial;
        strSerial.Format("%05d", nFirstSerial + i / 2);
        specs.push_back({static_cast<WORD>(128 + i), strSerial, static_cast<BYTE>(i % 2 + 1), 0});
    }
    return BoardLayout(pszBoardName, specs);
}

// Installs a setup for the simulated boxes made while it lives: each gets the next layout of
// the list (or keeps the default when the list is used up) and the clock; the servers made are
// kept for the test to look at.
class CSimBoxes {
public:
    CSimBoxes(std::vector<SimBoxLayout> layouts, std::shared_ptr<IDaqClock> clock) : m_layouts(std::move(layouts)), m_clock(std::move(clock)) {
        m_previous = CSimBoxServer::SetInstanceSetup([this](CSimBoxServer& server) {
            if (m_nNext < m_layouts.size())
                server.SetLayout(m_layouts[m_nNext]);
            ++m_nNext;
            server.SetClock(m_clock);
            server.EnableCallLog(TRUE);
            server.AddRef();
            m_servers.push_back(&server);
        });
    }
    ~CSimBoxes() {
        CSimBoxServer::SetInstanceSetup(m_previous);
        for (CSimBoxServer* p : m_servers)
            static_cast<IQbxServer*>(p)->Release();
    }
    CSimBoxes(const CSimBoxes&) = delete;
    CSimBoxes& operator=(const CSimBoxes&) = delete;
    CSimBoxServer& operator[](size_t i) { return *m_servers.at(i); }
    size_t size() const { return m_servers.size(); }

private:
    std::vector<SimBoxLayout> m_layouts;
    std::shared_ptr<IDaqClock> m_clock;
    size_t m_nNext = 0;
    std::vector<CSimBoxServer*> m_servers;
    CSimBoxServer::Setup m_previous;
};

constexpr UINT kMsgStarted = 0x2404, kMsgStopped = 0x2405, kMsgData = 0x2402;

// A window whose posted messages the test collects (without handling them).
class CMessageSink {
public:
    CMessageSink() { EXPECT_TRUE(m_wnd.CreateEx(0, nullptr, "sink", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0)); }
    HWND Handle() const { return m_wnd.m_hWnd; }
    // Collects posted messages until nCount messages with the id have come (or 20 s passed).
    std::vector<MSG> CollectUntil(UINT nMessage, int nCount = 1) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int nSeen = 0;
        for (const MSG& m : m_got)
            nSeen += m.message == nMessage ? 1 : 0;
        while (nSeen < nCount && std::chrono::steady_clock::now() < limit) {
            MSG msg;
            if (PeekMessage(&msg, m_wnd.m_hWnd, 0, 0, PM_REMOVE)) {
                m_got.push_back(msg);
                nSeen += msg.message == nMessage ? 1 : 0;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return m_got;
    }
    // Forgets what was collected, and what is queued now.
    void Clear() {
        Drain();
        m_got.clear();
    }
    // Takes what is queued now.
    std::vector<MSG> Drain() {
        MSG msg;
        while (PeekMessage(&msg, m_wnd.m_hWnd, 0, 0, PM_REMOVE))
            m_got.push_back(msg);
        return m_got;
    }
    std::vector<UINT> Ids() const {
        std::vector<UINT> ids;
        for (const MSG& m : m_got)
            ids.push_back(m.message);
        return ids;
    }

private:
    CScriptedHost m_host;
    CWnd m_wnd;
    std::vector<MSG> m_got;
};

} // namespace daqtest
