/*
 * Writes a CSV document's records as an XML file in a chosen character encoding. Names are made
 * first. The file is then opened, and the prolog, comments and optional DTD go through a line
 * helper. Each record, split into fields by NewCSV, is built into one string, which the target
 * encoding converts into XmlFile's buffer. XmlFile writes that buffer to the descriptor once it
 * passes 1 MiB and at the end, keeping the errno of the failed write. A stop request leaves the
 * partial file in place, while a failed write or close removes it.
 */
#include "convert/xml_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <set>

#include "convert/xml_output_encoding.h"
#include "convert/xml_text.h"
#include "core/new_csv.h"

namespace rivel {

namespace {

// Buffered writes to the XML file; the first failure is kept and ends the export.
class XmlFile {
public:
    // write_ is held by reference, so the function passed in must outlive this object. An empty
    // function means ::write is used.
    XmlFile(int fd, const std::function<ssize_t(int, const void*, std::size_t)>& write) : fd_(fd), write_(write) {
        // Room beyond the flush threshold lets the record that crosses it be appended, usually
        // without the buffer growing.
        buffer_.reserve(kFlushAt + 65536);
    }
    std::string& buffer() { return buffer_; }
    // Below 1 MiB nothing is written and the result is true.
    bool flushIfFull() { return buffer_.size() < kFlushAt || flush(); }
    bool flush() {
        const char* p = buffer_.data();
        std::size_t n = buffer_.size();
        while (n > 0) {
            const ssize_t w = write_ ? write_(fd_, p, n) : ::write(fd_, p, n);
            // An interrupted write is retried with the same range.
            if (w < 0 && errno == EINTR)
                continue;
            // A write reporting 0 bytes would otherwise loop forever, so it is treated as a full
            // disk.
            if (w <= 0) {
                error_ = w < 0 ? errno : ENOSPC;
                return false;
            }
            // Partial writes advance through the buffer until all of it is out, and the buffer is
            // cleared only after that.
            p += w;
            n -= std::size_t(w);
        }
        buffer_.clear();
        return true;
    }
    int error() const { return error_; }

private:
    static constexpr std::size_t kFlushAt = std::size_t(1) << 20;
    int fd_;
    const std::function<ssize_t(int, const void*, std::size_t)>& write_;
    std::string buffer_;
    int error_ = 0;
};

// Drops the characters `target` cannot write and makes the rest start like a name.
std::string fitName(const std::string& name, XmlOutputEncoding& target) {
    // A UTF-8 target can hold every character, so the name is returned untouched.
    if (target.isUtf8())
        return name;
    const std::u32string chars = Encoding::utf8().decode(name);
    std::string kept;
    for (char32_t c : chars)
        if (target.canWrite(c))
            AppendUtf8(kept, c);
    // Dropping characters can leave a start that no name may have, so the remainder is made a name
    // again. An empty result lets the caller fall back to its default.
    return MakeXmlName(kept);
}

}  // namespace

const std::vector<std::string>& DefaultXmlCharsets() {
    static const std::vector<std::string> list = {
        "ISO-8859-1",  "ISO-8859-2",  "ISO-8859-3",  "ISO-8859-4",  "ISO-8859-5",   "ISO-8859-6",  "ISO-8859-7",
        "ISO-8859-8",  "ISO-8859-9",  "ISO-8859-10", "ISO-8859-11", "ISO-8859-12",  "ISO-8859-13", "ISO-8859-14",
        "ISO-8859-15", "EUC_JP",      "Shift_JIS",   "ISO-2022-JP", "windows-1250", "UTF-8",       "UTF-16"};
    return list;
}

XmlNames MakeXmlNames(const CsvDocument& doc, const XmlExportOptions& options, const Encoding& display,
                      XmlOutputEncoding& target) {
    XmlNames names;
    auto typed = [&](const std::string& text, const char* fallback) {
        std::string name = fitName(MakeXmlName(text), target);
        return name.empty() ? std::string(fallback) : name;
    };
    names.root = typed(options.root, "Document");
    names.record = typed(options.record, "Row");
    // Root and record must differ, so if both are "Row" the record becomes "Row_1".
    if (names.record == names.root)
        names.record += "_1";

    std::set<std::string> taken;
    // Attributes do not share the element names' space, so only child elements reserve the root
    // and record names.
    if (!options.valuesAsAttributes)
        taken = {names.root, names.record};
    const bool captions = doc.UseStartRowAsCaptions && options.useColumnNames;
    for (std::size_t j = 0; j < doc.ColumnCount; ++j) {
        const std::string index = std::to_string(j);
        std::string name;
        if (captions && j < doc.ColumnCaptions.size())
            name = fitName(MakeXmlName(doc.ColumnCaptions[j], display), target);
        if (name.empty())
            name = "Column" + index;
        // A duplicate gets "_" plus its index until the name is free. A second "Name" at index 3
        // becomes "Name_3", and "Name_3_3" if that is taken too.
        while (taken.count(name))
            name += "_" + index;
        taken.insert(name);
        names.fields.push_back(std::move(name));
    }
    return names;
}

std::string XmlTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // strftime returns the length written, or 0 when the buffer is too small, so the string holds
    // exactly the formatted text.
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local));
}

