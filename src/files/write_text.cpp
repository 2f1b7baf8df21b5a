#include "files/write_text.h"

#include <unistd.h>

#include <algorithm>

namespace rivel {

WriteResult WriteText(const std::string& path, std::string_view text, WriteOptions options) {
    // The safe write writes lines, each followed by its line end: the text
    // goes as one line ended by LF, and the write passes on the text's bytes
    // only, reporting the LF as written.
    RecordList lines;
    lines.push_back(text);
    options.lineEnd = LineEnd::Unix;
    const WriteFunction write = options.write;
    std::size_t left = text.size();
    options.write = [&left, write](int fd, const void* data, std::size_t size) -> ssize_t {
        const std::size_t pass = std::min(size, left);
        if (pass == 0)
            return ssize_t(size);  // the added LF
        const ssize_t done = write ? write(fd, data, pass) : ::write(fd, data, pass);
        if (done > 0) {
            left -= std::size_t(done);
            // The LF after the last byte goes with it.
            if (left == 0 && size > pass)
                return done + ssize_t(size - pass);
        }
        return done;
    };
    return WriteLines(path, nullptr, lines, options);
}

}  // namespace rivel
