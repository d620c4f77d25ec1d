#pragma once
// Work handed from one thread to another through Qt: a task for the global thread pool, or a call
// queued to the thread an object lives on. Qt's own locks order the two sides, but Qt is not built
// with ThreadSanitizer, which cannot see those locks and would read every hand-over as a race.
// These wrappers show it the same order at the hand-over itself; in other builds they are the plain
// Qt calls.

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <future>
#include <memory>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define VT_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VT_THREAD_SANITIZER 1
#endif
#endif

#ifdef VT_THREAD_SANITIZER
extern "C" {
void __tsan_acquire(void* addr);
void __tsan_release(void* addr);
void AnnotateIgnoreWritesBegin(const char* file, int line);
void AnnotateIgnoreWritesEnd(const char* file, int line);
}
#endif

namespace vt {

namespace handover {

// Everything the giving thread wrote before Give(point) happens before what the taking thread does
// after Take(point).
inline void Give([[maybe_unused]] const void* point) {
#ifdef VT_THREAD_SANITIZER
    if (point) __tsan_release(const_cast<void*>(point));
#endif
}
inline void Take([[maybe_unused]] const void* point) {
#ifdef VT_THREAD_SANITIZER
    if (point) __tsan_acquire(const_cast<void*>(point));
#endif
}

// Qt copies the task into storage of its own inside the call that hands it over, after Give: those
// writes belong to the hand-over and are not recorded. Reads, and the task's own work, still are.
class CopyInsideQt {
public:
#ifdef VT_THREAD_SANITIZER
    CopyInsideQt() { AnnotateIgnoreWritesBegin(__FILE__, __LINE__); }
    ~CopyInsideQt() { AnnotateIgnoreWritesEnd(__FILE__, __LINE__); }
#else
    CopyInsideQt() = default;
#endif
    CopyInsideQt(const CopyInsideQt&) = delete;
    CopyInsideQt& operator=(const CopyInsideQt&) = delete;
};

// Qt's queues (the pool's, and each thread's posted events) sit behind its own locks; one point per
// kind of queue stands for them.
inline const char poolQueue = 0;
inline const char eventQueue = 0;

// The task as Qt keeps it. Whether it runs or is dropped unrun (its receiver or the application went
// first), the side that ends up with it has taken it over before touching what it holds.
template <class Task>
class Handed {
public:
    Handed(const void* point, Task task) : point_(point), task_(std::move(task)) {}
    Handed(const Handed&) = default;
    Handed(Handed&&) = default;
    Handed& operator=(const Handed&) = delete;
    ~Handed() { Take(point_); }
    void operator()() {
        Take(point_);
        task_();
    }

private:
    const void* point_;
    Task task_;
};

}  // namespace handover

// Runs task on one of the pool's threads (the global pool's unless another is given).
template <class Task>
void StartOnPool(Task task, QThreadPool* pool = nullptr) {
    handover::Give(&handover::poolQueue);
    [[maybe_unused]] handover::CopyInsideQt copying;
    (pool ? pool : QThreadPool::globalInstance())
        ->start(handover::Handed<Task>(&handover::poolQueue, std::move(task)));
}

// Runs task on one of the global pool's threads; the future tells when it is through.
template <class Task>
std::future<void> RunOnPool(Task task) {
    auto run = std::make_shared<std::packaged_task<void()>>(std::move(task));
    std::future<void> done = run->get_future();
    StartOnPool([run] { (*run)(); });
    return done;
}

// Runs call on receiver's thread from its event loop; dropped if receiver is gone by then.
template <class Call>
void QueueCall(QObject* receiver, Call call) {
    handover::Give(&handover::eventQueue);
    [[maybe_unused]] handover::CopyInsideQt copying;
    QMetaObject::invokeMethod(receiver, handover::Handed<Call>(&handover::eventQueue, std::move(call)),
                              Qt::QueuedConnection);
}

}  // namespace vt
