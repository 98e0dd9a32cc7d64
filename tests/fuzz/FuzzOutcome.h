#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace winterfuzz {

// What a reader made of one input: whether it took it, and which of its promises it broke.
struct Outcome {
    bool accepted = false;
    std::string fault;  // empty when the reader kept every promise
};

// A broken promise ends a fuzzer run the way a sanitizer report does, leaving the input behind.
inline void abortOnFault(const Outcome& outcome) {
    if (!outcome.fault.empty()) {
        std::fprintf(stderr, "reader fault: %s\n", outcome.fault.c_str());
        std::abort();
    }
}

}  // namespace winterfuzz
