#pragma once

#include <csignal>

#include <sys/resource.h>

namespace engine::test {

// Makes every write to a regular file fail with EFBIG while it lives (as a full disk would): the
// file-size limit drops to zero and SIGXFSZ is ignored, so the write returns an error instead of
// killing the process. Files can still be created, so a save gets as far as its temporary.
class FileSizeLimit {
  public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

}  // namespace engine::test
