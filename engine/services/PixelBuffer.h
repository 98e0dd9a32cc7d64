#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace engine {

// Pixel memory mapped from the system for itself instead of taken from the allocator. A picture
// decoded on a worker thread and freed on the engine thread would otherwise leave its bytes in
// the worker's allocator arena, kept there for the next allocation instead of returned; mapped,
// they go back when the buffer goes. The pages start zeroed.
class PixelBuffer final {
  public:
    PixelBuffer() = default;
    // Empty when the system refuses the mapping.
    explicit PixelBuffer(std::size_t size);
    ~PixelBuffer();
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    [[nodiscard]] std::uint8_t* data() { return m_data; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {m_data, m_size}; }
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    // Only the size seen from now on; the mapping stays whole until the buffer goes.
    void shrink(std::size_t size);

  private:
    void release();

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mapped = 0;
};

}  // namespace engine
