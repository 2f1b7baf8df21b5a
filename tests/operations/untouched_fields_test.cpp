// Fields a rule leaves alone are copied from the line as one slice where they
// already stand in their written form. Every field operation must give the
// same records, error list and counts with that copy as with the join that
// requotes every field.
#include <gtest/gtest.h>

#include <functional>

#include "column_fixture.h"
#include "core/encoding.h"
#include "operations/cell_transforms.h"
#include "operations/column_structure.h"
#include "operations/split.h"
#include "support/random_records.h"

namespace rivel {
namespace {

using Lines = std::vector<std::string>;
using Operation = std::function<RewriteResult(CsvDocument&, const QuoteSettings&, OperationContext&)>;

// Everything the two runs are compared on: the rewritten lines, the errors the context gathered,
// and the processed and failed counts. The defaulted == compares all four, so a difference in any
// one of them fails the check.
struct Outcome {
    Lines records, errors;
    std::size_t processed = 0, failed = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Opens a fresh document from the same lines on each call, so the copied and joined runs share no
// document state. SetUntouchedFieldsCopied returns the setting it replaces. That setting is put
// back before returning, so the mode chosen here does not carry over into the next run or into
// other tests.
Outcome run(const Lines& records, const std::string& separator, const QuoteSettings& quote,
            const Operation& operation, bool copied) {
    const bool old = SetUntouchedFieldsCopied(copied);
    CsvDocument doc;
    test::openLines(doc, records, separator);
    test::StopAt context;
    // The operation gets the document, the quote settings and the context; the context's error
    // list becomes part of the Outcome.
    const RewriteResult r = operation(doc, quote, context);
    SetUntouchedFieldsCopied(old);
    return {test::lines(doc), context.errors, r.processed, r.failed};
}

TEST(UntouchedFields, CopiedAsSlicesGiveTheSameRecordsAsTheFieldByFieldJoin) {
    const Encoding& utf8 = Encoding::utf8();
    const std::vector<std::pair<const char*, Operation>> operations = {
        {"edit column", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) -> RewriteResult {
             // Editing a middle column leaves the fields on both sides of it untouched, so both
             // get copied as slices.
             return EditColumn(d, 1, "v", RowScope::allRows(), q, c); }},
        {"edit column, a value to quote", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) -> RewriteResult {
             // The new value holds a comma, a semicolon, quote marks and edge spaces, so it meets
             // every separator used below and needs quoting however it is written.
             return EditColumn(d, 0, " a,\"b\";c ", RowScope::allRows(), q, c); }},
        {"edit column, last column", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) -> RewriteResult {
             // Only rows 0, 2, 3 and 7 get the empty value in the last column, so edited and
             // unedited records sit in the same document.
             return EditColumn(d, d.ColumnCount - 1, "", RowScope::selectedRows({0, 2, 3, 7}, RowScope::Walk::Collecting), q, c); }},
        {"prefix", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return AddPrefixOrSuffix(d, 2, "p ", true, RowScope::allRows(), q, c); }},
        {"prefix and suffix", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return AddPrefixAndSuffix(d, 0, "", "\"", RowScope::allRows(), q, c); }},
        {"insert characters", [&](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return InsertChars(d, 1, "é", 2, RowScope::allRows(), utf8, q, c); }},
        {"move sign", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return MoveSign(d, 1, SignMove::FrontToBack, 1, q, c); }},
        {"remove spaces", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return RemoveSpaces(d, TrimSide::Leading, q, c); }},
        {"upper case, one column", [&](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             ProperOptions o;
             o.letterCase = LetterCase::Upper;
             o.columns = ColumnScope::one(3);
             return ProperStrings(d, o, utf8, q, c); }},
        {"delete characters, checked columns", [&](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return DeleteCharacters(d, ColumnScope::checkedColumns({false, true, false, true}), CutEnd::Last, 1, utf8, q, c); }},
        {"leading zeros", [&](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return AddLeadingZerosIn(d, ColumnScope::one(0), 4, utf8, q, c); }},
        {"leading zeros, one checked column", [&](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return AddLeadingZerosIn(d, ColumnScope::checkedColumns({false, true}), 5, utf8, q, c); }},
        {"delete characters, one checked column", [&](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return DeleteCharacters(d, ColumnScope::checkedColumns({false, false, true}), CutEnd::First, 1, utf8, q, c); }},
        {"delete leading zeros, one checked column", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return DeleteLeadingZerosIn(d, ColumnScope::checkedColumns({true}), q, c); }},
        {"copy column", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) { return CopyColumn(d, 0, 2, q, c); }},
        {"join columns", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return JoinColumns(d, {1, 3, true, ";"}, q, c); }},
        {"delete columns", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return DeleteColumns(d, {1, 3}, q, c); }},
        {"move column forward", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return MoveColumn(d, 0, d.ColumnCount - 1, q, c); }},
        {"move column back", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return MoveColumn(d, 3, 1, q, c); }},
        {"column order", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return SetNewColumnOrder(d, {2, 3, 0, 1}, q, c); }},
        {"split at text", [](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return SplitAtText(d, 1, {"b", true, false}, q, c); }},
        {"split at position", [&](CsvDocument& d, const QuoteSettings& q, OperationContext& c) {
             return SplitAtPosition(d, 2, 1, utf8, q, c); }},
    };
    // The four quote settings: the default one and three set by position. A failure message prints
    // only their trim and dq members.
    const QuoteSettings trimmed{}, untrimmed{false, false, true, false}, quoteAll{true, true, true, true},
        alphaOnly{true, true, false, false};
    // Line ends inside and outside quoted runs, letters of two and three bytes.
    const std::vector<std::string> extra = {"\r\n", "\n", "\r", "é", "€", "  ", "\"\""};
    // The two-character separator ",;" cannot be put into a generated record, so sep falls back to
    // ','. The document is still opened with the full string. The seed is round * 7 +
    // unsigned(sep), and ",;" also uses ','. So in round 2, for example, both "," and ",;" get
    // seed 14 + 44 = 58: the same records, read with two different separators.
    for (const char* separator : {",", ";", "\t", ",;"}) {
        for (unsigned round = 0; round < 4; ++round) {
            const char sep = std::string_view(separator).size() == 1 ? separator[0] : ',';
            // Sixty lines per round, built around 3 + round fields. In round 0 that is 3, so
            // records have 1 to 5 fields and many of them are shorter than the columns the
            // operations address.
            const Lines records = test::randomRecords(round * 7 + unsigned(sep), 60, 3 + round, sep, extra);
            for (const QuoteSettings& quote : {trimmed, untrimmed, quoteAll, alphaOnly}) {
                for (const auto& [name, operation] : operations) {
                    // The run with the copy off is the reference. Because run restores the
                    // setting, the order of these two calls does not matter.
                    const Outcome want = run(records, separator, quote, operation, false);
                    const Outcome got = run(records, separator, quote, operation, true);
                    // The message names the operation, separator, round and the trim and dq
                    // settings, which is enough to repeat the failing case.
                    EXPECT_TRUE(got == want) << name << ", separator [" << separator << "], round " << round
                                             << ", trim " << quote.trim << ", dq " << quote.dq;
                }
            }
        }
    }
}

