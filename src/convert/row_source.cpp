/*
 * Turns records into UTF-8 cells for the exporters from two sources: the grid document's records,
 * split on its separator, and the lines of a file that TypedTableSource::open reads whole and
 * readRow parses as typed values. Both split a record with their own NewCSV, then convertFields
 * leaves ASCII fields of a UTF-8 source as views into the split bytes and converts the others into
 * one reused buffer. Because the splitter and the buffer are members, a row's cells point into
 * them and last only until the next readRow; TypedTableSource needs open before rowCount or
 * readRow.
 */
#include "convert/row_source.h"

#include <cstdint>
#include <cstring>

#include "convert/typed_values.h"
#include "files/load.h"

namespace rivel {

namespace {

// Eight bytes at a time: every cell of every row passes here.
bool isAscii(std::string_view s) {
    // The mask tests the top bit of all eight bytes at once, and memcpy reads the word without an
    // alignment demand; for 19 bytes two words cover 16 and the tail loop checks the last 3.
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

// Converts the fields of one record into `storage` and points the cells at it.
// Text that needs no conversion is not copied.
template <class Fill>
bool convertFields(std::size_t count, const Encoding& encoding, std::string& storage, std::vector<std::size_t>& ends,
                   std::vector<Cell>& cells, std::string& problem, std::size_t row, Fill field) {
    storage.clear();
    ends.assign(count, std::string::npos);
    for (std::size_t c = 0; c < count; ++c) {
        const std::string_view bytes = field(c);
        // Only a UTF-8 source lets an ASCII field stand as it is; in any other encoding it still
        // goes through the conversion, which copies it.
        if (encoding.isUtf8() && isAscii(bytes)) {
            cells[c].text = bytes;
            continue;
        }
        if (!AppendDisplayAsUtf8(bytes, encoding, storage)) {
            problem = CellPlace(row, c + 1) + ": a byte that is no character of the display encoding";
            return false;
        }
        ends[c] = storage.size();
    }
    // The views are made only after every field is appended, since an append can reallocate
    // storage and move earlier text. With fields "a", "é", "b", "ü" in a one-byte encoding the
    // ends are npos, 2, npos, 4, giving views storage[0,2) and [2,4).
    std::size_t start = 0;
    for (std::size_t c = 0; c < count; ++c) {
        if (ends[c] == std::string::npos)
            continue;
        cells[c].text = std::string_view(storage).substr(start, ends[c] - start);
        start = ends[c];
    }
    return true;
}

}  // namespace

std::string CellPlace(std::size_t row, std::size_t column) {
    return "Row " + std::to_string(row) + ", column " + std::to_string(column);
}

bool AppendDisplayAsUtf8(std::string_view bytes, const Encoding& encoding, std::string& out) {
    if (isAscii(bytes)) {
        out += bytes;
        return true;
    }
    // A decoded character from U+DC80 to U+DCFF is taken as the mark of a byte the encoding could
    // not decode, and fails the whole field.
    const std::u32string text = encoding.decode(bytes);
    for (char32_t c : text)
        if (c >= 0xDC80 && c <= 0xDCFF)
            return false;
    out += Encoding::utf8().encode(text);
    return true;
}

bool AppendInCodePage(std::string_view text, const Encoding& codePage, std::string& out) {
    if (isAscii(text)) {
        out += text;
        return true;
    }
    const std::u32string chars = Encoding::utf8().decode(text);
    const std::string bytes = codePage.encode(chars);
    // Decoding the encoded bytes again must give back the same characters; a character the code
    // page lacks does not survive that round trip.
    if (codePage.decode(bytes) != chars)
        return false;
    out += bytes;
    return true;
}

GridRowSource::GridRowSource(const CsvDocument& doc, Encoding encoding, std::optional<SelectedRows> rows)
    : doc_(doc), encoding_(encoding), rows_(std::move(rows)) {
    split_.setSeparator(doc.Separator);
    // The caption record is skipped only when no rows are selected, because selected rows are
    // record indexes of their own.
    first_ = doc.UseStartRowAsCaptions && !rows_ ? 1 : 0;
    for (std::size_t c = 0; c < doc.ColumnCount; ++c) {
        ExportColumn column;
        const std::string& caption = c < doc.ColumnCaptions.size() ? doc.ColumnCaptions[c] : std::string();
        if (!AppendDisplayAsUtf8(caption, encoding, column.name))
            column.name = Encoding::utf8().encode(encoding.decode(caption));
        columns_.push_back(std::move(column));
    }
}

std::size_t GridRowSource::rowCount() const {
    if (rows_)
        return rows_->size();
    // With only the caption record, or no records, there are no data rows rather than an unsigned
    // underflow.
    return doc_.Records.size() > first_ ? doc_.Records.size() - first_ : 0;
}

bool GridRowSource::readRow(std::size_t i, std::vector<Cell>& cells, std::string& problem) {
    const std::size_t record = rows_ ? (*rows_)[i] : i + first_;
    split_.split(doc_.Records[record]);
    const std::size_t have = split_.fieldCount();
    cells.assign(columns_.size(), Cell{});
    if (!convertFields(columns_.size(), encoding_, converted_, ends_, cells, problem, i + 1,
                       [&](std::size_t c) { return c < have ? split_.field(c) : std::string_view(); }))
        return false;
    for (Cell& cell : cells)
        cell.kind = cell.text.empty() ? CellKind::Empty : CellKind::Text;
    return true;
}

TypedTableSource::TypedTableSource(const std::vector<FieldDefinition>& fields, Encoding encoding)
    : fields_(fields), encoding_(encoding) {
    for (const FieldDefinition& field : fields) {
        ExportColumn column;
        if (!AppendDisplayAsUtf8(field.name, encoding, column.name))
            column.name = Encoding::utf8().encode(encoding.decode(field.name));
        column.type = field.effectiveType();
        column.width = column.type == FieldType::String ? field.effectiveWidth() : field.width > 0 ? field.width : 0;
        columns_.push_back(std::move(column));
    }
}

int TypedTableSource::open(const std::string& path, std::string_view separator, std::size_t headLines, bool header) {
    ReadLines read = readLines(path);
    if (read.error != 0)
        return read.error;
    lines_ = std::move(read.lines);
    split_.setSeparator(separator.substr(0, 1));
    // Clamped so rowCount cannot go below zero: a 2-line file with 3 head lines and a header gives
    // first_ 2 and no rows.
    first_ = std::min(lines_.size(), headLines + (header ? 1 : 0));
    return 0;
}

std::size_t TypedTableSource::rowCount() const {
    return rows_ ? rows_->size() : lines_.size() - first_;
}

bool TypedTableSource::readRow(std::size_t i, std::vector<Cell>& cells, std::string& problem) {
    // Selected rows here count from the first data line, not from the file's first line as in the
    // grid source.
    const std::size_t line = first_ + (rows_ ? (*rows_)[i] : i);
    if (line >= lines_.size()) {
        problem = "Row " + std::to_string(i + 1) + ": no such line in the file";
        return false;
    }
    split_.split(lines_[line]);
    const std::size_t have = split_.fieldCount();
    cells.assign(columns_.size(), Cell{});
    if (!convertFields(columns_.size(), encoding_, converted_, ends_, cells, problem, i + 1,
                       [&](std::size_t c) { return c < have ? split_.field(c) : std::string_view(); }))
        return false;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        Cell& cell = cells[c];
        const ExportColumn& column = columns_[c];
        if (!ReadTypedValue(cell.text, column.type, cell)) {
            problem = CellPlace(i + 1, c + 1) + ": \"" + std::string(cell.text) + "\" is no " +
                      FieldTypeName(column.type) + " value";
            return false;
        }
        if (cell.kind == CellKind::Text && column.width > 0) {
            // The width counts characters, not bytes: "héllo!" is 7 bytes but 6 characters, and
            // fails a field of width 5.
            const std::size_t length = Encoding::utf8().charCount(cell.text);
            if (length > std::size_t(column.width)) {
                problem = CellPlace(i + 1, c + 1) + ": " + std::to_string(length) + " characters, field \"" +
                          column.name + "\" holds " + std::to_string(column.width);
                return false;
            }
        }
    }
    return true;
}

int OpenDocumentTable(TypedTableSource& table, const CsvDocument& doc) {
    return table.open(doc.FileName, doc.Separator, doc.HeadLineCount, doc.UseStartRowAsCaptions);
}

}  // namespace rivel
