/*
 * Deletes an object when its last reference is released, and lets a caller hand a reference to the
 * current pool.
 */
#include "engine/core/Ref.h"

#include "engine/core/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::release() {
    assert(m_refCount > 0 && "release of a released object");
    if (--m_refCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

}  // namespace engine
