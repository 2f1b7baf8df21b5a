#pragma once
// A rule run over records on every core, with its results taken in record order.
//
// The records 0 .. total - 1 are cut into chunks (by count and by input bytes).
// Workers run `produce` on the records of a chunk, writing each record's output
// into the chunk's own buffer. The calling thread then takes the chunks in
// order and, for each record: ticks the context (a stop request ends the run
// before that record when the run is stoppable), passes on what the record
// reported while it was produced (see DeferredReports), and calls `commit`
// with the record's status and output. So whatever the number of workers, the
// calls of `commit`, the error lines and the counts are those of a plain loop
// that runs the rule and commits record by record, and a stop at record k
// leaves records 0 .. k - 1 committed and none after.
//
// The output views handed to `commit` point into a buffer that `adopt` receives
// (once per chunk, before its first commit); keep it alive as long as the views.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/operation_context.h"
#include "core/ordered_work.h"

namespace rivel {

struct RecordWork {
    std::size_t total = 0;
    bool stoppable = true;
    // Each record is produced only after the one before it is committed (a rule
    // that reads what an earlier record wrote); no workers then.
    bool oneByOne = false;
    // The input size of record k, to cut chunks of similar weight (none: by count only).
    std::function<std::size_t(std::size_t k)> inputSize;
    // On a worker: appends record k's output to `out` and returns its status.
    // Must be a pure function of the record (no state shared between records).
    std::function<int(std::size_t k, std::string& out)> produce;
    // On the calling thread, in record order.
    std::function<void(std::size_t k, int status, std::string_view out)> commit;
    std::function<void(std::shared_ptr<const void> owner)> adopt;
};

struct RecordRunEnd {
    std::size_t done = 0;  // records committed
    bool stopped = false;
};

RecordRunEnd RunRecords(const RecordWork& work, OperationContext& context);

// How records are cut and how many workers run them. Tests set tiny chunks
// and compare with no workers (everything on the calling thread).
struct RecordChunking {
    std::size_t workers = CoreCount();
    std::size_t records = 8192;                // records per chunk at most
    std::size_t bytes = std::size_t(1) << 20;  // input bytes per chunk, about
};
RecordChunking CurrentRecordChunking();
// Sets the chunking for the whole process; returns the one it replaces.
RecordChunking SetRecordChunking(const RecordChunking& chunking);

// What a rule reports about the record it works on: counted or listed right
// away on the calling thread, held and passed on in record order when the
// record runs inside RunRecords.
namespace DeferredReports {
// Adds `n` to `counter`.
void count(std::size_t& counter, std::size_t n);
// context.addErrorLine(rowNumber, record), `times` times. `record` must stay
// valid until the record is committed (a view of the input record is).
void errorLine(OperationContext& context, std::size_t rowNumber, std::string_view record, std::size_t times = 1);
}  // namespace DeferredReports

}  // namespace rivel
