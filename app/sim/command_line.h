// The game's command line, read by the window and the headless run alike.
#pragma once

#include <cstring>
#include <string>

namespace dd {

// The value after `name` ("--data-dir DIR"), or empty when it is not given.
inline std::string OptionValue(int argc, const char* const* argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    }
    return {};
}

// Whether the flag `name` ("--autopilot") is given.
inline bool HasFlag(int argc, const char* const* argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return true;
    }
    return false;
}

}  // namespace dd
