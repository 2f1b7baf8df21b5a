/*
 * Turns cell text into typed cell values for a field type, and renders typed values back as text
 * or as spreadsheet serial numbers. ReadTypedValue trims the text and dispatches on the type,
 * either to small scanners that advance a shared position through the text or to a decimal reader
 * that normalises separators. On success it sets the cell's kind plus its number, integer or
 * date-time fields. The display functions go the other way with day-month-year dates, comma
 * decimals and dot grouping. SerialDate turns a date and time into the day count that the SYLK and
 * xlsx writers store.
 */
#include "convert/typed_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rivel {

namespace {

// Only spaces and tabs are trimmed, so other whitespace such as CR stays and makes a typed read
// fail.
std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Letters are folded in ASCII only, so the non-ASCII bytes of UTF-8 text must match exactly.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// Reads 1 to `most` digits at `pos`.
bool readNumber(std::string_view s, std::size_t& pos, int most, int& value) {
    const std::size_t start = pos;
    value = 0;
    // Reading stops at the first non-digit or after `most` digits, so "12345" with most 4 reads
    // 1234 and leaves pos at the "5". The result is false only when no digit was read.
    while (pos < s.size() && pos - start < std::size_t(most) && s[pos] >= '0' && s[pos] <= '9')
        value = value * 10 + (s[pos++] - '0');
    return pos > start;
}

bool readDate(std::string_view s, std::size_t& pos, DateTimeValue& v) {
    int a = 0, b = 0, c = 0;
    const std::size_t start = pos;
    if (!readNumber(s, pos, 4, a) || pos >= s.size())
        return false;
    const char mark = s[pos];
    if (mark != '-' && mark != '.' && mark != '/')
        return false;
    // The length of the first field decides the order. Four digits before the mark means
    // year-month-day, which only "-" may separate, as in "2024-05-01". Otherwise "1.5.2024" is day
    // 1, month 5.
    const bool yearFirst = pos - start == 4;
    if (yearFirst && mark != '-')
        return false;
    ++pos;
    if (!readNumber(s, pos, 2, b) || pos >= s.size() || s[pos] != mark)
        return false;
    ++pos;
    const std::size_t yearStart = pos;
    if (!readNumber(s, pos, 4, c))
        return false;
    if (yearFirst) {
        v.year = a, v.month = b, v.day = c;
    } else {
        // In day-first order the year must have exactly four digits, so "1-5-24" fails.
        if (pos - yearStart != 4)
            return false;
        v.day = a, v.month = b, v.year = c;
    }
    return ValidDate(v.year, v.month, v.day);
}

bool readTime(std::string_view s, std::size_t& pos, DateTimeValue& v) {
    // The hour takes one or two digits, while minutes and the optional seconds take exactly two.
    // "9:05" and "09:05:30" pass, "9:5" fails, and missing seconds are 0.
    if (!readNumber(s, pos, 2, v.hour) || pos >= s.size() || s[pos] != ':')
        return false;
    ++pos;
    const std::size_t m = pos;
    if (!readNumber(s, pos, 2, v.minute) || pos - m != 2)
        return false;
    v.second = 0;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        const std::size_t sec = pos;
        if (!readNumber(s, pos, 2, v.second) || pos - sec != 2)
            return false;
    }
    return v.hour < 24 && v.minute < 60 && v.second < 60;
}

