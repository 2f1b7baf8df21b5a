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
            finished = finishLoop();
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
    std::size_t slot(std::size_t c) const { return c % done_.size(); }

    void stopWorkers() {
        std::lock_guard lock(mutex_);
        stop_ = true;
        workersWake_.notify_all();
    }

    void workLoop() {
        std::unique_lock lock(mutex_);
        while (true) {
            workersWake_.wait(lock, [&] { return stop_ || noMore_ || claimed_ < finished_ + done_.size(); });
            if (stop_ || noMore_)
                return;
            const std::size_t c = claimed_;
            try {
                if (!job_.claim(c)) {
                    noMore_ = true;
                    mainWake_.notify_one();
                    workersWake_.notify_all();
                    return;
                }
                ++claimed_;
                lock.unlock();
                job_.work(c);
                lock.lock();
            } catch (...) {
                if (!lock.owns_lock())
                    lock.lock();
                if (!error_)
                    error_ = std::current_exception();
                stop_ = true;
                mainWake_.notify_one();
                workersWake_.notify_all();
                return;
            }
            done_[slot(c)] = true;
            mainWake_.notify_one();
        }
    }

    std::size_t finishLoop() {
        for (std::size_t c = 0;; ++c) {
            {
                std::unique_lock lock(mutex_);
                while (!done_[slot(c)]) {
                    if (error_ || (noMore_ && c >= claimed_))
                        return c;
                    if (mainWake_.wait_for(lock, std::chrono::milliseconds(2)) == std::cv_status::timeout &&
                        job_.waiting) {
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
    std::condition_variable workersWake_, mainWake_;
    std::vector<bool> done_;  // by slot: piece worked, not yet finished
    std::size_t claimed_ = 0, finished_ = 0;
    bool noMore_ = false, stop_ = false;
    std::exception_ptr error_;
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
