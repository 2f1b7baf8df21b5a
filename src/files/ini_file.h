#pragma once
// An INI file with the rules of the classic profile functions: section and key
// names compare without regard to case, booleans are written 1 and 0 and any
// integer other than 0 reads as true, a value that does not convert reads as
// the default, and a missing key reads as its default.
//
// The file is read once by load() and written whole by save(); between the two
// it lives in memory. Lines the reader does not understand (comments, blank
// lines) are kept in place. A section whose header appears twice in the file is
// read as one. Spaces around a value and one pair of matching quotes are not part
// of it, so the writer quotes a value that has them; a line break in a written
// value becomes a space.
//
// Sections and keys are found through an index by their case-folded names, so
// reading and writing a file takes time in proportion to its size; the lines
// themselves keep their order.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rivel {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string path) : path_(std::move(path)) { load(); }

    const std::string& path() const { return path_; }
    // Reads the file; a missing or unreadable file reads as empty. False when it could not be read.
    bool load();
    // Reads the file again (when it has a path), so that what others wrote into it
    // since is kept by the next save; unsaved changes here are dropped.
    void refresh() {
        if (!path_.empty())
            load();
    }
    // Writes the file whole (through a temporary file and a rename); false on failure.
    bool save() const;
    bool saveAs(const std::string& path) const;

    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view def = {}) const;
    int readInteger(std::string_view section, std::string_view key, int def) const;
    bool readBool(std::string_view section, std::string_view key, bool def) const;

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);

    bool sectionExists(std::string_view section) const;
    std::vector<std::string> keys(std::string_view section) const;
    void eraseSection(std::string_view section);
    void deleteKey(std::string_view section, std::string_view key);

    // The text the file would have.
    std::string text() const;
    void setText(std::string_view text);

private:
    struct Line {
        std::string key;    // empty for a line that is no key (comment, blank, garbage)
        std::string value;  // or the raw text of a line that is no key
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
        std::unordered_map<std::string, std::size_t> keyIndex;  // folded key -> its first line
        void add(Line line);
        Line* find(std::string_view key);
        const Line* find(std::string_view key) const { return const_cast<Section*>(this)->find(key); }
        void reindex();
    };
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    Section& addSection(std::string name);
    void reindex();

    std::string path_;
    std::vector<Section> sections_;  // sections_[0] holds lines before the first header (name "")
    std::unordered_map<std::string, std::size_t> sectionIndex_;  // folded name -> index in sections_
};

}  // namespace rivel
