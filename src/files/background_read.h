#pragma once
// A file read into memory and cut into lines on worker threads, handed over
// in batches while the read goes on, so a caller may show the first lines
// long before the last are in.
//
// The file is copied, not mapped: another program truncating or rewriting it
// while it is open can neither pull bytes from under the lines nor change
// them. A file that shrinks while it is read gives the lines that were there.
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/document.h"
#include "core/file_encoding.h"
#include "core/record_list.h"

namespace rivel {

struct BackgroundReadOptions {
    // Bytes read at a time; the lines of each piece are found as soon as it is in.
    std::size_t sliceBytes = std::size_t(1) << 20;
    // Called on a worker thread when the first lines can be taken and when the
    // read has finished (it must not call back into the read).
    std::function<void()> wake;
    // Added to the workers' nice value, so that a window showing the lines
    // keeps the processor first for itself (0: as the caller).
    int workerNice = 0;
    // Whether the bytes read are valid UTF-8 is found on the way (validUtf8()).
    bool checkUtf8 = false;
    // What reads from the file (tests put a failing one here); ::read when empty.
    std::function<ssize_t(int fd, void* buffer, std::size_t size)> readCall;
};

class BackgroundRead {
public:
    // Opens `path` and starts reading. A file with a UTF-16 or UTF-32 mark, or
    // one read in a `declared` encoding, is decoded to UTF-8 whole before its
    // lines are handed over.
    BackgroundRead(const std::string& path, std::optional<FileEncoding> declared = std::nullopt,
                   BackgroundReadOptions options = {});
    // Stops the workers and waits for them.
    ~BackgroundRead();
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;

    // The workers stop soon; the lines found so far can still be taken.
    void stop();
    // The workers are done: no line will be added any more.
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    void wait();

    // Lines found and not taken yet.
    std::size_t waiting() const;
    // Moves up to `most` of the waiting lines, in file order, to the end of
    // `into`. Taking into an empty list has it keep the file's bytes alive; a
    // later take must go to that list (or one that shares its bytes).
    std::size_t take(RecordList& into, std::size_t most = std::size_t(-1));

    // The errno of a failed open or read (0 when none); final once finished.
    int error() const;
    // With checkUtf8, once finished: every line read is valid UTF-8.
    bool validUtf8() const;
    const FileIdentity& identity() const { return identity_; }
    const FileEncoding& encoding() const { return encoding_; }
    // Bytes read so far and the file's size when opened (for a gauge).
    std::size_t bytesRead() const { return std::size_t(progress_.load(std::memory_order_relaxed) & ~kDone); }
    std::size_t fileSize() const { return size_; }

private:
    static constexpr std::uint64_t kDone = std::uint64_t(1) << 63;
    class Buffer;

    void readSlices();
    void findLines();
    void readDecoded(std::size_t skip, const FileEncoding& encoding);
    ssize_t readSome(void* buffer, std::size_t size);
    void publishEnd(int error);

    BackgroundReadOptions options_;
    int fd_ = -1;
    std::size_t size_ = 0;
    FileIdentity identity_;
    FileEncoding encoding_;

    std::shared_ptr<const void> bytes_;  // keeps the lines' bytes alive
    Buffer* buffer_ = nullptr;           // the same, as read into
    std::atomic<std::uint64_t> progress_{0};  // bytes read, with kDone once the reader stopped
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};

    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::vector<std::string_view> found_;  // lines found; those from taken_ on are not taken yet
    std::size_t taken_ = 0;
    bool woken_ = false;
    int error_ = 0;
    int readError_ = 0;
    bool validUtf8_ = true;

    std::vector<std::thread> workers_;
};

}  // namespace rivel
