/*
 * Reads a date, a date followed by a time, or a time alone from a cell with CellScanner, and
 * writes it again through PatternWriter's pattern letters. ChangeDateFormat applies
 * ConvertDateCell to the chosen fields of each record in place. The date separator is taken from
 * the cell itself, as its first non-digit, and the same text is written for '/' in the pattern.
 * Two-digit years fall into the hundred years that start fifty years before today. Month and day
 * names, the separators and the formats behind t, tt, c and ddddd come from DateLocale.
 */
#include "operations/date_conversion.h"

#include <cctype>
#include <ctime>

namespace rivel {

namespace {

struct DateTime {
    CivilDate date;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

// Gregorian rule: 1900 is no leap year, 2000 is.
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12; validDate checks the month before it calls this.
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

bool validDate(const CivilDate& d) {
    // A day that does not exist in its month fails, e.g. 29 February 2023.
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= daysInMonth(d.year, d.month);
}

// 0 = Sunday.
int dayOfWeek(const CivilDate& d) {
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = d.month < 3 ? d.year - 1 : d.year;
    // January and February count as months of the year before. For 2024-01-01, y is 2023, and 2023
    // + 505 - 20 + 5 + 0 + 1 = 2514; 2514 % 7 = 1, a Monday.
    return (y + y / 4 - y / 100 + y / 400 + t[d.month - 1] + d.day) % 7;
}

bool sameLetters(std::string_view text, std::string_view word) {
    // A case-blind test of whether text starts with word; an empty word always matches.
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

// Reads a cell from left to right; every scan skips the blanks in front of what it reads.
class CellScanner {
public:
    CellScanner(std::string_view text, const DateLocale& locale) : text_(text), locale_(locale) {}

    void rewind() { pos_ = 0; }
    bool atEnd() const { return pos_ >= text_.size(); }

    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }

    // Digits while the value read so far is below 1000; `digits` counts leading zeros too.
    bool number(int& value, int& digits) {
        skipBlanks();
        value = 0;
        digits = 0;
        // The value < 1000 test ends the read after the digit that reaches 1000, so "12345" reads
        // 1234 and leaves the 5 for the next scan.
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])) && value < 1000) {
            value = value * 10 + (text_[pos_] - '0');
            ++digits;
            ++pos_;
        }
        return digits > 0;
    }
    bool number(int& value) {
        int digits;
        return number(value, digits);
    }

    bool literal(std::string_view s, bool anyCase = false) {
        skipBlanks();
        // An empty s never matches, so a cell without a separator cannot be read as a date.
        if (s.empty() || !(anyCase ? sameLetters(text_.substr(pos_), s) : text_.substr(pos_).starts_with(s)))
            return false;
        pos_ += s.size();
        return true;
    }

    // 0 for AM, 12 for PM, -1 for neither.
    int halfDay() {
        // The locale's words are tried before the plain AM and PM.
        if (literal(locale_.am, true) || literal("AM", true))
            return 0;
        if (literal(locale_.pm, true) || literal("PM", true))
            return 12;
        return -1;
    }

    bool date(std::string_view separator, DateOrder order, const CivilDate& today, CivilDate& out) {
        int n1, n2, n3, l1, l2, l3;
        if (!number(n1, l1) || !literal(separator) || !number(n2, l2))
            return false;
        // A third number makes a full date; with only two numbers the year is today's.
        if (literal(separator)) {
            if (!number(n3, l3))
                return false;
            int yearDigits = l3;
            switch (order) {
            case DateOrder::DMY: out = {n3, n2, n1}; break;
            case DateOrder::MDY: out = {n3, n1, n2}; break;
            case DateOrder::YMD:
                out = {n1, n2, n3};
                yearDigits = l1;
                break;
            }
            if (yearDigits <= 2) {
                // The hundred years around the current year.
                const int start = today.year - 50;
                out.year += start / 100 * 100;
                if (out.year < start)
                    out.year += 100;
            }
        } else {
            // YMD with two numbers reads them as month and day, like MDY.
            out = order == DateOrder::DMY ? CivilDate{today.year, n2, n1} : CivilDate{today.year, n1, n2};
        }
        // A trailing separator is consumed, so "1.2.2024." reads the same as "1.2.2024".
        literal(separator);
        skipBlanks();
        // Ranges are checked only here, so month 13 or day 0 fails the whole date.
        return validDate(out);
    }

    bool time(DateTime& out) {
        // AM or PM may stand before the hour; when it is not found there, it is looked for after
        // the time.
        int base = halfDay();
        int hour, minute = 0, second = 0, msec = 0;
        if (!number(hour))
            return false;
        if (literal(locale_.timeSeparator)) {
            if (!number(minute))
                return false;
            if (literal(locale_.timeSeparator)) {
                if (!number(second))
                    return false;
                // A fraction is read only after the seconds.
                if (literal(locale_.decimalSeparator) && !number(msec))
                    return false;
            }
        }
        if (base < 0)
            base = halfDay();
        if (base >= 0) {
            // With AM or PM the hour must be 1 to 12: 12 AM gives 0, 12 PM stays 12, and 3 PM
            // gives 3 % 12 + 12 = 15.
            if (hour == 0 || hour > 12)
                return false;
            hour = hour % 12 + base;
        }
        skipBlanks();
        if (hour >= 24 || minute >= 60 || second >= 60 || msec >= 1000)
            return false;
        out.hour = hour;
        out.minute = minute;
        out.second = second;
        out.msec = msec;
        return true;
    }

