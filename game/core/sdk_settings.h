// sdk_settings: the settings of the outside services — the advertising service's application key,
// the mediation platform's name and the attribution service's event tokens. They live in one table
// with their built-in values and are never spelt anywhere else; each can be replaced at run time
// through the configuration under "sdk.<name>" (a build for another publisher account, a test).
// The application key is handed to the ad service only and never logged.
#pragma once

#include <string>
#include <string_view>

namespace Halvex::Core {

enum class SdkSetting {
    AdAppKey,    // advertising application key, 9 lowercase letters and digits
    AdPlatform,  // the mediation platform's name, sent with every ad impression (empty: the backend's)
    // Attribution tokens, 6 lowercase letters and digits each.
    PlayTime8,
    PlayTime12,
    PlayTime20,
    PlayTime40,
    Level10,
    Level20,
    Level30,
    Level40,
    Level50,
    Level75,
    Rewarded3,
    Rewarded4,
    Rewarded8,
    Rewarded15,
    Rewarded20,
};

class SdkSettings {
public:
    // The setting's value: the configured "sdk.<name>" when set and non-empty, else the built-in one.
    static std::string Get(SdkSetting setting);
    // "AdAppKey", "PlayTime8", ... (the configuration key is "sdk." + this).
    static std::string_view Name(SdkSetting setting);
    static std::string_view BuiltIn(SdkSetting setting);
};

}  // namespace Halvex::Core
