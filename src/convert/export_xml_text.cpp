/*
 * Checks UTF-8 text for characters XML cannot hold and escapes the four markup characters.
 * forbidden tests one byte position: a C0 control other than tab, LF and CR, or the lead byte of
 * the three-byte sequence EF BF BE or EF BF BF. AppendXmlText copies each run of plain bytes with
 * a single append.
 */
#include "convert/export_xml_text.h"

namespace rivel {

namespace {

bool forbidden(std::string_view text, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20)
        return c != '\t' && c != '\n' && c != '\r';
    // Masking with 0xFE matches both BE and BF. Only the lead byte counts, and the sequence must
    // lie wholly inside the text.
    return c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
           (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
}

}  // namespace

bool AppendXmlText(std::string_view text, std::string& out) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : nullptr;
        if (!entity && !forbidden(text, i))
            continue;
        // The pending plain run is flushed before either the entity or the early return, so out
        // holds everything before the offending byte.
        out.append(text, plain, i - plain);
        if (!entity)
            return false;
        out += entity;
        plain = i + 1;
    }
    out.append(text, plain, text.size() - plain);
    return true;
}

bool XmlCanHold(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (forbidden(text, i))
            return false;
    return true;
}

}  // namespace rivel
