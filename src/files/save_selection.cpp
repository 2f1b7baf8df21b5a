/*
 * Copies chosen records of a document into a file of their own and leaves the document as it is.
 * Each chosen record either goes out as a view into the document's buffers or is split by NewCSV
 * in the document's separator and joined again in the chosen separator and quoting. All lines are
 * gathered in one RecordList, and the safe write then stores them with LineEnd::Normal through the
 * document's encoding. Rows are noted as written while the loop runs, and that record is dropped
 * when the write fails.
 */
#include "files/save_selection.h"

#include <chrono>

#include "core/new_csv.h"
#include "files/load.h"
#include "files/safe_write.h"
#include "files/save.h"

namespace rivel {

SaveSelectionResult SaveSelection(const CsvDocument& doc, const std::string& path, const SelectionToSave& selection,
                                  const QuoteSettings& quote, int backups, OperationContext& context) {
    const auto started = std::chrono::steady_clock::now();
    SaveSelectionResult result;
    context.clearErrorList();
    NewCSV split;
    split.setSeparator(doc.Separator);
    // Rows alone in the records' own separator need no split, so their bytes go out unchanged.
    const bool asHeld = !selection.useColumns && selection.separator == doc.Separator;
    const std::size_t total = selection.useRows ? selection.rows.size() : doc.Records.size();

    RecordList lines;
    lines.appendShared(doc.Records, 0, 0);  // records written as held stay views into their buffers
    lines.reserve(total);
    std::vector<std::string_view> fields;
    std::string joined;
    // When the rows were given as blocks, only writtenRanges is filled and no per-row list is
    // built.
    const bool listRows = !(selection.useRows && selection.rows.isRanges());
    const auto noteWritten = [&](std::size_t k) {
        if (listRows)
            result.writtenRows.push_back(k);
        AppendRow(result.writtenRanges, k);
    };
    for (std::size_t i = 0; i < total; ++i) {
        context.tick(i, total);  // saving has no Stop: the request is ignored
        const std::size_t k = selection.useRows ? selection.rows[i] : i;
        // An index past the last record is skipped and does not count as failed.
        if (k >= doc.Records.size())
            continue;
        std::string_view record = doc.Records[k];
        // The file's UTF-8 mark is no part of the first record; the writer puts
        // the mark of the document's encoding in front of the new file.
        if (k == 0 && doc.HeadLines.empty() && record.starts_with("\xEF\xBB\xBF"))
            record.remove_prefix(3);
        if (asHeld) {
            lines.pushView(record);
            noteWritten(k);
            continue;
        }
        split.split(record);
        const auto have = split.fields();
        if (selection.useColumns) {
            fields.clear();
            for (std::size_t c : selection.columns) {
                // Columns are taken until the first index past the record's fields. For example,
                // columns {0, 4} on a record of 3 fields keep only field 0; 1 < 2 counts the
                // record as failed and lists it under its 1-based number k + 1.
                if (c >= have.size())
                    break;
                fields.push_back(have[c]);
            }
            if (fields.size() < selection.columns.size()) {
                ++result.failed;
                context.addErrorLine(k + 1, record);
                continue;
            }
        } else {
            fields.assign(have.begin(), have.end());
        }
        // The same buffer is cleared and reused for every joined record.
        joined.clear();
        JoinRecord(fields, selection.separator, quote, joined);
        lines.push_back(joined);
        noteWritten(k);
    }

    const WriteResult written =
        writeLinesSafely(path, nullptr, lines, LineEnd::Normal, backups, EncodedWrite(doc.SourceEncoding, {}));
    result.ok = written.ok;
    result.backupFailed = written.backupFailed;
    result.error = written.error;
    result.backupName = written.backupName;
    // A failed write leaves no row counted as written.
    if (!result.ok) {
        result.writtenRows.clear();
        result.writtenRanges.clear();
    }
    result.elapsedMs = MillisecondsSince(started);
    return result;
}

}  // namespace rivel
