/*
 * Runs a job that turns numbered records into output, in chunks, through RunInOrder. A claim fills
 * one of the window's chunk slots with lines, either from the active RecordSource or from
 * work.input. A worker then runs produce on each line into the slot's reused string, and copies
 * the result into an output-arena block when the output will be adopted. Finish, called in order,
 * commits each record, passes on the reports held for it and writes the chunk to the source.
 * Reports made while a worker produces are queued in the chunk through the thread-local holder, so
 * counters and error lines change in record order on whichever thread finishes.
 */
#include "core/record_chunks.h"

#include "core/output_arena.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace rivel {

namespace {

// One report held for the calling thread.
struct Report {
    std::size_t record;
    // A set counter makes this a count() report; null means an error line for context.
    std::size_t* counter;  // count() when set, else errorLine()
    std::size_t n;         // the count, or how many times the line is listed
    OperationContext* context;
    std::size_t rowNumber;
    std::string_view line;
};

// Where the record a worker runs puts its reports.
struct Holder {
    std::vector<Report>* reports;
    std::size_t record;
};
// Set only while a HoldReports lives on a worker's stack; while it is null, reports take effect at
// once.
thread_local Holder* tHolder = nullptr;

class HoldReports {
public:
    explicit HoldReports(Holder& holder) { tHolder = &holder; }
    ~HoldReports() { tHolder = nullptr; }
    HoldReports(const HoldReports&) = delete;
    HoldReports& operator=(const HoldReports&) = delete;
};

void passOn(const Report& r) {
    if (r.counter) {
        *r.counter += r.n;
        return;
    }
    for (std::size_t i = 0; i < r.n; ++i)
        r.context->addErrorLine(r.rowNumber, r.line);
}

// Guards gChunking, which RunRecords reads once per run.
std::mutex gChunkingMutex;
RecordChunking gChunking;

struct Chunk {
    std::size_t first = 0, inputBytes = 0;
    std::vector<std::string_view> lines;
    std::shared_ptr<std::string> bytes;  // the slot's output buffer, reused chunk after chunk
    // Where the outputs stand: `bytes`, or their copy in the output arena's `block`.
    const char* output = nullptr;
    std::shared_ptr<const void> block;
    std::vector<std::pair<std::size_t, std::size_t>> outputs;  // start and end in `output`
    std::vector<int> status;
    std::vector<Report> reports;
};

RecordSource* gSource = nullptr;

}  // namespace

RecordChunking CurrentRecordChunking() {
    std::lock_guard lock(gChunkingMutex);
    return gChunking;
}

RecordChunking SetRecordChunking(const RecordChunking& chunking) {
    std::lock_guard lock(gChunkingMutex);
    RecordChunking old = gChunking;
    gChunking = chunking;
    return old;
}

namespace DeferredReports {

void count(std::size_t& counter, std::size_t n) {
    if (tHolder)
        tHolder->reports->push_back({tHolder->record, &counter, n, nullptr, 0, {}});
    else
        counter += n;
}

// Nothing is queued when errors are hidden or times is zero.
void errorLine(OperationContext& context, std::size_t rowNumber, std::string_view record, std::size_t times) {
    if (!context.showErrors() || times == 0)
        return;
    // The record index is filled in after the push, from the holder's current record.
    const Report r{0, nullptr, times, &context, rowNumber, record};
    if (tHolder) {
        tHolder->reports->push_back(r);
        tHolder->reports->back().record = tHolder->record;
    } else {
        passOn(r);
    }
}

}  // namespace DeferredReports

// Clears the pointer, so a source is handed to only one taker.
RecordSource* TakeActiveRecordSource() {
    return std::exchange(gSource, nullptr);
}

void SetActiveRecordSource(RecordSource* source) {
    gSource = source;
}

bool HasActiveRecordSource() {
    return gSource != nullptr;
}

