#pragma once
// Small string and path helpers shared by the whole program. Paths use "/".
//
// Helpers that count or change characters take the display encoding (UTF-8 unless
// a code page is chosen): they count characters of that encoding and never cut a
// UTF-8 sequence. The others work on bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/encoding.h"

namespace rivel {

// The path with the extension of its file-name part replaced: spaces around
// `extension` and its leading dots are removed; a dot in a folder name is no
// extension. ChangeExt("/data/list.csv", ".~csv") is "/data/list.~csv",
// ChangeExt("/old.data/list", "bak") is "/old.data/list.bak".
std::string ChangeExt(std::string_view path, std::string_view extension);

// The folder part of a path with its trailing "/" ("" when it has none), and the
// name part after it.
std::string_view FolderPart(std::string_view path);
std::string_view NamePart(std::string_view path);
// The extension of the file-name part, without its dot ("" when it has none).
std::string_view FileExt(std::string_view path);

// Copies a file, overwriting the target; false on failure (errno tells why).
bool CopyFileTo(const std::string& source, const std::string& target);

// The first / last n characters; the whole text when n >= its length.
std::string_view LeftChars(std::string_view text, std::size_t n, const Encoding& encoding = {});
std::string_view RightChars(std::string_view text, std::size_t n, const Encoding& encoding = {});

// The name without its extension (from the last dot of the file-name part on);
// unchanged when the file-name part has no dot.
std::string StripExt(std::string_view fileName);

// All trailing "/" removed, then exactly one added; an empty path stays empty.
std::string WithTrailingBackslash(std::string_view path);

// Every occurrence of `find` replaced, left to right without overlaps; an empty
// `find` leaves the text unchanged. ReplaceAllText compares the lower-cased forms.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);
// ReplaceAll appended to `out`.
void AppendReplaced(std::string_view text, std::string_view find, std::string_view replacement, std::string& out);
std::string ReplaceAllText(std::string_view text, std::string_view find, std::string_view replacement,
                           const Encoding& encoding = {});

// Byte position of the last occurrence of `find` that starts at or before `pos`;
// npos when there is none or `find` is empty.
std::size_t FindLast(std::string_view text, std::string_view find, std::size_t pos = std::string_view::npos);

// The first character in upper case, all others in lower case.
std::string Capitalize(std::string_view text, const Encoding& encoding = {});

// The text as a 32-bit integer: leading spaces, an optional sign, then decimal
// digits or hexadecimal after "$" or "0x" ("$FFFFFFFF" is -1, as colours are
// written). None when it does not convert (trailing characters, overflow, empty).
std::optional<int> ToInteger(std::string_view text);
bool IsInteger(std::string_view text);

// The text with `fill` (one character) put in front until it is `width` characters
// long; unchanged when it is that long already.
std::string PadLeft(std::string_view text, std::size_t width, std::string_view fill, const Encoding& encoding = {});
std::string PadLeft(std::string_view text, std::size_t width, char fill, const Encoding& encoding = {});
// PadLeft appending to `out`.
void AppendPadLeft(std::string_view text, std::size_t width, std::string_view fill, const Encoding& encoding,
                   std::string& out);

// The font character set of a code page: 1252 -> 0 (ANSI), 1250 -> 238, ...;
// 1 (the default character set) for any code page not in the list.
int CharsetForCodePage(int codePage);

// A font as the settings file keeps it.
struct FontSpec {
    int color = 0;
    int height = -11;
    std::string name;
    int pitch = 0;  // 0 default, 1 variable, 2 fixed
    int pixelsPerInch = 96;
    int size = 8;
    int charset = 1;
    bool bold = false, italic = false, underline = false, strikeOut = false;
};

// "color|height|name|pitch|pixelsPerInch|size|charset|" and four letters y/n for
// bold, italic, underline and strike-out: "0|-13|Courier New|0|96|10|1|nnnn".
std::string FontToString(const FontSpec& font);
// Reads the string back into `font`, field by field; an empty text changes nothing.
// A number field that does not convert stops the reading, and what was read so far
// stays. The size is applied after the height and sets the height from it.
void StringToFont(std::string_view text, FontSpec& font);

}  // namespace rivel
