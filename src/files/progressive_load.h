#pragma once
// A load that shows its first lines before the file is all in: the records
// of the first slices become the document (head lines held, separator
// detected, columns set up) at once, and the rest is appended in batches as
// the workers find it. The document it ends with is the one LoadFile gives.
//
// Until the load has ended, the document it replaced is held aside: a read
// that fails, or a load that is stopped, after the first lines were shown
// puts it back as it was (records, head lines, columns, file name, modified
// flag, undo copy, the separator group's choice).
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/document.h"
#include "files/background_read.h"
#include "files/load.h"

namespace rivel {

class ProgressiveLoad {
public:
    // Starts reading `path` for `doc`; the document is not touched before the
    // first step() that finds enough lines. `options.wake` is called on a
    // worker thread when a step() has something to do.
    ProgressiveLoad(CsvDocument& doc, std::string path, bool detect,
                    std::optional<FileEncoding> declared = std::nullopt, BackgroundReadOptions options = {});
    ~ProgressiveLoad();
    ProgressiveLoad(const ProgressiveLoad&) = delete;
    ProgressiveLoad& operator=(const ProgressiveLoad&) = delete;

    // Before shown(): takes what the workers found, and once the start row's
    // line is in (or the whole file) loads the document from the lines so far.
    // After: ends the load once every line was appended. True once ended.
    bool step();
    // After shown(): appends up to `most` of the records found since to the
    // document's records; the number appended.
    std::size_t append(std::size_t most = std::size_t(-1));
    // The document shows the new file (its first records at least).
    bool shown() const { return shown_; }
    bool ended() const { return ended_; }
    // Records waiting to be appended (after shown()), so a caller can
    // announce the rows before they arrive.
    std::size_t ready() const { return shown_ && !ended_ ? read_.waiting() : 0; }
    // Steps until the end, waiting for the workers.
    LoadResult finish();
    // Abandons the load: the document is as it was before it began.
    void stop();
    bool stopped() const { return stopped_; }
    // Valid once ended(): the outcome as LoadFile gives it (elapsedMs from the start).
    const LoadResult& result() const { return result_; }
    // With BackgroundReadOptions::checkUtf8, once ended: the file's lines are valid UTF-8.
    bool validUtf8() const { return read_.validUtf8(); }
    // Bytes read so far against the file's size.
    std::size_t bytesRead() const { return read_.bytesRead(); }
    std::size_t fileSize() const { return read_.fileSize(); }

private:
    struct Held;
    void end(LoadResult result);
    void restore();

    CsvDocument& doc_;
    std::string path_;
    bool detect_;
    std::chrono::steady_clock::time_point started_;
    BackgroundRead read_;
    RecordList staged_;  // lines taken before the first screen
    std::unique_ptr<Held> held_;
    bool shown_ = false, ended_ = false, stopped_ = false;
    LoadResult result_;
};

}  // namespace rivel
