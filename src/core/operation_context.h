#pragma once
// How a long operation talks to whoever runs it: progress, the stop request,
// the error list, and the few questions an operation must ask on its way.
//
// An operation calls tick() once per record. tick() is cheap: it hands control
// to yield() (where the window processes its events, moves the gauge and may
// set the stop flag) only when a time slice has passed, or for every record
// when the context asks for that (tests that stop at an exact record).
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace rivel {

// A question an operation may ask half way. The window shows it with the
// program's own words; the command-line tool answers with its defaults.
enum class Question {
    ErrorsFoundSaveFile,  // a conversion found short records: save all the same?
};

class OperationContext {
public:
    virtual ~OperationContext() = default;

    // Call once per record with the records done so far. Returns true once a
    // stop was requested; the operation then ends as its rule says.
    bool tick(std::size_t done, std::size_t total) {
        if (everyRecord_ || ((++ticks_ & 0xFF) == 0 && sliceElapsed())) {
            yield(done, total);
            lastYield_ = Clock::now();
        }
        return stop_;
    }

    // Call while the records are worked on elsewhere and none is done yet:
    // yields when a time slice has passed. Returns true once a stop was requested.
    bool waiting(std::size_t done, std::size_t total) {
        if (!everyRecord_ && sliceElapsed()) {
            yield(done, total);
            lastYield_ = Clock::now();
        }
        return stop_;
    }

    void requestStop() { stop_ = true; }
    void clearStop() { stop_ = false; }
    bool stopRequested() const { return stop_; }

    // The per-record error list (kept only when the user asked to see errors).
    bool showErrors() const { return showErrors_; }
    void setShowErrors(bool on) { showErrors_ = on; }
    // "Row " + number + ": " + record, collected when showErrors() is on.
    void addErrorLine(std::size_t rowNumber, std::string_view record) {
        if (showErrors_)
            errorLine("Row " + std::to_string(rowNumber) + ": " + std::string(record));
    }

    // Empties the error list (when errors are shown) before an operation that reports failing records.
    void clearErrorList() {
        if (showErrors_)
            clearErrors();
    }

    virtual bool ask(Question) { return true; }

protected:
    explicit OperationContext(bool everyRecord = false) : everyRecord_(everyRecord) {}
    // Yields for every record from now on (a context that stops at an exact record).
    void yieldEveryRecord() { everyRecord_ = true; }
    // The window processes its events here, shows `done` of `total`, and may requestStop().
    virtual void yield(std::size_t done, std::size_t total) {}
    virtual void errorLine(std::string line) {}
    virtual void clearErrors() {}

private:
    using Clock = std::chrono::steady_clock;
    // Short enough that a window yielding this often repaints within a frame (16 ms)
    // of being asked, its own paint included, and a paint that loses its core
    // to a worker half way (a few milliseconds) too.
    bool sliceElapsed() const { return Clock::now() - lastYield_ > std::chrono::milliseconds(5); }

    bool everyRecord_;
    bool stop_ = false;
    bool showErrors_ = false;
    std::size_t ticks_ = 0;
    Clock::time_point lastYield_ = Clock::now();
};

// A context that never yields, never stops and answers every question with yes.
class SilentContext : public OperationContext {};

}  // namespace rivel
