#pragma once
// A real HTTP server on 127.0.0.1 for the tests of web reading: it answers every request with the
// bytes it was given, or holds the connection open without a word, until it is destroyed.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vt::test {

class LoopbackServer {
public:
    // answer is sent as it is (status line, headers, body); an empty answer never answers.
    explicit LoopbackServer(std::string answer);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:PORT" + path.
    std::string Address(const std::string& path = "/update.txt") const;
    int connections() const { return connections_; }
    // The request heads received so far.
    std::vector<std::string> requests() const;

    // An answer of status 200 with a content length and the body.
    static std::string Page(const std::string& body);

private:
    void Serve();

    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
    std::vector<int> open_;
    std::thread thread_;
};

}  // namespace vt::test
