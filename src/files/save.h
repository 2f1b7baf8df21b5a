#pragma once
// Writing the document back to a file, with backups, the separator conversion
// and the four line-end conventions.
//
// The save never leaves a half-written file: the new content goes to a
// temporary file beside the target, is flushed to disk, and only then is the
// old file linked to its backup name and the new one renamed into place. At
// any moment the old content is complete under the file's name or its backup
// name, or the new content is complete under the file's name.
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

#include "core/document.h"
#include "core/operation_context.h"
#include "core/quoting.h"

namespace rivel {

enum class LineEnd {
    Normal,  // CR LF after every line
    Unix,    // LF
    Mac,     // records holding line breaks are cut there first; CR after every line
    Dos,     // as Mac, then CR LF after every line
};

// The backup name for `path` with `backups` kept (0: none, empty result):
// list.csv -> list.~csv; with more than one, the first free of list.~csv1 ..
// list.~csvN, and list.~csv when all exist. A name without extension gets name.~
std::string BackupName(const std::string& path, int backups);

struct SaveOptions {
    LineEnd lineEnd = LineEnd::Normal;
    int backups = 1;
    QuoteSettings quote;
    // Where the bytes go; ::write unless a test injects a failing disk.
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
};

enum class SaveOutcome {
    Saved,
    Declined,      // the conversion found short records and the user chose not to save
    BackupFailed,  // "Unable to create backup file": nothing written
    WriteFailed,   // the new content could not be written; the old file is intact
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::WriteFailed;
    bool converted = false;          // the conversion pass ran
    std::size_t conversionErrors = 0;  // records with fewer fields than columns
    std::string backupName;          // the backup made, if any
    int error = 0;                   // errno of a failed backup or write
    long long elapsedMs = 0;
};

// Saves `doc` to `path` (it becomes doc.FileName on success). The conversion
// pass runs when the chosen separator differs from the current one or
// doc.RewriteOnSave is set: every record is split and joined again with the
// chosen separator, over the grid's columns. When it finds short records it
// asks Question::ErrorsFoundSaveFile; on no, nothing changes, on disk or in the
// document. On success the document is unmodified and has no undo copy. On a
// failure the file on disk is as it was and the document keeps its modified
// flag and its name.
SaveResult SaveDocument(CsvDocument& doc, const std::string& path, const SaveOptions& options,
                        OperationContext& context);

// Writes `lines` (head lines first) to `path` the safe way, with `backups`.
// Used by the save and by every operation that writes a file of its own.
struct WriteResult {
    bool ok = false;
    bool backupFailed = false;
    std::string backupName;
    int error = 0;
};
WriteResult writeLinesSafely(const std::string& path, const RecordList* head, const RecordList& lines,
                             LineEnd lineEnd, int backups,
                             const std::function<ssize_t(int, const void*, std::size_t)>& write = {});

}  // namespace rivel
