#include "game/core/tuning.h"

#include "engine/config/remote_config.h"
#include "engine/debug/log.h"

namespace Halvex::Core {

std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t star = text.find('*', start);
        if (star == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, star - start));
        start = star + 1;
    }
}

std::vector<int32_t> ParseIntList(std::string_view text, std::string_view key) {
    std::vector<int32_t> values;
    const std::vector<std::string> pieces = SplitList(text);
    values.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (auto v = engine::RemoteConfig::ParseInt(pieces[i])) {
            values.push_back(*v);
            continue;
        }
        values.push_back(0);
        // Lists are read often (every read parses afresh), so a bad value is named once, not per read.
        engine::Log::WarnOnce(std::string("int-list:") + std::string(key) + ":" + std::string(text),
                              "tuning: \"{}\" piece {} (\"{}\") is not an integer; it reads as 0", key, i,
                              pieces[i]);
    }
    return values;
}

bool MatchesEveryNth(int index, int rate) {
    if (rate == 0) return false;
    // 64 bits: index + 1 must not overflow for the largest index.
    return (static_cast<int64_t>(index) + 1) % rate == 0;
}

}  // namespace Halvex::Core
