#include "engine/core/FreedMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;  // the sanitizer's allocator replaces the C library's
#else
constexpr bool kOwnAllocator = false;
#endif

constexpr std::size_t kBlockBytes = 64 * 1024;  // below the allocator's mmap threshold
constexpr std::size_t kBlocks = 1024;           // 64 MiB

std::size_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long size = 0;
    unsigned long resident = 0;
    if (statm) {
        if (std::fscanf(statm, "%lu %lu", &size, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Frees `count` blocks below one that stays (returned), so that they remain in the allocator's heap.
std::unique_ptr<char[]> freeBlocksInTheHeap(std::size_t count) {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (std::size_t i = 0; i < count + 1; ++i) {
        blocks.push_back(std::make_unique<char[]>(kBlockBytes));  // zeroed: every page touched
    }
    return std::move(blocks.back());
}

TEST(FreedMemory, ReleasesWhenMoreThanTheBoundWasFreedSinceItsStart) {
    if (kOwnAllocator) {
        GTEST_SKIP() << "the C library's allocator is not the one in use";
    }
    const FreedMemory few;
    const std::unique_ptr<char[]> firstPin = freeBlocksInTheHeap(kBlocks / 8);
    EXPECT_FALSE(few.releaseIfMoreThan(kBlocks / 4 * kBlockBytes));

    const FreedMemory many;
    const std::unique_ptr<char[]> secondPin = freeBlocksInTheHeap(kBlocks);
    const std::size_t before = residentBytes();
    EXPECT_TRUE(many.releaseIfMoreThan(kBlocks / 4 * kBlockBytes));
    EXPECT_LT(residentBytes() + kBlocks * kBlockBytes / 2, before);
}

}  // namespace
}  // namespace engine
