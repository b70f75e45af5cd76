// Tuning values as text: lines of KEY=VALUE (the price lists and other "*" lists, the wheel's
// segment string, the chest list, plain numbers), set as the remote service would deliver them,
// then every tuning value read as the game reads it. The whole input is also read as one list.
#include "engine/config/remote_config.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/tuning_reads.h"
#include "game/core/tuning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dd::fuzz::QuietInput quiet;
    engine::RemoteConfig::Clear();
    std::string_view rest = dd::fuzz::Text(data, size);
    Halvex::Core::ParseIntList(rest, "fuzz");
    while (!rest.empty()) {
        auto [line, next] = dd::fuzz::FirstLine(rest);
        rest = next;
        engine::RemoteConfig::ParseTuneArg(line);
        if (next.empty()) break;
    }
    dd::fuzz::ReadEveryTuningValue();
    return 0;
}
