/*
 * Reads a file line by line through a 64 KiB block refilled by read(), holding one block at a
 * time. ReadLine returns nothing until Open succeeds, and Close empties the block so a reopened
 * file starts from its first byte.
 */
#include "convert/map_textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rivel {

int MapTextfile::Open(const std::string& fileName, bool writable) {
    Close();
    fd_ = ::open(fileName.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    struct stat st {};
    // An empty or non-regular file counts as a failure too, and Close leaves fd_ at -1 so isOpen
    // reports false.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size == 0 || !S_ISREG(st.st_mode)) {
        Close();
        return -1;
    }
    Filename = fileName;
    return 0;
}

void MapTextfile::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    block_.clear();
    pos_ = 0;
}

bool MapTextfile::fill() {
    block_.resize(65536);
    pos_ = 0;
    ssize_t n;
    do
        n = ::read(fd_, block_.data(), block_.size());
    while (n < 0 && errno == EINTR);
    block_.resize(n > 0 ? std::size_t(n) : 0);
    return n > 0;
}

std::string MapTextfile::ReadLine() {
    std::string line;
    if (fd_ < 0)
        return line;
    while (true) {
        if (pos_ >= block_.size() && !fill())
            return line;
        const auto c = static_cast<unsigned char>(block_[pos_++]);
        if (c == '\n')
            return line;
        if (c == '\r') {
            // A CR as the last byte of a block loads the next block first, so a CR LF split across
            // two blocks still ends only one line.
            if (pos_ >= block_.size() && !fill())
                return line;
            if (block_[pos_] == '\n')
                ++pos_;
            return line;
        }
        if (c == '\t' || c == 27 || c >= 32)
            line += static_cast<char>(c);
    }
}

}  // namespace rivel
