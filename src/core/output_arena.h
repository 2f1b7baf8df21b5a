#pragma once
// Memory for the records a rewrite writes, in large blocks made ready ahead of
// use.
//
// A block is an anonymous mapping of kBlockBytes. A helper thread backs the
// next block with memory (the whole block in a few calls) while the current one
// fills, so the workers that copy records into it mostly copy, where a fresh
// buffer per chunk of records cost them a page fault every 4 KiB.
//
// A block lives as long as a record list keeps it (see RecordList::adoptBuffer).
// When the last list lets go of it, it goes back to the arena ready for use, not
// to the system: a command's output mostly fills the blocks of the undo copy it
// replaced. A block that came back and was not used again by the end of the
// next run of RunRecords is given back to the system.
#include <cstddef>
#include <memory>

namespace rivel {

class OutputArena {
public:
    static constexpr std::size_t kBlockBytes = std::size_t(32) << 20;

    // The one arena of the process (never destroyed: blocks may come back at exit).
    static OutputArena& shared();

    struct Room {
        char* data = nullptr;
        // The block holding the room: keep it alive as long as the bytes are used.
        std::shared_ptr<const void> block;
    };
    // Room for `bytes` bytes, from any thread (more than kBlockBytes: a mapping
    // of its own). Rooms never move and never overlap; bytes written into one
    // stay until the block is let go.
    Room take(std::size_t bytes);

    // Called at the end of a run: the blocks that came back before the run
    // started and were not used by it go back to the system (beside the caller).
    void runEnded();

    // How many blocks are made ready ahead of use (tests and benchmarks).
    static void setReadyAhead(std::size_t blocks);

    class State;

private:
    OutputArena();
    std::shared_ptr<State> state_;
};

}  // namespace rivel
