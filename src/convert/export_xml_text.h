#pragma once
// Cell text inside the XML of the export formats (.docx, SpreadsheetML, HTML):
// refused, not replaced, where XML cannot hold a character.
#include <string>
#include <string_view>

namespace rivel {

// Appends UTF-8 `text` with & < > " escaped. False at the first character XML
// cannot hold (a control character other than tab, line feed and carriage
// return, or U+FFFE / U+FFFF); `out` then holds the text up to it.
bool AppendXmlText(std::string_view text, std::string& out);

// Whether every character of `text` may stand in XML.
bool XmlCanHold(std::string_view text);

}  // namespace rivel
