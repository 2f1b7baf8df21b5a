#include "core/byte_scan.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>

namespace rivel {
namespace {

std::size_t findPlain(const char* s, std::size_t i, std::size_t n, char a, char b, char c) {
    while (i < n && s[i] != a && s[i] != b && s[i] != c)
        ++i;
    return i;
}

// Every start and end over bytes that end where an unreadable page begins, and
// over the same bytes in the middle of a page: the same positions as the plain
// loop, and no read of the page that is not there.
TEST(FindAnyOf, AsThePlainLoopUpToAnUnreadablePage) {
    const std::size_t page = kPage;
    char* const pages = static_cast<char*>(::mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE,
                                                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(::mprotect(pages + 2 * page, page, PROT_NONE), 0);
    const std::string text = "ab,cd\"ef  ghijklmnopq,rstuvwxyz0123456789\"";
    for (char* at : {pages + 2 * page - text.size(), pages + page - 7}) {
        std::memcpy(at, text.data(), text.size());
        for (std::size_t n = 0; n <= text.size(); ++n)
            for (std::size_t i = 0; i <= n; ++i) {
                EXPECT_EQ(FindAnyOf(at, i, n, ',', '"', '"'), findPlain(at, i, n, ',', '"', '"')) << i << ".." << n;
                EXPECT_EQ(FindAnyOf(at, i, n, 'z', 'z', 'z'), findPlain(at, i, n, 'z', 'z', 'z')) << i << ".." << n;
            }
    }
    ::munmap(pages, 3 * page);
}

}  // namespace
}  // namespace rivel
