/*
 * Compares the allocator's free byte count with the one taken at construction and trims on enough
 * growth.
 */
#include "engine/core/FreedMemory.h"

#include <malloc.h>

namespace engine {

std::size_t FreedMemory::heldFree() {
    return mallinfo2().fordblks;
}

bool FreedMemory::releaseIfMoreThan(std::size_t bytes) const {
    const std::size_t held = heldFree();
    // The first test keeps the unsigned subtraction from wrapping when less is free now.
    if (held <= m_heldAtStart || held - m_heldAtStart <= bytes) {
        return false;
    }
    malloc_trim(0);
    return true;
}

}  // namespace engine
