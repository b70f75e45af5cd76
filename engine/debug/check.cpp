/*
 * Prints the failed assertion to stderr and flushes it before abort, which need not flush open
 * streams.
 */
#include "engine/debug/check.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void AssertFailed(const char* condition, const char* file, int line, const char* message) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
