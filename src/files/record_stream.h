#pragma once
// A file read as a stream of records in chunks cut at line ends, for jobs whose
// rule needs only the record in hand: memory stays the same whatever the
// file's size. The chunk buffers are reused; each chunk's output goes to a
// StagedWrite in order.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/record_chunks.h"
#include "core/document.h"
#include "files/guarded_mapping.h"
#include "files/safe_write.h"

namespace rivel {

class FileRecordStream : public RecordSource {
public:
    // Opens `path`; `chunkBytes` are read at a time (a line longer than that makes its chunk longer).
    explicit FileRecordStream(const std::string& path, std::size_t chunkBytes = std::size_t(1) << 20);
    ~FileRecordStream() override;
    FileRecordStream(const FileRecordStream&) = delete;
    FileRecordStream& operator=(const FileRecordStream&) = delete;

    // Reads from the mapping `other` made of the same file (opened again to be
    // read once more) instead of mapping it anew: its pages are in place.
    void takeMapping(FileRecordStream& other);
    // The errno of a failed open or read, or 0.
    int error() const;
    // The file as it was opened.
    const FileIdentity& identity() const { return identity_; }
    // Whether another program wrote to the file since it was opened (its size
    // or modification time differ): the chunks read may then mix old and new.
    bool changedSinceOpened() const;
    // Copies of the first `n` lines of the file (fewer when it has fewer). They
    // stay in the stream.
    std::vector<std::string> firstLines(std::size_t n);
    // The first `n` lines are not records (the lines above the start row).
    void skipLines(std::size_t n) { skip_ = n; }
    // Where each chunk's output goes, after `head` (the lines above the start
    // row), and the line end after every line.
    void setOutput(StagedWrite& file, std::vector<std::string> head, std::string_view lineEnd) {
        output_ = &file;
        head_ = std::move(head);
        lineEnd_ = lineEnd;
    }
    void setLineEnd(std::string_view lineEnd) { lineEnd_ = lineEnd; }

    // Writes every line of the file, the head lines too, followed by the line
    // end, without taking it apart into records: a chunk whose lines all end
    // with that line end already is written as it was read. For a save that
    // changes nothing but the line ends.
    void copyLines();
    // The records after the head lines, counted without keeping them.
    std::size_t countRecords();

    bool nextChunk(std::size_t slot, std::vector<std::string_view>& lines) override;
    bool nextBytes(std::size_t slot, std::string_view& bytes) override;
    bool givesBytes() const override { return true; }
    std::string_view lineEnd() const override { return lineEnd_; }
    void write(std::string_view bytes) override;

private:
    struct Buffer {
        std::unique_ptr<char[]> data;
        std::size_t size = 0, capacity = 0;
        void reserve(std::size_t n);
    };
    // Reads up to `want` more bytes onto the end of `b`; false at the end of the file or on an error.
    bool readMore(Buffer& b, std::size_t want);
    // Fills `b` with the carried bytes and at least one chunk more, cut after
    // its last complete line end; the rest is carried to the next chunk.
    void fill(Buffer& b);
    // As fill, a view of the mapped file (the carried bytes are those before
    // the read position); maps it on the first call. Empty when it cannot.
    std::string_view fillMapped();

    int fd_ = -1;
    int error_ = 0;
    FileIdentity identity_;
    bool end_ = false;
    std::size_t chunk_;
    std::string carry_;  // the bytes read beyond the last cut, up to the read position
    std::size_t position_ = 0;  // the read position
    std::unique_ptr<GuardedMapping> mapping_;
    bool mapTried_ = false;
    std::vector<Buffer> slots_;
    std::size_t skip_ = 0;
    StagedWrite* output_ = nullptr;
    std::vector<std::string> head_;  // written before the first chunk
    std::string_view lineEnd_ = "\r\n";
};

// Whether every line end in `bytes` is `lineEnd` and `bytes` ends with one:
// then the lines written each with `lineEnd` are these very bytes.
bool EndsEveryLineWith(std::string_view bytes, std::string_view lineEnd);

// Where a chunk of `size` bytes may be cut: after its last line end that is
// known to be whole (a CR as the very last byte may be the first half of a CR
// LF, unless the file ends there). 0 when there is none.
std::size_t LastLineCut(const char* data, std::size_t size, bool fileEnds);

}  // namespace rivel
