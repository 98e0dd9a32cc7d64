#pragma once

#include <cstdint>

namespace winter::bench {

// This process's memory as the kernel counts it (/proc/self/status), in KiB; 0 when unreadable.
struct ProcessMemory {
    std::uint64_t residentKiB = 0;  // VmRSS: resident now
    std::uint64_t peakKiB = 0;      // VmHWM: the most that was ever resident

    [[nodiscard]] static ProcessMemory now();
};

}  // namespace winter::bench
