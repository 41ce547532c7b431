// A stub HTTP server on 127.0.0.1 for the tests of the latest-version check: no other address
// is ever asked.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace apptest {

// Answers each connection with one canned response (none when silent; after nDelayMs), then
// closes it. Stops by itself after a few seconds at most. Only 127.0.0.1 is listened on.
class StubServer {
public:
    // The socket is already listening when the constructor returns, so a client may connect at
    // once, even before the thread reaches its first poll.
    explicit StubServer(std::string response, bool silent = false, int nDelayMs = 0)
        : m_response(std::move(response)), m_silent(silent), m_nDelayMs(nDelayMs) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname then reads back which one, for
        // Port().
        addr.sin_port = 0;
        EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(listen(m_fd, 4), 0);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started last, because Serve uses the socket set up above.
        m_thread = std::thread([this] { Serve(); });
    }
    ~StubServer() {
        // The order matters: the flag ends the loop, the join waits for it, and only then is the
        // socket closed that the thread was polling.
        m_stop = true;
        m_thread.join();
        close(m_fd);
    }
    int Port() const { return m_port; }
    // The first line of the last request, and of every request in order.
    std::string RequestLine() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Empty until a first request has been recorded.
        return m_requestLines.empty() ? std::string() : m_requestLines.back();
    }
    std::vector<std::string> RequestLines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requestLines;
    }

private:
    void Serve() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_stop && std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            // The short wait of 50 ms lets the loop notice m_stop and the time limit when nobody
            // connects.
            if (poll(&p, 1, 50) <= 0) continue;
            int c = accept(m_fd, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buf[1024];
            // Reads up to the blank line that ends the headers, which may arrive in several
            // pieces. A closed connection or 2 s without data ends the reading, and what came so
            // far is still recorded and answered.
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (poll(&q, 1, 2000) <= 0) break;
                ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // For "GET /v HTTP/1.0\r\nHost: a" this keeps "GET /v HTTP/1.0". Without a line
                // end find gives npos, and substr keeps the whole text.
                m_requestLines.push_back(request.substr(0, request.find("\r\n")));
            }
            // Recorded but not answered: the connection stays open until the destructor sets
            // m_stop.
            if (m_silent) {
                while (!m_stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } else {
                if (m_nDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_nDelayMs));
                (void)!write(c, m_response.data(), m_response.size());
            }
            close(c);
        }
    }

    std::string m_response;
    bool m_silent;
    int m_nDelayMs;
    int m_fd = -1;
    int m_port = 0;
    // Written by the destructor and read by the server thread, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Mutable so that the const getters can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requestLines;
};

// The length is counted from the body, so a body of "1.2" gives Content-Length: 3.
inline std::string Answer(const std::string& status, const std::string& body) {
    return "HTTP/1.0 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

}  // namespace apptest
