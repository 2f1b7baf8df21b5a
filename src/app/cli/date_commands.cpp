// change-date: dates and times in chosen columns rewritten with a pattern.
#include <cstdio>

#include "app/cli/cell_options.h"
#include "operations/date_conversion.h"

namespace rivel::cli {

namespace {

// Absent --order reads as "dmy"; the match is exact and case-sensitive, so "DMY" is rejected with
// a UsageError.
DateOrder order(Invocation& in) {
    const std::string name = in.value("--order", "dmy");
    if (name == "dmy")
        return DateOrder::DMY;
    if (name == "mdy")
        return DateOrder::MDY;
    if (name == "ymd")
        return DateOrder::YMD;
    throw UsageError("--order must be dmy, mdy or ymd, not \"" + name + "\"");
}

// Without --today the system's date is used. The trailing %c catches anything after the day, so
// "2026-03-31x" fills four fields and is rejected. Years below 100 and months or days out of range
// are rejected too; the day is only checked against 31, never against the length of its month.
CivilDate today(Invocation& in) {
    const auto text = in.value("--today");
    if (!text)
        return Today();
    CivilDate d;
    char end = 0;
    if (std::sscanf(text->c_str(), "%4d-%2d-%2d%c", &d.year, &d.month, &d.day, &end) != 3 || d.year < 100 ||
        d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31)
        throw UsageError("--today needs a date such as 2026-03-31, not \"" + *text + "\"");
    return d;
}

// The file is loaded before the options are read, so a bad --order, --today or --locale is
// reported after loading. The document is saved only when the conversion ran; otherwise its
// message becomes a RunError and nothing is written.
int changeDate(Invocation& in) {
    CsvDocument& doc = in.loadForOutput();
    ChangeDateOptions options;
    options.order = order(in);
    options.pattern = in.value("--pattern", "yyyy-mm-dd");
    options.today = today(in);
    // Without --locale, options.locale keeps its default value.
    if (const auto name = in.value("--locale")) {
        const auto locale = SystemDateLocale(*name);
        if (!locale)
            throw UsageError("--locale: this system has no locale \"" + *name + "\"");
        options.locale = *locale;
    }
    options.columns = columnScopeOption(in);
    const RewriteResult r = ChangeDateFormat(doc, options, in.quote(), in.context());
    if (!r.ran)
        throw RunError(r.message);
    in.save();
    return 0;
}

const CommandRegistration registration{
    {"change-date", "rewrite dates and times with a new pattern", "FILE [--order ORDER] [--pattern P] -o OUT",
     {{"--order", "ORDER", "field order of the dates read: dmy, mdy or ymd (default dmy)"},
      {"--pattern", "P", "the new format, such as dd-mm-yyyy hh:nn (default yyyy-mm-dd)"},
      {"--columns", "LIST", "only these columns, leaving out the caption row with --captions; default every field"},
      {"--today", "YYYY-MM-DD", "the current date (for dates without a year and two-digit years)"},
      {"--locale", "NAME", "month and day names of this system locale (default English)"}},
     changeDate, true, 0, [](const Invocation&) { return true; }}};

}  // namespace

}  // namespace rivel::cli
