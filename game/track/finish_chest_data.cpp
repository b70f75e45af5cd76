#include "game/track/finish_chest_data.h"

#include <nlohmann/json.hpp>

#include "engine/debug/log.h"

namespace Halvex::Scripts::Main {

namespace {

using nlohmann::json;

// Reads one field, keeping `out` when the key is absent; a value of the wrong type is noted once.
struct FieldReader {
    std::string firstBad;

    void Int(const json& obj, const char* key, int& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (it->is_number_integer()) {
            const auto v = it->get<int64_t>();
            if (v >= INT32_MIN && v <= INT32_MAX) {
                out = static_cast<int>(v);
                return;
            }
        }
        Bad(key);
    }
    void Text(const json& obj, const char* key, std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (it->is_string()) {
            out = it->get<std::string>();
            return;
        }
        Bad(key);
    }
    void Bad(const char* key) {
        if (firstBad.empty()) firstBad = key;
    }
};

}  // namespace

ChestData ParseChestData(std::string_view text) {
    ChestData out;
    if (text.empty()) return out;
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("data") || !root["data"].is_array()) {
        engine::Log::Warn("FinishChest_JSON: not a chest list (an object with a \"data\" array); no chests");
        return out;
    }
    FieldReader r;
    for (const json& c : root["data"]) {
        auto chest = std::make_shared<Chest>();
        if (!c.is_object()) {
            r.Bad("data[]");
            out.data.push_back(chest);
            continue;
        }
        r.Text(c, "chestType", chest->chestType);
        r.Int(c, "chestLevel", chest->chestLevel);
        r.Int(c, "blockCount", chest->blockCount);
        r.Int(c, "chestHealth", chest->chestHealth);
        if (auto it = c.find("blockValues"); it != c.end()) {
            if (it->is_array()) {
                for (const json& v : *it) {
                    int value = 0;
                    if (v.is_number_integer())
                        value = v.get<int>();
                    else
                        r.Bad("blockValues[]");
                    chest->blockValues.push_back(value);
                }
            } else {
                r.Bad("blockValues");
            }
        }
        if (auto it = c.find("chestPrizes"); it != c.end()) {
            if (it->is_array()) {
                for (const json& p : *it) {
                    Prizes prize;
                    if (p.is_object()) {
                        r.Text(p, "prizeType", prize.prizeType);
                        r.Int(p, "prizeValue", prize.prizeValue);
                    } else {
                        r.Bad("chestPrizes[]");
                    }
                    chest->chestPrizes.push_back(prize);
                }
            } else {
                r.Bad("chestPrizes");
            }
        }
        out.data.push_back(std::move(chest));
    }
    if (!r.firstBad.empty()) {
        engine::Log::Warn("FinishChest_JSON: field \"{}\" has the wrong type; its default is used",
                          r.firstBad);
    }
    return out;
}

int ChestTemplateIndex(std::string_view chestType) {
    if (chestType == "silver") return 1;
    if (chestType == "gold") return 2;
    return 0;
}

}  // namespace Halvex::Scripts::Main
