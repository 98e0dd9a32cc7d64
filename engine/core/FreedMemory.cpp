#include "engine/core/FreedMemory.h"

#include <malloc.h>

namespace engine {

void releaseFreedMemory() {
    malloc_trim(0);
}

}  // namespace engine
