#pragma once
// The widths "Size Columns" gives the grid's columns: the widest text of each
// column over all records, + 20 pixels.
//
// Each record is split once, and a field is measured in the font only when it
// may be wider than the widest text of its column so far: a field of n bytes is
// at most n times the font's widest character, and a plain-ASCII field is
// first summed from a table of character widths and measured only when its sum
// is the largest so far.
#include <QFontMetrics>
#include <QString>
#include <functional>
#include <string_view>
#include <vector>

#include "core/document.h"
#include "core/operation_context.h"

namespace rivel::ui {

struct ColumnSizes {
    std::vector<int> widths;  // per column; -1 where no record has the field
    bool stopped = false;     // the widths are then incomplete and not to be used
};

// `decode` turns field bytes into the text the grid shows.
//
// The records are split and filtered on every core (see RunRecords); the few
// fields that pass are measured on the calling thread in record order, so the
// widths are those of MeasureColumnWidthsOneByOne.
ColumnSizes MeasureColumnWidths(const CsvDocument& doc, const QFontMetrics& metrics,
                                const std::function<QString(std::string_view)>& decode,
                                OperationContext& context);

// The same rule as a plain loop over the records, kept as the reference the
// fast form is tested against.
ColumnSizes MeasureColumnWidthsOneByOne(const CsvDocument& doc, const QFontMetrics& metrics,
                                        const std::function<QString(std::string_view)>& decode,
                                        OperationContext& context);

}  // namespace rivel::ui