private:
    std::string_view text_;
    const DateLocale& locale_;
    std::size_t pos_ = 0;
};

// The first character, the last one excepted, that is no digit: a whole UTF-8
// sequence when it starts one.
std::string_view FindDateSeparator(std::string_view text) {
    // The last character is never taken, so a text of digits only, or one whose only non-digit
    // ends it, gives no separator.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            continue;
        std::size_t end = i + 1;
        // A byte of 0xC0 or above starts a multi-byte sequence, and the continuation bytes
        // (10xxxxxx) that follow are taken with it.
        if (static_cast<unsigned char>(text[i]) >= 0xC0)
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
        return text.substr(i, end - i);
    }
    return {};
}

void appendNumber(std::string& out, int value, int minDigits) {
    const std::string digits = std::to_string(value);
    // Short values get leading zeros, so 5 with 2 digits writes "05"; longer values are not cut,
    // so 2024 with 2 digits stays "2024".
    if (int(digits.size()) < minDigits)
        out.append(std::size_t(minDigits) - digits.size(), '0');
    out += digits;
}

bool HasHalfDayMarker(std::string_view pattern) {
    char quote = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Text inside a pair of " or ' quotes is skipped, so a quoted "am/pm" does not turn on the
        // 12-hour clock.
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (sameLetters(pattern.substr(i), "am/pm") || sameLetters(pattern.substr(i), "a/p") ||
                   sameLetters(pattern.substr(i), "ampm")) {
            return true;
        }
    }
    return false;
}

class PatternWriter {
public:
    PatternWriter(const DateTime& value, std::string_view dateSeparator, const DateLocale& locale)
        : v_(value), dateSeparator_(dateSeparator), locale_(locale) {}

    void write(std::string_view pattern, std::string& out, int depth = 0) {
        // Decided for each pattern, so a nested locale format uses its own clock.
        const bool twelveHours = HasHalfDayMarker(pattern);
        char lastToken = 0;
        std::size_t i = 0;
        while (i < pattern.size()) {
            const char c = pattern[i];
            char token = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const bool letter = token >= 'A' && token <= 'Z';
            std::size_t count = 1;
            if (letter) {
                // A run of the same letter, in any case, is one token: "yyyy" has count 4.
                while (i + count < pattern.size() &&
                       std::toupper(static_cast<unsigned char>(pattern[i + count])) == token)
                    ++count;
                // lastToken changes only at letters, so the m of "hh:mm" follows the hour and
                // writes minutes.
                if (token == 'M' && lastToken == 'H')
                    token = 'N';  // m right after an hour means minutes
                lastToken = token;
            }
            switch (token) {
            case 'Y':
                // One or two y write the year's last two digits (2024 gives "24"); more write four
                // digits.
                count <= 2 ? appendNumber(out, v_.date.year % 100, 2) : appendNumber(out, v_.date.year, 4);
                break;
            case 'M':
                if (count <= 2)
                    appendNumber(out, v_.date.month, int(count));
                else
                    out += (count == 3 ? locale_.shortMonths : locale_.longMonths)[std::size_t(v_.date.month - 1)];
                break;
            case 'D':
                if (count <= 2)
                    appendNumber(out, v_.date.day, int(count));
                else if (count <= 4)
                    out += (count == 3 ? locale_.shortDays : locale_.longDays)[std::size_t(dayOfWeek(v_.date))];
                else
                    sub(locale_.shortDateFormat, out, depth);
                break;
            case 'H': {
                int hour = v_.hour;
                if (twelveHours)
                    hour = hour % 12 == 0 ? 12 : hour % 12;
                appendNumber(out, hour, count >= 2 ? 2 : 1);
                break;
            }
            case 'N': appendNumber(out, v_.minute, count >= 2 ? 2 : 1); break;
            case 'S': appendNumber(out, v_.second, count >= 2 ? 2 : 1); break;
            // z writes up to 3 digits of the milliseconds.
            case 'Z': appendNumber(out, v_.msec, count >= 3 ? 3 : int(count)); break;
            case 'T': sub(count == 1 ? locale_.shortTimeFormat : locale_.longTimeFormat, out, depth); break;
            case 'C':
                sub(locale_.shortDateFormat, out, depth);
                out += ' ';
                sub(locale_.longTimeFormat, out, depth);
                break;
            case 'A':
                // The marker decides how many pattern characters it uses, in place of the letter
                // run.
                count = halfDay(pattern.substr(i), out);
                break;
            case '/': out.append(dateSeparator_); break;
            case ':': out.append(locale_.timeSeparator); break;
            case '"':
            case '\'': {
                const std::size_t close = pattern.find(c, i + 1);
                const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
                out.append(pattern.substr(i + 1, end - i - 1));
                // count runs through the closing quote; an unclosed quote copies the rest of the
                // pattern.
                count = end - i + (close == std::string_view::npos ? 0 : 1);
                break;
            }
            default:
                // Any other character, or a run of some other letter, is copied unchanged.
                out.append(pattern.substr(i, count));
            }
            i += count;
        }
    }

private:
    void sub(std::string_view format, std::string& out, int depth) {
        // Nesting stops after two levels, so a locale format that names itself cannot recurse
        // without end.
        if (depth < 2)
            write(format, out, depth + 1);
    }

