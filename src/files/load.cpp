#include "files/load.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <cerrno>
#include <cstdint>
#include <thread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/line_scan.h"
#include "files/file_identity.h"

namespace rivel {

namespace {

// A byte buffer for a whole file. The file is copied rather than mapped, so
// another program truncating or rewriting it while it is open can neither
// pull the bytes from under the records nor change them.
//
// Large buffers are an anonymous mapping whose pages are backed in batches
// (populate()) instead of one fault per 4 KiB page. Transparent huge pages were tried: once the memory is backed
// they halve the first touch, but on a virtual machine that hands free 2 MiB
// blocks back to its host, a load then took anything from 0.3 to 9 seconds
// for a gigabyte, where 4 KiB pages take 0.5 seconds every time.
class FileBuffer {
public:
    explicit FileBuffer(std::size_t size) : size_(size) {
        if (size >= (std::size_t(1) << 20)) {
            void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED) {
                mapped_ = size;
                data_ = static_cast<char*>(p);
            }
        }
        if (!data_ && size > 0)
            data_ = static_cast<char*>(std::malloc(size));
    }
    ~FileBuffer() {
        if (mapped_)
            munmap(data_, mapped_);
        else
            std::free(data_);
    }
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    char* data() { return data_; }
    // Backs [offset, offset + length) with memory in one call; a kernel
    // without the call leaves it to the page faults.
    void populate(std::size_t offset, std::size_t length) {
#ifdef MADV_POPULATE_WRITE
        if (!mapped_)
            return;
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        const std::size_t begin = offset / page * page;
        const std::size_t end = std::min(mapped_, offset + length);
        if (end > begin)
            madvise(data_ + begin, end - begin, MADV_POPULATE_WRITE);
#endif
    }
    bool ok() const { return data_ || size_ == 0; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;
};

// Reads the rest of the file (after `skip` bytes of mark) and decodes it to UTF-8.
// The decoded text is the records' buffer.
ReadLines readDecoded(int fd, std::size_t size, std::size_t skip, const FileEncoding& encoding) {
    ReadLines result;
    result.encoding = encoding;
    // Read and decoded a slice at a time into one text, reserved for the longest
    // it can become (untouched reserve costs no memory), so it never moves.
    const std::size_t raw = size > skip ? size - skip : 0;
    auto text = std::make_shared<std::string>();
    text->reserve(encoding.isWide() ? raw / 2 * 3 + 4 : raw * 3 + 4);
    constexpr std::size_t kSlice = std::size_t(1) << 20;
    std::string slice(kSlice, '\0');
    std::size_t kept = 0;  // bytes of the last slice that wait for the next (a cut unit)
    for (off_t at = off_t(skip);;) {
        std::size_t got = kept;
        while (got < slice.size()) {
            const ssize_t n = ::pread(fd, slice.data() + got, slice.size() - got, at + off_t(got - kept));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result.error = errno;
                return result;
            }
            if (n == 0)
                break;  // the end (or the file shrank)
            got += std::size_t(n);
        }
        at += off_t(got - kept);
        const bool end = got < slice.size();
        const std::string_view piece(slice.data(), got);
        const std::size_t whole = end ? got : DecodableLength(encoding, piece);
        AppendDecoded(piece.substr(0, whole), encoding, *text);
        if (end)
            break;
        kept = got - whole;
        std::memmove(slice.data(), slice.data() + whole, kept);
    }
    scanLines(text->data(), text->size(), result.lines.views());
    result.lines.adoptBuffer(std::move(text));
    return result;
}

}  // namespace

