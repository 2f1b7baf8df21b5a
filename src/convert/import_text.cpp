/*
 * Implements the import wizard's conversions over a RecordList. Each conversion copies the source
 * lines, drops those before startRow, transforms the rest and fills an ImportResult. FinishImport
 * then moves the records into the CsvDocument and writes the target file. The position helpers
 * count display-encoding characters from 1, measured with Encoding::charLength.
 */
#include "convert/import_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "files/load.h"

namespace rivel {

namespace {

// Removes the lines before `startRow`; false when none would be left.
bool dropHeadLines(RecordList& records, long long startRow) {
    // startRow must lie within 1..size, so at least one line always survives; callers rely on this
    // when they read records[0]. With 5 lines and startRow 5, 4 lines are erased and 1 is kept.
    if (startRow < 1 || std::size_t(startRow) > records.size())
        return false;
    records.erase(0, std::size_t(startRow - 1));
    return true;
}

// `count` characters from character `start` (from 1); empty when the count is
// not positive or the start lies beyond the end, and a start before 1 counts from 1.
std::string_view copyChars(std::string_view line, long long start, long long count, const Encoding& display) {
    if (count <= 0)
        return {};
    if (start < 1)
        start = 1;
    // The 1-based start becomes a 0-based character offset for Encoding::mid.
    return display.mid(line, std::size_t(start - 1), std::size_t(count));
}

}  // namespace

ImportResult ImportDelimited(const RecordList& lines, long long startRow, const std::string& separator) {
    ImportResult r;
    r.records = lines;
    if (!dropHeadLines(r.records, startRow)) {
        r.error = ImportError::SelectRows;
        return r;
    }
    r.separator = separator;
    // This is safe because dropHeadLines left at least one record.
    r.firstLine = r.records[0];
    return r;
}

std::vector<long long> SpacePositions(std::string_view separatorRow, const Encoding& display) {
    std::vector<long long> positions;
    const std::string_view row = trimControls(separatorRow);
    long long position = 1;
    // position advances once per character, not per byte, so a multi-byte character counts as one
    // position.
    for (std::size_t i = 0; i < row.size(); ++position) {
        const std::size_t len = display.charLength(row.substr(i));
        // Only a single-byte space marks a position.
        if (len == 1 && row[i] == ' ')
            positions.push_back(position);
        i += len;
    }
    return positions;
}

ImportResult InsertSeparatorSpaces(const RecordList& lines, long long startRow, const std::vector<long long>& positions,
                                   std::optional<std::string> firstLine, const Encoding& display) {
    ImportResult r;
    RecordList rest = lines;
    if (!dropHeadLines(rest, startRow)) {
        r.error = ImportError::SelectRows;
        return r;
    }
    r.records.reserve(rest.size());
    std::string line;
    for (std::string_view source : rest) {
        line.assign(source);
        // Each space shifts the rest of the line, so the line takes the layout of the marked row.
        for (long long p : positions)
            line.insert(display.byteOffset(line, std::size_t(std::max(p, 1LL) - 1)), 1, ' ');
        r.records.push_back(line);
    }
    r.separator = " ";
    // Without firstLine, the columns come from the first line after spaces are inserted.
    r.firstLine = firstLine ? *firstLine : std::string(r.records[0]);
    return r;
}

std::optional<std::vector<long long>> MarkedPositions(std::string_view separatorRow, const std::string& separator,
                                                      const Encoding& display) {
    std::vector<long long> positions;
    long long position = 1;
    for (std::size_t i = 0; i < separatorRow.size(); ++position) {
        const std::size_t len = display.charLength(separatorRow.substr(i));
        // The slice is one display character, so only a separator that is exactly one character
        // can ever match.
        if (separatorRow.substr(i, len) == separator)
            positions.push_back(position);
        i += len;
    }
    if (positions.empty())
        return std::nullopt;
    return positions;
}

std::optional<std::vector<long long>> TemplatePositions(std::string_view text) {
    std::vector<long long> positions;
    std::size_t pos = 0;
    // The loop also runs at pos == size, so a trailing space or empty text yields an empty part
    // and the result is nullopt. For example, "1 45 60" gives {1,45,60}, while "1  45" fails.
    while (pos <= text.size()) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string part(text.substr(pos, end - pos));
        char* stop = nullptr;
        errno = 0;
        const long long n = std::strtoll(part.c_str(), &stop, 10);
        // stop must reach the end of the part, so "4x" fails; values outside the int range are
        // refused as well.
        if (part.empty() || *stop != 0 || errno == ERANGE || n > INT_MAX || n < INT_MIN)
            return std::nullopt;
        positions.push_back(n);
        pos = end + 1;
    }
    return positions;
}

