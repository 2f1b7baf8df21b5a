// import: the import wizard's four conversions of a text file the editor cannot open directly.
#include <algorithm>
#include <cstring>

#include "app/cli/cell_options.h"
#include "app/cli/cli.h"
#include "convert/import_text.h"
#include "files/load.h"

namespace rivel::cli {

namespace {

// --positions: whole numbers in the order given, between spaces or commas.
std::vector<long long> positionsArgument(const Invocation& in) {
    // Dereferenced without a check, so callers reach this only when --positions is given. Commas
    // become spaces, so "1,45,60" and "1 45 60" read alike.
    std::string text = *in.value("--positions");
    std::replace(text.begin(), text.end(), ',', ' ');
    const auto positions = TemplatePositions(text);
    if (!positions)
        throw UsageError("--positions needs whole numbers such as \"1 45 60\", not \"" + text + "\"");
    return *positions;
}

// The line of the file named by --marks-line.
std::string marksLine(const Invocation& in, const RecordList& lines) {
    const long long n = in.integer("--marks-line", 1, 1);
    if (std::size_t(n) > lines.size())
        throw UsageError("Please select row(s): --marks-line " + std::to_string(n) + " is past the end of the file");
    return std::string(lines[std::size_t(n - 1)]);
}

// Turns an import error into the import wizard's message; None returns without throwing.
void check(ImportError error) {
    switch (error) {
    case ImportError::None:
        return;
    case ImportError::SelectRows:
        throw UsageError("Please select row(s): the start row is past the end of the file");
    case ImportError::FixedLength:
        throw UsageError("An error occured, set the correct separator, try again");
    }
}

int import(Invocation& in) {
    // The output path, the display encoding and the whole input are taken before --kind is
    // checked. An unknown kind is therefore reported only after FILE has been read.
    const std::string kind = in.value("--kind", "delimited");
    const std::string out = in.outputPath();
    const Encoding display = encodingOption(in);
    ReadLines source = readLines(in.inputPath());
    if (source.error != 0)
        throw RunError("cannot read " + in.inputPath() + ": " + std::strerror(source.error));
    if (source.lines.empty())
        throw RunError("File is empty: " + in.inputPath());
    const long long startRow = in.integer("--start-row", 1, 1);
    // Both flags record only whether the option is present; the spaces and fixed branches need
    // exactly one of them.
    const bool marks = in.value("--marks-line").has_value(), positions = in.value("--positions").has_value();

    if (kind == "crippled") {
        // 0 stands for an absent --row. crippled writes the output itself and returns without
        // reaching FinishImport.
        const long long row = in.integer("--row", 0, 1);
        if (row == 0 || !in.value("--line"))
            throw UsageError("--kind crippled needs --row N and --line TEXT (the line with its separators added)");
        // The row goes in counted from 0. A read error, a row past the end and a failed write each
        // get their own message.
        const auto fixed = FixCrippledRow(in.inputPath(), out, std::size_t(row - 1), *in.value("--line"), in.backups());
        if (fixed.readError)
            throw RunError("cannot read " + in.inputPath() + ": " + std::strerror(fixed.readError));
        if (fixed.error == ImportError::SelectRows)
            throw UsageError("Please select row(s): --row " + std::to_string(row) + " is past the end of the file");
        if (!fixed.written.ok)
            throw RunError("Cannot save/create file: " + out + ": " + std::strerror(fixed.written.error));
        return 0;
    }

    ImportResult result;
    if (kind == "delimited") {
        result = ImportDelimited(source.lines, startRow, in.separator());
    } else if (kind == "spaces") {
        // marks == positions is true both when both options are given and when neither is.
        if (marks == positions)
            throw UsageError("--kind spaces needs either --marks-line N or --positions LIST");
        if (marks) {
            const std::string row = marksLine(in, source.lines);
            // Spaces go at the positions found in the marks line, which is also passed with its
            // control characters trimmed.
            result = InsertSeparatorSpaces(source.lines, startRow, SpacePositions(row, display),
                                           std::string(trimControls(row)), display);
        } else {
            auto list = positionsArgument(in);
            // Positions from --positions are sorted for spaces, but the fixed branch passes them
            // to SplitFixedFields in the order given.
            std::sort(list.begin(), list.end());
            result = InsertSeparatorSpaces(source.lines, startRow, list, std::nullopt, display);
        }
    } else if (kind == "fixed") {
        if (marks == positions)
            throw UsageError("--kind fixed needs either --marks-line N or --positions LIST");
        std::vector<long long> list;
        std::optional<std::string> first;
        if (marks) {
            first = marksLine(in, source.lines);
            // When no positions are found in the marks line, the wizard's separator error is
            // thrown.
            const auto found = MarkedPositions(*first, in.separator(), display);
            if (!found)
                check(ImportError::FixedLength);
            list = *found;
        } else {
            list = positionsArgument(in);
        }
        // first carries the marks line only when it came from the file; with --positions it stays
        // empty.
        result = SplitFixedFields(source.lines, startRow, in.separator(), list, first, in.quote(), display,
                                  in.context());
    } else {
        throw UsageError("--kind must be delimited, spaces, fixed or crippled, not \"" + kind + "\"");
    }
    // Any error left in the result stops the import before anything is written.
    check(result.error);
    // result is moved in and must not be used after this call.
    const WriteResult written = FinishImport(in.document(), out, std::move(result), in.backups());
    if (!written.ok)
        throw RunError("Cannot save/create file: " + out + ": " + std::strerror(written.error));
    return 0;
}

const CommandRegistration registrations[] = {
    CommandRegistration{
        {"import", "convert a text file into a delimited file, as the import wizard does", "FILE --kind KIND -o TARGET",
         {{"--kind", "KIND",
           "delimited (lines from --start-row on, separator --sep), spaces (a space inserted at each mark), "
           "fixed (fields cut at the marks, trimmed, joined with --sep) or crippled (--row N replaced by --line)"},
          {"--marks-line", "N", "the line of FILE that marks the fields (spaces for spaces, --sep for fixed)"},
          {"--positions", "LIST", "the positions instead, such as \"1 45 60\" (characters from 1)"},
          {"--row", "N", "crippled: the line to replace (from 1)"},
          {"--line", "TEXT", "crippled: the line with its separators added"},
          {"--code-page", "N", "single-byte code page of FILE, such as 1252 (default UTF-8)"}},
         import}},
};

}  // namespace

}  // namespace rivel::cli
