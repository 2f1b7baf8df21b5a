/*
 * Tests date and time conversion: first single cells through ConvertDateCell with a given order,
 * pattern, reference day and locale, then whole columns through ChangeDateFormat. A cell that
 * cannot be read as a valid date or time comes back unchanged, so only readable dates are
 * rewritten. The column tests also cover the caption row, refusal when no column is checked, and
 * stopping. Both levels are given a fixed today, so the default year and the two-digit year window
 * do not depend on the clock.
 */
#include "operations/date_conversion.h"

#include <gtest/gtest.h>

#include "column_fixture.h"

namespace rivel {
namespace {

using test::lines;
using test::openLines;
using test::StopAt;
using Lines = std::vector<std::string>;

// The reference day supplies the year for cells with only two numbers and anchors the two-digit
// year window.
const CivilDate kToday{2026, 6, 15};
// The locale supplies the names, AM/PM markers and time separator that are read and written.
const DateLocale kEnglish = DateLocale::english();

// A cell with three numbers is read in the given order. "2010-03-05" under DMY fails because 2010
// cannot be a day, so it is returned as is. A "/" in the pattern writes the separator the cell
// used, so "5.3.2010" comes out dotted. Invalid days such as 31 February and non-leap 29 February
// leave the cell unchanged. A time with a marker must fit a 12-hour clock, so "13:05 PM" is
// refused.
TEST(ConvertDateCell, ReadsDatesAndTimes) {
    using O = DateOrder;
    const std::string full = "dd-mm-yyyy hh:nn:ss";
    const struct {
        std::string cell;
        O order;
        std::string pattern, want;
    } cases[] = {
        {"5.3.2010", O::DMY, full, "05-03-2010 00:00:00"},
        {"05/03/10 14:30", O::DMY, full, "05-03-2010 14:30:00"},
        {"5-3", O::DMY, full, "05-03-2026 00:00:00"},  // two numbers: the current year
        {"3-5", O::MDY, full, "05-03-2026 00:00:00"},
        {"3-5", O::YMD, full, "05-03-2026 00:00:00"},  // month, day as in mdy
        {"2010-03-05", O::DMY, full, "2010-03-05"},    // 2010 is no valid day
        {"2010.03.05", O::YMD, "dd-mm-yyyy", "05-03-2010"},
        {"03/05/2010", O::MDY, "yyyy-mm-dd", "2010-03-05"},
        {"5.3.2010", O::DMY, "dd/mm/yyyy", "05.03.2010"},  // "/" writes the cell's separator
        {"31-02-2010", O::DMY, full, "31-02-2010"},
        {"10:30", O::DMY, "dd-mm-yyyy hh:nn", "30-12-1899 10:30"},
        {"12345", O::DMY, full, "12345"},
        {"", O::DMY, full, ""},
        {"Date", O::DMY, full, "Date"},
        {"5. 3 .2010", O::DMY, "d/m/yyyy", "5.3.2010"},  // blanks before numbers and separators
        // leap days
        {"29-02-2024", O::DMY, "yyyy-mm-dd", "2024-02-29"},
        {"29-02-2023", O::DMY, "yyyy-mm-dd", "29-02-2023"},
        {"29-02-2000", O::DMY, "yyyy-mm-dd", "2000-02-29"},
        {"29-02-1900", O::DMY, "yyyy-mm-dd", "29-02-1900"},
        // the two-digit year window: 1976 .. 2075 around 2026
        {"1-1-26", O::DMY, "yyyy", "2026"},
        {"1-1-76", O::DMY, "yyyy", "1976"},
        {"1-1-75", O::DMY, "yyyy", "2075"},
        {"1-1-00", O::DMY, "yyyy", "2000"},
        {"1-1-076", O::DMY, "yyyy", "0076"},  // three digits are a year as written
        {"1-1-0", O::DMY, "yyyy", "2000"},
        {"1-1-12345", O::DMY, "yyyy", "1234"},  // at most four digits count: the fifth is read as the hour
        // times: AM/PM in any case, before or after, seconds and milliseconds
        {"1.2.2020 2:05 pm", O::DMY, "yyyy-mm-dd hh:nn", "2020-02-01 14:05"},
        {"1.2.2020 12:05 AM", O::DMY, "hh:nn", "00:05"},
        {"1.2.2020 PM 12:05", O::DMY, "hh:nn", "12:05"},
        {"1.2.2020 13:05 PM", O::DMY, "yyyy-mm-dd hh:nn", "1.2.2020 13:05 PM"},  // 13 with a marker
        {"1.2.2020 0:05 am", O::DMY, full, "1.2.2020 0:05 am"},
        {"1.2.2020 23:59:59.999", O::DMY, "hh:nn:ss.zzz", "23:59:59.999"},
        {"1.2.2020 24:00", O::DMY, full, "1.2.2020 24:00"},
        {"1.2.2020 10:60", O::DMY, full, "1.2.2020 10:60"},
        {"1.2.2020 10:30 and more", O::DMY, "hh:nn", "10:30"},  // text after a valid time is ignored
        {"7 PM", O::DMY, "hh:nn", "19:00"},
        // a time alone must be the whole cell
        {"7 apples", O::DMY, "hh:nn", "7 apples"},
        {"10:30 h", O::DMY, "hh:nn", "10:30 h"},
    };
    // Each case is run on its own with the same reference day and locale.
    for (const auto& c : cases)
        EXPECT_EQ(ConvertDateCell(c.cell, c.order, c.pattern, kToday, kEnglish), c.want)
            << "[" << c.cell << "] " << c.pattern;
}

// All patterns format the same instant, so only the letters vary. "mm" means minutes right after
// an hour and months otherwise. "ddddd", "t", "tt" and "c" produce whole short forms. Text in
// single or double quotes is copied without its quotes, and an unclosed quote copies the rest of
// the pattern.
TEST(ConvertDateCell, PatternLetters) {
    // Friday, 5 March 2010, 14:07:09.045
    const std::string cell = "5/3/2010 14:07:09.045";
    const struct {
        std::string pattern, want;
    } cases[] = {
        {"d m y", "5 3 10"},
        {"DD MM YY", "05 03 10"},
        {"yyy", "2010"},
        {"ddd dddd", "Fri Friday"},
        {"mmm mmmm", "Mar March"},
        {"ddddd", "3/5/2010"},
        {"h:n:s", "14:7:9"},
        {"hh:mm:ss", "14:07:09"},  // m after an hour: minutes
        {"hh mm", "14 07"},
        {"mm hh", "03 14"},
        {"z zzz", "45 045"},
        {"h am/pm", "2 pm"},
        {"h AM/PM", "2 PM"},
        {"hh a/p", "02 p"},
        {"h ampm", "2 PM"},
        {"t", "2:07 PM"},
        {"tt", "2:07:09 PM"},
        {"c", "3/5/2010 2:07:09 PM"},
        {"'dd' \"mm\" yyyy", "dd mm 2010"},
        {"yyyy-mm-dd 'at' hh:nn", "2010-03-05 at 14:07"},
        {"[yyyy] x", "[2010] x"},
        {"'unclosed", "unclosed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertDateCell(cell, DateOrder::DMY, c.pattern, kToday, kEnglish), c.want) << c.pattern;

    // Changing the short month at index 2, the markers and the time separator shows that all of
    // these come from the locale. "NM" matches "nm" regardless of case and makes 2.07 read as
    // 14.07. With no time in the cell, the hour is 0, so "ampm" writes the AM marker "vm".
    DateLocale dutch = kEnglish;
    dutch.shortMonths[2] = "mrt";
    dutch.am = "vm";
    dutch.pm = "nm";
    dutch.timeSeparator = ".";
    EXPECT_EQ(ConvertDateCell("5/3/2010 2.07 NM", DateOrder::DMY, "d mmm h:nn", kToday, dutch), "5 mrt 14.07");
    EXPECT_EQ(ConvertDateCell("5-3-2010", DateOrder::DMY, "d ampm", kToday, dutch), "5 vm");
}

// The default options write yyyy-mm-dd. "3-4" and "7-8" have only day and month, so they get the
// reference year. Non-dates such as "bad", empty fields and the caption texts stay as they are.
// With captions on, record 0 is left out when only some columns are checked.
TEST(ChangeDateFormat, ColumnsAndCaptionRow) {
    const Lines in{"Date,When,x", "5.3.2010,1-2-20,3-4", "bad,,7-8"};
    const struct {
        const char* name;
        bool captions;
        ColumnScope columns;
        Lines want;
    } cases[] = {
        {"all columns, caption row too", true, ColumnScope::allColumns(),
         {"Date,When,x", "2010-03-05,2020-02-01,2026-04-03", "bad,,2026-08-07"}},
        {"checked, captions: record 0 left out", true, ColumnScope::checkedColumns({false, true, false}),
         {"Date,When,x", "5.3.2010,2020-02-01,3-4", "bad,,7-8"}},
    };
    for (const auto& c : cases) {
        CsvDocument doc;
        doc.UseStartRowAsCaptions = c.captions;
        openLines(doc, in);
        ChangeDateOptions options;
        options.columns = c.columns;
        options.today = kToday;
        StopAt context;
        const RewriteResult r = ChangeDateFormat(doc, options, QuoteSettings(), context);
        EXPECT_TRUE(r.ran) << c.name;
        EXPECT_EQ(lines(doc), c.want) << c.name;
        EXPECT_TRUE(doc.Modified);
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(lines(doc), in) << c.name;
    }

    // The caption row is converted when its captions do not come from it.
    CsvDocument doc;
    openLines(doc, {"1-1-2000,x", "2-2-2000,y"});
    ChangeDateOptions options;
    options.columns = ColumnScope::checkedColumns({true, false});
    options.today = kToday;
    SilentContext context;
    ChangeDateFormat(doc, options, QuoteSettings(), context);
    EXPECT_EQ(lines(doc), (Lines{"2000-01-01,x", "2000-02-02,y"}));

    // An all-false mask is refused with kSelectColumnForDates before anything changes.
    options.columns = ColumnScope::checkedColumns({false, false});
    const RewriteResult refused = ChangeDateFormat(doc, options, QuoteSettings(), context);
    EXPECT_FALSE(refused.ran);
    EXPECT_EQ(refused.message, kSelectColumnForDates);

    options.columns = ColumnScope::allColumns();
    // The expected lines are the ones already converted above. The stop rolls back the second
    // pass, so the earlier result remains.
    StopAt stop(1);
    const RewriteResult stopped = ChangeDateFormat(doc, options, QuoteSettings(), stop);
    EXPECT_EQ(stopped.stopText, kStoppedUndone);
    EXPECT_EQ(lines(doc), (Lines{"2000-01-01,x", "2000-02-02,y"}));
}

}  // namespace
}  // namespace rivel
