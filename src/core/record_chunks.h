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
// (once per chunk, before its first commit; chunks may share one); keep it
// alive as long as the views.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/operation_context.h"
#include "core/ordered_work.h"

namespace rivel {

class RecordSource;

struct RecordWork {
    std::size_t total = 0;
    bool stoppable = true;
    // Each record is produced only after the one before it is committed (a rule
    // that reads what an earlier record wrote); no workers then.
    bool oneByOne = false;
    // Record k's input, read on a worker (also to cut chunks of similar weight).
    std::function<std::string_view(std::size_t k)> input;
    // On a worker: appends record k's output to `out` and returns its status.
    // Must be a pure function of the record (no state shared between records).
    std::function<int(std::size_t k, std::string_view line, std::string& out)> produce;
    // In record order, one call at a time: on the calling thread, or with a
    // source on the worker that made the chunk (see OrderedWork::finishOnWorkers).
    std::function<void(std::size_t k, int status, std::string_view out)> commit;
    std::function<void(std::shared_ptr<const void> owner)> adopt;
    // Optional, where `commit` runs, after it: the outputs of the records just
    // committed, in one piece (each followed by the source's line end), once a
    // chunk's records are all committed; at a stop, those of its chunk
    // committed before it. A writer hands them on without copying each record.
    std::function<void(std::string_view outputs)> committed;
    // The records come from here instead of input(); each chunk's output is
    // handed back to it, every record followed by its line end.
    RecordSource* source = nullptr;
};

// Records read from elsewhere than the document, in chunks: rivel-cli streams
// a file through the same rules without loading it.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    // One call at a time (a piece's claim), chunk after chunk: reads the next chunk into
    // the buffer of `slot` and appends its records to `lines`, which stay valid
    // until the slot is read again. False when nothing is left.
    virtual bool nextChunk(std::size_t slot, std::vector<std::string_view>& lines) = 0;
    // As nextChunk, the chunk's bytes as they stand instead of its records:
    // whole lines, each with its line end (the last one of the file may lack
    // it). False when nothing is left, or when the source gives only records
    // (see givesBytes).
    virtual bool nextBytes(std::size_t slot, std::string_view& bytes) { return false; }
    virtual bool givesBytes() const { return false; }
    // What follows every record in the output.
    virtual std::string_view lineEnd() const = 0;
    // On the calling thread, in order: the output of one chunk.
    virtual void write(std::string_view bytes) = 0;
};

// The source the record rewrites read from instead of the document, if any.
// A source is read once: the rewrite that runs it takes it away.
RecordSource* TakeActiveRecordSource();
void SetActiveRecordSource(RecordSource* source);
bool HasActiveRecordSource();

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
