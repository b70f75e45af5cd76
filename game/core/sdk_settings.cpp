#include "game/core/sdk_settings.h"

#include <array>

#include "engine/config/remote_config.h"

namespace Halvex::Core {

namespace {

struct Row {
    SdkSetting setting;
    std::string_view name;
    std::string_view value;
};

constexpr std::array<Row, 17> kTable = {{
    {SdkSetting::AdAppKey, "AdAppKey", "nzw67tnlq"},
    // Empty: impressions name the ad backend in use (the built-in simulation says "Simulated"); a
    // build on a real mediation platform sets "sdk.AdPlatform" to its name ("ironSource").
    {SdkSetting::AdPlatform, "AdPlatform", ""},
    {SdkSetting::PlayTime8, "PlayTime8", "ih9aey"},
    {SdkSetting::PlayTime12, "PlayTime12", "dc5zse"},
    {SdkSetting::PlayTime20, "PlayTime20", "2tpbaw"},
    {SdkSetting::PlayTime40, "PlayTime40", "v7ughl"},
    {SdkSetting::Level10, "Level10", "fscfk9"},
    {SdkSetting::Level20, "Level20", "ijjfj8"},
    {SdkSetting::Level30, "Level30", "mp3ff8"},
    {SdkSetting::Level40, "Level40", "919eza"},
    {SdkSetting::Level50, "Level50", "d6z4gd"},
    {SdkSetting::Level75, "Level75", "zm14zx"},
    {SdkSetting::Rewarded3, "Rewarded3", "dvwncm"},
    {SdkSetting::Rewarded4, "Rewarded4", "zm4466"},
    {SdkSetting::Rewarded8, "Rewarded8", "0igkb8"},
    {SdkSetting::Rewarded15, "Rewarded15", "b1qpuo"},
    {SdkSetting::Rewarded20, "Rewarded20", "5h3mce"},
}};

const Row& Find(SdkSetting setting) {
    for (const Row& row : kTable) {
        if (row.setting == setting) return row;
    }
    return kTable[0];  // every enumerator has a row; kept total for the compiler
}

}  // namespace

std::string_view SdkSettings::Name(SdkSetting setting) {
    return Find(setting).name;
}
std::string_view SdkSettings::BuiltIn(SdkSetting setting) {
    return Find(setting).value;
}

std::string SdkSettings::Get(SdkSetting setting) {
    const Row& row = Find(setting);
    std::string configured = engine::RemoteConfig::GetString("sdk." + std::string(row.name));
    return configured.empty() ? std::string(row.value) : configured;
}

}  // namespace Halvex::Core
