#pragma once
// Record storage.
//
// A record is a view (pointer and length) into an immutable byte buffer. A load
// reads the whole file into one buffer and every record points into it. A
// rewritten record is copied into an append-only arena and its view updated.
// Buffers and arenas are shared and reference-counted, so copying a RecordList
// (the undo copy) copies the views only: 16 bytes a record, never the bytes.
//
// Invariant: every view in `lines_` points into a block kept alive by `keep_`
// (or is empty). Blocks never move and are never written after a view into
// them was handed out.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rivel {

// An append-only store of bytes in blocks that never move.
class Arena {
public:
    // Copies `text` into the arena and returns a view of the copy.
    std::string_view store(std::string_view text);

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* cursor_ = nullptr;
    std::size_t left_ = 0;
};

class RecordList {
public:
    RecordList();

    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    std::string_view operator[](std::size_t i) const { return lines_[i]; }
    std::string_view at(std::size_t i) const { return lines_.at(i); }
    std::string_view front() const { return lines_.front(); }
    std::string_view back() const { return lines_.back(); }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

    // Copies `text` into this list's arena. `text` may point anywhere, also into this list.
    void set(std::size_t i, std::string_view text) { lines_[i] = store(text); }
    void push_back(std::string_view text) { lines_.push_back(store(text)); }
    void insert(std::size_t i, std::string_view text);
    void erase(std::size_t first, std::size_t count = 1);
    // Removes the lines whose flag is set in `gone` (one per line), keeping the order of the rest.
    void eraseMarked(const std::vector<bool>& gone);
    void clear();
    void reserve(std::size_t n) { lines_.reserve(n); }

    // The views themselves, for permutations (sorts, moves) that keep every view
    // pointing where it did. Never put a view in here that this list does not back;
    // use adoptBuffer or the copying functions for that.
    std::vector<std::string_view>& views() { return lines_; }
    const std::vector<std::string_view>& views() const { return lines_; }

    // Keeps `owner` alive as long as this list (or a copy of it) lives; views into
    // the bytes it owns may then be added with pushView/insertView.
    void adoptBuffer(std::shared_ptr<const void> owner);
    void pushView(std::string_view view) { lines_.push_back(view); }
    void setView(std::size_t i, std::string_view view) { lines_[i] = view; }
    void insertView(std::size_t i, std::string_view view);

    // An empty list that keeps `other`'s buffers alive, so that views of
    // `other`'s records may be added with pushView/appendViews.
    static RecordList sharingBuffersOf(const RecordList& other);
    // Appends `other`'s views [first, first + count) without taking its buffers:
    // this list must already keep them alive (see sharingBuffersOf).
    void appendViews(const RecordList& other, std::size_t first, std::size_t count);
    // Views [0, count) become those of `saved`, and this list keeps the buffers
    // `saved` keeps instead of its own: `saved` is a list sharing this one's
    // buffers as they were, holding its first views as they were, and the views
    // from `count` on have not changed since.
    void restorePrefix(const RecordList& saved, std::size_t count);

    // Appends `other`'s records, sharing its buffers (no bytes are copied).
    void appendShared(const RecordList& other, std::size_t first = 0,
                      std::size_t count = std::size_t(-1));

    // Copies a list of texts.
    static RecordList fromTexts(std::span<const std::string> texts);
    std::vector<std::string> toTexts() const;

private:
    std::string_view store(std::string_view text);

    std::vector<std::string_view> lines_;
    std::vector<std::shared_ptr<const void>> keep_;
    std::shared_ptr<Arena> arena_;
};

}  // namespace rivel
