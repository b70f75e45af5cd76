// tuning: the shared rules behind the remote tuning parameters — the "*"-separated list format and
// the every-Nth-level rule — so every reader applies them the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Halvex::Core {

// Splits `text` at every "*". Empty pieces stay: "a**b*" gives "a", "", "b", "". An empty text
// gives one empty piece, as a split of "" always does.
std::vector<std::string> SplitList(std::string_view text);

// Splits like SplitList and parses every piece as a decimal integer with an optional sign. A piece
// that is not an integer (an empty piece included) reads as 0 and is logged once per key and text;
// `key` only names the list in that log line.
std::vector<int32_t> ParseIntList(std::string_view text, std::string_view key = {});

// The every-Nth rule: index i matches rate r when (i + 1) mod r is 0. A rate of 0 never matches;
// rates 1 and -1 match every index. Used for level indexes and for level-end block indexes.
bool MatchesEveryNth(int index, int rate);

}  // namespace Halvex::Core
