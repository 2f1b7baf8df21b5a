#include "files/save.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <unistd.h>

#include "core/line_scan.h"
#include "core/record_chunks.h"
#include "core/rejoin.h"
#include "files/load.h"

namespace rivel {

namespace {

// The records cut at the line breaks they hold (CR LF, lone CR, lone LF), so
// that each written line is one line of the file; none when no record holds one.
std::optional<RecordList> cutAtEmbeddedBreaks(const RecordList& records) {
    bool any = false;
    for (std::string_view r : records)
        if (r.find_first_of("\r\n") != std::string_view::npos) {
            any = true;
            break;
        }
    if (!any)
        return std::nullopt;
    RecordList split;
    split.appendShared(records, 0, 0);  // share the buffers the old views point into
    for (std::string_view r : records) {
        if (r.find_first_of("\r\n") == std::string_view::npos) {
            split.pushView(r);
            continue;
        }
        std::vector<std::string_view> pieces;
        scanLines(r.data(), r.size(), pieces);
        for (auto piece : pieces)
            split.pushView(piece);
    }
    return split;
}

// The conversion of one record: its fields up to the grid's columns joined
// with the chosen separator (fields beyond the columns are dropped). True when
// the record is short (a missing field is skipped).
bool convertRecord(const CsvDocument& doc, const QuoteSettings& quote, std::string_view record, std::string& out) {
    return RejoinRecord(record, doc.Separator, doc.ChosenSeparator, doc.ColumnCount, quote, out) < doc.ColumnCount;
}

bool converts(const CsvDocument& doc) {
    return doc.ChosenSeparator != doc.Separator || doc.RewriteOnSave;
}

}  // namespace

std::function<ssize_t(int, const void*, std::size_t)> EncodedWrite(
    const FileEncoding& encoding, std::function<ssize_t(int, const void*, std::size_t)> write) {
    if (!encoding.converts())
        return write;
    // The writer keeps the state between pieces (a character cut at a piece's end, the mark).
    auto writer = std::make_shared<EncodingWriter>(encoding);
    return [writer, write = std::move(write)](int fd, const void* data, std::size_t size) -> ssize_t {
        std::string out;
        writer->put(std::string_view(static_cast<const char*>(data), size), out);
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = write ? write(fd, out.data() + done, out.size() - done)
                                    : ::write(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? n : (errno = ENOSPC, -1);
            done += std::size_t(n);
        }
        return ssize_t(size);
    };
}

SaveResult SaveDocument(CsvDocument& doc, const std::string& path, const SaveOptions& options,
                        OperationContext& context) {
    const auto started = std::chrono::steady_clock::now();
    SaveResult result;
    auto finish = [&]() -> SaveResult {
        result.elapsedMs = MillisecondsSince(started);
        return result;
    };

    WriteOptions write;
    write.lineEnd = options.lineEnd;
    write.backups = options.backups;
    write.expected = &doc.DiskIdentity;
    write.force = options.force;
    write.descriptor = options.descriptor;
    write.write = EncodedWrite(doc.SourceEncoding, options.write);
    auto refused = [&](WriteRefusal refusal) {
        result.outcome = refusal == WriteRefusal::NotWritable ? SaveOutcome::NotWritable : SaveOutcome::ChangedOnDisk;
        return finish();
    };
    // Refusals come before the conversion, which would change the document.
    if (const WriteRefusal refusal = CheckWriteTarget(path, write, result.error); refusal != WriteRefusal::None)
        return refused(refusal);
    if (result.error != 0) {
        result.outcome = SaveOutcome::WriteFailed;
        return finish();
    }

    doc.ChosenSeparator = doc.observer().separatorGroupValue(doc.ChosenSeparator);
    if (converts(doc)) {
        // Converted records are built aside: a "no" to the question below leaves
        // the document as it was.
        result.converted = true;
        RecordList converted;
        converted.reserve(doc.Records.size());
        RecordWork work;
        work.total = doc.Records.size();
        work.stoppable = false;
        work.input = [&](std::size_t k) { return doc.Records[k]; };
        work.produce = [&](std::size_t, std::string_view line, std::string& out) {
            return int(convertRecord(doc, options.quote, line, out));
        };
        work.adopt = [&](std::shared_ptr<const void> owner) { converted.adoptBuffer(std::move(owner)); };
        work.commit = [&](std::size_t, int shortRecord, std::string_view out) {
            result.conversionErrors += std::size_t(shortRecord);
            converted.pushView(out);
        };
        RunRecords(work, context);
        if (result.conversionErrors > 0 && !context.ask(Question::ErrorsFoundSaveFile)) {
            doc.ChosenSeparator = doc.Separator;
            doc.observer().separatorSelected(doc.Separator);
            result.outcome = SaveOutcome::Declined;
            return finish();
        }
        doc.Records = std::move(converted);
        doc.Separator = doc.ChosenSeparator;
    }
    // The lines written: the records, or (with CR line ends) the records cut at their line breaks.
    std::optional<RecordList> cut;
    if (options.lineEnd == LineEnd::Mac || options.lineEnd == LineEnd::Dos)
        cut = cutAtEmbeddedBreaks(doc.Records);
    if (cut && cut->size() != doc.Records.size()) {
        doc.Records = *cut;
        doc.observer().rowCountChanged();
    }
    const RecordList& lines = cut ? *cut : doc.Records;

    const WriteResult written = WriteLines(path, doc.HeadLinesHeld ? &doc.HeadLines : nullptr, lines, write);
    result.backupName = written.backupName;
    result.error = written.error;
    if (written.refusal != WriteRefusal::None) {  // the file changed between the check and the lock
        if (result.converted)
            doc.markModified();
        return refused(written.refusal);
    }
    if (!written.ok) {
        result.outcome = written.backupFailed ? SaveOutcome::BackupFailed : SaveOutcome::WriteFailed;
        if (result.converted)
            doc.markModified();
        return finish();
    }
    result.outcome = SaveOutcome::Saved;
    doc.RewriteOnSave = false;
    if (options.descriptor >= 0) {
        doc.markModified();  // written elsewhere: the file itself is still unsaved
        return finish();
    }
    doc.DiskIdentity = written.written;
    doc.SetFileName(path, false);
    doc.DiscardUndoCopy();
    return finish();
}

std::size_t SaveStreamedRecords(const CsvDocument& doc, FileRecordStream& source, const SaveOptions& options,
                                OperationContext& context) {
    const bool converting = converts(doc);
    if (!converting) {
        // The lines of a file hold no line breaks: only their line ends may change.
        source.copyLines();
        return 0;
    }
    const bool cutAtBreaks = options.lineEnd == LineEnd::Mac || options.lineEnd == LineEnd::Dos;
    const std::string_view eol = LineEndBytes(options.lineEnd);
    std::size_t shortRecords = 0;
    RecordWork work;
    work.source = &source;
    work.stoppable = false;
    work.produce = [&](std::size_t, std::string_view line, std::string& out) {
        const std::size_t start = out.size();
        const bool isShort = convertRecord(doc, options.quote, line, out);  // straight into the chunk's output
        const std::string_view converted(out.data() + start, out.size() - start);
        if (cutAtBreaks && converted.find_first_of("\r\n") != std::string_view::npos) {
            thread_local std::string whole;
            thread_local std::vector<std::string_view> pieces;
            whole.assign(converted);
            out.resize(start);
            pieces.clear();
            scanLines(whole.data(), whole.size(), pieces);
            for (std::size_t i = 0; i < pieces.size(); ++i)
                out.append(i > 0 ? eol : std::string_view()).append(pieces[i]);
        }
        return int(isShort);
    };
    work.commit = [&](std::size_t, int isShort, std::string_view) { shortRecords += std::size_t(isShort); };
    RunRecords(work, context);
    return shortRecords;
}

}  // namespace rivel
