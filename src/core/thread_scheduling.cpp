#include "core/thread_scheduling.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace rivel {

namespace {

// The kernel's struct sched_attr (the C library has no declaration of it).
struct SchedAttr {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime, deadline, period;
    std::uint32_t utilMin, utilMax;
};

}  // namespace

void AskForShortTimeSlices() {
    // The shortest slice the scheduler takes; with the normal policy the
    // runtime is the slice asked for, and the thread's nice value stays.
    constexpr std::uint64_t kSliceNs = 100'000;
    SchedAttr attr{};
    if (::syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0 || attr.policy != SCHED_OTHER)
        return;
    attr.size = sizeof attr;
    attr.flags = 0;
    attr.runtime = kSliceNs;
    ::syscall(SYS_sched_setattr, 0, &attr, 0);
}

}  // namespace rivel
