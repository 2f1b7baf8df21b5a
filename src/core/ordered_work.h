#pragma once
// Work cut into numbered pieces, done on a few worker threads and handed back
// to the calling thread in order.
//
//   claim(c)   on a worker, one claim at a time, in the order 0, 1, 2, ...:
//              takes piece c (cuts its bounds, reads its input); false: no more pieces.
//   work(c)    on a worker, unlocked, pieces side by side.
//   finish(c)  on the calling thread, in order; false stops the run (pieces
//              not finished yet are dropped, their work may still have run).
//   waiting()  on the calling thread while the next piece is not done yet,
//              about every 2 ms (the window yields to its events there
//              when its time slice has passed).
//
// At most `window` pieces are claimed and not yet finished, so piece c may
// reuse the slot of piece c - window. With no workers every piece is claimed,
// worked and finished on the calling thread, one after the other.
// An exception thrown on a worker stops the run and is thrown again from RunInOrder.
//
// With `finishOnWorkers`, finish(c) runs on the worker that completes piece c
// when c is next in order (and then goes on with the pieces after it that are
// done), while its output is still in that core's cache; the calling thread
// only waits. The calls of finish() and waiting() never overlap and keep
// their order, whichever thread makes them.
#include <cstddef>
#include <functional>

namespace rivel {

struct OrderedWork {
    std::size_t workers = 2;
    std::size_t window = 4;
    bool finishOnWorkers = false;
    std::function<bool(std::size_t)> claim;
    std::function<void(std::size_t)> work;
    std::function<bool(std::size_t)> finish;
    std::function<void()> waiting;
};

// Runs `job` to the end or to the first finish() that returns false; returns
// the number of pieces finished (the one that stopped included).
std::size_t RunInOrder(const OrderedWork& job);

// One worker per core.
std::size_t CoreCount();

}  // namespace rivel
