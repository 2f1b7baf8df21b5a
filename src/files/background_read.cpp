#include "files/background_read.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/file_encoding.h"
#include "core/line_scan.h"
#include "core/mapped_memory.h"
#include "files/file_identity.h"

namespace rivel {

// A byte buffer for a whole file.
//
// Large buffers are an anonymous mapping whose pages are backed in batches
// (populate()) instead of one fault per 4 KiB page. Transparent huge pages were
// tried: once the memory is backed they halve the first touch, but on a
// virtual machine that hands free 2 MiB blocks back to its host, a load then
// took anything from 0.3 to 9 seconds for a gigabyte, where 4 KiB pages take
// 0.5 seconds every time.
class BackgroundRead::Buffer {
public:
    explicit Buffer(std::size_t size) : size_(size) {
        if (size >= (std::size_t(1) << 20)) {
            try {
                data_ = MapMemory(size);
                mapped_ = size;
            } catch (const std::bad_alloc&) {  // the plain allocation below may still find room
            }
        }
        if (!data_ && size > 0)
            data_ = static_cast<char*>(std::malloc(size));
    }
    ~Buffer() {
        if (mapped_)
            UnmapMemory(data_, mapped_);  // in steps: other threads' page faults go on meanwhile
        else
            std::free(data_);
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    char* data() { return data_; }
    std::size_t size() const { return size_; }
    bool mapped() const { return mapped_ != 0; }
    // Backs [offset, offset + length) with memory in one call; a kernel
    // without the call leaves it to the page faults.
    void populate(std::size_t offset, std::size_t length) {
        if (!mapped_)
            return;
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        const std::size_t begin = offset / page * page;
        const std::size_t end = std::min(mapped_, offset + length);
        if (end > begin)
            PopulateMemory(data_ + begin, end - begin);
    }
    bool ok() const { return data_ || size_ == 0; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;
};

namespace {
// Runs `work` on a new thread, `nice` steps below the caller's priority.
template <class Work>
std::thread workerThread(int nice, Work work) {
    return std::thread([nice, work = std::move(work)]() mutable {
        if (nice > 0) {
            const id_t self = id_t(::gettid());
            errno = 0;
            const int now = ::getpriority(PRIO_PROCESS, self);
            if (errno == 0)
                ::setpriority(PRIO_PROCESS, self, std::min(19, now + nice));
        }
        work();
    });
}
}  // namespace

BackgroundRead::BackgroundRead(const std::string& path, std::optional<FileEncoding> declared,
                               BackgroundReadOptions options)
    : options_(std::move(options)) {
    options_.sliceBytes = std::max<std::size_t>(options_.sliceBytes, 1);
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    int error = fd_ < 0 ? errno : 0;
    if (error == 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)))
        error = S_ISDIR(st.st_mode) ? EISDIR : errno ? errno : EINVAL;
    if (error != 0) {
        publishEnd(error);
        return;
    }
    identity_ = IdentityFromStat(path, st);
    size_ = std::size_t(st.st_size);
    // A file in UTF-16 or UTF-32 (known by its mark), or in an encoding the
    // caller names, is decoded before its lines are found.
    char head[4] = {};
    const ssize_t headSize = ::pread(fd_, head, sizeof head, 0);
    std::size_t markLength = 0;
    const FileEncoding marked =
        DetectByteOrderMark(std::string_view(head, std::size_t(std::max<ssize_t>(0, headSize))), &markLength);
    if (marked.isWide() || (marked.kind == FileEncodingKind::Utf8 && declared && declared->converts() &&
                            declared->kind != FileEncodingKind::Utf8Bom)) {
        encoding_ = marked.isWide() ? marked : *declared;
        workers_.push_back(workerThread(options_.workerNice, [this, markLength] { readDecoded(markLength, encoding_); }));
        return;
    }
    encoding_ = marked;

