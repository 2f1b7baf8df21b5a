#include "core/key_sort.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

namespace rivel {

namespace {

unsigned char foldAZ(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

int compareTails(const SortKey& a, const SortKey& b, bool caseSensitive) {
    // Called with equal prefixes and both keys at least 8 bytes long.
    const std::size_t n = std::min(a.size, b.size);
    const auto* x = reinterpret_cast<const unsigned char*>(a.data);
    const auto* y = reinterpret_cast<const unsigned char*>(b.data);
    if (caseSensitive) {
        if (n > 8)
            if (const int c = std::memcmp(x + 8, y + 8, n - 8))
                return c < 0 ? -1 : 1;
    } else {
        for (std::size_t k = 8; k < n; ++k) {
            const unsigned char p = foldAZ(x[k]), q = foldAZ(y[k]);
            if (p != q)
                return p < q ? -1 : 1;
        }
    }
    return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
}

// Zero padding keeps prefix order equal to text order: where two padded prefixes
// first differ by a padding byte, the shorter text is a prefix of the longer.
inline int compareKeys(const SortKey& a, const SortKey& b, bool caseSensitive) {
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix ? -1 : 1;
    if (a.size < 8 || b.size < 8)
        return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    return compareTails(a, b, caseSensitive);
}

// Parts smaller than this are not worth a thread.
constexpr std::ptrdiff_t kThreadedPart = 1 << 15;

// Quicksort with the middle element as pivot. The pivot is compared by index, and
// the index follows the pivot when a swap moves it, so the pivot never leaves the
// range between i and j:
//   i runs right while key[i] < pivot, j runs left while key[j] > pivot,
//   then they swap and step once each, until they cross.
// The smaller part is sorted by recursion and the larger by the loop, which keeps the
// stack at log2(n) frames whatever the input; the two parts are disjoint, so the
// order in which they are done does not change the result, and while `spare`
// threads are left the parts of a big partition are sorted at the same time.
template <class Cmp>
void quickSort(SortKey* key, std::ptrdiff_t left, std::ptrdiff_t right, const Cmp& cmp, unsigned spare) {
    while (left < right) {
        std::ptrdiff_t i = left, j = right, p = left + (right - left) / 2;
        do {
            while (cmp(key[i], key[p]) < 0)
                ++i;
            while (cmp(key[j], key[p]) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap(key[i], key[j]);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (spare > 0 && j - left >= kThreadedPart && right - i >= kThreadedPart) {
            const unsigned mine = (spare - 1) / 2, theirs = spare - 1 - mine;
            std::thread other([=, &cmp] { quickSort(key, i, right, cmp, theirs); });
            quickSort(key, left, j, cmp, mine);
            other.join();
            return;
        }
        if (j - left < right - i) {
            if (left < j)
                quickSort(key, left, j, cmp, spare);
            left = i;
        } else {
            if (i < right)
                quickSort(key, i, right, cmp, spare);
            right = j;
        }
    }
}

}  // namespace

SortKey MakeSortKey(std::string_view text, std::uint32_t index, bool caseSensitive) {
    SortKey key;
    key.data = text.data();
    key.size = std::uint32_t(std::min<std::size_t>(text.size(), UINT32_MAX));
    key.index = index;
    const std::size_t n = std::min<std::size_t>(text.size(), 8);
    for (std::size_t k = 0; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        key.prefix |= std::uint64_t(caseSensitive ? c : foldAZ(c)) << (56 - 8 * k);
    }
    return key;
}

int CompareSortKeys(const SortKey& a, const SortKey& b, bool caseSensitive) {
    return compareKeys(a, b, caseSensitive);
}

void SortKeys(std::vector<SortKey>& keys, KeyOrder order, unsigned threads) {
    if (keys.size() < 2)
        return;
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    const auto right = static_cast<std::ptrdiff_t>(keys.size()) - 1;
    const unsigned spare = threads - 1;
    auto run = [&](auto cmp) { quickSort(keys.data(), 0, right, cmp, spare); };
    if (order.caseSensitive) {
        if (order.ascending)
            run([](const SortKey& a, const SortKey& b) { return compareKeys(a, b, true); });
        else
            run([](const SortKey& a, const SortKey& b) { return compareKeys(b, a, true); });
    } else {
        if (order.ascending)
            run([](const SortKey& a, const SortKey& b) { return compareKeys(a, b, false); });
        else
            run([](const SortKey& a, const SortKey& b) { return compareKeys(b, a, false); });
    }
}

}  // namespace rivel
