// input/keys: the keyboard keys the engine knows, by name.
//
// Names are SDL's key names ("A", "F", "0", "Space", "Escape", "Return", "Left", "Left Shift",
// "F1", "`" ...), so the window's key events map straight through, plus spelled-out aliases for
// the punctuation keys ("Backquote", "Minus", "Slash" ...). Lookup ignores case.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// clang-format off
enum class Key {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    Left, Right, Up, Down,
    Backquote, Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count,
};
// clang-format on

inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// The key a name stands for; Key::Unknown for a name the engine does not know.
Key KeyFromName(std::string_view name);
// The key's main name ("F", "Space", "`" ...); "" for Unknown.
std::string_view KeyName(Key key);

}  // namespace engine
