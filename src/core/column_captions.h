#pragma once
// The grid's column captions. A caption taken from the caption row (or typed
// for a new column) is stored; a generated one, the prefix, a space and the
// column's number ("Column 1"), is made each time it is asked for. So a long
// prefix costs its length once, not once for every column, and the memory the
// captions take is bounded by what the file holds.
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace rivel {

class ColumnCaptionList {
public:
    std::size_t size() const { return generated_.size(); }
    bool empty() const { return generated_.empty(); }
    std::string operator[](std::size_t i) const;
    std::string back() const { return (*this)[size() - 1]; }
    bool generated(std::size_t i) const { return generated_[i]; }

    void clear();
    void reserve(std::size_t n);
    // A stored caption after the last one.
    void push_back(std::string caption);
    template <class... Args>
    void emplace_back(Args&&... args) {
        push_back(std::string(std::forward<Args>(args)...));
    }
    // A generated caption after the last one, with the prefix and first number of setGenerated.
    void push_generated();
    void set(std::size_t i, std::string caption);
    // Every caption generated from now on: `prefix`, a space and the column's index plus `base`.
    void setGenerated(std::string prefix, int base);
    // Every existing caption made a generated one.
    void generateAll();

    std::vector<std::string> toVector() const;
    operator std::vector<std::string>() const { return toVector(); }
    bool operator==(const std::vector<std::string>& other) const { return toVector() == other; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string;
        const_iterator(const ColumnCaptionList* list, std::size_t i) : list_(list), i_(i) {}
        std::string operator*() const { return (*list_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            auto old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const ColumnCaptionList* list_;
        std::size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    std::vector<std::string> stored_;  // empty for a generated caption
    std::vector<bool> generated_;
    std::string prefix_ = "Column";
    int base_ = 1;
};

}  // namespace rivel
