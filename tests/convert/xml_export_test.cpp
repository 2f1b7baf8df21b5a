/*
 * Tests ExportToXml on documents loaded from temporary CSV files. It checks the exact lines of a
 * file with a DTD, the four shapes made by one-line records and values as attributes, and how
 * element names are formed and made unique. It also covers short and long records, stopping part
 * way, encoding, open and write failures, the echo of each line, and characters in the declared
 * encoding. Finally, many exports are checked with the external xmllint. The helpers load a
 * document, split output at CR LF, fix the creation time and run shell commands.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <sys/wait.h>

#include "convert/xml_export.h"
#include "files/load.h"
#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::TempDir;

// The separator and captions are set before LoadFile so that loading uses them. A failed load is
// reported, but the document is still returned.
CsvDocument loadDocument(const TempDir& dir, std::string_view bytes, const std::string& sep, bool captions) {
    CsvDocument doc;
    doc.ChosenSeparator = sep;
    doc.UseStartRowAsCaptions = captions;
    const auto r = LoadFile(doc, dir.write("in.csv", bytes), false);
    EXPECT_EQ(r.outcome, LoadOutcome::Loaded);
    return doc;
}

// Splits at CR LF; the empty line after each record shows up as an empty string.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

XmlExportResult exportTo(const CsvDocument& doc, const std::string& path, const XmlExportOptions& options,
                         XmlExportRun run = {}) {
    SilentContext context;
    // A fixed creation time keeps the "Created with" comment the same on every run.
    run.createdAt = "13.12.2026 10:11:12";
    return ExportToXml(doc, path, options, run, context);
}

// Runs a command and returns its exit code and what it printed.
std::pair<int, std::string> shell(const std::string& command) {
    std::string out;
    // 2>&1 folds the command's error output into what is read back.
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    const int status = ::pclose(p);
    // Returns the exit code, or -1 when the command did not exit normally.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The full example's options: an internal DTD, column names from the captions and UTF-8 declared;
// the rest keep their defaults.
const XmlExportOptions kExample = [] {
    XmlExportOptions o;
    o.withDtd = true;
    o.useColumnNames = true;
    o.charset = "UTF-8";
    return o;
}();

TEST(ExportToXml, TheExampleLineByLine) {
    TempDir dir;
    CsvDocument doc = loadDocument(dir, "Name;Zip code\r\nAnna;1234\r\nBob;\r\n", ";", true);
    // The file name appears unchanged in the comments and in the root's source attribute.
    doc.FileName = "C:\\data\\people.csv";
    const auto r = exportTo(doc, dir.file("out.xml"), kExample);
    ASSERT_EQ(r.outcome, XmlExportOutcome::Written);
    // Two records: with captions in use, the header line is not counted.
    EXPECT_EQ(r.recordsWritten, 2u);
    auto lines = linesOf(readFile(dir.file("out.xml")));
    // "Zip code" becomes Zip_code, and Bob's empty field is written as "_". A field missing from a
    // short record comes out empty instead. Each multi-line record is followed by an empty line.
    const std::vector<std::string> want = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
        "<!-- Source File: C:\\data\\people.csv -->",
        "<!-- Number of Records: 2 -->",
        "<!-- Created with: Rivel 2.0.1, at: 13.12.2026 10:11:12 -->",
        "<!-- Start of the internal DTD -->",
        "<!DOCTYPE Document[",
        "   <!ELEMENT Document (Row)+>",
        "   <!ATTLIST Document source CDATA #REQUIRED>",
        "   <!ELEMENT Row (Name,Zip_code)>",
        "   <!ELEMENT Name (#PCDATA)>",
        "   <!ELEMENT Zip_code (#PCDATA)>",
        "   ]>",
        "<!-- Start of the body -->",
        "<Document source=\"C:\\data\\people.csv\">",
        "   <Row>",
        "      <Name>Anna</Name>",
        "      <Zip_code>1234</Zip_code>",
        "   </Row>",
        "",
        "   <Row>",
        "      <Name>Bob</Name>",
        "      <Zip_code>_</Zip_code>",
        "   </Row>",
        "",
        "</Document>",
        "<!-- End of the body -->",
    };
    // Checking the count first keeps the indexing below in range.
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(lines[i], want[i]) << "line " << i + 1;
}

TEST(ExportToXml, TheFourShapes) {
    TempDir dir;
    const CsvDocument doc = loadDocument(dir, "Name;Zip code\r\nAnna;1234\r\nBob;\r\n", ";", true);
    struct Case {
        bool oneLine, attributes;
        std::vector<std::string> body;  // the lines between the root's tags
    };
    // In the multi-line attribute shape, each attribute gets a line of its own, and each record
    // ends with "/>" and an empty line.
    const Case cases[] = {
        {true, true, {"<Row Name=\"Anna\" Zip_code=\"1234\"/>", "<Row Name=\"Bob\" Zip_code=\"_\"/>"}},
        {true, false,
         {"<Row><Name>Anna</Name><Zip_code>1234</Zip_code></Row>", "<Row><Name>Bob</Name><Zip_code>_</Zip_code></Row>"}},
        {false, true,
         {"   <Row", "      Name=\"Anna\"", "      Zip_code=\"1234\"", "   />", "", "   <Row", "      Name=\"Bob\"",
          "      Zip_code=\"_\"", "   />", ""}},
        {false, false,
         {"   <Row", "      <Name>Anna</Name>"}},  // checked in full by the example
    };
    for (const auto& c : cases) {
        XmlExportOptions o = kExample;
        o.recordOnOneLine = c.oneLine;
        o.valuesAsAttributes = c.attributes;
        ASSERT_EQ(exportTo(doc, dir.file("out.xml"), o).outcome, XmlExportOutcome::Written);
        const auto lines = linesOf(readFile(dir.file("out.xml")));
        // The root line is found by its source attribute, which holds the loaded file's name.
        const auto root = std::find(lines.begin(), lines.end(), "<Document source=\"" + doc.FileName + "\">");
        ASSERT_NE(root, lines.end());
        if (!c.oneLine && !c.attributes) {
            EXPECT_EQ(*(root + 1), "   <Row>");
            continue;
        }
        // The body runs from the line after the root up to the last two lines, which are the
        // closing tag and the end comment.
        const std::vector<std::string> body(root + 1, lines.end() - 2);
        EXPECT_EQ(body, c.body) << c.oneLine << c.attributes;
        EXPECT_EQ(lines.end()[-2], "</Document>");
        // The DTD declares Row EMPTY exactly when the values are attributes.
        const bool empty = std::find(lines.begin(), lines.end(), "   <!ELEMENT Row EMPTY>") != lines.end();
        EXPECT_EQ(empty, c.attributes);
    }
}

TEST(ExportToXml, NamesCountsAndPrologs) {
    TempDir dir;
    // Without captions in use the names are numbered, whatever the grid shows.
    CsvDocument doc = loadDocument(dir, "a,b\n1,2\n3,4\n", ",", false);
    XmlExportOptions o;
    o.useColumnNames = true;
    o.useCharset = false;
    o.root = "My Rows";   // spaces would make no name
    o.record = "%%%";     // nothing left: the default
    o.recordOnOneLine = true;
    ASSERT_EQ(exportTo(doc, dir.file("out.xml"), o).outcome, XmlExportOutcome::Written);
    auto lines = linesOf(readFile(dir.file("out.xml")));
    // With no DTD, the prolog fills indexes 0 to 4 and the root sits at 5. The three records
    // follow from index 6, and the root closes at index 9.
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" standalone=\"yes\"?>");
    EXPECT_EQ(lines[2], "<!-- Number of Records: 3 -->");  // three records are written
    EXPECT_EQ(lines[6], "<Row><Column0>a</Column0><Column1>b</Column1></Row>");
    EXPECT_EQ(lines[9], "</My_Rows>");

    // Captions: an empty name, a repeated one and one equal to the record name are made unique.
    doc = loadDocument(dir, "%%%,x,x,Row\n1,2,3,4\n", ",", true);
    o.root = "Document";
    o.record = "Row";
    ASSERT_EQ(exportTo(doc, dir.file("out.xml"), o).outcome, XmlExportOutcome::Written);
    lines = linesOf(readFile(dir.file("out.xml")));
    EXPECT_EQ(lines[2], "<!-- Number of Records: 1 -->");
    // The empty name becomes Column0, the second x becomes x_2, and Row, equal to the record name,
    // becomes Row_3. Here the suffix matches the column's 0-based index.
    EXPECT_EQ(lines[6], "<Row><Column0>1</Column0><x>2</x><x_2>3</x_2><Row_3>4</Row_3></Row>");
    // As attributes the record name is free for a field.
    o.valuesAsAttributes = true;
    ASSERT_EQ(exportTo(doc, dir.file("out.xml"), o).outcome, XmlExportOutcome::Written);
    EXPECT_EQ(linesOf(readFile(dir.file("out.xml")))[6], "<Row Column0=\"1\" x=\"2\" x_2=\"3\" Row=\"4\"/>");
}

// Requests a stop once the reported count of records done reaches record_, and keeps the error
// lines the export sends.
class StopAt : public OperationContext {
public:
    explicit StopAt(std::size_t record) : OperationContext(true), record_(record) {}
    std::vector<std::string> errors;

protected:
    void yield(std::size_t done, std::size_t) override {
        if (done >= record_)
            requestStop();
    }
    void errorLine(std::string line) override { errors.push_back(std::move(line)); }

private:
    std::size_t record_;
};

TEST(ExportToXml, ShortRecordsAreClosedAndListed) {
    TempDir dir;
    // "short" has one field of three and is the only failure; "4;5;6;extra" has four fields and is
    // not counted as a failure.
    const CsvDocument doc = loadDocument(dir, "a;b;c\n1;2;3\nshort\n4;5;6;extra\n", ";", true);
    for (bool attributes : {false, true}) {
        XmlExportOptions o = kExample;
        o.recordOnOneLine = true;
        o.valuesAsAttributes = attributes;
        // A limit of 100 never stops these three records, so this context serves only to collect
        // error lines.
        StopAt context(100);
        context.setShowErrors(true);
        const auto r = ExportToXml(doc, dir.file("out.xml"), o, {}, context);
        EXPECT_EQ(r.outcome, XmlExportOutcome::Written);
        EXPECT_EQ(r.failedRecords, 1u);
        EXPECT_EQ(context.errors, std::vector<std::string>{"Row 3: short"});
        const auto lines = linesOf(readFile(dir.file("out.xml")));
        // Five lines from the end is the first record, so body[1] is the short record and body[2]
        // the long one.
        const auto body = lines.end() - 5;
        if (attributes) {
            EXPECT_EQ(body[1], "<Row a=\"short\" b=\"\" c=\"\"/>");
            EXPECT_EQ(body[2], "<Row a=\"4\" b=\"5\" c=\"6\"/>");  // the extra field is left out
        } else {
            EXPECT_EQ(body[1], "<Row><a>short</a><b></b><c></c></Row>");
        }
    }
}

TEST(ExportToXml, StopKeepsWhatWasWritten) {
    TempDir dir;
    const CsvDocument doc = loadDocument(dir, "1\n2\n3\n4\n", ",", false);
    // Stopping at 2 of 4 records keeps the file, which ends at the second record without the
    // root's closing tag.
    StopAt context(2);
    XmlExportOptions o;
    o.recordOnOneLine = true;
    const auto r = ExportToXml(doc, dir.file("out.xml"), o, {}, context);
    EXPECT_EQ(r.outcome, XmlExportOutcome::Stopped);
    EXPECT_EQ(r.recordsWritten, 2u);
    const auto lines = linesOf(readFile(dir.file("out.xml")));
    EXPECT_EQ(lines.back(), "<Row><Column0>2</Column0></Row>");
}

TEST(ExportToXml, Failures) {
    TempDir dir;
    const CsvDocument doc = loadDocument(dir, "1\n2\n", ",", false);
    XmlExportOptions o;
    o.charset = "ISO-8859-12";  // offered by the list, known to no one
    // A name no converter knows and a misspelt one both give UnknownEncoding, and no file is
    // created.
    EXPECT_EQ(exportTo(doc, dir.file("a.xml"), o).outcome, XmlExportOutcome::UnknownEncoding);
    o.charset = "UTF 8";
    EXPECT_EQ(exportTo(doc, dir.file("a.xml"), o).outcome, XmlExportOutcome::UnknownEncoding);
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.xml")));

    o.charset = "UTF-8";
    const auto open = exportTo(doc, dir.file("missing/a.xml"), o);
    // The folder does not exist, so opening fails and error holds ENOENT.
    EXPECT_EQ(open.outcome, XmlExportOutcome::OpenFailed);
    EXPECT_EQ(open.error, ENOENT);

    // A disk that fills up: the incomplete file is removed, not left looking like an export.
    XmlExportRun run;
    // Every write fails with ENOSPC; deleteFailed being false and the missing file show that the
    // partial output was removed.
    run.write = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    const auto full = exportTo(doc, dir.file("full.xml"), o, run);
    EXPECT_EQ(full.outcome, XmlExportOutcome::WriteFailed);
    EXPECT_EQ(full.error, ENOSPC);
    EXPECT_FALSE(full.deleteFailed);
    EXPECT_FALSE(std::filesystem::exists(dir.file("full.xml")));
}

TEST(ExportToXml, EchoGetsEveryLine) {
    TempDir dir;
    const CsvDocument doc = loadDocument(dir, "x\n", ",", false);
    std::string echoed;
    XmlExportRun run;
    // Each echoed line arrives without its CR LF, so adding it back must rebuild the file byte for
    // byte.
    run.echo = [&](std::string_view line) { echoed.append(line).append("\r\n"); };
    XmlExportOptions o;
    o.useCharset = false;
    ASSERT_EQ(exportTo(doc, dir.file("out.xml"), o, run).outcome, XmlExportOutcome::Written);
    EXPECT_EQ(echoed, readFile(dir.file("out.xml")));
}

TEST(ExportToXml, CharactersInTheDeclaredEncoding) {
    TempDir dir;
    const Encoding cp1252 = *Encoding::codePage(1252);
    // e acute and the euro sign in Windows-1252.
    const CsvDocument doc = loadDocument(dir, "caf\xe9 \x80\n", ",", false);
    struct Case {
        const char* charset;
        bool translate;
        const char* value;
    };
    // ISO-8859-15 has the euro as a byte of its own, and windows-1250 shares both bytes with 1252.
    // UTF-8 writes both letters as multi-byte sequences, while ISO-8859-5 holds neither, so both
    // become references. translateChars turns é into a reference even though Latin-1 holds it.
    const Case cases[] = {
        {"ISO-8859-1", false, "caf\xe9 &#8364;"},  // Latin-1 has no euro sign
        {"ISO-8859-15", false, "caf\xe9 \xa4"},
        {"windows-1250", false, "caf\xe9 \x80"},
        {"UTF-8", false, "caf\xc3\xa9 \xe2\x82\xac"},
        {"ISO-8859-1", true, "caf&#233; &#8364;"},
        {"ISO-8859-5", false, "caf&#233; &#8364;"},
    };
    for (const auto& c : cases) {
        XmlExportOptions o;
        o.charset = c.charset;
        o.translateChars = c.translate;
        o.recordOnOneLine = true;
        XmlExportRun run;
        // display tells the export that the document's bytes are Windows-1252, the code page they
        // are converted from.
        run.display = cp1252;
        ASSERT_EQ(exportTo(doc, dir.file("out.xml"), o, run).outcome, XmlExportOutcome::Written);
        const auto lines = linesOf(readFile(dir.file("out.xml")));
        EXPECT_EQ(lines[6], std::string("<Row><Column0>") + c.value + "</Column0></Row>") << c.charset;
    }
}

// Every file of a table of documents, in every shape and encoding, is read by
// xmllint, validated against its DTD, and gives back the text of its fields.
TEST(ExportToXml, XmllintReadsEveryExport) {
    // Without xmllint the test is skipped rather than failed.
    if (shell("xmllint --version").first != 0)
        GTEST_SKIP() << "xmllint is not installed (scripts/install-deps installs libxml2-utils)";
    TempDir dir;
    struct Document {
        const char* name;
        const char* bytes;
        int codePage;  // 0: UTF-8
        bool captions;
        const char* firstValue;  // the first field as UTF-8, as an XML reader gives it back
    };
    // The documents cover names that need changing or making unique, markup and control
    // characters, short records, code page 1252 input, multi-byte UTF-8, bytes that are not UTF-8,
    // and captions only. firstValue is what xmllint must give back for the first field; it is
    // empty for the captions-only file, which has no record.
    const Document documents[] = {
        {"odd captions", "1st Name;a-b/c;%%%;caf\xc3\xa9;x;x;Row;Document\r\nv;;w\r\n", 0, true, "v"},
        {"markup", "\"Tom & \"\"Jerry\"\" <x> 'y'\";\x01\t\x7f\r\n", 0, false, "Tom & \"Jerry\" <x> 'y'"},
        {"short records", "a;b;c\r\n1\r\n;;\r\n", 0, true, "1"},
        {"cp1252", "\x80 caf\xe9;\x9c\r\n", 1252, false, "\xe2\x82\xac caf\xc3\xa9"},
        {"utf8", "\xe6\x97\xa5\xe6\x9c\xac;Stra\xc3\x9f" "e;\xf0\x9f\x98\x80\r\n", 0, false, "\xe6\x97\xa5\xe6\x9c\xac"},
        {"not utf8", "a\xff\xfe;\xef\xbf\xbf\r\n", 0, false, "a\xef\xbf\xbd\xef\xbf\xbd"},
        {"captions only", "a;b\r\n", 0, true, ""},
    };
    // An empty name writes no encoding declaration.
    const char* charsets[] = {"", "ISO-8859-1", "ISO-8859-15", "EUC_JP", "Shift_JIS", "ISO-2022-JP",
                              "windows-1250", "UTF-8", "UTF-16"};
    // Files are written first and read by one xmllint run per kind, in the order written.
    std::string valid, wellFormed, elementFiles, attributeFiles;
    std::string elementValues, attributeValues;
    int n = 0;
    for (const auto& d : documents) {
        const CsvDocument doc = loadDocument(dir, d.bytes, ";", d.captions);
        XmlExportRun run;
        if (d.codePage)
            run.display = *Encoding::codePage(d.codePage);
        for (const char* charset : charsets)
            for (int shape = 0; shape < 8; ++shape)
                for (bool dtd : {true, false}) {
                    XmlExportOptions o;
                    o.useCharset = *charset != 0;
                    o.charset = charset;
                    o.useColumnNames = true;
                    o.recordOnOneLine = shape & 1;
                    o.valuesAsAttributes = shape & 2;
                    o.translateChars = shape & 4;
                    o.withDtd = dtd;
                    const std::string path = dir.file(std::string(d.name) + "." + (*charset ? charset : "none") +
                                                      "." + std::to_string(shape) + (dtd ? ".dtd" : "") + ".xml");
                    ASSERT_EQ(exportTo(doc, path, o, run).outcome, XmlExportOutcome::Written) << path;
                    // Single quotes keep each path one word for the shell.
                    const std::string quoted = " '" + path + "'";
                    (dtd ? valid : wellFormed) += quoted;
                    // Files with a first value join the element or attribute XPath run. That value
                    // is added as one line of the expected output, in the same order as the files.
                    if (*d.firstValue) {
                        (o.valuesAsAttributes ? attributeFiles : elementFiles) += quoted;
                        (o.valuesAsAttributes ? attributeValues : elementValues) += std::string(d.firstValue) + "\n";
                    }
                    ++n;
                }
    }
    // 7 documents, 9 charsets, 8 shapes, each with and without a DTD: 1008 files.
    EXPECT_EQ(n, 7 * 9 * 8 * 2);
    // Files with a DTD are validated against it; the others are only checked to be well-formed.
    const auto validRun = shell("xmllint --valid --noout" + valid);
    EXPECT_EQ(validRun.first, 0) << validRun.second;
    const auto wellFormedRun = shell("xmllint --noout" + wellFormed);
    EXPECT_EQ(wellFormedRun.first, 0) << wellFormedRun.second;
    // The XPath takes, as a string, the first child of the first Row, or the first attribute in
    // the attribute files.
    EXPECT_EQ(shell("xmllint --xpath 'string(/Document/Row[1]/*[1])'" + elementFiles).second, elementValues);
    EXPECT_EQ(shell("xmllint --xpath 'string(/Document/Row[1]/@*[1])'" + attributeFiles).second, attributeValues);
}

}  // namespace
}  // namespace rivel
