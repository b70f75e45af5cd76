// json_text: the limits every reader of outside JSON text (level files, parameter records,
// scenarios, remote configuration, the chest list) applies before the JSON library sees the text.
//
// The library parses any depth without recursion, but writes, copies and compares nested values
// recursively: a file of 75,000 nested brackets parses and then overflows the stack when it is
// written back. No text the game reads nests beyond a handful of levels, so text nested deeper
// than kMaxJsonDepth is refused by its reader with the reader's usual one-line error.
#pragma once

#include <string_view>

namespace engine {

inline constexpr int kMaxJsonDepth = 100;

// The deepest nesting of arrays and objects in `text`, counting brackets outside strings only; it
// stops counting once kMaxJsonDepth is passed (the answer is then kMaxJsonDepth + 1).
inline int JsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > kMaxJsonDepth) return deepest;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return deepest;
}

inline bool JsonTooDeep(std::string_view text) {
    return JsonNestingDepth(text) > kMaxJsonDepth;
}

}  // namespace engine
