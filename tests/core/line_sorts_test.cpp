#include "core/line_sorts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace rivel {
namespace {

using Sort = void (*)(std::vector<std::string_view>&);
using Compare = int (*)(std::string_view, std::string_view);

struct SortCase {
    const char* name;
    Sort sort;
    Compare compare;
    bool descending;
};

const SortCase kSorts[] = {
    {"ascending", SortLinesAscending, CompareLines, false},
    {"descending", SortLinesDescending, CompareLines, true},
    {"ascending, any case", SortLinesAscendingNoCase, CompareLinesNoCase, false},
    {"descending, any case", SortLinesDescendingNoCase, CompareLinesNoCase, true},
};

// Sorts `lines` with the sort under test and with std::stable_sort; lines that compare
// equal may end in another order, so both results are compared run of equals by run.
void checkAgainstReference(const SortCase& s, std::vector<std::string_view> lines) {
    std::vector<std::string_view> expected = lines;
    std::stable_sort(expected.begin(), expected.end(), [&](std::string_view a, std::string_view b) {
        return s.descending ? s.compare(b, a) < 0 : s.compare(a, b) < 0;
    });
    s.sort(lines);
    ASSERT_EQ(lines.size(), expected.size()) << s.name;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t end = i;
        while (end < lines.size() && s.compare(expected[end], expected[i]) == 0)
            ++end;
        std::vector<std::string_view> got(lines.begin() + i, lines.begin() + end);
        std::vector<std::string_view> want(expected.begin() + i, expected.begin() + end);
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        ASSERT_EQ(got, want) << s.name << " at " << i;
        i = end;
    }
}

TEST(LineSorts, Compare) {
    struct Case {
        std::string_view a, b;
        int exact, anyCase;
    };
    const Case cases[] = {
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},        // a prefix sorts first
        {"abc", "ABC", 1, 0},
        {"a", "B", 1, -1},            // byte order puts upper case first
        {"_", "a", -1, 1},            // "_" lies between the upper and the lower case letters
        {"\xE9", "z", 1, 1},          // bytes compare unsigned
        {"\xE9", "\xC9", 1, 1},       // only a to z fold
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareLines(c.a, c.b), c.exact) << c.a << " " << c.b;
        EXPECT_EQ(CompareLinesNoCase(c.a, c.b), c.anyCase) << c.a << " " << c.b;
        EXPECT_EQ(CompareLines(c.b, c.a), -c.exact);
        EXPECT_EQ(CompareLinesNoCase(c.b, c.a), -c.anyCase);
    }
}

TEST(LineSorts, SmallInputs) {
    const std::vector<std::vector<std::string_view>> inputs = {
        {},
        {"x"},
        {"b", "a"},
        {"a", "A", "b", "B", "a", "_", "", "ab", "Ab", "\xE9"},
        {"same", "same", "same"},
    };
    for (const SortCase& s : kSorts)
        for (const auto& input : inputs)
            checkAgainstReference(s, input);
}

TEST(LineSorts, AgainstReference) {
    std::mt19937 random(7);
    std::vector<std::string> storage;
    for (int i = 0; i < 5000; ++i) {
        std::string line;
        const int length = int(random() % 6);
        for (int k = 0; k < length; ++k)
            line += "aAbB_z\xE9"[random() % 7];  // few letters: many equal and case-equal lines
        storage.push_back(line);
    }
    std::vector<std::string_view> lines(storage.begin(), storage.end());
    for (const SortCase& s : kSorts)
        checkAgainstReference(s, lines);
}

// Orders that trouble a quicksort: already sorted, reversed, all equal, and an organ
// pipe (its middle element is the largest, so every pass peels off only a few lines).
TEST(LineSorts, AwkwardOrders) {
    std::vector<std::string> storage;
    for (int i = 0; i < 4000; ++i)
        storage.push_back(std::to_string(100000 + i));
    std::vector<std::string_view> sorted(storage.begin(), storage.end());
    std::vector<std::string_view> reversed(sorted.rbegin(), sorted.rend());
    std::vector<std::string_view> equal(4000, "x");
    std::vector<std::string_view> pipe(sorted.begin(), sorted.begin() + 2000);
    pipe.insert(pipe.end(), reversed.begin() + 2000, reversed.end());
    for (const SortCase& s : kSorts)
        for (const auto* input : {&sorted, &reversed, &equal, &pipe})
            checkAgainstReference(s, *input);
}

}  // namespace
}  // namespace rivel