    // The size may change while we read; what is there up to this size is read.
    auto buffer = std::make_shared<Buffer>(size_);
    if (!buffer->ok()) {
        publishEnd(ENOMEM);
        return;
    }
    buffer_ = buffer.get();
    bytes_ = std::move(buffer);
    // One thread reads the file in slices while another finds the lines of each
    // slice as soon as it is in, still warm in the cache. A third backs the
    // buffer with memory ahead of the reader, so the reader mostly copies;
    // should the reader catch up, its own page faults do the same work.
    if (buffer_->mapped())
        workers_.push_back(workerThread(options_.workerNice, [this] {
            constexpr std::size_t kAhead = std::size_t(4) << 20;
            for (std::size_t at = 0; at < size_ && !(progress_.load(std::memory_order_relaxed) & kDone) &&
                                     !stop_.load(std::memory_order_relaxed);
                 at += kAhead)
                buffer_->populate(at, std::min(kAhead, size_ - at));
        }));
    workers_.push_back(workerThread(options_.workerNice, [this] { readSlices(); }));
    workers_.push_back(workerThread(options_.workerNice, [this] { findLines(); }));
}

BackgroundRead::~BackgroundRead() {
    stop();
    for (std::thread& worker : workers_)
        worker.join();
    if (fd_ >= 0)
        ::close(fd_);
}

void BackgroundRead::stop() { stop_.store(true, std::memory_order_relaxed); }

void BackgroundRead::wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return finished(); });
}

std::size_t BackgroundRead::waiting() const {
    std::lock_guard lock(mutex_);
    return found_.size() - taken_;
}

std::size_t BackgroundRead::take(RecordList& into, std::size_t most) {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(most, found_.size() - taken_);
    if (n == 0)
        return 0;
    if (into.empty()) {
        into.adoptBuffer(bytes_);
        if (taken_ == 0 && n == found_.size()) {  // the whole list changes hands, with the room reserved for the rest
            into.views().swap(found_);
            found_.clear();
            return n;
        }
    }
    auto& views = into.views();
    const auto first = found_.begin() + std::ptrdiff_t(taken_);
    views.insert(views.end(), first, first + std::ptrdiff_t(n));
    taken_ += n;
    // The lines taken leave the front of the list only once they are half of
    // it, so each line moves once at most (not once per batch taken before it);
    // the room stays reserved, its memory already backed, for the lines to come.
    if (taken_ == found_.size()) {
        found_.clear();
        taken_ = 0;
    } else if (taken_ >= found_.size() / 2) {
        found_.erase(found_.begin(), found_.begin() + std::ptrdiff_t(taken_));
        taken_ = 0;
    }
    return n;
}

bool BackgroundRead::validUtf8() const {
    std::lock_guard lock(mutex_);
    return validUtf8_;
}

int BackgroundRead::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

ssize_t BackgroundRead::readSome(void* buffer, std::size_t size) {
    return options_.readCall ? options_.readCall(fd_, buffer, size) : ::read(fd_, buffer, size);
}

