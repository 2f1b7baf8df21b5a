#include "ui/column_sizing.h"

#include <algorithm>
#include <array>

#include "core/new_csv.h"

namespace rivel::ui {

ColumnSizes MeasureColumnWidths(const CsvDocument& doc, const QFontMetrics& metrics,
                                const std::function<QString(std::string_view)>& decode,
                                OperationContext& context) {
    ColumnSizes sizes;
    const std::size_t columns = doc.ColumnCount;
    std::vector<int> widest(columns, -1);
    std::array<int, 128> ascii{};
    for (int c = 32; c < 127; ++c)
        ascii[std::size_t(c)] = metrics.horizontalAdvance(QChar(c));
    const int widestChar = std::max(metrics.maxWidth(), *std::max_element(ascii.begin(), ascii.end()));

    // Per column: the widest measured text, and the table sum of the widest
    // plain text. A plain text whose sum is no larger is taken as no wider
    // (kerning moves a text by a pixel at most), so equal texts such as the
    // numbers of a column are measured once, not once a row.
    std::vector<int> widestSum(columns, -1);
    NewCSV split;
    split.setSeparator(doc.Separator);
    const std::size_t total = doc.Records.size();
    for (std::size_t row = 0; row < total; ++row) {
        if (context.tick(row, total)) {
            sizes.stopped = true;
            return sizes;
        }
        split.split(doc.Records[row]);
        const std::size_t fields = std::min(columns, split.fieldCount());
        for (std::size_t c = 0; c < fields; ++c) {
            const std::string_view field = split.field(c);
            int& best = widest[c];
            if (best >= 0 && int(field.size()) * widestChar <= best)
                continue;  // cannot be wider
            int sum = 0;
            bool plain = true;
            for (unsigned char ch : field) {
                if (ch >= 127 || ch < 32) {
                    plain = false;
                    break;
                }
                sum += ascii[ch];
            }
            if (plain) {
                if (sum <= widestSum[c])
                    continue;
                widestSum[c] = sum;
            }
            best = std::max(best, metrics.horizontalAdvance(decode(field)));
        }
    }
    sizes.widths.resize(columns, -1);
    for (std::size_t c = 0; c < columns; ++c)
        if (widest[c] >= 0)
            sizes.widths[c] = widest[c] + 20;
    return sizes;
}

}  // namespace rivel::ui
