#pragma once
// The one open document: the file's record lines exactly as read, the lines
// held above the start row, the separators, the columns, the file name, the
// modified flag and a one-level undo copy.
//
// The document never talks to the user. What the window must do when the
// document changes (rebuild the grid's columns, set the caption and the status
// glyph, enable Undo) it learns through DocumentObserver.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/column_captions.h"
#include "core/file_encoding.h"
#include "core/new_csv.h"
#include "core/record_list.h"

namespace rivel {

inline constexpr const char* kNoFile = "[none]";

class CsvDocument;

// The window's side of the document. Every hook has an empty default, so the
// engine and the command-line tool run without a window.
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    // The value of the separator group, read at every column set-up, load and save.
    virtual std::string separatorGroupValue(const std::string& chosen) { return chosen; }
    // The separator detection chose `separator`: select it in the separator group.
    virtual void separatorSelected(const std::string& separator) {}
    virtual void fileNameChanged(const std::string& name, bool modified) {}
    // Columns were rebuilt (count, captions): rebuild the grid's columns.
    virtual void columnsSetUp() {}
    // Captions changed without a rebuild.
    virtual void captionsChanged() {}
    // The number of records changed (rows added or removed outside a set-up).
    virtual void rowCountChanged() {}
    virtual void undoAvailabilityChanged(bool available) {}
};

// What a file was when it was read: its name as given, device, inode, size and
// modification time. A save over that name compares them with the file on disk
// to notice that another program changed it in between.
struct FileIdentity {
    std::string path;
    unsigned long long device = 0, inode = 0;
    long long size = -1;  // -1: nothing known
    long long modifiedNs = 0;
    bool known() const { return size >= 0; }
    // Same device, inode, size and modification time (the name is not compared).
    bool sameFileAs(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs;
    }
};

// Why re-captioning stopped early: the caption row has fewer fields than there are columns.
struct CaptionRowTooShort {
    std::size_t column;  // the first column without a field
};

class CsvDocument {
public:
    CsvDocument();

    // --- state ---
    RecordList Records;            // record lines, no line ends; grid row i is Records[i]
    RecordList HeadLines;          // lines above the start row, written back in front on save
    std::size_t HeadLineCount = 0;  // StartRow - 1 as applied at the last load
    bool HeadLinesHeld = false;
    int StartRow = 1;
    bool KeepStartRow = false;
    bool UseStartRowAsCaptions = false;
    std::string Separator = ",";
    std::string ChosenSeparator = ",";
    std::string FileName = kNoFile;
    bool Modified = false;
    std::size_t ColumnCount = 0;
    ColumnCaptionList ColumnCaptions;
    std::string CaptionPrefix = "Column";
    int CaptionBase = 1;
    RecordList UndoCopy;
    bool UndoArmed = false;
    std::size_t UndoGeneration = 0;  // counts the undo copies taken (tells a fresh copy from a kept one)
    bool RewriteOnSave = false;
    bool EmptyFileLoaded = false;
    bool LoadSucceeded = false;
    bool FixedLengthOrigin = false;
    FileIdentity DiskIdentity;  // the file as the last load read it or the last save wrote it
    // With FixedLengthOrigin: the import's separator positions (1-based, in the
    // order used), from which "current File values" takes the field widths.
    std::vector<long long> FixedLengthPositions;
    // How the file is stored on disk: a save writes the records back in it.
    FileEncoding SourceEncoding;

    void setObserver(DocumentObserver* observer) { observer_ = observer ? observer : &silent_; }
    DocumentObserver& observer() { return *observer_; }

    bool isOpen() const { return FileName != kNoFile; }

    // A splitter set to the current separator, for the caller's own use.
    NewCSV& splitter();

    // --- operations ---
    void SetFileName(const std::string& name, bool modified);
    // Rebuilds the columns from `firstRecord` and marks the document
    // unmodified. A load takes the separator group's value as the current
    // separator. Every other set-up (undo, a change of the column structure)
    // keeps the separator the records are written in: taking another one there
    // would split them wrongly, and the chosen one is applied by the next save.
    enum class Separators { FromGroup, Kept };
    void SetUpColumns(const std::string& fileName, std::string_view firstRecord,
                      Separators separators = Separators::Kept);
    // Re-captions the existing columns. Captions changed before a missing field stay changed.
    std::optional<CaptionRowTooShort> RecaptionColumns();
    // Generated caption of column i: CaptionPrefix, a space and i + CaptionBase.
    std::string generatedCaption(std::size_t i) const { return GeneratedCaption(CaptionPrefix, i, CaptionBase); }
    // The same with another prefix: "Column 1", "Column 2", ...
    static std::string GeneratedCaption(const std::string& prefix, std::size_t i, int base);

    // Right after a load put the lines in Records: moves StartRow - 1 lines to
    // HeadLines. False when the file has fewer lines than that (the load fails;
    // Records is then left as read).
    bool HoldHeadLines();

    void TakeUndoCopy();
    // The records become the undo copy and `records` takes their place: no view is copied.
    void TakeUndoCopyReplacing(RecordList records);

    // An undo copy taken in steps while a rewrite changes records in place,
    // instead of one copy of every view before it starts (a pause of a tenth of
    // a second on ten million records). Begin drops the old copy (Undo then has
    // nothing to undo); before a record is changed, GrowUndoCopy(row + 1) copies
    // the views of every record up to it not copied yet, so each record is
    // copied as it was before its first change, whatever the order of the rows.
    void BeginGrowingUndoCopy();
    void GrowUndoCopy(std::size_t rows);
    // Copies the views of the remaining records: the same undo copy as
    // TakeUndoCopy before the rewrite, taken in the same way.
    void FinishGrowingUndoCopy();
    // Puts back the records changed so far from the growing copy, then as Undo().
    void UndoGrowingCopy();
    // False when there is nothing to undo ("Nothing to Undo"); the document is then unchanged.
    bool Undo();
    void DiscardUndoCopy();

    // Marks the document changed: SetFileName(FileName, true).
    void markModified() { SetFileName(FileName, true); }

private:
    void undone();

    std::size_t undoCopied_ = 0;  // records whose views the growing undo copy holds
    DocumentObserver silent_;
    DocumentObserver* observer_ = &silent_;
    NewCSV splitter_;
};

}  // namespace rivel
