#pragma once
// Anonymous memory mappings for large buffers, backed and given back a few MiB
// at a time.
//
// Backing or giving back memory holds the process's memory map; one call over
// a gigabyte holds it for a tenth of a second, and every other thread that
// maps memory or faults a page in meanwhile (the window's thread among them)
// waits. In steps, the others go on between them.
#include <cstddef>

namespace rivel {

// A mapping of `bytes` (a multiple of the page size is not needed); throws std::bad_alloc.
char* MapMemory(std::size_t bytes);
// Backs [data, data + bytes) of a mapping with memory ahead of use; on a kernel
// without the call the first writes do it.
void PopulateMemory(char* data, std::size_t bytes);
// Gives a whole mapping back to the system.
void UnmapMemory(char* data, std::size_t bytes);

}  // namespace rivel
