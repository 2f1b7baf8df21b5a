#include "operations/fixed_length.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "core/ordered_work.h"
#include "core/record_chunks.h"
#include "core/text_utils.h"
#include "files/load.h"
#include "files/safe_write.h"
#include "files/save.h"
#include "operations/fixed_length_fields.h"
#include "operations/rewrite.h"

namespace rivel {

namespace {

// A file written as given; the first failure is kept.
class FixedFile {
public:
    explicit FixedFile(const std::string& path) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0)
            error_ = errno;
    }
    ~FixedFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }
    int error() const { return error_; }

    // Writes `bytes`; nothing after a failure.
    void write(std::string_view bytes) {
        if (error_ != 0 || bytes.empty())
            return;
        error_ = WriteAll(fd_, bytes.data(), bytes.size());
        if (error_ == 0)
            writeback_.wrote(fd_, bytes.size());
    }
    // Syncs and closes; false (error() tells why) on any failure so far.
    bool close() {
        if (error_ == 0 && ::fsync(fd_) != 0)
            error_ = errno;
        if (::close(fd_) != 0 && error_ == 0)
            error_ = errno;
        fd_ = -1;
        return error_ == 0;
    }

private:
    int fd_ = -1;
    int error_ = 0;
    WritebackSteps writeback_;
};

// Calls fn(i, text, characters) for the grid columns of `line`, on the thread
// that runs it, without copying the line; false when the record lacks a grid
// column (such a record is neither measured nor written; fn has then seen its
// first fields).
template <class Fn>
bool ReadGridFields(const CsvDocument& doc, const Encoding& encoding, std::string_view line, Fn&& fn) {
    thread_local std::optional<GridFieldReader> reader;
    if (!reader || reader->separator() != doc.Separator || reader->encoding() != encoding)
        reader.emplace(doc.Separator, encoding);
    return reader->read(line, doc.ColumnCount, fn);
}

// A source whose records are only read: the writers keep their output.
class ReadOnlySource : public RecordSource {
public:
    explicit ReadOnlySource(RecordSource& records) : records_(records) {}
    bool nextChunk(std::size_t slot, std::vector<std::string_view>& lines) override {
        return records_.nextChunk(slot, lines);
    }
    bool nextBytes(std::size_t slot, std::string_view& bytes) override { return records_.nextBytes(slot, bytes); }
    bool givesBytes() const override { return records_.givesBytes(); }
    std::string_view lineEnd() const override { return {}; }
    void write(std::string_view) override {}

private:
    RecordSource& records_;
};

// The records of `work`: those of the document, or those of `source`.
void TakeRecords(RecordWork& work, const CsvDocument& doc, ReadOnlySource* source) {
    work.source = source;
    work.total = source ? 0 : doc.Records.size();
    work.input = [&doc](std::size_t k) { return doc.Records[k]; };
}

// A length that beats the longest one of its column so far, as the measuring
// pass hands it on: rare, so kept out of the loop over the fields.
struct Longer {
    std::size_t column, length;
};
[[gnu::noinline]] void HandOnLonger(std::string& out, std::size_t column, std::size_t length) {
    const Longer longer{column, length};
    out.append(reinterpret_cast<const char*>(&longer), sizeof longer);
}

// MeasureLongest over a source that gives its chunks' bytes: each chunk is
// measured in one scan on a worker, and its longest lengths are taken in
// order on the calling thread, which ticks once per record there.
bool MeasureChunks(const CsvDocument& doc, RecordSource& source, const Encoding& encoding, OperationContext& context,
                   std::vector<std::size_t>& longest) {
    struct Piece {
        std::string_view bytes;
        std::optional<LongestFields> fields;
        std::vector<std::size_t> longest;
        std::size_t lines = 0;
    };
    OrderedWork job;
    job.workers = CurrentRecordChunking().workers;
    job.window = 2 * job.workers + 2;
    std::vector<Piece> pieces(job.window);
    for (Piece& piece : pieces)
        piece.fields.emplace(doc.Separator, encoding, doc.ColumnCount);
    std::size_t done = 0;
    bool stopped = false;
    job.claim = [&](std::size_t c) { return source.nextBytes(c % pieces.size(), pieces[c % pieces.size()].bytes); };
    job.work = [&](std::size_t c) {
        Piece& piece = pieces[c % pieces.size()];
        piece.longest.assign(doc.ColumnCount, 0);
        piece.lines = piece.fields->measure(piece.bytes, piece.longest.data());
    };
    job.finish = [&](std::size_t c) {
        const Piece& piece = pieces[c % pieces.size()];
        for (std::size_t i = 0; i < piece.lines; ++i)
            if (context.tick(done + i, 0)) {
                stopped = true;
                return false;
            }
        done += piece.lines;
        for (std::size_t i = 0; i < longest.size(); ++i)
            longest[i] = std::max(longest[i], piece.longest[i]);
        return true;
    };
    job.waiting = [&] { context.waiting(done, 0); };
    RunInOrder(job);
    return stopped;
}

