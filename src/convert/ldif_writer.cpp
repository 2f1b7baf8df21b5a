// LDIF: one entry of object class "organization" per row, named after its
// first cell, one attribute per column. A value that is not a safe string
// (non-ASCII, a line break, a leading space, ":" or "<", a trailing space) is
// written base64-encoded after "::".
#include <strings.h>

#include "convert/export_formats.h"
#include "convert/output_file.h"
#include "convert/typed_values.h"

namespace rivel {

namespace {

bool safeString(std::string_view value) {
    if (value.empty())
        return true;
    const char first = value.front();
    if (first == ' ' || first == ':' || first == '<' || value.back() == ' ')
        return false;
    for (unsigned char c : value)
        if (c == 0 || c == '\n' || c == '\r' || c >= 0x80)
            return false;
    return true;
}

void appendBase64(std::string_view data, std::string& out) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const unsigned v = (unsigned char)data[i] << 16 | (unsigned char)data[i + 1] << 8 | (unsigned char)data[i + 2];
        out += digits[v >> 18], out += digits[v >> 12 & 63], out += digits[v >> 6 & 63], out += digits[v & 63];
    }
    if (i + 1 == data.size()) {
        const unsigned v = (unsigned char)data[i] << 16;
        out += digits[v >> 18], out += digits[v >> 12 & 63], out += "==";
    } else if (i + 2 == data.size()) {
        const unsigned v = (unsigned char)data[i] << 16 | (unsigned char)data[i + 1] << 8;
        out += digits[v >> 18], out += digits[v >> 12 & 63], out += digits[v >> 6 & 63], out += '=';
    }
}

void appendLine(std::string_view name, std::string_view value, std::string& out) {
    out += name;
    if (safeString(value)) {
        out += ": ";
        out += value;
    } else {
        out += ":: ";
        appendBase64(value, out);
    }
    out += '\n';
}

// An attribute value as one RDN value: the special characters escaped with "\".
std::string rdnValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\0') {
            out += "\\00";
            continue;
        }
        const bool edge = (i == 0 && (c == ' ' || c == '#')) || (i + 1 == value.size() && c == ' ');
        if (edge || c == '\\' || c == ',' || c == '+' || c == '"' || c == '<' || c == '>' || c == ';' || c == '=')
            out += '\\';
        out += c;
    }
    return out;
}

// Attribute names: letters, digits and "-", a letter first, all different,
// none of the entry's own attributes.
std::vector<std::string> attributeNames(const std::vector<ExportColumn>& columns) {
    std::vector<std::string> names;
    auto taken = [&](const std::string& n) {
        if (strcasecmp(n.c_str(), "o") == 0 || strcasecmp(n.c_str(), "objectClass") == 0 ||
            strcasecmp(n.c_str(), "dn") == 0)
            return true;
        for (const auto& other : names)
            if (strcasecmp(other.c_str(), n.c_str()) == 0)
                return true;
        return false;
    };
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::string name;
        for (char ch : columns[c].name) {
            const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
            if (letter || (!name.empty() && ((ch >= '0' && ch <= '9') || ch == '-')))
                name += ch;
            else if (!name.empty() && name.back() != '-')
                name += '-';
        }
        while (!name.empty() && name.back() == '-')
            name.pop_back();
        if (name.empty())
            name = "field" + std::to_string(c + 1);
        const std::string stem = name;
        for (int k = 2; taken(name); ++k)
            name = stem + "-" + std::to_string(k);
        names.push_back(name);
    }
    return names;
}

}  // namespace

ExportResult WriteLdif(Sheet& sheet, const ExportSettings& settings, OperationContext& context) {
    const auto names = attributeNames(sheet.columns());
    std::string head = "# ";
    head += settings.generator;
    head += "\nversion: 1\n";
    std::size_t row = 0;
    std::string value;
    return WriteTextExport(sheet, settings, context, std::move(head), [&](const std::vector<Cell>& cells, bool header, std::string& out, std::string&) {
        if (header)
            return true;  // the attribute names stand for the header
        ++row;
        std::string first = cells.empty() ? std::string() : DisplayText(cells[0]);
        if (first.empty())
            first = "Row " + std::to_string(row);
        out += '\n';
        appendLine("dn", "o=" + rdnValue(first), out);
        out += "objectClass: top\nobjectClass: organization\n";
        appendLine("o", first, out);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            value.clear();
            AppendDisplayText(cells[c], value);
            if (value.empty())
                continue;  // LDAP has no empty values: an empty cell is an absent attribute
            appendLine(names[c], value, out);
        }
        return true;
    }, "");
}

}  // namespace rivel
