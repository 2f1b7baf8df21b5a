#include "files/load.h"

#include <chrono>
#include <cstdio>

#include "files/background_read.h"
#include "files/progressive_load.h"

namespace rivel {

ReadLines readLines(const std::string& path, std::optional<FileEncoding> declared) {
    BackgroundRead read(path, declared);
    read.wait();
    ReadLines result;
    result.error = read.error();
    result.identity = read.identity();
    result.encoding = read.encoding();
    if (result.error == 0)
        read.take(result.lines);
    return result;
}

std::optional<char> DetectSeparator(std::string_view line) {
    for (char candidate : {'\t', ';', ',', '|', ':', '^'})
        if (line.find(candidate) != std::string_view::npos)
            return candidate;
    return std::nullopt;
}

LoadResult LoadFile(CsvDocument& doc, const std::string& path, bool detect, std::optional<FileEncoding> declared) {
    // The same load the window shows as it goes, waited for: the document is
    // not touched before the whole file is in.
    return ProgressiveLoad(doc, path, detect, declared).finish();
}

LoadResult LoadLines(CsvDocument& doc, const std::string& path, ReadLines read, bool detect) {
    LoadResult result;
    auto finish = [&]() -> LoadResult {
        doc.FixedLengthOrigin = false;
        doc.FixedLengthPositions.clear();
        return result;
    };
    // Hold the head lines on a scratch document state first, so a start row
    // beyond the end leaves the open document exactly as it was.
    const std::size_t headCount = doc.StartRow > 1 ? std::size_t(doc.StartRow - 1) : 0;
    if (read.lines.size() < headCount) {
        result.outcome = LoadOutcome::Failed;
        doc.LoadSucceeded = false;
        return finish();
    }
    doc.Records = std::move(read.lines);
    doc.DiskIdentity = read.identity;
    doc.SourceEncoding = read.encoding;
    doc.HoldHeadLines();
    // A new file never undoes into the old one.
    if (doc.UndoArmed)
        doc.DiscardUndoCopy();
    doc.LoadSucceeded = true;
    doc.EmptyFileLoaded = false;

    if (doc.Records.empty()) {
        result.outcome = LoadOutcome::Empty;
        doc.Records.clear();
        doc.ColumnCount = 0;
        doc.ColumnCaptions.clear();
        doc.EmptyFileLoaded = true;
        doc.LoadSucceeded = false;
        doc.SetFileName(kNoFile, false);
        doc.observer().columnsSetUp();
        return finish();
    }
    if (detect) {
        result.detected = DetectSeparator(doc.Records[0]);
        if (result.detected) {
            doc.ChosenSeparator = std::string(1, *result.detected);
            doc.observer().separatorSelected(doc.ChosenSeparator);
        }
    }
    doc.SetUpColumns(path, doc.Records[0], CsvDocument::Separators::FromGroup);
    result.outcome = LoadOutcome::Loaded;
    return finish();
}

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

std::string TimeText(std::string_view prefix, long long ms) {
    char buf[64];
    if (ms <= 1000)
        std::snprintf(buf, sizeof buf, "%lld ms", ms);
    else
        std::snprintf(buf, sizeof buf, "%lld.%03lld sec", ms / 1000, ms % 1000);
    return std::string(prefix) + buf;
}

}  // namespace rivel
