#pragma once
// The two lists the options window edits: the file dialogs' filters (one string
// "name|pattern|name|pattern...") and the XML encoding names. Names compare
// without regard to case; neither list holds a name twice.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rivel {

struct DialogFilter {
    std::string name;
    std::string pattern;
    bool operator==(const DialogFilter&) const = default;
};

// What the file dialogs offer until the user changes it.
inline constexpr std::string_view kDefaultDialogFilter =
    "CSV Text Files (*.csv;*.txt)|*.csv;*.txt|CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// Cuts the filter string at "|" (with the field splitter, so a quoted part may hold
// a "|") into name/pattern pairs. A name met again is skipped; an unpaired last
// part is dropped.
std::vector<DialogFilter> ParseDialogFilters(std::string_view filterString);
// name|pattern|name|pattern... in list order.
std::string JoinDialogFilters(const std::vector<DialogFilter>& filters);

// The index of the filter named `name` (any case), or npos.
std::size_t FindDialogFilter(const std::vector<DialogFilter>& filters, std::string_view name);
// Appends `filter` when both parts are non-empty and no filter has its name; true when added.
bool AddDialogFilter(std::vector<DialogFilter>& filters, DialogFilter filter);
// A drag of row `from` dropped on row `to`: a copy of the dragged row goes in at the
// drop row's place, then the dragged row is taken out (third onto first gives 3, 1, 2).
void MoveDialogFilter(std::vector<DialogFilter>& filters, std::size_t from, std::size_t to);

// The XML encodings, kept in alphabetical order (without regard to case).
class EncodingList {
public:
    EncodingList() = default;
    explicit EncodingList(const std::vector<std::string>& names);

    const std::vector<std::string>& names() const { return names_; }
    std::size_t size() const { return names_.size(); }
    bool contains(std::string_view name) const;
    // Adds `name` unless it is empty or listed; the index it went to, or npos.
    std::size_t add(std::string_view name);
    // Puts `name` in place of entry `index` unless it is empty or listed; false when not.
    bool replace(std::size_t index, std::string_view name);
    void remove(std::size_t index);

private:
    std::size_t insert(std::string name);
    std::vector<std::string> names_;
};

}  // namespace rivel
