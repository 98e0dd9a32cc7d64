#pragma once

#include <cassert>
#include <cstdint>

namespace engine {

// Intrusive reference count shared by every engine object. A new object starts with one
// reference, owned by whoever created it; autorelease() hands that reference to the current
// frame's pool.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() {
        assert(m_refCount > 0 && "retain of a released object");
        ++m_refCount;
    }
    void release();
    Ref* autorelease();

    [[nodiscard]] std::uint32_t referenceCount() const { return m_refCount; }

  protected:
    Ref() = default;
    virtual ~Ref();

  private:
    std::uint32_t m_refCount = 1;
};

// The screens' create() convention: a value-initialised object, its init run with the given
// arguments, then handed to the autorelease pool. On a failed init the object is deleted and
// nullptr returned.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
