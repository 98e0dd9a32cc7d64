#pragma once

#include <vector>

namespace engine {

class Ref;

// Holds references handed over by autorelease() until the end of the frame (or the end of a
// scoped pool). Pools nest; the innermost one receives new objects.
class AutoreleasePool {
  public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void add(Ref* object);
    // Releases every object added so far; objects added while draining wait for the next drain.
    void drain();
    [[nodiscard]] bool contains(const Ref* object) const;
    [[nodiscard]] std::size_t size() const { return m_objects.size(); }

    // The innermost pool of the calling thread; a base pool exists for the thread's lifetime.
    static AutoreleasePool& current();

  private:
    std::vector<Ref*> m_objects;
};

}  // namespace engine
