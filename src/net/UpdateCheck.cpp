/*
 * Fetches a short description of the newest release on a worker thread and reports a version that
 * differs from the installed one. The constructor starts the worker, which reads the page, picks
 * out the version and calls onOffer. The destructor may run at any moment, so web_ and abandoned_
 * are touched only under lock_.
 */
#include "net/UpdateCheck.h"

#include "base/Text.h"
#include "net/WebWorld.h"

namespace vt {

std::string OfferedVersion(const std::string& page, const std::string& productName,
                           const std::string& installed) {
    if (page.find_first_not_of(" \t\r\n") == std::string::npos) return {};
    const std::string newest = PageValue(page, productName);
    return EqualNoCase(newest, installed) ? std::string() : newest;
}

UpdateCheck::UpdateCheck(const std::string& address, const std::string& userAgent,
                         const std::string& productName, const std::string& installed,
                         std::function<void(const std::string&)> onOffer) {
    if (!IsWebAddress(address)) return;
    worker_ = std::thread([this, address, userAgent, productName, installed, onOffer = std::move(onOffer)] {
        CWebWorld web(userAgent);
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (abandoned_) return;
            web_ = &web;
        }
        const std::string newest = OfferedVersion(web.ReadPage(address), productName, installed);
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Cleared while web still exists, so the destructor cannot wake a reader that is
            // already gone.
            web_ = nullptr;
            if (abandoned_) return;
        }
        // Called with the lock released, on the worker.
        if (!newest.empty() && onOffer) onOffer(newest);
    });
}

UpdateCheck::~UpdateCheck() {
    {
        // Wakes a transfer in progress, which then ends at once: joining is quick.
        std::lock_guard<std::mutex> hold(lock_);
        abandoned_ = true;
        if (web_) web_->Abandon();
    }
    if (worker_.joinable()) worker_.join();
}

}  // namespace vt
