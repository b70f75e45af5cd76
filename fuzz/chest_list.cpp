// The finish-chest list ("FinishChest_JSON"): parsed, and every chest's row laid out as the finish
// lays it.
#include "fuzz/fuzz_input.h"
#include "game/track/finish_chest_data.h"

namespace M = Halvex::Scripts::Main;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dd::fuzz::QuietInput quiet;
    const M::ChestData list = M::ParseChestData(dd::fuzz::Text(data, size));
    volatile int sink = 0;
    for (const auto& chest : list.data) sink = sink + M::ChestTemplateIndex(chest->chestType);
    return 0;
}
