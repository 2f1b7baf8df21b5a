#pragma once
// Splitting a record and joining its fields again in one pass: the work of
// every save that converts the separator.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/quoting.h"

namespace rivel {

// Appends to `out` the first `columns` fields of `record` (split at `from` as
// NewCSV splits) joined with `to`, each through QuoteField: the same bytes as
// NewCSV followed by JoinRecord over those fields. Returns the record's field
// count when it is at most `columns`, and columns + 1 when it has more.
std::size_t RejoinRecord(std::string_view record, std::string_view from, std::string_view to,
                         std::size_t columns, const QuoteSettings& settings, std::string& out);

// RejoinRecord with the separator kept and every field, outside double-quote
// mode and with a separator other than the quote: appends the record in its
// written form to `out`, and to `starts` where each field's written form
// begins in it (counted from the size `out` had), one entry per field.
// Returns the field count.
std::size_t RejoinFields(std::string_view record, char separator, const QuoteSettings& settings, std::string& out,
                         std::vector<std::size_t>& starts);

// RejoinFields without the starts, field by field from `pos` (a field's
// start), for up to `limit` fields: appends them in their written form with
// the separator between them, copying each run of fields that stands so as
// one slice. Gives the fields written and where the last one ends (at its
// separator, or the record's end).
struct FieldRun {
    std::size_t fields = 0;
    std::size_t end = 0;
};
FieldRun AppendWrittenFields(std::string_view record, std::size_t pos, std::size_t limit, char separator,
                             const QuoteSettings& settings, std::string& out);

// How runs of plain fields are rewritten 64 bytes at a time: with the steps
// every x86-64 processor has (16 bytes), or 32 bytes at a time where the
// processor has AVX2, the default there. The same bytes either way.
enum class BlockForm { Plain, Wide };
// Whether the processor runs the wide form.
bool HasWideBlockForm();
// Sets the form for the whole process (Wide where the processor lacks it
// stays Plain); returns the one it replaces.
BlockForm SetBlockForm(BlockForm form);

}  // namespace rivel
