#pragma once
// Runs a piece of work in a child process and measures what it cost: how long it took and how much
// memory it held at its peak beyond what the process held before. A hostile input that hangs or
// floods the reader then fails its test instead of the test run.

#include <cstdint>
#include <functional>
#include <string>

namespace vt::test {

struct BoundedOutcome {
    bool finished = false;  // the work returned within the time limit and the child exited cleanly
    bool timedOut = false;  // the child was killed at the time limit
    std::string report;     // what the work returned
    double seconds = 0;     // wall time of the work
    uint64_t peakBytes = 0;  // resident peak of the child beyond its resident size at the start
};

// Runs work in a forked child. The child is killed after killAfterSeconds. Under AddressSanitizer
// the address space is not limited (it reserves huge ranges up front); elsewhere it may grow by at
// most addressBudget beyond the child's size at the start, so that a flood fails an allocation
// instead of swapping the machine.
BoundedOutcome RunBounded(const std::function<std::string()>& work, double killAfterSeconds = 20,
                          uint64_t addressBudget = uint64_t(1) << 30);

// True in builds whose instrumentation slows the work down or inflates its memory (sanitizers):
// time and memory bounds are then checked with room to spare.
bool InstrumentedBuild();

}  // namespace vt::test