    // am/pm and a/p copy the pattern's own letters; ampm writes the locale's strings.
    std::size_t halfDay(std::string_view at, std::string& out) const {
        const bool pm = v_.hour >= 12;
        if (sameLetters(at, "am/pm")) {
            // The pattern's own letters are copied at 0 or 3, keeping their case: "AM/PM" writes
            // "PM" in the afternoon.
            out.append(at.substr(pm ? 3 : 0, 2));
            return 5;
        }
        if (sameLetters(at, "a/p")) {
            out += at[pm ? 2 : 0];
            return 3;
        }
        if (sameLetters(at, "ampm")) {
            out += pm ? locale_.pm : locale_.am;
            return 4;
        }
        out += at[0];
        return 1;
    }

    const DateTime& v_;
    std::string_view dateSeparator_;
    const DateLocale& locale_;
};

}  // namespace

DateLocale DateLocale::english() {
    DateLocale l;
    l.shortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    l.longMonths = {"January", "February", "March",     "April",   "May",      "June",
                    "July",    "August",   "September", "October", "November", "December"};
    l.shortDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    l.longDays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return l;
}

std::string ConvertDateCell(std::string_view text, DateOrder order, std::string_view pattern, const CivilDate& today,
                            const DateLocale& locale) {
    const std::string_view separator = FindDateSeparator(text);
    CellScanner scan(text, locale);
    DateTime value;
    // A date counts when the cell ends after it or a time can be read after it.
    bool read = scan.date(separator, order, today, value.date) && (scan.atEnd() || scan.time(value));
    if (!read) {
        // A time alone, on the day the calendar of dates-as-numbers starts. It
        // must be the whole cell, or every text that starts with a small number
        // ("7 apples") would become a time.
        value = DateTime{{1899, 12, 30}};
        // value was reset on the line before, so no part of the failed date read remains.
        scan.rewind();
        read = scan.time(value) && scan.atEnd();
    }
    if (!read)
        return std::string(text);
    std::string out;
    PatternWriter(value, separator.empty() ? std::string_view(locale.dateSeparator) : separator, locale)
        .write(pattern, out);
    return out;
}

RewriteResult ChangeDateFormat(CsvDocument& doc, const ChangeDateOptions& options, const QuoteSettings& quote,
                               OperationContext& context) {
    const std::size_t grid = doc.ColumnCount;
    const bool everyField = options.columns.kind == ColumnScope::Kind::AllColumns;
    bool anyChecked = everyField;
    // The scan stops at the first checked grid position.
    for (std::size_t p = 0; p < grid && !anyChecked; ++p)
        anyChecked = options.columns.selected(p, grid);
    if (!anyChecked)
        return refused(kSelectColumnForDates);
    InPlaceOptions in;
    // The caption row is skipped only for checked columns with captions from the start row;
    // AllColumns converts it too.
    in.rows.skipFirstRecord = !everyField && doc.UseStartRowAsCaptions;
    in.clearsErrorList = false;
    return RewriteFieldsInPlace(doc, in, quote, RecordSpan::OwnFields, {}, Misfit::RecordLevel,
                                [&options, grid, everyField](RecordFields& f) {
                                    // The loop runs over the record's own fields, up to its count,
                                    // not over the grid's.
                                    for (std::size_t p = 0; p < f.count(); ++p)
                                        if (options.columns.selected(p, grid, everyField))
                                            f.replace(p) = ConvertDateCell(f[p], options.order, options.pattern,
                                                                           options.today, options.locale);
                                },
                                context);
}

CivilDate Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace rivel
