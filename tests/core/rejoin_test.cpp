#include <gtest/gtest.h>

#include <random>

#include "core/new_csv.h"
#include "core/rejoin.h"

namespace rivel {
namespace {

// RejoinFields writes the record as RejoinRecord does with its own separator,
// and each field's entry in `starts` points at that field's written form;
// RejoinFewQuotes writes the same.
void ExpectFieldsInWrittenForm(const std::string& record, char separator, const QuoteSettings& q,
                               const NewCSV& split) {
    std::string got = "prefix:";
    std::vector<std::size_t> starts = {99};
    const std::size_t count = RejoinFields(record, separator, q, got, starts);
    const std::string_view sep(&separator, 1);
    ASSERT_EQ(count, split.fieldCount()) << "[" << record << "]";
    ASSERT_EQ(got, "prefix:" + JoinRecord(split.fields(), sep, q)) << "[" << record << "]";
    // AppendWrittenFields over every field, and over the first k and then the rest.
    for (std::size_t k : {std::size_t(-1), std::size_t(1), std::size_t(2), count - 1}) {
        if (k == 0)
            continue;
        std::string parts = "prefix:";
        FieldRun run = AppendWrittenFields(record, 0, k, separator, q, parts);
        std::size_t fields = run.fields;
        if (run.end < record.size()) {
            ASSERT_EQ(record[run.end], separator) << "[" << record << "] " << k;
            parts += separator;
            run = AppendWrittenFields(record, run.end + 1, std::size_t(-1), separator, q, parts);
            fields += run.fields;
        }
        ASSERT_EQ(run.end, record.size()) << "[" << record << "] " << k;
        ASSERT_EQ(fields, count) << "[" << record << "] " << k;
        ASSERT_EQ(parts, got) << "[" << record << "] " << k;
    }
    ASSERT_EQ(starts.size(), count + 1) << "[" << record << "]";
    const std::string_view written = std::string_view(got).substr(7);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t end = k + 1 < count ? starts[k + 2] - 1 : written.size();
        ASSERT_EQ(written.substr(starts[k + 1], end - starts[k + 1]), QuoteField(split.field(k), sep, q))
            << "[" << record << "] field " << k;
    }
}

// The block forms the processor runs: each must write the same bytes.
std::vector<BlockForm> FormsToTest() {
    if (HasWideBlockForm())
        return {BlockForm::Plain, BlockForm::Wide};
    return {BlockForm::Plain};
}

// Runs the test's body once with each block form, and puts the default back.
class RejoinForms : public ::testing::TestWithParam<BlockForm> {
protected:
    void SetUp() override { previous_ = SetBlockForm(GetParam()); }
    void TearDown() override { SetBlockForm(previous_); }

private:
    BlockForm previous_ = BlockForm::Plain;
};

INSTANTIATE_TEST_SUITE_P(BlockForms, RejoinForms, ::testing::ValuesIn(FormsToTest()),
                         [](const auto& info) { return info.param == BlockForm::Wide ? "Wide" : "Plain"; });

// The one-pass rejoin must write what splitting and joining write, for every
// separator pair, quoting setting and column limit.
TEST_P(RejoinForms, SameBytesAsSplitAndJoin) {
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
                if (from == to && !q.dq && from != "\"")
                    ExpectFieldsInWrittenForm(record, from[0], q, split);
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

// Records made field by field, most of them fit to be rewritten in one pass
// (plain or wholly quoted fields with inner spaces), the rest near misses: a
// space at a field's end, a separator inside quotes, a doubled quote, a new
// separator, a quote that is never closed. Long enough to cross 64-byte blocks,
// with several quotes in a block; with line ends inside quotes and letters of
// several bytes.
TEST_P(RejoinForms, SameBytesAsSplitAndJoinOnRecordsOfWholeFields) {
    const std::vector<std::string> plain = {"alpha", "b c", "é€", "12.5", "", "x\r\ny", "notes on lima and kilo"};
    const std::vector<std::string> odd = {" a", "b\t", "\"a,b\"", "\"a\"\"b\"", "a;b", "\"open", "x\"\"y", "\" a \""};
    const QuoteSettings settings[] = {{}, {false, false, true, false}};
    std::mt19937 rng(17);
    NewCSV split;
    split.setSeparator(",");
    for (int n = 0; n < 6000; ++n) {
        std::string record;
        const std::size_t fields = 1 + rng() % 24;
        for (std::size_t f = 0; f < fields; ++f) {
            if (f > 0)
                record += ',';
            const bool near = rng() % 40 == 0;
            const std::string& text = near ? odd[rng() % odd.size()] : plain[rng() % plain.size()];
            record += !near && !text.empty() && rng() % 3 == 0 ? "\"" + text + "\"" : text;
        }
        split.split(record);
        for (const QuoteSettings& q : settings)
            ExpectFieldsInWrittenForm(record, ',', q, split);
        for (const QuoteSettings& q : settings)
            for (const std::string to : {";", ","})  // converted, and rejoined with its own separator
                for (std::size_t columns : {fields, fields - 1, fields + 1}) {
                    const std::size_t keep = std::min(columns, split.fieldCount());
                    std::string got = "prefix:";
                    const std::size_t count = RejoinRecord(record, ",", to, columns, q, got);
                    ASSERT_EQ(got, "prefix:" + JoinRecord(split.fields().first(keep), to, q))
                        << "[" << record << "] -> " << to;
                    ASSERT_EQ(count, std::min(split.fieldCount(), columns + 1)) << "[" << record << "]";
                }
    }
}

}  // namespace
}  // namespace rivel
