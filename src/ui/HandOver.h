#pragma once
// Work handed from one thread to another through Qt: a task for the global thread pool, or a call
// queued to the thread an object lives on. Qt's own locks order the two sides, but Qt is not built
// with ThreadSanitizer, which cannot see those locks and would read every hand-over as a race.
// These wrappers show it the same order at the hand-over itself; in other builds they are the plain
// Qt calls.

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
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

// The global pool takes its tasks from one queue behind one lock: one point stands for it.
inline const char poolQueue = 0;

}  // namespace handover

// Runs task on one of the global pool's threads.
template <class Task>
void StartOnPool(Task task) {
    handover::Give(&handover::poolQueue);
    [[maybe_unused]] handover::CopyInsideQt copying;
    QThreadPool::globalInstance()->start([task = std::move(task)]() mutable {
        handover::Take(&handover::poolQueue);
        task();
    });
}

// Runs call on receiver's thread from its event loop; dropped if receiver is gone by then.
template <class Call>
void QueueCall(QObject* receiver, Call call) {
    handover::Give(receiver);
    [[maybe_unused]] handover::CopyInsideQt copying;
    QMetaObject::invokeMethod(
        receiver,
        [receiver, call = std::move(call)]() mutable {
            handover::Take(receiver);
            call();
        },
        Qt::QueuedConnection);
}

}  // namespace vt
