/*
 * Translates between key names and Key values through one constant table, scanned from the top in
 * both directions. Each row ties a key to its main name and, for some, a second spelling. Name
 * lookup accepts either spelling, while the reverse lookup gives back only the main one.
 */
#include "engine/input/keys.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// One row of the table. A key added to the enum needs a row too, or the size check after the table
// stops the build.
struct KeyNames {
    Key key;
    std::string_view name;   // SDL's name
    std::string_view alias;  // a spelled-out name, or ""
};

// clang-format off
constexpr KeyNames kNames[] = {
    {Key::A, "A", ""}, {Key::B, "B", ""}, {Key::C, "C", ""}, {Key::D, "D", ""}, {Key::E, "E", ""},
    {Key::F, "F", ""}, {Key::G, "G", ""}, {Key::H, "H", ""}, {Key::I, "I", ""}, {Key::J, "J", ""},
    {Key::K, "K", ""}, {Key::L, "L", ""}, {Key::M, "M", ""}, {Key::N, "N", ""}, {Key::O, "O", ""},
    {Key::P, "P", ""}, {Key::Q, "Q", ""}, {Key::R, "R", ""}, {Key::S, "S", ""}, {Key::T, "T", ""},
    {Key::U, "U", ""}, {Key::V, "V", ""}, {Key::W, "W", ""}, {Key::X, "X", ""}, {Key::Y, "Y", ""},
    {Key::Z, "Z", ""},
    {Key::Digit0, "0", "Alpha0"}, {Key::Digit1, "1", "Alpha1"}, {Key::Digit2, "2", "Alpha2"},
    {Key::Digit3, "3", "Alpha3"}, {Key::Digit4, "4", "Alpha4"}, {Key::Digit5, "5", "Alpha5"},
    {Key::Digit6, "6", "Alpha6"}, {Key::Digit7, "7", "Alpha7"}, {Key::Digit8, "8", "Alpha8"},
    {Key::Digit9, "9", "Alpha9"},
    {Key::Space, "Space", ""}, {Key::Return, "Return", "Enter"}, {Key::Escape, "Escape", "Esc"},
    {Key::Tab, "Tab", ""}, {Key::Backspace, "Backspace", ""}, {Key::Delete, "Delete", ""},
    {Key::Insert, "Insert", ""}, {Key::Home, "Home", ""}, {Key::End, "End", ""},
    {Key::PageUp, "PageUp", "Page Up"}, {Key::PageDown, "PageDown", "Page Down"},
    {Key::Left, "Left", "LeftArrow"}, {Key::Right, "Right", "RightArrow"}, {Key::Up, "Up", "UpArrow"},
    {Key::Down, "Down", "DownArrow"},
    {Key::Backquote, "`", "Backquote"}, {Key::Minus, "-", "Minus"}, {Key::Equals, "=", "Equals"},
    {Key::LeftBracket, "[", "LeftBracket"}, {Key::RightBracket, "]", "RightBracket"},
    {Key::Backslash, "\\", "Backslash"}, {Key::Semicolon, ";", "Semicolon"}, {Key::Quote, "'", "Quote"},
    {Key::Comma, ",", "Comma"}, {Key::Period, ".", "Period"}, {Key::Slash, "/", "Slash"},
    {Key::LeftShift, "Left Shift", "LeftShift"}, {Key::RightShift, "Right Shift", "RightShift"},
    {Key::LeftControl, "Left Ctrl", "LeftControl"}, {Key::RightControl, "Right Ctrl", "RightControl"},
    {Key::LeftAlt, "Left Alt", "LeftAlt"}, {Key::RightAlt, "Right Alt", "RightAlt"},
    {Key::F1, "F1", ""}, {Key::F2, "F2", ""}, {Key::F3, "F3", ""}, {Key::F4, "F4", ""},
    {Key::F5, "F5", ""}, {Key::F6, "F6", ""}, {Key::F7, "F7", ""}, {Key::F8, "F8", ""},
    {Key::F9, "F9", ""}, {Key::F10, "F10", ""}, {Key::F11, "F11", ""}, {Key::F12, "F12", ""},
};
// clang-format on
static_assert(std::size(kNames) == kKeyCount - 1, "every key has a name");

// Compares byte by byte, ignoring case; spaces count. Empty strings match nothing, not even each
// other, so an empty name cannot hit a row that has no alias.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size() || a.empty()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts are needed because std::tolower is undefined for negative values other than
        // EOF, which a plain char can hold for non-ASCII bytes.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

// "enter" misses the name "Return" but matches that row's alias, giving Key::Return. The first
// matching row wins, so a spelling used in two rows would only ever reach the upper one.
Key KeyFromName(std::string_view name) {
    for (const KeyNames& k : kNames) {
        if (SameName(name, k.name) || SameName(name, k.alias)) return k.key;
    }
    return Key::Unknown;
}

// The view points at a string literal, so it stays valid for the whole run. A name may not survive
// a round trip: "Esc" gives Key::Escape, which gives "Escape". Key::Count has no row and ends up
// at the empty result, like Unknown.
std::string_view KeyName(Key key) {
    for (const KeyNames& k : kNames) {
        if (k.key == key) return k.name;
    }
    return "";
}

}  // namespace engine
