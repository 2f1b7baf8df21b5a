#include "files/append_merge.h"

#include <algorithm>
#include <optional>

#include "core/new_csv.h"
#include "files/load.h"

namespace rivel {

namespace {

std::size_t fieldCount(NewCSV& split, std::string_view line) {
    split.split(line);
    return split.fieldCount();
}

// The lines of another file as the loader reads them, without a UTF-8 mark in
// front of its first line (a mark in the middle of the document would stick
// to a field). A file without mark in a document read in a code page is taken
// to be in that code page too.
ReadLines readOtherFile(const CsvDocument& doc, const std::string& path) {
    std::optional<FileEncoding> declared;
    if (doc.SourceEncoding.kind == FileEncodingKind::CodePage)
        declared = doc.SourceEncoding;
    ReadLines read = readLines(path, declared);
    if (read.error == 0 && !read.lines.empty() && read.lines[0].starts_with("\xEF\xBB\xBF"))
        read.lines.setView(0, read.lines[0].substr(3));
    return read;
}

// Every line of `lines` with exactly `count` fields: the ones it lacks empty,
// the ones beyond dropped, each field through the quoting rule. None when a
// stop was requested.
std::optional<RecordList> forceFieldCount(const RecordList& lines, std::size_t count, NewCSV& split,
                                          const std::string& separator, const QuoteSettings& quote,
                                          OperationContext& context) {
    RecordList out;
    out.reserve(lines.size());
    std::vector<std::string_view> fields;
    std::string joined;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (context.tick(k, lines.size()))
            return std::nullopt;
        split.split(lines[k]);
        const auto have = split.fields();
        fields.assign(have.begin(), have.begin() + std::ptrdiff_t(std::min(have.size(), count)));
        fields.resize(count);  // the missing fields are empty
        joined.clear();
        JoinRecord(fields, separator, quote, joined);
        out.push_back(joined);
    }
    return out;
}

}  // namespace

AppendResult AppendFiles(CsvDocument& doc, const std::vector<std::string>& files, FirstLines firstLines,
                         const QuoteSettings& quote, OperationContext& context) {
    AppendResult result;
    NewCSV split;
    split.setSeparator(doc.Separator);
    std::optional<std::size_t> wanted;
    if (!doc.Records.empty())
        wanted = fieldCount(split, doc.Records[0]);
    doc.TakeUndoCopy();
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::string& file = files[f];
        ReadLines read = readOtherFile(doc, file);
        if (read.error != 0) {
            result.failedFile = file;
            result.error = read.error;
            break;
        }
        RecordList& lines = read.lines;
        std::size_t drop = 0;
        if (firstLines == FirstLines::Omit)
            drop = 1;
        else if (firstLines == FirstLines::Skip)
            drop = std::size_t(std::max(doc.StartRow - 1, 0));
        lines.erase(0, std::min(drop, lines.size()));
        if (lines.empty()) {
            result.emptyFiles.push_back(file);
            continue;
        }
        const std::size_t count = fieldCount(split, lines[0]);
        if (!wanted)
            wanted = count;
        if (count != *wanted) {
            std::optional<RecordList> forced = forceFieldCount(lines, *wanted, split, doc.Separator, quote, context);
            if (!forced) {
                result.stopped = true;
                result.failedFile = file;
                break;
            }
            lines = std::move(*forced);
        }
        doc.Records.appendShared(lines);
        result.linesAdded += lines.size();
        ++result.filesAppended;
        if (context.tick(f + 1, files.size()) && f + 1 < files.size()) {
            result.stopped = true;
            result.failedFile = files[f + 1];
            break;
        }
    }
    if (result.linesAdded > 0) {
        doc.markModified();
        doc.observer().rowCountChanged();
    }
    return result;
}

MergeResult MergeFile(CsvDocument& doc, const std::string& file, OperationContext& context) {
    MergeResult result;
    const ReadLines read = readOtherFile(doc, file);
    if (read.error != 0) {
        result.error = read.error;
        return result;
    }
    const RecordList& other = read.lines;
    if (other.empty()) {
        result.emptyFile = true;
        return result;
    }
    NewCSV split;
    split.setSeparator(doc.Separator);
    const std::string& sep = doc.Separator;
    const std::size_t records = doc.Records.size();
    const std::size_t total = std::max(records, other.size());
    // The empty fields for a record without a line of the other file, and in
    // front of a line without a record.
    std::string padOther, padDocument;
    for (std::size_t i = fieldCount(split, other[0]); i > 0; --i)
        padOther += sep;
    for (std::size_t i = records > 0 ? fieldCount(split, doc.Records[0]) : 0; i > 0; --i)
        padDocument += sep;
    RecordList merged;
    merged.reserve(total);
    std::string line;
    for (std::size_t k = 0; k < total; ++k) {
        if (context.tick(k, total)) {
            result.stopped = true;
            return result;
        }
        if (k < records) {
            line.assign(doc.Records[k]);
            if (k < other.size()) {
                line += sep;
                line += other[k];
            } else {
                line += padOther;
            }
        } else {
            line = padDocument;
            line += other[k];
            ++result.recordsAdded;
        }
        merged.push_back(line);
    }
    doc.TakeUndoCopy();
    doc.Records = std::move(merged);
    doc.SetUpColumns(doc.FileName, doc.Records[0]);
    doc.markModified();
    result.merged = true;
    return result;
}

}  // namespace rivel
