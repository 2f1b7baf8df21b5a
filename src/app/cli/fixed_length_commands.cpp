// save-fixed: the records written with fixed-length fields.
#include <cstring>
#include <iostream>

#include "app/cli/cell_options.h"
#include "files/record_stream.h"
#include "operations/fixed_length.h"

namespace rivel::cli {

namespace {

// "4,4,10": one width per column, in column order.
std::vector<std::size_t> widthList(const std::string& text) {
    // Each number must lie in 0..65535. A value outside that range, or text that is not a list,
    // throws with the message built here.
    std::vector<std::size_t> widths;
    for (long n : NumbersInOrder(text, 0, 65535, "--widths needs widths 0..65535 such as 4,4,10, not \"" + text + "\""))
        widths.push_back(std::size_t(n));
    return widths;
}

int saveFixed(Invocation& in) {
    const FixedTarget target{in.outputPath(), in.backups()};
    // Streamed, the measured widths take a pass over the file before the one that writes it.
    FileRecordStream* records = in.streamInput();
    // StreamedRecords pairs the stream with a way to start it over; readAgain(false) supplies the
    // second pass.
    const StreamedRecords streamed{records, [&in] { return in.readAgain(false); }};
    const StreamedRecords* from = records ? &streamed : nullptr;
    const CsvDocument& doc = in.document();
    const auto widths = in.value("--widths");
    // With --widths the given widths are used. Otherwise the writer measures each column, by the
    // help text its longest length plus 3.
    const FixedWriteResult r =
        widths ? WriteManagedFixedFile(doc, target, widthList(*widths), encodingOption(in), in.context(), from)
               : WriteMeasuredFixedFile(doc, target, {}, encodingOption(in), in.context(), from);
    // finishReading is paired with streamInput and called only when a stream was opened.
    if (records)
        in.finishReading(false);
    in.flushErrors();
    // A backup failure is reported first, then a write failure with its message and errno text.
    // Records too short to write only bring a warning, and the command still exits 0.
    if (r.backupFailed)
        throw RunError("Unable to create backup file for " + target.path + ": " + std::strerror(r.error));
    if (!r.message.empty())
        throw RunError(r.message + ": " + target.path + ": " + std::strerror(r.error));
    if (r.failed > 0)
        std::cerr << "rivel-cli save-fixed: " << r.failed << " records had fewer fields than columns; not written\n";
    return 0;
}

const CommandRegistration registration{
    {"save-fixed", "write the records with fixed-length fields and no separator", "FILE [--widths LIST] -o OUT",
     {{"--widths", "LIST", "the width of each column, such as 4,4,10 (default: each column's longest length + 3)"},
      {"--code-page", "N", "count characters as bytes of this single-byte code page (default UTF-8)"}},
     saveFixed, true, 0, [](const Invocation&) { return true; }}};

}  // namespace

}  // namespace rivel::cli
