/*
 * A smart pointer that holds one reference for as long as it points at an object. Copies add a
 * reference, moves carry the existing one over and leave the source null, and both assignments
 * build a temporary and swap, so the old object is released when that temporary dies.
 */
#pragma once

#include <utility>

namespace engine {

// Owning handle to a reference-counted object: retains on copy, releases on destruction.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    explicit RefPtr(T* object) : m_ptr(object) {
        if (m_ptr) {
            m_ptr->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_ptr) {}
    RefPtr(RefPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}  // NOLINT(google-explicit-constructor)
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }

    // Takes over a reference the caller already owns (a freshly created, not autoreleased object).
    static RefPtr adopt(T* object) {
        // Skips the retain: a new object's count of 1 simply becomes this handle's.
        RefPtr result;
        result.m_ptr = object;
        return result;
    }

    void reset(T* object = nullptr) {
        if (object) {
            object->retain();
        }
        // The new object is retained before the old one is released, so resetting to the object
        // already held cannot delete it midway. The member is also updated before release() may
        // run a destructor that looks at this handle.
        T* old = std::exchange(m_ptr, object);
        if (old) {
            old->release();
        }
    }
    void swap(RefPtr& other) noexcept { std::swap(m_ptr, other.m_ptr); }

    [[nodiscard]] T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.m_ptr == b.m_ptr; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.m_ptr == b; }

  private:
    T* m_ptr = nullptr;
};

}  // namespace engine
