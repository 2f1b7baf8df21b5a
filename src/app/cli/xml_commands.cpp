// export-xml: the document as an XML file, as the XML page writes it.
#include <cstring>

#include "app/cli/cell_options.h"
#include "app/cli/cli.h"
#include "convert/xml_export.h"

namespace rivel::cli {

namespace {

// XmlExportOptions supplies the defaults for --root and --record, so an absent option keeps the
// struct's value.
int exportXml(Invocation& in) {
    XmlExportOptions options;
    options.root = in.value("--root", options.root);
    options.record = in.value("--record", options.record);
    options.withDtd = in.flag("--dtd");
    options.useColumnNames = in.flag("--column-names");
    // The charset is used only when --encoding is given; otherwise it is left empty and unused.
    options.useCharset = in.value("--encoding").has_value();
    options.charset = in.value("--encoding", "");
    options.translateChars = in.flag("--translate-chars");
    options.recordOnOneLine = in.flag("--one-line");
    options.valuesAsAttributes = in.flag("--attributes");
    XmlExportRun run;
    run.display = encodingOption(in);
    run.createdAt = XmlTimestamp();
    // The output path is checked before the file is loaded.
    const std::string out = in.outputPath();
    const CsvDocument& doc = in.load();

    const XmlExportResult r = ExportToXml(doc, out, options, run, in.context());
    // An error number of 0 adds no reason to the messages below.
    const std::string why = r.error ? std::string(": ") + std::strerror(r.error) : "";
    // A failed removal of the partial file is added to the write and close messages only.
    const std::string deleted = r.deleteFailed ? "; Cannot delete XML file" : "";
    switch (r.outcome) {
    case XmlExportOutcome::Written:
    // A stopped export also exits with 0.
    case XmlExportOutcome::Stopped:
        return 0;
    case XmlExportOutcome::UnknownEncoding:
        // An unknown encoding is a usage error, while every file failure is a RunError.
        throw UsageError("cannot write XML in the encoding \"" + options.charset + "\"");
    case XmlExportOutcome::OpenFailed:
        throw RunError("Cannot open XML file " + out + why);
    case XmlExportOutcome::WriteFailed:
        throw RunError("Cannot write XML file " + out + why + deleted);
    case XmlExportOutcome::CloseFailed:
        throw RunError("Cannot close XML file " + out + why + deleted);
    }
    // Reached only if the outcome is none of the enumerators listed in the switch.
    return 1;
}

const CommandRegistration registrations[] = {
    CommandRegistration{{"export-xml", "write the records as an XML file", "FILE -o OUT.xml",
                         {{"--root", "NAME", "root element name (default \"Document\")"},
                          {"--record", "NAME", "record element name (default \"Row\")"},
                          {"--attributes", "", "fields as attributes of the record element"},
                          {"--one-line", "", "each record on one line"},
                          {"--dtd", "", "write an internal DTD"},
                          {"--encoding", "NAME", "encoding the file is written in and declares (default UTF-8, undeclared)"},
                          {"--translate-chars", "", "characters above 127 as character references"},
                          {"--column-names", "", "with --captions, the captions name the fields (else Column0, ...)"},
                          {"--code-page", "N", "single-byte code page of the records, such as 1252 (default UTF-8)"}},
                         exportXml}},
};

}  // namespace

}  // namespace rivel::cli
