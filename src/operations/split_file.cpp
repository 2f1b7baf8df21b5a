/*
 * Splits the open file into two files at a column and previews their names. The prefix must hold a
 * '?', which becomes '1' or '2' to tell the files apart. Both names keep the open file's folder
 * and name. SplitFile joins each record's two field ranges into two in-memory line lists, then
 * stages both files before committing either.
 */
#include <cerrno>

#include "core/text_utils.h"
#include "files/safe_write.h"
#include "operations/split.h"

namespace rivel {

namespace {

bool prefixUsable(const std::string& prefix) { return prefix.find('?') != std::string::npos; }

std::string withMark(std::string prefix, char mark) {
    for (char& c : prefix)
        if (c == '?')
            c = mark;
    return prefix;
}

}  // namespace

SplitFileNames SplitFileNamesFor(const std::string& fileName, const std::string& prefix) {
    const std::string folder(FolderPart(fileName)), name(NamePart(fileName));
    // E.g. prefix "part?_" with name data.csv gives "part1_data.csv" and "part2_data.csv" after
    // the folder; every '?' is replaced, not just the first.
    return {folder + withMark(prefix, '1') + name, folder + withMark(prefix, '2') + name};
}

SplitFileResult PreviewSplitFileNames(const CsvDocument& doc, const std::string& prefix) {
    SplitFileResult result;
    if (!doc.isOpen() || !prefixUsable(prefix)) {
        result.message = kPreviewNothingToDo;
        return result;
    }
    result.ran = true;
    result.names = SplitFileNamesFor(doc.FileName, prefix);
    return result;
}

SplitFileResult SplitFile(const CsvDocument& doc, std::size_t startColumn, const std::string& prefix,
                          const QuoteSettings& quote, OperationContext& context) {
    SplitFileResult result;
    // startColumn 0 would leave the first file empty and one at or past ColumnCount would leave
    // the second empty, so both are refused.
    if (!doc.isOpen() || startColumn == 0 || startColumn >= doc.ColumnCount || !prefixUsable(prefix)) {
        result.message = kSplitFileNothingToDo;
        return result;
    }
    result.ran = true;
    context.clearErrorList();
    NewCSV split;
    split.setSeparator(doc.Separator);
    RecordList firstLines, secondLines;
    std::string first, second;
    const std::size_t total = doc.Records.size();
    for (std::size_t k = 0; k < total; ++k) {
        context.tick(k, total);  // the file split cannot be stopped
        split.split(doc.Records[k]);
        if (split.fieldCount() < doc.ColumnCount) {
            // The record goes to neither file: a line in one file only would
            // shift every later row of the two files against each other.
            ++result.failed;
            context.addErrorLine(k + 1, doc.Records[k]);
            continue;
        }
        const auto fields = split.fields();
        first.clear();
        second.clear();
        JoinRecord(fields.subspan(0, startColumn), doc.Separator, quote, first);
        // The second part runs only to ColumnCount: fields beyond the grid's last column go to
        // neither file.
        JoinRecord(fields.subspan(startColumn, doc.ColumnCount - startColumn), doc.Separator, quote, second);
        firstLines.push_back(first);
        secondLines.push_back(second);
    }
    result.names = SplitFileNamesFor(doc.FileName, prefix);
    const RecordList* head = doc.HeadLinesHeld ? &doc.HeadLines : nullptr;
    // Both files are written aside first and named only when both are complete,
    // so a full disk leaves neither of them behind.
    WriteOptions options;
    StagedWrite firstFile(result.names.first, head, firstLines, options);
    StagedWrite secondFile(result.names.second, head, secondLines, options);
    auto failed = [&](const std::string& path, const StagedWrite& staged) {
        result.failedFile = path;
        // A NotWritable refusal is reported as EACCES; any other failure passes on the write's own
        // error code.
        result.error = staged.result().refusal == WriteRefusal::NotWritable ? EACCES : staged.result().error;
    };
    // Both files are staged before either is committed, so a failed staging leaves no file named;
    // the first failure ends the chain and is the one reported.
    if (!firstFile.staged())
        failed(result.names.first, firstFile);
    else if (!secondFile.staged())
        failed(result.names.second, secondFile);
    else if (!firstFile.commit())
        failed(result.names.first, firstFile);
    else if (!secondFile.commit())
        failed(result.names.second, secondFile);
    return result;
}

}  // namespace rivel
