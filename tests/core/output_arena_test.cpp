#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "core/output_arena.h"

namespace rivel {
namespace {

struct Taken {
    char* data;
    std::size_t bytes;
    char fill;
    std::shared_ptr<const void> block;
};

// Rooms of random sizes from `threads` threads at once, each filled with its own byte.
std::vector<Taken> takeRooms(std::size_t threads, std::size_t rooms, std::size_t maxBytes) {
    std::vector<std::vector<Taken>> each(threads);
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            std::mt19937 rng(unsigned(t) + 1);
            for (std::size_t i = 0; i < rooms; ++i) {
                const std::size_t bytes = 1 + rng() % maxBytes;
                const char fill = char('a' + (t * rooms + i) % 26);
                OutputArena::Room room = OutputArena::shared().take(bytes);
                std::memset(room.data, fill, bytes);
                each[t].push_back({room.data, bytes, fill, std::move(room.block)});
            }
        });
    for (auto& w : workers)
        w.join();
    std::vector<Taken> all;
    for (auto& list : each)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

bool intact(const Taken& t) {
    for (std::size_t i = 0; i < t.bytes; ++i)
        if (t.data[i] != t.fill)
            return false;
    return true;
}

TEST(OutputArena, RoomsFromSeveralThreadsNeverOverlap) {
    for (const std::size_t maxBytes : {std::size_t(64), std::size_t(100) << 10}) {
        const std::vector<Taken> all = takeRooms(3, 200, maxBytes);
        for (const Taken& t : all) {
            ASSERT_TRUE(intact(t)) << "a room of " << t.bytes << " bytes was written over";
            const char* begin = static_cast<const char*>(t.block.get());
            EXPECT_TRUE(t.data >= begin && t.data + t.bytes <= begin + OutputArena::kBlockBytes);
        }
        OutputArena::shared().runEnded();
    }
}

TEST(OutputArena, ARoomLongerThanABlockHasAMappingOfItsOwn) {
    const std::size_t bytes = OutputArena::kBlockBytes + 12345;
    OutputArena::Room room = OutputArena::shared().take(bytes);
    std::memset(room.data, 'z', bytes);
    EXPECT_EQ(room.data, room.block.get());
    const Taken small{OutputArena::shared().take(10).data, 0, 0, nullptr};
    EXPECT_TRUE(small.data < room.data || small.data >= room.data + bytes);
    OutputArena::shared().runEnded();
}

// Blocks let go come back to the arena: the next rooms are taken from them
// (written bytes of rooms still held stay as they were).
TEST(OutputArena, BlocksLetGoAreUsedAgain) {
    OutputArena::setReadyAhead(0);  // no block made ahead: every block is one let go, or new
    std::vector<Taken> first = takeRooms(1, 200, std::size_t(1) << 20);
    std::set<const void*> blocks;
    for (const Taken& t : first)
        blocks.insert(t.block.get());
    ASSERT_GE(blocks.size(), 3u);
    const Taken kept = first.back();  // the block in use stays
    first.clear();
    OutputArena::shared().runEnded();
    const std::vector<Taken> second = takeRooms(1, 100, std::size_t(1) << 20);
    std::size_t reused = 0;
    for (const Taken& t : second)
        reused += blocks.count(t.block.get());
    EXPECT_EQ(reused, second.size());  // every room in a block that came back (or the kept one)
    EXPECT_TRUE(intact(kept));
    OutputArena::setReadyAhead(2);
}

// Rooms whose blocks no list keeps: the block the arena moves past comes back
// to it right then (from inside the arena, which must not hold its own lock).
TEST(OutputArena, ABlockNobodyKeepsComesBackAsTheArenaMovesOn) {
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(takeRooms(1, 30, std::size_t(1) << 20).size(), 30u);
    OutputArena::shared().runEnded();
}

}  // namespace
}  // namespace rivel
