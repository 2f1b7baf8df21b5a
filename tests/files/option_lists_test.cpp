// The file-dialog filter list and the XML encoding list of the options window.
#include <gtest/gtest.h>

#include "files/option_lists.h"

namespace rivel {
namespace {

using Filters = std::vector<DialogFilter>;

TEST(DialogFilters, TheDefaultStringGivesFourRowsAndJoinsBackTheSame) {
    // The default filter string alternates name and pattern, joined by pipes; parsing it and
    // joining the rows back must give the same string.
    const Filters rows = ParseDialogFilters(kDefaultDialogFilter);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (DialogFilter{"CSV Text Files (*.csv;*.txt)", "*.csv;*.txt"}));
    EXPECT_EQ(rows[3], (DialogFilter{"All Files (*.*)", "*.*"}));
    EXPECT_EQ(JoinDialogFilters(rows), kDefaultDialogFilter);
}

TEST(DialogFilters, ParsingDropsAnUnpairedPartAndRepeatedNames) {
    struct Case {
        const char* text;
        Filters want;
    } cases[] = {
        {"A|*.a|B", {{"A", "*.a"}}},
        {"A|*.a|a|*.b|C|*.c", {{"A", "*.a"}, {"C", "*.c"}}},
        {"\"Pipes|too\"|*.p", {{"Pipes|too", "*.p"}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDialogFilters(c.text), c.want) << c.text;
}

TEST(DialogFilters, AddRefusesANameListedInAnyCaseAtAnyPosition) {
    Filters rows = ParseDialogFilters("csv files|*.csv|Text|*.txt");
    // Names already listed are refused in any case, as is an empty pattern; an accepted row is
    // appended at the end.
    EXPECT_FALSE(AddDialogFilter(rows, {"CSV Files", "*.x"}));
    EXPECT_FALSE(AddDialogFilter(rows, {"TEXT", "*.y"}));
    EXPECT_FALSE(AddDialogFilter(rows, {"Empty pattern", ""}));
    EXPECT_TRUE(AddDialogFilter(rows, {"Data", "*.dat"}));
    EXPECT_EQ(JoinDialogFilters(rows), "csv files|*.csv|Text|*.txt|Data|*.dat");
}

TEST(DialogFilters, ADraggedRowTakesTheDropRowsPlace) {
    struct Case {
        std::size_t from, to;
        const char* want;
    } cases[] = {
        {2, 0, "3|c|1|a|2|b"},
        {0, 2, "2|b|1|a|3|c"},
        {1, 1, "1|a|2|b|3|c"},
        {0, 9, "1|a|2|b|3|c"},
    };
    for (const Case& c : cases) {
        Filters rows = ParseDialogFilters("1|a|2|b|3|c");
        MoveDialogFilter(rows, c.from, c.to);
        EXPECT_EQ(JoinDialogFilters(rows), c.want) << c.from << " onto " << c.to;
    }
}

TEST(EncodingList, StaysAlphabeticalAndHoldsNoNameTwice) {
    // "utf-8" repeats "UTF-8" in another case, so only the first spelling is kept.
    EncodingList list({"UTF-8", "ISO-8859-1", "windows-1250", "EUC_JP", "utf-8"});
    EXPECT_EQ(list.names(), (std::vector<std::string>{"EUC_JP", "ISO-8859-1", "UTF-8", "windows-1250"}));

    // add returns npos for a name already held, otherwise the index where it lands; "ASCII" sorts
    // first, so 0.
    EXPECT_EQ(list.add("utf-8"), std::string::npos);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list.add("ASCII"), 0u);

    // replace refuses a name held elsewhere in another case; "Big5" then replaces "ASCII" and
    // still sorts first.
    EXPECT_FALSE(list.replace(0, "iso-8859-1"));
    EXPECT_TRUE(list.replace(0, "Big5"));
    EXPECT_EQ(list.names().front(), "Big5");

    list.remove(0);
    EXPECT_EQ(list.names(), (std::vector<std::string>{"EUC_JP", "ISO-8859-1", "UTF-8", "windows-1250"}));
}

}  // namespace
}  // namespace rivel
