/*
 * Forks a child that does the work and times it, while the parent waits with a deadline. The child
 * sends one line with the seconds and the peak growth through a pipe, then the work's report. The
 * parent reads to the end of the pipe or kills the child at the deadline, then reaps it and parses
 * the text. The outcome is marked finished only after a clean exit and a readable first line; the
 * other returns leave that flag false.
 */
#include "BoundedRun.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers by macros, Clang through __has_feature, hence the two branches.
#define VT_INSTRUMENTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VT_INSTRUMENTED 1
#endif
#endif

namespace vt::test {

namespace {

// The monotonic clock keeps deadline and measurement right when the system time is changed.
double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Resident and virtual size of this process now, in bytes.
void CurrentSize(uint64_t& resident, uint64_t& address) {
    // Both stay 0 when statm cannot be read; RunBounded then sets no address limit and counts the
    // whole peak as growth.
    resident = address = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long size = 0, rss = 0;
        if (std::fscanf(f, "%lu %lu", &size, &rss) == 2) {
            const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
            resident = rss * page;
            address = size * page;
        }
        std::fclose(f);
    }
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

}  // namespace

bool InstrumentedBuild() {
#if defined(VT_INSTRUMENTED)
    return true;
#else
    return false;
#endif
}

BoundedOutcome RunBounded(const std::function<std::string()>& work, double killAfterSeconds,
                          uint64_t addressBudget) {
    BoundedOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0) return outcome;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        close(fds[0]);
        uint64_t resident = 0, address = 0;
        CurrentSize(resident, address);
        if (!InstrumentedBuild() && address > 0) {
            // A forked child starts with the parent's mappings, so the budget is added to them:
            // 300 MiB now and a budget of 1024 MiB give a limit of 1324 MiB.
            const rlim_t limit = rlim_t(address + addressBudget);
            rlimit r{limit, limit};
            setrlimit(RLIMIT_AS, &r);
        }
        const double start = Now();
        const std::string report = work();
        const double seconds = Now() - start;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // Linux reports ru_maxrss in units of 1024 bytes.
        const uint64_t peak = uint64_t(usage.ru_maxrss) * 1024;
        char head[64];
        std::snprintf(head, sizeof head, "%.6f %llu\n", seconds,
                      static_cast<unsigned long long>(peak > resident ? peak - resident : 0));
        WriteAll(fds[1], head + report);
        // Leaves without exit handlers, static destructors or flushing stdio buffers, all of which
        // were copied from the parent and would otherwise run or print twice.
        _exit(0);
    }
    // As long as the parent holds a write end itself, read never reports the end of the pipe.
    close(fds[1]);
    std::string text;
    const double deadline = Now() + killAfterSeconds;
    char buffer[4096];
    for (;;) {
        const double left = deadline - Now();
        if (left <= 0) {
            outcome.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // The added millisecond keeps the last stretch from spinning on a timeout of 0: with
        // 0.0004 s left it waits 1 ms.
        const int ready = poll(&p, 1, int(left * 1000) + 1);
        if (ready < 0) continue;
        if (ready == 0) continue;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (outcome.timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return outcome;
    double seconds = 0;
    unsigned long long peak = 0;
    int consumed = 0;
    // %n does not add to sscanf's result, so success is 2. For "0.012000 4096\nok" consumed
    // becomes 14, and the report is "ok".
    if (std::sscanf(text.c_str(), "%lf %llu\n%n", &seconds, &peak, &consumed) < 2) return outcome;
    outcome.finished = true;
    outcome.seconds = seconds;
    outcome.peakBytes = peak;
    outcome.report = text.substr(size_t(consumed));
    return outcome;
}

}  // namespace vt::test
