#include "files/ini_file.h"

#include "core/text_utils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace rivel {

namespace {

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Names compare without regard to the case of ASCII letters, whatever the locale:
// the indexes hold them folded.
std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        c = foldAscii(c);
    return out;
}

// A line break in a name or value would end the line early and start a key or section
// of its own in the file; it is written as a space.
std::string oneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

// The reader trims spaces around a value and takes one pair of matching quotes off it,
// so a value that would lose something that way is written inside one more pair.
std::string protectValue(std::string_view value) {
    std::string out = oneLine(value);
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    const bool quoted = out.size() >= 2 && (out.front() == '"' || out.front() == '\'') && out.back() == out.front();
    if (!out.empty() && (isSpace(out.front()) || isSpace(out.back()) || quoted))
        out = '"' + out + '"';
    return out;
}

std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

void IniFile::Section::add(Line line) {
    if (!line.key.empty())
        keyIndex.try_emplace(folded(line.key), lines.size());  // the first of two equal keys is the one read
    lines.push_back(std::move(line));
}

IniFile::Line* IniFile::Section::find(std::string_view key) {
    const auto it = keyIndex.find(folded(key));
    return it == keyIndex.end() ? nullptr : &lines[it->second];
}

void IniFile::Section::reindex() {
    keyIndex.clear();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].key.empty())
            keyIndex.try_emplace(folded(lines[i].key), i);
}

IniFile::Section& IniFile::addSection(std::string name) {
    sectionIndex_.emplace(folded(name), sections_.size());
    sections_.push_back({std::move(name), {}, {}});
    return sections_.back();
}

void IniFile::reindex() {
    sectionIndex_.clear();
    for (std::size_t i = 1; i < sections_.size(); ++i)
        sectionIndex_.try_emplace(folded(sections_[i].name), i);
}

bool IniFile::load() {
    sections_.clear();
    sectionIndex_.clear();
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        sections_.push_back({});
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    setText(ss.str());
    return true;
}

void IniFile::setText(std::string_view text) {
    sections_.clear();
    sectionIndex_.clear();
    sections_.push_back({});
    std::size_t current = 0;  // the section that takes the next lines
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        const std::string_view line = trimSpaces(raw);
        if (!line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos) {
            // A section named twice ("Options" and "options") is one section: the keys under
            // the second header join the first, so no key hides behind another header.
            const std::string_view name = trimSpaces(line.substr(1, line.find(']') - 1));
            if (const Section* existing = findSection(name)) {
                current = static_cast<std::size_t>(existing - sections_.data());
            } else {
                addSection(std::string(name));
                current = sections_.size() - 1;
            }
        } else if (const auto eq = line.find('='); eq != std::string_view::npos && eq > 0 && line[0] != ';') {
            sections_[current].add(
                {std::string(trimSpaces(line.substr(0, eq))), std::string(trimSpaces(line.substr(eq + 1)))});
        } else if (end < text.size() || !raw.empty()) {
            sections_[current].add({{}, std::string(raw)});
        }
        pos = end + 1;
    }
}

std::string IniFile::text() const {
    std::string out;
    for (const auto& section : sections_) {
        if (!section.name.empty() || &section != &sections_[0])
            out += "[" + section.name + "]\n";
        for (const auto& line : section.lines) {
            if (line.key.empty())
                out += line.value;
            else
                out += line.key + "=" + line.value;
            out += '\n';
        }
    }
    return out;
}

bool IniFile::saveAs(const std::string& path) const {
    if (path.empty())
        return false;
    // The new text replaces the file by a rename; a settings file that is a symbolic link
    // (kept with the user's other configuration files elsewhere) is replaced where it points,
    // so the link stays.
    std::string target = path;
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec)
            target = resolved.string();
    }
    const std::string temp = target + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text();
        out.flush();
        if (!out) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool IniFile::save() const { return saveAs(path_); }

IniFile::Section* IniFile::findSection(std::string_view name) {
    const auto it = sectionIndex_.find(folded(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
    return const_cast<IniFile*>(this)->findSection(name);
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
    if (const Section* s = findSection(section))
        if (const Line* line = s->find(key)) {
            std::string_view v = line->value;
            // A value in matching quotes reads without them.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return std::string(v);
        }
    return std::nullopt;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def) const {
    if (auto v = find(section, key))
        return *v;
    return std::string(def);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int def) const {
    if (auto v = find(section, key))
        if (auto n = ToInteger(*v))
            return *n;
    return def;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    if (sections_.empty())
        sections_.push_back({});
    Section* s = findSection(section);
    if (!s)
        s = &addSection(oneLine(section));
    if (Line* line = s->find(key)) {
        line->value = protectValue(value);
        return;
    }
    // New keys go after the last key of the section, before trailing blank lines
    // (which are no keys, so no index entry moves).
    auto at = s->lines.end();
    while (at != s->lines.begin() && std::prev(at)->key.empty() && std::prev(at)->value.empty())
        --at;
    const std::string name = oneLine(key);
    s->keyIndex.try_emplace(folded(name), std::size_t(at - s->lines.begin()));
    s->lines.insert(at, {name, protectValue(value)});
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

bool IniFile::sectionExists(std::string_view section) const { return findSection(section) != nullptr; }

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> out;
    if (const Section* s = findSection(section))
        for (const auto& line : s->lines)
            if (!line.key.empty())
                out.push_back(line.key);
    return out;
}

void IniFile::eraseSection(std::string_view section) {
    const auto it = sectionIndex_.find(folded(section));
    if (it == sectionIndex_.end())
        return;
    sections_.erase(sections_.begin() + std::ptrdiff_t(it->second));
    reindex();
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    Section* s = findSection(section);
    if (!s || !s->find(key))
        return;
    const std::string name = folded(key);
    std::erase_if(s->lines, [&](const Line& l) { return !l.key.empty() && folded(l.key) == name; });
    s->reindex();
}

}  // namespace rivel
