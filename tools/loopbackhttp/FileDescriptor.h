/*
 * Ties a descriptor's lifetime to one object: a move hands the number over and leaves -1 behind,
 * which closing skips.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace winter::net {

// Owns one open file descriptor (a socket or a pipe end) and closes it.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        // Without this test a self-move would close the descriptor and then keep its dead number.
        if (this != &other) {
            close();
            m_descriptor = std::exchange(other.m_descriptor, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    [[nodiscard]] int get() const { return m_descriptor; }
    [[nodiscard]] bool valid() const { return m_descriptor >= 0; }

  private:
    // Leaves m_descriptor as it was, so the caller must overwrite it next or be the destructor.
    void close() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }

    int m_descriptor = -1;
};

}  // namespace winter::net
