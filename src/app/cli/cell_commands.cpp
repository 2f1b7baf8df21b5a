// The cell text commands: prefixes and suffixes, inserted characters, signs,
// spaces, letter case, deleted characters, leading zeros, replace and the
// OEM/ANSI conversions.
#include <iostream>

#include "app/cli/cell_options.h"
#include "operations/cell_transforms.h"
#include "operations/column_structure.h"

namespace rivel::cli {

namespace {

// Specs shared by several registrations below, each giving the option name, the value name shown
// in help and the help text. An option that neither a command nor the shared list names is refused
// as unknown by the Invocation constructor, so --rows only reaches the commands that list kRows.
const OptionSpec kColumn{"--column", "C", "column to change"};
const OptionSpec kRows{"--rows", "LIST", "only these rows (\"Use Selected Rows\"), such as 1,3,5-7"};
const OptionSpec kColumns{"--columns", "LIST", "only these columns (\"Selected Columns\"); default all columns"};
const OptionSpec kCodePage{"--code-page", "N",
                           "count characters as bytes of this single-byte code page (default UTF-8)"};

// Reads the required --column, counted from 1 (--column 3 gives index 2), and checks it against
// the loaded document. A missing, non-numeric or out-of-range column fails as a usage error naming
// the option. It is called from inside the runners, after loadForOutput has opened the document.
std::size_t oneColumn(Invocation& in) {
    const std::size_t c = in.column("--column");
    if (auto refusal = CheckColumn(in.document(), c))
        throw UsageError("--column: " + *refusal);
    return c;
}

// No --rows gives nullopt, which the operations take as every row. With --rows the streaming
// predicate below is false, so the document is loaded whole and numberList checks each row against
// its record count.
std::optional<std::vector<std::size_t>> selectedRows(Invocation& in) {
    if (!in.value("--rows"))
        return std::nullopt;
    return in.numberList("--rows");
}

// Reads a numeric option with a default and a lower bound, then refuses values above max with its
// own message. Every caller passes a min of 0 or 1, so the cast to size_t never sees a negative
// number.
std::size_t count(Invocation& in, const std::string& option, long long def, long long min, long long max) {
    const long long n = in.integer(option, def, min);
    if (n > max)
        throw UsageError(option + " must be at most " + std::to_string(max));
    return std::size_t(n);
}

// A refusal fails the command; a finished run is written to -o, with its notice on stderr.
int finish(Invocation& in, const RewriteResult& result) {
    // A refused run carries its reason in message; a finished run may still carry a notice, which
    // goes to stderr apart from any records written to standard output.
    if (!result.ran)
        throw RunError(result.message);
    if (!result.message.empty())
        std::cerr << in.command().name << ": " << result.message << "\n";
    // The error list is printed before the save. save writes the file, finishes a stream, or in a
    // script only records the settings for the final write.
    in.flushErrors();
    in.save();
    return 0;
}

using Run = std::function<RewriteResult(Invocation&, CsvDocument&)>;

// A command that loads, runs one operation and writes -o.
std::function<int(Invocation&)> rewrite(Run run) {
    // loadForOutput fails on a missing -o before any reading. It then either streams the records,
    // with the document holding only the head, or loads the whole file; the operation gets the
    // same document reference in both cases.
    return [run](Invocation& in) {
        CsvDocument& doc = in.loadForOutput();
        return finish(in, run(in, doc));
    };
}

// The prefix flag picks front (true) or back (false); an absent --value puts an empty text.
RewriteResult prefixOrSuffix(Invocation& in, CsvDocument& doc, bool prefix) {
    return AddPrefixOrSuffix(doc, oneColumn(in), in.value("--value", ""), prefix, ConsumingRows(selectedRows(in)),
                             in.quote(), in.context());
}

// Maps --case to a LetterCase by exact, case-sensitive name, defaulting to lower; any other name,
// such as Upper, is a usage error.
LetterCase letterCase(Invocation& in) {
    const std::string name = in.value("--case", "lower");
    if (name == "lower")
        return LetterCase::Lower;
    if (name == "upper")
        return LetterCase::Upper;
    if (name == "sentences")
        return LetterCase::Sentences;
    if (name == "words")
        return LetterCase::Words;
    throw UsageError("--case must be lower, upper, sentences or words, not \"" + name + "\"");
}

// Same pattern for --side, defaulting to both.
TrimSide trimSide(Invocation& in) {
    const std::string name = in.value("--side", "both");
    if (name == "leading")
        return TrimSide::Leading;
    if (name == "trailing")
        return TrimSide::Trailing;
    if (name == "both")
        return TrimSide::Both;
    throw UsageError("--side must be leading, trailing or both, not \"" + name + "\"");
}

// Prints the width GetZerosFieldWidth finds for the --columns scope, or 1 when it finds none. It
// calls load rather than loadForOutput, so it reads the whole file, needs no -o and writes only
// the number to stdout.
int fieldWidth(Invocation& in) {
    const CsvDocument& doc = in.load();
    const auto width = GetZerosFieldWidth(doc, columnScopeOption(in), encodingOption(in), in.context());
    std::cout << width.value_or(1) << "\n";
    return 0;
}

// The rewrites run on each record by itself; with --rows the listed rows are read from the loaded file.
const auto kStreamsWithoutRows = [](const Invocation& in) { return !in.value("--rows"); };

// Each entry registers its command in the shared registry during static initialization, before run
// looks a command up. For the entries whose options include no --rows, kStreamsWithoutRows always
// holds, since the constructor refuses --rows for them.
const CommandRegistration registrations[] = {
    CommandRegistration{{"prefix", "put a text in front of one column's values", "FILE --column C --value TEXT -o OUT",
                         {kColumn, {"--value", "TEXT", "text to put in front"}, kRows},
                         rewrite([](Invocation& in, CsvDocument& doc) { return prefixOrSuffix(in, doc, true); }), true, 0, kStreamsWithoutRows}},
    CommandRegistration{{"suffix", "put a text behind one column's values", "FILE --column C --value TEXT -o OUT",
                         {kColumn, {"--value", "TEXT", "text to put behind"}, kRows},
                         rewrite([](Invocation& in, CsvDocument& doc) { return prefixOrSuffix(in, doc, false); }), true, 0, kStreamsWithoutRows}},
    CommandRegistration{{"prefix-suffix", "put texts in front of and behind one column's values",
                         "FILE --column C --prefix TEXT --suffix TEXT -o OUT",
                         {kColumn, {"--prefix", "TEXT", "text in front"}, {"--suffix", "TEXT", "text behind"}, kRows},
                         rewrite([](Invocation& in, CsvDocument& doc) {
                             // Either text may be left out; it then adds an empty text.
                             return AddPrefixAndSuffix(doc, oneColumn(in), in.value("--prefix", ""),
                                                       in.value("--suffix", ""), ConsumingRows(selectedRows(in)),
                                                       in.quote(), in.context());
                         }), true, 0, kStreamsWithoutRows}},
    CommandRegistration{{"insert-chars", "insert a text at a character position of one column",
                         "FILE --column C --value TEXT [--pos N] -o OUT",
                         {kColumn, {"--value", "TEXT", "text to insert"},
                          {"--pos", "N", "character position, from 1 (default 1)"}, kRows, kCodePage},
                         rewrite([](Invocation& in, CsvDocument& doc) {
                             // --pos counts characters from 1 up to 100000000; --code-page decides
                             // whether a character is a UTF-8 sequence or one byte of that code
                             // page.
                             return InsertChars(doc, oneColumn(in), in.value("--value", ""),
                                                count(in, "--pos", 1, 1, 100000000), ConsumingRows(selectedRows(in)),
                                                encodingOption(in), in.quote(), in.context());
                         }), true, 0, kStreamsWithoutRows}},
    CommandRegistration{{"move-sign", "move a leading + or - to the back (or a trailing one to the front)",
                         "FILE --column C -o OUT",
                         {kColumn, {"--spaces", "N", "spaces put between number and sign (default 0)"},
                          {"--back-to-front", "", "move a trailing sign to the front"}},
                         rewrite([](Invocation& in, CsvDocument& doc) {
                             // --back-to-front picks the direction; --spaces, 0 to 10000, sets the
                             // gap put between number and sign.
                             return MoveSign(doc, oneColumn(in),
                                             in.flag("--back-to-front") ? SignMove::BackToFront : SignMove::FrontToBack,
                                             count(in, "--spaces", 0, 0, 10000), in.quote(), in.context());
                         }), true, 0, kStreamsWithoutRows}},
    CommandRegistration{{"trim", "remove spaces and control characters around every field", "FILE -o OUT",
                         {{"--side", "SIDE", "leading, trailing or both (default both)"}},
                         rewrite([](Invocation& in, CsvDocument& doc) {
                             // Works on every field of every record; --side picks which ends are
                             // trimmed.
                             return RemoveSpaces(doc, trimSide(in), in.quote(), in.context());
                         }), true, 0, kStreamsWithoutRows}},
    CommandRegistration{{"proper", "change the letter case of fields", "FILE [--case CASE] -o OUT",
                         {{"--case", "CASE", "lower, upper, sentences or words (default lower)"},
                          {"--delimiters", "CHARS", "characters after which words begin (default space and \")"},
                          kColumns, kRows, kCodePage},
                         rewrite([](Invocation& in, CsvDocument& doc) {
                             // Options left unset keep ProperOptions' defaults; rows are
                             // restricted only when --rows is given.
                             ProperOptions options;
                             options.letterCase = letterCase(in);
                             options.delimiters = in.value("--delimiters", " \"");
                             options.columns = columnScopeOption(in);
                             if (in.value("--rows"))
                                 options.rows =
                                     RowScope::selectedRows(in.numberList("--rows"), RowScope::Walk::Collecting);
                             return ProperStrings(doc, options, encodingOption(in), in.quote(), in.context());
                         }), true, 0, kStreamsWithoutRows}},
    CommandRegistration{{"delete-chars", "delete the first or last N characters of fields",
                         "FILE (--first N | --last N) -o OUT",
                         {{"--first", "N", "delete the first N characters"},
                          {"--last", "N", "delete the last N characters"}, kColumns, kCodePage},
                         rewrite([](Invocation& in, CsvDocument& doc) {
                             // Exactly one of --first and --last must be given. When both or
                             // neither are present the two tests are equal, for example true ==
                             // true, and the command fails. The chosen option's count runs from 1
                             // to 100000000.
                             const bool last = in.value("--last").has_value();
                             if (last == in.value("--first").has_value())
                                 throw UsageError("give one of --first N and --last N");
                             const std::string option = last ? "--last" : "--first";
                             return DeleteCharacters(doc, columnScopeOption(in), last ? CutEnd::Last : CutEnd::First,
                                                     count(in, option, 1, 1, 100000000), encodingOption(in), in.quote(),
                                                     in.context());
                         }), true, 0, kStreamsWithoutRows}},
    CommandRegistration{{"delete-zeros", "delete the leading zeros of fields", "FILE -o OUT", {kColumns},
                         rewrite([](Invocation& in, CsvDocument& doc) {
                             // Leading zeros go from every field in the --columns scope, or from
                             // all columns.
                             return DeleteLeadingZerosIn(doc, columnScopeOption(in), in.quote(), in.context());
                         }), true, 0, kStreamsWithoutRows}},
    CommandRegistration{{"add-zeros", "put zeros in front of fields shorter than a width", "FILE --width N -o OUT",
                         {{"--width", "N", "new field width in characters"}, kColumns, kCodePage},
                         rewrite([](Invocation& in, CsvDocument& doc) {
                             // Fields shorter than --width characters, counted per --code-page,
                             // get zeros in front; without --width the width defaults to 1.
                             return AddLeadingZerosIn(doc, columnScopeOption(in), count(in, "--width", 1, 1, 100000000),
                                                      encodingOption(in), in.quote(), in.context());
                         }), true, 0, kStreamsWithoutRows}},
    CommandRegistration{{"field-width", "print the longest length of the one listed column", "FILE --columns C",
                         {kColumns, kCodePage}, fieldWidth}},
    CommandRegistration{{"replace", "replace a text everywhere in the records",
                         "FILE --search TEXT [--replace TEXT] -o OUT",
                         {{"--search", "TEXT", "text to find"},
                          {"--replace", "TEXT", "text put in its place (default empty)"},
                          {"--case-sensitive", "", "letter case must match"}, kCodePage},
                         rewrite([](Invocation& in, CsvDocument& doc) {
                             // Search and replacement default to empty, and the match ignores
                             // letter case unless --case-sensitive is given. Unlike the field
                             // rewrites, no quote settings are passed.
                             return GlobalReplace(doc, in.value("--search", ""), in.value("--replace", ""),
                                                  in.flag("--case-sensitive"), encodingOption(in), in.context());
                         }), true, 0, kStreamsWithoutRows}},
    CommandRegistration{{"oem-to-ansi", "recode the records from CP850 to Windows-1252", "FILE -o OUT", {},
                         rewrite([](Invocation& in, CsvDocument& doc) { return ConvertOemToAnsi(doc, in.context()); }), true, 0, kStreamsWithoutRows}},
    CommandRegistration{{"ansi-to-oem", "recode the records from Windows-1252 to CP850", "FILE -o OUT", {},
                         rewrite([](Invocation& in, CsvDocument& doc) { return ConvertAnsiToOem(doc, in.context()); }), true, 0, kStreamsWithoutRows}},
};

}  // namespace

}  // namespace rivel::cli
