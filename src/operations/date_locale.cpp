/*
 * Builds a DateLocale from an installed system locale. Month and day names, the AM and PM texts
 * and the decimal separator are read through nl_langinfo_l, and the locale's strftime date and
 * time formats are rewritten into pattern letters by PatternFromStrftime. Anything the locale
 * leaves empty keeps its English value.
 */
#include <langinfo.h>
#include <locale.h>

#include "operations/date_conversion.h"

namespace rivel {

namespace {

// A strftime format in pattern letters; letters it writes as they are go in quotes.
std::string PatternFromStrftime(std::string_view format) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A plain character, or a '%' that ends the format, is copied as it is, and each letter is
        // quoted so it is not read as a pattern letter: "%d de %B" becomes dd "d""e" mmmm.
        if (c != '%' || i + 1 == format.size()) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                out.append("\"").append(1, c).append("\"");
            else
                out += c;
            continue;
        }
        char conversion = format[++i];
        // E, O and - only change how a value is written, so the letter after them is converted. A
        // modifier that ends the format falls to the default and writes nothing.
        if ((conversion == 'E' || conversion == 'O' || conversion == '-') && i + 1 < format.size())
            conversion = format[++i];  // modifiers: the plain form
        switch (conversion) {
        case 'd': out += "dd"; break;
        case 'e': out += "d"; break;
        case 'm': out += "mm"; break;
        case 'b':
        case 'h': out += "mmm"; break;
        case 'B': out += "mmmm"; break;
        case 'a': out += "ddd"; break;
        case 'A': out += "dddd"; break;
        case 'y': out += "yy"; break;
        case 'Y': out += "yyyy"; break;
        case 'H':
        case 'I': out += "hh"; break;
        case 'k':
        case 'l': out += "h"; break;
        case 'M': out += "nn"; break;
        case 'S': out += "ss"; break;
        case 'p':
        case 'P': out += "ampm"; break;
        case 'D': out += "mm/dd/yy"; break;
        case 'F': out += "yyyy-mm-dd"; break;
        case 'R': out += "hh:nn"; break;
        case 'T': out += "hh:nn:ss"; break;
        case 'r': out += "hh:nn:ss ampm"; break;
        case '%': out += '%'; break;
        default: break;  // nothing the pattern letters can say
        }
    }
    return out;
}

}  // namespace

std::optional<DateLocale> SystemDateLocale(const std::string& name) {
    if (name == "C" || name == "POSIX")
        return DateLocale::english();
    const locale_t loc = newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, name.c_str(), locale_t(0));
    if (!loc)
        return std::nullopt;
    DateLocale l = DateLocale::english();
    // Each text is copied into a std::string because nl_langinfo_l's result belongs to loc, which
    // is freed below.
    const auto text = [&](nl_item item) { return std::string(nl_langinfo_l(item, loc)); };
    for (int i = 0; i < 12; ++i) {
        l.shortMonths[std::size_t(i)] = text(ABMON_1 + i);
        l.longMonths[std::size_t(i)] = text(MON_1 + i);
    }
    for (int i = 0; i < 7; ++i) {
        l.shortDays[std::size_t(i)] = text(ABDAY_1 + i);
        l.longDays[std::size_t(i)] = text(DAY_1 + i);
    }
    if (!text(AM_STR).empty())
        l.am = text(AM_STR);
    if (!text(PM_STR).empty())
        l.pm = text(PM_STR);
    if (!text(RADIXCHAR).empty())
        l.decimalSeparator = text(RADIXCHAR);
    const std::string timeFormat = text(T_FMT);
    // The separator is the character after %H, so "%H.%M.%S" gives ".". A time format without %H,
    // such as "%I:%M:%S %p", keeps the English separator.
    if (const auto at = timeFormat.find("%H"); at != std::string::npos && at + 2 < timeFormat.size())
        l.timeSeparator = timeFormat.substr(at + 2, 1);
    l.shortDateFormat = PatternFromStrftime(text(D_FMT));
    l.longTimeFormat = PatternFromStrftime(timeFormat);
    // The short time is the long one cut at its last ":ss". Both "hh:nn:ss" and "hh:nn:ss ampm"
    // give "hh:nn", and a format without ":ss" is kept whole.
    l.shortTimeFormat = l.longTimeFormat.substr(0, l.longTimeFormat.rfind(":ss") == std::string::npos
                                                       ? l.longTimeFormat.size()
                                                       : l.longTimeFormat.rfind(":ss"));
    freelocale(loc);
    return l;
}

}  // namespace rivel