ReadLines readLines(const std::string& path, std::optional<FileEncoding> declared) {
    ReadLines result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = S_ISDIR(st.st_mode) ? EISDIR : errno ? errno : EINVAL;
        ::close(fd);
        return result;
    }
    result.identity = IdentityFromStat(path, st);
    // A file in UTF-16 or UTF-32 (known by its mark), or in an encoding the caller
    // names, is decoded before its lines are found.
    char head[4] = {};
    const ssize_t headSize = ::pread(fd, head, sizeof head, 0);
    std::size_t markLength = 0;
    const FileEncoding marked = DetectByteOrderMark(std::string_view(head, std::size_t(std::max<ssize_t>(0, headSize))),
                                                    &markLength);
    if (marked.isWide() || (marked.kind == FileEncodingKind::Utf8 && declared && declared->converts() &&
                            declared->kind != FileEncodingKind::Utf8Bom)) {
        const FileIdentity identity = result.identity;
        result = readDecoded(fd, std::size_t(st.st_size), markLength, marked.isWide() ? marked : *declared);
        result.identity = identity;
        ::close(fd);
        return result;
    }
    result.encoding = marked;

    // The size may change while we read; read what is there.
    std::size_t capacity = std::size_t(st.st_size);
    auto buffer = std::make_shared<FileBuffer>(capacity);
    if (!buffer->ok()) {
        result.error = ENOMEM;
        ::close(fd);
        return result;
    }
    // One thread reads the file in slices while this one finds the lines of
    // each slice as soon as it is in, still warm in the cache. Reading (the
    // kernel's copy and the first touch of every page) and scanning take about
    // as long as each other, so side by side a load takes about as long as
    // either alone. `progress` is the bytes read so far, with kDone set once
    // the reader stopped.
    constexpr std::size_t kSlice = std::size_t(1) << 20;
    constexpr std::uint64_t kDone = std::uint64_t(1) << 63;
    std::atomic<std::uint64_t> progress{0};
    int readError = 0;
    char* const data = buffer->data();
    // A third thread backs the buffer with memory ahead of the reader, so the
    // reader mostly copies. Should the reader catch up, its own page faults do
    // the same work; nothing waits for the other.
    std::atomic<bool> readerDone{false};
    std::thread populator([&] {
        constexpr std::size_t kAhead = std::size_t(4) << 20;
        for (std::size_t at = 0; at < capacity && !readerDone.load(std::memory_order_relaxed); at += kAhead)
            buffer->populate(at, std::min(kAhead, capacity - at));
    });
    std::thread reader([&] {
        std::size_t got = 0;
        while (got < capacity) {
            const ssize_t n = ::read(fd, data + got, std::min(kSlice, capacity - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                readError = errno;
            if (n <= 0)
                break;  // an error, or the file shrank
            got += std::size_t(n);
            progress.store(got, std::memory_order_release);
            progress.notify_one();
        }
        readerDone = true;
        progress.store(got | kDone, std::memory_order_release);
        progress.notify_one();
    });

    // The views are reserved from the line length of the first slice, with a
    // margin, so a file of even lines never moves them (moving them would hold
    // two copies at once); a file whose lines get shorter further on grows the
    // list by a quarter at a time.
    auto& views = result.lines.views();
    LineScanner scanner;
    std::size_t scanned = 0, lineLength = 0;
    for (;;) {
        const std::uint64_t state = progress.load(std::memory_order_acquire);
        const std::size_t got = std::size_t(state & ~kDone);
        if (got == scanned) {
            if (state & kDone)
                break;
            progress.wait(state, std::memory_order_acquire);
            continue;
        }
        if (lineLength == 0) {
            lineLength = std::max<std::size_t>(1, got / countLineBreakBytes(data, got));
            views.reserve(capacity / lineLength * 21 / 20 + 1024);
        }
        const std::size_t need = (got - scanned) / lineLength * 2 + 64;
        if (views.capacity() - views.size() < need)
            views.reserve(views.size() + views.size() / 4 + need);
        scanner.feed(data, got, views);
        scanned = got;
    }
    reader.join();
    populator.join();
    ::close(fd);
    if (readError != 0) {
        result.error = readError;
        result.lines = RecordList();
        return result;
    }
    scanner.finish(data, scanned, views);
    result.lines.adoptBuffer(std::move(buffer));
    return result;
}

std::optional<char> DetectSeparator(std::string_view line) {
    for (char candidate : {'\t', ';', ',', '|', ':', '^'})
        if (line.find(candidate) != std::string_view::npos)
            return candidate;
    return std::nullopt;
}

LoadResult LoadFile(CsvDocument& doc, const std::string& path, bool detect, std::optional<FileEncoding> declared) {
    const auto started = std::chrono::steady_clock::now();
    LoadResult result;
    auto finish = [&]() -> LoadResult {
        doc.FixedLengthOrigin = false;
        doc.FixedLengthPositions.clear();
        result.elapsedMs = MillisecondsSince(started);
        return result;
    };

    ReadLines read = readLines(path, declared);
    if (read.error != 0) {
        result.error = read.error;
        result.outcome = LoadOutcome::Failed;
        doc.LoadSucceeded = false;
        return finish();
    }
    result = LoadLines(doc, path, std::move(read), detect);
    return finish();
}

LoadResult LoadLines(CsvDocument& doc, const std::string& path, ReadLines read, bool detect) {
    LoadResult result;
    auto finish = [&]() -> LoadResult {
        doc.FixedLengthOrigin = false;
        doc.FixedLengthPositions.clear();
        return result;
    };
    // Hold the head lines on a scratch document state first, so a start row
    // beyond the end leaves the open document exactly as it was.
    const std::size_t headCount = doc.StartRow > 1 ? std::size_t(doc.StartRow - 1) : 0;
    if (read.lines.size() < headCount) {
        result.outcome = LoadOutcome::Failed;
        doc.LoadSucceeded = false;
        return finish();
    }
    doc.Records = std::move(read.lines);
    doc.DiskIdentity = read.identity;
    doc.SourceEncoding = read.encoding;
    doc.HoldHeadLines();
    // A new file never undoes into the old one.
    if (doc.UndoArmed)
        doc.DiscardUndoCopy();
    doc.LoadSucceeded = true;
    doc.EmptyFileLoaded = false;

    if (doc.Records.empty()) {
        result.outcome = LoadOutcome::Empty;
        doc.Records.clear();
        doc.ColumnCount = 0;
        doc.ColumnCaptions.clear();
        doc.EmptyFileLoaded = true;
        doc.LoadSucceeded = false;
        doc.SetFileName(kNoFile, false);
        doc.observer().columnsSetUp();
        return finish();
    }
    if (detect) {
        result.detected = DetectSeparator(doc.Records[0]);
        if (result.detected) {
            doc.ChosenSeparator = std::string(1, *result.detected);
            doc.observer().separatorSelected(doc.ChosenSeparator);
        }
    }
    doc.SetUpColumns(path, doc.Records[0], CsvDocument::Separators::FromGroup);
    result.outcome = LoadOutcome::Loaded;
    return finish();
}

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

std::string TimeText(std::string_view prefix, long long ms) {
    char buf[64];
    if (ms <= 1000)
        std::snprintf(buf, sizeof buf, "%lld ms", ms);
    else
        std::snprintf(buf, sizeof buf, "%lld.%03lld sec", ms / 1000, ms % 1000);
    return std::string(prefix) + buf;
}

}  // namespace rivel
