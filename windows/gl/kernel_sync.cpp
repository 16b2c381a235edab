// Events and mutexes over the standard library's mutexes and condition variables, and the thread's last error.
#include "kernel_sync.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

thread_local DWORD g_last_error = 0;

struct KernelObject {
    virtual ~KernelObject() = default;
    std::mutex lock;
    std::condition_variable changed;
};

struct EventObject : KernelObject {
    bool manual_reset = true;
    bool signalled = false;
};

struct MutexObject : KernelObject {
    std::thread::id owner;
    int depth = 0;
};

// Live handles, so that a stale or foreign handle is refused instead of followed.
std::mutex g_handles_lock;
std::set<KernelObject*>& Handles() {
    static std::set<KernelObject*> handles;
    return handles;
}

KernelObject* Find(HANDLE handle) {
    std::lock_guard guard(g_handles_lock);
    const auto it = Handles().find(static_cast<KernelObject*>(handle));
    if (it == Handles().end()) {
        g_last_error = 6;  // invalid handle
        return nullptr;
    }
    return *it;
}

HANDLE Keep(KernelObject* object) {
    std::lock_guard guard(g_handles_lock);
    Handles().insert(object);
    return object;
}

// Waits on the object's condition until ready() holds; false when the time ran out first.
template <class Ready>
bool WaitUntil(KernelObject& object, std::unique_lock<std::mutex>& held, DWORD milliseconds, Ready ready) {
    if (milliseconds == INFINITE) {
        object.changed.wait(held, ready);
        return true;
    }
    return object.changed.wait_for(held, std::chrono::milliseconds(milliseconds), ready);
}

}  // namespace

DWORD GetLastError() { return g_last_error; }
void SetLastError(DWORD code) { g_last_error = code; }

HANDLE CreateEventW(SECURITY_ATTRIBUTES*, BOOL manual_reset, BOOL initial_state, LPCWSTR) {
    auto* event = new EventObject;
    event->manual_reset = manual_reset != 0;
    event->signalled = initial_state != 0;
    return Keep(event);
}

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initial_owner, LPCWSTR) {
    auto* mutex = new MutexObject;
    if (initial_owner) {
        mutex->owner = std::this_thread::get_id();
        mutex->depth = 1;
    }
    return Keep(mutex);
}

BOOL SetEvent(HANDLE handle) {
    auto* event = dynamic_cast<EventObject*>(Find(handle));
    if (!event) return 0;
    std::lock_guard guard(event->lock);
    event->signalled = true;
    event->changed.notify_all();
    return 1;
}

BOOL ResetEvent(HANDLE handle) {
    auto* event = dynamic_cast<EventObject*>(Find(handle));
    if (!event) return 0;
    std::lock_guard guard(event->lock);
    event->signalled = false;
    return 1;
}

BOOL ReleaseMutex(HANDLE handle) {
    auto* mutex = dynamic_cast<MutexObject*>(Find(handle));
    if (!mutex) return 0;
    std::lock_guard guard(mutex->lock);
    if (mutex->depth == 0 || mutex->owner != std::this_thread::get_id()) {
        g_last_error = 288;  // not the owner
        return 0;
    }
    if (--mutex->depth == 0) {
        mutex->owner = {};
        mutex->changed.notify_all();
    }
    return 1;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    KernelObject* object = Find(handle);
    if (!object) return WAIT_FAILED;
    std::unique_lock held(object->lock);
    if (auto* event = dynamic_cast<EventObject*>(object)) {
        if (!WaitUntil(*event, held, milliseconds, [&] { return event->signalled; })) return WAIT_TIMEOUT;
        if (!event->manual_reset) event->signalled = false;
        return WAIT_OBJECT_0;
    }
    auto* mutex = static_cast<MutexObject*>(object);
    const auto self = std::this_thread::get_id();
    if (!WaitUntil(*mutex, held, milliseconds, [&] { return mutex->depth == 0 || mutex->owner == self; })) {
        return WAIT_TIMEOUT;
    }
    mutex->owner = self;
    ++mutex->depth;
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle) {
    std::lock_guard guard(g_handles_lock);
    const auto it = Handles().find(static_cast<KernelObject*>(handle));
    if (it == Handles().end()) {
        g_last_error = 6;
        return 0;
    }
    delete *it;
    Handles().erase(it);
    return 1;
}
