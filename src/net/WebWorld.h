#pragma once
// A small web reader for the update check: one short page over http or https, read only when the
// server says how long it is, and never more than 4095 bytes of it.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace vt {

// True for an address whose scheme is http or https (any letter case): the only ones fetched or
// opened for the update check.
bool IsWebAddress(const std::string& address);

// The value of the first ";"-separated entry whose key matches (blanks around keys, values and
// entries ignored, keys compared without regard to case); empty when none matches or the entry has
// no "=".
std::string PageValue(const std::string& page, const std::string& key);

class CWebWorld {
public:
    static constexpr size_t kMaxPage = 4095;

    explicit CWebWorld(std::string userAgent,
                       std::chrono::milliseconds connectTimeout = std::chrono::seconds(5),
                       std::chrono::milliseconds transferTimeout = std::chrono::seconds(10));
    ~CWebWorld();
    CWebWorld(const CWebWorld&) = delete;
    CWebWorld& operator=(const CWebWorld&) = delete;

    // The page's content up to its first zero byte, or empty: for an address that is no web
    // address, a failed or refused request, a page without a content length, or an abandoned read.
    // Redirects are followed to http and https addresses only.
    std::string ReadPage(const std::string& address);
    std::string GetValue(const std::string& key) const { return PageValue(page_, key); }
    const std::string& page() const { return page_; }

    // Ends a read in progress at once, from any thread; later reads read nothing.
    void Abandon();

private:
    struct Transfer;
    std::string userAgent_;
    std::chrono::milliseconds connectTimeout_, transferTimeout_;
    std::string page_;
    std::atomic<bool> abandoned_{false};
    void* multi_ = nullptr;  // the transfer's multi handle, woken by Abandon
};

}  // namespace vt
