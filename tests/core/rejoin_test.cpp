#include <gtest/gtest.h>

#include "core/new_csv.h"
#include "core/rejoin.h"

namespace rivel {
namespace {

// The one-pass rejoin must write what splitting and joining write, for every
// separator pair, quoting setting and column limit.
TEST(RejoinRecord, SameBytesAsSplitAndJoin) {
    const char alphabet[] = {'a', ',', ';', '"', ' ', '\t', '1', '|'};
    const QuoteSettings settings[] = {{}, {false, false, true, false}, {true, true, true, false},
                                      {true, true, false, true}};
    unsigned seed = 99;
    NewCSV split;
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {",", ";"}, {",", ","}, {";", ","}, {",", "\t"}, {"\t", "|"}, {",", "ab"}, {"\"", ","}, {",", "\""}}) {
        split.setSeparator(from);
        for (const QuoteSettings& q : settings) {
            for (int n = 0; n < 2000; ++n) {
                std::string record;
                // Mostly short records; every fourth one is long and mostly letters,
                // with runs long enough for the 16-byte scans.
                const bool longRecord = n % 4 == 0;
                for (int len = int(seed % (longRecord ? 70 : 14)), i = 0; i < len; ++i) {
                    seed = seed * 1103515245 + 12345;
                    const bool letter = longRecord && (seed >> 12) % 5 != 0;
                    record += letter ? 'a' : alphabet[(seed >> 16) % sizeof alphabet];
                }
                seed = seed * 1103515245 + 12345;
                split.split(record);
                for (std::size_t columns : {std::size_t(1), std::size_t(3), split.fieldCount()}) {
                    const std::size_t keep = std::min(columns, split.fieldCount());
                    const std::string want = JoinRecord(split.fields().first(keep), to, q);
                    std::string got = "prefix:";
                    const std::size_t count = RejoinRecord(record, from, to, columns, q, got);
                    ASSERT_EQ(got, "prefix:" + want) << "[" << record << "] " << from << " -> " << to;
                    ASSERT_EQ(count, std::min(split.fieldCount(), columns + 1)) << "[" << record << "]";
                }
            }
        }
    }
}

}  // namespace
}  // namespace rivel
