#pragma once
// Reading dates and times out of cell texts in a given field order and writing
// them again with a pattern ("dd-mm-yyyy hh:nn:ss"). ConvertDateCell is a pure
// function: the current date and the locale's names and separators are
// parameters. The command rewrites the chosen columns in place.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/document.h"
#include "core/operation_context.h"
#include "core/quoting.h"
#include "operations/rewrite.h"

namespace rivel {

enum class DateOrder { DMY, MDY, YMD };

// The locale data the pattern letters and the time reading use.
struct DateLocale {
    std::array<std::string, 12> shortMonths, longMonths;
    std::array<std::string, 7> shortDays, longDays;  // Sunday first
    std::string am = "AM", pm = "PM";
    std::string timeSeparator = ":";
    std::string decimalSeparator = ".";
    std::string dateSeparator = "/";          // "/" in a pattern when the cell has none
    std::string shortDateFormat = "m/d/yyyy";  // ddddd, and the date of c
    std::string shortTimeFormat = "h:nn ampm";   // t
    std::string longTimeFormat = "h:nn:ss ampm";  // tt, and the time of c

    static DateLocale english();
};

// The locale data of a system locale ("" for the user's environment); "C" and
// "POSIX" give the English set. None when the system does not have the locale.
std::optional<DateLocale> SystemDateLocale(const std::string& name);

struct CivilDate {
    int year = 0, month = 0, day = 0;
};

// The cell read in `order` and written with `pattern`; the text unchanged when
// it is neither a date (optionally followed by a time) nor a time alone.
std::string ConvertDateCell(std::string_view text, DateOrder order, std::string_view pattern, const CivilDate& today,
                            const DateLocale& locale);

inline constexpr const char* kSelectColumnForDates = "Please Select a Column to Operate on";

struct ChangeDateOptions {
    DateOrder order = DateOrder::DMY;
    std::string pattern = "yyyy-mm-dd";
    // AllColumns: every field of every record; CheckedColumns: the checked grid
    // positions, without the caption row when captions come from the start row.
    ColumnScope columns = ColumnScope::allColumns();
    CivilDate today;
    DateLocale locale = DateLocale::english();
};

RewriteResult ChangeDateFormat(CsvDocument& doc, const ChangeDateOptions& options, const QuoteSettings& quote,
                               OperationContext& context);

// The date of today on this machine.
CivilDate Today();

}  // namespace rivel
