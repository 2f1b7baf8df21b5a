#pragma once
// A document made from record lines, and a context that stops at a chosen record.
#include <string>
#include <vector>

#include "core/document.h"
#include "core/operation_context.h"

namespace rivel::test {

inline void openLines(CsvDocument& doc, const std::vector<std::string>& lines, const std::string& separator = ",") {
    doc.Records = RecordList::fromTexts(lines);
    doc.ChosenSeparator = separator;
    doc.SetUpColumns("/data/list.csv", doc.Records.empty() ? std::string_view() : doc.Records[0],
                     CsvDocument::Separators::FromGroup);
}

inline std::vector<std::string> lines(const CsvDocument& doc) { return doc.Records.toTexts(); }

// Yields at every record; requests a stop when record `stopAt` is reached
// (0: before the first record). Keeps the error list.
class StopAt : public OperationContext {
public:
    explicit StopAt(std::size_t stopAt = std::size_t(-1), bool showErrors = true)
        : OperationContext(true), stopAt_(stopAt) {
        setShowErrors(showErrors);
    }
    std::vector<std::string> errors;
    std::size_t clears = 0;

protected:
    void yield(std::size_t done, std::size_t) override {
        if (done == stopAt_)
            requestStop();
    }
    void errorLine(std::string line) override { errors.push_back(std::move(line)); }
    void clearErrors() override {
        errors.clear();
        ++clears;
    }

private:
    std::size_t stopAt_;
};

}  // namespace rivel::test
