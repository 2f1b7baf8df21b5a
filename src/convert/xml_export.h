#pragma once
// Writing the open document as an XML file: a prolog, three comments, an
// optional internal DTD, a root element that names the source file and one
// element per record, whose fields are child elements or attributes.
//
// The file is always XML: names are made valid and unique, every field is
// escaped, a record with fewer fields than columns is still closed, and the
// text is written in the encoding the prolog declares.
#include <cstddef>
#include <functional>
#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

#include "core/document.h"
#include "core/encoding.h"
#include "core/operation_context.h"

namespace rivel {

// The settings of the XML page (section "xml" of the settings file).
struct XmlExportOptions {
    std::string root = "Document";
    std::string record = "Row";
    bool withDtd = false;          // "With !DOCTYPE"
    bool useColumnNames = false;   // "Use Column Names" (with captions from the start row)
    bool useCharset = true;        // "Use selected Charset": declare `charset` in the prolog
    std::string charset = "ISO-8859-1";
    bool translateChars = false;   // characters above 127 as references
    bool recordOnOneLine = false;  // "Record on one Line"
    bool valuesAsAttributes = false;  // "Column Values as Attributes"
};

// The encodings the page offers when its list is empty, in this order.
const std::vector<std::string>& DefaultXmlCharsets();

// The names an export uses, valid XML names: `root` and `record` as typed,
// made valid like a caption ("My Rows" gives "My_Rows"; nothing left gives
// "Document" / "Row"); the field names from the captions (with `useCaptions`) or
// "Column0", "Column1", ...; an empty name is "Column" + its index, and a name
// used twice (or, for child elements, equal to the root or record name) gets
// "_" + its index. Characters the file's encoding cannot hold are left out.
struct XmlNames {
    std::string root, record;
    std::vector<std::string> fields;
};
class XmlOutputEncoding;
XmlNames MakeXmlNames(const CsvDocument& doc, const XmlExportOptions& options, const Encoding& display,
                      XmlOutputEncoding& target);

enum class XmlExportOutcome {
    Written,
    Stopped,          // "Stopped by user": the file keeps the records written so far
    UnknownEncoding,  // the declared encoding cannot be written: nothing written
    OpenFailed,       // "Cannot open XML file"
    WriteFailed,      // a write failed: the incomplete file was deleted
    CloseFailed,      // "Cannot close XML file": the incomplete file was deleted
};

struct XmlExportResult {
    XmlExportOutcome outcome = XmlExportOutcome::OpenFailed;
    int error = 0;                    // errno of a failed open, write or close
    bool deleteFailed = false;        // "Cannot delete XML file" after a failed write or close
    std::size_t recordsWritten = 0;
    std::size_t failedRecords = 0;    // records with fewer fields than columns
};

// `createdAt` is the date and time for the "Created with" comment; `echo`, when
// set, gets every line written (as UTF-8, without its line end).
struct XmlExportRun {
    Encoding display = Encoding::utf8();
    std::string createdAt;
    std::function<void(std::string_view line)> echo;
    // Where the bytes go; ::write unless a test injects a failing disk.
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
};

// Writes `doc` to `path`. A record with fewer fields than columns is written
// with its missing fields empty and listed in the context's error list. Never
// changes the document.
XmlExportResult ExportToXml(const CsvDocument& doc, const std::string& path, const XmlExportOptions& options,
                            const XmlExportRun& run, OperationContext& context);

// The local date and time as the "Created with" comment shows it when no window gives one.
std::string XmlTimestamp();

}  // namespace rivel
