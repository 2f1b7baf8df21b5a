/*
 * Splits the dialogs' filter string into name/pattern pairs and joins it back, and keeps the
 * encoding list sorted and free of repeats. Both lists compare names through the same lower-case
 * fold, so "CSV" and "csv" count as one name. Every way into the encoding list goes through
 * insert, which keeps the order.
 */
#include "files/option_lists.h"

#include <algorithm>

#include "core/encoding.h"
#include "core/new_csv.h"

namespace rivel {

namespace {

std::string folded(std::string_view text) { return Encoding{}.toLower(text); }

bool sameName(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

// Orders by the folded text and breaks ties by the raw bytes, so "UTF-8" and "utf-8" still have a
// fixed order between them.
bool alphabetical(const std::string& a, const std::string& b) {
    const std::string fa = folded(a), fb = folded(b);
    return fa != fb ? fa < fb : a < b;
}

}  // namespace

std::vector<DialogFilter> ParseDialogFilters(std::string_view filterString) {
    NewCSV splitter;
    splitter.setSeparator("|");
    splitter.split(filterString);
    std::vector<DialogFilter> filters;
    // Pairs are fields 0/1, 2/3 and so on, so with five fields the fifth has no pattern and the
    // loop stops before it. The first filter with a given name wins.
    for (std::size_t i = 0; i + 1 < splitter.fieldCount(); i += 2) {
        DialogFilter filter{std::string(splitter.field(i)), std::string(splitter.field(i + 1))};
        if (FindDialogFilter(filters, filter.name) == std::string::npos)
            filters.push_back(std::move(filter));
    }
    return filters;
}

std::string JoinDialogFilters(const std::vector<DialogFilter>& filters) {
    std::string out;
    for (const DialogFilter& f : filters) {
        if (!out.empty())
            out += '|';
        out += f.name;
        out += '|';
        out += f.pattern;
    }
    return out;
}

std::size_t FindDialogFilter(const std::vector<DialogFilter>& filters, std::string_view name) {
    for (std::size_t i = 0; i < filters.size(); ++i)
        if (sameName(filters[i].name, name))
            return i;
    return std::string::npos;
}

bool AddDialogFilter(std::vector<DialogFilter>& filters, DialogFilter filter) {
    if (filter.name.empty() || filter.pattern.empty() || FindDialogFilter(filters, filter.name) != std::string::npos)
        return false;
    filters.push_back(std::move(filter));
    return true;
}

void MoveDialogFilter(std::vector<DialogFilter>& filters, std::size_t from, std::size_t to) {
    if (from >= filters.size() || to >= filters.size() || from == to)
        return;
    // A copy is taken because the insert shifts rows. From 0 onto 2 in A, B, C: the insert gives
    // A, B, A, C and erasing 0 gives B, A, C, so a downward drag lands just above the drop row.
    const DialogFilter dragged = filters[from];
    filters.insert(filters.begin() + std::ptrdiff_t(to), dragged);
    filters.erase(filters.begin() + std::ptrdiff_t(from < to ? from : from + 1));
}

EncodingList::EncodingList(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        add(name);
}

bool EncodingList::contains(std::string_view name) const {
    return std::any_of(names_.begin(), names_.end(), [&](const std::string& n) { return sameName(n, name); });
}

std::size_t EncodingList::insert(std::string name) {
    // upper_bound puts a name after any that order equal to it, and the returned position is the
    // index add reports.
    const auto at = std::upper_bound(names_.begin(), names_.end(), name, alphabetical);
    const auto inserted = names_.insert(at, std::move(name));
    return std::size_t(inserted - names_.begin());
}

std::size_t EncodingList::add(std::string_view name) {
    if (name.empty() || contains(name))
        return std::string::npos;
    return insert(std::string(name));
}

bool EncodingList::replace(std::size_t index, std::string_view name) {
    // The check includes the entry being replaced, so changing only the case of a name is refused.
    // The new name is sorted in afresh and may end up at another index.
    if (index >= names_.size() || name.empty() || contains(name))
        return false;
    names_.erase(names_.begin() + std::ptrdiff_t(index));
    insert(std::string(name));
    return true;
}

void EncodingList::remove(std::size_t index) {
    if (index < names_.size())
        names_.erase(names_.begin() + std::ptrdiff_t(index));
}

}  // namespace rivel