RecordRunEnd RunRecords(const RecordWork& work, OperationContext& context) {
    const RecordChunking chunking = CurrentRecordChunking();
    const std::size_t perChunk = work.oneByOne ? 1 : std::max<std::size_t>(chunking.records, 1);
    const bool several = work.source || work.total > 1;
    OrderedWork job;
    // With no workers, RunInOrder does every chunk on the calling thread: this covers a single
    // record and oneByOne work.
    job.workers = several && !work.oneByOne ? chunking.workers : 0;
    // Two slots per worker plus two, e.g. 4 workers give 10 slots; chunks is sized to match, so
    // slot c % size is free once piece c - window has finished.
    job.window = 2 * job.workers + 2;
    // A chunk's output is written to the source by the worker that made it,
    // while the bytes are still in its cache.
    job.finishOnWorkers = work.source != nullptr;
    std::vector<Chunk> chunks(job.window);
    const std::string_view lineEnd = work.source ? work.source->lineEnd() : std::string_view();
    std::size_t nextFirst = 0;
    RecordRunEnd end;

    job.claim = [&](std::size_t c) {
        Chunk& chunk = chunks[c % chunks.size()];
        chunk.lines.clear();
        chunk.first = nextFirst;
        chunk.inputBytes = 0;
        if (work.source) {
            if (!work.source->nextChunk(c % chunks.size(), chunk.lines))
                return false;
            for (std::string_view line : chunk.lines)
                chunk.inputBytes += line.size() + lineEnd.size();
        } else {
            // Stops at the total, at perChunk records, or once the bytes reach chunking.bytes; the
            // byte test comes before each add, so a chunk can pass the limit by one line.
            for (std::size_t k = nextFirst;
                 k < work.total && k - nextFirst < perChunk && chunk.inputBytes < chunking.bytes; ++k) {
                chunk.lines.push_back(work.input(k));
                chunk.inputBytes += chunk.lines.back().size();
            }
            if (chunk.lines.empty())
                return false;
        }
        // Only claim touches nextFirst, and claims run one at a time in order.
        nextFirst += chunk.lines.size();
        return true;
    };
    job.work = [&](std::size_t c) {
        Chunk& chunk = chunks[c % chunks.size()];
        if (!chunk.bytes)
            chunk.bytes = std::make_shared<std::string>();
        std::string& out = *chunk.bytes;
        out.clear();
        // Input size plus an eighth plus 64, e.g. 800 input bytes reserve 964.
        out.reserve(chunk.inputBytes + chunk.inputBytes / 8 + 64);
        chunk.outputs.clear();
        chunk.status.clear();
        chunk.reports.clear();
        Holder holder{&chunk.reports, 0};
        HoldReports hold(holder);
        for (std::size_t i = 0; i < chunk.lines.size(); ++i) {
            // Reports made by produce are tagged with this record, so they stay in record order
            // within the chunk.
            holder.record = chunk.first + i;
            const std::size_t start = out.size();
            chunk.status.push_back(work.produce(chunk.first + i, chunk.lines[i], out));
            chunk.outputs.emplace_back(start, out.size());
            out.append(lineEnd);
        }
        chunk.output = out.data();
        chunk.block.reset();
        // Views adopted by a record list outlive the chunk: the outputs move to
        // the arena's blocks, which are made ready ahead (no page faults here).
        if (work.adopt && !out.empty()) {
            // Copied because adopted views outlive this slot's buffer, which the next chunk in the
            // slot clears.
            OutputArena::Room room = OutputArena::shared().take(out.size());
            std::memcpy(room.data, out.data(), out.size());
            chunk.output = room.data;
            chunk.block = std::move(room.block);
        }
    };
    job.finish = [&](std::size_t c) {
        Chunk& chunk = chunks[c % chunks.size()];
        if (chunk.block)
            work.adopt(chunk.block);
        const char* const base = chunk.output;
        std::size_t report = 0;
        for (std::size_t i = 0; i < chunk.lines.size(); ++i) {
            const std::size_t k = chunk.first + i;
            if (context.tick(k, work.total) && work.stoppable) {
                end.done = k;
                end.stopped = true;
                // The committed prefix ends after record i - 1's line end, e.g. i = 2 gives
                // outputs[1].second plus the line end's size.
                if (work.committed && i > 0)
                    work.committed(std::string_view(base, chunk.outputs[i - 1].second + lineEnd.size()));
                return false;
            }
            // Reports were pushed with rising record numbers, so one cursor walks them beside the
            // records.
            for (; report < chunk.reports.size() && chunk.reports[report].record == k; ++report)
                passOn(chunk.reports[report]);
            const auto [start, stop] = chunk.outputs[i];
            work.commit(k, chunk.status[i], std::string_view(base + start, stop - start));
        }
        end.done = chunk.first + chunk.lines.size();
        if (work.committed && !chunk.lines.empty())
            work.committed(std::string_view(base, chunk.outputs.back().second + lineEnd.size()));
        // The source gets the slot's own buffer, not the arena copy.
        if (work.source)
            work.source->write(*chunk.bytes);
        return true;
    };
    job.waiting = [&] { context.waiting(end.done, work.total); };
    RunInOrder(job);
    // Lets the arena give back blocks that came back before this run and were not used again.
    if (work.adopt)
        OutputArena::shared().runEnded();
    return end;
}

}  // namespace rivel
