#pragma once
// The two text rules of the XML export: a column caption made into an element
// or attribute name, and a field made into element content or an attribute
// value. Both read the record bytes in the document's display encoding and
// return UTF-8; the export converts that to the file's encoding afterwards.
#include <string>
#include <string_view>

#include "core/encoding.h"

namespace rivel {

// Characters XML allows to start a name, and anywhere in one.
bool IsXmlNameStartChar(char32_t c);
bool IsXmlNameChar(char32_t c);
// Characters XML allows in a document at all (no C0 controls but tab/CR/LF, no
// surrogates, no U+FFFE/U+FFFF).
bool IsXmlChar(char32_t c);

// An element or attribute name from a caption: control characters and the
// punctuation !"#$%&'()*+,-/:;<=>?@[\]^`{|}~ are dropped, as are the signs
// ƒ, £ and ¥ and every other character XML does not allow in a name; a space
// becomes "_". When what is left does not start a name (a digit, "."), "_" is
// put in front: "1st Name" gives "_1st_Name". The result may be empty ("%%%").
std::string MakeXmlName(std::string_view caption, const Encoding& display = Encoding::utf8());

// A field as element content or attribute value: & < > " ' become entities,
// control characters a space. With `translateChars` every character above 127
// is written as a decimal reference to its code point (é is &#233;), so the
// text is plain ASCII. A byte the display encoding cannot read, and a
// character XML does not allow, is written as U+FFFD.
std::string EscapeXmlText(std::string_view text, bool translateChars, const Encoding& display = Encoding::utf8());
void AppendEscapedXmlText(std::string& out, std::string_view text, bool translateChars, const Encoding& display);

// Text for inside a comment: control characters become spaces, no "--" is
// left (each becomes "- -"), unreadable bytes U+FFFD. `text` is UTF-8.
std::string XmlCommentText(std::string_view text);

// Appends `c` as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace rivel
