#pragma once
// Writing the document as a file of fixed-length fields: every field of the
// grid's columns padded on the right with spaces, no separator, CR LF after
// every record. The fields are written as they are held (unquoted), lengths
// count characters of the display encoding. The document is not changed.
//
// Two ways to get the widths: measured (each column but the last gets its
// longest length plus a gap of three; the last is not padded), or given per
// column (the field manager's widths, every column padded, never cut).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/encoding.h"
#include "core/operation_context.h"
#include "core/record_chunks.h"

namespace rivel {

inline constexpr const char* kCannotOpenFile = "Cannot open file";
inline constexpr const char* kCannotCloseFile = "Cannot close file";
inline constexpr std::size_t kMeasuredGap = 3;

struct FixedWriteResult {
    bool opened = false;       // the file was opened (and so created or emptied)
    std::string message;       // "Cannot open file", "Cannot close file", or empty
    int error = 0;             // errno of the failure
    bool backupFailed = false;  // the backup could not be made: nothing was opened
    std::string backupName;
    std::size_t lines = 0;     // records written
    std::size_t failed = 0;    // records that lacked a grid column: not written, listed
    bool stopped = false;      // "Stopped by user": the lines written so far stay
    std::string stopText;
    long long elapsedMs = 0;
};

// Where the file goes: `backups` > 0 copies an existing file to its backup name first.
struct FixedTarget {
    std::string path;
    int backups = 0;
};

// The records read from elsewhere than the document (rivel-cli streams them
// from the file); the document holds record 0 and its columns. `first` gives
// them for the first pass; a measured file reads them a second time from the
// source `again` opens (which throws when it cannot).
struct StreamedRecords {
    RecordSource* first = nullptr;
    std::function<RecordSource*()> again;
};

// For each grid column the width a measured file pads it to: the longest
// length plus the gap, 0 (no padding) for the last column.
std::vector<std::size_t> MeasuredPadWidths(const std::vector<std::size_t>& longest);

// Writer 1: the widths measured over the records (`widths` empty), or the given
// ones (a fixed-length import's columns), each but the last padded to width + 3.
FixedWriteResult WriteMeasuredFixedFile(const CsvDocument& doc, const FixedTarget& target,
                                        const std::vector<std::size_t>& widths, const Encoding& encoding,
                                        OperationContext& context, const StreamedRecords* streamed = nullptr);

// Writer 2: every grid column padded to its width (0 for a column without one).
FixedWriteResult WriteManagedFixedFile(const CsvDocument& doc, const FixedTarget& target,
                                       const std::vector<std::size_t>& widths, const Encoding& encoding,
                                       OperationContext& context, const StreamedRecords* streamed = nullptr);

// The widths of a fixed-length import's columns: the first position, then the
// distance between neighbouring positions.
std::vector<std::size_t> WidthsFromPositions(const std::vector<long long>& positions);

// The "Fixed Field Length Manager": one row per grid column with a check mark
// and a width (65 after every build).
class FieldManager {
public:
    static constexpr std::size_t kStartWidth = 65;
    struct Row {
        std::string caption;
        bool checked = false;
        std::size_t width = kStartWidth;
    };

    // All rows made again from the document's columns; the rebuild flag is cleared.
    void build(const CsvDocument& doc);
    // Set by every load: the manager is built when its page is next shown.
    void requestRebuild() { rebuildPending_ = true; }
    bool rebuildPending() const { return rebuildPending_; }

    std::vector<Row>& rows() { return rows_; }
    const std::vector<Row>& rows() const { return rows_; }
    void setAllWidths(std::size_t width);
    void setCheckedWidths(std::size_t width);
    void reverseSelection();
    std::vector<std::size_t> widths() const;

private:
    std::vector<Row> rows_;
    bool rebuildPending_ = false;
};

}  // namespace rivel