std::vector<std::string_view> CutFixedFields(std::string_view line, const std::vector<long long>& positions,
                                             const Encoding& display) {
    std::vector<std::string_view> fields;
    if (positions.empty())
        return fields;
    const std::size_t k = positions.size();
    // Positions are separator columns of a row that holds the separators, while the line has none.
    // Marked row "abc|def|gh" gives {4,8}. On "abcdefgh", field 0 is chars 1..3 "abc", field 1
    // starts at 4-0 for 8-4-1=3 chars "def", and the last field starts at 8-1=7, giving "gh".
    fields.push_back(copyChars(line, 1, positions[0] - 1, display));
    for (std::size_t j = 1; j < k; ++j)
        fields.push_back(copyChars(line, positions[j - 1] - (long long)(j - 1),
                                   positions[j] - positions[j - 1] - 1, display));
    // LLONG_MAX / 2 stands for the rest of the line.
    fields.push_back(copyChars(line, positions[k - 1] - (long long)(k - 1), LLONG_MAX / 2, display));
    return fields;
}

ImportResult SplitFixedFields(const RecordList& lines, long long startRow, const std::string& separator,
                              const std::vector<long long>& positions, std::optional<std::string> firstLine,
                              const QuoteSettings& quote, const Encoding& display, OperationContext& context) {
    ImportResult r;
    RecordList rest = lines;
    // An empty position list or a bad startRow both report FixedLength here, not SelectRows.
    if (positions.empty() || !dropHeadLines(rest, startRow)) {
        r.error = ImportError::FixedLength;
        return r;
    }
    r.records.reserve(rest.size());
    std::vector<std::string_view> fields;
    std::string joined;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        context.tick(i, rest.size());
        fields = CutFixedFields(rest[i], positions, display);
        for (auto& f : fields)
            f = trimControls(f);
        joined.clear();
        // JoinRecord quotes each trimmed field as quote requires, so a field containing the
        // separator stays one field.
        JoinRecord(fields, separator, quote, joined);
        r.records.push_back(joined);
    }
    r.separator = separator;
    r.firstLine = firstLine ? *firstLine : std::string(r.records[0]);
    r.fixedLength = true;
    r.positions = positions;
    return r;
}

WriteResult FinishImport(CsvDocument& doc, const std::string& target, ImportResult imported, int backups) {
    doc.Records = std::move(imported.records);
    doc.HeadLines.clear();
    doc.HeadLinesHeld = false;
    doc.HeadLineCount = 0;
    // The undo copy of the previous content is discarded so it cannot be restored over the
    // imported records.
    if (doc.UndoArmed)
        doc.DiscardUndoCopy();
    doc.ChosenSeparator = doc.Separator = imported.separator;
    doc.observer().separatorSelected(imported.separator);
    doc.FixedLengthOrigin = imported.fixedLength;
    doc.FixedLengthPositions = imported.positions;
    doc.EmptyFileLoaded = false;
    doc.LoadSucceeded = true;
    // Columns are set up only after Records, Separator and the fixed-length fields are in place.
    doc.SetUpColumns(target, imported.firstLine);
    const WriteResult written = writeLinesSafely(target, nullptr, doc.Records, LineEnd::Normal, backups);
    // The file on disk is the document now; unwritten, no file is.
    doc.DiskIdentity = written.ok ? written.written : FileIdentity{};
    // A failed write leaves DiskIdentity empty and the document modified, so closing still prompts
    // to save it.
    if (!written.ok)
        doc.markModified();
    return written;
}

CrippledFixResult FixCrippledRow(const std::string& source, const std::string& target, std::size_t index,
                                 std::string_view line, int backups,
                                 const std::function<ssize_t(int, const void*, std::size_t)>& write) {
    CrippledFixResult r;
    ReadLines read = readLines(source);
    // On a read failure nothing is written, and written keeps its default.
    if (read.error != 0) {
        r.readError = read.error;
        return r;
    }
    if (index >= read.lines.size()) {
        r.error = ImportError::SelectRows;
        return r;
    }
    // Only the one line changes; every other line is written back as read, with normal line ends.
    read.lines.set(index, line);
    r.written = writeLinesSafely(target, nullptr, read.lines, LineEnd::Normal, backups, write);
    return r;
}

}  // namespace rivel
