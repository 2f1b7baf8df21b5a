/*
 * Removes records whose key, ignoring letter case, repeats an earlier one, keeping the first, and
 * removes empty lines. RemoveDuplicates builds each record's key, either the line itself or its
 * key columns joined, and offers it to KeySet. KeySet is an open-addressing hash set that folds
 * ASCII keys on the fly and folds other keys through the encoding first. Duplicates are only
 * marked during the pass; they are erased together after a full, unstopped pass. A free file name
 * for the removed lines can be picked, and the lines written there.
 */
#include "operations/duplicates.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "core/new_csv.h"
#include "files/save.h"

namespace rivel {

namespace {

// ---- keys ignoring letter case ----
//
// ASCII bytes are folded on the fly ("A" to "Z" as "a" to "z"), eight at a
// time. A key with any other byte is folded as a whole first, each character
// c becoming lower(upper(c)) by the encoding (so final and medial sigma, or
// the Kelvin sign and "k", are one letter), and then goes the same way.

constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

// "A" to "Z" in each byte of `w` (every byte below 0x80) turned to lower case.
std::uint64_t foldAscii8(std::uint64_t w) {
    // Bytes below 0x80 take no carry here. Adding 0x3F sets a byte's top bit exactly when it is at
    // least 'A', and adding 0x25 exactly when it is above 'Z'. A top bit in the first sum but not
    // the second marks A to Z, and shifted down by 2 it becomes 0x20, the case bit. For 'M'
    // (0x4D), 0x8C and 0x72 give 'm' (0x6D).
    const std::uint64_t atLeastA = w + kOnes * (0x80 - 'A');
    const std::uint64_t aboveZ = w + kOnes * (0x80 - 'Z' - 1);
    return w | (((atLeastA & ~aboveZ) & kHigh) >> 2);
}

std::uint64_t load(const char* p, std::size_t n) {  // n <= 8 bytes, zero-padded
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    return w;
}

bool isAscii(std::string_view s) {
    std::size_t k = 0;
    std::uint64_t any = 0;
    for (; k + 8 <= s.size(); k += 8)
        any |= load(s.data() + k, 8);
    // The tail of 0 to 7 bytes is zero-padded, and a zero byte sets no top bit.
    any |= load(s.data() + k, s.size() - k);
    return (any & kHigh) == 0;
}

std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

// Hash of an ASCII text (or an already folded one), folding on the fly.
std::uint64_t hashFolded(std::string_view s) {
    // Seeding with the length keeps apart texts that differ only by trailing zero bytes, which the
    // zero-padded tail word cannot tell apart.
    std::uint64_t h = s.size();
    std::size_t k = 0;
    for (; k + 8 <= s.size(); k += 8)
        h = mix(h, foldAscii8(load(s.data() + k, 8)));
    if (k < s.size())
        h = mix(h, foldAscii8(load(s.data() + k, s.size() - k)));
    return h;
}

bool equalAscii(std::string_view a, std::string_view b) {
    std::size_t k = 0;
    for (; k + 8 <= a.size(); k += 8)
        if (foldAscii8(load(a.data() + k, 8)) != foldAscii8(load(b.data() + k, 8)))
            return false;
    // Both sides are read with a's length; every caller passes texts of equal size.
    return foldAscii8(load(a.data() + k, a.size() - k)) == foldAscii8(load(b.data() + k, b.size() - k));
}

class KeySet {
public:
    // At least 16 slots and twice the expected count, rounded up to a power of two so mask_ can
    // replace a modulo: 1000 expected keys give 2048 slots.
    KeySet(std::size_t expected, const Encoding& encoding)
        : slots_(std::bit_ceil(std::max<std::size_t>(16, expected * 2))), mask_(slots_.size() - 1), encoding_(encoding) {}

    // True when `key` is new; the set then keeps keep(key), a view that outlives it.
    template <class Keep>
    bool insert(std::string_view key, Keep keep) {
        const bool ascii = isAscii(key);
        const std::string folded = ascii ? std::string() : fold(key);
        const std::uint64_t h = hashFolded(ascii ? key : std::string_view(folded));
        const std::uint64_t tag = h >> 32;
        // Linear probing. The table grows once it is more than half full, so an empty slot is
        // always reached.
        for (std::size_t at = h & mask_;; at = (at + 1) & mask_) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0) {
                keys_.push_back(keep(key));
                // The key number stored is the index plus 1, so an occupied slot is never 0, even
                // when the tag is.
                slots_[at] = tag << 32 | keys_.size();
                if (keys_.size() * 2 > slots_.size())
                    grow();
                return true;
            }
            if ((slot >> 32) == tag && same(keys_[(slot & 0xFFFFFFFF) - 1], key, ascii, folded))
                return false;
        }
    }

private:
    std::string fold(std::string_view key) const {
        std::u32string text = encoding_.decode(key);
        for (char32_t& c : text)
            c = encoding_.lower(encoding_.upper(c));
        return encoding_.encode(text);
    }

