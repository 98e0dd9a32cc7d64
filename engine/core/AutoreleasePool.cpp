/*
 * Keeps a stack of pools per thread, which a pool enters on construction and leaves on
 * destruction; draining releases an object once for each time it was added.
 */
#include "engine/core/AutoreleasePool.h"

#include <algorithm>

#include "engine/core/Ref.h"

namespace engine {
namespace {

std::vector<AutoreleasePool*>& poolStack() {
    thread_local std::vector<AutoreleasePool*> stack;
    return stack;
}

}  // namespace

AutoreleasePool::AutoreleasePool() {
    poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool() {
    drain();
    auto& stack = poolStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void AutoreleasePool::add(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::drain() {
    // The swap empties the member first, so a release() that adds to this pool does not change the
    // list being walked.
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    if (stack.empty()) {
        // The constructor pushes this pool onto the stack, so back() below has an element to
        // return.
        thread_local AutoreleasePool basePool;
        (void)basePool;
    }
    return *stack.back();
}

}  // namespace engine
