#pragma once
// Reading a delimited file into the document.
//
// The file is read into one buffer and cut into lines; nothing is split until a
// record is shown or an operation needs it. Only the first record is split, for
// the separator detection and the column set-up.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/document.h"
#include "core/file_encoding.h"
#include "core/record_list.h"

namespace rivel {

// The lines of a file. `error` is the errno of a failed open or read (0 on success).
// A file with a UTF-16 or UTF-32 mark, or one read in a `declared` code page or
// Unicode form (it has no mark), is decoded to UTF-8 first; `encoding` tells how
// the file is stored, so that a save writes it back the same way.
struct ReadLines {
    RecordList lines;
    int error = 0;
    FileIdentity identity;  // the file as it was opened
    FileEncoding encoding;
};
ReadLines readLines(const std::string& path, std::optional<FileEncoding> declared = std::nullopt);

// The first of tab, ";", ",", "|", ":", "^" that occurs anywhere in `line`
// (quoted parts included), or none.
std::optional<char> DetectSeparator(std::string_view line);

enum class LoadOutcome {
    Loaded,  // the file is open
    Empty,   // "File is empty": no records (no lines, or the start row one past the last line)
    Failed,  // "Error with loading " + name: unreadable, or the start row beyond the end
};

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::Failed;
    std::optional<char> detected;  // the separator detection chose this one
    int error = 0;                 // errno of a failed read
    long long elapsedMs = 0;
};

// Loads `path` into `doc`. With `detect`, the separator is detected from the
// first record (the start-row line) and becomes doc.ChosenSeparator before the
// column set-up. On Failed the document is exactly as it was. On Empty no file
// is open afterwards (FileName "[none]", Records empty).
// The file's encoding becomes doc.SourceEncoding.
LoadResult LoadFile(CsvDocument& doc, const std::string& path, bool detect,
                    std::optional<FileEncoding> declared = std::nullopt);

// The same for lines already read (all of a file's, or its first ones when
// the records stream from the file): the head lines, the separator detection
// and the column set-up from the first record; the file's identity and
// encoding are kept with the document.
LoadResult LoadLines(CsvDocument& doc, const std::string& path, ReadLines read, bool detect);

// Whole milliseconds since `start`, for the time texts.
long long MillisecondsSince(std::chrono::steady_clock::time_point start);

// "loaded in: " and the like: up to 1000 ms the milliseconds and " ms", above
// that seconds, ".", three-digit milliseconds and " sec".
std::string TimeText(std::string_view prefix, long long ms);

}  // namespace rivel