XmlExportResult ExportToXml(const CsvDocument& doc, const std::string& path, const XmlExportOptions& options,
                            const XmlExportRun& run, OperationContext& context) {
    XmlExportResult result;
    // Errors and a stop left from an earlier run are cleared so that they neither mark nor end
    // this one.
    context.clearErrorList();
    context.clearStop();

    std::optional<XmlOutputEncoding> target =
        options.useCharset ? XmlOutputEncoding::named(options.charset) : XmlOutputEncoding();
    // An encoding that cannot be resolved ends the export before the file is opened or truncated.
    if (!target) {
        result.outcome = XmlExportOutcome::UnknownEncoding;
        return result;
    }
    const XmlNames names = MakeXmlNames(doc, options, run.display, *target);
    const std::string& R = names.root;
    const std::string& E = names.record;

    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        result.error = errno;
        result.outcome = XmlExportOutcome::OpenFailed;
        return result;
    }
    XmlFile file(fd, run.write);
    std::string& out = file.buffer();
    // Whatever the encoding places at the start of a file comes before the prolog.
    out.append(target->start());

    using Unwritable = XmlOutputEncoding::Unwritable;
    // echo gets the UTF-8 line before conversion. The encoding then receives the line and CR LF,
    // and the buffer is flushed once it is full.
    auto line = [&](std::string_view text, Unwritable unwritable = Unwritable::Reference) {
        if (run.echo)
            run.echo(text);
        target->append(text, out, unwritable);
        target->append("\r\n", out);
        return file.flushIfFull();
    };
    // Closes the descriptor and deletes the incomplete file, recording whether the delete failed.
    auto fail = [&](XmlExportOutcome outcome, int error) {
        result.outcome = outcome;
        result.error = error;
        ::close(fd);
        result.deleteFailed = ::unlink(path.c_str()) != 0;
        return result;
    };

    const std::size_t total = doc.Records.size();
    // A caption row is not a record, so it is left out of both the count and the loop.
    const std::size_t first = doc.UseStartRowAsCaptions ? 1 : 0;
    const std::size_t count = total > first ? total - first : 0;

    // The comment lines use Unwritable::Question because character references are not recognised
    // inside XML comments. A file name character the encoding cannot hold therefore becomes "?"
    // there.
    bool ok = line(options.useCharset
                       ? "<?xml version=\"1.0\" encoding=\"" + options.charset + "\" standalone=\"yes\"?>"
                       : "<?xml version=\"1.0\" standalone=\"yes\"?>") &&
              line("<!-- Source File: " + XmlCommentText(doc.FileName) + " -->", Unwritable::Question) &&
              line("<!-- Number of Records: " + std::to_string(count) + " -->") &&
              line("<!-- Created with: Rivel 2.0.1, at: " + XmlCommentText(run.createdAt) + " -->",
                   Unwritable::Question);
    if (ok && options.withDtd) {
        // The source attribute is declared required because the root start tag written below
        // always carries it.
        ok = line("<!-- Start of the internal DTD -->") && line("<!DOCTYPE " + R + "[") &&
             // A root without records must be allowed to be empty.
             line("   <!ELEMENT " + R + " (" + E + ")" + (count > 0 ? "+" : "*") + ">") &&
             line("   <!ATTLIST " + R + " source CDATA #REQUIRED>");
        // For child elements, every field is declared in order. This matches the body, which
        // writes every field even when a record lacks it.
        if (!options.valuesAsAttributes) {
            std::string children;
            for (const auto& n : names.fields)
                children += (children.empty() ? "" : ",") + n;
            ok = ok && line("   <!ELEMENT " + E + " (" + children + ")>");
            for (const auto& n : names.fields)
                ok = ok && line("   <!ELEMENT " + n + " (#PCDATA)>");
        } else {
            ok = ok && line("   <!ELEMENT " + E + " EMPTY>");
            for (const auto& n : names.fields)
                ok = ok && line("   <!ATTLIST " + E + " " + n + " CDATA #IMPLIED>");
        }
        ok = ok && line("   ]>");
    }
    ok = ok && line("<!-- Start of the body -->") &&
         line("<" + R + " source=\"" + EscapeXmlText(doc.FileName, options.translateChars) + "\">");

    // Each field is written between a fixed opening and closing text; a record's
    // lines are built in one piece (CR LF between them) and converted at once.
    const bool oneLine = options.recordOnOneLine;
    const bool attributes = options.valuesAsAttributes;
    const std::string indent = oneLine ? "" : "      ";
    const std::string lineEnd = oneLine ? "" : "\r\n";
    std::vector<std::string> opening, closing;
    for (const auto& n : names.fields) {
        opening.push_back(attributes ? (oneLine ? " " : indent) + n + "=\"" : indent + "<" + n + ">");
        closing.push_back((attributes ? "\"" : "</" + n + ">") + lineEnd);
    }
    // Trace with attributes over several lines: "   <Row" plus CR LF, then one "      Column0="a""
    // line per field, then "   />" and a blank line. On one line with child elements it is
    // "<Row><Column0>a</Column0></Row>".
    const std::string recordStart = oneLine ? "<" + E + (attributes ? "" : ">") : "   <" + E + (attributes ? "" : ">") + "\r\n";
    const std::string recordEnd = oneLine ? (attributes ? "/>\r\n" : "</" + E + ">\r\n")
                                          : (attributes ? "   />\r\n\r\n" : "   </" + E + ">\r\n\r\n");
    auto record = [&](const std::string& text) {
        if (run.echo)
            for (std::size_t pos = 0; pos < text.size();) {
                const std::size_t end = text.find("\r\n", pos);
                run.echo(std::string_view(text).substr(pos, end - pos));
                pos = end + 2;
            }
        target->append(text, out);
        return file.flushIfFull();
    };

    NewCSV split;
    split.setSeparator(doc.Separator);
    std::string text;
    for (std::size_t i = first; ok && i < total; ++i) {
        // tick returning true means a stop. Unlike a failure, the file is flushed and kept rather
        // than deleted.
        if (context.tick(i, total)) {
            // What was written so far stays, without the root's end tag.
            if (!file.flush())
                return fail(XmlExportOutcome::WriteFailed, file.error());
            result.outcome = XmlExportOutcome::Stopped;
            if (::close(fd) != 0) {
                result.outcome = XmlExportOutcome::CloseFailed;
                result.error = errno;
            }
            return result;
        }
        // Inside the loop, `line` names the record text and hides the line-writing lambda.
        const std::string_view line = doc.Records[i];
        split.split(line);
        const std::size_t have = split.fieldCount();
        // A short record is still written, padded below, and reported as i + 1. Fields beyond the
        // column count are not written.
        if (have < names.fields.size()) {
            ++result.failedRecords;
            context.addErrorLine(i + 1, line);
        }
        text = recordStart;
        for (std::size_t j = 0; j < names.fields.size(); ++j) {
            text += opening[j];
            // A field the record lacks is written empty; an empty field it has is "_".
            if (j < have) {
                const std::string_view f = split.field(j);
                if (f.empty())
                    text += '_';
                else
                    AppendEscapedXmlText(text, f, options.translateChars, run.display);
            }
            text += closing[j];
        }
        text += recordEnd;
        // A failed flush ends the loop through its condition, and recordsWritten counts only
        // records accepted into the buffer.
        ok = record(text);
        if (ok)
            ++result.recordsWritten;
    }
    // The end tag and the final flush run only if everything before them succeeded.
    ok = ok && line("</" + R + ">") && line("<!-- End of the body -->") && file.flush();
    if (!ok)
        return fail(XmlExportOutcome::WriteFailed, file.error());
    // A failed close is handled like a failed write, and the file is deleted.
    if (::close(fd) != 0) {
        result.outcome = XmlExportOutcome::CloseFailed;
        result.error = errno;
        result.deleteFailed = ::unlink(path.c_str()) != 0;
        return result;
    }
    result.outcome = XmlExportOutcome::Written;
    return result;
}

}  // namespace rivel
