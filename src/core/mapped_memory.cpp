/*
 * Maps, backs and frees anonymous private memory in 4 MiB steps, so each madvise call holds the
 * process's memory map only briefly.
 */
#include "core/mapped_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace rivel {

namespace {
constexpr std::size_t kStep = std::size_t(4) << 20;  // page-aligned
}

char* MapMemory(std::size_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char*>(p);
}

void PopulateMemory(char* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    // Stops at the first failing step; later pages are backed by their first writes.
    for (std::size_t at = 0; at < bytes; at += kStep)
        if (::madvise(data + at, std::min(kStep, bytes - at), MADV_POPULATE_WRITE) != 0)
            return;
#else
    (void)data;
    (void)bytes;
#endif
}

// With 10 MiB, steps at 0 and 4 MiB are released first, and munmap frees the last 2 MiB.
void UnmapMemory(char* data, std::size_t bytes) {
    // The pages first, in steps; the unmapping then finds none left to free.
    for (std::size_t at = kStep; at < bytes; at += kStep)
        ::madvise(data + at - kStep, kStep, MADV_DONTNEED);
    ::munmap(data, bytes);
}

}  // namespace rivel
