#pragma once
// The writing half of the record syntax: one quoting rule per field, and the
// join of a record's fields.
#include <span>
#include <string>
#include <string_view>

namespace rivel {

// The five output settings (section "options": trim, DQ, DQAN, DQA, lDQEmptyCells).
struct QuoteSettings {
    bool trim = true;        // remove characters <= 32 around every field
    bool dq = false;         // quote by kind instead of only where needed
    bool dqan = true;        // with dq: quote every non-empty field (off: "DQA", digits stay bare)
    bool dqEmptyCells = false;  // with dq: write an empty field as ""
};

// Removes leading and trailing characters of code 32 or less.
inline std::string_view trimControls(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    return text.substr(b, e - b);
}

// Appends the written form of `field` to `out`.
void QuoteField(std::string_view field, std::string_view separator, const QuoteSettings& settings,
                std::string& out);
std::string QuoteField(std::string_view field, std::string_view separator, const QuoteSettings& settings);
// The plain form of QuoteField, every case spelled out: the reference the fast form is tested against.
void QuoteFieldReference(std::string_view field, std::string_view separator, const QuoteSettings& settings,
                         std::string& out);

// Appends the fields, each through QuoteField, with `separator` between them.
void JoinRecord(std::span<const std::string_view> fields, std::string_view separator,
                const QuoteSettings& settings, std::string& out);
std::string JoinRecord(std::span<const std::string_view> fields, std::string_view separator,
                       const QuoteSettings& settings);
std::string JoinRecord(std::span<const std::string> fields, std::string_view separator,
                       const QuoteSettings& settings);

// The quote character, `text` with every quote character doubled, the quote character.
std::string QuoteWith(std::string_view text, char quote);

}  // namespace rivel