bool readDecimal(std::string_view s, double& value) {
    // This picks the decimal mark. With both marks present, the later one wins ("1.234,5" gives
    // ","). A single mark seen once is decimal, so "1,234" reads as 1.234. A mark seen more than
    // once only groups ("1.234.567").
    const std::size_t dot = s.rfind('.'), comma = s.rfind(',');
    char decimal = 0;
    if (dot != std::string_view::npos && comma != std::string_view::npos)
        decimal = dot > comma ? '.' : ',';
    else if (dot != std::string_view::npos)
        decimal = s.find('.') == dot ? '.' : 0;  // 1.234.567 groups thousands
    else if (comma != std::string_view::npos)
        decimal = s.find(',') == comma ? ',' : 0;
    // The grouping mark is the other one. With no decimal mark, it is whichever of the two occurs.
    const char group = decimal == '.' ? ',' : decimal == ',' ? '.' : (dot != std::string_view::npos ? '.' : ',');
    std::string plain;
    plain.reserve(s.size());
    bool digits = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            digits = true;
        } else if (c == decimal) {
            plain += '.';
        } else if (c == group && digits) {
            continue;
        } else if ((c == '-' || c == '+') && (i == 0 || s[i - 1] == 'e' || s[i - 1] == 'E')) {
            plain += c;
        } else if ((c == 'e' || c == 'E') && digits && i + 1 < s.size()) {
            plain += 'e';
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    // from_chars does not accept a leading "+", so it is skipped. plain is non-empty here because
    // a digit was seen.
    const char* first = plain.data() + (plain[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, plain.data() + plain.size(), value);
    // The whole text must be consumed and the result must be finite. A value out of double's range
    // gives an error code and fails.
    return ec == std::errc() && end == plain.data() + plain.size() && std::isfinite(value);
}

void appendTwo(int v, std::string& out) {
    // Writes the last two decimal digits, so 5 gives "05".
    out += char('0' + v / 10 % 10);
    out += char('0' + v % 10);
}

void appendDate(const DateTimeValue& v, std::string& out) {
    appendTwo(v.day, out);
    out += '-';
    appendTwo(v.month, out);
    out += '-';
    char year[8];
    // %04d pads short years, so 987 gives "0987".
    std::snprintf(year, sizeof year, "%04d", v.year);
    out += year;
}

void appendTime(const DateTimeValue& v, std::string& out) {
    appendTwo(v.hour, out);
    out += ':';
    appendTwo(v.minute, out);
    out += ':';
    appendTwo(v.second, out);
}

// Digits grouped by "." in threes, a "," and two decimals: 1234.5 -> 1.234,50.
void appendMoney(double value, std::string& out) {
    char buffer[64];
    // Trace 1234.5: "%.2f" gives "1234.50" and point is 4. A "." goes before the digit at i=1
    // because three digits remain after it, which yields "1.234,50".
    std::snprintf(buffer, sizeof buffer, "%.2f", std::fabs(value));
    const std::string_view text(buffer);
    const std::size_t point = text.find('.');
    // The sign is tested on value, but the digits come from its magnitude. A value that rounds to
    // 0.00, such as -0.004, therefore prints without "-".
    if (value < 0 && text != "0.00")
        out += '-';
    for (std::size_t i = 0; i < point; ++i) {
        if (i > 0 && (point - i) % 3 == 0)
            out += '.';
        out += text[i];
    }
    out += ',';
    out += text.substr(point + 1);
    out += " \u20AC";
}

void appendFloat(double value, std::string& out) {
    char buffer[64];
    // to_chars gives the shortest text that reads back as the same double, and only its "." is
    // swapped. 1.5 gives "1,5", and an exponent form such as 1e+20 is kept as is.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    for (char* p = buffer; p != end; ++p)
        out += *p == '.' ? ',' : *p;
}

}  // namespace

