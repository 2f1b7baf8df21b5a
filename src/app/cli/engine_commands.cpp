// The commands of the engine: inspect, convert, check and repair a file.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/cli/cli.h"
#include "core/line_scan.h"
#include "files/check.h"
#include "files/load.h"
#include "files/unmappable.h"

namespace rivel::cli {

namespace {

// Names only the four single-character separators; every other string, including any longer one,
// is "other".
std::string separatorName(const std::string& s) {
    if (s == ",") return "comma";
    if (s == ";") return "semicolon";
    if (s == "\t") return "tab";
    if (s == "|") return "pipe";
    return "other";
}

// countRecords is asked before document() is read. Head lines are printed as HeadLines.size()
// times HeadLinesHeld, so with HeadLinesHeld zero the count is 0 whatever HeadLines holds.
int info(Invocation& in) {
    const std::size_t records = in.countRecords();
    const CsvDocument& doc = in.document();
    std::cout << "records: " << records << "\n"
              << "columns: " << doc.ColumnCount << "\n"
              << "separator: " << jsonString(doc.Separator) << " (" << separatorName(doc.Separator) << ")\n"
              << "head lines: " << doc.HeadLines.size() * doc.HeadLinesHeld << "\n"
              << TimeText("loaded in: ", in.loadMs()) << "\n"
              << "encoding: " << EncodingName(doc.SourceEncoding) << "\n";
    return 0;
}

// One splitter and one line buffer are reused for every record. Each line is built in full and
// then written in one go, with every field rendered by jsonString, so the output can be read back
// by join.
int fields(Invocation& in) {
    CsvDocument& doc = in.load();
    NewCSV& split = doc.splitter();
    std::string line;
    for (std::string_view record : doc.Records) {
        split.split(record);
        line = "[";
        for (std::size_t i = 0; i < split.fieldCount(); ++i) {
            if (i > 0)
                line += ',';
            line += jsonString(split.field(i));
        }
        line += "]\n";
        std::cout << line;
    }
    return 0;
}

int join(Invocation& in) {
    // The input is read as raw bytes into text, and scanLines fills lines with views into it, so
    // text must outlive lines.
    std::ifstream file(in.inputPath(), std::ios::binary);
    if (!file)
        throw RunError("cannot read " + in.inputPath() + ": " + std::strerror(errno));
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string_view> lines;
    scanLines(text.data(), text.size(), lines);
    std::string out;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // Empty lines and lines of only spaces and tabs produce no record.
        if (lines[n].find_first_not_of(" \t") == std::string_view::npos)
            continue;
        try {
            const auto fields = parseJsonStringArray(lines[n]);
            out = JoinRecord(std::span<const std::string>(fields), in.separator(), in.quote());
        } catch (const UsageError& e) {
            throw RunError(in.inputPath() + " line " + std::to_string(n + 1) + ": " + e.what());
        }
        out += '\n';
        std::cout << out;
    }
    return 0;
}

LineEnd lineEndArgument(const Invocation& in) {
    // Absent --line-end reads as "normal"; the help text gives normal and dos the same CR LF
    // ending.
    const std::string v = in.value("--line-end", "normal");
    if (v == "normal") return LineEnd::Normal;
    if (v == "unix") return LineEnd::Unix;
    if (v == "mac") return LineEnd::Mac;
    if (v == "dos") return LineEnd::Dos;
    throw UsageError("--line-end takes normal, unix, mac or dos, not \"" + v + "\"");
}

int save(Invocation& in) {
    // The line end is checked before loading, so a bad --line-end fails without reading the file.
    const LineEnd lineEnd = lineEndArgument(in);
    CsvDocument& doc = in.loadForOutput();
    if (auto to = in.value("--to-sep"))
        doc.ChosenSeparator = separatorArgument(*to);
    if (auto name = in.value("--to-encoding")) {
        const FileEncoding target = encodingArgument(*name);
        std::size_t total = 0;
        // The 100 bounds the list, while total counts every unmappable character. Any beyond the
        // list are summed up below as "... and N more".
        const auto list = FindUnmappable(doc, target, 100, &total);
        if (total > 0) {
            std::cerr << "rivel-cli: " << total << " characters cannot be written in " << EncodingName(target) << ":\n";
            for (const auto& u : list)
                std::cerr << UnmappableLine(u) << "\n";
            if (total > list.size())
                std::cerr << "... and " << total - list.size() << " more\n";
            // Without --replace-unmappable nothing is saved. The error is thrown before
            // SourceEncoding changes or save runs.
            if (!in.flag("--replace-unmappable"))
                throw RunError("nothing written (--replace-unmappable writes them as \"?\")");
        }
        // Set only once the target encoding passed the check or the flag allowed replacements.
        doc.SourceEncoding = target;
    }
    in.save(lineEnd);
    return 0;
}

int check(Invocation& in, bool repair) {
    // For repair the output path is asked for before loading; its value is not used here.
    if (repair)
        in.outputPath();
    CsvDocument& doc = in.load();
    // repair decides whether CheckRecords changes the document. Its report lines are printed in
    // both modes.
    const CheckReport report = CheckRecords(doc, repair, in.quote(), reportTimestamp(), in.context());
    for (const auto& line : report.lines)
        std::cout << line << "\n";
    // repair always exits 0 once saved; check exits 1 when the report counts any error and 0
    // otherwise.
    if (repair) {
        in.save();
        return 0;
    }
    return report.errors > 0 ? 1 : 0;
}

const CommandRegistration registrations[] = {
    CommandRegistration{{"info", "records, columns, separator in use, head lines and load time", "FILE", {}, info}},
    CommandRegistration{{"fields", "each record's fields as one JSON array per line", "FILE", {}, fields}},
    CommandRegistration{{"join", "JSON arrays of fields in (one per line), record lines out", "FILE", {}, join}},
    CommandRegistration{{"save",
                         "load and save, optionally with another separator or line-end convention",
                         "FILE -o OUT",
                         {{"--to-sep", "C", "write with this separator (every record is split and joined again)"},
                          {"--line-end", "KIND", "normal (CR LF), unix (LF), mac (CR) or dos (CR LF)"},
                          {"--to-encoding", "NAME", "write in this encoding (default: the file's own)"},
                          {"--replace-unmappable", "", "with --to-encoding, write characters it cannot hold as \"?\""}},
                         save, true, 0, [](const Invocation& in) { return !in.value("--to-encoding"); }}},
    CommandRegistration{{"check", "report records whose field count differs from the first (exit 1 when any)",
                         "FILE", {}, [](Invocation& in) { return check(in, false); }}},
    CommandRegistration{{"repair", "cut or pad records to the first record's field count", "FILE -o OUT", {},
                         [](Invocation& in) { return check(in, true); }}},
};

}  // namespace

}  // namespace rivel::cli
