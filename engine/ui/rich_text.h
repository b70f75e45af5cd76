// ui/rich_text: the markup of rich texts, split into runs of one look.
//
//   "得分 <color=#FFD700>x2</color> <b>加油</b>"
//
// Tags: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=#RGB> or a colour name (white, black, red,
// green, blue, yellow, orange, grey/gray, cyan, magenta) closed by </color>; <b>...</b> bold;
// <i>...</i> italic. Tags nest; a closing tag ends the innermost open tag of its name, and tags
// left open run to the end. Anything that is not a well-formed known tag (a lone "<", a bad colour,
// an unknown name, a closing tag with nothing open) is kept as literal text, so a typo shows up on
// screen instead of swallowing the string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct TextRun {
    std::string text;
    bool hasColor = false;  // false: the text's own colour
    glm::vec4 color{1, 1, 1, 1};
    bool bold = false;
    bool italic = false;

    bool operator==(const TextRun&) const = default;
};

// Splits marked-up text into runs; neighbours with the same look are merged.
std::vector<TextRun> ParseRichText(std::string_view text);

// "#RRGGBB", "#RRGGBBAA", "#RGB" or a colour name; false for anything else.
bool ParseColor(std::string_view text, glm::vec4& color);

}  // namespace engine
