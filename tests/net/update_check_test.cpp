// The update check against a real HTTP server on this machine.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "LoopbackServer.h"
#include "net/UpdateCheck.h"
#include "net/WebWorld.h"

namespace vt {
namespace {

using test::LoopbackServer;

// Entries are split at semicolons, the name matches in any letter case and blanks around name and
// value are dropped, so "varn tessaly = 4.3.2 ; other=1" gives "4.3.2".
TEST(PageValue, EntriesKeysAndBlanks) {
    struct Case {
        const char* page;
        const char* value;
    } cases[] = {
        {"Varn Tessaly=4.4.0;", "4.4.0"},
        {"varn tessaly = 4.3.2 ; other=1", "4.3.2"},
        {" ; other = 2 ;VARN TESSALY= 5 ;Varn Tessaly=6", "5"},  // empty entries skipped, the first match
        {"Varn Tessaly;Varn Tessaly=7", ""},                     // the matching entry has no "="
        {"Varn Tessaly 4.4.0", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PageValue(c.page, "Varn Tessaly"), c.value) << c.page;

    // A version is offered when the page's text differs from the running one: 4.4.0 against 4.3.2
    // is, 4.3.2 against itself is not, nor is a page without a value.
    EXPECT_EQ(OfferedVersion("Varn Tessaly=4.4.0;", "Varn Tessaly", "4.3.2"), "4.4.0");
    EXPECT_EQ(OfferedVersion("varn tessaly = 4.3.2 ; other=1", "Varn Tessaly", "4.3.2"), "");
    EXPECT_EQ(OfferedVersion("Varn Tessaly=4.3.2B", "Varn Tessaly", "4.3.2b"), "");  // text, any case
    EXPECT_EQ(OfferedVersion("Varn Tessaly", "Varn Tessaly", "4.3.2"), "");
    EXPECT_EQ(OfferedVersion("  \r\n", "Varn Tessaly", "4.3.2"), "");
}

TEST(WebWorld, ReadsOnlyWhatASuccessfulAnswerSaysItHolds) {
    const std::string long_(5000, 'x');
    struct Case {
        const char* what;
        // A std::string because one answer holds a zero byte: "abc\0def" is 3 + 1 + 3 = 7 bytes, a
        // length that has to be given, and a plain C string would end after "abc".
        std::string answer;
        // What ReadPage must return. The chunked and 404 bodies are well formed, hexadecimal 13
        // and decimal 19 both being the length of "Varn Tessaly=4.4.0;", so the empty results come
        // from the missing length and the status.
        std::string page;
    } cases[] = {
        {"a page with its length", LoopbackServer::Page("Varn Tessaly=4.4.0;"), "Varn Tessaly=4.4.0;"},
        {"longer than 4095 bytes", LoopbackServer::Page(long_), long_.substr(0, 4095)},
        {"ended at its first zero byte", LoopbackServer::Page(std::string("abc\0def", 7)), "abc"},
        {"no content length (chunked)",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n13\r\nVarn "
         "Tessaly=4.4.0;\r\n0\r\n\r\n",
         ""},
        {"not found",
         "HTTP/1.1 404 Not Found\r\nContent-Length: 19\r\nConnection: close\r\n\r\nVarn Tessaly=4.4.0;", ""},
        {"a redirect to a file",
         "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server(c.answer);
        CWebWorld web("Varn Tessaly/4.3.2");
        EXPECT_EQ(web.ReadPage(server.Address()), c.page);
        EXPECT_EQ(server.connections(), 1);
        ASSERT_FALSE(server.requests().empty());
        EXPECT_NE(server.requests()[0].find("User-Agent: Varn Tessaly/4.3.2\r\n"), std::string::npos);
    }
    // A redirect to another web address is followed.
    LoopbackServer target(LoopbackServer::Page("Varn Tessaly=9;"));
    // Built after target, whose address goes into the Location header; both have to be running
    // while the page is read.
    LoopbackServer moved("HTTP/1.1 301 Moved\r\nLocation: " + target.Address() +
                         "\r\nContent-Length: 0\r\n\r\n");
    CWebWorld web("Varn Tessaly/4.3.2");
    EXPECT_EQ(web.ReadPage(moved.Address()), "Varn Tessaly=9;");
    EXPECT_EQ(web.GetValue("varn tessaly"), "9");
}

TEST(WebWorld, OtherSchemesAndDeadServersReadNothing) {
    CWebWorld web("Varn Tessaly/4.3.2", std::chrono::milliseconds(500), std::chrono::milliseconds(1000));
    for (const char* address : {"file:///etc/hostname", "ftp://127.0.0.1/x", "/etc/hostname", "http://"})
        EXPECT_EQ(web.ReadPage(address), "") << address;
    EXPECT_FALSE(IsWebAddress("file:///etc/hostname"));
    EXPECT_TRUE(IsWebAddress("HTTPS://example.org/"));
    // A server that is gone: nobody listens on its port any more.
    std::string gone;
    {
        LoopbackServer server(LoopbackServer::Page("x"));
        gone = server.Address();
    }
    EXPECT_EQ(web.ReadPage(gone), "");
}

// Waits for the worker's offer, or for nothing to come.
struct Offers {
    // Guards seen, which the worker's thread fills while the test's thread waits.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> seen;
    // The returned function holds a pointer to this object, so the Offers must outlive the check;
    // the tests declare it first and end the check in an inner block.
    std::function<void(const std::string&)> Collect() {
        return [this](const std::string& v) {
            std::lock_guard<std::mutex> hold(lock);
            seen.push_back(v);
            changed.notify_all();
        };
    }
};

TEST(UpdateCheck, OffersANewerVersionFromTheWorker) {
    LoopbackServer server(LoopbackServer::Page("Varn Tessaly=4.4.0;"));
    Offers offers;
    {
        UpdateCheck check(server.Address(), "Varn Tessaly/4.3.2", "Varn Tessaly", "4.3.2", offers.Collect());
        std::unique_lock<std::mutex> hold(offers.lock);
        // The condition looks at seen before sleeping, so an offer that came before the lock was
        // taken is not missed. The 20 s only limit a failing run.
        offers.changed.wait_for(hold, std::chrono::seconds(20), [&] { return !offers.seen.empty(); });
    }
    // Read without the lock, which relies on the check's destructor leaving no call to the
    // collector running.
    EXPECT_EQ(offers.seen, std::vector<std::string>{"4.4.0"});

    // Another scheme is never fetched: the server sees no connection.
    Offers none;
    { UpdateCheck check("ftp" + server.Address().substr(4), "ua", "Varn Tessaly", "4.3.2", none.Collect()); }
    // The 1 is the first check's connection. substr(4) drops "http" from the address, so the
    // second check names the same server with the ftp scheme.
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(none.seen.empty());
}

TEST(UpdateCheck, AServerThatNeverAnswersHoldsNothingUp) {
    LoopbackServer silent("");
    Offers offers;
    const auto start = std::chrono::steady_clock::now();
    {
        UpdateCheck check(silent.Address(), "Varn Tessaly/4.3.2", "Varn Tessaly", "4.3.2", offers.Collect());
        // Waits for the connection so that the check is destroyed in the middle of a transfer, not
        // before it began; the 10 s keep a failing run from looping forever.
        while (silent.connections() == 0 &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(silent.connections(), 1);
    }  // abandoned here, while the server keeps silent
    // Well within the transfer's own time-out of ten seconds: the check was abandoned, not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(offers.seen.empty());
}

}  // namespace
}  // namespace vt
