#pragma once

namespace engine {

// Hands the pages of freed memory that the C allocator keeps for reuse back to the system. Large
// freed blocks (a screen's decoded textures) otherwise stay with the allocator, and the process's
// resident size keeps what the largest screens ever needed. Costs page faults when the memory is
// needed again, so it belongs where much was just freed.
void releaseFreedMemory();

}  // namespace engine
