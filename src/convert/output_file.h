#pragma once
// A file the hand-written formats write into: buffered, and every write error
// kept until close() reports it.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "convert/export_sheet.h"

namespace rivel {

class OutputFile {
public:
    explicit OutputFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~OutputFile() {
        if (file_)
            std::fclose(file_);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // Writes out what `text` gathered when it grew past a buffer's size, so
    // callers append to one string and call this once per row.
    void flushSome(std::string& text) {
        if (text.size() >= (1u << 16))
            flush(text);
    }
    void flush(std::string& text) {
        if (file_ && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
            failed_ = true;
        text.clear();
    }
    // Writes the rest of `text` and closes; false when anything failed.
    bool close(std::string& text) {
        flush(text);
        if (!file_)
            return false;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return closed && !failed_;
    }

private:
    std::FILE* file_;
    bool failed_ = false;
};

// The frame of the formats written by hand: `head`, then every row through
// `row(cells, isHeader, out, problem)` (which appends the row to `out`), then
// `tail`, into a temporary file renamed into place when all went well.
template <class Row>
ExportResult WriteTextExport(Sheet& sheet, const ExportSettings& settings, OperationContext& context,
                             std::string head, Row row, std::string_view tail) {
    return WriteThroughTemporary(settings.path, [&](const std::string& path) {
        OutputFile file(path);
        if (!file.isOpen())
            return ExportResult::failure("Cannot create " + settings.path);
        std::string out = std::move(head);
        ExportResult result = ForEachRow(sheet, context, [&](const std::vector<Cell>& cells, bool header, std::string& problem) {
            if (!row(cells, header, out, problem))
                return false;
            file.flushSome(out);
            return true;
        });
        out += tail;
        if (!file.close(out) && result.ok)
            return ExportResult::failure("Cannot write " + settings.path);
        return result;
    });
}

}  // namespace rivel
