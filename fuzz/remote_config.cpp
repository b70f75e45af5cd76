// A remote configuration file (what `--remote-config FILE` and the service deliver): loaded, then
// every tuning value read as the game reads it.
#include "engine/config/remote_config.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/tuning_reads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dd::fuzz::QuietInput quiet;
    engine::RemoteConfig::Clear();
    engine::RemoteConfig::LoadJson(dd::fuzz::Text(data, size), "fuzz");
    dd::fuzz::ReadEveryTuningValue();
    return 0;
}
