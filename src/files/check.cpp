/*
 * Compares each record's field count with the first record's, lists every mismatch as a report
 * line and, in repair mode, rewrites that record to the expected count. It also reads a row number
 * back out of a report line and stamps the report with the local time.
 */
#include "files/check.h"

#include <ctime>

#include "core/new_csv.h"

namespace rivel {

CheckReport CheckRecords(CsvDocument& doc, bool repair, const QuoteSettings& quote,
                         const std::string& createdAt, OperationContext& context) {
    CheckReport report;
    // An empty document gives an empty report: no lines at all, and expected stays 0.
    if (doc.Records.empty())
        return report;
    NewCSV& split = doc.splitter();
    split.split(doc.Records[0]);
    const std::size_t p = split.fieldCount();
    report.expected = p;

    std::string joined;
    std::vector<std::string_view> fields;
    const std::size_t total = doc.Records.size();
    // The walk starts at record 0, which always matches the count taken from itself.
    for (std::size_t k = 0; k < total; ++k) {
        // When the context asks to stop, the summary lines below are left out. Repairs already
        // made stay, and they still mark the document modified.
        if (context.tick(k, total)) {
            report.stopped = true;
            report.stoppedAt = k;
            break;
        }
        split.split(doc.Records[k]);
        const std::size_t m = split.fieldCount();
        if (m == p)
            continue;
        // The three header lines are pushed only at the first error; the first of them is replaced
        // by the total once the walk ends.
        if (++report.errors == 1) {
            report.lines.push_back("Errors found in: " + doc.FileName);
            report.lines.push_back("(They had less/more columns than the first row which has " +
                                   std::to_string(p) + " columns)");
            report.lines.emplace_back();
        }
        report.lines.push_back(std::string(repair ? "Repaired line " : "line ") + std::to_string(k + 1) +
                               ": " + std::string(doc.Records[k]) + " [with: " + std::to_string(m) +
                               " columns]");
        if (repair) {
            // Traced with a first row of 3 fields: a row of 5 keeps its first 3, and a row of 2
            // keeps both and gets one separator appended below, so "a,b" becomes "a,b," with 3
            // fields.
            fields.assign(split.fields().begin(), split.fields().begin() + std::ptrdiff_t(std::min(m, p)));
            joined.clear();
            JoinRecord(fields, doc.Separator, quote, joined);
            for (std::size_t i = m; i < p; ++i)
                joined.append(doc.Separator);
            doc.Records.set(k, joined);
            report.repaired = true;
        }
    }
    if (!report.stopped) {
        if (report.errors > 0) {
            report.lines[0] = "Found: " + std::to_string(report.errors) + " errors in: " + doc.FileName;
            report.lines.emplace_back();
            report.lines.push_back(repair ? "Save your file before you go on"
                                          : "Run [Edit] [Repair CSV File] to repair your file");
        } else {
            report.lines.push_back("No errors found in: " + doc.FileName);
        }
        report.lines.emplace_back();
        report.lines.push_back("created at: " + createdAt);
    }
    if (report.repaired)
        doc.markModified();
    return report;
}

// The line is split with the record splitter, so a quoted word may hold spaces. Leading zeros are
// accepted ("007:" gives 7) and "0:" gives 0. The test before each digit rejects any number that
// would overflow size_t.
std::optional<std::size_t> RowNamedInLine(std::string_view line) {
    NewCSV words;
    words.setSeparator(" ");
    words.split(line);
    if (words.fieldCount() < 2)
        return std::nullopt;
    const std::string_view word = words.fields()[1];
    if (word.size() < 2 || word.back() != ':')
        return std::nullopt;
    std::size_t row = 0;
    for (char c : word.substr(0, word.size() - 1)) {
        if (c < '0' || c > '9' || row > (std::size_t(-1) - 9) / 10)
            return std::nullopt;
        row = row * 10 + std::size_t(c - '0');
    }
    return row;
}

std::string reportTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char buf[128];
    // %x and %X follow the process's current locale.
    std::strftime(buf, sizeof buf, "%x %X", &local);
    return buf;
}

}  // namespace rivel
