/*
 * Listens on a loopback port chosen by the system and serves one client at a time on its own
 * thread. Serve gathers a request head, records it, then sends the fixed answer and closes, or
 * parks the socket in open_ when the answer is empty. The test's thread reads results while Serve
 * runs, so requests_ and open_ are guarded by lock_, and the flag and the counter are atomic.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vt::test {

LoopbackServer::LoopbackServer(std::string answer) : answer_(std::move(answer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // sin_port stays 0, which asks the system for a free port; getsockname then reads back which
    // one it was. If a step fails, port_ stays 0 and no thread starts.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    // Serve leaves its loops only once stopping_ is set, so the flag comes before the join. The
    // sockets are closed after it, when the thread can no longer be using them.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> hold(lock_);
    for (int fd : open_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
}

std::string LoopbackServer::Address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> hold(lock_);
    return requests_;
}

std::string LoopbackServer::Page(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void LoopbackServer::Serve() {
    // Polled in short steps, so that the destructor's word is heard at once; bounded by the test.
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Counted on accept, so a client that connects and sends nothing counts too.
        ++connections_;
        std::string head;
        char buf[4096];
        // The blank line may arrive split over two reads, so the whole head is searched each time.
        // If the client hangs up early, what came so far is recorded.
        while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, size_t(n));
        }
        {
            // Recorded before the answer goes out: a client that has its answer will find its
            // request in requests().
            std::lock_guard<std::mutex> hold(lock_);
            requests_.push_back(head);
        }
        if (answer_.empty()) {  // never answers; the connection stays open until the end
            std::lock_guard<std::mutex> hold(lock_);
            open_.push_back(client);
            continue;
        }
        size_t sent = 0;
        while (sent < answer_.size()) {
            // MSG_NOSIGNAL makes a vanished client an ordinary error; otherwise SIGPIPE would by
            // default end the test program.
            const ssize_t n = ::send(client, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }
}

}  // namespace vt::test