bool ValidDate(int year, int month, int day) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // This is the Gregorian rule: 2000 and 2024 are leap years and 1900 is not, so 1900-02-29 is
    // rejected.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool ReadTypedValue(std::string_view text, FieldType type, Cell& cell) {
    // The raw, untrimmed text is stored in every case, so a failed read still leaves the original
    // text in the cell.
    cell.text = text;
    const std::string_view s = trimSpaces(text);
    if (type == FieldType::String || type == FieldType::Memo) {
        // String and Memo test the untrimmed text, so "  " stays Text here. For other types it
        // trims to nothing and gives Empty.
        cell.kind = text.empty() ? CellKind::Empty : CellKind::Text;
        return true;
    }
    if (s.empty()) {
        cell.kind = CellKind::Empty;
        return true;
    }
    // Set before parsing, so every false return below leaves a Text cell.
    cell.kind = CellKind::Text;
    std::size_t pos = 0;
    DateTimeValue when;
    switch (type) {
    case FieldType::Boolean:
        // Each pair is tested in turn with ASCII case folding. "YES" gives 1 and "0" gives 0, and
        // a text matching no pair fails.
        for (auto [yes, no] : {std::pair{"true", "false"}, {"yes", "no"}, {"t", "f"}, {"y", "n"}, {"1", "0"}}) {
            if (equalsNoCase(s, yes) || equalsNoCase(s, no)) {
                cell.kind = CellKind::Boolean;
                cell.number = equalsNoCase(s, yes) ? 1 : 0;
                return true;
            }
        }
        return false;
    case FieldType::Integer: {
        std::int64_t v = 0;
        // s is non-empty here. A lone "+" leaves an empty range, which from_chars rejects, and
        // values outside 64 bits fail as well.
        const char* first = s.data() + (s[0] == '+' ? 1 : 0);
        const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size())
            return false;
        cell.kind = CellKind::Integer;
        cell.integer = v;
        // number mirrors the integer, so writers that read only number, such as SYLK and xlsx, see
        // the value.
        cell.number = double(v);
        return true;
    }
    case FieldType::Float:
    case FieldType::Currency:
        if (!readDecimal(s, cell.number))
            return false;
        cell.kind = type == FieldType::Float ? CellKind::Float : CellKind::Currency;
        return true;
    case FieldType::Date:
        // pos must reach the end, so any trailing text after a valid date makes the read fail.
        if (!readDate(s, pos, when) || pos != s.size())
            return false;
        cell.kind = CellKind::Date;
        break;
    case FieldType::Time:
        if (!readTime(s, pos, when) || pos != s.size())
            return false;
        cell.kind = CellKind::Time;
        break;
    case FieldType::DateTime:
        // Exactly one space or "T" must sit between the date and the time, as in
        // "2024-05-01T09:05".
        if (!readDate(s, pos, when) || pos >= s.size() || (s[pos] != ' ' && s[pos] != 'T'))
            return false;
        ++pos;
        if (!readTime(s, pos, when) || pos != s.size())
            return false;
        cell.kind = CellKind::DateTime;
        break;
    default:
        return false;
    }
    // Only the date and time branches reach this point; every other branch returns from inside the
    // switch.
    cell.when = when;
    return true;
}

void AppendDisplayText(const Cell& cell, std::string& out) {
    switch (cell.kind) {
    case CellKind::Empty:
        break;
    case CellKind::Text:
        out += cell.text;
        break;
    case CellKind::Integer:
        out += std::to_string(cell.integer);
        break;
    case CellKind::Float:
        appendFloat(cell.number, out);
        break;
    case CellKind::Currency:
        appendMoney(cell.number, out);
        break;
    case CellKind::Boolean:
        out += cell.number != 0 ? "True" : "False";
        break;
    case CellKind::Date:
        appendDate(cell.when, out);
        break;
    case CellKind::Time:
        appendTime(cell.when, out);
        break;
    case CellKind::DateTime:
        appendDate(cell.when, out);
        out += ' ';
        appendTime(cell.when, out);
        break;
    }
}

std::string DisplayText(const Cell& cell) {
    std::string out;
    AppendDisplayText(cell, out);
    return out;
}

double SerialDate(const DateTimeValue& v) {
    // This is the time of day as a fraction: 12:00:00 gives 43200 / 86400 = 0.5.
    const double fraction = (v.hour * 3600 + v.minute * 60 + v.second) / 86400.0;
    // Without this branch, 1899-12-30 would count as serial 0 and then drop to -1 under the
    // adjustment below 61.
    if (v.year == 1899 && v.month == 12 && v.day == 30)
        return fraction;  // a time of day alone
    // Days from the civil date (proleptic Gregorian), counted from 1970-01-01.
    const int y = v.year - (v.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // This is the day within that March-based year. March 1 is 0, since (153*0+2)/5 = 0.
    const unsigned doy = unsigned((153 * (v.month + (v.month > 2 ? -3 : 9)) + 2) / 5 + v.day - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Trace 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, so days = 4*146097 + 135080 -
    // 719468 = 0 and serial = 25569.
    const long days = long(era) * 146097 + long(doe) - 719468;
    long serial = days + 25569;  // 1970-01-01 is 25569
    // True counts from 1899-12-30 make 1900-01-01 day 2, but spreadsheets give 1. From 1900-03-01,
    // which is 61, both agree.
    if (serial < 61)
        serial -= 1;  // before 1900-03-01 spreadsheets count from 1899-12-31
    return double(serial) + fraction;
}

const char* FieldTypeName(FieldType type) {
    // The list is indexed by the enumerator's value, so it must follow FieldType's declaration
    // order.
    static const char* const names[] = {"Boolean", "Currency", "Date", "DateTime", "Float",
                                        "Integer", "String", "Memo", "Time"};
    return names[int(type)];
}

}  // namespace rivel
