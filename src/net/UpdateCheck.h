#pragma once
// The check for a newer release, once per start, on a worker thread that nobody waits for.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vt {

class CWebWorld;

// The newest version the update description offers when it differs from the installed one (by
// text, without regard to case); empty when there is nothing to offer.
std::string OfferedVersion(const std::string& page, const std::string& productName,
                           const std::string& installed);

class UpdateCheck {
public:
    // Reads the description at address on a worker thread; when it offers another version,
    // onOffer gets it there (the caller hands it to its own thread). An address that is not http
    // or https is never fetched.
    UpdateCheck(const std::string& address, const std::string& userAgent, const std::string& productName,
                const std::string& installed, std::function<void(const std::string& newest)> onOffer);
    // A check still waiting for the server is abandoned: the program's exit is never held up.
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    bool running() const { return worker_.joinable(); }

private:
    // The reader is made on the worker (setting up the web library costs the caller nothing) and
    // is reachable from here only to be abandoned.
    std::mutex lock_;
    CWebWorld* web_ = nullptr;
    bool abandoned_ = false;
    std::thread worker_;
};

}  // namespace vt
