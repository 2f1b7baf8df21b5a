#include "core/ordered_work.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace rivel {

std::size_t CoreCount() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
}

namespace {

class Pipeline {
public:
    explicit Pipeline(const OrderedWork& job) : job_(job), done_(std::max<std::size_t>(job.window, 1), false) {}

    std::size_t run() {
        std::vector<std::thread> threads;
        threads.reserve(job_.workers);
        for (std::size_t w = 0; w < job_.workers; ++w)
            threads.emplace_back([this] { workLoop(); });
        std::size_t finished = 0;
        try {
            finished = job_.finishOnWorkers ? waitForWorkers() : finishLoop();
        } catch (...) {
            stopWorkers();
            for (auto& t : threads)
                t.join();
            throw;
        }
        stopWorkers();
        for (auto& t : threads)
            t.join();
        if (error_)
            std::rethrow_exception(error_);
        return finished;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kWaitingEvery{2};

    std::size_t slot(std::size_t c) const { return c % done_.size(); }

    // waiting() is called every kWaitingEvery while the calling thread waits,
    // however often the pieces done by the workers wake it meanwhile.
    bool waitingDue() {
        const Clock::time_point now = Clock::now();
        if (now < nextWaiting_)
            return false;
        nextWaiting_ = now + kWaitingEvery;
        return true;
    }

    void stopWorkers() {
        std::lock_guard lock(mutex_);
        stop_ = true;
        workersWake_.notify_all();
    }

    // claim() runs under claimMutex_ alone: the calling thread takes mutex_
    // each time it wakes, and a worker that lost its core in the middle of a
    // claim would otherwise hold it up for a time slice or more.
    void workLoop() {
        while (true) {
            std::size_t c = 0;
            try {
                std::unique_lock claimLock(claimMutex_);
                {
                    std::unique_lock lock(mutex_);
                    workersWake_.wait(lock, [&] { return stop_ || noMore_ || claimed_ < finished_ + done_.size(); });
                    if (stop_ || noMore_)
                        return;
                    c = claimed_;
                }
                const bool more = job_.claim(c);
                std::lock_guard lock(mutex_);
                if (!more) {
                    noMore_ = true;
                    mainWake_.notify_one();
                    workersWake_.notify_all();
                    return;
                }
                ++claimed_;
            } catch (...) {
                fail();
                return;
            }
            try {
                job_.work(c);
                std::unique_lock lock(mutex_);
                done_[slot(c)] = true;
                if (job_.finishOnWorkers && !finishing_) {
                    finishing_ = true;
                    finishReady(lock);
                }
                mainWake_.notify_one();
            } catch (...) {
                fail();
                return;
            }
        }
    }

    // On a worker, not holding mutex_: the exception being handled ends the run.
    void fail() {
        std::lock_guard lock(mutex_);
        if (!error_)
            error_ = std::current_exception();
        stop_ = true;
        mainWake_.notify_one();
        workersWake_.notify_all();
    }

    // With the finishing turn taken (finishing_): finishes the pieces that are
    // done, in order, up to the first that is not; then gives the turn back.
    // An exception from finish() leaves the turn taken: the run ends anyway.
    void finishReady(std::unique_lock<std::mutex>& lock) {
        while (!stop_ && done_[slot(finished_)]) {
            const std::size_t c = finished_;
            done_[slot(c)] = false;
            lock.unlock();
            const bool go = job_.finish(c);
            lock.lock();
            finished_ = c + 1;
            if (!go)
                stop_ = true;
            workersWake_.notify_all();
        }
        finishing_ = false;
        mainWake_.notify_one();
    }

    // The calling thread's part when the workers finish the pieces: it waits,
    // and every 2 ms takes the finishing turn to call waiting() and to finish
    // what is done (a piece done while it held the turn).
    std::size_t waitForWorkers() {
        std::unique_lock lock(mutex_);
        while (true) {
            if (error_ || stop_ || (noMore_ && !finishing_ && finished_ >= claimed_))
                return finished_;
            // While a worker has the turn, its end (which wakes this thread) comes first.
            mainWake_.wait_until(lock, finishing_ ? Clock::now() + kWaitingEvery : nextWaiting_);
            if (finishing_ || error_ || stop_)
                continue;
            if (waitingDue() && job_.waiting) {
                finishing_ = true;
                lock.unlock();
                job_.waiting();
                lock.lock();
                finishReady(lock);
            } else if (done_[slot(finished_)]) {
                finishing_ = true;
                finishReady(lock);
            }
        }
    }

    std::size_t finishLoop() {
        for (std::size_t c = 0;; ++c) {
            {
                std::unique_lock lock(mutex_);
                while (!done_[slot(c)]) {
                    if (error_ || (noMore_ && c >= claimed_))
                        return c;
                    mainWake_.wait_until(lock, nextWaiting_);
                    if (waitingDue() && job_.waiting) {
                        lock.unlock();
                        job_.waiting();
                        lock.lock();
                    }
                }
                done_[slot(c)] = false;
            }
            const bool go = job_.finish(c);
            std::lock_guard lock(mutex_);
            finished_ = c + 1;
            if (!go) {
                stop_ = true;
                workersWake_.notify_all();
                return c + 1;
            }
            workersWake_.notify_all();
        }
    }

    const OrderedWork& job_;
    std::mutex mutex_;
    std::mutex claimMutex_;  // held through a claim (taken before mutex_)
    std::condition_variable workersWake_, mainWake_;
    std::vector<bool> done_;  // by slot: piece worked, not yet finished
    std::size_t claimed_ = 0, finished_ = 0;
    bool noMore_ = false, stop_ = false;
    bool finishing_ = false;  // a thread has the turn to call finish() or waiting()
    std::exception_ptr error_;
    Clock::time_point nextWaiting_ = Clock::now() + kWaitingEvery;
};

}  // namespace

std::size_t RunInOrder(const OrderedWork& job) {
    if (job.workers == 0) {
        std::size_t c = 0;
        while (job.claim(c)) {
            job.work(c);
            if (!job.finish(c++))
                break;
        }
        return c;
    }
    return Pipeline(job).run();
}

}  // namespace rivel
