/*
 * Picks two figures out of /proc/self/status by splitting each line at whitespace: "VmRSS: 5120
 * kB" gives the key and 5120, while lines with other keys are passed over.
 */
#include "bench/playthrough/ProcessMemory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace winter::bench {

ProcessMemory ProcessMemory::now() {
    ProcessMemory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t kib = 0;
        fields >> key >> kib;
        if (key == "VmRSS:") {
            memory.residentKiB = kib;
        } else if (key == "VmHWM:") {
            memory.peakKiB = kib;
        }
    }
    return memory;
}

}  // namespace winter::bench
