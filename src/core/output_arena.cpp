#include "core/output_arena.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/mapped_memory.h"

namespace rivel {

namespace {

std::size_t PageSize() {
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    return page;
}

struct Mapping {
    char* data = nullptr;
    std::size_t bytes = 0;
    std::size_t cameBack = 0;  // runs ended when it came back
};

}  // namespace

class OutputArena::State : public std::enable_shared_from_this<OutputArena::State> {
public:
    OutputArena::Room take(std::size_t bytes) {
        bytes = std::max<std::size_t>(bytes, 1);
        if (bytes > kBlockBytes) {  // a record longer than a block: a mapping of its own
            const std::size_t size = (bytes + PageSize() - 1) / PageSize() * PageSize();
            auto block = wrap({MapMemory(size), size, 0});
            return {static_cast<char*>(const_cast<void*>(block.get())), std::move(block)};
        }
        std::shared_ptr<const void> filled;  // let go after the lock: it may come back here
        std::unique_lock lock(mutex_);
        active_ = true;
        if (!current_ || used_ + bytes > kBlockBytes) {
            Mapping m;
            if (!free_.empty()) {
                m = free_.back();
                free_.pop_back();
            } else {
                lock.unlock();
                m = {MapMemory(kBlockBytes), kBlockBytes, 0};  // the helper fell behind: faulted in as written
                lock.lock();
            }
            if (current_ && used_ + bytes <= kBlockBytes)
                free_.push_back(m);  // another thread made room meanwhile
            else {
                filled = std::exchange(current_, wrap(m));
                used_ = 0;
            }
            wakeHelper();
        }
        char* const data = static_cast<char*>(const_cast<void*>(current_.get())) + used_;
        used_ += (bytes + 63) / 64 * 64;  // rooms start on a cache line
        OutputArena::Room room{data, current_};
        lock.unlock();
        return room;
    }

    void runEnded() {
        std::lock_guard lock(mutex_);
        auto stale = std::stable_partition(free_.begin(), free_.end(),
                                           [&](const Mapping& m) { return m.cameBack >= runsEnded_; });
        release_.insert(release_.end(), stale, free_.end());
        free_.erase(stale, free_.end());
        ++runsEnded_;
        active_ = false;
        if (!release_.empty())
            wakeHelper();
    }

    void setReadyAhead(std::size_t blocks) {
        std::lock_guard lock(mutex_);
        readyAhead_ = blocks;
    }

private:
    // The deleter of a block: back to the arena (blocks) or to the system (a mapping of its own).
    struct Deleter {
        std::weak_ptr<State> arena;
        std::size_t bytes;
        void operator()(const void* p) const {
            char* const data = static_cast<char*>(const_cast<void*>(p));
            if (const auto state = arena.lock(); state && bytes == kBlockBytes)
                state->cameBack({data, bytes, 0});
            else if (state)
                state->giveBack({data, bytes, 0});
            else
                UnmapMemory(data, bytes);
        }
    };

    std::shared_ptr<const void> wrap(const Mapping& m) {
        return std::shared_ptr<const void>(m.data, Deleter{weak_from_this(), m.bytes});
    }

    void cameBack(Mapping m) {
        std::lock_guard lock(mutex_);
        m.cameBack = runsEnded_;
        free_.push_back(m);
    }

    void giveBack(Mapping m) {
        std::lock_guard lock(mutex_);
        release_.push_back(m);
        wakeHelper();
    }

    // Under the lock.
    void wakeHelper() {
        if (!helperStarted_) {
            helperStarted_ = true;
            std::thread([self = shared_from_this()] { self->helperLoop(); }).detach();
        }
        helperWake_.notify_one();
    }

    // Keeps readyAhead_ blocks ready while a run takes rooms, and gives the
    // released ones back to the system, beside the threads that write records.
    void helperLoop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            helperWake_.wait(lock, [&] { return !release_.empty() || needsBlock(); });
            if (!release_.empty()) {
                std::vector<Mapping> gone = std::exchange(release_, {});
                lock.unlock();
                for (const Mapping& m : gone)
                    UnmapMemory(m.data, m.bytes);
                lock.lock();
                continue;
            }
            lock.unlock();
            Mapping m;
            try {
                m = {MapMemory(kBlockBytes), kBlockBytes, 0};
            } catch (const std::bad_alloc&) {
                lock.lock();
                active_ = false;  // no more ahead of this run
                continue;
            }
            PopulateMemory(m.data, m.bytes);
            lock.lock();
            m.cameBack = runsEnded_;
            free_.push_back(m);
        }
    }

    // A run is taking rooms and fewer blocks than readyAhead_ are free.
    bool needsBlock() const { return active_ && free_.size() < readyAhead_; }

    std::mutex mutex_;
    std::condition_variable helperWake_;
    std::shared_ptr<const void> current_;
    std::size_t used_ = 0;
    std::vector<Mapping> free_;     // ready for use: came back, or made ready by the helper
    std::vector<Mapping> release_;  // to be given back to the system
    std::size_t runsEnded_ = 0;
    std::size_t readyAhead_ = 2;
    bool active_ = false;  // a run took rooms since the last one ended
    bool helperStarted_ = false;
};

OutputArena::OutputArena() : state_(std::make_shared<State>()) {}

OutputArena& OutputArena::shared() {
    static OutputArena* const arena = new OutputArena;  // never destroyed
    return *arena;
}

OutputArena::Room OutputArena::take(std::size_t bytes) { return state_->take(bytes); }

void OutputArena::runEnded() { state_->runEnded(); }

void OutputArena::setReadyAhead(std::size_t blocks) { shared().state_->setReadyAhead(blocks); }

}  // namespace rivel
