/*
 * Runs a load in two phases. Until enough lines are in, step() only gathers them in staged_. It
 * then moves the document's current state aside into Held, loads the document from the lines so
 * far and sets shown_; after that, append() feeds later records straight into the document and
 * step() ends the load once the reader is drained. restore() puts Held back on a failed read or a
 * stop, and end() drops it, so after a normal end the replaced document is gone. step, append and
 * stop do nothing once ended_ is set.
 */
#include "files/progressive_load.h"

#include <utility>

namespace rivel {

// What a load replaces in the document, held while the rest of the file comes in.
struct ProgressiveLoad::Held {
    RecordList records, headLines, undoCopy;
    std::size_t headLineCount = 0, columnCount = 0;
    bool headLinesHeld = false, undoArmed = false, emptyFileLoaded = false, loadSucceeded = false,
         fixedLengthOrigin = false, modified = false;
    std::string separator, chosenSeparator, fileName;
    std::string group;  // the separator group's value (detection may select another)
    ColumnCaptionList captions;
    FileIdentity identity;
    FileEncoding encoding;
    std::vector<long long> fixedLengthPositions;

    // The record lists are moved out and the document's own are set to fresh empty lists, so the
    // load starts from nothing while the old rows live here; the other fields are copies.
    explicit Held(CsvDocument& doc)
        : records(std::move(doc.Records)),
          headLines(std::move(doc.HeadLines)),
          undoCopy(std::move(doc.UndoCopy)),
          headLineCount(doc.HeadLineCount),
          columnCount(doc.ColumnCount),
          headLinesHeld(doc.HeadLinesHeld),
          undoArmed(doc.UndoArmed),
          emptyFileLoaded(doc.EmptyFileLoaded),
          loadSucceeded(doc.LoadSucceeded),
          fixedLengthOrigin(doc.FixedLengthOrigin),
          modified(doc.Modified),
          separator(doc.Separator),
          chosenSeparator(doc.ChosenSeparator),
          fileName(doc.FileName),
          group(doc.observer().separatorGroupValue(doc.ChosenSeparator)),
          captions(doc.ColumnCaptions),
          identity(doc.DiskIdentity),
          encoding(doc.SourceEncoding),
          fixedLengthPositions(doc.FixedLengthPositions) {
        doc.Records = RecordList();
        doc.HeadLines = RecordList();
        doc.UndoCopy = RecordList();
    }

    // Fields are written back before the observer is told, so its handlers see the restored
    // document; the modified flag goes back through SetFileName rather than directly.
    void putBack(CsvDocument& doc) {
        doc.Records = std::move(records);
        doc.HeadLines = std::move(headLines);
        doc.UndoCopy = std::move(undoCopy);
        doc.HeadLineCount = headLineCount;
        doc.HeadLinesHeld = headLinesHeld;
        doc.UndoArmed = undoArmed;
        doc.EmptyFileLoaded = emptyFileLoaded;
        doc.LoadSucceeded = loadSucceeded;
        doc.FixedLengthOrigin = fixedLengthOrigin;
        doc.Separator = separator;
        doc.ChosenSeparator = chosenSeparator;
        doc.ColumnCount = columnCount;
        doc.ColumnCaptions = std::move(captions);
        doc.DiskIdentity = identity;
        doc.SourceEncoding = encoding;
        doc.FixedLengthPositions = std::move(fixedLengthPositions);
        DocumentObserver& observer = doc.observer();
        observer.separatorSelected(group);
        observer.columnsSetUp();
        doc.SetFileName(fileName, modified);
        observer.undoAvailabilityChanged(undoArmed);
    }
};

ProgressiveLoad::ProgressiveLoad(CsvDocument& doc, std::string path, bool detect,
                                 std::optional<FileEncoding> declared, BackgroundReadOptions options)
    : doc_(doc),
      path_(std::move(path)),
      detect_(detect),
      started_(std::chrono::steady_clock::now()),
      read_(path_, declared, std::move(options)) {}

// A load dropped while running is stopped, so a shown but unfinished load does not leave the
// document half replaced.
ProgressiveLoad::~ProgressiveLoad() {
    if (!ended_)
        stop();
}

bool ProgressiveLoad::step() {
    if (ended_)
        return true;
    if (shown_) {
        // Nothing is added once the workers are done: what waits then is the rest.
        if (!read_.finished() || read_.waiting() > 0)
            return false;
        // A read that fails after the first screen puts the old document back and reports only the
        // error.
        if (const int error = read_.error()) {
            restore();
            LoadResult failed;
            failed.error = error;
            doc_.LoadSucceeded = false;
            end(failed);
            return true;
        }
        end(result_);
        return true;
    }
    // finished() is read before take(), so when it is true this take already holds the last lines.
    const bool done = read_.finished();
    read_.take(staged_);
    // The whole file came in before the first screen: it is loaded in one go, and nothing was
    // held, so a failed read has nothing to put back.
    if (done) {
        LoadResult result;
        if (const int error = read_.error()) {
            result.error = error;
            doc_.LoadSucceeded = false;
        } else {
            result = LoadLines(doc_, path_, ReadLines{std::move(staged_), 0, read_.identity(), read_.encoding()},
                               detect_);
        }
        end(result);
        return true;
    }
    // The first record is the start row's line: the head lines above it must be in.
    const std::size_t headCount = doc_.StartRow > 1 ? std::size_t(doc_.StartRow - 1) : 0;
    // With StartRow 3 the two head lines need a third line after them, so loading waits until
    // staged_ holds at least three.
    if (staged_.size() <= headCount)
        return false;
    held_ = std::make_unique<Held>(doc_);
    // result_ keeps this first outcome, and a successful end later reports it with the final
    // elapsed time.
    result_ = LoadLines(doc_, path_, ReadLines{std::move(staged_), 0, read_.identity(), read_.encoding()}, detect_);
    shown_ = true;
    return false;
}

std::size_t ProgressiveLoad::append(std::size_t most) {
    if (!shown_ || ended_)
        return 0;
    // Records go straight into the document's list, after those the first load put there.
    return read_.take(doc_.Records, most);
}

LoadResult ProgressiveLoad::finish() {
    while (!ended_) {
        // Each round drains what the workers have found, so step() can see waiting() reach zero.
        read_.wait();
        append();
        step();
    }
    return result_;
}

void ProgressiveLoad::stop() {
    if (ended_)
        return;
    // The reader is stopped first, so no more records arrive while the old document is put back;
    // stopped_ is set before end() so that the fixed-length state restored here is kept.
    read_.stop();
    if (shown_)
        restore();
    stopped_ = true;
    end(LoadResult{});
}

void ProgressiveLoad::restore() {
    if (held_)
        held_->putBack(doc_);
    held_.reset();
}

void ProgressiveLoad::end(LoadResult result) {
    // Every load ends with the fixed-length origin cleared, as the plain load does.
    if (!stopped_) {
        // After a failed read this also clears the fixed-length state that restore() just brought
        // back, since only a stop skips it.
        doc_.FixedLengthOrigin = false;
        doc_.FixedLengthPositions.clear();
    }
    result.elapsedMs = MillisecondsSince(started_);
    result_ = result;
    ended_ = true;
    held_.reset();
}

}  // namespace rivel