// The records of a source that gives its chunks' bytes written padded to
// `widths`: each chunk is written in one scan on a worker; then, in order and
// on the worker that finished it, a tick per record, the records lacking a
// column counted and listed, and the chunk's output goes to the file. True
// when stopped: the file then holds the records before the stop.
bool WriteChunks(const CsvDocument& doc, RecordSource& source, const std::vector<std::size_t>& widths,
                 const Encoding& encoding, OperationContext& context, FixedFile& file, FixedWriteResult& r) {
    struct Piece {
        std::string_view bytes;
        std::optional<FixedLines> lines;
    };
    OrderedWork job;
    job.workers = CurrentRecordChunking().workers;
    job.window = 2 * job.workers + 2;
    job.finishOnWorkers = true;  // the output is written while it is in that core's cache
    std::vector<Piece> pieces(job.window);
    for (Piece& piece : pieces)
        piece.lines.emplace(doc.Separator, encoding, widths);
    std::size_t done = 0;
    bool stopped = false;
    job.claim = [&](std::size_t c) { return source.nextBytes(c % pieces.size(), pieces[c % pieces.size()].bytes); };
    job.work = [&](std::size_t c) {
        Piece& piece = pieces[c % pieces.size()];
        piece.lines->write(piece.bytes);
    };
    job.finish = [&](std::size_t c) {
        const FixedLines& lines = *pieces[c % pieces.size()].lines;
        const auto& lacking = lines.lacking();
        std::size_t next = 0;
        for (std::size_t i = 0; i < lines.ends().size(); ++i) {
            if (context.tick(done + i, 0)) {
                file.write(lines.output().substr(0, i > 0 ? lines.ends()[i - 1] : 0));
                stopped = true;
                return false;
            }
            if (next < lacking.size() && lacking[next].first == i) {
                ++r.failed;
                context.addErrorLine(done + i + 1, lacking[next++].second);
            } else {
                ++r.lines;
            }
        }
        done += lines.ends().size();
        file.write(lines.output());
        return true;
    };
    job.waiting = [&] { context.waiting(done, 0); };
    RunInOrder(job);
    return stopped;
}

// Measures every grid column but the last over the records that are written,
// on every core; true when stopped.
bool MeasureLongest(const CsvDocument& doc, ReadOnlySource* source, const Encoding& encoding,
                    OperationContext& context, std::vector<std::size_t>& longest) {
    const std::size_t measured = doc.ColumnCount > 0 ? doc.ColumnCount - 1 : 0;
    longest.assign(doc.ColumnCount, 0);
    if (source && source->givesBytes())
        return MeasureChunks(doc, *source, encoding, context, longest);
    // The longest lengths committed so far, for the workers to compare with:
    // a record hands on only the lengths that beat them, most records none.
    std::vector<std::atomic<std::size_t>> published(measured);
    std::atomic<std::size_t>* const best = published.data();
    RecordWork work;
    TakeRecords(work, doc, source);
    work.produce = [&](std::size_t, std::string_view line, std::string& out) {
        const std::size_t start = out.size();
        const bool written = ReadGridFields(doc, encoding, line, [&](std::size_t i, std::string_view, std::size_t length) {
            if (i < measured && length > best[i].load(std::memory_order_relaxed)) [[unlikely]]
                HandOnLonger(out, i, length);
        });
        if (!written)
            out.resize(start);
        return 0;
    };
    work.commit = [&](std::size_t, int, std::string_view out) {
        for (; !out.empty(); out.remove_prefix(sizeof(Longer))) {
            Longer longer;
            std::memcpy(&longer, out.data(), sizeof longer);
            if (longer.length > longest[longer.column]) {
                longest[longer.column] = longer.length;
                published[longer.column].store(longer.length, std::memory_order_relaxed);
            }
        }
    };
    return RunRecords(work, context).stopped;
}

// The records of the document or of `source` written padded to `widths`, a
// record at a time on every core; true when stopped.
bool WriteRecords(const CsvDocument& doc, ReadOnlySource* source, const std::vector<std::size_t>& widths,
                  const Encoding& encoding, OperationContext& context, FixedFile& file, FixedWriteResult& r) {
    std::size_t padTotal = 0;
    for (std::size_t width : widths)
        padTotal += width;
    RecordWork work;
    TakeRecords(work, doc, source);
    work.produce = [&](std::size_t k, std::string_view line, std::string& out) {
        // A field is never longer than its record, so the room for the
        // fields, the padding and the line end is known before writing.
        const std::size_t start = out.size();
        out.resize(start + line.size() + padTotal + 2 + kPaddedSlack);
        char* at = out.data() + start;
        const bool written =
            ReadGridFields(doc, encoding, line, [&](std::size_t i, std::string_view field, std::size_t length) {
                at = WritePadded(at, field, length, widths[i]);
            });
        if (!written) {
            out.resize(start);  // nothing is written for it: it is listed as it was
            DeferredReports::count(r.failed, 1);
            DeferredReports::errorLine(context, k + 1, line);
            return 0;
        }
        std::memcpy(at, "\r\n", 2);
        out.resize(std::size_t(at + 2 - out.data()));
        return 1;
    };
    work.commit = [&](std::size_t, int written, std::string_view) { r.lines += std::size_t(written); };
    // The written lines go to the file a chunk at a time, as they stand in its output.
    work.committed = [&](std::string_view lines) { file.write(lines); };
    return RunRecords(work, context).stopped;
}

