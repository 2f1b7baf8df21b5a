/*
 * Reads a file as runs of whole lines, and can also count its lines or copy them with a chosen
 * line end. Every reading path shares one cursor: position_ counts bytes taken from the file,
 * carry_ holds the unfinished tail of the previous chunk, and end_ and error_ halt them all.
 * firstLines may be called first; it keeps what it read in carry_, so the next chunk, count or
 * copy starts from the same bytes. Chunks come from a memory mapping when one is made, else from
 * read() into a per-slot buffer, and skip_ drops head lines from the front.
 */
#include "files/record_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/line_scan.h"
#include "files/file_identity.h"

namespace rivel {

// Returns the length up to and including the last CR or LF, or 0 when there is none. Mid-file a
// trailing CR is left out, since its LF may start the next read: for a, CR, LF, b, CR the cut is 3
// and b, CR is carried.
std::size_t LastLineCut(const char* data, std::size_t size, bool fileEnds) {
    std::size_t n = size;
    if (!fileEnds && n > 0 && data[n - 1] == '\r')
        --n;
    const void* lf = ::memrchr(data, '\n', n);
    const void* cr = ::memrchr(data, '\r', n);
    const char* last = std::max(static_cast<const char*>(lf), static_cast<const char*>(cr));
    return last ? std::size_t(last - data) + 1 : 0;
}

// True when the bytes may be written unchanged because each line, the last one included, already
// ends with lineEnd. An empty run passes.
bool EndsEveryLineWith(std::string_view bytes, std::string_view lineEnd) {
    if (bytes.empty())
        return true;
    if (!bytes.ends_with(lineEnd))
        return false;
    const char* const end = bytes.data() + bytes.size();
    if (lineEnd == "\n")
        return !std::memchr(bytes.data(), '\r', bytes.size());
    if (lineEnd == "\r")
        return !std::memchr(bytes.data(), '\n', bytes.size());
    // CR LF: every CR is followed by an LF, and there are as many LFs as CRs.
    std::size_t crs = 0;
    for (const char* p = bytes.data(); (p = static_cast<const char*>(std::memchr(p, '\r', std::size_t(end - p))));
         ++p, ++crs)
        if (p + 1 == end || p[1] != '\n')
            return false;
    // Equal counts rule out a bare LF: a, CR, LF, b, LF has one CR but two LFs and fails.
    return std::size_t(std::count(bytes.data(), end, '\n')) == crs;
}

FileRecordStream::FileRecordStream(const std::string& path, std::size_t chunkBytes)
    : chunk_(std::max<std::size_t>(chunkBytes, 1)) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    struct stat st {};
    // When fstat fails, st stays zeroed and errno is used; a non-regular file that is not a
    // directory gets EINVAL when errno holds 0. identity_ is set only for a regular file.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        error_ = S_ISDIR(st.st_mode) ? EISDIR : errno ? errno : EINVAL;
    else
        identity_ = IdentityFromStat(path, st);
}

// Re-reads the status through the open descriptor and compares it with the identity taken at
// opening; false with no descriptor or when fstat fails.
bool FileRecordStream::changedSinceOpened() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && !IdentityFromStat(identity_.path, st).sameFileAs(identity_);
}

FileRecordStream::~FileRecordStream() {
    if (fd_ >= 0)
        ::close(fd_);
}

void FileRecordStream::Buffer::reserve(std::size_t n) {
    if (n <= capacity)
        return;
    // Grows by at least half: capacity 1000 asked for 1100 becomes 1500. Only the first size bytes
    // are copied; the rest stay uninitialised.
    capacity = std::max(n, capacity + capacity / 2);
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(bigger.get(), data.get(), size);
    data = std::move(bigger);
}

