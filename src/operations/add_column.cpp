#include <charconv>
#include <climits>

#include "operations/column_structure.h"

namespace rivel {

namespace {

// A whole number as the increment box takes it: an optional sign and digits,
// within the range of a 32-bit integer. Empty is no number.
std::optional<long long> wholeNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < INT_MIN || n > INT_MAX)
        return std::nullopt;
    return n;
}

}  // namespace

AddColumnResult AddColumn(CsvDocument& doc, const AddColumnOptions& options, const QuoteSettings& quote,
                          OperationContext& context) {
    AddColumnResult result;
    std::optional<long long> running;
    if (options.increment) {
        running = wholeNumber(options.value);
        result.incrementDropped = !running;
    }
    const bool hasCaption = !trimControls(options.caption).empty();
    result.caption = hasCaption ? options.caption : "Column " + std::to_string(doc.ColumnCount + 1);

    const std::string separator = doc.Separator;
    // Row r gets the start value plus one step for every numbered row up to it
    // (the caption row is not numbered), so each record's number follows from its row.
    const long long firstNumbered = hasCaption ? 1 : 0;
    const LineRule append = [&](std::size_t row, std::string_view line, std::string& out) {
        out.append(line);
        out.append(separator);
        if (row == 0 && hasCaption) {
            QuoteField(options.caption, separator, quote, out);
        } else if (running) {
            // 64 bits: a long run of numbers never wraps
            const long long number = *running + options.step * (static_cast<long long>(row) + 1 - firstNumbered);
            QuoteField(std::to_string(number), separator, quote, out);
        } else if (!options.value.empty()) {
            QuoteField(options.value, separator, quote, out);
        }
        return true;
    };
    InPlaceOptions in;
    in.clearsErrorList = false;
    in.ruleAppends = true;
    static_cast<RewriteResult&>(result) = RewriteInPlace(doc, in, append, context);
    result.columnsChanged = true;
    if (!result.stopped) {
        // The columns are not set up from record 0 here, so the typed caption
        // stays the new column's header. (A stop has set them up by its undo.)
        doc.ColumnCaptions.push_back(result.caption);
        doc.ColumnCount = doc.ColumnCaptions.size();
        doc.observer().columnsSetUp();
    }
    return result;
}

AddRowNumbersResult AddRowNumbers(CsvDocument& doc, const std::string& columnName, const std::string& captionText,
                                  const QuoteSettings& quote, OperationContext& context) {
    AddRowNumbersResult result;
    AddColumnOptions add;
    add.value = "0";
    add.caption = columnName.empty() ? captionText : columnName;
    add.increment = true;
    add.step = 1;
    result.added = AddColumn(doc, add, quote, context);
    // A stopped add was undone: its last column is an old one, which must stay where it is.
    if (result.added.stopped || doc.ColumnCount <= 1)
        return result;
    const std::size_t last = doc.ColumnCount - 1;
    FieldMap map = IdentityMap(last);
    map.insert(map.begin(), std::ptrdiff_t(last));
    result.moved = RebuildAside(doc, map, quote, context);
    return result;
}

}  // namespace rivel