// Writes every record over the grid's columns, field i padded to pad[i].
FixedWriteResult WriteFixed(const CsvDocument& doc, const FixedTarget& target, const std::vector<std::size_t>* pad,
                            const Encoding& encoding, OperationContext& context, const StreamedRecords* streamed) {
    const auto started = std::chrono::steady_clock::now();
    FixedWriteResult r;
    context.clearStop();
    if (target.backups > 0 && ::access(target.path.c_str(), F_OK) == 0) {
        // A copy, not a link: the file is emptied in place next.
        r.backupName = BackupName(target.path, target.backups);
        if (!CopyFileTo(target.path, r.backupName)) {
            r.backupFailed = true;
            r.error = errno;
            return r;
        }
    }
    FixedFile file(target.path);
    if (!file.isOpen()) {
        r.message = kCannotOpenFile;
        r.error = file.error();
        return r;
    }
    r.opened = true;

    std::optional<ReadOnlySource> source;
    if (streamed)
        source.emplace(*streamed->first);
    std::vector<std::size_t> measured;
    if (!pad) {
        r.stopped = MeasureLongest(doc, source ? &*source : nullptr, encoding, context, measured);
        measured = MeasuredPadWidths(measured);
        pad = &measured;
        // The records are read once more for writing.
        if (streamed && !r.stopped)
            source.emplace(*streamed->again());
    }
    if (!r.stopped) {
        std::vector<std::size_t> widths(*pad);
        widths.resize(doc.ColumnCount, 0);
        r.stopped = source && source->givesBytes()
                        ? WriteChunks(doc, *source, widths, encoding, context, file, r)
                        : WriteRecords(doc, source ? &*source : nullptr, widths, encoding, context, file, r);
    }
    if (!file.close()) {
        r.message = kCannotCloseFile;
        r.error = file.error();
    }
    if (r.stopped)
        r.stopText = kStoppedAside;
    r.elapsedMs = MillisecondsSince(started);
    return r;
}

}  // namespace

std::vector<std::size_t> MeasuredPadWidths(const std::vector<std::size_t>& longest) {
    std::vector<std::size_t> pad(longest.size(), 0);
    for (std::size_t i = 0; i + 1 < longest.size(); ++i)
        pad[i] = longest[i] + kMeasuredGap;
    return pad;
}

FixedWriteResult WriteMeasuredFixedFile(const CsvDocument& doc, const FixedTarget& target,
                                        const std::vector<std::size_t>& widths, const Encoding& encoding,
                                        OperationContext& context, const StreamedRecords* streamed) {
    if (widths.empty())
        return WriteFixed(doc, target, nullptr, encoding, context, streamed);
    std::vector<std::size_t> given = widths;
    given.resize(doc.ColumnCount, 0);
    const std::vector<std::size_t> pad = MeasuredPadWidths(given);
    return WriteFixed(doc, target, &pad, encoding, context, streamed);
}

FixedWriteResult WriteManagedFixedFile(const CsvDocument& doc, const FixedTarget& target,
                                       const std::vector<std::size_t>& widths, const Encoding& encoding,
                                       OperationContext& context, const StreamedRecords* streamed) {
    context.clearErrorList();
    return WriteFixed(doc, target, &widths, encoding, context, streamed);
}

std::vector<std::size_t> WidthsFromPositions(const std::vector<long long>& positions) {
    std::vector<std::size_t> widths;
    long long previous = 0;
    for (long long p : positions) {
        widths.push_back(p > previous ? std::size_t(p - previous) : 0);
        previous = p;
    }
    return widths;
}

void FieldManager::build(const CsvDocument& doc) {
    rows_.clear();
    for (std::size_t i = 0; i < doc.ColumnCount; ++i)
        rows_.push_back({i < doc.ColumnCaptions.size() ? doc.ColumnCaptions[i] : std::string(), false, kStartWidth});
    rebuildPending_ = false;
}

void FieldManager::setAllWidths(std::size_t width) {
    for (Row& row : rows_)
        row.width = width;
}

void FieldManager::setCheckedWidths(std::size_t width) {
    for (Row& row : rows_)
        if (row.checked)
            row.width = width;
}

void FieldManager::reverseSelection() {
    for (Row& row : rows_)
        row.checked = !row.checked;
}

std::vector<std::size_t> FieldManager::widths() const {
    std::vector<std::size_t> out;
    for (const Row& row : rows_)
        out.push_back(row.width);
    return out;
}

}  // namespace rivel
