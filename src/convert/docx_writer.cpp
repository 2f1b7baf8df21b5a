// .docx: a zip (libzip) with the WordprocessingML parts of one document that
// holds a table, the header row repeated on every page.
#include <zip.h>

#include <cstdio>

#include "convert/export_formats.h"
#include "convert/typed_values.h"
#include "convert/export_xml_text.h"

namespace rivel {

namespace {

// A sheet with more columns than this, or with none, makes WriteDocx fail before it writes
// anything.
constexpr std::size_t kMaxWordColumns = 63;

// Content types for the package: defaults for .rels and .xml parts, and overrides naming the main
// document and the extended properties.
const char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
    R"(</Types>)";

// Package relationships that point a reader at word/document.xml and docProps/app.xml.
const char kRelations[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)"
    R"(</Relationships>)";

// Shared by all six table borders: a single gray line, with w:sz in eighths of a point.
const char kBorder[] = R"(w:val="single" w:sz="4" w:space="0" w:color="808080")";

// One cell's text as runs: line breaks become <w:br/>, tabs <w:tab/>.
bool appendRuns(std::string_view text, bool bold, std::string& out) {
    // Each cell's text is one run, bold for header cells; AppendXmlText refusing a stretch makes
    // the whole call return false.
    out += bold ? "<w:r><w:rPr><w:b/></w:rPr>" : "<w:r>";
    std::size_t start = 0;
    // The loop goes one past the end so that the last stretch of text is flushed as well.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != '\n' && text[i] != '\r' && text[i] != '\t')
            continue;
        if (i > start) {
            out += "<w:t xml:space=\"preserve\">";
            if (!AppendXmlText(text.substr(start, i - start), out))
                return false;
            out += "</w:t>";
        }
        // A tab becomes w:tab and a CR or LF becomes w:br, except an LF right after a CR, so
        // "a\r\nb" gives a, one break, then b.
        if (!end) {
            if (text[i] == '\t')
                out += "<w:tab/>";
            else if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r'))
                out += "<w:br/>";
        }
        start = i + 1;
    }
    out += "</w:r>";
    return true;
}

}  // namespace

// Builds document.xml in memory, spilling it to a temporary file, then zips it with three fixed
// parts under a temporary name that WriteThroughTemporary renames into place.
ExportResult WriteDocx(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    const auto& columns = sheet.columns();
    if (columns.empty() || columns.size() > kMaxWordColumns)
        return ExportResult::failure(std::to_string(columns.size()) + " columns: a Word table holds 1 to " +
                                     std::to_string(kMaxWordColumns));
    // The C library removes a tmpfile when it is closed; the paths below either close it
    // themselves or leave it to libzip.
    FILE* body = std::tmpfile();
    if (!body)
        return ExportResult::failure("Cannot create a temporary file");
    std::string xml =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:tbl><w:tblPr>)"
        R"(<w:tblW w:w="0" w:type="auto"/><w:tblBorders>)";
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        xml += std::string("<w:") + side + " " + kBorder + "/>";
    xml += "</w:tblBorders></w:tblPr><w:tblGrid>";
    // 9000 twips are shared evenly by integer division, so 7 columns get 1285 each.
    const int width = int(9000 / columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
        xml += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
    xml += "</w:tblGrid>";
    std::size_t row = 0;
    std::string text;
    ExportResult result = ForEachRow(sheet, context, [&](const std::vector<Cell>& cells, bool header, std::string& problem) {
        ++row;
        // w:tblHeader makes Word repeat the row at the top of each page; only Columnar sheets
        // visit a header row.
        xml += header ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Cell& cell = cells[c];
            xml += "<w:tc><w:p>";
            // Only Integer, Float and Currency count here, so a Boolean false is still written.
            const bool zero = (cell.kind == CellKind::Integer || cell.kind == CellKind::Float ||
                               cell.kind == CellKind::Currency) && cell.number == 0;
            if (cell.kind != CellKind::Empty && !zero) {  // zero values stay blank
                text.clear();
                AppendDisplayText(cell, text);
                if (!appendRuns(text, header, xml)) {
                    problem = CellPlace(row, c + 1) + ": a control character a document cannot hold";
                    return false;
                }
            }
            xml += "</w:p></w:tc>";
        }
        xml += "</w:tr>";
        // Past 1 MiB (1048576 bytes) the buffered XML goes to the temporary file, so memory stays
        // bounded on large sheets; write errors surface at the ferror check after the loop.
        if (xml.size() > (1u << 20)) {
            std::fwrite(xml.data(), 1, xml.size(), body);
            xml.clear();
        }
        return true;
    });
    if (!result.ok) {
        std::fclose(body);
        return result;
    }
    // After the table come an empty paragraph and an A4 landscape section (16838 by 11906 twips)
    // with 1134-twip margins.
    xml += R"(</w:tbl><w:p/><w:sectPr><w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/>)"
           R"(<w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" w:header="0" w:footer="0" w:gutter="0"/>)"
           R"(</w:sectPr></w:body></w:document>)";
    std::fwrite(xml.data(), 1, xml.size(), body);
    if (std::fflush(body) != 0 || std::ferror(body)) {
        std::fclose(body);
        return ExportResult::failure("Cannot write a temporary file");
    }
    // Rewound so the libzip file source reads document.xml from its start.
    std::rewind(body);
    std::string app = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                      R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Application>)";
    AppendXmlText(settings.generator, app);
    app += "</Application></Properties>";

    return WriteThroughTemporary(settings.path, [&](const std::string& path) {
        int error = 0;
        // ZIP_TRUNCATE empties any file already at the temporary name.
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive) {
            std::fclose(body);
            return ExportResult::failure("Cannot create " + settings.path);
        }
        // Buffer sources do not copy or free their data, so types, relations and app must outlive
        // zip_close, which they do as locals of this call and its caller.
        auto addBuffer = [&](const char* name, const std::string& data) {
            zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
            if (!source || zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) < 0) {
                zip_source_free(source);
                return false;
            }
            return true;
        };
        const std::string types = kContentTypes, relations = kRelations;
        // From here the file source owns body and closes it when freed, whether by
        // zip_source_free, zip_discard or zip_close.
        zip_source_t* document = zip_source_filep(archive, body, 0, -1);
        bool ok = addBuffer("[Content_Types].xml", types) && addBuffer("_rels/.rels", relations) &&
                  addBuffer("docProps/app.xml", app);
        // A source that zip_file_add refused stays with the caller, so it is freed here, which
        // also closes body; without a source, body is closed directly.
        if (!document || zip_file_add(archive, "word/document.xml", document, ZIP_FL_ENC_UTF_8) < 0) {
            if (document)
                zip_source_free(document);
            else
                std::fclose(body);
            ok = false;
        }
        if (!ok) {
            zip_discard(archive);
            return ExportResult::failure("Cannot write " + settings.path);
        }
        // libzip writes the archive only in zip_close; when that fails the archive is still open,
        // so its message is copied before zip_discard frees it.
        if (zip_close(archive) != 0) {
            const std::string why = zip_strerror(archive);
            zip_discard(archive);
            return ExportResult::failure("Cannot write " + settings.path + ": " + why);
        }
        // Carries the row count and flags from the row pass.
        return result;
    });
}

}  // namespace rivel
