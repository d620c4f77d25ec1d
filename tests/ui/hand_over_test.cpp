// Work handed to Qt's pool and back to this thread by a queued call. Under ThreadSanitizer these
// are the checks that the hand-overs are seen: a plain vector written on one side and read on the
// other, with nothing but Qt between them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <memory>
#include <numeric>
#include <vector>

#include "ui/HandOver.h"

namespace vt {
namespace {

// Dispatches events until done() or ten seconds have passed.
template <class Done>
bool WaitFor(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(HandOver, PoolTasksReadWhatWasWrittenBeforeAndCallsBackOnThisThread) {
    constexpr int kTasks = 8;
    std::vector<std::vector<int>> inputs(kTasks);
    for (int t = 0; t < kTasks; ++t) inputs[size_t(t)].assign(1000, t + 1);
    std::vector<long> sums(kTasks, -1);
    int returned = 0;
    QThread* const main = QThread::currentThread();
    bool allOnMain = true;
    for (int t = 0; t < kTasks; ++t) {
        const std::vector<int>* input = &inputs[size_t(t)];
        StartOnPool([t, input, &sums, &returned, &allOnMain, main] {
            auto sum = std::make_shared<long>(std::accumulate(input->begin(), input->end(), 0L));
            QueueCall(qApp, [t, sum = std::move(sum), &sums, &returned, &allOnMain, main] {
                allOnMain = allOnMain && QThread::currentThread() == main;
                sums[size_t(t)] = *sum;
                ++returned;
            });
        });
    }
    ASSERT_TRUE(WaitFor([&] { return returned == kTasks; }));
    EXPECT_TRUE(allOnMain);
    for (int t = 0; t < kTasks; ++t) EXPECT_EQ(sums[size_t(t)], 1000L * (t + 1)) << "task " << t;
}

TEST(HandOver, CallToAReceiverGoneFirstIsDroppedAndItsCapturesFreed) {
    auto receiver = std::make_unique<QObject>();
    auto held = std::make_shared<std::vector<int>>(100, 7);
    std::weak_ptr<std::vector<int>> watch = held;
    bool ran = false;
    std::atomic<bool> queued{false};
    QObject* target = receiver.get();
    StartOnPool([target, held = std::move(held), &ran, &queued] {
        QueueCall(target, [held, &ran] { ran = held->size() == 100; });
        queued = true;
    });
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(queued);
    receiver.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace vt