// One read() of up to want bytes, appended after b.size. EINTR is retried; a read returning 0 or
// an error sets end_, after which every later call returns false at once.
bool FileRecordStream::readMore(Buffer& b, std::size_t want) {
    b.reserve(b.size + want);
    while (!end_ && error_ == 0) {
        const ssize_t n = ::read(fd_, b.data.get() + b.size, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error_ = errno;
        if (n <= 0) {
            end_ = true;
            return false;
        }
        b.size += std::size_t(n);
        position_ += std::size_t(n);
        return true;
    }
    return false;
}

void FileRecordStream::fill(Buffer& b) {
    b.size = 0;
    b.reserve(carry_.size() + chunk_);
    std::memcpy(b.data.get(), carry_.data(), carry_.size());
    b.size = carry_.size();
    // read() may return less than asked, so reads repeat until the carry plus a full chunk is in
    // or the file ends.
    while (b.size < carry_.size() + chunk_ && readMore(b, carry_.size() + chunk_ - b.size)) {
    }
    std::size_t cut = LastLineCut(b.data.get(), b.size, end_);
    while (cut == 0 && readMore(b, chunk_))  // a line longer than a chunk
        cut = LastLineCut(b.data.get(), b.size, end_);
    // At the file's end the last line counts even without a line end.
    if (end_)
        cut = b.size;
    // With carry xy and chunk 6, a read of z, LF, abcd gives xyz, LF, abcd; the cut is 4, so xyz
    // and its LF are handed on and abcd is carried.
    carry_.assign(b.data.get() + cut, b.size - cut);
    b.size = cut;
}

std::vector<std::string> FileRecordStream::firstLines(std::size_t n) {
    Buffer b;
    std::vector<std::string_view> lines;
    for (;;) {
        b.size = 0;
        b.reserve(carry_.size());
        std::memcpy(b.data.get(), carry_.data(), carry_.size());
        b.size = carry_.size();
        const bool more = readMore(b, std::max<std::size_t>(chunk_, 4096));
        // Each round adds at least 4 KiB and rescans all of carry_; nothing leaves carry_, so
        // later reads begin with these same bytes.
        carry_.assign(b.data.get(), b.size);
        lines.clear();
        // Mid-file only complete lines count, and a partial last line waits for the next round.
        scanLines(carry_.data(), end_ ? carry_.size() : LastLineCut(carry_.data(), carry_.size(), false), lines);
        if (lines.size() >= n || !more)
            break;
    }
    lines.resize(std::min(lines.size(), n));
    // Strings are built from the views because carry_ is rewritten on the next read.
    return {lines.begin(), lines.end()};
}

// Each slot has its own buffer, so the lines handed out for one slot stay valid while other slots
// are refilled, until that same slot is used again.
bool FileRecordStream::nextChunk(std::size_t slot, std::vector<std::string_view>& lines) {
    if (slot >= slots_.size())
        slots_.resize(slot + 1);  // the buffers move, their bytes do not
    Buffer& b = slots_[slot];
    while (error_ == 0) {
        if (end_ && carry_.empty())
            return false;
        fill(b);
        const std::size_t before = lines.size();
        scanLines(b.data.get(), b.size, lines);
        // Head lines still owed to skip_ are cut from the front of this chunk's lines; if all of
        // them were skipped, the loop fetches another chunk.
        const std::size_t skipped = std::min(skip_, lines.size() - before);
        lines.erase(lines.begin() + std::ptrdiff_t(before), lines.begin() + std::ptrdiff_t(before + skipped));
        skip_ -= skipped;
        if (lines.size() > before)
            return true;
    }
    return false;
}

void FileRecordStream::takeMapping(FileRecordStream& other) {
    // A stream takes another's mapping only when it has not tried its own and both name the same
    // file; the other stream is left without one.
    if (mapTried_ || !other.mapping_ || !identity_.sameFileAs(other.identity_))
        return;
    mapping_ = std::move(other.mapping_);
    mapTried_ = true;
}

int FileRecordStream::error() const {
    // A mapped page the file no longer has, or the disk did not give.
    if (error_ == 0 && mapping_ && mapping_->cutShort() && !changedSinceOpened())
        return EIO;
    return error_;
}

std::string_view FileRecordStream::fillMapped() {
    if (!mapTried_) {
        mapTried_ = true;
        // An empty file is never mapped and falls back to read().
        if (identity_.size > 0)
            mapping_ = GuardedMapping::map(fd_, std::size_t(identity_.size));
    }
    if (!mapping_ || position_ > mapping_->size())
        return {};
    const char* const data = mapping_->data();
    // The carried bytes still sit in the mapping just before position_, so the chunk begins with
    // them: position_ 100 with 10 bytes carried starts at 90.
    const std::size_t size = mapping_->size(), start = position_ - carry_.size();
    std::size_t stop = std::min(size, position_ + chunk_);
    std::size_t cut = LastLineCut(data + start, stop - start, stop == size);
    while (cut == 0 && stop < size) {  // a line longer than a chunk
        stop = std::min(size, stop + chunk_);
        cut = LastLineCut(data + start, stop - start, stop == size);
    }
    // The last piece is taken whole, with or without a final line end.
    if (stop == size) {
        cut = stop - start;
        end_ = true;
    }
    position_ = stop;
    carry_.assign(data + start + cut, stop - start - cut);
    return {data + start, cut};
}

bool FileRecordStream::nextBytes(std::size_t slot, std::string_view& bytes) {
    if (slot >= slots_.size())
        slots_.resize(slot + 1);
    Buffer& b = slots_[slot];
    std::vector<std::string_view> lines;
    while (error_ == 0) {
        if (end_ && carry_.empty())
            return false;
        // The chunk as it stands in the mapped file, else read into the slot's buffer.
        std::string_view chunk = fillMapped();
        if (chunk.empty()) {
            fill(b);
            chunk = std::string_view(b.data.get(), b.size);
        }
        std::size_t from = 0;
        if (skip_ > 0) {  // the head lines are left out
            lines.clear();
            scanLines(chunk.data(), chunk.size(), lines);
            const std::size_t skipped = std::min(skip_, lines.size());
            skip_ -= skipped;
            // from is the offset of the first kept line, or the chunk's end when every line here
            // was a head line.
            from = skipped < lines.size() ? std::size_t(lines[skipped].data() - chunk.data()) : chunk.size();
        }
        if (from < chunk.size()) {
            bytes = chunk.substr(from);
            return true;
        }
    }
    return false;
}

void FileRecordStream::copyLines() {
    if (slots_.empty())
        slots_.resize(1);
    Buffer& b = slots_[0];
    std::vector<std::string_view> lines;
    while (error_ == 0 && !(end_ && carry_.empty())) {
        fill(b);
        const std::string_view bytes(b.data.get(), b.size);
        // A chunk whose line ends already match is written as one block; otherwise each line is
        // written with lineEnd_ after it.
        if (EndsEveryLineWith(bytes, lineEnd_)) {
            output_->write(bytes);
            continue;
        }
        lines.clear();
        scanLines(b.data.get(), b.size, lines);
        for (std::string_view line : lines) {
            output_->write(line);
            output_->write(lineEnd_);
        }
    }
}

std::size_t FileRecordStream::countRecords() {
    // Only the line ends are counted: the bytes carried from firstLines, then
    // the rest of the file through one reused buffer.
    LineCounter counter;
    counter.feed(carry_.data(), carry_.size());
    carry_.clear();
    if (slots_.empty())
        slots_.resize(1);
    Buffer& b = slots_[0];
    // Pieces small enough to stay in the cache between the kernel's copy and the count.
    const std::size_t piece = std::min<std::size_t>(chunk_, std::size_t(128) << 10);
    while (error_ == 0 && !end_) {
        // b.size is reset each round, so the one buffer is reused for every piece.
        b.size = 0;
        if (readMore(b, piece))
            counter.feed(b.data.get(), b.size);
    }
    const std::size_t lines = counter.lines();
    // Head lines are not records: 10 lines with skip_ 2 gives 8, and fewer lines than skip_ gives
    // 0.
    return lines > skip_ ? lines - skip_ : 0;
}

void FileRecordStream::write(std::string_view bytes) {
    if (!output_)
        return;
    // Held head lines go out once, before the first bytes, and head_ is emptied after.
    for (const std::string& line : head_) {
        output_->write(line);
        output_->write(lineEnd_);
    }
    head_.clear();
    output_->write(bytes);
}

}  // namespace rivel
