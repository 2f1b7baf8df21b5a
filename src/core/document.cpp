#include "core/document.h"

#include <thread>
#include <utility>

#include "core/quoting.h"

namespace rivel {

namespace {

// Replaces `list` with an empty one. A long list is freed on a thread of its
// own: giving back a gigabyte of views and record bytes takes the window a
// tenth of a second or more.
void Drop(RecordList& list) {
    constexpr std::size_t kFreedBeside = 1 << 20;  // views
    RecordList old = std::exchange(list, RecordList());
    if (old.size() >= kFreedBeside)
        std::thread([gone = std::move(old)] {}).detach();
}

}  // namespace

CsvDocument::CsvDocument() = default;

NewCSV& CsvDocument::splitter() {
    splitter_.setSeparator(Separator);
    return splitter_;
}

void CsvDocument::SetFileName(const std::string& name, bool modified) {
    FileName = name;
    Modified = modified;
    observer_->fileNameChanged(FileName, Modified);
}

std::string CsvDocument::GeneratedCaption(const std::string& prefix, std::size_t i, int base) {
    return prefix + " " + std::to_string(static_cast<long long>(i) + base);
}

void CsvDocument::SetUpColumns(const std::string& fileName, std::string_view firstRecord, Separators separators) {
    if (separators == Separators::FromGroup) {
        ChosenSeparator = observer_->separatorGroupValue(ChosenSeparator);
        Separator = ChosenSeparator;
    }
    NewCSV& split = splitter();
    split.split(firstRecord);
    ColumnCount = split.fieldCount();
    ColumnCaptions.clear();
    ColumnCaptions.reserve(ColumnCount);
    ColumnCaptions.setGenerated(CaptionPrefix, CaptionBase);
    for (std::size_t i = 0; i < ColumnCount; ++i) {
        if (UseStartRowAsCaptions)
            ColumnCaptions.emplace_back(trimControls(split.field(i)));
        else
            ColumnCaptions.push_generated();
    }
    observer_->columnsSetUp();
    SetFileName(fileName, false);
}

std::optional<CaptionRowTooShort> CsvDocument::RecaptionColumns() {
    if (!UseStartRowAsCaptions) {
        ColumnCaptions.setGenerated(CaptionPrefix, CaptionBase);
        ColumnCaptions.generateAll();
        observer_->captionsChanged();
        return std::nullopt;
    }
    NewCSV& split = splitter();
    split.split(Records.empty() ? std::string_view() : Records[0]);
    std::optional<CaptionRowTooShort> error;
    for (std::size_t i = 0; i < ColumnCaptions.size(); ++i) {
        if (i >= split.fieldCount()) {
            error = CaptionRowTooShort{i};
            break;
        }
        ColumnCaptions.set(i, std::string(split.field(i)));  // as the field stands, untrimmed
    }
    observer_->captionsChanged();
    return error;
}

bool CsvDocument::HoldHeadLines() {
    HeadLinesHeld = false;
    HeadLineCount = StartRow > 1 ? std::size_t(StartRow - 1) : 0;
    if (HeadLineCount == 0)
        return true;
    if (Records.size() < HeadLineCount)
        return false;
    HeadLines = RecordList();
    HeadLines.appendShared(Records, 0, HeadLineCount);
    Records.erase(0, HeadLineCount);
    HeadLinesHeld = true;
    observer_->rowCountChanged();
    return true;
}

void CsvDocument::TakeUndoCopy() {
    UndoCopy = Records;
    UndoArmed = true;
    ++UndoGeneration;
    observer_->undoAvailabilityChanged(true);
}

void CsvDocument::TakeUndoCopyReplacing(RecordList records) {
    Drop(UndoCopy);
    UndoCopy = std::move(Records);
    Records = std::move(records);
    UndoArmed = true;
    ++UndoGeneration;
    observer_->undoAvailabilityChanged(true);
}

void CsvDocument::BeginGrowingUndoCopy() {
    // Room for the new copy first: while the old one is given back beside this
    // thread, taking memory from the system would wait for that to finish.
    RecordList copy = RecordList::sharingBuffersOf(Records);
    copy.reserve(Records.size());
    DiscardUndoCopy();
    UndoCopy = std::move(copy);
    undoCopied_ = 0;
}

void CsvDocument::GrowUndoCopy(std::size_t rows) {
    rows = std::min(rows, Records.size());
    if (rows <= undoCopied_)
        return;
    UndoCopy.appendViews(Records, undoCopied_, rows - undoCopied_);
    undoCopied_ = rows;
}

void CsvDocument::FinishGrowingUndoCopy() {
    GrowUndoCopy(Records.size());
    UndoArmed = true;
    ++UndoGeneration;
    observer_->undoAvailabilityChanged(true);
}

void CsvDocument::UndoGrowingCopy() {
    Records.restorePrefix(UndoCopy, undoCopied_);
    undone();
}

void CsvDocument::DiscardUndoCopy() {
    Drop(UndoCopy);
    UndoArmed = false;
    observer_->undoAvailabilityChanged(false);
}

bool CsvDocument::Undo() {
    if (!UndoArmed)
        return false;
    Drop(Records);
    Records = std::move(UndoCopy);  // dropped right after: no copy of its views
    undone();
    return true;
}

void CsvDocument::undone() {
    SetUpColumns(FileName, Records.empty() ? std::string_view() : Records[0]);
    SetFileName(FileName, true);  // the undone state counts as a change
    DiscardUndoCopy();
}

}  // namespace rivel
