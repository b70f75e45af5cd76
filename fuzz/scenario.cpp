// A scenario file, as `digitdash sim` reads it. Parsing must end in a scenario or one line naming
// the field, never a crash.
#include "app/sim/scenario.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dd::fuzz::QuietInput quiet;
    auto parsed = dd::ParseScenario(dd::fuzz::Text(data, size));
    if (auto* error = std::get_if<std::string>(&parsed)) {
        if (error->empty() || error->find('\n') != std::string::npos) abort();
    }
    return 0;
}
