/*
 * Turns the finish-chest JSON text into chest records and maps a chest type to its template index.
 * ParseChestData rejects text of the wrong overall shape with an empty list, but inside the list
 * it is lenient: a bad entry becomes a default one and parsing goes on. One FieldReader serves the
 * whole parse and remembers the first bad field, which is logged at the end.
 */
#include "game/track/finish_chest_data.h"

#include <nlohmann/json.hpp>

#include "engine/config/json_text.h"
#include "engine/debug/log.h"

namespace Halvex::Scripts::Main {

namespace {

using nlohmann::json;

// Reads one field, keeping `out` when the key is absent; a value of the wrong type is noted once.
struct FieldReader {
    // Later bad fields do not replace it, so a badly damaged list still gives a single warning.
    std::string firstBad;

    void Int(const json& obj, const char* key, int& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!Int32(*it, out)) Bad(key);
    }
    // A whole number within 32 bits; an unsigned one above the signed 64-bit range must not wrap
    // into a negative one.
    static bool Int32(const json& v, int& out) {
        // A number written with a fraction is refused even when it is whole, so 5.0 counts as the
        // wrong type.
        if (!v.is_number_integer()) return false;
        // The unsigned case is compared unsigned: 18446744073709551615 read as a signed value
        // would be -1 and pass the range test.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                                   : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
            return false;
        out = static_cast<int>(v.get<int64_t>());
        return true;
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
    // Checked on the raw text, before the parser builds anything from it.
    if (engine::JsonTooDeep(text)) {
        engine::Log::Warn("FinishChest_JSON: nested deeper than {} levels; no chests", engine::kMaxJsonDepth);
        return out;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check catches.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    // The order matters: contains runs before root["data"], since indexing a missing key on a
    // non-const object would insert it.
    if (root.is_discarded() || !root.is_object() || !root.contains("data") || !root["data"].is_array()) {
        engine::Log::Warn("FinishChest_JSON: not a chest list (an object with a \"data\" array); no chests");
        return out;
    }
    FieldReader r;
    for (const json& c : root["data"]) {
        auto chest = std::make_shared<Chest>();
        if (!c.is_object()) {
            r.Bad("data[]");
            // A default chest holds the place, so the chests after it keep their positions in the
            // list.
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
                    // The bad value is still stored as 0 to keep the others in step: [5, "x", 7]
                    // becomes 5, 0, 7.
                    if (!FieldReader::Int32(v, value)) r.Bad("blockValues[]");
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
                    // Added even when the entry was not an object, so later prizes keep their
                    // index.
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

// The match is exact and case-sensitive, so "Gold" gives 0.
int ChestTemplateIndex(std::string_view chestType) {
    if (chestType == "silver") return 1;
    if (chestType == "gold") return 2;
    return 0;
}

}  // namespace Halvex::Scripts::Main
