// finish_chest_data: the finish-chest list, the JSON text the tuning value "FinishChest_JSON"
// carries. Keys are the records' field names. The list says, chest after chest, how long the
// level-end row is before the chest, what the row's blocks are worth, how much the chest takes
// and what it holds.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Halvex::Scripts::Main {

struct Prizes {
    std::string prizeType;  // "money", "skin", "trail" or "pet"
    int prizeValue = 0;     // the money, or the item number
};

struct Chest {
    std::string chestType;  // "bronze", "silver" or "gold": picks the chest template
    int chestLevel = 0;     // reported with the chest-opened event
    int blockCount = 0;     // stages laid before this chest
    int chestHealth = 0;    // damage it takes before it opens
    std::vector<int> blockValues;
    std::vector<Prizes> chestPrizes;  // only the first three are used
};

struct ChestData {
    std::vector<std::shared_ptr<Chest>> data;
};

// Parses the list. Text that is not a JSON object with a "data" array gives an empty list and
// one log line; inside a record, a field of the wrong type keeps its default (one log line per
// parse names the first such field). Empty text is an empty list without a log line.
ChestData ParseChestData(std::string_view json);

// The template index for a chest type: "silver" → 1, "gold" → 2, "bronze", empty or anything
// else → 0.
int ChestTemplateIndex(std::string_view chestType);

}  // namespace Halvex::Scripts::Main
