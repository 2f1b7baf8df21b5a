/*
 * Keeps records as views into shared byte blocks: text copied in goes into an Arena of blocks that
 * never move, and RecordList holds the views plus shared owners of every block they point into.
 * The list's own arena is itself one of those owners, so any copy of the list keeps its blocks
 * alive. Functions that take views from another list first adopt that list's owners.
 */
#include "core/record_list.h"

#include <algorithm>
#include <cstring>

namespace rivel {

namespace {
// A text longer than this gets a block of its own size.
constexpr std::size_t kBlockSize = 1 << 20;
}

std::string_view Arena::store(std::string_view text) {
    if (text.empty())
        return {};
    // When the text does not fit, the rest of the current block is left unused and a new block
    // starts. Example: 10 bytes left and a 20-byte text give a 1 MiB block with 1048556 left.
    if (text.size() > left_) {
        const std::size_t size = std::max(kBlockSize, text.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        cursor_ = blocks_.back().get();
        left_ = size;
    }
    std::memcpy(cursor_, text.data(), text.size());
    std::string_view stored(cursor_, text.size());
    cursor_ += text.size();
    left_ -= text.size();
    return stored;
}

RecordList::RecordList() = default;

std::string_view RecordList::store(std::string_view text) {
    if (text.empty())
        return {};
    // The arena is made on the first non-empty store and put in keep_, so copies of the list share
    // it and keep its blocks.
    if (!arena_) {
        arena_ = std::make_shared<Arena>();
        keep_.push_back(arena_);
    }
    return arena_->store(text);
}

void RecordList::insert(std::size_t i, std::string_view text) {
    const std::string_view stored = store(text);
    lines_.insert(lines_.begin() + std::ptrdiff_t(i), stored);
}

void RecordList::insertView(std::size_t i, std::string_view view) {
    lines_.insert(lines_.begin() + std::ptrdiff_t(i), view);
}

void RecordList::erase(std::size_t first, std::size_t count) {
    // `first` must not exceed size(); the count is cut to the records after it.
    count = std::min(count, lines_.size() - first);
    lines_.erase(lines_.begin() + std::ptrdiff_t(first),
                 lines_.begin() + std::ptrdiff_t(first + count));
}

// `gone` needs a flag for every line; kept views move down in place.
void RecordList::eraseMarked(const std::vector<bool>& gone) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (!gone[i])
            lines_[kept++] = lines_[i];
    lines_.resize(kept);
}

void RecordList::clear() {
    lines_.clear();
    lines_.shrink_to_fit();
    keep_.clear();
    arena_.reset();
}

void RecordList::adoptBuffer(std::shared_ptr<const void> owner) {
    // The search keeps the same owner from being held twice.
    if (std::find(keep_.begin(), keep_.end(), owner) == keep_.end())
        keep_.push_back(std::move(owner));
}

void RecordList::appendShared(const RecordList& other, std::size_t first, std::size_t count) {
    // Appending from itself goes through a copy, since inserting into lines_ may move the views
    // being read.
    if (&other == this) {
        const RecordList copy = other;
        appendShared(copy, first, count);
        return;
    }
    for (const auto& owner : other.keep_)
        adoptBuffer(owner);
    // Example: other has 5 records, first 3, count -1, so 2 are appended; a first past the end
    // appends none.
    count = std::min(count, other.size() - std::min(first, other.size()));
    lines_.insert(lines_.end(), other.lines_.begin() + std::ptrdiff_t(first),
                  other.lines_.begin() + std::ptrdiff_t(first + count));
}

RecordList RecordList::sharingBuffersOf(const RecordList& other) {
    RecordList list;
    list.keep_ = other.keep_;
    list.arena_ = other.arena_;
    return list;
}

void RecordList::appendViews(const RecordList& other, std::size_t first, std::size_t count) {
    lines_.insert(lines_.end(), other.lines_.begin() + std::ptrdiff_t(first),
                  other.lines_.begin() + std::ptrdiff_t(first + count));
}

void RecordList::restorePrefix(const RecordList& saved, std::size_t count) {
    // lines_ must already hold at least `count` views.
    std::copy(saved.lines_.begin(), saved.lines_.begin() + std::ptrdiff_t(count), lines_.begin());
    keep_ = saved.keep_;
    arena_ = saved.arena_;
}

RecordList RecordList::fromTexts(std::span<const std::string> texts) {
    RecordList list;
    list.reserve(texts.size());
    for (const auto& t : texts)
        list.push_back(t);
    return list;
}

std::vector<std::string> RecordList::toTexts() const {
    return {lines_.begin(), lines_.end()};
}

}  // namespace rivel