void BackgroundRead::readSlices() {
    char* const data = buffer_->data();
    std::size_t got = 0;
    int error = 0;
    while (got < size_ && !stop_.load(std::memory_order_relaxed)) {
        const ssize_t n = readSome(data + got, std::min(options_.sliceBytes, size_ - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;  // an error, or the file shrank
        got += std::size_t(n);
        progress_.store(got, std::memory_order_release);
        progress_.notify_one();
    }
    {
        std::lock_guard lock(mutex_);
        readError_ = error;
    }
    progress_.store(got | kDone, std::memory_order_release);
    progress_.notify_one();
}

void BackgroundRead::findLines() {
    const char* const data = buffer_->data();
    LineScanner scanner;
    std::vector<std::string_view> batch;
    std::size_t scanned = 0, lineLength = 0;
    // The UTF-8 check goes up to the last ASCII byte read: a character of
    // several bytes holds none, so no piece cuts one in two. Line ends are
    // ASCII, so the bytes are valid exactly when every line is.
    std::size_t checked = 0;
    bool valid = true;
    auto check = [&](std::size_t upTo, bool end) {
        if (!options_.checkUtf8 || !valid)
            return;
        if (!end)
            while (upTo > checked && static_cast<unsigned char>(data[upTo - 1]) >= 0x80)
                --upTo;
        valid = IsValidUtf8(std::string_view(data + checked, upTo - checked));
        checked = upTo;
    };
    for (;;) {
        const std::uint64_t state = progress_.load(std::memory_order_acquire);
        const std::size_t got = std::size_t(state & ~kDone);
        if (got == scanned) {
            if (state & kDone)
                break;
            progress_.wait(state, std::memory_order_acquire);
            continue;
        }
        // The lines are found outside the lock, so a taker never waits for a
        // scan (nor for a scanner the system put aside while it held the lock).
        batch.clear();
        scanner.feed(data, got, batch);
        bool first = false;
        {
            std::lock_guard lock(mutex_);
            // The list is reserved from the line length of the first slice, with
            // a margin, so a file of even lines never moves it (moving it would
            // hold two copies at once); a file whose lines get shorter further
            // on grows it by a quarter at a time.
            if (lineLength == 0) {
                lineLength = std::max<std::size_t>(1, got / countLineBreakBytes(data, got));
                found_.reserve(size_ / lineLength * 21 / 20 + 1024);
            }
            if (found_.capacity() - found_.size() < batch.size())
                found_.reserve(found_.size() + found_.size() / 4 + batch.size());
            found_.insert(found_.end(), batch.begin(), batch.end());
            first = !woken_ && !found_.empty();
            woken_ = woken_ || first;
        }
        scanned = got;
        check(got, false);
        if (first && options_.wake)
            options_.wake();
    }
    int error = 0;
    {
        std::lock_guard lock(mutex_);
        error = readError_;
        if (error == 0 && !stop_.load(std::memory_order_relaxed))
            scanner.finish(data, scanned, found_);
    }
    check(scanned, true);
    {
        std::lock_guard lock(mutex_);
        validUtf8_ = valid;
    }
    publishEnd(error);
}

// Reads the rest of the file (after `skip` bytes of mark) and decodes it to
// UTF-8 a slice at a time into one text, reserved for the longest it can
// become (untouched reserve costs no memory), so it never moves. The decoded
// text is the lines' buffer.
void BackgroundRead::readDecoded(std::size_t skip, const FileEncoding& encoding) {
    const std::size_t raw = size_ > skip ? size_ - skip : 0;
    auto text = std::make_shared<std::string>();
    text->reserve(encoding.isWide() ? raw / 2 * 3 + 4 : raw * 3 + 4);
    constexpr std::size_t kSlice = std::size_t(1) << 20;
    std::string slice(kSlice, '\0');
    std::size_t kept = 0;  // bytes of the last slice that wait for the next (a cut unit)
    for (off_t at = off_t(skip);;) {
        if (stop_.load(std::memory_order_relaxed)) {
            publishEnd(0);
            return;
        }
        std::size_t got = kept;
        while (got < slice.size()) {
            const ssize_t n = ::pread(fd_, slice.data() + got, slice.size() - got, at + off_t(got - kept));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                publishEnd(errno);
                return;
            }
            if (n == 0)
                break;  // the end (or the file shrank)
            got += std::size_t(n);
        }
        at += off_t(got - kept);
        progress_.store(std::uint64_t(at), std::memory_order_relaxed);
        const bool end = got < slice.size();
        const std::string_view piece(slice.data(), got);
        const std::size_t whole = end ? got : DecodableLength(encoding, piece);
        AppendDecoded(piece.substr(0, whole), encoding, *text);
        if (end)
            break;
        kept = got - whole;
        std::memmove(slice.data(), slice.data() + whole, kept);
    }
    std::vector<std::string_view> lines;
    scanLines(text->data(), text->size(), lines);
    {
        std::lock_guard lock(mutex_);
        bytes_ = std::move(text);
        found_ = std::move(lines);
        taken_ = 0;
    }
    publishEnd(0);
}

void BackgroundRead::publishEnd(int error) {
    {
        std::lock_guard lock(mutex_);
        error_ = error;
        finished_.store(true, std::memory_order_release);
    }
    done_.notify_all();
    if (options_.wake)
        options_.wake();
}

}  // namespace rivel
