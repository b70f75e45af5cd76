// offer_types: the kinds of offer cards and the packs they come in. A pack's name is also the
// prefix of its cards' stored levels ("MegaPack_Level_0" ...) and the suffix of the analytics
// events its cards send ("RW_StartAs_MegaPack" ...).
#pragma once

#include <string_view>

namespace Halvex::Scripts::Main {

// What a card gives for the level about to start.
enum class ItemTypes : int { StartCount = 0, BulletCount = 1, MultiShot = 2 };

// The packs the start screen offers.
enum class ItemPacks : int { MegaPack = 0, SinglePack = 1, MultiShotPack = 2 };

constexpr std::string_view PackName(ItemPacks pack) {
    switch (pack) {
        case ItemPacks::MegaPack:
            return "MegaPack";
        case ItemPacks::SinglePack:
            return "SinglePack";
        case ItemPacks::MultiShotPack:
            return "MultiShotPack";
    }
    return "MegaPack";
}

}  // namespace Halvex::Scripts::Main
