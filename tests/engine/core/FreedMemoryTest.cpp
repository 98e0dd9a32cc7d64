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

TEST(FreedMemory, FreedBlocksKeptByTheAllocatorLeaveTheResidentSet) {
    if (kOwnAllocator) {
        GTEST_SKIP() << "the C library's allocator is not the one in use";
    }
    std::vector<std::unique_ptr<char[]>> blocks;
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(std::make_unique<char[]>(kBlockBytes));  // zeroed: every page touched
    }
    // The last one stays, so that freeing the others leaves a hole the allocator keeps.
    const std::unique_ptr<char[]> pin = std::move(blocks.back());
    blocks.clear();
    const std::size_t before = residentBytes();
    releaseFreedMemory();
    EXPECT_LT(residentBytes() + kBlocks * kBlockBytes / 2, before);
}

}  // namespace
}  // namespace engine
