/*
 * Each caption is built when asked for: a stored one is returned as kept, a generated one from the
 * current prefix and base, so setGenerated also renames captions already generated. stored_ and
 * generated_ grow together, one entry per column.
 */
#include "core/column_captions.h"

namespace rivel {

std::string ColumnCaptionList::operator[](std::size_t i) const {
    if (!generated_[i])
        return stored_[i];
    // With prefix "Column" and base 1, column 0 reads "Column 1".
    return prefix_ + " " + std::to_string(static_cast<long long>(i) + base_);
}

void ColumnCaptionList::clear() {
    stored_.clear();
    generated_.clear();
}

void ColumnCaptionList::reserve(std::size_t n) {
    stored_.reserve(n);
    generated_.reserve(n);
}

void ColumnCaptionList::push_back(std::string caption) {
    stored_.push_back(std::move(caption));
    generated_.push_back(false);
}

void ColumnCaptionList::push_generated() {
    stored_.emplace_back();
    generated_.push_back(true);
}

void ColumnCaptionList::set(std::size_t i, std::string caption) {
    stored_[i] = std::move(caption);
    generated_[i] = false;
}

void ColumnCaptionList::setGenerated(std::string prefix, int base) {
    prefix_ = std::move(prefix);
    base_ = base;
}

void ColumnCaptionList::generateAll() {
    for (std::size_t i = 0; i < stored_.size(); ++i) {
        // Swapping with an empty string gives back the string's memory, which clear() would keep.
        std::string().swap(stored_[i]);
        generated_[i] = true;
    }
}

std::vector<std::string> ColumnCaptionList::toVector() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        out.push_back((*this)[i]);
    return out;
}

}  // namespace rivel
