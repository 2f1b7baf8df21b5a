#include "operations/sort_records.h"

#include <chrono>
#include <vector>

#include "core/new_csv.h"
#include "core/ordered_work.h"
#include "core/record_list.h"

namespace rivel {

namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The caption row stays at row 0 when the captions come from it.
std::size_t firstSorted(const CsvDocument& doc) { return doc.UseStartRowAsCaptions && !doc.Records.empty() ? 1 : 0; }

}  // namespace

SortResult ColumnSort(CsvDocument& doc, std::size_t column, const SortOptions& options, OperationContext& context,
                      const SortPassHook& pass) {
    const auto start = Clock::now();
    SortResult result;
    const bool wasModified = doc.Modified;
    if (options.takeUndoCopy)
        doc.TakeUndoCopy();
    auto stopped = [&] {
        result.stopped = true;
        doc.SetFileName(doc.FileName, wasModified);
        result.elapsedMs = msSince(start);
        return result;
    };

    std::vector<std::string_view>& views = doc.Records.views();
    const std::size_t first = firstSorted(doc);
    const std::size_t n = views.size() - first;
    const bool caseSensitive = options.order.caseSensitive;

    // Pass 1: the keys. A field without quotes is a view into its line; a quoted
    // one is unquoted, and kept aside when it is longer than the prefix.
    if (pass)
        pass(SortPass::TakingKeys);
    std::vector<SortKey> keys;
    keys.reserve(n);
    Arena unquoted;
    NewCSV split;
    split.setSeparator(doc.Separator);
    for (std::size_t i = 0; i < n; ++i) {
        if (context.tick(i, n))
            return stopped();
        const std::string_view line = views[first + i];
        std::string_view key;
        if (const auto at = LocateField(line, doc.Separator, column)) {
            key = line.substr(at->begin, at->end - at->begin);
            if (at->quoted) {
                split.split(key);
                key = split.field(0);
                if (key.size() > 8)
                    key = unquoted.store(key);
            }
        }
        keys.push_back(MakeSortKey(key, std::uint32_t(i), caseSensitive));
    }

    // Pass 2: the keys alone; no stop here. They are sorted beside the calling
    // thread, which keeps yielding (a window goes on painting and answering).
    if (pass)
        pass(SortPass::SortingKeys);
    OrderedWork beside;
    beside.workers = 1;
    beside.claim = [](std::size_t piece) { return piece == 0; };
    beside.work = [&](std::size_t) { SortKeys(keys, options.order, options.threads); };
    beside.finish = [](std::size_t) { return true; };
    beside.waiting = [&] { context.waiting(n, n); };  // the gauge stays where the keys left it
    RunInOrder(beside);

    // Pass 3: each line to its place. A stop puts the undo copy back; without one
    // nothing could be put back, so the pass runs to its end.
    if (pass)
        pass(SortPass::Reordering);
    const bool canStop = options.takeUndoCopy;
    const bool done = ApplySortedOrder(views.data() + first, keys,
                                       [&](std::size_t moved) { return context.tick(moved, n) && canStop; });
    if (!done) {
        doc.Records = doc.UndoCopy;
        doc.observer().rowCountChanged();
        return stopped();
    }
    doc.observer().rowCountChanged();
    doc.markModified();
    result.elapsedMs = msSince(start);
    return result;
}

SortResult GlobalSort(CsvDocument& doc, const SortOptions& options) {
    const auto start = Clock::now();
    if (options.takeUndoCopy)
        doc.TakeUndoCopy();
    std::vector<std::string_view>& views = doc.Records.views();
    const std::size_t first = firstSorted(doc);
    std::vector<SortKey> keys;
    keys.reserve(views.size() - first);
    for (std::size_t i = first; i < views.size(); ++i)
        keys.push_back(MakeSortKey(views[i], std::uint32_t(i - first), options.order.caseSensitive));
    SortKeys(keys, options.order, options.threads);
    ApplySortedOrder(views.data() + first, keys, [](std::size_t) { return false; });
    doc.observer().rowCountChanged();
    doc.markModified();
    SortResult result;
    result.elapsedMs = msSince(start);
    return result;
}

}  // namespace rivel
