#pragma once
// Writing the document back to a file, with backups, the separator conversion
// and the four line-end conventions.
//
// The file itself is written by WriteLines (files/safe_write.h): never half
// written, old content kept under the backup name, links followed, devices
// written in place.
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

#include "core/document.h"
#include "core/operation_context.h"
#include "core/quoting.h"
#include "files/record_stream.h"
#include "files/safe_write.h"

namespace rivel {

struct SaveOptions {
    LineEnd lineEnd = LineEnd::Normal;
    int backups = 1;
    QuoteSettings quote;
    // Save over a file the user may not write, or one another program changed since the load.
    bool force = false;
    // An open descriptor (standard output) to write to instead of the file; the
    // document keeps its name.
    int descriptor = -1;
    // Where the bytes go; ::write unless a test injects a failing disk.
    WriteFunction write;
};

enum class SaveOutcome {
    Saved,
    Declined,      // the conversion found short records and the user chose not to save
    BackupFailed,  // "Unable to create backup file": nothing written
    WriteFailed,   // the new content could not be written; the old file is intact
    NotWritable,   // the user has no write permission for the existing file: nothing done
    ChangedOnDisk, // the file is no longer the one loaded (another program changed it): nothing done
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
// flag and its name. Unless options.force, a save over the loaded file that
// another program changed since (doc.DiskIdentity), or over a file the user may
// not write, is refused before anything is done.
SaveResult SaveDocument(CsvDocument& doc, const std::string& path, const SaveOptions& options,
                        OperationContext& context);

// A save whose records are not in the document but stream from `source`
// (rivel-cli): every record goes through the save's own work on one record,
// the conversion when the separator changes and the cut at line breaks for the
// MAC and DOS conventions, and out to the source's writer; without a
// conversion the file's lines are copied with new line ends. `source` must end
// its lines with the convention's line end. Returns the number of records the
// conversion found short (the question is the caller's).
std::size_t SaveStreamedRecords(const CsvDocument& doc, FileRecordStream& source, const SaveOptions& options,
                                OperationContext& context);

// The write function that stores UTF-8 bytes in `encoding` (the byte-order mark
// first), passing them on to `write` (::write when empty); `write` itself when the
// encoding stores UTF-8 as it is. A character the encoding cannot hold is written "?".
std::function<ssize_t(int, const void*, std::size_t)> EncodedWrite(
    const FileEncoding& encoding, std::function<ssize_t(int, const void*, std::size_t)> write);

}  // namespace rivel
