/*
 * Maps a file read-only and turns a SIGBUS from a page past the file's end into zero-filled pages.
 * map() claims a free slot of a fixed 64-entry table and records the mapping's page-rounded range
 * there. The process-wide handler, installed once on the first map(), looks the faulting address
 * up in that table. A hit replaces the rest of the range with anonymous zero pages and marks the
 * slot cut; a miss passes the signal to the handler that was there before. The destructor clears
 * the range before unmapping and frees the slot last.
 */
#include "files/guarded_mapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace rivel {

namespace {

// The guarded ranges, read by the signal handler: a fixed table of atomics
// (the handler may take no lock and allocate nothing).
struct Guard {
    std::atomic<std::uintptr_t> begin{0}, end{0};
    std::atomic<bool> used{false}, cut{false};
};
constexpr int kGuards = 64;
Guard gGuards[kGuards];
struct sigaction gBefore;  // the handler there was before this one

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Guard& guard : gGuards) {
        const std::uintptr_t begin = guard.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = guard.end.load(std::memory_order_acquire);
        if (begin != 0 && at >= begin && at < end) {
            // From the missing page to the mapping's end, zeros: the read is done again and goes on.
            const std::uintptr_t page = at & ~std::uintptr_t(::sysconf(_SC_PAGESIZE) - 1);
            ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                   0);
            guard.cut.store(true, std::memory_order_release);
            return;
        }
    }
    // Not a guarded mapping: what the signal did before.
    if ((gBefore.sa_flags & SA_SIGINFO) != 0 && gBefore.sa_sigaction != nullptr) {
        gBefore.sa_sigaction(signal, info, context);
    } else if ((gBefore.sa_flags & SA_SIGINFO) == 0 && gBefore.sa_handler != SIG_DFL &&
               gBefore.sa_handler != SIG_IGN) {
        gBefore.sa_handler(signal);
    } else {
        ::signal(SIGBUS, SIG_DFL);
        ::raise(SIGBUS);
    }
}

bool InstallHandler() {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &gBefore) == 0;
}

}  // namespace

std::unique_ptr<GuardedMapping> GuardedMapping::map(int fd, std::size_t size) {
    static const bool installed = InstallHandler();
    if (!installed || size == 0)
        return nullptr;
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    // For example, size 5000 with 4096-byte pages maps 8192 bytes, and the guard covers all 8192.
    const std::size_t mapped = (size + page - 1) / page * page;
    int guard = 0;
    // On failure compare_exchange_strong overwrites no with the slot's current value, so the loop
    // resets it to false before trying the next slot.
    for (bool no = false; guard < kGuards && !gGuards[guard].used.compare_exchange_strong(no, true); no = false)
        ++guard;
    if (guard == kGuards)
        return nullptr;
    void* p = ::mmap(nullptr, mapped, PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        gGuards[guard].used.store(false);
        return nullptr;
    }
    ::madvise(p, mapped, MADV_SEQUENTIAL);
    Guard& g = gGuards[guard];
    g.cut.store(false);
    g.end.store(reinterpret_cast<std::uintptr_t>(p) + mapped, std::memory_order_release);
    // begin is stored after end, so the handler, which tests begin != 0, never pairs a new begin
    // with an old end.
    g.begin.store(reinterpret_cast<std::uintptr_t>(p), std::memory_order_release);
    return std::unique_ptr<GuardedMapping>(new GuardedMapping(static_cast<char*>(p), size, mapped, guard));
}

GuardedMapping::~GuardedMapping() {
    Guard& g = gGuards[guard_];
    // The range is cleared before munmap so that a fault at a reused address is not taken for this
    // mapping; used is released only after that.
    g.begin.store(0, std::memory_order_release);
    g.end.store(0, std::memory_order_release);
    ::munmap(data_, mapped_);
    g.used.store(false, std::memory_order_release);
}

bool GuardedMapping::cutShort() const {
    return gGuards[guard_].cut.load(std::memory_order_acquire);
}

}  // namespace rivel
