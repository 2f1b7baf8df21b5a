// The in-place rewrite takes its undo copy record by record as it commits
// them. Wherever it stops, on one thread or on workers, over every row or a
// selection (in any order, rows listed twice, blocks), the copy it leaves is
// the one taken before the command (the same views of the same bytes), a stop
// that undoes puts every record back, and Undo after the command restores them.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "column_fixture.h"
#include "core/record_chunks.h"
#include "operations/rewrite.h"
#include "support/random_records.h"

namespace rivel {
namespace {

using Lines = std::vector<std::string>;

std::vector<std::size_t> shuffledRows(std::mt19937& rng, std::size_t count) {
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < count + 2; ++r)  // two rows past the end
        if (rng() % 3 == 0)
            rows.push_back(r);
    if (!rows.empty())
        rows.push_back(rows[rng() % rows.size()]);  // a row listed twice
    std::shuffle(rows.begin(), rows.end(), rng);
    return rows;
}

TEST(RewriteUndoCopy, EqualsTheCopyTakenBeforeWhereverTheRewriteStops) {
    std::mt19937 rng(23);
    const LineRule appendX = [](std::size_t, std::string_view line, std::string& out) {
        out.assign(line).append("x");
        return line.size() % 3 != 0;
    };
    for (unsigned round = 0; round < 30; ++round) {
        const std::size_t count = 1 + rng() % 50;
        const Lines records = test::randomRecords(round, count, 4);
        const std::vector<std::size_t> list = shuffledRows(rng, count);
        RowRanges blocks(1 + rng() % 3);
        for (RowRange& b : blocks)
            b = {rng() % (count + 1), 1 + rng() % 9};
        const std::pair<const char*, RowScope> scopes[] = {
            {"all rows", RowScope::allRows()},
            {"a shuffled list", RowScope::selectedRows(list, RowScope::Walk::Collecting)},
            {"blocks, consuming", RowScope::selectedRows(blocks, RowScope::Walk::Consuming)},
        };
        for (const auto& [name, scope] : scopes) {
            for (const StopEffect effect : {StopEffect::Undo, StopEffect::KeepDone}) {
                for (const std::size_t stopAt : {std::size_t(-1), std::size_t(0), 1 + rng() % count}) {
                    const RecordChunking chunking =
                        round % 2 ? RecordChunking{0, 1, 1} : RecordChunking{2, 1 + rng() % 5, 1 + rng() % 100};
                    const RecordChunking old = SetRecordChunking(chunking);
                    CsvDocument doc;
                    test::openLines(doc, records);
                    doc.TakeUndoCopy();  // the copy of an earlier command, replaced
                    const std::vector<std::string_view> before = doc.Records.views();
                    test::StopAt context(stopAt);
                    InPlaceOptions options;
                    options.rows = scope;
                    options.stop = effect;
                    const RewriteResult r = RewriteInPlace(doc, options, appendX, context);
                    SetRecordChunking(old);

                    const std::string where = std::string(name) + ", round " + std::to_string(round) +
                                              ", stop at " + std::to_string(stopAt);
                    if (r.stopped && effect == StopEffect::Undo) {
                        EXPECT_FALSE(doc.UndoArmed) << where;
                        EXPECT_EQ(test::lines(doc), records) << where;
                        continue;
                    }
                    ASSERT_TRUE(doc.UndoArmed) << where;
                    ASSERT_EQ(doc.UndoCopy.size(), before.size()) << where;
                    for (std::size_t row = 0; row < before.size(); ++row)
                        EXPECT_EQ(doc.UndoCopy[row].data(), before[row].data()) << where << ", row " << row;
                    EXPECT_TRUE(doc.Undo()) << where;
                    EXPECT_EQ(test::lines(doc), records) << where;
                }
            }
        }
    }
}

// A rule failing on a worker: the window puts the records back from the undo
// copy, which must then hold every record as it was.
TEST(RewriteUndoCopy, ARuleFailingHalfWayLeavesTheWholeCopy) {
    const RecordChunking old = SetRecordChunking({2, 1, 1});
    CsvDocument doc;
    const Lines records = test::randomRecords(5, 40);
    test::openLines(doc, records);
    SilentContext context;
    const LineRule failsAtTwenty = [](std::size_t row, std::string_view line, std::string& out) {
        if (row == 20)
            throw std::runtime_error("rule failed");
        out.assign(line).append("y");
        return true;
    };
    EXPECT_THROW(RewriteInPlace(doc, {}, failsAtTwenty, context), std::runtime_error);
    SetRecordChunking(old);
    EXPECT_TRUE(doc.UndoArmed);
    EXPECT_TRUE(doc.Undo());
    EXPECT_EQ(test::lines(doc), records);
}

}  // namespace
}  // namespace rivel
