#pragma once
// The filter: which records match a text, and the two commands that act on the
// matching records (write them to a file, delete them).
//
// Texts are compared as bytes; without "Case Sensitive" the letters A to Z of
// both sides count as a to z first. "Contains" means a contiguous substring,
// and an empty filter text is contained in nothing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document.h"
#include "core/new_csv.h"
#include "core/operation_context.h"
#include "core/record_chunks.h"
#include "files/safe_write.h"

namespace rivel {

struct FilterOptions {
    bool on = false;                    // "Set Filter"
    std::string text;                   // F
    bool caseSensitive = false;
    bool reverse = false;
    bool columnFilter = false;          // test one column instead of the whole record
    std::optional<std::size_t> column;  // the column chosen in the list
    bool exact = false;                 // "Exact" instead of "Global" (containment)
};

// Painting and the two commands differ in one case only: the whole-record
// Global test with an empty text marks no row on screen, whatever Reverse
// says, while the commands follow the rule (nothing matches, or with Reverse
// everything).
enum class FilterUse { Paint, Command };

enum class FilterMatch { No, Yes, Untestable };

// Whether `line` matches. Untestable: the column filter is on and no column is
// chosen or the line lacks it (the commands list such lines and neither write
// nor delete them; the grid leaves them unmarked). `split` is scratch space set
// to the current separator; `gridColumns` bounds the whole-record Exact test,
// which skips the fields a line does not have. With the filter off nothing matches.
FilterMatch RecordMatchesFilter(std::string_view line, const FilterOptions& filter, NewCSV& split,
                                std::size_t gridColumns, FilterUse use = FilterUse::Command);

// Whether `text` holds `find` (never when `find` is empty), by the filter's case rule.
bool ContainsText(std::string_view text, std::string_view find, bool caseSensitive);
// Where `text` first holds `find` by that rule, or npos.
std::size_t FindText(std::string_view text, std::string_view find, bool caseSensitive);
// Appends the index of every one of `lines` that holds `find`, as ContainsText
// tests each. The lines are views into one buffer in order (a chunk of a
// file), which is searched at once instead of line by line.
void LinesHolding(const std::vector<std::string_view>& lines, std::string_view find, bool caseSensitive,
                  std::vector<std::size_t>& found);
// Equality by the same case rule.
bool EqualText(std::string_view a, std::string_view b, bool caseSensitive);

// The lines a filtered save writes in front: the lines above the start row in
// file order, then the caption row when the captions come from the start row.
RecordList FilterHeaderLines(const CsvDocument& doc);

struct SaveFilteredResult {
    bool written = false;        // false: the file could not be created or written
    std::size_t saved = 0;       // matching lines written (header lines not counted)
    std::size_t untestable = 0;  // lines listed in the error list
    std::string backupName;
    int error = 0;
};

// Writes the header lines, then every matching line, each ended by CR LF, to
// `path` through the safe write (a backup of an existing file when `backups` > 0).
// The document is not changed. Saving has no Stop.
SaveFilteredResult SaveFilteredItems(const CsvDocument& doc, const std::string& path, const FilterOptions& filter,
                                     int backups, OperationContext& context);

// The same with the records read in chunks from `records` (the document holds
// the head lines and the first record only): the header lines and each chunk's
// matching lines go to `file` as they are found. The caller finishes and
// commits `file`; `written` is left false.
SaveFilteredResult WriteFilteredItems(const CsvDocument& doc, RecordSource& records, StagedWrite& file,
                                      const FilterOptions& filter, OperationContext& context);

struct DeleteFilteredResult {
    bool stopped = false;        // nothing deleted; the modified flag is as before
    std::size_t deleted = 0;
    std::size_t untestable = 0;  // lines kept and listed
};

// Takes the undo copy, then removes every matching line. Stopped, the records
// are as before and the document keeps the modified flag it had. Untestable
// lines stay. The caption row is tested like any other line.
DeleteFilteredResult DeleteFilteredItems(CsvDocument& doc, const FilterOptions& filter, OperationContext& context);

}  // namespace rivel
