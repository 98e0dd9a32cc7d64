#pragma once

#include <cstddef>

namespace engine {

// The pages of freed memory that the C allocator keeps for reuse. Large freed blocks (a screen's
// decoded textures) otherwise stay with the allocator, and the process's resident size keeps
// what the largest screens ever needed. Handing them back costs page faults when the memory is
// needed again, so it is done only after a stretch of work that freed much:
//
//   FreedMemory freed;
//   tearDown(oldScene);
//   freed.releaseIfMoreThan(FreedMemory::kWorthReleasing);
class FreedMemory final {
  public:
    // About a background picture and a sheet: less is reused by the next screen soon enough.
    static constexpr std::size_t kWorthReleasing = std::size_t{8} << 20;

    FreedMemory() : m_heldAtStart(heldFree()) {}

    // Bytes the allocator holds free, whether or not their pages were already handed back.
    [[nodiscard]] static std::size_t heldFree();

    // Hands the free pages back to the system when more than `bytes` were freed since
    // construction; true when it did.
    bool releaseIfMoreThan(std::size_t bytes) const;

  private:
    std::size_t m_heldAtStart;
};

}  // namespace engine
