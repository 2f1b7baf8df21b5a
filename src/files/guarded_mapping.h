#pragma once
// A file mapped for reading, guarded against another program cutting it
// short: the pages past the file's new end would stop the program with a bus
// error when read; in a guarded mapping they read as zero bytes instead, and
// the mapping says it was cut short (the reader then tells the file changed,
// or could not be read, as a short read() would). The same for a page the
// disk fails to give.
#include <cstddef>
#include <memory>

namespace rivel {

class GuardedMapping {
public:
    // The first `size` bytes of the open file `fd` (not 0); null when the
    // file cannot be mapped or every guard is in use.
    static std::unique_ptr<GuardedMapping> map(int fd, std::size_t size);
    ~GuardedMapping();
    GuardedMapping(const GuardedMapping&) = delete;
    GuardedMapping& operator=(const GuardedMapping&) = delete;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Whether a page was missing when read (it read as zeros).
    bool cutShort() const;

private:
    GuardedMapping(char* data, std::size_t size, std::size_t mapped, int guard)
        : data_(data), size_(size), mapped_(mapped), guard_(guard) {}
    char* data_;
    std::size_t size_, mapped_;
    int guard_;
};

}  // namespace rivel
