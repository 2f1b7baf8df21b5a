#pragma once
// A line reader for the first lines of a large file, without loading the file:
// the crippled-file page of the import shows its first N lines through it.
//
// Lines end at LF, at CR, and at CR LF; tab, escape and every byte from 32 up
// are kept, the other control bytes are dropped. The file is read in blocks,
// not mapped, so a file truncated by another program while it is open ends
// early instead of faulting.
#include <cstddef>
#include <string>

namespace rivel {

class MapTextfile {
public:
    MapTextfile() = default;
    ~MapTextfile() { Close(); }
    MapTextfile(const MapTextfile&) = delete;
    MapTextfile& operator=(const MapTextfile&) = delete;

    std::string Filename;

    // 0 when the file is open for reading (and writing with `writable`), -1 when
    // it is missing, empty or cannot be opened; it is then closed.
    int Open(const std::string& fileName, bool writable = false);
    // The next line; empty at the end of the file or when nothing is open.
    std::string ReadLine();
    void Close();
    bool isOpen() const { return fd_ >= 0; }

private:
    bool fill();  // reads the next block; false at the end
    int fd_ = -1;
    std::string block_;
    std::size_t pos_ = 0;
};

}  // namespace rivel
