// Pieces worked side by side are finished in order, one call at a time, and a
// stop or an exception ends the run at the same piece whoever finishes them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/ordered_work.h"

namespace rivel {
namespace {

constexpr std::size_t kPieces = 40;
constexpr std::size_t kNone = std::size_t(-1);

struct Case {
    const char* name;
    std::size_t stopAt;       // finish() of this piece returns false
    std::size_t throwInWork;  // work() of this piece throws
    std::size_t throwInFinish;
};

TEST(RunInOrder, FinishesInOrderOneAtATime) {
    const Case cases[] = {
        {"to the end", kNone, kNone, kNone},
        {"stopped by a finish", 17, kNone, kNone},
        {"stopped by the first finish", 0, kNone, kNone},
        {"a work that throws", kNone, 23, kNone},
        {"a finish that throws", kNone, kNone, 11},
    };
    for (const Case& c : cases)
        for (std::size_t workers : {0, 1, 2, 3})
            for (bool onWorkers : {false, true}) {
                const std::string what = std::string(c.name) + ", " + std::to_string(workers) + " workers" +
                                         (onWorkers ? ", finished on them" : "");
                std::vector<std::size_t> finished;
                std::vector<int> worked(kPieces, 0);
                std::atomic<int> inside{0};  // calls of finish() or waiting() running now
                std::atomic<bool> overlapped{false};
                auto enter = [&] { overlapped = overlapped || inside.fetch_add(1) != 0; };
                OrderedWork job;
                job.workers = workers;
                job.window = 3;
                job.finishOnWorkers = onWorkers;
                job.claim = [](std::size_t p) { return p < kPieces; };
                job.work = [&](std::size_t p) {
                    // Uneven pieces, so that later ones are often done first.
                    std::this_thread::sleep_for(std::chrono::microseconds(p % 3 == 0 ? 1500 : 100));
                    if (p == c.throwInWork)
                        throw std::runtime_error("work");
                    ++worked[p];
                };
                job.finish = [&](std::size_t p) {
                    enter();
                    EXPECT_EQ(worked[p], 1) << what << ": piece " << p;
                    finished.push_back(p);
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                    --inside;
                    if (p == c.throwInFinish)
                        throw std::runtime_error("finish");
                    return p != c.stopAt;
                };
                job.waiting = [&] {
                    enter();
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                    --inside;
                };
                std::size_t count = 0;
                std::string thrown;
                try {
                    count = RunInOrder(job);
                } catch (const std::runtime_error& e) {
                    thrown = e.what();
                }
                const std::size_t last = std::min({c.stopAt, c.throwInWork - 1, c.throwInFinish, kPieces - 1});
                EXPECT_FALSE(overlapped) << what;
                if (c.throwInWork != kNone) {
                    EXPECT_EQ(thrown, "work") << what;
                    EXPECT_LE(finished.size(), c.throwInWork) << what;
                } else if (c.throwInFinish != kNone) {
                    EXPECT_EQ(thrown, "finish") << what;
                    EXPECT_EQ(finished.size(), last + 1) << what;
                } else {
                    EXPECT_EQ(thrown, "") << what;
                    EXPECT_EQ(count, last + 1) << what;
                    EXPECT_EQ(finished.size(), last + 1) << what;
                }
                for (std::size_t i = 0; i < finished.size(); ++i)
                    ASSERT_EQ(finished[i], i) << what;
            }
}

// The calling thread waits for a slow first piece while the other worker
// finishes a piece every millisecond: each of them wakes it, and waiting()
// (where the window yields to its events) must still come every 2 ms or so,
// not only once the wakes stop.
TEST(RunInOrder, WaitingComesOnTimeWhilePiecesKeepFinishing) {
    for (bool onWorkers : {false, true}) {
        std::atomic<bool> firstDone{false};
        std::atomic<int> waitingBeforeFirst{0};
        OrderedWork job;
        job.workers = 2;
        job.window = 80;
        job.finishOnWorkers = onWorkers;
        job.claim = [](std::size_t p) { return p < 80; };
        job.work = [&](std::size_t p) {
            std::this_thread::sleep_for(std::chrono::milliseconds(p == 0 ? 60 : 1));
            if (p == 0)
                firstDone = true;
        };
        job.finish = [](std::size_t) { return true; };
        job.waiting = [&] {
            if (!firstDone)
                ++waitingBeforeFirst;
        };
        RunInOrder(job);
        // About 30 in 60 ms; a handful is plenty on a loaded machine, none is the fault.
        EXPECT_GE(waitingBeforeFirst.load(), 3) << (onWorkers ? "finished on the workers" : "finished here");
    }
}

}  // namespace
}  // namespace rivel
