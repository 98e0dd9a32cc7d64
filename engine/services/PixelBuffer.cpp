/*
 * Owns one anonymous private memory mapping, which moves hand over by nulling the source so that
 * it is unmapped exactly once.
 */
#include "engine/services/PixelBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <utility>

namespace engine {

PixelBuffer::PixelBuffer(std::size_t size) {
    if (size == 0) {
        return;
    }
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped != MAP_FAILED) {
        m_data = static_cast<std::uint8_t*>(mapped);
        m_size = size;
        // Kept apart from m_size because munmap() needs the full length: after 4096 bytes are
        // shrunk to 1000, 4096 are still unmapped.
        m_mapped = size;
    }
}

PixelBuffer::~PixelBuffer() {
    release();
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        // The current mapping must go before its pointer is overwritten, or it would leak.
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

void PixelBuffer::shrink(std::size_t size) {
    // Can only lower the size; a larger value changes nothing.
    m_size = std::min(m_size, size);
}

void PixelBuffer::release() {
    if (m_data) {
        ::munmap(m_data, m_mapped);
    }
    m_data = nullptr;
    m_size = 0;
    m_mapped = 0;
}

}  // namespace engine
