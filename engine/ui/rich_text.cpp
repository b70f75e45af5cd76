/*
 * Turns tagged text into runs in one left-to-right pass, and colour strings into RGBA values.
 * ParseRichText gathers characters in a literal buffer and keeps the open tags on a stack; a
 * recognised tag flushes the buffer under the old look, changes the stack and has the look rebuilt
 * from it. The flush has to come first, or the text before a tag would take the style that follows
 * it. A tag that cannot be used stays in the output as plain characters.
 */
#include "engine/ui/rich_text.h"

#include <cctype>

namespace engine {

namespace {

struct Look {
    bool hasColor = false;
    glm::vec4 color{1, 1, 1, 1};
    bool bold = false;
    bool italic = false;
};

struct OpenTag {
    char kind;  // 'c' colour, 'b' bold, 'i' italic
    glm::vec4 color;
};

// Compares byte by byte. The casts to unsigned char are needed because std::tolower is undefined
// for most negative values, and bytes of UTF-8 text can be negative where char is signed.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Replays the open tags from oldest to newest, so the innermost colour wins, while bold and italic
// hold as long as one such tag is open. Rebuilding from the stack is what brings an outer colour
// back when an inner one closes.
Look LookOf(const std::vector<OpenTag>& stack) {
    Look look;
    for (const OpenTag& t : stack) {
        if (t.kind == 'c') {
            look.hasColor = true;
            look.color = t.color;
        } else if (t.kind == 'b') {
            look.bold = true;
        } else {
            look.italic = true;
        }
    }
    return look;
}

}  // namespace

// Writes color only on success; on false the caller's value is left as it was.
bool ParseColor(std::string_view text, glm::vec4& color) {
    struct Named {
        const char* name;
        glm::vec4 value;
    };
    static const Named kNames[] = {
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 128 / 255.f, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 165 / 255.f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
    };
    for (const Named& n : kNames) {
        if (EqualsNoCase(text, n.name)) {
            color = n.value;
            return true;
        }
    }
    if (text.empty() || text[0] != '#') return false;
    const std::string_view hex = text.substr(1);
    for (char c : hex)
        if (Hex(c) < 0) return false;
    if (hex.size() == 3) {
        // One digit spans 0 to 15, so #F80 gives 1, 8/15 (about 0.533) and 0, the same as #FF8800.
        color = glm::vec4(Hex(hex[0]) / 15.0f, Hex(hex[1]) / 15.0f, Hex(hex[2]) / 15.0f, 1);
        return true;
    }
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha starts at 1 and only a fourth pair of digits replaces it: #FF8000 gives 1, 128/255
    // (about 0.502), 0 and alpha 1.
    float v[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < hex.size() / 2; ++k) v[k] = (Hex(hex[2 * k]) * 16 + Hex(hex[2 * k + 1])) / 255.0f;
    color = glm::vec4(v[0], v[1], v[2], v[3]);
    return true;
}

std::vector<TextRun> ParseRichText(std::string_view text) {
    std::vector<TextRun> runs;
    std::vector<OpenTag> stack;
    Look look;
    std::string literal;
    // Extends the last run when the look is the same, so an empty bold pair between two plain
    // letters still leaves one run. An empty buffer adds nothing, so empty input gives no runs.
    auto flush = [&] {
        if (literal.empty()) return;
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (last.hasColor == look.hasColor && (!look.hasColor || last.color == look.color) &&
                last.bold == look.bold && last.italic == look.italic) {
                last.text += literal;
                literal.clear();
                return;
            }
        }
        runs.push_back(TextRun{literal, look.hasColor, look.hasColor ? look.color : glm::vec4(1), look.bold,
                               look.italic});
        literal.clear();
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            literal += text[i++];
            continue;
        }
        const size_t close = text.find('>', i + 1);
        const size_t nextOpen = text.find('<', i + 1);
        // If another '<' comes before the next '>', this one cannot start a tag, so it is literal
        // and the later one gets its own chance.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            literal += text[i++];
            continue;
        }
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool taken = false;
        if (!tag.empty() && tag[0] == '/') {
            const std::string_view name = tag.substr(1);
            const char kind = EqualsNoCase(name, "color") ? 'c'
                              : EqualsNoCase(name, "b")   ? 'b'
                              : EqualsNoCase(name, "i")   ? 'i'
                                                          : 0;
            // Searches from the innermost tag outwards and may remove one from the middle: with
            // bold then italic open, closing bold leaves the following text italic. A kind of 0
            // skips the loop.
            for (size_t k = stack.size(); kind && k-- > 0;) {
                if (stack[k].kind != kind) continue;
                flush();
                stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(k));
                look = LookOf(stack);
                taken = true;
                break;
            }
        } else {
            const size_t eq = tag.find('=');
            const std::string_view name = tag.substr(0, eq);
            glm::vec4 c;
            OpenTag open{0, glm::vec4(1)};
            if (eq != std::string_view::npos && EqualsNoCase(name, "color")) {
                std::string_view value = tag.substr(eq + 1);
                // The length check keeps a single quote character from counting as both ends.
                if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                    value.back() == value.front())
                    value = value.substr(1, value.size() - 2);
                if (ParseColor(value, c)) open = OpenTag{'c', c};
            } else if (eq == std::string_view::npos && EqualsNoCase(name, "b")) {
                open.kind = 'b';
            } else if (eq == std::string_view::npos && EqualsNoCase(name, "i")) {
                open.kind = 'i';
            }
            if (open.kind) {
                flush();
                stack.push_back(open);
                look = LookOf(stack);
                taken = true;
            }
        }
        if (taken) {
            i = close + 1;
        } else {
            // Only the '<' is consumed here; the rest of the rejected tag passes through the loop
            // as ordinary characters.
            literal += text[i++];
        }
    }
    flush();
    return runs;
}

}  // namespace engine
