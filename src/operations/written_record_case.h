#pragma once
// Proper case (Words, Sentences) over a whole record at once: the record is
// rejoined in its written form and its letters are mapped there, 16 bytes at a
// time, instead of splitting it and mapping field by field. Holds for every
// field of an ASCII record in UTF-8 when no field starts with a byte the
// written form may leave out; the callers check that and fall back to the
// fields otherwise.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/quoting.h"
#include "operations/cell_rules.h"

namespace rivel {

// What raises a letter in the written form: the first byte, a byte after a
// separator outside quotes (a field starts), after a field's opening quote (its
// text starts), after a delimiter, and for Words with the quote among its
// delimiters after any quote (a quote in the text is doubled, the letter
// follows the second one).
struct WrittenRecordCase {
    bool splits = false;  // a separator of one byte that splits
    char separator = ',';
    char delimiters[3] = {};
    std::size_t delimiterCount = 0;
    bool quoteRaises = false;
};

// None for the other cases, for a separator that holds a letter, or for
// delimiters (but the quote) that are more than three or hold a letter or a
// byte that is not ASCII.
std::optional<WrittenRecordCase> WrittenRecordCaseFor(LetterCase letterCase, std::string_view separator,
                                                      std::string_view delimiters);

// Maps text[0, n), the written form of a whole record, in place. False when it
// holds a byte that is not ASCII (the bytes before it may have changed).
bool MapWrittenRecordCase(char* text, std::size_t n, const WrittenRecordCase& rule);

// Whether a field of `line` (as read, before rejoining) starts with a byte of
// code 32 or less: at the line's start, after a separator outside quotes, or
// after any quote (a few more places than texts start at). Such a byte may be
// left out of the written form, which then starts the field with another.
bool ControlAtFieldStart(std::string_view line, std::string_view separator);

}  // namespace rivel