// The cases the copy decides on, one by one: what stands as written is copied,
// what the join would change is written by the join.
TEST(UntouchedFields, OnlyFieldsInTheirWrittenFormAreCopied) {
    // One record line and the line Edit Column should leave in its place.
    struct Case {
        const char* name;
        std::string record;
        std::string want;
    };
    // Edit Column sets field 1 to "v"; the other fields are left alone.
    const Case cases[] = {
        {"plain fields", "a,b,c d,e", "a,v,c d,e"},
        {"spaces at a field's ends are trimmed", " a ,b, c,d ", "a,v,c,d"},
        {"quotes that are not needed go", "\"a\",b,\"c\",d", "a,v,c,d"},
        {"quotes that are needed stay", "\"a,1\",b,\"c \"\"d\"\"\"", "\"a,1\",v,\"c \"\"d\"\"\""},
        {"empty fields", ",,,", ",v,,"},
        {"short record fails as it was", "a", "a"},
        {"UTF-8", "é€,b,ü", "é€,v,ü"},
    };
    for (const Case& c : cases) {
        CsvDocument doc;
        test::openLines(doc, {"h1,h2,h3,h4", c.record});
        test::StopAt context;
        // No SetUntouchedFieldsCopied call is made here, so this checks whichever mode is in
        // force. QuoteSettings{} is the setting the first test calls trimmed, which is why edge
        // spaces disappear in the expected lines.
        EditColumn(doc, 1, "v", RowScope::allRows(), QuoteSettings{}, context);
        EXPECT_EQ(test::lines(doc)[1], c.want) << c.name;
    }
}

}  // namespace
}  // namespace rivel
