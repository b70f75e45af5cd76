// Shared by the fuzz targets: the input as text, and a quiet log (the readers log every bad value
// they meet; at thousands of inputs a second that is all a run would print).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/debug/log.h"

namespace dd::fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits "HEAD\nREST" at the first line break; no break: all of it is the head.
inline std::pair<std::string_view, std::string_view> FirstLine(std::string_view text) {
    const size_t nl = text.find('\n');
    if (nl == std::string_view::npos) return {text, {}};
    return {text.substr(0, nl), text.substr(nl + 1)};
}

// Silences the log for one input and forgets which once-only warnings were given, so the set of
// once-keys does not grow with every input tried.
class QuietInput {
public:
    QuietInput() : capture_(false) {}
    ~QuietInput() { engine::Log::ResetOnceKeys(); }

private:
    engine::Log::Capture capture_;
};

}  // namespace dd::fuzz
