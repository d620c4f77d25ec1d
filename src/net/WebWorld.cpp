#include "net/WebWorld.h"

// Calls go through the table of functions below, which curl's type-checking macros would rename.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "base/SharedLibrary.h"
#include "base/Text.h"

namespace vt {

namespace {

// libcurl (with the TLS, HTTP/2 and other libraries under it) is opened by the first web reader
// (see base/SharedLibrary.h).
// clang-format off
#define VT_CURL_FUNCTIONS(X) \
    X(curl_easy_cleanup) X(curl_easy_getinfo) X(curl_easy_init) X(curl_easy_setopt) \
    X(curl_global_init) X(curl_multi_add_handle) X(curl_multi_cleanup) X(curl_multi_info_read) \
    X(curl_multi_init) X(curl_multi_perform) X(curl_multi_poll) X(curl_multi_remove_handle) \
    X(curl_multi_wakeup)
// clang-format on
VT_LIBRARY_API(Curl, VT_CURL_SONAME, VT_CURL_FUNCTIONS)

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { Curl().curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool IsWebAddress(const std::string& address) {
    const size_t colon = address.find("://");
    if (colon == std::string::npos) return false;
    const std::string scheme = address.substr(0, colon);
    return (EqualNoCase(scheme, "http") || EqualNoCase(scheme, "https")) && address.size() > colon + 3;
}

std::string PageValue(const std::string& page, const std::string& key) {
    const std::string_view wanted = Trim(key), text(page);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view entry = text.substr(start, end - start);
        const size_t equals = entry.find('=');
        if (EqualNoCase(Trim(entry.substr(0, equals)), wanted) && !Trim(entry).empty())
            return equals == std::string_view::npos ? std::string()
                                                    : std::string(Trim(entry.substr(equals + 1)));
        start = end + 1;
    }
    return {};
}

struct CWebWorld::Transfer {
    CURL* easy = nullptr;
    std::string body;
    bool refused = false;  // no content length, or not a successful answer
};

CWebWorld::CWebWorld(std::string userAgent, std::chrono::milliseconds connectTimeout,
                     std::chrono::milliseconds transferTimeout)
    : userAgent_(std::move(userAgent)), connectTimeout_(connectTimeout), transferTimeout_(transferTimeout) {
    // Without libcurl no page is ever read, as when the server cannot be reached.
    std::string error;
    if (!LoadCurl(error)) return;
    InitCurlOnce();
    multi_ = Curl().curl_multi_init();
}

CWebWorld::~CWebWorld() {
    if (multi_) Curl().curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CWebWorld::Abandon() {
    abandoned_ = true;
    if (multi_) Curl().curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::string CWebWorld::ReadPage(const std::string& address) {
    page_.clear();
    CURLM* multi = static_cast<CURLM*>(multi_);
    if (!multi || abandoned_ || !IsWebAddress(address)) return page_;
    Transfer t;
    t.easy = Curl().curl_easy_init();
    if (!t.easy) return page_;
    // The body is taken only from a successful answer that says its length, and only so much of it.
    const auto write = +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* transfer = static_cast<Transfer*>(user);
        long status = 0;
        curl_off_t length = -1;
        Curl().curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        Curl().curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (status < 200 || status > 299 || length < 0) {
            transfer->refused = true;
            return 0;
        }
        const size_t wanted = size_t(std::min<curl_off_t>(length, curl_off_t(kMaxPage)));
        const size_t room = wanted > transfer->body.size() ? wanted - transfer->body.size() : 0;
        transfer->body.append(data, std::min(room, size * count));
        // Enough read: ending the transfer here is how a read of at most 4095 bytes stops.
        return transfer->body.size() >= wanted ? 0 : size * count;
    };
    Curl().curl_easy_setopt(t.easy, CURLOPT_URL, address.c_str());
    Curl().curl_easy_setopt(t.easy, CURLOPT_USERAGENT, userAgent_.c_str());
    Curl().curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, 5L);
    Curl().curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeout_.count()));
    Curl().curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, long(transferTimeout_.count()));
    Curl().curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
    Curl().curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, write);
    Curl().curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
    Curl().curl_multi_add_handle(multi, t.easy);
    int running = 1;
    while (running > 0 && !abandoned_) {
        if (Curl().curl_multi_perform(multi, &running) != CURLM_OK) break;
        if (running > 0 && Curl().curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) break;
    }
    bool complete = false;
    int queued = 0;
    while (CURLMsg* message = Curl().curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // A write that stopped because enough was read ends the transfer with a write error.
        complete = message->data.result == CURLE_OK ||
                   (message->data.result == CURLE_WRITE_ERROR && !t.refused && !t.body.empty());
    }
    // Every byte of the body passed the write callback's check of status and length.
    if (complete && !abandoned_ && !t.refused) page_.assign(t.body.c_str());  // up to the first zero byte
    Curl().curl_multi_remove_handle(multi, t.easy);
    Curl().curl_easy_cleanup(t.easy);
    return page_;
}

}  // namespace vt
