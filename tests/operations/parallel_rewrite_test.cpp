// Every column operation run on worker threads over tiny chunks must leave the
// document, the error list and the result exactly as the record-by-record walk
// on the calling thread does, also when stopped at any record.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "column_fixture.h"
#include "core/encoding.h"
#include "core/record_chunks.h"
#include "operations/split.h"
#include "support/random_records.h"

namespace rivel {
namespace {

using test::lines;
using test::openLines;
using test::StopAt;
using Lines = std::vector<std::string>;

struct Outcome {
    Lines records, errors, captions;
    bool modified = false, undoArmed = false;
    std::string separator;
    std::size_t processed = 0, failed = 0;
    bool stopped = false;
    std::string stopText;
    std::vector<std::size_t> selectionAfter;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

using Operation = std::function<RewriteResult(CsvDocument&, OperationContext&)>;

// run installs the given chunking, opens a fresh document from the same lines, and applies the
// operation with a context that stops at stopAt. It puts the previous chunking back before reading
// anything out. Two calls that differ only in chunking therefore start from identical state, and
// the next test still sees the chunking it had.
Outcome run(const Lines& records, bool modifiedBefore, const Operation& operation, std::size_t stopAt,
            const RecordChunking& chunking) {
    const RecordChunking old = SetRecordChunking(chunking);
    CsvDocument doc;
    openLines(doc, records);
    // The flag is set on alternate rounds, so the comparison also covers whether an operation,
    // stopped or not, sets, keeps or clears an earlier modified state.
    doc.Modified = modifiedBefore;
    StopAt context(stopAt);
    const RewriteResult r = operation(doc, context);
    SetRecordChunking(old);
    Outcome o;
    o.records = lines(doc);
    o.errors = context.errors;
    o.captions = doc.ColumnCaptions;
    o.modified = doc.Modified;
    o.undoArmed = doc.UndoArmed;
    o.separator = doc.Separator;
    o.processed = r.processed;
    o.failed = r.failed;
    o.stopped = r.stopped;
    o.stopText = r.stopText;
    o.selectionAfter = r.selectionAfter;
    // A result may give its selection as a row list, as blocks, or both. Both are flattened into
    // one list so that the same rows compare equal in either form. For example, a block {first 4,
    // count 3} adds 4, 5 and 6 after any listed rows.
    for (const RowRange& block : r.selectionAfterRanges)  // a selection in blocks, row by row
        for (std::size_t i = 0; i < block.count; ++i)
            o.selectionAfter.push_back(block.first + i);
    return o;
}

// someRows checks rows 0 to count+1 and keeps each with about one chance in three, then shuffles
// them. With count 5 it may pick rows from 0 to 6, in any order, and the selection may be empty.
std::vector<std::size_t> someRows(std::mt19937& rng, std::size_t count) {
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < count + 2; ++r)  // two rows past the end
        if (rng() % 3 == 0)
            rows.push_back(r);
    std::shuffle(rows.begin(), rows.end(), rng);
    return rows;
}

TEST(ParallelRewrite, SameAsTheRecordByRecordWalkForEveryOperation) {
    const QuoteSettings plain{}, quoteAll{true, true, true, true}, untrimmed{false, false, true, false};
    // A fixed seed makes every round, and so any failure, repeat identically on each run.
    std::mt19937 rng(7);
    std::vector<std::size_t> rows;  // set per round, read by the selected-rows cases
    // appendX copies the line and adds "x". It reports lines whose length is a multiple of three
    // as failed. "ab" becomes "abx" and succeeds; "abc" becomes "abcx" but is counted as failed.
    // This way the error list and the failed count differ from case to case and take part in the
    // comparison.
    const LineRule appendX = [](std::size_t, std::string_view line, std::string& out) {
        out.assign(line).append("x");
        return line.size() % 3 != 0;  // some records fail and are listed
    };
    const std::vector<std::pair<const char*, Operation>> operations = {
        {"edit column", [&](CsvDocument& d, OperationContext& c) {
             // The new text holds a separator and a lone quote, so every rewritten record needs
             // quoting.
             return EditColumn(d, 1, "v,\"w", RowScope::allRows(), plain, c); }},
        {"edit column, selected rows", [&](CsvDocument& d, OperationContext& c) {
             return EditColumn(d, 2, " v ", RowScope::selectedRows(rows, RowScope::Walk::Collecting), quoteAll, c); }},
        {"copy column", [&](CsvDocument& d, OperationContext& c) { return CopyColumn(d, 0, 2, untrimmed, c); }},
        {"join columns", [&](CsvDocument& d, OperationContext& c) {
             return JoinColumns(d, {0, 2, true, ";"}, plain, c); }},
        {"delete columns", [&](CsvDocument& d, OperationContext& c) { return DeleteColumns(d, {1, 3}, quoteAll, c); }},
        {"move column", [&](CsvDocument& d, OperationContext& c) { return MoveColumn(d, 0, 2, plain, c); }},
        {"column order", [&](CsvDocument& d, OperationContext& c) {
             // The order is the columns reversed: with four columns it is 3, 2, 1, 0.
             std::vector<std::size_t> order(d.ColumnCount);
             for (std::size_t i = 0; i < order.size(); ++i)
                 order[i] = order.size() - 1 - i;
             return SetNewColumnOrder(d, order, untrimmed, c); }},
        {"add column, numbered", [&](CsvDocument& d, OperationContext& c) -> RewriteResult {
             return AddColumn(d, {"5", "N", true, 3}, plain, c); }},
        {"add column, value", [&](CsvDocument& d, OperationContext& c) -> RewriteResult {
             return AddColumn(d, {"a,b", "", false, 0}, quoteAll, c); }},
        {"add row numbers", [&](CsvDocument& d, OperationContext& c) {
             // AddRowNumbers returns more than a RewriteResult; only its added member is compared
             // here.
             return AddRowNumbers(d, "No", "", plain, c).added; }},
        {"split at position", [&](CsvDocument& d, OperationContext& c) {
             return SplitAtPosition(d, 1, 2, Encoding::utf8(), plain, c); }},
        {"split at numeric", [&](CsvDocument& d, OperationContext& c) {
             return SplitAtNumeric(d, 0, NumericSplit::AfterLastNumber, true, quoteAll, c); }},
        {"split at text", [&](CsvDocument& d, OperationContext& c) {
             return SplitAtText(d, 2, {"b", true, true}, plain, c); }},
        {"line rule, consuming walk that keeps what is done", [&](CsvDocument& d, OperationContext& c) {
             InPlaceOptions in;
             // A consuming walk that skips the first record and keeps finished records on a stop,
             // to compare the parallel bookkeeping of partial work.
             in.rows = RowScope::selectedRows(rows, RowScope::Walk::Consuming);
             in.rows.skipFirstRecord = true;
             in.stop = StopEffect::KeepDone;
             return RewriteInPlace(d, in, appendX, c); }},
        {"line rule, a row listed twice", [&](CsvDocument& d, OperationContext& c) {
             InPlaceOptions in;
             std::vector<std::size_t> twice = rows;
             // The selection is appended to itself, so every chosen row is listed twice and the
             // duplicate handling must match as well.
             twice.insert(twice.end(), rows.begin(), rows.end());
             in.rows = RowScope::selectedRows(twice, RowScope::Walk::Collecting);
             return RewriteInPlace(d, in, appendX, c); }},
    };

    // This chunking is the reference each parallel run must match: its first member is 0, and
    // chunks are one record and one byte.
    const RecordChunking walk{0, 1, 1};
    for (unsigned round = 0; round < 12; ++round) {
        // Between 1 and 60 records, so documents of a single record are covered too.
        const std::size_t count = 1 + rng() % 60;
        const Lines records = test::randomRecords(round, count, 5);
        rows = someRows(rng, count);
        const bool modifiedBefore = round % 2 == 0;
        // No stop, a stop before the first record, and a stop at a random one.
        const std::size_t stops[] = {std::size_t(-1), 0, 1 + rng() % count};
        for (const auto& [name, operation] : operations) {
            for (std::size_t stopAt : stops) {
                // A new parallel chunking is drawn for every operation and stop, with chunks of 1
                // to 7 records and 1 to 200 bytes. This way chunk boundaries land on different
                // records across cases.
                const RecordChunking parallel{2, 1 + rng() % 7, 1 + rng() % 200};
                // Both runs get the same records, flag, operation and stop; only the chunking
                // differs.
                const Outcome want = run(records, modifiedBefore, operation, stopAt, walk);
                const Outcome got = run(records, modifiedBefore, operation, stopAt, parallel);
                EXPECT_TRUE(got == want) << name << ", round " << round << ", stop at " << stopAt << ", chunks of "
                                         << parallel.records << " records / " << parallel.bytes << " bytes";
            }
        }
    }
}

// The grid's selection goes in as blocks of rows (no list of every row after
// Ctrl+A): it walks exactly as the sorted list of the same rows, stopped or not,
// on one thread or several.
TEST(ParallelRewrite, RowsSelectedAsBlocksWalkAsTheirSortedList) {
    std::mt19937 rng(11);
    const LineRule appendX = [](std::size_t, std::string_view line, std::string& out) {
        out.assign(line).append("x");
        return line.size() % 3 != 0;
    };
    for (unsigned round = 0; round < 40; ++round) {
        const std::size_t count = 1 + rng() % 60;
        const Lines records = test::randomRecords(round, count, 5);
        RowRanges blocks(rng() % 5);
        for (RowRange& b : blocks)
            b = {rng() % (count + 2), rng() % 8};  // unsorted, overlapping, some past the end
        std::vector<std::size_t> sorted;
        // The reference row list is read out of the normalised blocks, with the largest
        // std::size_t passed as the limit.
        for (const RowRange& b : NormaliseRanges(blocks, std::size_t(-1)))
            for (std::size_t i = 0; i < b.count; ++i)
                sorted.push_back(b.first + i);
        for (const auto walk : {RowScope::Walk::Collecting, RowScope::Walk::Consuming}) {
            for (const auto stop : {StopEffect::Undo, StopEffect::KeepDone}) {
                // The factory takes a SelectedRows, so one lambda builds the operation from either
                // the row list or the blocks. [=] copies rows, walk and stop into the returned
                // Operation, so it outlives this call.
                const auto operation = [&](SelectedRows rows) -> Operation {
                    return [=](CsvDocument& d, OperationContext& c) {
                        InPlaceOptions in;
                        in.rows = RowScope::selectedRows(rows, walk);
                        in.stop = stop;
                        return RewriteInPlace(d, in, appendX, c);
                    };
                };
                for (const std::size_t stopAt : {std::size_t(-1), std::size_t(0), 1 + rng() % count}) {
                    // Odd rounds use the one-record walk and even rounds a parallel chunking. Both
                    // forms of the selection get the same chunking, so only the form differs.
                    const RecordChunking chunking =
                        round % 2 ? RecordChunking{0, 1, 1} : RecordChunking{2, 1 + rng() % 7, 1 + rng() % 200};
                    const Outcome want = run(records, false, operation(sorted), stopAt, chunking);
                    const Outcome got = run(records, false, operation(blocks), stopAt, chunking);
                    EXPECT_TRUE(got == want) << "round " << round << ", stop at " << stopAt;
                }
            }
        }
    }
}

// A rule that only appends writes straight into its chunk's output; a record
// it fails after writing part of its line must still stay as it was.
TEST(ParallelRewrite, ARuleAppendingToTheChunkSameAsOneWithItsOwnBuffer) {
    std::mt19937 rng(5);
    const LineRule appendX = [](std::size_t, std::string_view line, std::string& out) {
        // This rule uses append, not assign, so it writes after whatever out already holds.
        out.append(line).append("x");
        return line.size() % 3 != 0;  // the failing records have written their line already
    };
    for (unsigned round = 0; round < 20; ++round) {
        const std::size_t count = 1 + rng() % 60;
        const Lines records = test::randomRecords(round, count, 5);
        const auto operation = [&](bool appends) -> Operation {
            return [=](CsvDocument& d, OperationContext& c) {
                InPlaceOptions in;
                // Odd rounds undo on a stop and even rounds keep what is done, so both stop
                // effects meet the appending rule.
                in.stop = round % 2 ? StopEffect::Undo : StopEffect::KeepDone;
                in.ruleAppends = appends;
                return RewriteInPlace(d, in, appendX, c);
            };
        };
        for (const std::size_t stopAt : {std::size_t(-1), 1 + rng() % count}) {
            const RecordChunking chunking =
                round % 3 ? RecordChunking{2, 1 + rng() % 7, 1 + rng() % 200} : RecordChunking{0, 1, 1};
            // The run with ruleAppends false is the reference the appending run must match byte
            // for byte.
            const Outcome want = run(records, false, operation(false), stopAt, chunking);
            const Outcome got = run(records, false, operation(true), stopAt, chunking);
            EXPECT_TRUE(got == want) << "round " << round << ", stop at " << stopAt;
        }
    }
}

TEST(ParallelRewrite, AWorkerFailureReachesTheCaller) {
    // This is the smallest parallel chunking used in the file, so row 10 lies in its own chunk.
    const RecordChunking old = SetRecordChunking({2, 1, 1});
    CsvDocument doc;
    openLines(doc, test::randomRecords(3, 40));
    SilentContext context;
    // The rule throws at row 10 and copies every other line unchanged.
    const LineRule failsAtTen = [](std::size_t row, std::string_view line, std::string& out) {
        if (row == 10)
            throw std::runtime_error("rule failed");
        out.assign(line);
        return true;
    };
    // With default options, the exception must come out of RewriteInPlace on the calling thread.
    EXPECT_THROW(RewriteInPlace(doc, {}, failsAtTen, context), std::runtime_error);
    SetRecordChunking(old);
}

}  // namespace
}  // namespace rivel
