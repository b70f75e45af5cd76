// remote_config: the tuning values the publisher's remote configuration service delivers by key.
//
// Every value is text; typed reads parse it and fall back to the caller's default, so a key the
// service does not know and a value that does not parse behave the same. The built-in defaults
// belong to the callers (each reader passes its own). Values come from three sources, a later one
// overriding an earlier one whatever order they were loaded in:
//   1. JSON files (LoadFile): an object of key -> string, number or boolean;
//   2. values set by the program or a scenario (Set);
//   3. command-line overrides, --tune KEY=VALUE (ParseTuneArg, ApplyCommandLine).
// Reads go to the service every time; nothing is cached by the readers here. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class RemoteConfig {
public:
    // The text of `key`, or `def` when no source has it.
    static std::string GetString(std::string_view key, std::string_view def = {});
    // The same text without a copy: valid until the next Set, load or Clear (a reader that keeps
    // something derived from it compares the text on its next read).
    static std::string_view GetText(std::string_view key, std::string_view def = {});
    // Typed reads: `def` when the key is absent or its whole text does not parse as the type.
    static int32_t GetInt(std::string_view key, int32_t def);
    static float GetFloat(std::string_view key, float def);
    static bool GetBool(std::string_view key, bool def);
    static bool HasKey(std::string_view key);

    // Merges the values of a JSON file into the file source (later files override earlier ones).
    // Numbers and booleans become their text, nested arrays and objects their compact JSON text.
    // A file that cannot be read or does not parse gives one log line and no values at all.
    static bool LoadFile(const std::string& path);
    // The same for JSON text already in memory; `origin` names it in the log line.
    static bool LoadJson(std::string_view json, std::string_view origin = "json");

    // A value set by the program or a scenario.
    static void Set(std::string_view key, std::string_view text);
    // A command-line override given as "KEY=VALUE" (the text after --tune). The key is what comes
    // before the first '='; the value may be empty. No '=' or an empty key: one log line, false.
    static bool ParseTuneArg(std::string_view keyEqualsValue);
    // Applies every "--tune KEY=VALUE" and "--tune=KEY=VALUE" in argv; returns how many were applied.
    static int ApplyCommandLine(int argc, const char* const* argv);

    // Forgets every value of every source.
    static void Clear();

    // The parsers behind the typed reads, for code that holds text of its own.
    // Int: an optional sign and decimal digits, within 32 bits. Float: a finite decimal number
    // written with '.', with or without an exponent ("0.25", "1e-3", "-5"), never locale-dependent.
    // Bool: true / false in any case, or 1 / 0.
    static std::optional<int32_t> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<bool> ParseBool(std::string_view text);
};

}  // namespace engine