    bool same(std::string_view kept, std::string_view key, bool keyAscii, const std::string& keyFolded) const {
        // Two ASCII keys of one length are compared folded on the fly. Otherwise the kept key,
        // which is stored unfolded, is folded again.
        if (keyAscii && kept.size() == key.size() && isAscii(kept))
            return equalAscii(kept, key);
        const std::string keptFolded = isAscii(kept) ? std::string(kept) : fold(kept);
        const std::string_view other = keyAscii ? key : std::string_view(keyFolded);
        return keptFolded.size() == other.size() && equalAscii(keptFolded, other);
    }

    void grow() {
        std::vector<std::uint64_t> old(slots_.size() * 2);
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (std::uint64_t slot : old) {
            if (slot == 0)
                continue;
            const std::string_view key = keys_[(slot & 0xFFFFFFFF) - 1];
            // Slots keep only the upper half of the hash, so the probe start under the new mask
            // has to come from hashing the key again.
            const std::uint64_t h = isAscii(key) ? hashFolded(key) : hashFolded(fold(key));
            std::size_t at = h & mask_;
            while (slots_[at] != 0)
                at = (at + 1) & mask_;
            slots_[at] = slot;
        }
    }

    std::vector<std::uint64_t> slots_;  // hash's upper half << 32 | key number (0: empty)
    std::size_t mask_;
    std::vector<std::string_view> keys_;
    const Encoding& encoding_;
};

}  // namespace

DuplicatesResult RemoveDuplicates(CsvDocument& doc, const DuplicateOptions& options, OperationContext& context) {
    DuplicatesResult result;
    if (!options.allColumns && options.keyColumns.empty()) {
        result.noKeyColumns = true;
        return result;
    }
    // Read before the undo copy, so a stopped run can put the flag back.
    const bool wasModified = doc.Modified;
    if (options.takeUndoCopy)
        doc.TakeUndoCopy();
    if (options.keepDuplicateLines)
        result.duplicateLines.appendShared(doc.Records, 0, 0);

    const std::size_t n = doc.Records.size();
    // With whole lines, every record can become a key, so the set is sized for all of them; column
    // keys start smaller and grow.
    KeySet seen(options.allColumns ? n : 1024, options.encoding);
    Arena built;  // joined column keys
    NewCSV split;
    split.setSeparator(doc.Separator);
    std::string key;
    std::vector<bool> gone(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (context.tick(i, n)) {
            result.stopped = true;
            break;
        }
        const std::string_view line = doc.Records[i];
        std::string_view k = line;
        if (!options.allColumns) {
            split.split(line);
            key.clear();
            bool lacking = false;
            for (std::size_t c : options.keyColumns) {
                if (c < split.fieldCount())
                    key += split.field(c);
                else
                    lacking = true;
            }
            if (lacking)
                result.shortLines.push_back("Row " + std::to_string(i) + ": " + std::string(line));
            k = key;
        }
        // A column key views `key`, which the next record overwrites, so it is copied into `built`
        // when kept. A whole-line key is a view of its record and is kept as it is.
        const bool isNew = options.allColumns ? seen.insert(k, [](std::string_view v) { return v; })
                                              : seen.insert(k, [&](std::string_view v) { return built.store(v); });
        if (isNew)
            continue;
        // Records are only marked here, so indexes stay valid until the single erase below.
        gone[i] = true;
        ++result.removed;
        if (options.keepDuplicateLines)
            result.duplicateLines.pushView(line);
    }
    if (result.stopped) {
        doc.SetFileName(doc.FileName, wasModified);
        return result;
    }
    if (result.removed == 0)
        return result;
    doc.Records.eraseMarked(gone);
    doc.observer().rowCountChanged();
    doc.markModified();
    return result;
}

std::string DuplicatesFileName(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string name = folder + "duplicates.csv";
    // An error while checking counts as not existing, so that name is used.
    for (int n = 1; fs::exists(name, ec); ++n)
        name = folder + "duplicates_dup" + std::to_string(n) + ".csv";
    return name;
}

bool WriteDuplicatesFile(const std::string& path, const RecordList& lines) {
    return writeLinesSafely(path, nullptr, lines, LineEnd::Normal, 0).ok;
}

std::size_t RemoveBlankLines(CsvDocument& doc, OperationContext& context) {
    auto& views = doc.Records.views();
    const std::size_t n = views.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        context.tick(i, n);  // no Stop here
        // Non-empty views are moved down in place, keeping their order.
        if (!views[i].empty())
            views[kept++] = views[i];
    }
    const std::size_t removed = n - kept;
    views.resize(kept);
    if (removed > 0) {
        doc.observer().rowCountChanged();
        doc.markModified();
    }
    return removed;
}

}  // namespace rivel
